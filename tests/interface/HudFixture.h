#pragma once
// The game of the game fixture with the HUD in play: stand-in pictures of
// the HUD's sizes (headers only, so that the panels take sizes), a few
// language texts, a level and a player, and the HUD shown as the world shows
// it. The HUD is stepped by hand, or by whole frames where the pointer acts.

#include <string>

#include "game/GameFixture.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"

class HudFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    struct sPicture {
      const char* name;
      int32_t width, height;
    };
    static const sPicture kPictures[] = {
        {"gui/menu/menu_popup_button_dir", 312, 96},
        {"gui/main/bottom_bar", 512, 128},
        {"gui/main/coin_feeder_down", 256, 256},
        {"gui/main/coin_feeder_up", 256, 512},
        {"gui/main/coin_light", 256, 256},
        {"gui/main/coin", 64, 32},
        {"gui/main/arrow_coin", 64, 64},
        {"gui/main/coin_sp_a", 64, 64},
        {"gui/main/queen_text", 1024, 256},
        {"gui/main/queen_frame", 512, 512},
        {"gui/main/queen_light", 256, 256},
        {"gui/main/time_display", 384, 256},
        {"gui/main/hidden_hud_glow", 256, 256},
        {"gui/main/maingui_black", 16, 16},
        {"gui/main/flower_icon_01_a", 64, 64},
        {"gui/main/flower_icon_03_a", 64, 64},
        {"gui/main/queen_explanatory", 256, 256},
        {"gui/main/queen_friendly", 256, 256},
        {"gui/main/trophy_01_01", 128, 128},
    };
    for (const sPicture& p : kPictures) AddData(std::string("Textures/") + p.name + ".ttx", Ttx(p.width, p.height));
    AddData("Scripts/lang0.tln", Language({{"GUI_GOAL", "Goal"},
                                           {"GUI_EXPERT", "Expert"},
                                           {"GUI_START", "START"},
                                           {"GUI_SKIP", "SKIP"},
                                           {"GUI_SHOP", "SHOP"},
                                           {"HINT_A", "First"},
                                           {"HINT_B", "Second"},
                                           {"HINT_C", "Third"}}));
    AddData("Scripts/Levels/fixture.tsc",
            Lines({"sp \"Type\" \"normal\"", "sp \"MoneyGoal\" 500", "sp \"MoneyExpert\" 1000"}));
  }

  // The game started with a level and a player, and the HUD shown.
  cGameInterface* Play(const char* levelName = "fixture") {
    Start();
    auto* level = TNEW cLevel();
    level->Load(levelName, false);
    game->SetLevel(level);
    game->SetProfile("profile0");
    Hud()->SetHidden(false);
    return Hud();
  }
  cLevel* Level() const { return game->GetLevel(); }
  cGameWorld* World() const { return game->GetWorld(); }
  float VW() const { return cInterfaceObject::GetInterfaceWidth(); }

  // The HUD's own updates, `seconds` in steps of `step` (exact in binary).
  void Advance(float seconds, float step = 0.125f) {
    for (float done = 0.0f; done < seconds; done += step) Hud()->Update(step, step);
  }
  // The pointer at a place in interface units, one pixel a unit.
  void PointAt(float x, float y) {
    Ui()->SetMouseMax(static_cast<int32_t>(VW()), 1200);
    Ui()->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  void Click() {
    Step(0.02f);
    Ui()->OnMouseDown(0);
    Step(0.02f);
    Ui()->OnMouseUp(0);
    Step(0.02f);
  }

  static float Y(const cInterfaceObject* w) { return w->GetY(); }
  static float X(const cInterfaceObject* w) { return w->GetX(); }
  static uint32_t Color(const ciImagePanel* panel) { return panel->GetSprite()->GetColor(); }

  // A language file of the ids and their texts.
  static std::string Language(std::initializer_list<std::pair<const char*, const char*>> texts) {
    std::string bytes;
    for (const auto& [id, text] : texts) {
      bytes += id;
      bytes += '\0';
      bytes += text;
      bytes += '\0';
    }
    return bytes;
  }

 private:
  // A texture cache file's header alone: a picture of that size.
  static std::string Ttx(int32_t width, int32_t height) {
    const int32_t header[4] = {width, height, width, height};
    return std::string(reinterpret_cast<const char*>(header), sizeof header);
  }
};
