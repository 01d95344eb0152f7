// The editor's reports to the host: the tree, the entity types, the
// selection's properties and the frame.

#include <cstring>

#include "core/EditorLink.h"
#include "core/Log.h"
#include "editor/cEditor.h"
#include "editor/cEditorObject.h"
#include "editor/cmatRenderTarget.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "platform/api/cHostLinkService.h"

namespace {
// The \r\n ends the lines written here; property lines bring their own endings from
// SaveProperties.
constexpr const char* kLineEnd = "\r\n";

// The module's property lines without its name, which the host shows apart.
cString PropertiesWithoutName(cModule* module) {
  const cString text = module->SaveProperties();
  static const char kNameLine[] = "sp \"Name\" ";
  cString out;
  const char* s = text.GetText();
  const int32_t n = text.GetLength();
  for (int32_t start = 0; start < n;) {
    int32_t end = start;
    while (end < n && s[end] != '\n') ++end;
    // The newline stays with its line, so a kept line is copied with its own ending. A last line
    // without one ends at n.
    if (end < n) ++end;
    const int32_t prefix = static_cast<int32_t>(sizeof kNameLine - 1);
    // The length is tested first so that memcmp does not read beyond a line shorter than the 10
    // bytes of the prefix.
    if (end - start < prefix || std::memcmp(s + start, kNameLine, prefix) != 0) out += cString(s + start, end - start);
    start = end;
  }
  return out;
}

// A block: the path with "/", the type word, the property lines.
void AppendBlock(cString& out, cBody* entity, const cGameWorld* world) {
  // Paths are relative to the world, so the world itself has none and gives its plain name.
  out += entity == world ? entity->GetName() : entity->GetPath(world, "/");
  out += kLineEnd;
  out += entity->GetType();
  out += kLineEnd;
  out += PropertiesWithoutName(entity);
}
}  // namespace

void cEditor::Send(const cString& key, const void* payload, int64_t length) {
  // Refused whole: a cut text would end mid-line, a cut image would lie about its size.
  if (length > kHostMaxPayload) {
    ::Log("Cannot send '" + key + "' to the editor. Its " + cString::FromFloat(0, static_cast<double>(length), 0) +
              " bytes are more than the link's 131008.",
          3, "Editor", cString());
    return;
  }
  // Narrowing to 32 bits is sound only after the check above.
  NotifyEditor(static_cast<int32_t>(length), key, payload);
}

cString cEditor::TreeText() const {
  cString out;
  for (const cEditorObject* object : m_Objects) {
    const cString& name = object->GetName();
    // The first three characters of the name are dropped: a name of 10 characters sends its last
    // 7.
    out += name.Substring(3, name.GetLength() - 3);
    out += kLineEnd;
  }
  return out;
}

void cEditor::SendTreeData() { Send("treedata", TreeText()); }

cString cEditor::EntityTypeText() const {
  cString out;
  if (!m_World) return out;
  const cSortedList& prototypes = m_World->GetPrototypes();
  for (int32_t i = 0; i < prototypes.GetCount(); ++i) {
    const cString& type = static_cast<const cModule*>(prototypes.Get(i))->GetType();
    if (type.Equals("PARTICLEHOLDER") || type.Equals("MOUSERAYCAST") || type.Equals("GRID") || type.Equals("CAMERA"))
      continue;
    out += type;
    out += kLineEnd;
  }
  return out;
}

void cEditor::SendEntityTypeList() {
  // Without a world nothing is sent, not even an empty list.
  if (m_World) Send("entitytypelist", EntityTypeText());
}

cString cEditor::EntityPropertiesText() const {
  cString out;
  // With nothing current the world is described. A current object whose target is null gives an
  // empty text instead.
  cBody* current = m_Current ? m_Current->GetTarget() : m_World;
  if (!current) return out;
  AppendBlock(out, current, m_World);
  if (current == m_World) return out;
  for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
    cBody* target = m_Selection.GetAs<cEditorObject>(i)->GetTarget();
    // The current entity already has the first block, so it is skipped here and the blocks after
    // "***" are the rest of the selection.
    if (!target || target == current) continue;
    out += "***";
    out += kLineEnd;
    AppendBlock(out, target, m_World);
  }
  return out;
}

void cEditor::SendEntityProperties() {
  // The material list goes out first, even when there is no entity to describe.
  if (cResourceManager* manager = cResourceManager::Get()) manager->SendMaterialList();
  if (!m_Current && !m_World) return;
  Send("entityproperties", EntityPropertiesText());
}

void cEditor::SendScreen() {
  cGame* game = cGame::Get();
  if (game && (game->GetState() == cGame::kStateLoading || game->GetTargetState() == cGame::kStateLoading)) return;
  cResourceManager* manager = cResourceManager::Get();
  cMaterial* material = manager ? manager->GetMaterial(cmatRenderTarget::kName, false) : nullptr;
  // The readback must come before the lock below, which would otherwise show the pixels of an
  // earlier capture.
  if (auto* target = dynamic_cast<cmatRenderTarget*>(material)) target->Capture();
  cTexture* input = cMaterial::FindLocalTexture(material, "input");
  if (!input) return;
  const sTextureImage& image = input->Lock(true);
  if (image.bits) {
    // Widened before multiplying, so Send judges the true size: 256 x 128 at 4 bytes is 131072,
    // over the limit of 131008, and is refused.
    const int64_t bytes = static_cast<int64_t>(image.width) * image.height * image.bytesPerPixel;
    const cString key =
        "image " + cString::FromInt(image.width, 0) + " " + cString::FromInt(image.height, 0);
    Send(key, image.bits, bytes);
  }
  // Unlocked even when the lock gave no pixels.
  input->Unlock();
}
