#pragma once
// Keyed payloads for the editor host. The application opens the link at the
// end of its start-up steps and closes it at shutdown; until then, and while
// no host runs, sending does nothing.

#include <cstdint>

#include "base/cString.h"

void OpenEditorLink();
void CloseEditorLink();
bool IsEditorLinkOpen();
// One message: the key (at most 63 bytes) and length bytes of payload (at
// most 131,008). A message over those sizes is refused, and the refusal is
// logged once for each of the two kinds.
void NotifyEditor(int32_t length, const cString& key, const void* payload);
// A host runs now.
bool IsEditorRunning();
// Says that the host sent a line longer than a message holds, which the link
// dropped with its connection.
void RefuseEditorMessage();
