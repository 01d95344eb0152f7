#pragma once
// The synthesiser: oscillators, envelopes, filters, plucked strings, FM
// bells and a small room, all on float samples at 44,100 Hz. Noise comes
// from the generator's own random numbers, so a sound is the same on every run.

#include <cstdint>
#include <vector>

#include "kit/Random.h"

constexpr int32_t kSampleRate = 44100;
// The highest peak a finished sound is given: the encoder's ripple adds a
// little on decoding, which must stay clear of full scale.
constexpr float kCeiling = 0.7f;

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

// A tone gliding from one pitch to another (exponentially), under an attack
// and an exponential fall, with an optional vibrato and a one-pole low-pass;
// it ends with a short fade, so it stops at rest.
enum class eWave { Sine, Triangle, Saw, Square };
float Wave(eWave wave, double phase);
struct sTone {
  float seconds = 0.2f;
  float from = 440.0f, to = 0.0f;  // Hz; `to` 0 stays at `from`
  eWave wave = eWave::Sine;
  float gain = 0.5f;
  float attack = 0.005f;
  float halfLife = 0.0f;  // 0: held at full level to the end
  float vibratoRate = 0.0f, vibratoDepth = 0.0f;  // Hz, semitones
  float cutoff = 0.0f;                            // Hz; 0 leaves it unfiltered
  float release = 0.01f;                          // the fade at the end
};
void Tone(cSamples& out, int64_t start, const sTone& tone);

// Noise through a resonant filter whose frequency glides like a tone's pitch.
enum class eFilter { Low, Band, High };
struct sNoise {
  float seconds = 0.1f;
  float from = 2000.0f, to = 0.0f;  // Hz; `to` 0 stays at `from`
  eFilter filter = eFilter::Band;
  float q = 1.0f;
  float gain = 0.5f;
  float attack = 0.002f;
  float halfLife = 0.0f;  // 0: held
  float release = 0.01f;
  float crackle = 0.0f;  // 0: smooth hiss; towards 1: sparse grains (crunch, rustle)
};
void Noise(cSamples& out, int64_t start, const sNoise& noise, cRandom& random);

// A brass-like voice (a sawtooth whose filter opens with the breath) and a
// warm pad (three detuned saws, slowly swelling): for fanfares and chords.
void Brass(cSamples& out, int64_t start, float frequency, float seconds, float gain, float brightness);
void Pad(cSamples& out, int64_t start, float frequency, float seconds, float gain, float brightness);

// Loops. A sound made longer than its period becomes periodic: Fold lays what
// rings on past the period over its start (for struck, decaying voices);
// Crossfade blends the part past the period into the start with equal power
// (for steady beds such as wind or hiss). Interleaved frames of `channels`.
void FoldLoop(cSamples& samples, size_t period, int channels = 1);
void CrossfadeLoop(cSamples& samples, size_t period, size_t fade, int channels = 1);
// The nearest frequency with a whole number of cycles in `period` samples, so
// a steady oscillator joins itself across the loop.
float LoopFrequency(float frequency, size_t period);

// The loudness of a sound: the level of its loudest twentieth of a second
// (above 100 Hz, where the ear hears little), in dB of full scale.
float Loudness(const cSamples& samples, int channels = 1);
// Holds every sample within `ceiling` by a gain that dips smoothly around the
// peaks (a few milliseconds down, fifty up) instead of clipping them.
void Limit(cSamples& samples, float ceiling, int channels = 1);
// Scales to the given loudness; peaks above `peak` are limited, by at most
// 6 dB, and past that the whole sound stays quieter.
void SetLoudness(cSamples& samples, float decibels, float peak, int channels = 1);

// The frequency of a MIDI note number.
float NoteFrequency(float note);
// Peak normalised to `peak`; silence stays silent.
void Normalize(cSamples& samples, float peak);
