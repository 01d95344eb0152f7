#pragma once
// The game started with a host, a small world "edtest" loaded (two
// connected waypoints, a prop, a flower place) and the editor at hand; what
// reached the host is read back by key.

#include <string>
#include <vector>

#include "editor/cEditor.h"
#include "editor/cEditorObject.h"
#include "editor/ceGrid.h"
#include "entities/ceMouseRayCast.h"
#include "game/WorldFixture.h"
#include "platform/api/cKeyboardService.h"

class EditorFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    AddData("Worlds/edtest.tsc", Lines({"sp \"Width\" 300", "", "SpawnEntity \"wp_a\" \"WAYPOINT\"",
                                        "SpawnEntity \"wp_b\" \"WAYPOINT\"", "SpawnEntity \"rock\" \"STATIC\"",
                                        "SpawnEntity \"rose\" \"FLOWER\"", "", "> \"wp_a\"", "\tConnectTo \"wp_b\"",
                                        "\tsp \"Position\" 10 20 -5", "\t<", "", "> \"wp_b\"",
                                        "\tsp \"Position\" -10 5 0", "\t<", ""}));
  }

  cEditor& Open() {
    Start(true);
    LoadAndPlay("LoadWorld edtest");
    return *game->GetEditor();
  }
  cEditor* Editor() const { return game->GetEditor(); }

  std::vector<sHostMessage> Sent(const std::string& key) {
    std::vector<sHostMessage> out;
    for (const sHostMessage& m : platform.GetHostLink().GetSent())
      if (m.key == key) out.push_back(m);
    return out;
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const sHostMessage& m : platform.GetHostLink().GetSent())
      if (m.key != "consoleoutput") keys.push_back(m.key);
    return keys;
  }
  // The last payload of that key; "<none>" when none came.
  std::string Last(const std::string& key) {
    std::vector<sHostMessage> all = Sent(key);
    return all.empty() ? "<none>" : all.back().payload;
  }
  void Clear() { platform.GetHostLink().ClearSent(); }

  void Event(int32_t code, float x, float y = 0.0f) { Editor()->OnEvent(Hud(), code, 0, x, y, 0); }
  void Click(int32_t button) {
    Event(kEventMouseDown, static_cast<float>(button));
    Event(kEventMouseUp, static_cast<float>(button));
  }
  // A click with shift held: the selection grows or shrinks by the object under the pointer.
  void ShiftClick(int32_t button) {
    Event(kEventKeyDown, kKeyLeftShift);
    Click(button);
    Event(kEventKeyUp, kKeyLeftShift);
  }
  void Key(int32_t key) {
    Event(kEventKeyDown, static_cast<float>(key));
    Event(kEventKeyUp, static_cast<float>(key));
  }

  cEditorObject* ObjectOf(const char* entity) const { return Editor()->FindEditorObject(cString("EO_") + entity); }
  // Puts the entity on the select ray, off the axis where the world's fixed
  // entities stand, and lets the ray pick it.
  cEditorObject* Hover(const char* entity, int16_t x = 250, int16_t y = 60) {
    Ui()->SetMousePosition(x, y);
    for (int i = 0; i < 3; ++i) Step(0.02f);
    ceMouseRayCast* ray = Editor()->GetSelectRay();
    cVector along;
    VectorSubtract(along, ray->GetEnd(), ray->GetPosition());
    VectorScale(along, along, 0.1f);
    VectorAdd(along, along, ray->GetPosition());
    World()->FindEntity(entity)->SetPosition(along);
    // The entity's world place, its object, the ray's contacts, its pick, the highlight: a frame each.
    for (int i = 0; i < 4; ++i) Step(0.02f);
    return ObjectOf(entity);
  }
};
