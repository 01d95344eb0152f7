// Every screen of the menus and the HUD at the screen sizes players have
// (4:3, 5:4, 16:10 and 16:9), on the generated data and language, full
// screen at the desktop's size as a first start has it: each widget a screen
// shows lies on the screen, each text inside the panel or button that holds
// it, the story's every line inside the speech box, and the trophies' texts
// above the cabinet.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cEventHandler.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "support/FieldPointer.h"
#include "support/GameRun.h"
#include "support/ShippedDataGame.h"

namespace {

struct sScreenSize {
  int32_t width, height;
};

struct sRect {
  float x0, y0, x1, y1;
};

// What a player sees the widget draw: it and every widget above it shown and drawn.
bool Shown(cInterfaceObject* widget) {
  for (cModule* m = widget; m && m != cInterface::GetInterface(); m = m->GetParent()) {
    auto* w = dynamic_cast<cInterfaceObject*>(m);
    if (!w) break;
    if (w->IsHidden() || !w->IsVisible()) return false;
  }
  return true;
}

sRect Place(cInterfaceObject* widget) {
  float x = 0.0f, y = 0.0f;
  WidgetCorner(widget, x, y);
  return {x, y, x + widget->GetWidth(), y + widget->GetHeight()};
}

// The part of a text's box its glyphs cover: its lines are as wide as their
// rightmost glyph, a centred line as far in from the left, and the last
// line's letters end 0.86 down its cell (the font's descenders and rim).
sRect Ink(cText* text) {
  const sRect box = Place(text);
  const float right = box.x0 + text->GetTextWidth();
  const float left = text->GetAlignment() == cText::kCentred ? box.x1 - text->GetTextWidth() : box.x0;
  const float bottom = box.y0 + text->GetTextHeight() - 0.14f * text->GetGlyphHeight();
  return {std::min(left, right), box.y0, std::max(left, right), bottom};
}

bool Overlaps(const sRect& a, const sRect& b) { return a.x0 < b.x1 && a.x1 > b.x0 && a.y0 < b.y1 && a.y1 > b.y0; }

// Drawn in a colour that shows.
bool Opaque(cInterfaceObject* widget) {
  if (auto* image = dynamic_cast<ciImagePanel*>(widget))
    return (image->GetSprite()->GetColor() >> 24) != 0 || (image->GetFadeTarget() >> 24) != 0;
  if (auto* text = dynamic_cast<cText*>(widget)) return ((text->GetColor() | text->GetSecondColor()) >> 24) != 0;
  return true;
}

bool Inside(const sRect& inner, const sRect& outer, float slack) {
  return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
         inner.y1 <= outer.y1 + slack;
}

std::string Describe(const sRect& r) {
  return "(" + std::to_string(static_cast<int>(r.x0)) + ", " + std::to_string(static_cast<int>(r.y0)) + ") - (" +
         std::to_string(static_cast<int>(r.x1)) + ", " + std::to_string(static_cast<int>(r.y1)) + ")";
}

class ScreenLayoutTest : public ShippedDataGame, public ::testing::WithParamInterface<sScreenSize> {
 protected:
  // The longest name a player may type, in wide letters.
  static constexpr const char* kLongName = "Wilhelmina Bee";

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "run in the build folder";
    MakeUserFolder("layout", {{"config.tsc", "screensize 0 0\r\nfullscreen 1\r\nLastProfile profile0\r\n"},
                              {"profile0.tsc", std::string("sp \"PlayerName\" \"") + kLongName + "\"\r\n"}});
    sDisplayMode desktop;
    desktop.width = GetParam().width;
    desktop.height = GetParam().height;
    desktop.format = eFormat::X8R8G8B8;
    platform.GetDisplay().SetDesktopMode(desktop);
    platform.GetDisplay().SetFullScreenArea(desktop.width, desktop.height);
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    ASSERT_TRUE(Until([this] { return Menu()->GetState() == cMenuInterface::kStateMain && IsLoadOver(*game); }, 60));
    vw = cInterfaceObject::GetInterfaceWidth();
    ASSERT_NEAR(vw, 1200.0f * static_cast<float>(desktop.width) / static_cast<float>(desktop.height), 1.0f);
  }

