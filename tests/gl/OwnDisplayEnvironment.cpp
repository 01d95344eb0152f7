// Under ctest each window test is a process of its own, and each starts a
// virtual display of its own before its first case and stops it after the
// last: focus, the pointer, the keys and full-screen modes are then the
// process's alone, so the window tests run side by side instead of taking
// turns on one shared display. A display that cannot be started fails the
// process before any case runs.
//
// Software GL draws with two threads here, unless told otherwise: many
// window tests now run at once, and a thread for every core in each of them
// only made them trade the cores, at twice the work a picture. The pictures
// are the same whatever the count.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "cOwnDisplay.h"

namespace {

class cOwnDisplayEnvironment : public ::testing::Environment {
 public:
  // The size of the display the cases once shared, which their windows are laid out for.
  static constexpr int32_t kWidth = 1280, kHeight = 1024;

  void SetUp() override {
    // Read when the first window's device is made, and by the games this process starts.
    setenv("LP_NUM_THREADS", "2", 0);
    std::string error;
    if (!m_Display.Start(kWidth, kHeight, error)) FAIL() << "Cannot start a display for the window tests: " << error;
  }
  void TearDown() override { m_Display.Stop(); }

 private:
  cOwnDisplay m_Display;
};

[[maybe_unused]] ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new cOwnDisplayEnvironment);

}  // namespace
