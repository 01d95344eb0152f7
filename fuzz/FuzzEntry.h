#pragma once
// The libFuzzer entry points of a game fuzz target: the game is made once,
// and each input the target's own part runs on is cleared after it. A
// target defines both parts below.

#include <cstdint>
#include <string>

#include "cFuzzGame.h"

// Once, before the first input.
void FuzzSetUp(cFuzzGame& fuzz);
// One input's work on the game.
void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp(FuzzGame());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (cFuzzGame::IsAvoided(data, size)) return -1;
  cFuzzGame& fuzz = FuzzGame();
  FuzzOne(fuzz, data, size);
  fuzz.Clear();
  return 0;
}
