#pragma once
// The game with its menu on the recording platform: the game's small data
// folder, plus the main menu's background levels, a few levels of the map,
// the language texts and character map the menu reads, and every menu
// picture as a texture of its size (so that widgets have their sizes and
// the pointer finds them). Frames are stepped by hand.

#include <string>

#include "game/GameFixture.h"
#include "graphics/ResourceFixture.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "sound/cSoundManager.h"
#include "support/GameRun.h"

class MenuFixture : public GameFixture {
 protected:
  // A glyph beyond the one-byte range, for the name entry: "é" is drawn by glyph 300.
  static constexpr int kWideCharacter = 0xE9;
  static constexpr int kWideGlyph = 300;

  void SetUp() override {
    GameFixture::SetUp();
    withMenu = true;
    for (int n = 1; n <= 4; ++n) {
      const std::string name = "mainmenu_0" + std::to_string(n);
      AddData("Scripts/Levels/" + name + ".tsc",
              Lines({"sp \"Type\" \"menu\"", "menumode 1", ("sp \"World\" \"world_" + std::to_string(n) + "\"").c_str(),
                     ("sp \"Music\" \"theme_0" + std::to_string(n) + "\"").c_str()}));
    }
    const struct {
      const char* name;
      const char* type;
      int x, y;
    } levels[] = {{"level_1_02", "normal", 300, 700}, {"level_2_01", "normal", 500, 400},
                  {"level_2_09", "normal", 600, 300}, {"level_2_10", "normal", 700, 300},
                  {"level_3_01", "normal", 800, 200}, {"challenge_02", "challenge", 900, 600}};
    for (const auto& level : levels) {
      AddData(std::string("Scripts/Levels/") + level.name + ".tsc",
              Lines({(std::string("sp \"Type\" \"") + level.type + "\"").c_str(),
                     (std::string("sp \"NameText\" \"NAME_") + level.name + "\"").c_str(),
                     ("sp \"MapX\" " + std::to_string(level.x)).c_str(),
                     ("sp \"MapY\" " + std::to_string(level.y)).c_str(), "sp \"Description\" \"DESC\""}));
    }
    AddData("Scripts/lang0.tln", Language());
    std::string chars;
    for (int code = 0x20; code <= 0xFF; ++code) {
      const int glyph = code == kWideCharacter ? kWideGlyph : code;
      chars += "char " + Hex4(code) + " " + std::to_string(glyph) + "\r\n";
    }
    AddData("Scripts/lang0_chars.tsc", chars);
    for (const auto& picture : kPictures)
      AddData(std::string("Textures/") + picture.name + ".ttx", TtxBytes(picture.w, picture.h, picture.w, picture.h));
  }

