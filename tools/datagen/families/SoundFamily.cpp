#include "families/SoundFamily.h"

#include <cmath>
#include <cstddef>

#include "kit/Ogg.h"
#include "kit/Synth.h"

namespace {

int64_t At(float seconds) { return static_cast<int64_t>(seconds * kSampleRate); }
size_t Samples(float seconds) { return static_cast<size_t>(At(seconds)); }

// A frequency between two, even on a log scale.
float Between(cRandom& random, float low, float high) { return low * std::pow(high / low, random.Uniform()); }

// ---------------------------------------------------------------------------
// Building blocks of several recipes.

// Bubbles: short sine chirps rising as they die, scattered over a span.
void Bubbles(cSamples& out, float start, float seconds, int count, float low, float high, float gain, cRandom& random) {
  for (int i = 0; i < count; ++i) {
    const float f = Between(random, low, high), length = random.Range(0.03f, 0.08f);
    Tone(out, At(start + random.Uniform() * seconds),
         {.seconds = length, .from = f, .to = f * random.Range(1.3f, 1.9f), .gain = gain * random.Range(0.3f, 1.0f),
          .attack = 0.002f, .halfLife = length * 0.25f});
  }
}

// Noise held level from start to end: the bed of a loop.
void Steady(cSamples& out, float seconds, float frequency, eFilter filter, float q, float gain, cRandom& random) {
  Noise(out, 0, {.seconds = seconds, .from = frequency, .filter = filter, .q = q, .gain = gain, .attack = 0, .release = 0}, random);
}

// A loop of a steady bed (blended across the join) and of events (whose
// tails past the end ring on at the start), `period` samples long.
void JoinLoop(cSamples& out, cSamples& bed, cSamples& events, size_t period, float fade) {
  CrossfadeLoop(bed, period, Samples(fade));
  FoldLoop(events, period);
  out.assign(period, 0.0f);
  for (size_t i = 0; i < period; ++i) out[i] = bed[i] + events[i];
}

// A bee's buzz: a sawtooth at the wing beat, gliding and trembling, through
// two body resonances and a touch of its own hum.
void Buzz(cSamples& out, int64_t start, float seconds, float from, float to, float gain, float attack, float release,
          cRandom& random) {
  const auto n = At(seconds);
  if (static_cast<int64_t>(out.size()) < start + n) out.resize(static_cast<size_t>(start + n), 0.0f);
  cResonant body(700.0f, 2.5f), wing(2100.0f, 3.0f);
  const float tremble = random.Range(5.0f, 9.0f), offset = random.Uniform();
  double phase = random.Uniform();
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate, u = t / seconds;
    const float f = from * std::pow(to / from, u) * (1.0f + 0.025f * Sine(tremble * t + offset) + 0.012f * Sine(2.3 * t));
    phase += f / kSampleRate;
    const float s = Saw(phase);
    float low, a, b, high;
    body.Step(s, low, a, high);
    wing.Step(s, low, b, high);
    const float level = std::fmin(1.0f, t / attack) * std::fmin(1.0f, (seconds - t) / release);
    out[static_cast<size_t>(start + i)] += gain * level * (0.25f * s + 0.5f * a + 0.35f * b);
  }
}

// A bird's call: a few quick whistles, each a glide with a trill.
void Chirp(cSamples& out, float start, int kind, cRandom& random) {
  const float pitch = random.Range(0.9f, 1.15f);
  switch (kind) {
    case 0:  // a run of rising peeps
      for (int k = 0, n = 3 + static_cast<int>(random.Below(3)); k < n; ++k)
        Tone(out, At(start + 0.09f * k),
             {.seconds = 0.06f, .from = 2600.0f * pitch, .to = 4300.0f * pitch, .gain = 0.25f, .attack = 0.008f, .release = 0.02f});
      break;
    case 1:  // a warble
      Tone(out, At(start), {.seconds = 0.45f, .from = 3200.0f * pitch, .to = 2800.0f * pitch, .gain = 0.2f, .attack = 0.03f,
                            .vibratoRate = 24.0f, .vibratoDepth = 2.0f, .release = 0.12f});
      break;
    default:  // a falling two-note whistle
      Tone(out, At(start), {.seconds = 0.2f, .from = 2350.0f * pitch, .to = 2300.0f * pitch, .gain = 0.22f, .attack = 0.02f, .release = 0.06f});
      Tone(out, At(start + 0.26f),
           {.seconds = 0.28f, .from = 1950.0f * pitch, .to = 1750.0f * pitch, .gain = 0.22f, .attack = 0.02f, .release = 0.1f});
      break;
  }
}

// A thunder roll: deep noise swelling and fading, the filter closing as it
// goes (raised, as so little of white noise lies that low).
void Roll(cSamples& out, float start, float seconds, float from, float to, float gain, cRandom& random) {
  Noise(out, At(start), {.seconds = seconds, .from = from, .to = to, .filter = eFilter::Low, .q = 0.8f, .gain = 6.0f * gain,
                         .attack = 0.08f, .halfLife = seconds * 0.3f, .release = seconds * 0.3f}, random);
}

// A short fanfare phrase: (note, start in beats, length in beats).
struct sNote {
  float note, beat, beats;
};
template <size_t N>
void Fanfare(cSamples& out, const sNote (&notes)[N], float beat, float gain, float brightness) {
  for (const sNote& n : notes) Brass(out, At(n.beat * beat), NoteFrequency(n.note), n.beats * beat, gain, brightness);
}

// ---------------------------------------------------------------------------
// The interface.

// A soft, bright blip as the pointer comes over a button.
void MouseOver(cSamples& out, cRandom&) {
  FmBell(out, 0, 1568.0f, 0.11f, 0.6f, 2.0f, 1.2f);
  FmBell(out, At(0.012f), 2349.0f, 0.08f, 0.25f, 3.0f, 0.6f);
}

