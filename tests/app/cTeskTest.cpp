/*
 * Runs the engine's application object on a headless platform and checks its start, frame steps,
 * console commands, reset and shutdown. A test prepares files, devices, the host link or the clock
 * before Start, because starting up already reads them. It then drives the application with
 * interpreter lines, with single Frame calls or with the whole event loop. Results are read from
 * the application's own state and from the calls and messages the platform recorded. Those records
 * build up from the start on, so a test that measures one later step clears them first. Tests that
 * hold a job share a stack object with the job thread and must release it and let the queue empty
 * before they return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "TeskFixture.h"
#include "app/cTesk.h"
#include "app/entry.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "gui/cConsoleView.h"
#include "gui/cInterface.h"
#include "sound/cSoundManager.h"

namespace {

using tLines = std::vector<std::string>;

// The trailing space belongs to the logged line. Lines are compared whole, so without it no
// separator would match.
const std::string kDashes = std::string(53, '-') + " ";

// The wanted lines appear in this order (others may lie between them); the
// index of each, or -1 where the order breaks.
std::vector<int> FindInOrder(const tLines& lines, const tLines& wanted) {
  std::vector<int> at;
  size_t from = 0;
  for (const std::string& w : wanted) {
    int found = -1;
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i] == w) {
        found = static_cast<int>(i);
        break;
      }
    at.push_back(found);
    // Stopping at the first miss leaves -1 as the last element, and the result may be shorter than
    // wanted. InOrder relies on both.
    if (found < 0) break;
    // The search goes on after the match, so a line wanted twice has to be logged twice. With
    // lines a, b, a and wanted a, a the result is 0, 2.
    from = static_cast<size_t>(found) + 1;
  }
  return at;
}

::testing::AssertionResult InOrder(const tLines& lines, const tLines& wanted) {
  const std::vector<int> at = FindInOrder(lines, wanted);
  // Wanted must hold at least one line, because back() is taken from a result of the same length.
  // The size alone does not prove success: a miss on the very last wanted line also gives equal
  // sizes, with -1 at the end.
  if (at.size() == wanted.size() && at.back() >= 0) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& l : lines) all += "\n  " + l;
  // The search ended at the first miss, so the last index in the result is also the index of the
  // missing line in wanted.
  return ::testing::AssertionFailure() << "'" << wanted[at.size() - 1] << "' missing or out of order in:" << all;
}

// Holds the first job it is given until let go; what it did lands in a
// sequence shared with the test.
class cHoldingWorker : public cWorker {
 public:
  // Runs on the job thread. It raises started before it begins to spin, so a test that has seen
  // the flag knows the job is in progress and stays there until release is set.
  void OnJob(cJob*) override {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(m_Lock);
    events.push_back("job done");
  }
  void Note(const std::string& what) {
    std::lock_guard lock(m_Lock);
    events.push_back(what);
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(m_Lock);
    return events;
  }
  // Both flags are atomic because the test thread and the job thread touch them without taking the
  // lock; the lock guards the event list only.
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};

 private:
  std::mutex m_Lock;
  std::vector<std::string> events;
};

// Polls up to 10000 times with a sleep of at least 1 ms, so a hang turns into a failed check after
// ten seconds or more. These are real sleeps, apart from the test clock whose sleeps the tests
// count.
bool WaitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 10000 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return flag;
}

// The worker must outlive its job.
bool WaitForNoJobs() {
  for (int i = 0; i < 10000 && cTesk::GetJobHandler()->GetQueueLength() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Asks again instead of trusting the loop, which also ends when it runs out of tries.
  return cTesk::GetJobHandler()->GetQueueLength() == 0;
}

class TeskTest : public TeskFixture {
 protected:
  void Execute(const char* line) { app->GetInterpreter()->Execute(nullptr, line); }
  int CountCalls(const char* prefix) {
    int n = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test: "SetOuterSize"
    // counts "SetOuterSize 960x720". The bool it yields adds 0 or 1.
    for (const cString& call : platform.GetDisplay().GetCalls()) n += std::string(call.GetText()).rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(TeskTest, StartUpLogsInItsOrderAndEndsBySendingStart) {
  WriteConfig("echo \"from the config\"\r\n");
  cHookedTesk& tesk = Start();
  ASSERT_TRUE(tesk.IsInitialised());
  const tLines lines = Lines();
  ASSERT_GE(lines.size(), 6u);
  // The pattern follows the layout of __DATE__ and __TIME__. __DATE__ pads a one-digit day with a
  // space, so the first day character may be a blank as well as 1 to 3.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(Tesk Engine \[[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} / )"
                                                    R"([0-9]{2}:[0-9]{2}:[0-9]{2}\])")))
      << lines[0];
  EXPECT_EQ(tLines(lines.begin() + 1, lines.begin() + 6),
            (tLines{"Application: Tesk", " ", " ", kDashes, "Tesk: Initializing..."}));
  EXPECT_TRUE(InOrder(lines, {"Game[GAME]: User path: /headless/.local/share/OrvaneGames/Kestrova",
                              "Tesk: Config file found. Loading...", "from the config", "Tesk: Config loaded.",
                              "Tesk: Initialization completed."}));
  // The screen and the sound came before the end of the engine's part; the game's follows it.
  const std::vector<int> at = FindInOrder(lines, {"Tesk: Initialization completed."});
  // The index goes into iterator arithmetic next, where -1 would compare from the wrong place
  // instead of failing clearly.
  ASSERT_GE(at[0], 0);
  // The range runs to the end of the log, so one more line after the closing blank fails the test
  // too.
  EXPECT_EQ(tLines(lines.begin() + at[0] + 1, lines.end()),
            (tLines{" ", "Tesk: Initializing application...", "hook InitApplication", "Tesk: Application initialized.",
                    kDashes, " "}));
  const std::vector<sHostMessage> sent = platform.GetHostLink().GetSent();
  // Log lines travel over the same link, so being the last message means that start was sent after
  // all the logging of the start-up.
  EXPECT_EQ(sent.back().key, "start");
  EXPECT_EQ(sent.back().payload, "");

  EXPECT_TRUE(platform.GetFiles().HasFolder(kGameFolder));
  EXPECT_EQ(platform.GetInstance().GetClaims(), std::vector<cString>{"TeskEngine"});
  EXPECT_EQ(tesk.inits, 1);
  EXPECT_TRUE(tesk.IsScreenCreated());
  ASSERT_NE(tesk.GetConsoleView(), nullptr);
  EXPECT_EQ(tesk.GetConsoleView()->GetParent(), cTesk::GetInterface());
  // The file system and the interpreter join the tree last.
  EXPECT_EQ(tesk.GetFileSystem()->GetParent(), &tesk);
  EXPECT_EQ(tesk.GetInterpreter()->GetParent(), &tesk);
  EXPECT_EQ(tesk.GetRenderer()->GetParent(), &tesk);
}

TEST_F(TeskTest, WithoutAConfigOnlyTheEndOfLoadingIsLogged) {
  Start();
  EXPECT_EQ(Count("Tesk: Config file found. Loading..."), 0);
  // The closing line is logged with or without a file; only the line about finding one depends on
  // it.
  EXPECT_EQ(Count("Tesk: Config loaded."), 1);
  EXPECT_TRUE(app->IsInitialised());
}

TEST_F(TeskTest, TheUserFolderKeepsEveryByteOfALongPath) {
  // Longer than any 256-unit buffer, with letters outside ASCII in UTF-8.
  std::string folder = "/home/Zo\xC3\xAB \xC3\x86gir/\xE6\x97\xA5\xE6\x9C\xAC";
  while (folder.size() < 300) folder += "/long folder name";
  // The folder begins with 23 bytes and grows by 17 at a time until it reaches 300, which makes it
  // 312 bytes long. The cut-off is counted in bytes, not in letters.
  platform.GetFiles().SetUserDataFolder(folder.c_str());
  platform.GetFiles().AddFile((folder + "/OrvaneGames/Kestrova/config.tsc").c_str(), "SFXVolume 0.25\r\n");
  cHookedTesk& tesk = Start();
  EXPECT_EQ(Count("Game[GAME]: User path: " + folder + "/OrvaneGames/Kestrova"), 1);
  EXPECT_TRUE(platform.GetFiles().HasFolder((folder + "/OrvaneGames").c_str()));
  EXPECT_EQ(Count("Tesk: Config file found. Loading..."), 1);
  // The stored volume shows that the file under the long path was read and run, not merely found.
  EXPECT_FLOAT_EQ(tesk.GetStoredSFXVolume(), 0.25f);
}

TEST_F(TeskTest, WithoutAUserFolderTheGameRunsAndKeepsNothing) {
  platform.GetFiles().SetUserDataFolder("");
  cHookedTesk& tesk = Start();
  EXPECT_TRUE(tesk.IsInitialised());
  EXPECT_EQ(Count("Game[GAME]: Warning: Cannot find the user folder. The configuration, the profiles and the saves "
                  "are not kept."),
            1);
  // Joining the game's folder to a missing user folder could give a path at the root or one
  // relative to the working folder. Both are ruled out.
  EXPECT_FALSE(platform.GetFiles().HasFolder("/OrvaneGames"));
  EXPECT_FALSE(platform.GetFiles().HasFolder("OrvaneGames"));
  // Files of the user root neither exist nor can be made anywhere else.
  cFileSystem* files = cFileSystem::GetInstance();
  // Open hands back an object even though the file cannot exist, so it can be asked about its
  // state and has to be closed like any other.
  cFS_File* file = files->Open("@OrvaneGames\\Kestrova\\config.tsc");
  EXPECT_FALSE(file->Exists());
  EXPECT_FALSE(file->IsWritable());
  EXPECT_FALSE(file->WriteLine("fullscreen 0"));
  files->Close(file);
  EXPECT_FALSE(platform.GetFiles().HasFile("OrvaneGames/Kestrova/config.tsc"));
}

TEST_F(TeskTest, ConfigLinesAreStoredBeforeTheScreenAndTheSoundAndApplied) {
  WriteConfig("screensize 800 600\r\nfullscreen 0\r\nSFXVolume 0.5\r\n");
  cHookedTesk& tesk = Start();
  EXPECT_EQ(tesk.GetScreenWidth(), 800);
  EXPECT_EQ(tesk.GetScreenHeight(), 600);
  EXPECT_TRUE(tesk.IsWindowed());
  EXPECT_FLOAT_EQ(tesk.GetStoredSFXVolume(), 0.5f);

  const std::vector<sDeviceAttempt>& attempts = platform.GetRender().GetAttempts();
  // With the wanted mode accepted at once there is a single attempt, and its parameters must
  // already carry the config's choice.
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_TRUE(attempts[0].parameters.windowed);
  EXPECT_EQ(tesk.GetRenderer()->GetScreenWidth(), 800);
  EXPECT_EQ(tesk.GetRenderer()->GetScreenHeight(), 600);
  // The sound manager was made after the config had run, with what it stored.
  ASSERT_NE(tesk.GetSoundManager(), nullptr);
  EXPECT_FLOAT_EQ(tesk.GetSoundManager()->GetSFXVolume(), 0.5f);
  // The config does not name the music volume, so 0.6 is the value it has when nothing sets it.
  EXPECT_FLOAT_EQ(tesk.GetSoundManager()->GetMusicVolume(), 0.6f);
}

TEST_F(TeskTest, ScreenSizeResizesAWindowedScreenAtOnceAndOnlyStoresItInFullScreen) {
  for (const bool windowed : {true, false}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    // In the first pass nothing has been started yet, and the test framework calls TearDown once
    // more after the test body. It therefore has to cope with being called without a start and
    // more than once.
    TearDown();
    platform.GetDisplay().ClearCalls();
    platform.GetRender().ClearAttempts();
    // The platform's files survive TearDown, so the full-screen pass has to remove the file that
    // the windowed pass wrote. Without a config the screen comes up full screen.
    if (windowed)
      WriteConfig("fullscreen 0\r\n");
    else
      platform.GetFiles().RemoveFile(cString(kGameFolder) + "/config.tsc");
    Start();
    // Cleared a second time, because creating the window during Start is recorded as well.
    platform.GetDisplay().ClearCalls();
    Execute("screensize 640 480");
    EXPECT_EQ(app->GetScreenWidth(), 640);
    EXPECT_EQ(app->GetScreenHeight(), 480);
    EXPECT_EQ(CountCalls("SetOuterSize"), windowed ? 1 : 0);
  }
}

TEST_F(TeskTest, ScreenSizeHoldsAWindowToTheDisplayAndRefusesWhatIsNoSize) {
  WriteConfig("fullscreen 0\r\n");
  Start();
  // The headless display's usable area is 1280 x 960.
  struct sCase {
    const char* line;
    const char* call;  // null: refused
  };
  // A size too large in either direction is replaced as a whole, not cut per side: 800 would fit,
  // yet 800 x 4000 also gives 960 x 720, three quarters of 1280 x 960. A size that is too small is
  // raised to 64 x 64. One bad number refuses both, as 640 and -1 shows.
  const sCase cases[] = {
      {"screensize 40000 40000", "SetOuterSize 960x720"}, {"screensize 1e10 1e10", "SetOuterSize 960x720"},
      {"screensize 800 4000", "SetOuterSize 960x720"},    {"screensize 10 10", "SetOuterSize 64x64"},
      {"screensize -5 -5", nullptr},                      {"screensize nan nan", nullptr},
      {"screensize 640 -1", nullptr},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Gives every case the same known size to start from, so a refused line can be seen to leave
    // 700 in place.
    Execute("screensize 700 500");
    platform.GetDisplay().ClearCalls();
    const size_t before = Lines().size();
    Execute(c.line);
    std::vector<std::string> calls;
    for (const cString& call : platform.GetDisplay().GetCalls()) calls.emplace_back(call.GetText());
    if (c.call) {
      EXPECT_EQ(calls, std::vector<std::string>{c.call});
      EXPECT_EQ(Lines().size(), before);
    } else {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(app->GetScreenWidth(), 700) << "a refused size is not kept either";
      ASSERT_EQ(Lines().size(), before + 1);
      const std::string line = c.line;
      // "screensize " is 11 characters long, so the first number starts at index 11 and ends at
      // the next space. For "screensize 640 -1" that gives 640 and -1, and the warning must quote
      // '640 x -1' just as typed.
      EXPECT_EQ(Lines().back(), "Game[GAME]: Warning: Cannot set screen size '" + line.substr(11, line.find(' ', 11) - 11) +
                                    " x " + line.substr(line.find(' ', 11) + 1) + "'. A size is a number of 0 or more.");
    }
  }
}

TEST_F(TeskTest, EngineCommandsChangeWhatTheyName) {
  cHookedTesk& tesk = Start();
  platform.GetDisplay().ClearCalls();
  Execute("fullscreen 0");
  EXPECT_TRUE(tesk.IsWindowed());
  EXPECT_TRUE(platform.GetDisplay().GetCalls().empty()) << "used at the next screen creation only";
  Execute("fullscreen 1");
  EXPECT_FALSE(tesk.IsWindowed());

  Execute("hide");
  EXPECT_FALSE(cTesk::IsWindowVisible());
  EXPECT_FALSE(Window()->IsVisible());
  Execute("show");
  EXPECT_TRUE(cTesk::IsWindowVisible());
  EXPECT_TRUE(Window()->IsVisible());

  Execute("customcursors 0");
  EXPECT_FALSE(tesk.IsCustomCursors());
  // The command has to reach the interface as well as the application's own flag; either one alone
  // would leave the two in disagreement.
  EXPECT_FALSE(cTesk::GetInterface()->GetCustomCursors());

  Execute("MusicVolume 0.25");
  EXPECT_FLOAT_EQ(tesk.GetStoredMusicVolume(), 0.25f);
  // Unlike the fullscreen setting, a volume reaches the running sound manager at once.
  EXPECT_FLOAT_EQ(tesk.GetSoundManager()->GetMusicVolume(), 0.25f);

  EXPECT_FALSE(tesk.IsQuitRequested());
  Execute("quit");
  EXPECT_TRUE(tesk.IsQuitRequested());
  // Frame returns true when the program should end, which is why the other tests expect false from
  // a normal step.
  EXPECT_TRUE(tesk.Frame());
}

TEST_F(TeskTest, ANegativeCounterStepGivesZeroAndSwitchesToTicksForGood) {
  cHookedTesk& tesk = Start();
  struct sStep {
    int64_t counts;
    int64_t ticks;
    float dt;
  };
  // Counter and tick count moved apart show which of them a frame measured.
  const sStep steps[] = {
      {250000000, 40, 0.25f},  // the counter, in nanoseconds
      {-1000000, 30, 0.0f},    // went back: zero, and ticks from now on
      {500000000, 20, 0.02f},
      {10000, 16, 0.016f},
  };
  // Frame 1 follows the counter: 250000000 ns is 0.25 s, although the ticks say 40 ms. Frame 3
  // follows the ticks: 0.02 s, although the counter says half a second. Frame 2 must already have
  // taken the tick count as its new base, or its 30 ticks would be added and frame 3 would give
  // 0.05.
  for (const sStep& s : steps) {
    clock.AdvanceCounter(s.counts);
    clock.AdvanceTick(s.ticks);
    EXPECT_FALSE(tesk.Frame());
  }
  ASSERT_EQ(tesk.updates.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(tesk.updates[i], steps[i].dt) << "frame " << i;
}

TEST_F(TeskTest, ATickCountThatWrappedGivesASmallStep) {
  // This is 32 below 2^32, and it has to be set before Start so that the first tick reading lies
  // just under the wrap.
  clock.SetTickCount(0xFFFFFFE0u);
  cHookedTesk& tesk = Start();
  clock.AdvanceCounter(-1);  // into tick mode
  tesk.Frame();
  clock.AdvanceTick(48);  // past 2^32, to 16
  tesk.Frame();
  ASSERT_EQ(tesk.updates.size(), 2u);
  // Unsigned subtraction carries across the wrap: 16 - 0xFFFFFFE0 is 48 modulo 2^32, hence 48 ms.
  // A signed or wider difference would give a huge or negative step.
  EXPECT_FLOAT_EQ(tesk.updates[1], 0.048f);
}

TEST_F(TeskTest, AMinimisedOrBackgroundWindowStepsWithZeroAndStillRenders) {
  cHookedTesk& tesk = Start();
  for (const bool minimised : {true, false}) {
    SCOPED_TRACE(minimised ? "minimised" : "in the background");
    if (minimised)
      Window()->SetMinimised(true);
    else
      Window()->SetFocused(false);
    const size_t presents = Presents();
    tesk.updates.clear();
    clock.Advance(100);
    tesk.Frame();
    ASSERT_EQ(tesk.updates.size(), 1u);
    EXPECT_EQ(tesk.updates[0], 0.0f);
    // The frame is still presented; only the time handed to the game is zero.
    EXPECT_EQ(Presents(), presents + 1);
    Window()->SetMinimised(false);
    Window()->SetFocused(true);
  }
  clock.Advance(100);
  tesk.Frame();
  // 300 ms have passed in all, but the step is 0.1. The frames that stepped with zero used up
  // their own time, so the game does not leap ahead when the window returns.
  EXPECT_FLOAT_EQ(tesk.updates.back(), 0.1f);
}

// Drawn into the host's surface, the game steps on while the host's window
// holds the focus; once the host is gone, a background window stands still.
TEST_F(TeskTest, AGameInsideTheHostsSurfaceStepsWhileTheHostHasTheFocus) {
  platform.GetHostLink().SetHostRunning(true);
  platform.GetHostLink().SetHostSurface(42);
  cHookedTesk& tesk = Start();
  // Takes the focus from every window of the program, so only the host can be the reason for a
  // step above zero.
  for (cHeadlessWindow* window : platform.GetDisplay().GetWindows()) window->SetFocused(false);
  tesk.updates.clear();
  clock.Advance(100);
  tesk.Frame();
  ASSERT_EQ(tesk.updates.size(), 1u);
  EXPECT_FLOAT_EQ(tesk.updates[0], 0.1f);
  platform.GetHostLink().SetHostRunning(false);
  clock.Advance(100);
  tesk.Frame();
  // The windows are as unfocused as before; losing the host alone turns the same 100 ms into a
  // step of zero.
  EXPECT_EQ(tesk.updates.back(), 0.0f);
}

TEST_F(TeskTest, QueuedJobsCostTheFrameWaitWhileTheDeviceIsUsable) {
  cHookedTesk& tesk = Start();
  cHoldingWorker worker;
  cTesk::GetJobHandler()->AddJob(&worker, 1, "hold");
  ASSERT_TRUE(WaitFor(worker.started));
  clock.ClearSleeps();
  tesk.Frame();
  // The whole list is compared, so the frame may sleep once, for 20, and not at all otherwise.
  EXPECT_EQ(clock.GetSleeps(), std::vector<uint32_t>{20});
  EXPECT_EQ(tesk.updates.size(), 1u);

  // A lost device: the frame that finds it still updated, the next does not; neither waits.
  platform.GetRender().GetDevice()->SetStatus(eDeviceStatus::Lost);
  clock.ClearSleeps();
  const size_t presents = Presents();
  tesk.Frame();
  tesk.Frame();
  // Other sleeps are allowed on a lost device. Only the wait for queued jobs must be absent,
  // although the job is still held.
  for (uint32_t sleep : clock.GetSleeps()) EXPECT_NE(sleep, 20u);
  // One update comes from the first frame and one from the frame that finds the device lost; the
  // frame after that adds none.
  EXPECT_EQ(tesk.updates.size(), 2u);
  EXPECT_EQ(Presents(), presents);
  // The release has to come before the wait, since the job spins until it is let go and the queue
  // would never empty.
  worker.release = true;
  EXPECT_TRUE(WaitForNoJobs());
}

TEST_F(TeskTest, AHostLinePastTheLinksBoundIsLoggedOnceAsTheLinkDropsIt) {
  cHookedTesk& tesk = Start();
  platform.GetHostLink().QueueLine("echo before");
  platform.GetHostLink().QueueOversize();
  platform.GetHostLink().QueueLine("echo lost");
  // The pump and the dispatch are done by hand, as no quit line arrives here to end the event
  // loop. The second round shows that the refusal is not logged again.
  for (int pump = 0; pump < 2; ++pump) {
    cEventService* events = GetPlatform().events;
    events->Pump();
    sPlatformEvent event;
    while (events->PollEvent(event)) WindowProc(&tesk, event);
  }
  const std::string refusal =
      "EditorLink: Warning: Cannot run a line from the editor. It is longer than 131008 bytes; the link to the editor "
      "is dropped.";
  EXPECT_EQ(Count(refusal), 1);
  const std::vector<std::string> lines = Lines();
  const auto before = std::find(lines.begin(), lines.end(), "before");
  // A line that is not found yields end(), so a missing "before" fails this check as well.
  EXPECT_LT(before, std::find(lines.begin(), lines.end(), refusal));
  EXPECT_EQ(Count("lost"), 0);
}

TEST_F(TeskTest, QuitFromTheHostEndsTheEventLoop) {
  cHookedTesk& tesk = Start();
  platform.GetHostLink().QueueLine("quit");
  RunEventLoop(&tesk);
  EXPECT_TRUE(tesk.IsQuitRequested());
  EXPECT_EQ(tesk.updates.size(), 1u) << "the frame after the line ends it";
  // Once quit has been asked for, the loop does not go back for another pump.
  EXPECT_EQ(platform.GetEvents().GetPumpCount(), 1);
}

TEST_F(TeskTest, AModuleThatGoesIsNeverCurrentAgainAndTheNextLineRunsAboveIt) {
  cHookedTesk& tesk = Start();
  cInterpreter* interpreter = tesk.GetInterpreter();
  Execute("Renderer/ResourceManager/CreateMaterial foo");
  // The modules are entered one level at a time, since each name is looked up from the module the
  // line before has made current.
  for (const char* line : {"enter Renderer", "enter ResourceManager", "enter foo"}) Execute(line);
  ASSERT_EQ(interpreter->GetCurrentModuleName(), "foo");
  // The line's own target restores the material once the line is done.
  Execute("*/Renderer/ResourceManager/DestroyMaterial foo");
  cModule* manager = tesk.GetRenderer()->GetResourceManager();
  // The line saved the material as the module to return to and then destroyed it. Its parent has
  // to take its place, or the interpreter would be left pointing at a destroyed object.
  EXPECT_EQ(interpreter->GetCurrentModule(), manager);
  size_t before = Lines().size();
  Execute("echo \"after the material\"");
  EXPECT_EQ(Lines().size(), before + 1);
  EXPECT_EQ(Lines().back(), "after the material");

  // A reset takes the renderer down while it is current, from a line whose
  // target is the root.
  Execute("root");
  Execute("enter Renderer");
  Execute("*/reset");
  EXPECT_EQ(tesk.shutdowns, 0) << "the line only asks: the next frame step resets";
  tesk.Frame();
  EXPECT_EQ(tesk.shutdowns, 1);
  // The renderer that was current has been taken down and built again, so the interpreter falls
  // back to the root, which lives through the reset.
  EXPECT_EQ(interpreter->GetCurrentModule(), &tesk);
  before = Lines().size();
  Execute("echo \"after the reset\"");
  EXPECT_EQ(Lines().size(), before + 1);
  EXPECT_EQ(Lines().back(), "after the reset");
}

