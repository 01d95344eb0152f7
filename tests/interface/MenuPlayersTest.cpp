// The players: typing a name in glyph codes, its checks, making a profile
// and numbering it, the chooser's buttons, choosing and deleting a player.

#include "MenuFixture.h"

namespace {

// These tests drive the menu's player screens the way a user would: keys go through Type and Key,
// clicks through Click, and time moves on with Advance or Step. The outcome is read back from the
// widgets, the profile catalogue and the files in the user folder, so a test shows that screen,
// memory and disk agree. Profile and configuration files are written before Start, as the game
// then starts from what the folder holds. TearDown followed by Start gives a new game on the same
// folder, whose files stay unless a test removes them.
class MenuPlayersTest : public MenuFixture {
 protected:
  // The name entry, from a fresh user folder.
  void StartAtNameEntry() {
    // With no player files the start-up ends in the name entry: 0.1 s of waiting, then about 4 s
    // of legal screen, so 4.3 s is just past both.
    Start();
    Advance(4.3f);
    ASSERT_EQ(Menu()->GetState(), cMenuInterface::kStateCreatePlayer);
  }
  std::string Typed() const { return Menu()->GetTypedName().GetText(); }
  std::string Warning() const { return Menu()->GetNameWarning()->GetText().GetText(); }
  // The warning fades through the alpha in the colour's top byte. A widget can still count as
  // visible at alpha 0, so both are checked.
  bool Warned() const {
    cText* warning = Menu()->GetNameWarning();
    return warning->IsVisible() && (warning->GetColor() >> 24) != 0;
  }
  // Writes one profile file per pair, holding just the player's name. Call it before Start.
  void Players(std::initializer_list<std::pair<const char*, const char*>> players) {
    for (const auto& [key, name] : players)
      AddUser(std::string(key) + ".tsc", Lines({(std::string("sp \"PlayerName\" \"") + name + "\"").c_str()}));
  }
};

TEST_F(MenuPlayersTest, ANameIsTypedInGlyphsOfOneOrThreeBytesUpToFourteenCharacters) {
  StartAtNameEntry();
  Type("abcdefghijklmnop");
  EXPECT_EQ(Typed(), "abcdefghijklmn") << "the 15th character and later are ignored";
  Key(kKeyDelete);
  Type(std::string(1, static_cast<char>(kWideCharacter)));
  // Delete left 13 one-byte characters and the wide one adds three bytes: 16 bytes, yet 14
  // characters. The limit counts characters, so the "x" below finds no room.
  EXPECT_EQ(Menu()->GetTypedName().GetLength(), 13 + 3);
  EXPECT_EQ(cMenuInterface::CountCharacters(Menu()->GetTypedName()), 14);
  // Glyph 300: FF, (300 >> 7) + 0x80, (300 & 0x7F) + 0x80.
  EXPECT_EQ(Typed().substr(13), "\xFF\x82\xAC");
  Type("x");
  EXPECT_EQ(cMenuInterface::CountCharacters(Menu()->GetTypedName()), 14);
  Type("\b");
  EXPECT_EQ(Typed(), "abcdefghijklm") << "all three bytes go";

  // Glyph 255 is three bytes too, the last of them FF: still one character, deleted whole.
  Type("\b\b\b\b\b\b\b\b\b\b\b\b\b");
  EXPECT_EQ(Typed(), "");
  // Glyph 255 gives FF, (255 >> 7) + 0x80 = 81, (255 & 0x7F) + 0x80 = FF. A deletion that took the
  // last FF for the start of a character would remove one byte and leave a broken glyph.
  Type("\xFF\xFF");
  EXPECT_EQ(Typed(), "\xFF\x81\xFF\xFF\x81\xFF");
  EXPECT_EQ(cMenuInterface::CountCharacters(Menu()->GetTypedName()), 2);
  Key(kKeyDelete);
  EXPECT_EQ(Typed(), "\xFF\x81\xFF");
  Key(kKeyDelete);
  Key(kKeyDelete);
  EXPECT_EQ(Typed(), "") << "deleting nothing does nothing";

  // Quotes, "#", control codes and characters the map does not know are refused.
  Type("a\"b#c'd\x01\x7F\te");
  // The two quotes, "#", the two control codes and the tab drop out, and the five letters stay. A
  // double quote would end the quoted name in the profile file, and "#" begins the colour codes in
  // the menu's texts.
  EXPECT_EQ(Typed(), "abcde");
  // Type sends single bytes, so a code this large has to be sent as an event of its own.
  Send(Menu(), kEventChar, 0x1234);
  EXPECT_EQ(Typed(), "abcde");

  // Characters are taken only in the name entry.
  Menu()->SetState(cMenuInterface::kStateChoosePlayer);
  Type("zz");
  Menu()->SetState(cMenuInterface::kStateCreatePlayer);
  EXPECT_EQ(Typed(), "") << "entering it empties the name";
}

TEST_F(MenuPlayersTest, ABlankOrTakenNameIsRefusedWithAWarning) {
  Players({{"profile0", "Ann"}});
  Start();
  Advance(4.3f);
  cMenuInterface* menu = Menu();
  // With a player on file but none chosen, the menu opens on the chooser, so the name entry is
  // entered by hand.
  menu->SetState(cMenuInterface::kStateCreatePlayer);
  EXPECT_TRUE(menu->GetCreateBack()->IsEnabled()) << "a player exists to go back to";
  const struct {
    const char* name;
    const char* warning;
  } cases[] = {{"   ", "Blank"}, {"Ann", "Taken"}, {"ann", nullptr}, {"Ann ", nullptr}, {" Bo", nullptr}};
  // Names are compared exactly: another case or a space at the end makes a different name, and a
  // leading space is allowed. Spaces alone count as blank.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Four backspaces clear the longest name here, "Ann "; on a shorter one the extra ones do
    // nothing.
    Type("\b\b\b\b");
    Type(c.name);
    // Gives the warning time to fade in or out, since Warned reads its alpha.
    Advance(0.5f);
    EXPECT_EQ(menu->GetCreateOk()->IsEnabled(), c.warning == nullptr);
    EXPECT_EQ(Warned(), c.warning != nullptr);
    if (c.warning) {
      EXPECT_EQ(Warning(), c.warning);
    }
  }
  // Enter with a refused name makes nothing.
  Type("\b\b\b\b");
  Type("Ann");
  Key(kKeyEnter);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer);
  EXPECT_EQ(game->GetProfiles().GetCount(), 1);
  // Leaving fades the warning away.
  Click(menu->GetCreateBack());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
  Advance(0.6f);
  EXPECT_FALSE(Warned());
}