// A woody tap: a struck bar and a short burst of filtered noise.
void Click(cSamples& out, cRandom& random) {
  Marimba(out, 0, 784.0f, 0.16f, 0.7f);
  Noise(out, 0, {.seconds = 0.02f, .from = 2600.0f, .q = 3.0f, .gain = 1.5f, .halfLife = 0.006f}, random);
}

// A dull, falling buzz: the button does not take the press.
void Disabled(cSamples& out, cRandom&) {
  Tone(out, 0, {.seconds = 0.24f, .from = 160.0f, .to = 120.0f, .wave = eWave::Square, .gain = 0.5f, .attack = 0.004f,
                .halfLife = 0.07f, .cutoff = 900.0f});
  Tone(out, 0, {.seconds = 0.24f, .from = 166.4f, .to = 124.8f, .wave = eWave::Square, .gain = 0.5f, .attack = 0.004f,
                .halfLife = 0.07f, .cutoff = 900.0f});
}

// A light tick: picking a seed bag, catching a seed; slowed down, the call of
// a flower that wants compost.
void GuiClick(cSamples& out, cRandom& random) {
  Marimba(out, 0, 1320.0f, 0.09f, 0.6f);
  Noise(out, 0, {.seconds = 0.012f, .from = 4000.0f, .q = 2.0f, .gain = 0.6f, .halfLife = 0.003f}, random);
}

// A seed pressed into soil: a soft thump, a crumble of earth, a little pluck.
void GuiPlant(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.25f, .from = 220.0f, .to = 90.0f, .gain = 0.8f, .attack = 0.003f, .halfLife = 0.05f});
  Noise(out, 0, {.seconds = 0.2f, .from = 900.0f, .to = 400.0f, .q = 0.8f, .gain = 0.8f, .halfLife = 0.04f, .crackle = 0.85f}, random);
  Pluck(out, At(0.03f), 392.0f, 0.3f, 0.25f, 0.4f, random);
}

// The till: a clunk and a ring (made low, as it is played at twice the speed).
void GuiBuy(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 0.06f, .from = 1500.0f, .to = 600.0f, .q = 1.5f, .gain = 0.8f, .halfLife = 0.015f, .crackle = 0.5f}, random);
  Tone(out, 0, {.seconds = 0.06f, .from = 180.0f, .to = 120.0f, .wave = eWave::Square, .gain = 0.3f, .halfLife = 0.015f, .cutoff = 800.0f});
  FmBell(out, At(0.07f), 1175.0f, 1.0f, 0.5f, 3.5f, 2.0f);
  FmBell(out, At(0.09f), 1568.0f, 0.9f, 0.35f, 3.5f, 1.5f);
}

// Climbing bells over a rising breath: something got better.
void GuiUpgrade(cSamples& out, cRandom& random) {
  const float notes[] = {72, 76, 79, 84, 88};
  for (int k = 0; k < 5; ++k) FmBell(out, At(0.07f * k), NoteFrequency(notes[k]), 0.6f, 0.35f, 2.0f, 1.0f);
  Noise(out, 0, {.seconds = 0.55f, .from = 800.0f, .to = 5000.0f, .q = 0.7f, .gain = 0.3f, .attack = 0.3f, .release = 0.2f}, random);
}

// Coins on the stack: bright metal clinks, two kinds for variety.
void GuiCoin(cSamples& out, cRandom&) {
  FmBell(out, 0, 2637.0f, 0.35f, 0.5f, 2.76f, 1.5f);
  FmBell(out, At(0.05f), 3951.0f, 0.3f, 0.35f, 2.76f, 1.2f);
}
void GuiCoinB(cSamples& out, cRandom&) {
  FmBell(out, 0, 2093.0f, 0.4f, 0.5f, 2.76f, 2.0f);
  FmBell(out, At(0.035f), 3136.0f, 0.3f, 0.3f, 2.76f, 1.5f);
  FmBell(out, At(0.09f), 2637.0f, 0.3f, 0.25f, 2.76f, 1.2f);
}

// The last piece of a power-up: a chime running up, with a shimmer.
void GuiHiddenCollected(cSamples& out, cRandom& random) {
  const float notes[] = {79, 83, 86, 91, 95};
  for (int k = 0; k < 5; ++k) FmBell(out, At(0.06f * k), NoteFrequency(notes[k]), 1.0f, 0.35f, 3.0f, 1.2f);
  Noise(out, 0, {.seconds = 0.9f, .from = 5000.0f, .to = 7000.0f, .q = 4.0f, .gain = 0.15f, .attack = 0.2f, .release = 0.5f}, random);
}

// A power-up let loose: a rising whoosh and tone, ending on two bells.
void GuiUsePowerUp(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 0.7f, .from = 400.0f, .to = 6000.0f, .q = 1.2f, .gain = 0.5f, .attack = 0.5f, .release = 0.2f}, random);
  Tone(out, 0, {.seconds = 0.7f, .from = 300.0f, .to = 1200.0f, .wave = eWave::Triangle, .gain = 0.3f, .attack = 0.4f, .release = 0.2f});
  FmBell(out, At(0.6f), 1568.0f, 0.8f, 0.4f, 2.0f, 1.0f);
  FmBell(out, At(0.62f), 2093.0f, 0.8f, 0.3f, 2.0f, 1.0f);
}

// A blunt hit: the sample of the effects' volume.
void AntiAirHit(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.25f, .from = 260.0f, .to = 70.0f, .gain = 0.9f, .attack = 0.001f, .halfLife = 0.05f});
  Noise(out, 0, {.seconds = 0.12f, .from = 2500.0f, .to = 800.0f, .q = 0.7f, .gain = 0.9f, .halfLife = 0.02f, .crackle = 0.3f}, random);
}

// ---------------------------------------------------------------------------
// The day's events.

// Ding-dong: an order arrives.
void NewOrder(cSamples& out, cRandom&) {
  FmBell(out, 0, 659.0f, 1.4f, 0.6f, 3.0f, 1.2f);
  FmBell(out, 0, 1318.0f, 1.0f, 0.15f, 2.0f, 0.5f);
  FmBell(out, At(0.28f), 523.0f, 1.6f, 0.6f, 3.0f, 1.2f);
}

