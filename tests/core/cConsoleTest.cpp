/*
 * Checks the console as the target of the log, as a ring of recent entries and as a line editor
 * that runs commands. A logged message is stored in the ring in parts, while its formatted line
 * goes to a forwarder and, unless turned off, to standard error. The fixture attaches a console to
 * the global log and detaches it again at the end. The input fixture adds an interpreter with a
 * small tree, so typed keys can be followed through to the module calls they cause.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/FatalError.h"
#include "core/cConsole.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "support/cTestNode.h"
#include "support/cTestPlatform.h"

namespace {

using tLines = std::vector<std::string>;

// Every formatted line the console hands on.
class cLineRecorder : public cLogForwarder {
 public:
  void ForwardLogLine(const cString& line) override {
    std::lock_guard lock(m_Lock);  // lines are handed on outside the console's lock
    lines.emplace_back(line.GetText());
  }
  tLines lines;

 private:
  std::mutex m_Lock;
};

// The console as the log target, its ring sized, nothing echoed to stderr.
class cConsoleTest : public ::testing::Test {
 protected:
  // The console is set up and has its forwarder before it becomes the log target, so the first
  // logged message already finds both.
  cConsoleTest() {
    console.SetEchoToStderr(false);
    console.Init();
    console.SetForwarder(&forwarded);
    SetLogConsole(&console);
  }
  // Runs before the members are destroyed, so the global log pointer never refers to a console
  // that is gone.
  ~cConsoleTest() override { SetLogConsole(nullptr); }

  std::string Message(int32_t n) {
    sLogEntry entry;
    if (!console.GetEntry(n, entry)) return "<none>";
    return entry.message.GetText();
  }
  // The newest n entries, oldest first, as "level|tag A|tag B|message".
  tLines Newest(int32_t n) {
    // Walks from n down to 1, which turns the console's newest-first numbering into reading order.
    tLines lines;
    for (int32_t i = n; i >= 1; --i) {
      sLogEntry entry;
      if (!console.GetEntry(i, entry)) return {"<none>"};
      lines.push_back(std::to_string(entry.level) + "|" + entry.tagA.GetText() + "|" + entry.tagB.GetText() + "|" +
                      entry.message.GetText());
    }
    return lines;
  }

  cConsole console;
  cLineRecorder forwarded;
};

TEST_F(cConsoleTest, TheRingKeepsTheNewest1024Entries) {
  EXPECT_EQ(cConsole::GetInstance(), &console);
  EXPECT_EQ(console.GetHistorySize(), 1024);
  EXPECT_EQ(Newest(1), tLines{"0|||"}) << "the ring starts with empty entries";
  // 1025 messages go into 1024 slots, so the last one overwrites "1" and "2" becomes the oldest.
  // The level cycles from 0 to 4, and 1025 % 5 gives the 0 expected for the newest entry.
  for (int i = 1; i <= 1025; ++i) Log(cString::FromInt(i, 0), i % 5);
  EXPECT_EQ(Message(1), "1025");
  EXPECT_EQ(Message(2), "1024");
  EXPECT_EQ(Message(1024), "2") << "the first entry was replaced";
  EXPECT_EQ(Message(0), "2") << "the slot written next holds the oldest";
  EXPECT_EQ(Newest(1), tLines{"0|||1025"});
  EXPECT_EQ(forwarded.lines.size(), 1025u);
}

TEST_F(cConsoleTest, EntriesKeepTheirPartsAndLinesAreFormatted) {
  struct sCase {
    int level;
    const char* tagA;
    const char* tagB;
    const char* line;
  };
  // Levels 2 and 3 add "Warning: " and 4 adds "Error: "; 5 and -1 add nothing. The second tag
  // appears in brackets even when the first is empty, and the colon after the tags only when there
  // is at least one.
  const sCase cases[] = {
      {0, "", "", "message"},
      {1, "", "", "message"},
      {2, "", "", "Warning: message"},
      {3, "Interpreter", "INTERPRETER", "Interpreter[INTERPRETER]: Warning: message"},
      {4, "", "", "Error: message"},
      {5, "", "", "message"},
      {-1, "", "", "message"},
      {0, "tag", "", "tag: message"},
      {2, "", "X", "[X]: Warning: message"},
      {4, "a", "B", "a[B]: Error: message"},
  };
  for (const sCase& c : cases) {
    forwarded.lines.clear();
    Log("message", c.level, c.tagA, c.tagB);
    EXPECT_EQ(forwarded.lines, tLines{c.line});
    EXPECT_EQ(Newest(1), tLines{std::to_string(c.level) + "|" + c.tagA + "|" + c.tagB + "|message"})
        << "the ring keeps the parts unformatted";
  }
}

// Builds its own console, since the fixture above turns the echo off.
TEST(cConsoleEchoTest, EveryLineAlsoGoesToStandardErrorUnlessTurnedOff) {
  cConsole console;
  console.Init();
  SetLogConsole(&console);
  cTestTree tree;
  cTestNode* module = tree.Add("Garden", "NODE");
  testing::internal::CaptureStderr();
  // A module's own Log supplies its name and type as the two tags.
  module->Log("Cannot exit from root.", 2);
  Log("disk full", 4, "FileSystem", "FILESYSTEM");
  Log("plain", 0);
  console.SetEchoToStderr(false);
  Log("not echoed", 4);
  const std::string echoed = testing::internal::GetCapturedStderr();
  // Detached before the console goes out of scope at the end of the test.
  SetLogConsole(nullptr);
  EXPECT_EQ(echoed, "Garden[NODE]: Warning: Cannot exit from root.\nFileSystem[FILESYSTEM]: Error: disk full\nplain\n");
  EXPECT_EQ(console.GetHistorySize(), 1024);
}

TEST(cFatalErrorTest, WithoutADialogTheTextGoesToStandardError) {
  cTestPlatform platform;
  cPlatform bundle = GetPlatform();
  ShowFatalError("recorded");
  EXPECT_EQ(platform.Boxes(), tLines{"Fatal Error!|recorded"});
  // Only the dialogs are removed from the copied bundle, so the rest of the test platform stays in
  // use.
  bundle.dialogs = nullptr;
  SetPlatform(bundle);
  testing::internal::CaptureStderr();
  ShowFatalError("JobHandler: Unable to create the JobHandler thread.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error!: JobHandler: Unable to create the JobHandler thread.\n");
}

TEST_F(cConsoleTest, WithoutARingOrATargetEntriesAreDropped) {
  // Shutting down takes the ring away but leaves the console as the log target, so the forwarder
  // still gets the line.
  console.Shutdown();
  EXPECT_EQ(console.GetHistorySize(), 0);
  sLogEntry entry;
  EXPECT_FALSE(console.GetEntry(1, entry));
  Log("to the host only", 2);
  EXPECT_EQ(forwarded.lines, tLines{"Warning: to the host only"}) << "the line is still handed on";

  console.Init();
  EXPECT_EQ(console.GetHistorySize(), 1024);
  SetLogConsole(nullptr);
  Log("nobody hears this");
  // The new ring holds only empty entries, and without a target the message reached neither the
  // ring nor the forwarder, whose count stays at 1.
  EXPECT_EQ(Newest(1), tLines{"0|||"});
  EXPECT_EQ(forwarded.lines.size(), 1u);
}

TEST_F(cConsoleTest, ResizingKeepsTheNewestEntriesInAgeOrder) {
  for (const char* m : {"e1", "e2", "e3", "e4", "e5"}) Log(m);
  // Shrinking to 3 drops e1 and e2. After e6 the ring holds e4 to e6, and growing to 5 puts two
  // empty slots on the old side, so e7 uses up one of those before any message is lost.
  console.SetHistorySize(3);
  EXPECT_EQ(console.GetHistorySize(), 3);
  EXPECT_EQ(Newest(3), (tLines{"0|||e3", "0|||e4", "0|||e5"}));
  Log("e6");
  EXPECT_EQ(Newest(3), (tLines{"0|||e4", "0|||e5", "0|||e6"})) << "the next entry replaced the oldest";

  console.SetHistorySize(5);
  EXPECT_EQ(Newest(5), (tLines{"0|||", "0|||", "0|||e4", "0|||e5", "0|||e6"}));
  Log("e7");
  EXPECT_EQ(Newest(5), (tLines{"0|||", "0|||e4", "0|||e5", "0|||e6", "0|||e7"})) << "an empty slot went first";
  console.Init();
  EXPECT_EQ(console.GetHistorySize(), 5) << "a console already set up stays as it is";
}

TEST_F(cConsoleTest, TwoThreadsLogAtOnce) {
  // The prefix is passed as the first tag as well, so an entry mixed from both threads would show
  // a message whose first letter differs from its tag.
  auto write = [](const char* prefix) {
    for (int i = 0; i < 600; ++i) Log(cString(prefix) + cString::FromInt(i, 0), 0, prefix);
  };
  std::thread other(write, "b");
  write("a");
  // The ring is read only after both writers are done. Together they log 1200 messages, more than
  // its 1024 slots, so the set must come out full with no duplicates.
  other.join();
  std::set<std::string> seen;
  for (int32_t n = 1; n <= 1024; ++n) {
    sLogEntry entry;
    ASSERT_TRUE(console.GetEntry(n, entry));
    EXPECT_EQ(entry.message.Left(1), entry.tagA) << "an entry's parts belong together";
    seen.insert(entry.message.GetText());
  }
  EXPECT_EQ(seen.size(), 1024u) << "no entry was written twice or lost among the newest";
  EXPECT_EQ(forwarded.lines.size(), 1200u);
}

// The line editor runs typed lines against Root (TESK) with the child Garden.
class cConsoleInputTest : public cConsoleTest {
 protected:
  cConsoleInputTest() {
    root = tree.Add("Root", "TESK");
    interpreter.SetRoot(root);
    tree.Add("Garden", "NODE", root);
  }
  void Type(const char* text) {
    // The cast keeps a character such as \xe9 at 233 where char is signed, instead of passing a
    // negative key.
    for (const char* c = text; *c; ++c) console.OnKey(static_cast<unsigned char>(*c));
  }
  cTestPlatform platform;
  cInterpreter interpreter;
  cTestTree tree;
  cTestNode* root;
};

// Key 13 is Enter, 8 is backspace and 27 is Escape. Escape empties the line but leaves input on,
// as the typing after it shows; closing the input does both.
TEST_F(cConsoleInputTest, KeysEditTheLineOnlyWhileInputIsOn) {
  Type("lm");
  console.OnKey(13);
  EXPECT_EQ(console.GetInputLine(), "");
  EXPECT_FALSE(console.IsInputOn());
  EXPECT_TRUE(tree.calls.empty());

  console.OpenInput();
  EXPECT_TRUE(console.IsInputOn());
  console.OnKey(8);
  EXPECT_EQ(console.GetInputLine(), "") << "backspace on an empty line does nothing";
  Type("abc");
  console.OnKey(8);
  EXPECT_EQ(console.GetInputLine(), "ab");
  console.OnKey(27);
  EXPECT_EQ(console.GetInputLine(), "");
  Type("x\t\xe9");
  EXPECT_EQ(console.GetInputLine(), "x\t\xe9");
  console.CloseInput();
  EXPECT_EQ(console.GetInputLine(), "");
  EXPECT_FALSE(console.IsInputOn());
}

TEST_F(cConsoleInputTest, EnterRunsTheLineBetweenThePromptAndABlank) {
  console.OpenInput();
  // With no current module the first prompt is a bare "*>"; by the next line it already names
  // Root.
  interpreter.SetCurrentModule(nullptr);
  forwarded.lines.clear();
  console.OnKey(13);
  EXPECT_EQ(forwarded.lines, (tLines{"*>", " "})) << "an empty line runs nothing";

  forwarded.lines.clear();
  Type("enter Garden");
  console.OnKey(13);
  // The path is looked up from Garden, which has no child of that name, so "mark 1" never runs and
  // "mark 2" is the only recorded call.
  Type("Garden/mark 1");
  console.OnKey(13);
  Type("mark 2");
  console.OnKey(13);
  EXPECT_EQ(forwarded.lines,
            (tLines{"*Root>enter Garden", " ", "*Garden>Garden/mark 1",
                    "Interpreter[INTERPRETER]: Warning: Submodule 'Garden' not found.", " ", "*Garden>mark 2", " "}));
  ASSERT_EQ(tree.calls.size(), 1u);
  EXPECT_EQ(tree.calls[0].module, "Garden");
  EXPECT_EQ(Newest(1), tLines{"0||| "});
  EXPECT_EQ(console.GetInputLine(), "");
  EXPECT_TRUE(console.IsInputOn());
}

// Holds its job until let go.
class cHeldWorker : public cWorker {
 public:
  // Runs on the job handler's thread while the test thread reads and sets the flags, which is why
  // they are atomic.
  void OnJob(cJob*) override {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    finished = true;
  }
  std::atomic<bool> started{false}, release{false}, finished{false};
};

// Waits for a condition, for a bounded while.
template <typename F>
bool WaitFor(F condition) {
  // Gives up after 20000 pauses of at least 1 ms. The condition is evaluated once more at the end,
  // so the result tells success from a timeout.
  for (int i = 0; i < 20000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

TEST_F(cConsoleInputTest, EnterWaitsUntilTheJobQueueIsEmpty) {
  cJobHandler jobs;
  jobs.Init();
  ASSERT_TRUE(jobs.HasThread());
  cHeldWorker worker;
  jobs.AddJob(&worker, 1, "Work");
  // The job must be running before Enter is pressed; otherwise the test could not tell a wait for
  // running work from a wait for queued work.
  ASSERT_TRUE(WaitFor([&] { return worker.started.load(); }));
  // Earlier sleeps are dropped so that the releaser reacts only to a new one, made by the waiting
  // console.
  platform.Clock().ClearSleeps();
  // Let the job go once the console has begun to wait.
  std::thread releaser([&] {
    // If the console never slept, this wait would run out and the job would still be let go, so
    // the test would fail instead of hanging.
    WaitFor([&] { return !platform.Clock().GetSleeps().empty(); });
    worker.release = true;
  });
  console.OpenInput();
  Type("mark");
  console.OnKey(13);
  // Read straight after Enter and before the join, because joining first would give the job time
  // to finish by itself and hide a console that had not waited.
  const bool finished = worker.finished;
  const int32_t queued = jobs.GetQueueLength();
  releaser.join();
  EXPECT_TRUE(finished) << "the line ran only after the job";
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(tree.calls.size(), 1u);
  const std::vector<uint32_t> sleeps = platform.Clock().GetSleeps();
  ASSERT_FALSE(sleeps.empty());
  // The console polls the queue in steps of 100 ms, so no other length may be recorded.
  for (uint32_t ms : sleeps) EXPECT_EQ(ms, 100u);
  jobs.Shutdown();
}

}  // namespace
