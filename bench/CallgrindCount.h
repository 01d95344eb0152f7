#pragma once
// Instruction counts beside the timings: on a loaded machine seconds wander,
// what callgrind counts does not. A benchmark runs a part of itself, or
// another program, under callgrind and reads back what was counted.

#include <cstdint>
#include <string>

#ifdef TESK_WITH_CALLGRIND
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

// This program's own path, to run a part of it again.
std::string SelfPath();
// A text as one word of a shell command line.
std::string ShellWord(const std::string& text);
// Runs the command line under callgrind from the folder, its output
// dropped, and returns the instructions counted, or -1 when valgrind is
// missing or the program failed. With collectAtStart false only what the
// program itself switches on (CALLGRIND_TOGGLE_COLLECT) is counted.
int64_t CountInstructions(const std::string& folder, const std::string& command, bool collectAtStart);

// The same, told apart: every instruction counted, and those of one file's
// own code (a program's or a library's path, as the loader mapped it),
// without what it called in other files. -1 each when nothing was counted.
struct sInstructionCount {
  int64_t all = -1;
  int64_t within = -1;
};
sInstructionCount CountInstructionsWithin(const std::string& folder, const std::string& command, bool collectAtStart,
                                          const std::string& file);