// Two-tone beeps, twice: an order has half a minute left.
void Warning(cSamples& out, cRandom&) {
  for (int k = 0; k < 4; ++k)
    Tone(out, At(0.17f * k), {.seconds = 0.14f, .from = k % 2 ? 784.0f : 988.0f, .to = k % 2 ? 784.0f : 988.0f,
                              .wave = eWave::Square, .gain = 0.35f, .cutoff = 2500.0f, .release = 0.02f});
}

// A buzzy "wa-waa" falling: an order was missed.
void Fail(cSamples& out, cRandom&) {
  Tone(out, 0, {.seconds = 0.28f, .from = 311.0f, .to = 294.0f, .wave = eWave::Saw, .gain = 0.5f, .attack = 0.02f,
                .vibratoRate = 7.0f, .vibratoDepth = 0.3f, .cutoff = 1200.0f, .release = 0.05f});
  Tone(out, At(0.3f), {.seconds = 0.55f, .from = 247.0f, .to = 220.0f, .wave = eWave::Saw, .gain = 0.5f, .attack = 0.02f,
                       .vibratoRate = 6.0f, .vibratoDepth = 0.4f, .cutoff = 900.0f, .release = 0.2f});
}

// A bright run of bars and a bell: an order is done.
void Completed(cSamples& out, cRandom&) {
  const float notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) Marimba(out, At(0.08f * k), NoteFrequency(notes[k]), 0.8f, 0.6f);
  FmBell(out, At(0.24f), NoteFrequency(88), 1.0f, 0.3f, 2.0f, 0.8f);
}

// Glass clinks, the cap's tock and sparks: a jar is full.
void Jar(cSamples& out, cRandom& random) {
  FmBell(out, 0, 2200.0f, 0.9f, 0.45f, 2.76f, 1.6f);
  FmBell(out, 0, 3300.0f, 0.7f, 0.25f, 2.76f, 1.0f);
  Tone(out, At(0.12f), {.seconds = 0.05f, .from = 500.0f, .to = 900.0f, .gain = 0.5f, .attack = 0.001f, .halfLife = 0.01f});
  for (int k = 0; k < 6; ++k)
    FmBell(out, At(random.Range(0.15f, 0.6f)), Between(random, 3000.0f, 6000.0f), 0.25f, 0.12f, 2.0f, 0.6f);
}

// The meter's alarm bell: quick strikes of the clapper.
void Bell(cSamples& out, cRandom& random) {
  for (int k = 0; k < 11; ++k) {
    FmBell(out, At(k / 14.0f), 1760.0f, 0.35f, 0.35f, 1.41f, 2.0f);
    Noise(out, At(k / 14.0f), {.seconds = 0.01f, .from = 5000.0f, .q = 1.0f, .gain = 0.3f, .halfLife = 0.002f}, random);
  }
}

// A clock's tick with a beep: the last seconds of the day.
void OrderTime(cSamples& out, cRandom&) {
  Marimba(out, 0, 1568.0f, 0.12f, 0.5f);
  Tone(out, 0, {.seconds = 0.14f, .from = 1568.0f, .to = 1568.0f, .gain = 0.35f, .attack = 0.003f, .halfLife = 0.05f});
}

// Brass fanfares: the day won, the goal, the expert mark.
void WinLevel(cSamples& out, cRandom& random) {
  const sNote notes[] = {{67, 0, 0.9f}, {72, 1, 0.9f}, {76, 2, 0.9f}, {79, 3, 2.5f},
                         {72, 6, 7}, {76, 6, 7}, {79, 6, 7}, {84, 6, 7}, {60, 6, 7}};
  Fanfare(out, notes, 0.15f, 0.3f, 0.7f);
  for (int k = 0; k < 12; ++k)  // the kettle drum's roll under the last chord
    Tone(out, At(0.9f + 0.05f * k), {.seconds = 0.4f, .from = 70.0f, .to = 62.0f, .gain = 0.25f + 0.04f * k, .attack = 0.002f, .halfLife = 0.12f});
  Noise(out, At(0.9f), {.seconds = 1.8f, .from = 6000.0f, .filter = eFilter::High, .q = 0.7f, .gain = 0.15f, .halfLife = 0.4f}, random);
}
void GoalReached(cSamples& out, cRandom&) {
  const sNote notes[] = {{67, 0, 0.6f}, {67, 0.66f, 0.6f}, {67, 1.33f, 0.6f}, {72, 2, 5}, {76, 2, 5}, {64, 2, 5}};
  Fanfare(out, notes, 0.18f, 0.3f, 0.6f);
  FmBell(out, At(0.36f), NoteFrequency(96), 0.8f, 0.15f, 2.0f, 0.7f);
}
void ExpertReached(cSamples& out, cRandom& random) {
  const sNote notes[] = {{72, 0, 0.6f}, {76, 0.66f, 0.6f}, {79, 1.33f, 0.6f}, {84, 2, 6}, {79, 2, 6}, {76, 2, 6}, {60, 2, 6}};
  Fanfare(out, notes, 0.16f, 0.3f, 0.8f);
  const float sparkle[] = {96, 100, 103, 108};
  for (int k = 0; k < 8; ++k) FmBell(out, At(0.36f + 0.07f * k), NoteFrequency(sparkle[k % 4]), 0.6f, 0.12f, 2.0f, 0.6f);
  Noise(out, At(0.32f), {.seconds = 1.2f, .from = 6000.0f, .filter = eFilter::High, .q = 0.7f, .gain = 0.12f, .halfLife = 0.3f}, random);
}

