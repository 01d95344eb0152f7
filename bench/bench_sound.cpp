// The mixer runs on the audio thread: one callback of 1024 frames must be
// mixed well inside the 23 ms it lasts, with every channel playing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/mixer/cMixer.h"

namespace {

// The 32 voices are filled and started before the loop, so the timing covers Mix alone; items are
// frames, not callbacks.
void BM_MixAllChannels(benchmark::State& state) {
  cMixer mixer;
  std::vector<std::unique_ptr<cMixerVoice>> voices;
  for (int i = 0; i < 32; ++i) {
    voices.emplace_back(mixer.CreateVoice(i == 0 ? 2 : 1, i == 0 ? 0x100000 : 0x80000));
    cMixerVoice* voice = voices.back().get();
    uint8_t* block = voice->Lock(0, voice->GetSize());
    for (int32_t b = 0; b < voice->GetSize(); ++b) block[b] = static_cast<uint8_t>(b * 7 + i);
    voice->Unlock();
    voice->SetVolume(-600);
    // Pans cycle through -2000 to 2000 in five steps, and frequencies climb from 22050 to 84050,
    // so no two voices share a setup.
    voice->SetPan((i % 5 - 2) * 1000);
    voice->SetFrequency(22050 + i * 2000);
    voice->Play(true);
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixAllChannels);

// Nothing is written between Lock and Unlock, so the time is that of the pair on a playing voice;
// a pass counts as half the 0x100000 ring.
void BM_RefillHalfRing(benchmark::State& state) {
  cMixer mixer;
  std::unique_ptr<cMixerVoice> voice(mixer.CreateVoice(2, 0x100000));
  voice->Play(true);
  for (auto _ : state) {
    uint8_t* block = voice->Lock(0, 0x80000);
    benchmark::DoNotOptimize(block);
    voice->Unlock();
  }
  state.SetBytesProcessed(state.iterations() * 0x80000);
}
BENCHMARK(BM_RefillHalfRing);

}  // namespace

BENCHMARK_MAIN();