  static std::string Hex4(int code) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 15];
    return out;
  }

  // Id and text pairs as the language file holds them.
  static std::string Language() {
    const char* const texts[][2] = {
        {"GUI_WELCOMEX", "Welcome"},
        {"GUI_EXISTS", "Taken"},
        {"GUI_BLANKWARNING", "Blank"},
        {"GUI_NEWPLAYER", "New player"},
        {"GUI_TRYAGAIN", "Try again"},
        {"GUI_GOTOMAP", "To the map"},
        {"GUI_MISSIONRESULTS", "Results"},
        {"GUI_DELETESURE", "Delete"},
        {"GUI_LOCKED", "Locked"},
        {"GUI_COMPLETED", "Done"},
        {"GUI_CHALLENGECOMPLETED", "Completed"},
        {"GUI_CHALLENGETIME", "Time"},
        {"GUI_1STPLACE", "First"},
        {"GUI_2NDPLACE", "Second"},
        {"GUI_HIGHSCORES", "Best"},
        {"GUI_ENDFAIL", "Missed"},
        {"GUI_ENDREACHEDGOAL", "Goal"},
        {"GUI_ENDREACHEDEXPERT", "Expert"},
        {"RESULTS_ORDERS", "Orders %d/%d for %d"},
        {"RESULTS_MIXED", "Mixed %d for %d"},
        {"RESULTS_SEEDS", "Seeds %d"},
        {"RESULTS_OTHER", "Other %d"},
        {"RESULTS_MONEY", "Money %d"},
        {"RESULTS_TOTAL", "Total %d"},
        {"TROPHY_MAIN_03", "Jars %d"},
        {"TROPHY_BRONZE", "Bronze %d"},
        {"TROPHY_SILVER", "Silver %d"},
        {"TROPHY_GOLD", "Gold %s %d"},
        {"TROPHY_NAME_03", "Jar Filler"},
        {"NAME_level_2_01", "Second world"},
        {"NAME_challenge_02", "Rush"},
        {"DESC", "Fast!"},
    };
    std::string bytes;
    for (const auto& text : texts) bytes += std::string(text[0]) + '\0' + text[1] + '\0';
    return bytes;
  }

  struct sPicture {
    const char* name;
    int w, h;
  };
  static constexpr sPicture kPictures[] = {
      {"gui/menu/menu_profile_panel", 800, 840},
      {"gui/menu/menu_profilecreate_panel", 800, 400},
      {"gui/menu/menu_pause_panel", 800, 700},
      {"gui/menu/menu_popup_panel", 1024, 440},
      {"gui/menu/menu_briefing_panel", 1024, 640},
      {"gui/menu/menu_profile_button", 512, 64},
      {"gui/menu/menu_profilecreate_button", 224, 80},
      {"gui/menu/menu_pause_button", 512, 80},
      {"gui/menu/menu_popup_button", 312, 96},
      {"gui/menu/menu_popup_button_dir", 312, 96},
      {"gui/menu/menu_delete_button", 52, 52},
      {"gui/menu/check_out", 48, 48},
      {"gui/menu/check_in", 48, 48},
      {"gui/main/maingui_basebar_small", 238, 26},
      {"gui/main/bottom_bar", 512, 128},
      {"gui/main/maingui_transparent", 256, 256},
      {"gui/menu/flower_01", 256, 256},
      {"gui/menu/bee_logo_v01", 512, 256},
      {"gui/menu/company_logo_01", 512, 512},
      {"gui/map/map_mission", 64, 64},
      {"gui/map/map_mission_lock", 48, 64},
      {"gui/map/map_mission_ready", 64, 64},
      {"gui/map/map_mission_expert", 64, 64},
      {"gui/map/map_completed", 64, 64},
      {"gui/map/map_loc_lock", 96, 96},
  };

  cMenuInterface* Menu() const { return game->GetMenu(); }
  // Frames of at most 0.05 s until that much time has passed. Where only the
  // job thread moves the game on (a background level loads), it is waited for
  // before the next frame, so that the frames play the same however busy the
  // machine.
  void Advance(float seconds) {
    for (bool wait = true; seconds > 0.0f; seconds -= 0.05f) {
      if (wait) wait = WaitForJobsAlone();
      Step(seconds < 0.05f ? seconds : 0.05f);
    }
  }
  // Frames until no world load is queued or under way, the job thread given
  // real time between them.
  void Settle() {
    ASSERT_TRUE(StepWithJobsUntil([this](float seconds) { Step(seconds); }, [this] { return IsLoadOver(*game); }, 20));
  }
  // A widget's event as the widget would send it.
  void Send(cInterfaceObject* sender, int32_t code, float x = 0.0f, float y = 0.0f) {
    Menu()->OnEvent(sender, code, 0, x, y, 0);
  }
  void Click(cInterfaceObject* sender) { Send(sender, kEventClick); }
  void Key(int32_t key) { Send(Menu(), kEventKeyDown, static_cast<float>(key)); }
  void Type(const std::string& text) {
    for (const char c : text) Send(Menu(), kEventChar, static_cast<float>(static_cast<unsigned char>(c)));
  }
  // The pointer at a point of the interface (5 units a pixel on the 320 x 240 window).
  void PointAt(float x, float y) {
    Ui()->SetMousePosition(static_cast<int16_t>(x / 5.0f), static_cast<int16_t>(y / 5.0f));
  }
  static void Corner(cInterfaceObject* widget, float& x, float& y) { WidgetCorner(widget, x, y); }

  // The start-up screens passed with one player or none, to the main menu.
  cGame& StartAtMainMenu(const char* player = "Ann") {
    if (player) {
      AddUser("profile0.tsc", Lines({(std::string("sp \"PlayerName\" \"") + player + "\"").c_str()}));
      AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
    }
    cGame& g = Start();
    // The legal screen asks for the background, which loads behind it.
    Advance(4.5f);
    Settle();
    Advance(5.0f);
    return g;
  }
};