// A sad trombone-like phrase sliding down: the day is lost.
void LoseLevel(cSamples& out, cRandom&) {
  const sNote notes[] = {{55, 0, 0.9f}, {54, 1, 0.9f}, {53, 2, 0.9f}};
  Fanfare(out, notes, 0.45f, 0.45f, 0.2f);
  Tone(out, At(1.35f), {.seconds = 1.5f, .from = NoteFrequency(52), .to = NoteFrequency(51.6f), .wave = eWave::Saw, .gain = 0.4f,
                        .attack = 0.04f, .vibratoRate = 5.0f, .vibratoDepth = 0.5f, .cutoff = 700.0f, .release = 0.6f});
}

// A piece found: a twinkle (made low, as it is played at twice the speed).
void EventHiddenCollected(cSamples& out, cRandom&) {
  const float notes[] = {1047.0f, 1319.0f, 1568.0f};
  for (int k = 0; k < 3; ++k) FmBell(out, At(0.06f * k), notes[k], 0.6f, 0.45f, 3.0f, 1.0f);
}

// A harp's glissando up the scale with a shimmer: a flower blooms at once.
void InstantBloom(cSamples& out, cRandom& random) {
  const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
  for (int k = 0; k < 15; ++k) Pluck(out, At(0.04f * k), NoteFrequency(60.0f + 12 * (k / 7) + scale[k % 7]), 0.8f, 0.3f, 0.7f, random);
  Noise(out, 0, {.seconds = 1.1f, .from = 2000.0f, .to = 6000.0f, .q = 4.0f, .gain = 0.12f, .attack = 0.6f, .release = 0.4f}, random);
  FmBell(out, At(0.6f), 2093.0f, 0.8f, 0.3f, 2.0f, 0.8f);
}

// ---------------------------------------------------------------------------
// Bees and pests.

// A bee takes off: its buzz swells and rises (the bumblebee's is this slowed down).
void BeeStart(cSamples& out, cRandom& random) { Buzz(out, 0, 0.9f, 170.0f, 235.0f, 0.8f, 0.08f, 0.35f, random); }

// Bites: crisp crunches with a body, then the leaves' rustle.
void Bite(cSamples& out, float at, float pitch, cRandom& random) {
  Noise(out, At(at), {.seconds = 0.13f, .from = 2200.0f * pitch, .to = 900.0f * pitch, .q = 0.9f, .gain = 0.9f, .halfLife = 0.04f,
                      .crackle = 0.8f}, random);
  Noise(out, At(at), {.seconds = 0.1f, .from = 600.0f * pitch, .filter = eFilter::Low, .q = 0.7f, .gain = 0.5f, .halfLife = 0.03f,
                      .crackle = 0.6f}, random);
}
void EatFlower(cSamples& out, cRandom& random) {
  for (int k = 0; k < 4; ++k) Bite(out, 0.22f * k, random.Range(0.85f, 1.15f), random);
  Noise(out, 0, {.seconds = 0.85f, .from = 4000.0f, .q = 0.5f, .gain = 0.15f, .attack = 0.05f, .release = 0.3f, .crackle = 0.95f}, random);
}
void EatSeed(cSamples& out, cRandom& random) {
  Bite(out, 0, 1.4f, random);
  Bite(out, 0.16f, 1.3f, random);
  Tone(out, At(0.35f), {.seconds = 0.14f, .from = 300.0f, .to = 150.0f, .gain = 0.6f, .attack = 0.01f, .halfLife = 0.05f});
}

// A squish and a pop falling away: a pest is done for (faster, a weed's pod bursting).
void BugKill(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 0.2f, .from = 1500.0f, .to = 300.0f, .q = 1.5f, .gain = 0.9f, .halfLife = 0.05f, .crackle = 0.4f}, random);
  Tone(out, 0, {.seconds = 0.3f, .from = 500.0f, .to = 60.0f, .wave = eWave::Triangle, .gain = 0.7f, .attack = 0.002f, .halfLife = 0.08f});
  Tone(out, 0, {.seconds = 0.04f, .from = 1200.0f, .to = 400.0f, .gain = 0.5f, .attack = 0.001f, .halfLife = 0.01f});
}

// A puff of spray: a click hits a pest.
void BugPst(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.03f, .from = 150.0f, .to = 90.0f, .gain = 0.5f, .attack = 0.001f, .halfLife = 0.01f});
  Noise(out, 0, {.seconds = 0.32f, .from = 4500.0f, .to = 3500.0f, .filter = eFilter::High, .q = 0.6f, .gain = 0.6f, .attack = 0.01f,
                 .release = 0.18f}, random);
}

// ---------------------------------------------------------------------------
// Items.

// Water from a can: a steady pour full of small bubbles.
void CanWater(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 1.8f, .from = 1800.0f, .to = 1400.0f, .q = 0.6f, .gain = 0.3f, .attack = 0.15f, .release = 0.4f}, random);
  Noise(out, 0, {.seconds = 1.8f, .from = 500.0f, .filter = eFilter::Low, .q = 0.7f, .gain = 0.2f, .attack = 0.15f, .release = 0.4f}, random);
  Bubbles(out, 0.05f, 1.6f, 90, 400.0f, 1600.0f, 0.25f, random);
}

// Taps: a squeak of the handle then the running water; the old tap clanks first.
void Faucet(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.25f, .from = 1100.0f, .to = 1500.0f, .wave = eWave::Triangle, .gain = 0.25f, .attack = 0.02f,
                .vibratoRate = 30.0f, .vibratoDepth = 0.4f, .cutoff = 3000.0f, .release = 0.05f});
  Noise(out, At(0.2f), {.seconds = 1.3f, .from = 2200.0f, .q = 0.5f, .gain = 0.35f, .attack = 0.05f, .release = 0.4f}, random);
  Noise(out, At(0.2f), {.seconds = 1.3f, .from = 700.0f, .filter = eFilter::Low, .q = 0.7f, .gain = 0.2f, .attack = 0.05f, .release = 0.4f}, random);
  Bubbles(out, 0.25f, 1.1f, 60, 500.0f, 2000.0f, 0.2f, random);
}
void FaucetB(cSamples& out, cRandom& random) {
  FmBell(out, 0, 900.0f, 0.3f, 0.3f, 1.41f, 2.5f);
  Noise(out, At(0.05f), {.seconds = 1.1f, .from = 1600.0f, .q = 0.5f, .gain = 0.4f, .attack = 0.04f, .release = 0.5f}, random);
  Bubbles(out, 0.1f, 0.9f, 45, 300.0f, 1200.0f, 0.25f, random);
}