  cMenuInterface* Menu() const { return game->GetMenu(); }
  template <typename tDone>
  bool Until(tDone done, int seconds) {
    return StepWithJobsUntil(
        [this](float s) {
          Step(s);
          ForgetRecords();
        },
        done, seconds);
  }
  void Advance(float seconds) {
    // Nothing here reads the recorded draws: they go frame by frame.
    for (; seconds > 0.0f; seconds -= 0.05f) {
      Step(0.05f);
      ForgetRecords();
    }
  }
  void Enter(int32_t state, float seconds = 2.5f) {
    Menu()->SetState(state);
    Advance(seconds);
  }
  void Click(cInterfaceObject* sender) { Menu()->OnEvent(sender, kEventClick, 0, 0.0f, 0.0f, 0); }

  // The widgets of a screen and everything they hold that is drawn: each one
  // that comes onto the screen lies wholly on it (one put aside off the
  // screen is not there), and each text inside the widget that holds it.
  // The widgets in `overhanging` reach over an edge by design.
  void Check(const char* screen, std::initializer_list<cInterfaceObject*> roots,
             std::initializer_list<cInterfaceObject*> overhanging = {}) {
    const sRect display{0.0f, 0.0f, vw, cInterfaceObject::kHeight};
    for (cInterfaceObject* root : roots) {
      ASSERT_NE(root, nullptr) << screen;
      std::vector<cInterfaceObject*> all{root};
      for (size_t i = 0; i < all.size(); ++i) {
        for (int32_t c = 0; c < all[i]->GetChildCount(); ++c) {
          if (auto* child = dynamic_cast<cInterfaceObject*>(all[i]->GetChild(c))) all.push_back(child);
        }
      }
      for (cInterfaceObject* w : all) {
        if (!Shown(w) || !Opaque(w) || std::find(overhanging.begin(), overhanging.end(), w) != overhanging.end())
          continue;
        const std::string what = std::string(screen) + ": " + w->GetName().GetText() + " " + w->GetType().GetText();
        auto* text = dynamic_cast<cText*>(w);
        if (text) {
          if (text->GetText().IsEmpty()) continue;
          text->Layout();
        }
        const sRect at = text ? Ink(text) : Place(w);
        if (!Overlaps(at, display)) continue;
        // The bars reach a unit past the right edge and stand 128 high on a bar 125 up.
        EXPECT_TRUE(Inside(at, display, text ? 2.0f : 4.0f))
            << what << (text ? " \"" + std::string(text->GetText().GetText()) + "\"" : "") << " at " << Describe(at);
        auto* holder = text ? dynamic_cast<cInterfaceObject*>(text->GetParent()) : nullptr;
        if (holder && holder != Menu() && holder != Hud() &&
            (dynamic_cast<ciImagePanel*>(holder) || dynamic_cast<cButton*>(holder))) {
          EXPECT_TRUE(Inside(at, Place(holder), 2.0f))
              << what << " \"" << text->GetText().GetText() << "\" at " << Describe(at) << " outside "
              << holder->GetName().GetText() << " at " << Describe(Place(holder));
        }
      }
    }
  }
  cGameInterface* Hud() const { return game->GetWorld() ? game->GetWorld()->GetHUD() : nullptr; }
  // The language's texts whose ids begin so, read from the shipped file.
  static std::vector<std::string> TextIds(const std::string& prefix) {
    std::ifstream in("Data/Scripts/lang0.tln", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> ids;
    for (size_t at = 0; at < bytes.size();) {
      const size_t idEnd = bytes.find('\0', at);
      if (idEnd == std::string::npos) break;
      const size_t textEnd = bytes.find('\0', idEnd + 1);
      const std::string id = bytes.substr(at, idEnd - at);
      if (id.rfind(prefix, 0) == 0) ids.push_back(id);
      at = textEnd == std::string::npos ? bytes.size() : textEnd + 1;
    }
    return ids;
  }

  float vw = 0.0f;
};

TEST_P(ScreenLayoutTest, EveryScreenLiesOnTheScreenAndEveryTextInsideWhatHoldsIt) {
#ifdef TESK_SANITIZED
  // Each size runs the same code: under the sanitizers one is enough.
  if (GetParam().width != 800) GTEST_SKIP() << "the other sizes run in the normal build";
#endif
  cMenuInterface* menu = Menu();
  Advance(3.0f);
  // The logo bobs over the top edge, its picture's margin with it.
  Check("main menu",
        {menu->GetFlower(0), menu->GetFlower(1), menu->GetFlower(2), menu->GetFlower(3), menu->GetFlower(4),
         menu->GetMainBar(), menu->GetBeeLogo()},
        {menu->GetBeeLogo()});
  const sRect welcome = Ink(menu->GetWelcomeText());
  EXPECT_LT(welcome.x1, Place(menu->GetChangePlayer()).x0 + 24.0f) << "the welcome ends before CHANGE PLAYER";

  Enter(cMenuInterface::kStateOptions);
  Check("options", {menu->GetOptionsPanel()});
  Enter(cMenuInterface::kStateChoosePlayer);
  Check("players", {menu->GetChooserPanel()});
  Enter(cMenuInterface::kStateCreatePlayer);
  for (const char c : std::string("WWWWWWWWWWWWWW")) cInterface::GetInterface()->OnChar(c);
  Advance(0.2f);
  Check("name entry", {menu->GetCreatePanel(), menu->GetNameWarning()});
  Enter(cMenuInterface::kStateDeleteQuestion);
  Check("question", {menu->GetPopupPanel()});

  Enter(cMenuInterface::kStateMainEntry, 3.5f);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Click(menu->GetFlower(cMenuInterface::kFlowerTrophies));
  Advance(2.5f);
  // The texts of a trophy under the pointer stand above the cabinet's frame, 100 into its picture.
  const float scale = static_cast<float>(GetParam().height) / 1200.0f;
  cInterface* ui = cInterface::GetInterface();
  ui->SetMouseMax(GetParam().width, GetParam().height);
  for (int32_t i = 0; i < cMenuInterface::kTrophyCount; ++i) {
    float x = 0.0f, y = 0.0f;
    VisibleMiddle(menu->GetTrophy(i), x, y);
    ui->SetMousePosition(static_cast<int16_t>(x * scale), static_cast<int16_t>(y * scale));
    Advance(0.3f);
    ASSERT_FALSE(menu->GetBriefingText()->GetText().IsEmpty()) << i;
    Check("trophies", {menu->GetTrophyCabinet(), menu->GetBriefingPanel(), menu->GetMapMenuButton()});
    EXPECT_LE(Ink(menu->GetBriefingText()).y1, Place(menu->GetTrophyCabinet()).y0 + 100.0f) << i;
  }
  Click(menu->GetMapMenuButton());
  Advance(2.5f);

  for (const int32_t flower : {cMenuInterface::kFlowerPlay, cMenuInterface::kFlowerChallenges}) {
    Click(menu->GetFlower(flower));
    Advance(3.0f);
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
    Check("map", {menu->GetMapBar(), menu->GetMapMenuButton()});
    // Every marker drawn on the map, with the text under it.
    int32_t markers = 0;
    ciImagePanel* map = menu->GetMapBackground();
    for (int32_t c = 0; c < map->GetChildCount(); ++c) {
      auto* marker = dynamic_cast<cButton*>(map->GetChild(c));
      if (!marker || !Shown(marker)) continue;
      ++markers;
      Check("map", {marker});
    }
    EXPECT_GE(markers, 6);
    Click(menu->GetMapMenuButton());
    ASSERT_TRUE(Until([&] { return menu->GetState() == cMenuInterface::kStateMain; }, 30));
    Advance(2.0f);
  }

  // A day of the first level: its HUD, the story's every line in the speech box, the pause, the shop.
  game->LoadLevel("level_1_01");
  menu->SetState(cMenuInterface::kStateMission);
  ASSERT_TRUE(Until([&] { return IsLoadOver(*game) && game->GetState() == cGame::kStatePlaying; }, 60));
  Advance(8.0f);
  cGameInterface* hud = Hud();
  ASSERT_EQ(hud->GetMode(), cGameInterface::kModeDay);
  // The coin feeder stands on the screen's bottom edge, its foot below it, and the goal's arrow points in from the
  // left.
  Check("day", {hud->GetBottomBar(), hud->GetClockPanel()}, {hud->GetFeederBase(), hud->GetGoalArrow()});
  const sRect box = Place(hud->GetSpeechBox());
  for (const std::string& id : TextIds("HINT_BOX_")) {
    hud->GetMessageText()->SetText(GetText(id.c_str()));
    hud->GetMessageText()->Layout();
    const sRect ink = Ink(hud->GetMessageText());
    EXPECT_LE(ink.y1, std::min(box.y1, cInterfaceObject::kHeight) - 8.0f) << id << " runs below the speech box";
    EXPECT_LE(ink.x1, box.x1) << id;
  }
  Enter(cMenuInterface::kStatePause, 1.5f);
  Check("pause", {menu->GetPausePanel(), menu->GetGameMenuButton()});
  Enter(cMenuInterface::kStateAbortQuestion, 1.5f);
  Check("abort question", {menu->GetPopupPanel()});

  // The results with every line the day can have.
  cLevel* level = game->GetLevel();
  // Goals of three digits, above what the day earned: the shop after the
  // results shows them as a day short of its goal does.
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, float>>{{"MoneyGoal", 140.0f},
                                                                                        {"MoneyExpert", 230.0f},
                                                                                        {"Stat_CompletedOrders", 12.0f},
                                                                                        {"Stat_AllOrders", 15.0f},
                                                                                        {"Stat_OrderMoney", 40.0f},
                                                                                        {"Stat_MixMade", 3.0f},
                                                                                        {"Stat_MixMoney", 30.0f},
                                                                                        {"Stat_SeedMoney", 45.0f},
                                                                                        {"LevelMoney", 139.0f}})
    level->SetProperty(name, value);
  game->GetProfile()->SetProperty("TotalMoney", 12345.0f);
  Enter(cMenuInterface::kStateResults, 1.5f);
  Check("results", {menu->GetResultsPanel()});
  EXPECT_LE(Ink(menu->GetResultsText()).y1, Place(menu->GetTryAgain()).y0) << "the lines end above TRY AGAIN";