TEST_F(MenuPlayersTest, TypingANameAndEnterMakesTheFirstPlayer) {
  StartAtNameEntry();
  cMenuInterface* menu = Menu();
  Type("Ann");
  Advance(0.1f);
  EXPECT_TRUE(menu->GetCreateOk()->IsEnabled());
  const std::string entry = menu->GetNameEntry()->GetText().GetText();
  // The bar after the name may be in either of two colour pairs at this moment, so both are
  // accepted.
  EXPECT_TRUE(entry == "Ann#o3#O3|" || entry == "Ann#o1#O1|") << entry;
  // Enter tapped between two frames, as a quick hand taps it: the next frame sees it.
  platform.GetKeyboard().SetKey(kKeyEnter, true);
  platform.GetKeyboard().SetKey(kKeyEnter, false);
  Step(0.02f);
  const std::string file = User("profile0.tsc");
  // A search with rfind from position 0 can match only at the very start, so this checks the
  // file's first line.
  EXPECT_EQ(file.rfind("MissionInProgress 0\r\n", 0), 0u) << file;
  EXPECT_NE(file.find("SetLevelState \"level_1_01\" 1"), std::string::npos);
  EXPECT_NE(file.find("sp \"PlayerName\" \"Ann\""), std::string::npos);
  EXPECT_NE(User("config.tsc").find("LastProfile profile0\r\n"), std::string::npos);
  ASSERT_NE(game->GetProfile(), nullptr);
  EXPECT_EQ(game->GetProfile()->GetFileName(), "profile0");
  EXPECT_EQ(menu->GetWelcomeText()->GetText(), "Welcome #o4#O4Ann#o0#O0!");
  // The shadow repeats the greeting without the colour codes, which would otherwise tint it like
  // the text above it.
  EXPECT_EQ(menu->GetWelcomeShadow()->GetText(), "Welcome Ann!");
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain) << "through 4, the background being up";
  EXPECT_EQ(menu->GetProfileButtonCount(), 1);
  EXPECT_EQ(menu->GetProfileButton(0)->GetCaption(), "Ann");
  EXPECT_NE(menu->GetNewPlayerButton(), nullptr);
}