// A well: the crank's creak (stick and slip of wood), then the bucket's splash.
void Well(cSamples& out, cRandom& random) {
  float t = 0;
  while (t < 0.9f) {
    Noise(out, At(t), {.seconds = 0.012f, .from = 900.0f, .q = 6.0f, .gain = 0.5f, .halfLife = 0.004f}, random);
    t += 1.0f / (18.0f + 10.0f * Sine(t / 1.8f)) * random.Range(0.8f, 1.2f);
  }
  Tone(out, 0, {.seconds = 0.9f, .from = 420.0f, .to = 380.0f, .wave = eWave::Saw, .gain = 0.1f, .attack = 0.1f, .vibratoRate = 9.0f,
                .vibratoDepth = 0.6f, .cutoff = 1200.0f, .release = 0.2f});
  Noise(out, At(1.0f), {.seconds = 0.6f, .from = 1200.0f, .to = 500.0f, .q = 0.5f, .gain = 0.8f, .attack = 0.005f, .halfLife = 0.15f}, random);
  Bubbles(out, 1.0f, 0.7f, 50, 250.0f, 1000.0f, 0.3f, random);
}

// Compost: bags thump, earth rustles.
void Compost(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.25f, .from = 110.0f, .to = 60.0f, .gain = 0.9f, .attack = 0.003f, .halfLife = 0.06f});
  Noise(out, At(0.05f), {.seconds = 0.7f, .from = 2500.0f, .q = 0.6f, .gain = 0.45f, .attack = 0.05f, .release = 0.3f, .crackle = 0.9f}, random);
  Tone(out, At(0.45f), {.seconds = 0.2f, .from = 95.0f, .to = 60.0f, .gain = 0.5f, .attack = 0.003f, .halfLife = 0.05f});
}

// A tin lid: a clank and its rattle.
void TrashCan(cSamples& out, cRandom& random) {
  FmBell(out, 0, 620.0f, 0.6f, 0.6f, 1.41f, 3.0f);
  FmBell(out, 0, 1130.0f, 0.5f, 0.4f, 1.73f, 2.0f);
  Noise(out, 0, {.seconds = 0.05f, .from = 3000.0f, .q = 1.0f, .gain = 0.5f, .halfLife = 0.01f}, random);
  FmBell(out, At(0.12f), 700.0f, 0.4f, 0.35f, 1.41f, 2.5f);
  FmBell(out, At(0.2f), 660.0f, 0.3f, 0.2f, 1.41f, 2.0f);
}

// The hive stirs: a swarm of buzzes, none quite in tune with another.
void Hive(cSamples& out, cRandom& random) {
  for (int k = 0; k < 7; ++k) {
    const float f = random.Range(160.0f, 280.0f), at = random.Range(0.0f, 0.25f);
    Buzz(out, At(at), 1.5f - at, f, f * random.Range(0.9f, 1.1f), 0.22f, random.Range(0.1f, 0.3f), 0.4f, random);
  }
}

// Nectar into the funnel: two bloops and a splash.
void Funnel(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.09f, .from = 350.0f, .to = 800.0f, .gain = 0.7f, .attack = 0.002f, .halfLife = 0.03f});
  Tone(out, At(0.07f), {.seconds = 0.07f, .from = 500.0f, .to = 1100.0f, .gain = 0.5f, .attack = 0.002f, .halfLife = 0.02f});
  Noise(out, 0, {.seconds = 0.08f, .from = 2500.0f, .q = 1.0f, .gain = 0.2f, .halfLife = 0.02f}, random);
}

// The belt: a motor's hum, the rollers' even clicks and a hiss, looping.
constexpr float kConveyorLoop = 2.0f;
void ConveyorLoop(cSamples& out, cRandom& random) {
  const size_t period = Samples(kConveyorLoop);
  const float hum = LoopFrequency(55.0f, period);
  cSamples steady, clicks, hiss;
  // Steady parts have whole cycles in the loop, so they join themselves; made
  // twice as long and kept from the second period on, the filter has settled.
  Tone(steady, 0, {.seconds = 2 * kConveyorLoop, .from = hum, .to = hum, .wave = eWave::Saw, .gain = 0.5f, .attack = 0, .cutoff = 400.0f, .release = 0});
  Tone(steady, 0, {.seconds = 2 * kConveyorLoop, .from = 2 * hum, .to = 2 * hum, .gain = 0.2f, .attack = 0, .release = 0});
  steady.erase(steady.begin(), steady.begin() + static_cast<std::ptrdiff_t>(period));
  for (size_t i = 0; i < period; ++i) steady[i] *= 0.85f + 0.15f * Sine(6.0 * static_cast<double>(i) / period);
  for (int k = 0; k < 20; ++k) {
    const float at = kConveyorLoop * k / 20.0f;
    FmBell(clicks, At(at), 1800.0f, 0.05f, k % 2 ? 0.12f : 0.18f, 1.41f, 2.0f);
    Noise(clicks, At(at), {.seconds = 0.02f, .from = 3000.0f, .q = 2.0f, .gain = 0.2f, .halfLife = 0.004f}, random);
  }
  Steady(hiss, kConveyorLoop + 0.3f, 2500.0f, eFilter::Band, 0.5f, 0.08f, random);
  JoinLoop(out, hiss, clicks, period, 0.25f);
  for (size_t i = 0; i < period; ++i) out[i] += steady[i];
}
// The belt sets off: a clunk and the hum rising; it stops: the hum falls, a clunk.
void ConveyorStart(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 0.08f, .from = 700.0f, .q = 2.0f, .gain = 0.7f, .halfLife = 0.02f}, random);
  Tone(out, 0, {.seconds = 0.1f, .from = 90.0f, .to = 60.0f, .gain = 0.8f, .attack = 0.002f, .halfLife = 0.03f});
  Tone(out, 0, {.seconds = 0.9f, .from = 20.0f, .to = 55.0f, .wave = eWave::Saw, .gain = 0.5f, .attack = 0.3f, .cutoff = 400.0f, .release = 0.2f});
  Tone(out, 0, {.seconds = 0.9f, .from = 40.0f, .to = 110.0f, .gain = 0.3f, .attack = 0.3f, .release = 0.2f});
}
void ConveyorStop(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.7f, .from = 55.0f, .to = 20.0f, .wave = eWave::Saw, .gain = 0.5f, .attack = 0.01f, .halfLife = 0.25f, .cutoff = 400.0f});
  Tone(out, 0, {.seconds = 0.7f, .from = 110.0f, .to = 40.0f, .gain = 0.3f, .attack = 0.01f, .halfLife = 0.25f});
  Noise(out, At(0.6f), {.seconds = 0.08f, .from = 600.0f, .q = 2.0f, .gain = 0.7f, .halfLife = 0.02f}, random);
  Tone(out, At(0.6f), {.seconds = 0.12f, .from = 80.0f, .to = 55.0f, .gain = 0.8f, .attack = 0.002f, .halfLife = 0.03f});
}

