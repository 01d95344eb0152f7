/*
 * Drives the whole interface as a window would: pointer moves, buttons, keys, characters and
 * console commands go in, and the recorder shows which widget was told what, and in which order.
 * Mouse presses and releases and key states take effect at the next frame, while characters and
 * the wheel are passed on at once, so where a test places its Frame calls is part of what it
 * checks. Other tests cover what Init builds and Release clears, font lookup, the disabled sound,
 * and the deletion of a widget that is still a mouse target.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GuiFixture.h"
#include "core/cCommand.h"
#include "gui/cFader.h"
#include "gui/cFont.h"
#include "gui/cMousePointer.h"
#include "sound/OggWriter.h"
#include "sound/cSoundManager.h"

namespace {

using Events = std::vector<std::string>;

// Every event but the moves, which come with each pointer step.
Events WithoutMoves(const Events& events) {
  Events out;
  // A search from the end that may start only at position 0 is a test for the beginning of the
  // string. The blank belongs to the prefix, so the whole code is compared.
  for (const std::string& e : events)
    if (e.rfind("0 ", 0) != 0) out.push_back(e);
  return out;
}

// Adds the means to supply a sound file and to ask which sounds are being played.
class InterfaceTest : public GuiTest {
 protected:
  // A short tone under the name the interface plays, so the sound manager caches it.
  void WriteSound(const std::string& name) {
    const std::string path = work / ("Data/Audio/" + name + ".ogg");
    // The name may hold a folder, as in "sfx/menu_disabled", which must exist before the file can
    // be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(WriteOggVorbis(path, 1, 44100, MakeTone(1, 4410, 440.0)));
  }
  // Gives the names of the sounds on busy channels. Channel 0 is left out of the count.
  std::vector<std::string> Playing(const cSoundManager& sound) const {
    std::vector<std::string> out;
    for (int i = 1; i < cSoundManager::kChannelCount; ++i) {
      cSoundChannel* channel = sound.GetChannel(i);
      if (!channel->IsIdle() && channel->GetSound()) out.push_back(channel->GetSound()->GetName().GetText());
    }
    return out;
  }
};

TEST_F(InterfaceTest, InitBuildsTheFadersThePointerAndTheFirstFonts) {
  EXPECT_EQ(ui->GetSortKey(), 5000);
  EXPECT_TRUE(ui->IsTreeDrawn());
  // Three faders and the pointer. The pointer lies below the top fader, so that fader covers it
  // too.
  ASSERT_EQ(ui->GetBodyCount(), 4);
  // Ascending by sort key: the last is the topmost.
  EXPECT_STREQ(ui->GetBody(0)->GetName().GetText(), "BottomFader");
  EXPECT_STREQ(ui->GetBody(1)->GetName().GetText(), "MiddleFader");
  EXPECT_STREQ(ui->GetBody(2)->GetName().GetText(), "MousePointer");
  EXPECT_STREQ(ui->GetBody(3)->GetName().GetText(), "TopFader");
  EXPECT_EQ(ui->GetTopFader()->GetState(), cFader::kFadingIn);
  // No frame has run yet, so the fade from full has been started but has not moved.
  EXPECT_EQ(ui->GetTopFader()->GetLevel(), 1.0f);
  EXPECT_EQ(ui->GetMousePointer()->GetMode(), cMousePointer::kImage);
  EXPECT_TRUE(platform.GetKeyboard().IsAcquired());
  ASSERT_EQ(ui->GetFontCount(), 2);
  // An unknown name would yield the first font and not null, so the name itself is compared.
  EXPECT_STREQ(ui->GetFont(false, "menufont_01")->GetName().GetText(), "menufont_01");

  // Release empties the interface but does not delete it; TearDown still does that.
  ui->Release();
  EXPECT_EQ(ui->GetBodyCount(), 0);
  EXPECT_EQ(ui->GetChildCount(), 0);
  EXPECT_EQ(ui->GetFontCount(), 0);
  EXPECT_FALSE(platform.GetKeyboard().IsAcquired());
}

TEST_F(InterfaceTest, PressesUnderHalfASecondApartMakeADoubleClick) {
  struct sCase {
    float gap;
    bool doubleClick;
  } cases[] = {{0.4f, true}, {0.5f, false}};
  // The limit itself is outside: a gap of 0.4 s counts as a double click, one of 0.5 s does not.
  for (const sCase& c : cases) {
    recorder.Clear();
    cInterfaceObject* w = AddWidget("Target", 100, 100, 200, 100);
    Point(150, 150);
    Frame();
    ui->OnMouseDown(0);
    Frame(0.1f);
    ui->OnMouseUp(0);
    Frame(c.gap - 0.1f);  // the second press comes `gap` after the first
    ui->OnMouseDown(0);
    Frame();
    ui->OnMouseUp(0);
    Frame();
    // The double click (6) follows the second press at once and comes on top of the usual release
    // and click, which are still sent.
    const Events expected =
        c.doubleClick
            ? Events{"1 Target", "3 Target", "4 Target", "5 Target", "3 Target", "6 Target", "4 Target", "5 Target"}
            : Events{"1 Target", "3 Target", "4 Target", "5 Target", "3 Target", "4 Target", "5 Target"};
    EXPECT_EQ(WithoutMoves(recorder.events), expected) << "gap " << c.gap;
    // The move is told in the widget's own coordinates.
    EXPECT_EQ(recorder.Of(0), Events{"0 Target 50 50"});
    // Taken out and deleted, so that the next case starts with a new widget and nothing lies over
    // it.
    ui->RemoveObject(w);
    delete w;
  }
}

TEST_F(InterfaceTest, APressOnADisabledWidgetPlaysTheDisabledSoundAndSendsNothing) {
  // The file is in place before the sound manager is made.
  WriteSound("sfx/menu_disabled");
  // A local object, so it is gone before TearDown deletes the interface.
  cSoundManager sound(work.Path().c_str());
  ASSERT_TRUE(sound.HasDevice());
  cInterfaceObject* w = AddWidget("Off", 0, 0, 400, 400);
  w->SetEnabled(false);
  Point(10, 10);
  Frame();
  ui->OnMouseDown(0);
  Frame();
  ui->OnMouseUp(0);
  Frame();
  // The first event is read only when the check fails, as gtest evaluates the message only then;
  // with an empty list it is never touched.
  EXPECT_TRUE(recorder.events.empty()) << recorder.events[0];
  EXPECT_EQ(ui->GetHoveredObject(), nullptr) << "the pointer passes over a disabled widget";
  EXPECT_EQ(Playing(sound), std::vector<std::string>{"sfx/menu_disabled"});

  // An enabled widget makes no sound of the interface's own.
  sound.GetChannel(1)->Stop();
  w->SetEnabled(true);
  Click(10, 10);
  EXPECT_EQ(WithoutMoves(recorder.events), (Events{"1 Off", "3 Off", "4 Off", "5 Off"}));
  EXPECT_TRUE(Playing(sound).empty());
}

TEST_F(InterfaceTest, WithoutASoundManagerADisabledPressIsSilent) {
  // The case means something only if no earlier test has left a sound manager behind.
  ASSERT_EQ(cSoundManager::GetSoundManager(), nullptr);
  AddWidget("Off", 0, 0, 400, 400)->SetEnabled(false);
  Point(10, 10);
  Frame();
  ui->OnMouseDown(0);
  Frame();
  // The button counts as held even though no widget took the press.
  EXPECT_TRUE(ui->IsButtonHeld());
  EXPECT_EQ(ui->GetPressedObject(), nullptr);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(InterfaceTest, ADragStartsOnlyBeyondTenUnitsFromThePress) {
  // Ten pixels a unit, so that a tenth of a unit can be reached.
  ui->SetMouseMax(16000, 12000);
  cInterfaceObject* w = AddWidget("Drag", 0, 0, 800, 800);
  w->SetDraggable(true);
  Point(1000, 1000);
  Frame();
  ui->OnMouseDown(0);
  Frame();
  // The enter, move and press are dropped, so that only what the drag brings is left.
  recorder.Clear();
  // 60 and 80 pixels are 6 and 8 units, and the root of 36 + 64 is exactly 10, which is not yet
  // beyond the limit.
  Point(1060, 1080);  // exactly 10 units away
  Frame();
  EXPECT_TRUE(recorder.Of(7).empty());
  Point(1101, 1000);  // 10.1 units away
  Frame();
  ASSERT_EQ(recorder.Of(7).size(), 1u);
  // Measured from the press at 1000 and not from the point in between: (1101 - 1000) / 10 = 10.1.
  // The last entry is the drag because the drag comes after the frame's move.
  EXPECT_NEAR(recorder.xs.back(), 10.1f, 1e-3f);
  EXPECT_NEAR(recorder.ys.back(), 0.0f, 1e-3f);
  // The first drag makes up the whole way from the press, so the widget does not lag behind the
  // pointer by the limit.
  EXPECT_NEAR(w->GetX(), 10.1f, 1e-3f);
  // Drags go on from the last delivered point; none once the button is up.
  Point(1201, 1050);
  Frame();
  ASSERT_EQ(recorder.Of(7).size(), 2u);
  // From the last point at (1101, 1000), 100 and 50 pixels are 10 and 5 units. The limit is not
  // applied again.
  EXPECT_NEAR(recorder.xs.back(), 10.0f, 1e-3f);
  EXPECT_NEAR(recorder.ys.back(), 5.0f, 1e-3f);
  ui->OnMouseUp(0);
  // The release and the movement fall in the same frame, and the release wins: no third drag.
  Point(1500, 1500);
  Frame();
  EXPECT_EQ(recorder.Of(7).size(), 2u);
}

TEST_F(InterfaceTest, AReleaseOverAnotherWidgetDropsThePressedOneOnIt) {
  cInterfaceObject* source = AddWidget("Source", 0, 0, 100, 100);
  cInterfaceObject* target = AddWidget("Target", 200, 0, 100, 100);
  Point(50, 50);
  Frame();
  ui->OnMouseDown(0);
  Frame();
  // The button stays down while the pointer crosses to the other widget, so the source remains the
  // pressed one.
  Point(250, 50);
  Frame();
  recorder.Clear();
  ui->OnMouseUp(0);
  Frame();
  // The release goes to the widget that was pressed, then the drop over (8) and the drop (9) go to
  // the one under the pointer. No click is sent, since the press and the release were on different
  // widgets.
  EXPECT_EQ(recorder.events, (Events{"4 Source", "8 Target arg", "9 Target arg"}));
  // The dragged widget's address, whole on a 64-bit machine.
  EXPECT_EQ(recorder.args[1], reinterpret_cast<intptr_t>(source));
  EXPECT_EQ(recorder.args[2], reinterpret_cast<intptr_t>(source));
  (void)target;
}

TEST_F(InterfaceTest, PointerPixelsBecomeInterfaceUnits) {
  struct sCase {
    const char* max;
    const char* move;
  } cases[] = {{"mousemax 1600 1200", "mousemove 800 600"}, {"mousemax 1024 768", "mousemove 512 384"}};
  // Both cases put the pointer at the middle of their range. 512 / 1024 of 1600 is 800, and 384 /
  // 768 of 1200 is 600.
  for (const sCase& c : cases) {
    interpreter.Execute(ui, c.max);
    interpreter.Execute(ui, c.move);
    cVector at;
    ui->GetMousePosition(&at);
    EXPECT_FLOAT_EQ(at.x, 800.0f) << c.max;
    EXPECT_FLOAT_EQ(at.y, 600.0f) << c.max;
    EXPECT_FLOAT_EQ(at.z, 0.0f);
  }
  // The commands press, release and turn the wheel too.
  AddWidget("W", 700, 500, 200, 200);
  // The pointer is still at (800, 600) from the last case, inside the new widget, so this frame
  // makes it the hovered one.
  Frame();
  interpreter.Execute(ui, "mousedown 0");
  Frame();
  interpreter.Execute(ui, "mouseup 0");
  interpreter.Execute(ui, "mousewheel 65416");  // low 16 bits: -120
  Frame();
  // The wheel was turned after the release was asked for, yet it comes first, because the release
  // waits for the frame.
  EXPECT_EQ(WithoutMoves(recorder.events), (Events{"1 W", "3 W", "10 W -120 0", "4 W", "5 W"}));
}

TEST_F(InterfaceTest, KeyEdgesFromTheSnapshotsReachEveryTopWidgetButTheLowest) {
  cInterfaceObject* w = AddWidget("Keys", 0, 0, 10, 10);
  // A recorder of its own for the lowest widget, so that its silence can be told apart from the
  // events of the top one.
  cEventRecorder bottom;
  ui->GetBottomFader()->SetEventHandler(&bottom);
  cHeadlessKeyboardService& keyboard = platform.GetKeyboard();
  keyboard.SetKey(kKeySpace, true);
  Frame();
  Frame();  // held: no second edge
  uint8_t snapshot[256] = {};
  snapshot[kKeySpace] = 0x81;  // anything but exactly 0x80 reads as up
  keyboard.SetSnapshot(snapshot);
  Frame();
  // One press and one release for three frames: the held frame adds nothing. The pointer need not
  // be over the widget for keys to reach it.
  EXPECT_EQ(recorder.events, (Events{"11 Keys 57 0", "12 Keys 57 0"}));
  EXPECT_TRUE(bottom.events.empty());
  EXPECT_FALSE(ui->IsKeyHeld(kKeySpace));

  // Without focus the snapshot is all up.
  recorder.Clear();
  // Clears the snapshot set above before another key is pressed.
  keyboard.ReleaseAll();
  keyboard.SetKey(kKeyDelete, true);
  Frame();
  EXPECT_TRUE(ui->IsKeyHeld(kKeyDelete));
  keyboard.SetFocused(false);
  Frame();
  // Losing focus reads as letting go, so a held key is released once and does not stay stuck.
  EXPECT_EQ(recorder.events, (Events{"11 Keys 211 0", "12 Keys 211 0"}));
  (void)w;
}

TEST_F(InterfaceTest, AKeyTappedBetweenTwoFramesIsPressedOnceInTheNext) {
  AddWidget("Keys", 0, 0, 10, 10);
  cHeadlessKeyboardService& keyboard = platform.GetKeyboard();
  // Down and up both happen before a frame can look at the keyboard, so a plain reading of the
  // present state would miss the key.
  keyboard.SetKey(kKeyEnter, true);
  keyboard.SetKey(kKeyEnter, false);
  Frame();
  EXPECT_EQ(recorder.events, Events{"11 Keys 28 0"});
  Frame();
  Frame();
  // The release is put off to the second frame, and the third adds nothing.
  EXPECT_EQ(recorder.events, (Events{"11 Keys 28 0", "12 Keys 28 0"}));
}

TEST_F(InterfaceTest, TheOpenConsoleLineTakesKeysAndEscapeClosesIt) {
  AddWidget("Keys", 0, 0, 10, 10);
  cHeadlessKeyboardService& keyboard = platform.GetKeyboard();
  console.OpenInput();
  // The line is filled through OnChar alone; the space key pressed below is an edge without a
  // character and adds nothing to the text.
  ui->OnChar('a');
  ui->OnChar('b');
  keyboard.SetKey(kKeySpace, true);
  Frame();
  keyboard.SetKey(kKeySpace, false);
  Frame();
  EXPECT_STREQ(console.GetInputLine().GetText(), "ab");
  keyboard.SetKey(kKeyEscape, true);
  Frame();
  // Escape also empties the line, so that what was half typed is not there when it opens again.
  EXPECT_FALSE(console.IsInputOn());
  EXPECT_STREQ(console.GetInputLine().GetText(), "");
  // The line is already closed when Escape is let go, so this release must be held back from the
  // widgets as well.
  keyboard.SetKey(kKeyEscape, false);
  Frame();
  // Neither the press nor the release of Escape reached a widget, nor did the
  // keys and characters typed into the line.
  EXPECT_TRUE(recorder.events.empty()) << recorder.events[0];
  ui->OnChar('c');
  // With the line closed, characters go to the widgets again; 'c' is 99.
  EXPECT_EQ(recorder.events, Events{"13 Keys 99 0"});
}

TEST_F(InterfaceTest, TheConsoleKeyAndCommandOpenTheLine) {
  AddWidget("Keys", 0, 0, 10, 10);
  cHeadlessKeyboardService& keyboard = platform.GetKeyboard();
  keyboard.SetKey(cInterface::kKeyConsole, true);
  Frame();
  EXPECT_TRUE(console.IsInputOn());
  keyboard.SetKey(cInterface::kKeyConsole, false);
  Frame();
  EXPECT_TRUE(recorder.events.empty()) << "the console key's press and release are the console's";

  // A value of 0 closes the line, and the bare command opens it.
  interpreter.Execute(ui, "console 0");
  EXPECT_FALSE(console.IsInputOn());
  interpreter.Execute(ui, "console");
  EXPECT_TRUE(console.IsInputOn());
}

TEST_F(InterfaceTest, TheConsoleKeyOpensAndClosesTheLineAndIsNeverTypedIntoIt) {
  AddWidget("Keys", 0, 0, 10, 10);
  cHeadlessKeyboardService& keyboard = platform.GetKeyboard();
  // Held: the frame opens the line, then the key repeats its character.
  keyboard.SetKey(cInterface::kKeyConsole, true);
  Frame();
  ASSERT_TRUE(console.IsInputOn());
  // The line is already open here, so each repeat would land in it if the key's own character were
  // not dropped.
  for (int i = 0; i < 6; ++i) ui->OnChar('`');
  keyboard.SetKey(cInterface::kKeyConsole, false);
  Frame();
  // Typed after the key is let go, to show that other characters are still taken.
  for (const char c : std::string("heldline")) ui->OnChar(c);
  EXPECT_STREQ(console.GetInputLine().GetText(), "heldline");

  // Tapped while the line is open: its character comes before the frame.
  keyboard.SetKey(cInterface::kKeyConsole, true);
  // The character arrives while the frame has yet to see the key. It must be dropped all the same,
  // or the line would end in it just before closing.
  ui->OnChar('`');
  EXPECT_STREQ(console.GetInputLine().GetText(), "heldline");
  Frame();
  EXPECT_FALSE(console.IsInputOn()) << "the key closes the line it opened";
  // The line is closed now, so the repeat could reach the widget instead; it must go to neither.
  ui->OnChar('`');  // still held: a repeat
  keyboard.SetKey(cInterface::kKeyConsole, false);
  Frame();
  EXPECT_TRUE(recorder.events.empty()) << recorder.events[0];
  ui->OnChar('x');
  EXPECT_EQ(recorder.events, Events{"13 Keys 120 0"});
}

TEST_F(InterfaceTest, CharactersFromTheEventPumpReachOnChar) {
  AddWidget("Typed", 0, 0, 10, 10);
  cEventService* events = GetPlatform().events;
  ASSERT_EQ(events, &platform.GetEvents());
  platform.GetEvents().QueueCharacter('h');
  platform.GetEvents().QueuePointer(5, 5);
  platform.GetEvents().QueueCharacter(0xE9);
  // What was queued is made available to PollEvent by this call, so it comes before the loop.
  events->Pump();
  // What the window's procedure does with them.
  sPlatformEvent e;
  while (events->PollEvent(e)) {
    if (e.kind == eEventKind::Character) ui->OnChar(e.character);
    if (e.kind == eEventKind::PointerMoved) ui->SetMousePosition(e.x, e.y);
  }
  Frame();
  // The enter comes last although the pointer event was queued between the characters, since the
  // pointer is looked at only in the frame. 0xE9 arrives as 233, not as a negative number.
  EXPECT_EQ(WithoutMoves(recorder.events), (Events{"13 Typed 104 0", "13 Typed 233 0", "1 Typed"}));
}

TEST_F(InterfaceTest, ADeletedWidgetLeavesNoMouseTargetBehind) {
  cInterfaceObject* w = AddWidget("Gone", 0, 0, 100, 100);
  Point(50, 50);
  Frame();
  ui->OnMouseDown(0);
  Frame();
  Point(300, 300);
  // No frame follows, so the release is still waiting and the widget is still the hovered one when
  // it is deleted.
  ui->OnMouseUp(0);
  ASSERT_EQ(ui->GetHoveredObject(), w);
  delete w;  // hovered, pressed and under the pointer at the release
  EXPECT_EQ(ui->GetHoveredObject(), nullptr);
  EXPECT_EQ(ui->GetPressedObject(), nullptr);
  // Deleting the widget also takes it off the interface's list; the four bodies made by Init
  // remain.
  EXPECT_EQ(ui->GetBodyCount(), 4);
  EXPECT_EQ(ui->FindChild("Gone"), nullptr);
  // The waiting release is handled now, and the wheel is turned with no target. Neither may use
  // the deleted widget.
  Frame();
  ui->OnMouseWheel(120);
  interpreter.Execute(ui, "mousewheel 120");
  Frame();
  // A child widget deleted with its parent goes from the targets too.
  cInterfaceObject* parent = AddWidget("Parent", 0, 0, 100, 100);
  // The pointer passes through the parent, so the child at 10 to 30 is the target and not the
  // parent.
  parent->SetClickThrough(true);
  auto* child = TNEW cInterfaceObject();
  child->SetRect(10, 10, 20, 20);
  child->SetClickThrough(false);
  parent->AddChild(child);
  Point(15, 15);
  Frame();
  ASSERT_EQ(ui->GetHoveredObject(), child);
  // The parent leaves the interface first, so the child is no longer below it when it goes; the
  // hovered target must be cleared even so.
  ui->RemoveObject(parent);
  parent->Clear();
  delete parent;
  EXPECT_EQ(ui->GetHoveredObject(), nullptr);
  Frame();
}

TEST_F(InterfaceTest, ABackgroundWindowFindsNoWidget) {
  AddWidget("W", 0, 0, 100, 100);
  Point(50, 50);
  Frame();
  ASSERT_NE(ui->GetHoveredObject(), nullptr);
  static_cast<cHeadlessWindow*>(cScreen::GetMainWindow())->SetFocused(false);
  // Moved by one pixel and still inside the widget, so only the lost focus can explain that
  // nothing is found.
  Point(51, 51);
  Frame();
  EXPECT_EQ(ui->GetHoveredObject(), nullptr);
  ui->OnMouseDown(0);
  Frame();
  // The widget is told that the pointer left, and the press that follows reaches nobody.
  EXPECT_EQ(WithoutMoves(recorder.events), (Events{"1 W", "2 W"}));
}

TEST_F(InterfaceTest, FontsAreFoundByExactNameAndLoadedWhenAskedTo) {
  cFont* first = ui->GetFont(false, "system");
  // Asked not to load, GetFont answers an unknown name with the first font, so a caller always has
  // something to draw with.
  EXPECT_EQ(ui->GetFont(false, "nofont"), first);
  EXPECT_EQ(ui->GetFont(false, "System"), first) << "names are case-sensitive: the first font";
  cFont* added = ui->GetFont(true, "nofont");
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added, first);
  EXPECT_EQ(ui->GetFontCount(), 3);
  // The fresh working folder has no file for this font. It is added all the same, with an advance
  // of 1 for the glyphs sampled, the first and the highest among them.
  for (int g : {0, 65, 255, 1023}) EXPECT_EQ(added->GetAdvance(g), 1.0f);
  // The second request finds the font by its name and does not add it again.
  EXPECT_EQ(ui->GetFont(true, "nofont"), added);
  EXPECT_EQ(ui->GetFontCount(), 3);
}

}  // namespace
