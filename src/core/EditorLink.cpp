#include "core/EditorLink.h"

#include <atomic>

#include "core/Log.h"
#include "platform/api/cHostLinkService.h"
#include "platform/api/cPlatform.h"

namespace {
std::atomic<bool> g_Open{false};
std::atomic<bool> g_KeyRefusalLogged{false};
std::atomic<bool> g_SizeRefusalLogged{false};

void LogOnce(std::atomic<bool>& logged, const cString& message) {
  // Marked before it is logged: the line goes to the host too, and should
  // that be refused, it is not logged again.
  if (!logged.exchange(true)) Log(message, 3, "EditorLink", cString());
}
}  // namespace

// Each opening reports its own first refusal of each kind.
void OpenEditorLink() {
  g_KeyRefusalLogged = false;
  g_SizeRefusalLogged = false;
  g_Open = true;
}
void CloseEditorLink() { g_Open = false; }
bool IsEditorLinkOpen() { return g_Open; }

bool IsEditorRunning() {
  cHostLinkService* link = GetPlatform().hostLink;
  return link && link->IsHostRunning();
}

void RefuseEditorMessage() {
  Log("Cannot run a line from the editor. It is longer than 131008 bytes; the link to the editor is dropped.", 3,
      "EditorLink", cString());
}

void NotifyEditor(int32_t length, const cString& key, const void* payload) {
  cHostLinkService* link = GetPlatform().hostLink;
  if (!g_Open || !link) return;
  switch (link->Send(key, payload, length)) {
    case eHostSend::KeyTooLong:
      LogOnce(g_KeyRefusalLogged, "Cannot send '" + key + "' to the editor. The key is longer than 63 bytes.");
      break;
    case eHostSend::PayloadTooLarge:
      LogOnce(g_SizeRefusalLogged,
              "Cannot send '" + key + "' to the editor. The payload is larger than 131008 bytes.");
      break;
    default:
      break;  // no host, or one that stopped answering: nothing to tell
  }
}