// ---------------------------------------------------------------------------
// Flowers.

// A cactus fires a spine: a quick falling swish ("thwip").
void Cactus(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 0.18f, .from = 4000.0f, .to = 900.0f, .q = 2.5f, .gain = 0.9f, .halfLife = 0.05f}, random);
  Tone(out, 0, {.seconds = 0.12f, .from = 1400.0f, .to = 500.0f, .wave = eWave::Triangle, .gain = 0.3f, .attack = 0.002f, .halfLife = 0.04f});
}
// A weed spits its pod: a pop and a rising spurt.
void WeedShot(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.08f, .from = 120.0f, .to = 60.0f, .gain = 0.9f, .attack = 0.001f, .halfLife = 0.02f});
  Noise(out, 0, {.seconds = 0.25f, .from = 800.0f, .to = 2000.0f, .q = 1.5f, .gain = 0.6f, .attack = 0.01f, .halfLife = 0.07f}, random);
  Tone(out, 0, {.seconds = 0.2f, .from = 300.0f, .to = 700.0f, .gain = 0.3f, .attack = 0.005f, .halfLife = 0.05f});
}
// A short soft beep: a flower's water runs low (repeated quickly, often).
void FlowerWarning(cSamples& out, cRandom&) {
  Tone(out, 0, {.seconds = 0.11f, .from = 1480.0f, .to = 1480.0f, .wave = eWave::Square, .gain = 0.35f, .attack = 0.003f,
                .cutoff = 3000.0f, .release = 0.03f});
}
// A little "uh-oh" falling: a flower wants water.
void NeedWater(cSamples& out, cRandom&) {
  Tone(out, 0, {.seconds = 0.18f, .from = 587.0f, .to = 587.0f, .wave = eWave::Triangle, .gain = 0.5f, .attack = 0.02f, .release = 0.05f});
  Tone(out, At(0.2f), {.seconds = 0.38f, .from = 494.0f, .to = 440.0f, .wave = eWave::Triangle, .gain = 0.5f, .attack = 0.02f,
                       .vibratoRate = 6.0f, .vibratoDepth = 0.25f, .release = 0.15f});
}
// A sweet sparkle: nectar is ready.
void Nectar(cSamples& out, cRandom& random) {
  FmBell(out, 0, 1568.0f, 0.7f, 0.45f, 2.0f, 1.0f);
  FmBell(out, At(0.06f), 2349.0f, 0.6f, 0.35f, 2.0f, 0.8f);
  Noise(out, 0, {.seconds = 0.4f, .from = 7000.0f, .q = 3.0f, .gain = 0.1f, .halfLife = 0.1f}, random);
}
// A sigh falling with a dry rustle: a flower withers, or a weed is pulled.
void Wither(cSamples& out, cRandom& random) {
  Tone(out, 0, {.seconds = 0.9f, .from = 520.0f, .to = 180.0f, .wave = eWave::Triangle, .gain = 0.45f, .attack = 0.02f,
                .vibratoRate = 4.0f, .vibratoDepth = 0.4f, .cutoff = 1500.0f, .release = 0.3f});
  Noise(out, 0, {.seconds = 0.8f, .from = 3000.0f, .to = 1500.0f, .q = 0.6f, .gain = 0.3f, .attack = 0.05f, .release = 0.3f, .crackle = 0.93f}, random);
}
// A soft "bwomp" of two falling notes: a flower is lost.
void FlowerFail(cSamples& out, cRandom&) {
  Tone(out, 0, {.seconds = 0.3f, .from = 294.0f, .to = 277.0f, .wave = eWave::Square, .gain = 0.45f, .attack = 0.01f, .cutoff = 900.0f, .release = 0.05f});
  Tone(out, At(0.3f), {.seconds = 0.6f, .from = 220.0f, .to = 196.0f, .wave = eWave::Square, .gain = 0.45f, .attack = 0.01f,
                       .vibratoRate = 5.0f, .vibratoDepth = 0.3f, .cutoff = 700.0f, .release = 0.25f});
}

// ---------------------------------------------------------------------------
// Weather and the field's air, most of them loops.