  Enter(cMenuInterface::kStateMission, 0.5f);
  hud->SetMode(cGameInterface::kModeShop);
  Advance(2.5f);
  Check("shop", {hud->GetBottomBar()}, {hud->GetFeederBase(), hud->GetGoalArrow()});
}

// The info panel over the first level's day, with floating texts about as
// the day shows them (a tutorial's hint over a flower place at the back, a
// jar's payout, the order's line at the top) and the clock down: pointed at
// each place, the jar and each seed bag, the panel lies clear of them all.
// Then a new order's line keeps clear of the hint.
TEST_P(ScreenLayoutTest, TheInfoPanelAndTheOrdersLineKeepClearOfTheClockAndTheFloatingTexts) {
  game->LoadLevel("level_1_01");
  Menu()->SetState(cMenuInterface::kStateMission);
  ASSERT_TRUE(Until([&] { return IsLoadOver(*game) && game->GetState() == cGame::kStatePlaying; }, 60));
  Advance(8.0f);
  cGameInterface* hud = Hud();
  cGameWorld* world = game->GetWorld();
  ASSERT_EQ(hud->GetMode(), cGameInterface::kModeDay);
  ciImagePanel* clock = hud->GetClockPanel();
  clock->SetIPosition(vw / 2.0f - 192.0f, 0.0f);
  clock->SetHidden(false);

  std::vector<cBody*> targets;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  cBody* back = nullptr;
  float backY = 1e9f;
  if (cGroup* flowers = interpreter->GetGroup("Flowers")) {
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      float x = 0.0f, y = 0.0f;
      if (!flower || !flower->GetDetector(0) || !PointerFor(*world, flower->GetDetector(0)->GetPosition(), x, y))
        continue;
      targets.push_back(flower);
      if (y < backY) backY = y, back = flower;
    }
  }
  ASSERT_NE(back, nullptr);
  if (cGroup* items = interpreter->GetGroup("Items")) {
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
      if (item && item->IsSeedBag() && item->IsOwned() && item->GetMouseDetector()) targets.push_back(item);
    }
  }
  ceJar* jar = nullptr;
  for (int32_t i = 0; i < cGameWorld::kConveyorJars && !jar; ++i) {
    ceJar* j = world->GetJar(i);
    if (j && j->GetState() != ceJar::kWaiting) jar = j;
  }
  if (jar) targets.push_back(jar);

  const auto show = [&](bool inWorld, int32_t style, const cVector& at, const char* text, float size) {
    auto* holder = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"));
    holder->Show(inWorld, style, 0.5f, 600.0f, 1.0f, false, at, text, size, 0xFFFFFFFFu, 0xFFFFFFFFu);
    return holder;
  };
  std::vector<ceTextHolder*> texts{
      show(true, ceTextHolder::kArrow, back->GetPosition(), "Thirsty!\nClick to water", 2.5f),
      show(false, ceTextHolder::kZoom, {vw / 2.0f - 800.0f, 128.0f, 0.0f}, "Make this honey!", 64.0f)};
  if (jar) texts.push_back(show(true, ceTextHolder::kZoom, jar->GetPosition(), "Jar full!\n$10", 2.5f));
  Advance(1.0f);

  cInterface* ui = cInterface::GetInterface();
  ui->SetMouseMax(static_cast<int32_t>(vw), 1200);
  int32_t pointed = 0;
  for (cBody* target : targets) {
    auto* flower = dynamic_cast<ceFlower*>(target);
    auto* item = dynamic_cast<ceItem*>(target);
    cBody* aim = flower ? static_cast<cBody*>(flower->GetDetector(0)) : item ? item->GetMouseDetector() : target;
    float x = 0.0f, y = 0.0f;
    bool shown = false;
    for (int32_t i = 0; i < 30 && !shown; ++i) {
      if (!PointerFor(*world, aim->GetPosition(), x, y)) break;
      ui->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
      Step(0.05f);
      ForgetRecords();
      shown = world->GetHoveredEntity() == target && !hud->GetInfoTitle()->GetText().IsEmpty() && i > 16;
    }
    if (!shown) continue;
    ++pointed;
    const std::string what = std::string(target->GetName().GetText()) + " at " + std::to_string(static_cast<int>(x)) +
                             ", " + std::to_string(static_cast<int>(y));
    sRect panel = Ink(hud->GetInfoTitle());
    if (!hud->GetInfoText()->GetText().IsEmpty()) {
      const sRect body = Ink(hud->GetInfoText());
      panel = {std::min(panel.x0, body.x0), panel.y0, std::max(panel.x1, body.x1), std::max(panel.y1, body.y1)};
    }
    EXPECT_FALSE(Overlaps(panel, Place(clock))) << what << ": the panel " << Describe(panel) << " on the clock";
    for (ceTextHolder* text : texts) {
      cGameInterface::sInfoArea a{};
      if (!hud->TextArea(text, a)) continue;
      const sRect drawn{a.x0, a.y0, a.x1, a.y1};
      EXPECT_FALSE(Overlaps(panel, drawn)) << what << ": the panel " << Describe(panel) << " on \""
                                           << text->GetWidget()->GetText().GetText() << "\" at " << Describe(drawn);
    }
  }
  EXPECT_EQ(pointed, static_cast<int32_t>(targets.size())) << "each place, bag and the jar shows its panel";

  // The pointer low over the seed bags, where the camera glides after it and
  // lifts the back of the field towards the top of the screen.
  ui->SetMousePosition(static_cast<int16_t>(vw / 2.0f), 1000);
  Advance(3.0f);
  // A hint further back, where the screen's top shows the field: about where the order's line comes.
  cBody* front = targets.front();
  for (cBody* t : targets) {
    float x = 0.0f, y = 0.0f, fy = 0.0f;
    if (dynamic_cast<ceFlower*>(t) && PointerFor(*world, t->GetPosition(), x, y) &&
        PointerFor(*world, front->GetPosition(), x, fy) && y > fy)
      front = t;
  }
  cVector far = back->GetPosition(), step;
  VectorSubtract(step, back->GetPosition(), front->GetPosition());
  VectorScale(step, step, 0.1f);
  for (int32_t i = 0; i < 100; ++i) {
    float x = 0.0f, y = 0.0f;
    if (!PointerFor(*world, far, x, y) || y < 220.0f) break;
    VectorAdd(far, far, step);
  }
  ceTextHolder* high = show(true, ceTextHolder::kArrow, far, "Thirsty! Click to water", 2.5f);
  Advance(2.5f);
  game->GetLevel()->SetProperty("Save_OrderTimer", 0.05f);
  Advance(2.0f);
  cGroup* holders = interpreter->GetGroup("TextHolders");
  ceTextHolder* line = nullptr;
  for (int32_t i = 0; holders && i < holders->GetCount(); ++i) {
    auto* holder = dynamic_cast<ceTextHolder*>(holders->GetMember(i));
    if (holder && !holder->IsInWorld() && std::find(texts.begin(), texts.end(), holder) == texts.end()) line = holder;
  }
  ASSERT_NE(line, nullptr) << "a new order shows its line";
  cGameInterface::sInfoArea lineArea{}, hintArea{};
  ASSERT_TRUE(hud->TextArea(line, lineArea));
  ASSERT_TRUE(hud->TextArea(high, hintArea));
  EXPECT_FALSE(Overlaps({lineArea.x0, lineArea.y0, lineArea.x1, lineArea.y1},
                        {hintArea.x0, hintArea.y0, hintArea.x1, hintArea.y1}))
      << "the order's line at " << Describe({lineArea.x0, lineArea.y0, lineArea.x1, lineArea.y1}) << " on the hint at "
      << Describe({hintArea.x0, hintArea.y0, hintArea.x1, hintArea.y1});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(sScreenSize{800, 600}, sScreenSize{1024, 768}, sScreenSize{1280, 1024},
                                           sScreenSize{1920, 1200}, sScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<sScreenSize>& size) {
                           return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