TEST_F(MenuPlayersTest, ANewProfileTakesTheFirstFreeNumber) {
  // The lowest gap counts, from 0 upwards. Numbering by the count of players would give 3 and then
  // 2, both taken already.
  const struct {
    std::vector<const char*> keys;
    const char* made;
  } cases[] = {{{"profile0", "profile1", "profile3"}, "profile2"}, {{"profile1", "profile2"}, "profile0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    TearDown();
    // The files outlive TearDown. A profile0 left from the first pass would fill the very gap that
    // the second one expects to be used.
    for (const char* key : {"profile0", "profile1", "profile2", "profile3"})
      platform.GetFiles().RemoveFile((std::string(kUser) + key + ".tsc").c_str());
    for (const char* key : c.keys) AddUser(std::string(key) + ".tsc", Lines({"sp \"PlayerName\" \"X\""}));
    Start();
    Advance(0.2f);
    Settle();
    Menu()->SetState(cMenuInterface::kStateCreatePlayer);
    Type("Neu");
    Click(Menu()->GetCreateOk());
    EXPECT_NE(User(std::string(c.made) + ".tsc").find("\"Neu\""), std::string::npos);
    EXPECT_NE(User("config.tsc").find(std::string("LastProfile ") + c.made), std::string::npos);
    // The chooser is rebuilt in the catalogue's order.
    ASSERT_EQ(Menu()->GetProfileButtonCount(), static_cast<int32_t>(c.keys.size()) + 1);
    EXPECT_NE(game->GetProfiles().Find(c.made), nullptr);
  }
}

TEST_F(MenuPlayersTest, TheChooserStacksItsPlayersAndTheNewPlayerButtonBehindThem) {
  Players({{"profile0", "Ann"}, {"profile1", "Bo"}, {"profile2", "Cy"}});
  Start();
  cMenuInterface* menu = Menu();
  ASSERT_EQ(menu->GetProfileButtonCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // The rows are 68 units apart: 166, 234, 302. The New player button takes the next one, 166 +
    // 3 * 68 = 370.
    EXPECT_FLOAT_EQ(menu->GetProfileButton(i)->GetY(), 166.0f + 68.0f * i);
    EXPECT_FLOAT_EQ(menu->GetProfileButton(i)->GetX(), 140.0f);
    ASSERT_NE(menu->GetDeleteButton(i), nullptr);
    EXPECT_EQ(menu->GetDeleteButton(i)->GetParent(), menu->GetProfileButton(i));
  }
  ASSERT_NE(menu->GetNewPlayerButton(), nullptr);
  EXPECT_FLOAT_EQ(menu->GetNewPlayerButton()->GetY(), 370.0f);
  EXPECT_EQ(menu->GetNewPlayerButton()->GetCaption(), "New player");

  // Eight fill the chooser; a ninth is refused and the file stays in the catalogue.
  TearDown();
  // Six more files join the three still in the folder, which makes nine. The temporary key string
  // lives until the whole call ends, so its c_str() stays valid inside Players.
  for (int i = 3; i < 9; ++i) Players({{("profile" + std::to_string(i)).c_str(), "P"}});
  cGame& g = Start();
  menu = Menu();
  EXPECT_EQ(g.GetProfiles().GetCount(), 9);
  EXPECT_EQ(menu->GetProfileButtonCount(), 8);
  EXPECT_EQ(menu->GetNewPlayerButton(), nullptr);
  EXPECT_FLOAT_EQ(menu->GetProfileButton(7)->GetY(), 642.0f);
  EXPECT_FALSE(menu->AddProfileButton(nullptr));
  // A real profile is refused here because all eight rows are taken.
  EXPECT_FALSE(menu->AddProfileButton(g.GetProfiles().GetAs<cProfile>(0)));
  EXPECT_EQ(CountHolding("Cannot show 1 of 9 profiles."), 1);

  // Clearing deletes the eight, also the one under the pointer and held.
  Advance(4.3f);
  menu->SetState(cMenuInterface::kStateChoosePlayer);
  // Corner reads where the button is now, so the chooser must have finished sliding in before the
  // pointer is placed.
  Advance(1.6f);
  float x, y;
  Corner(menu->GetProfileButton(2), x, y);
  PointAt(x + 60.0f, y + 30.0f);
  Step(0.02f);
  Ui()->OnMouseDown(0);
  Step(0.02f);
  ASSERT_EQ(Ui()->GetHoveredObject(), menu->GetProfileButton(2));
  ASSERT_EQ(Ui()->GetPressedObject(), menu->GetProfileButton(2));
  const int32_t before = menu->GetChooserPanel()->GetChildCount();
  menu->ClearProfileButtons();
  // The delete buttons are children of the players' buttons, so the panel itself loses eight
  // children and not sixteen.
  EXPECT_EQ(menu->GetChooserPanel()->GetChildCount(), before - 8);
  EXPECT_EQ(menu->GetProfileButtonCount(), 0);
  // The interface must forget the deleted button, or the mouse release below would be sent to a
  // widget that no longer exists.
  EXPECT_EQ(Ui()->GetHoveredObject(), nullptr);
  EXPECT_EQ(Ui()->GetPressedObject(), nullptr);
  Ui()->OnMouseUp(0);
  Step(0.02f);
}

TEST_F(MenuPlayersTest, ChoosingAPlayerMakesThemCurrentAndGreetsThem) {
  Players({{"profile0", "Ann"}, {"profile1", "Bo"}});
  // LastProfile makes Ann current from the start, so the start-up ends in the main menu instead of
  // the chooser.
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  cGame& g = Start();
  Advance(9.5f);
  cMenuInterface* menu = Menu();
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Click(menu->GetChangePlayer());
  Click(menu->GetProfileButton(1));
  EXPECT_EQ(g.GetProfile()->GetFileName(), "profile1");
  EXPECT_EQ(menu->GetWelcomeShadow()->GetText(), "Welcome Bo!");
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Click(menu->GetChangePlayer());
  Click(menu->GetChooserBack());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Click(menu->GetChangePlayer());
  Click(menu->GetNewPlayerButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer);
  Click(menu->GetCreateBack());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
}

TEST_F(MenuPlayersTest, DeletingAPlayerRemovesTheirFileAndTheyAreCurrentNoMore) {
  Players({{"profile0", "Ann"}, {"profile1", "Bo"}});
  // This name begins with the profile's key, so a deletion by prefix would take it too.
  AddUser("profile1_level.tsc", "saved level");
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  cGame& g = Start();
  Advance(9.5f);
  cMenuInterface* menu = Menu();
  Click(menu->GetChangePlayer());
  Click(menu->GetDeleteButton(1));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateDeleteQuestion);
  EXPECT_EQ(g.GetProfile()->GetFileName(), "profile1") << "the player to go is current";
  EXPECT_EQ(menu->GetPopupQuestion()->GetText(), "Delete 'Bo'?");
  Click(menu->GetNoButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
  EXPECT_NE(User("profile1.tsc"), "<missing>");

  Click(menu->GetDeleteButton(1));
  Click(menu->GetYesButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
  EXPECT_EQ(User("profile1.tsc"), "<missing>");
  EXPECT_EQ(User("profile1_level.tsc"), "saved level") << "only the profile's file goes";
  EXPECT_EQ(g.GetProfiles().GetCount(), 1);
  EXPECT_EQ(g.GetProfiles().Find("profile1"), nullptr);
  // Ann is not put in Bo's place: nobody is current, and the configuration written afterwards
  // names no last player.
  EXPECT_EQ(g.GetProfile(), nullptr);
  EXPECT_EQ(User("config.tsc").find("LastProfile"), std::string::npos);
  EXPECT_EQ(menu->GetProfileButtonCount(), 1);
  EXPECT_EQ(menu->GetProfileButton(0)->GetCaption(), "Ann");
  EXPECT_FALSE(menu->GetChooserBack()->IsEnabled()) << "left only by choosing or making a player";
  // A save of the configuration later brings no deleted player back.
  g.SaveConfig();
  EXPECT_EQ(User("profile1.tsc"), "<missing>");

  // A file that is gone already cannot be deleted: said so, and the player goes all the same.
  Click(menu->GetDeleteButton(0));
  // The file vanishes while the question is open, so the deletion behind Yes fails. The player
  // must still leave the catalogue and the chooser, or a button without a file would remain.
  platform.GetFiles().RemoveFile((std::string(kUser) + "profile0.tsc").c_str());
  Click(menu->GetYesButton());
  EXPECT_EQ(CountHolding("Cannot delete profile 'profile0'."), 1);
  EXPECT_EQ(g.GetProfiles().GetCount(), 0);
  EXPECT_EQ(menu->GetProfileButtonCount(), 0);
  EXPECT_NE(menu->GetNewPlayerButton(), nullptr);
}

}  // namespace