// The meadow by day: wind in gusts, birds here and there.
constexpr float kFieldLoop = 16.0f;
void Field(cSamples& out, cRandom& random) {
  const size_t period = Samples(kFieldLoop);
  cSamples wind, birds;
  Steady(wind, kFieldLoop + 1.0f, 450.0f, eFilter::Low, 0.7f, 0.6f, random);
  Steady(wind, kFieldLoop + 1.0f, 2500.0f, eFilter::Band, 0.5f, 0.08f, random);
  // Gusts with whole cycles in the loop.
  for (size_t i = 0; i < wind.size(); ++i) {
    const double u = static_cast<double>(i % period) / period;
    wind[i] *= 0.6f + 0.25f * Sine(2 * u) + 0.15f * Sine(5 * u + 0.3);
  }
  for (int k = 0; k < 11; ++k) Chirp(birds, kFieldLoop * (k + random.Range(0.0f, 0.7f)) / 11.0f, static_cast<int>(random.Below(3)), random);
  JoinLoop(out, wind, birds, period, 1.0f);
}

// Night: the cicadas' swelling whirr and crickets' triple chirps over still air.
constexpr float kCicadaLoop = 12.0f;
void Cicada(cSamples& out, cRandom& random) {
  const size_t period = Samples(kCicadaLoop);
  cSamples whirr, chirps;
  Steady(whirr, kCicadaLoop + 0.5f, 5200.0f, eFilter::Band, 8.0f, 0.5f, random);
  Steady(whirr, kCicadaLoop + 0.5f, 300.0f, eFilter::Low, 0.7f, 0.1f, random);
  const float pulse = LoopFrequency(95.0f, period);
  for (size_t i = 0; i < whirr.size(); ++i) {
    const double u = static_cast<double>(i % period) / period, t = static_cast<double>(i % period) / kSampleRate;
    const float swell = 0.35f + 0.3f * Sine(3 * u) + 0.1f * Sine(7 * u + 0.2);
    whirr[i] *= swell * (0.6f + 0.4f * Sine(pulse * t));
  }
  for (int cricket = 0; cricket < 2; ++cricket) {
    const float pitch = cricket ? 3900.0f : 4400.0f, every = kCicadaLoop / (cricket ? 11 : 15);
    for (float t = cricket ? 0.37f : 0.0f; t < kCicadaLoop; t += every) {
      for (int k = 0; k < 3; ++k)
        Tone(chirps, At(t + 0.05f * k), {.seconds = 0.022f, .from = pitch, .to = pitch, .gain = cricket ? 0.12f : 0.16f, .attack = 0.004f, .release = 0.008f});
    }
  }
  JoinLoop(out, whirr, chirps, period, 0.5f);
}

// Rain: a wash of hiss and countless drops, looping.
constexpr float kRainLoop = 4.0f;
void Rain(cSamples& out, cRandom& random) {
  const size_t period = Samples(kRainLoop);
  cSamples wash, drops;
  Steady(wash, kRainLoop + 0.5f, 3000.0f, eFilter::Band, 0.4f, 0.3f, random);
  Steady(wash, kRainLoop + 0.5f, 400.0f, eFilter::Low, 0.7f, 0.2f, random);
  for (int k = 0; k < 700; ++k)
    Noise(drops, At(random.Uniform() * kRainLoop), {.seconds = 0.015f, .from = Between(random, 2000.0f, 6500.0f), .q = 3.0f,
                                                    .gain = random.Range(0.05f, 0.3f), .attack = 0.0005f, .halfLife = 0.003f}, random);
  for (int k = 0; k < 16; ++k) {
    const float f = Between(random, 900.0f, 2500.0f);
    Tone(drops, At(random.Uniform() * kRainLoop), {.seconds = 0.05f, .from = f, .to = f * 1.5f, .gain = 0.1f, .attack = 0.001f, .halfLife = 0.012f});
  }
  // Softened above 5 kHz, so it patters rather than hisses; both start at
  // rest, so the filter keeps the loop whole.
  cOnePole washSoftly(5000.0f), dropsSoftly(5000.0f);
  for (float& s : wash) s = washSoftly.LowPass(s);
  for (float& s : drops) s = dropsSoftly.LowPass(s);
  JoinLoop(out, wash, drops, period, 0.5f);
}

// Thunder near: a tearing crack, then the rolls. Far: only the rolls, deeper.
void ThunderClose(cSamples& out, cRandom& random) {
  Noise(out, 0, {.seconds = 0.3f, .from = 3000.0f, .to = 1200.0f, .q = 0.5f, .gain = 0.9f, .attack = 0.002f, .halfLife = 0.06f, .crackle = 0.3f}, random);
  for (int k = 0; k < 6; ++k)
    Noise(out, At(random.Range(0.02f, 0.4f)), {.seconds = 0.12f, .from = Between(random, 800.0f, 3000.0f), .q = 0.8f, .gain = 0.5f,
                                              .attack = 0.002f, .halfLife = 0.03f, .crackle = 0.5f}, random);
  const float rolls[][3] = {{0.05f, 4.4f, 1.0f}, {0.5f, 3.2f, 0.8f}, {1.2f, 2.8f, 0.7f}, {2.0f, 2.3f, 0.5f}};
  for (const auto& r : rolls) Roll(out, r[0], r[1], random.Range(140.0f, 200.0f), 60.0f, r[2], random);
}
void ThunderFar(cSamples& out, cRandom& random) {
  const float rolls[][3] = {{0.0f, 4.8f, 1.0f}, {0.8f, 3.8f, 0.8f}, {1.7f, 3.2f, 0.7f}, {2.9f, 2.0f, 0.5f}};
  for (const auto& r : rolls) Roll(out, r[0], r[1], random.Range(90.0f, 130.0f), 45.0f, r[2], random);
  Noise(out, At(0.3f), {.seconds = 3.0f, .from = 300.0f, .q = 0.5f, .gain = 0.15f, .attack = 0.6f, .release = 1.5f}, random);
}

// ---------------------------------------------------------------------------
// The sound list. Loudness is that of the loudest twentieth of a second, in dB
// of full scale, set after the room: it says how present a sound is against
// the others at the volume the game plays it. A loop is made exactly its
// period long and joins itself; the rest end at rest.

struct sEffect {
  const char* name;  // "Audio/" + name + ".ogg"
  void (*make)(cSamples&, cRandom&);
  float loudness;
  float room;  // wet share of the room
  bool loop;
};