TEST_F(TeskTest, ResetRunsTheHooksAndTheConfigAgainAndRebuildsScreenAndSound) {
  struct sCase {
    const char* config;
    std::vector<bool> windowedAttempts;  // the devices the reset made
  };
  const sCase cases[] = {
      {"SFXVolume 0.5\r\nfullscreen 0\r\n", {true}},
      // A windowed screen is made and taken down once before the full-screen one.
      {"SFXVolume 0.5\r\n", {true, false}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.config);
    TearDown();
    WriteConfig(c.config);
    cHookedTesk& tesk = Start();
    // The two volumes go separate ways. The config names SFXVolume, so 0.2 must give way to 0.5
    // again; it does not name MusicVolume, so 0.4 has to survive the reset.
    Execute("SFXVolume 0.2");
    Execute("MusicVolume 0.4");
    platform.GetRender().ClearAttempts();
    platform.GetDisplay().ClearCalls();
    // Drops the lines the start logged. The checks below on order and on absent lines then see the
    // reset alone.
    platform.GetHostLink().ClearSent();
    tesk.updates.clear();

    tesk.SetResetPending();
    clock.Advance(100);
    EXPECT_FALSE(tesk.Frame());
    EXPECT_TRUE(tesk.updates.empty()) << "the reset's frame goes no further";
    EXPECT_EQ(tesk.inits, 2);
    EXPECT_EQ(tesk.shutdowns, 1);
    EXPECT_TRUE(InOrder(Lines(), {"hook ShutdownApplication", "Tesk: Config file found. Loading...",
                                  "Tesk: Config loaded.", "hook InitApplication"}));
    EXPECT_EQ(Count("Tesk: Application initialized."), 0) << "a reset is not a start";

    std::vector<bool> windowed;
    for (const sDeviceAttempt& a : platform.GetRender().GetAttempts()) windowed.push_back(a.parameters.windowed);
    EXPECT_EQ(windowed, c.windowedAttempts);
    // Every device attempt comes with a window of its own, so the full-screen case creates two.
    // The next check makes sure that only the last one is left.
    EXPECT_EQ(CountCalls("CreateWindow"), static_cast<int>(c.windowedAttempts.size()));
    EXPECT_EQ(platform.GetDisplay().GetWindows().size(), 1u);
    ASSERT_TRUE(tesk.IsScreenCreated());
    ASSERT_NE(tesk.GetConsoleView(), nullptr);
    EXPECT_EQ(tesk.GetConsoleView()->GetParent(), cTesk::GetInterface());
    // The music volume came from the old sound manager; the config set the effects again.
    ASSERT_NE(tesk.GetSoundManager(), nullptr);
    EXPECT_NEAR(tesk.GetSoundManager()->GetMusicVolume(), 0.4f, 1e-6f);
    EXPECT_NEAR(tesk.GetStoredMusicVolume(), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(tesk.GetSoundManager()->GetSFXVolume(), 0.5f);

    // The first step after the reset spans it.
    clock.Advance(50);
    tesk.Frame();
    ASSERT_EQ(tesk.updates.size(), 1u);
    // The reset's frame updated nothing and did not use up its 100 ms, so these add to the 50 ms
    // after it: 0.15.
    EXPECT_FLOAT_EQ(tesk.updates[0], 0.15f);
  }
}

TEST_F(TeskTest, AResetWithoutASoundDeviceKeepsVolumesOfZero) {
  cPlatform bundle = GetPlatform();
  bundle.audio = nullptr;
  // The bundle has to be in place before Start, which is when the sound manager would be made.
  SetPlatform(bundle);
  cHookedTesk& tesk = Start();
  Execute("MusicVolume 0.4");
  EXPECT_FLOAT_EQ(tesk.GetStoredMusicVolume(), 0.4f);
  Execute("reset");
  tesk.Frame();
  // Without a device the command still stores 0.4, but the reset replaces it with zero, and there
  // is no config here to set it again.
  EXPECT_EQ(tesk.GetStoredMusicVolume(), 0.0f);
  EXPECT_EQ(tesk.GetStoredSFXVolume(), 0.0f);
}

TEST_F(TeskTest, AResetWaitsForTheQueuedJobsWhileTheFramesGoOn) {
  cHookedTesk& tesk = Start();
  cHoldingWorker worker;
  cTesk::GetJobHandler()->AddJob(&worker, 1, "hold");
  ASSERT_TRUE(WaitFor(worker.started));
  Execute("reset");
  tesk.updates.clear();
  for (int frame = 0; frame < 2; ++frame) {
    clock.Advance(10);
    EXPECT_FALSE(tesk.Frame());
  }
  EXPECT_EQ(tesk.shutdowns, 0) << "not while a job is queued";
  // A queued world load reaches its loading state only through the frames.
  EXPECT_EQ(tesk.updates.size(), 2u);
  // The request is kept while it waits; the frames in between neither carry it out nor drop it.
  EXPECT_TRUE(tesk.IsResetPending());
  worker.release = true;
  ASSERT_TRUE(WaitForNoJobs());
  // This is the first frame that finds the queue empty, and it does the reset itself.
  tesk.Frame();
  EXPECT_EQ(tesk.shutdowns, 1);
  EXPECT_FALSE(tesk.IsResetPending());
  EXPECT_EQ(worker.Events(), (std::vector<std::string>{"job done"}));
}

TEST_F(TeskTest, AResetAskedForWhileTheApplicationStartsOrResetsIsRefused) {
  // A configuration holding the line would otherwise reset at every start, and reset again inside the reset.
  const std::string refusal = "Game[GAME]: Warning: Cannot reset. The application is starting or resetting.";
  for (const char* line : {"reset", "*/reset"}) {
    SCOPED_TRACE(line);
    TearDown();
    // The messages of the first pass would otherwise count towards the refusals of the second.
    platform.GetHostLink().ClearSent();
    WriteConfig(std::string(line) + "\r\necho \"configured\"\r\n");
    cHookedTesk& tesk = Start();
    ASSERT_TRUE(tesk.IsInitialised());
    EXPECT_EQ(Count(refusal), 1);
    EXPECT_EQ(Count("configured"), 1) << "the configuration goes on";
    EXPECT_FALSE(tesk.IsResetPending());
    tesk.Frame();
    EXPECT_EQ(tesk.shutdowns, 0);

    // Asked for in play, it runs once; the configuration it runs asks again and is refused.
    Execute("reset");
    // Three frames run in all: the one before the command plays, this one resets, and the next
    // plays. That makes two updates. The second refusal comes from the config that the reset runs.
    tesk.Frame();
    tesk.Frame();
    EXPECT_EQ(tesk.shutdowns, 1);
    EXPECT_EQ(tesk.inits, 2);
    EXPECT_EQ(Count(refusal), 2);
    EXPECT_EQ(tesk.updates.size(), 2u) << "the reset's own frame goes no further; the next plays";
  }
}

TEST_F(TeskTest, ASecondInstanceBringsTheFirstForwardAndQuitsWithoutCreatingAnything) {
  // Set before Start, because the claim is made there and decides whether anything else is
  // created.
  platform.GetInstance().SetOtherInstance(true);
  cHookedTesk& tesk = Start();
  EXPECT_EQ(platform.GetInstance().GetClaims(), std::vector<cString>{"TeskEngine"});
  EXPECT_EQ(platform.GetInstance().GetPokesSent(), 1);
  EXPECT_TRUE(tesk.IsQuitRequested());
  EXPECT_FALSE(tesk.IsInitialised());
  EXPECT_EQ(tesk.GetConsole(), nullptr);
  EXPECT_EQ(tesk.GetInterpreter(), nullptr);
  EXPECT_EQ(cTesk::GetJobHandler(), nullptr);
  EXPECT_TRUE(platform.GetThreads().GetStarts().empty());
  EXPECT_TRUE(platform.GetDisplay().GetCalls().empty());
  EXPECT_TRUE(platform.GetRender().GetAttempts().empty());
  EXPECT_TRUE(platform.GetFiles().GetCalls().empty());
  EXPECT_EQ(tesk.inits, 0);

  // Its loop ends at the first step, without reading the host or the windows.
  platform.GetHostLink().QueueLine("echo hello");
  RunEventLoop(&tesk);
  EXPECT_EQ(platform.GetEvents().GetPumpCount(), 0);
  // An echo that ran would have sent its text to the host, so an empty list shows that the queued
  // line was left alone.
  EXPECT_TRUE(platform.GetHostLink().GetSent().empty());
  tesk.Shutdown();
  // The game was never initialised, so its shutdown hook must not run either.
  EXPECT_EQ(tesk.shutdowns, 0);
}

TEST_F(TeskTest, WithoutADeviceTheStartFailsAndEndsTheProgram) {
  platform.GetRender().AcceptOnlyAttempt(0);
  cHookedTesk& tesk = Start();
  EXPECT_TRUE(tesk.HasFailed());
  EXPECT_TRUE(tesk.IsQuitRequested());
  ASSERT_EQ(platform.GetDialogs().GetShown().size(), 1u);
  EXPECT_EQ(platform.GetDialogs().GetShown()[0].text, "Suitable video mode cannot be found!");
  EXPECT_EQ(Count("Tesk: Initialization completed."), 0);
  EXPECT_EQ(tesk.inits, 0);
  for (const sHostMessage& m : platform.GetHostLink().GetSent()) EXPECT_NE(m.key, "start");
  // Quit is already requested, so the loop has to return by itself; if it did not, the test would
  // hang here.
  RunEventLoop(&tesk);
  tesk.Shutdown();
  EXPECT_FALSE(tesk.IsInitialised());
  EXPECT_TRUE(platform.GetDisplay().GetWindows().empty());
  EXPECT_EQ(GetLogConsole(), nullptr);
}

TEST_F(TeskTest, ShutdownStopsTheJobsBeforeTheGameAndTakesEverythingDown) {
  cHookedTesk& tesk = Start();
  tesk.Shutdown();
  EXPECT_FALSE(tesk.IsInitialised());
  EXPECT_EQ(tesk.shutdowns, 1);
  // The hook's line can be counted only if the console and the link are still working when the
  // game is told to shut down.
  EXPECT_EQ(Count("hook ShutdownApplication"), 1) << "the log still runs while the game shuts down";
  EXPECT_EQ(platform.GetThreads().GetJoinCount(), 1);
  EXPECT_EQ(cTesk::GetJobHandler(), nullptr);
  EXPECT_EQ(tesk.GetSoundManager(), nullptr);
  EXPECT_EQ(tesk.GetRenderer(), nullptr);
  EXPECT_EQ(cTesk::GetInterface(), nullptr);
  EXPECT_EQ(tesk.GetInterpreter(), nullptr);
  EXPECT_EQ(tesk.GetFileSystem(), nullptr);
  EXPECT_EQ(tesk.GetConsole(), nullptr);
  EXPECT_EQ(GetLogConsole(), nullptr);
  EXPECT_TRUE(platform.GetDisplay().GetWindows().empty());
  EXPECT_FALSE(platform.GetInstance().IsHeld());
  EXPECT_EQ(tesk.GetChildCount(), 0);
  // The link is closed: nothing reaches the host any more.
  platform.GetHostLink().ClearSent();
  tesk.NotifyEditor(0, "start", nullptr);
  EXPECT_TRUE(platform.GetHostLink().GetSent().empty());
  // A second call must find nothing left to do and must not run the game's hook again.
  tesk.Shutdown();
  EXPECT_EQ(tesk.shutdowns, 1);
}

TEST_F(TeskTest, OversizedHostMessagesAreRefusedAndLoggedOnceEach) {
  cHookedTesk& tesk = Start();
  EXPECT_TRUE(tesk.IsEditorRunning());
  platform.GetHostLink().ClearSent();
  // One byte over the limit, while the key two lines below is exactly at its limit. Together with
  // the accepted message they show that the limits themselves are still allowed.
  const std::string payload(kHostMaxPayload + 1, 'p');
  const std::string longKey(kHostMaxKey + 1, 'k');
  const std::string key(kHostMaxKey, 'k');
  for (int i = 0; i < 2; ++i) {
    tesk.NotifyEditor(3, longKey.c_str(), "abc");
    tesk.NotifyEditor(kHostMaxPayload + 1, "big", payload.data());
  }
  tesk.NotifyEditor(kHostMaxPayload, key.c_str(), payload.data());
  const std::vector<sHostMessage> sent = platform.GetHostLink().GetSent();
  // Four oversized sends leave two warnings, one for each kind, and the message that fits is the
  // third. The warnings arrive over the link they are about, as payloads of log messages.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].payload,
            "EditorLink: Warning: Cannot send '" + longKey + "' to the editor. The key is longer than 63 bytes.");
  EXPECT_EQ(sent[1].payload,
            "EditorLink: Warning: Cannot send 'big' to the editor. The payload is larger than "
            "131008 bytes.");
  EXPECT_EQ(sent[2].key, key);
  EXPECT_EQ(sent[2].payload.size(), static_cast<size_t>(kHostMaxPayload));

  platform.GetHostLink().SetHostRunning(false);
  EXPECT_FALSE(tesk.IsEditorRunning());
}

}  // namespace
