#pragma once
// The synthesiser: oscillators, envelopes, filters, plucked strings, FM
// bells and a small room, all on float samples at 44,100 Hz. Noise comes
// from the generator's own random numbers, so a sound is the same on every run.

#include <cstdint>
#include <vector>

#include "kit/Random.h"

constexpr int32_t kSampleRate = 44100;

using cSamples = std::vector<float>;

// Oscillators at a phase in cycles.
float Sine(double phase);
float Triangle(double phase);
float Saw(double phase);  // softened at the wrap
float Square(double phase, float width = 0.5f);

// Attack, decay to sustain, release after `hold` seconds; the level at t seconds.
struct sEnvelope {
  float attack = 0.005f, decay = 0.1f, sustain = 0.6f, release = 0.2f;
  float At(float t, float hold) const;
};
// An exponential fall from 1 with the given half-life, after a short attack.
float Decay(float t, float halfLife, float attack = 0.002f);

// One-pole low- and high-pass, and a resonant two-pole (state-variable) filter.
class cOnePole {
 public:
  explicit cOnePole(float cutoff);
  float LowPass(float x);
  float HighPass(float x) { return x - LowPass(x); }

 private:
  float m_A, m_Y = 0;
};
class cResonant {
 public:
  cResonant(float cutoff, float q);
  void SetCutoff(float cutoff);
  // Writes the three outputs of one step.
  void Step(float x, float& low, float& band, float& high);

 private:
  float m_F, m_Damp, m_Low = 0, m_Band = 0;
};

// Voices, each added into `out` from sample `start` at `gain`.
void Pluck(cSamples& out, int64_t start, float frequency, float seconds, float gain, float brightness, cRandom& random);
void FmBell(cSamples& out, int64_t start, float frequency, float seconds, float gain, float ratio, float index);
// A struck bar: a few partials of a marimba, each fading at its own rate.
void Marimba(cSamples& out, int64_t start, float frequency, float seconds, float gain);

// A small room: early echoes and a damped feedback tail, mixed back in.
void Room(cSamples& samples, float wet, float size, uint64_t seed);

// The frequency of a MIDI note number.
float NoteFrequency(float note);
// Peak normalised to `peak`; silence stays silent.
void Normalize(cSamples& samples, float peak);