const sEffect kEffects[] = {
    {"sfx/menu_mouseover", MouseOver, -9.0f, 0.15f, false},
    {"sfx/menu_click", Click, -10.0f, 0.2f, false},
    {"sfx/menu_disabled", Disabled, -8.0f, 0.1f, false},
    {"sfx/gui_click", GuiClick, -12.0f, 0.15f, false},
    {"sfx/gui_plant", GuiPlant, -11.0f, 0.15f, false},
    {"sfx/gui_buy", GuiBuy, -9.0f, 0.2f, false},
    {"sfx/gui_upgrade", GuiUpgrade, -9.0f, 0.25f, false},
    {"sfx/gui_coin", GuiCoin, -14.0f, 0.15f, false},
    {"sfx/gui_coinb", GuiCoinB, -14.0f, 0.15f, false},
    {"sfx/gui_hiddencollected", GuiHiddenCollected, -9.0f, 0.3f, false},
    {"sfx/gui_usepowerup", GuiUsePowerUp, -8.0f, 0.25f, false},
    {"sfx/attack_antiairhit", AntiAirHit, -9.0f, 0.15f, false},
    {"sfx/event_neworder", NewOrder, -9.0f, 0.25f, false},
    {"sfx/event_warning", Warning, -10.0f, 0.15f, false},
    {"sfx/event_fail", Fail, -10.0f, 0.2f, false},
    {"sfx/event_completed", Completed, -9.0f, 0.25f, false},
    {"sfx/event_jar", Jar, -10.0f, 0.25f, false},
    {"sfx/event_bell", Bell, -11.0f, 0.2f, false},
    {"sfx/event_ordertime", OrderTime, -11.0f, 0.15f, false},
    {"sfx/event_winlevel", WinLevel, -8.0f, 0.3f, false},
    {"sfx/event_loselevel", LoseLevel, -9.0f, 0.3f, false},
    {"sfx/event_goalreached", GoalReached, -8.0f, 0.3f, false},
    {"sfx/event_expertreached", ExpertReached, -8.0f, 0.3f, false},
    {"sfx/event_hiddencollected", EventHiddenCollected, -10.0f, 0.2f, false},
    {"sfx/event_instantbloom", InstantBloom, -10.0f, 0.3f, false},
    {"sfx/bee_regular_start", BeeStart, -12.0f, 0.1f, false},
    {"sfx/bug_eatflower", EatFlower, -11.0f, 0.1f, false},
    {"sfx/bug_eat_seed", EatSeed, -11.0f, 0.1f, false},
    {"sfx/bug_kill", BugKill, -9.0f, 0.15f, false},
    {"sfx/bug_pst", BugPst, -12.0f, 0.1f, false},
    {"sfx/item_can_water", CanWater, -13.0f, 0.1f, false},
    {"sfx/item_faucet", Faucet, -12.0f, 0.15f, false},
    {"sfx/item_faucetb", FaucetB, -12.0f, 0.15f, false},
    {"sfx/item_well", Well, -11.0f, 0.2f, false},
    {"sfx/item_compost", Compost, -11.0f, 0.1f, false},
    {"sfx/item_trashcan", TrashCan, -11.0f, 0.15f, false},
    {"sfx/item_hive", Hive, -12.0f, 0.1f, false},
    {"sfx/item_funnel4", Funnel, -12.0f, 0.15f, false},
    {"sfx/item_conveyor_loop2", ConveyorLoop, -16.0f, 0.0f, true},
    {"sfx/item_conveyor_start", ConveyorStart, -12.0f, 0.1f, false},
    {"sfx/item_conveyor_stop", ConveyorStop, -12.0f, 0.1f, false},
    {"sfx/item_flower_cactus", Cactus, -11.0f, 0.1f, false},
    {"sfx/item_flower_weed", WeedShot, -11.0f, 0.1f, false},
    {"sfx/item_flower_warning", FlowerWarning, -12.0f, 0.1f, false},
    {"sfx/item_flower_needwater", NeedWater, -11.0f, 0.15f, false},
    {"sfx/item_flower_nectar", Nectar, -11.0f, 0.2f, false},
    {"sfx/item_flower_wither", Wither, -11.0f, 0.15f, false},
    {"sfx/item_flower_fail", FlowerFail, -11.0f, 0.15f, false},
    {"sfx/ambient_field", Field, -18.0f, 0.0f, true},
    {"sfx/ambient_cicada", Cicada, -22.0f, 0.0f, true},
    {"sfx/ambient_rain_short", Rain, -15.0f, 0.0f, true},
    {"sfx/ambient_thunder_close", ThunderClose, -6.0f, 0.0f, false},
    {"sfx/ambient_thunder_far", ThunderFar, -10.0f, 0.0f, false},
};

bool MakeEffect(const sEffect& effect, sJobContext& context) {
  cSamples samples;
  effect.make(samples, context.random);
  if (!effect.loop) {
    if (effect.room > 0) {
      samples.resize(samples.size() + Samples(0.15f), 0.0f);  // room for the echo to die
      Room(samples, effect.room, 0.5f, cRandom::Hash(effect.name));
    }
    // Fade the last few milliseconds, so the buffer ends at rest.
    const size_t fade = Samples(0.01f);
    for (size_t i = 0; i < fade && i < samples.size(); ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  SetLoudness(samples, effect.loudness, kCeiling);
  if (!WriteOgg(context.Out(std::string("Audio/") + effect.name + ".ogg"), samples, 1, 0.5f,
                static_cast<uint32_t>(cRandom::Hash(effect.name))))
    return context.Fail(std::string("cannot write ") + effect.name);
  context.manifest.Add("sound", effect.name, effect.loop ? "1 loop" : "1 once");
  return true;
}

}  // namespace

void AddSoundJobs(cJobList& jobs) {
  for (const sEffect& effect : kEffects) {
    jobs.Add(std::string("sound ") + effect.name, [&effect](sJobContext& context) { return MakeEffect(effect, context); });
  }
}
