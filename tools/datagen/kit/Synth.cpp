/*
 * Synthesises sounds into float buffers and finishes them. Each voice turns its seconds into a
 * sample count, lengthens the buffer with Grow and adds itself from `start`, so voices written to
 * one buffer mix; phases are counted in cycles, not radians. The finishing functions then work on
 * the whole buffer: reverberation, a cut to a seamless loop, and the level. Level belongs last, as
 * the other steps change the peaks.
 */
#include "kit/Synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Only ever lengthens, with silence, so a voice can add to what is there. Voices call it before
// their loop because they index without checks; `start` must not be negative.
void Grow(cSamples& out, int64_t end) {
  if (end > static_cast<int64_t>(out.size())) out.resize(static_cast<size_t>(end), 0.0f);
}
}  // namespace

float Sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }
// Starts a cycle at -1, not 0: phase 0.25 gives 0, 0.5 gives 1 and 0.75 gives 0 again.
float Triangle(double phase) {
  const double f = phase - std::floor(phase);
  return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}
float Saw(double phase) {
  const double f = phase - std::floor(phase);
  // The second factor is 0 at both ends of the cycle and close to 1 elsewhere, so the jump from 1
  // to -1 passes through zero. At f = 0.95 it is still about 0.985.
  return static_cast<float>(2.0 * f - 1.0) * static_cast<float>(1.0 - std::pow(2.0 * std::fabs(f - 0.5), 40.0));
}
float Square(double phase, float width) {
  const double f = phase - std::floor(phase);
  return f < width ? 1.0f : -1.0f;
}

// `hold` is the time at which the release starts. An attack or decay of 0 skips its branch, so
// neither is divided by.
float sEnvelope::At(float t, float hold) const {
  if (t < 0) return 0;
  float level;
  if (t < attack) level = t / attack;
  else if (t < attack + decay) level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
  else level = sustain;
  if (t > hold) {
    // The longer hold keeps the inner call out of this branch, so it returns the level reached at
    // release. With attack 0.1 and hold 0.05 the fall starts from 0.5 rather than jumping to the
    // sustain level.
    const float held = At(hold, hold + 1.0f);
    level = std::fmax(0.0f, held * (1.0f - (t - hold) / release));
  }
  return level;
}

float Decay(float t, float halfLife, float attack) {
  if (t < 0) return 0;
  const float rise = t < attack ? t / attack : 1.0f;
  // The fall already runs during the attack, so the peak lies a little below 1.
  return rise * std::exp2(-t / halfLife);
}

// The share of the distance to the input covered per sample: 1,000 Hz at 44,100 Hz gives about
// 0.133. A cutoff of 0 would give 0, and the output would never move.
cOnePole::cOnePole(float cutoff) : m_A(1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoff / kSampleRate)) {}
float cOnePole::LowPass(float x) { return m_Y += m_A * (x - m_Y); }

// The damping must be set before SetCutoff runs, as the stability limit there depends on it.
cResonant::cResonant(float cutoff, float q) : m_Damp(1.0f / q) { SetCutoff(cutoff); }
void cResonant::SetCutoff(float cutoff) {
  m_F = 2.0f * static_cast<float>(std::sin(3.14159265358979 * std::min(cutoff, kSampleRate / 6.0f) / kSampleRate));
  // A wide band high up would ring up without end: keep f² + 2·f·damping below 4.
  m_F = std::fmin(m_F, 0.98f * (std::sqrt(4.0f + m_Damp * m_Damp) - m_Damp));
}
// The order matters: low takes the old band, high takes the new low, and band takes the new high.
// The stability limit in SetCutoff holds for this order.
void cResonant::Step(float x, float& low, float& band, float& high) {
  m_Low += m_F * m_Band;
  high = x - m_Low - m_Damp * m_Band;
  m_Band += m_F * high;
  low = m_Low, band = m_Band;
}

void Pluck(cSamples& out, int64_t start, float frequency, float seconds, float gain, float brightness, cRandom& random) {
  // A delay line of one period filled with noise, averaged as it circulates.
  const auto period = static_cast<size_t>(std::max(2.0f, kSampleRate / frequency));
  std::vector<float> line(period);
  cOnePole soften(2000.0f + 8000.0f * brightness);
  for (float& s : line) s = soften.LowPass(random.Range(-1.0f, 1.0f));
  const auto n = static_cast<int64_t>(seconds * kSampleRate);
  Grow(out, start + n);
  float previous = 0;
  // Twice this is the gain of a trip round the line: 0.997 at brightness 0, 0.9994 at 1. At
  // brightness 1.25 it would reach 1 and the lowest part of the sound would no longer die away.
  const float keep = 0.4985f + 0.0012f * brightness;
  for (int64_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i) % period;
    const float s = line[k];
    line[k] = keep * (s + previous);
    previous = s;
    // The string may still be sounding when its time is up, so the last 400 samples ramp down to
    // avoid a click.
    const float fade = i > n - 400 ? static_cast<float>(n - i) / 400.0f : 1.0f;
    out[static_cast<size_t>(start + i)] += s * gain * fade;
  }
}

void FmBell(cSamples& out, int64_t start, float frequency, float seconds, float gain, float ratio, float index) {
  const auto n = static_cast<int64_t>(seconds * kSampleRate);
  Grow(out, start + n);
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float env = Decay(t, seconds * 0.25f, 0.001f);
    // The envelope scales the modulation as well as the level, so the strike is rich in overtones
    // and the tail nears a plain sine.
    const double modulator = index * env * Sine(frequency * ratio * t);
    const float fade = i > n - 200 ? static_cast<float>(n - i) / 200.0f : 1.0f;
    // `index` is in radians while Sine takes cycles, hence the division. The decay has only fallen
    // to 1/16 by the end, so the fade is needed to close it.
    out[static_cast<size_t>(start + i)] += gain * env * fade * Sine(frequency * t + modulator / kTwoPi);
  }
}

void Marimba(cSamples& out, int64_t start, float frequency, float seconds, float gain) {
  // A tuned bar's partials: 1, about 4 and about 10 times the fundamental.
  const float partials[][3] = {{1.0f, 1.0f, 0.32f}, {3.93f, 0.28f, 0.08f}, {9.8f, 0.08f, 0.03f}};
  const auto n = static_cast<int64_t>(seconds * kSampleRate);
  Grow(out, start + n);
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float s = 0;
    // Each row is a frequency ratio, a level and a half-life. Higher partials die sooner: after
    // 0.16 s the first is at 0.71 of its level, the second at 0.25.
    for (const auto& p : partials) s += p[1] * Decay(t, p[2], 0.0015f) * Sine(frequency * p[0] * t);
    const float fade = i > n - 200 ? static_cast<float>(n - i) / 200.0f : 1.0f;
    out[static_cast<size_t>(start + i)] += gain * fade * s;
  }
}

// Handles a single channel, so interleaved samples would bleed into each other. The buffer isn't
// lengthened: the tail stops at its end, and silence must be left there for it to ring out.
void Room(cSamples& samples, float wet, float size, uint64_t seed) {
  // Four damped combs in parallel, then two all-passes, with lengths a
  // little different for each seed (so the two sides of a stereo piece differ).
  cRandom random(seed);
  const float combs[4] = {1116, 1188, 1277, 1356};
  const float passes[2] = {556, 341};
  std::vector<std::vector<float>> combLines, passLines;
  // The seed's draws are taken in a fixed order, combs before all-passes, so a seed gives the same
  // room each time. `size` must leave each line at least one sample long, as positions wrap by its
  // length.
  for (float c : combs) combLines.emplace_back(static_cast<size_t>(c * size + random.Range(0, 23)), 0.0f);
  for (float p : passes) passLines.emplace_back(static_cast<size_t>(p * size + random.Range(0, 11)), 0.0f);
  std::vector<size_t> combAt(4, 0), passAt(2, 0);
  std::vector<float> damped(4, 0.0f);
  for (float& sample : samples) {
    const float in = sample * 0.2f;
    float sum = 0;
    for (size_t k = 0; k < 4; ++k) {
      std::vector<float>& line = combLines[k];
      const float out = line[combAt[k]];
      damped[k] = out * 0.7f + damped[k] * 0.3f;
      // The feedback of 0.8 makes echoes die out, and the smoothing above, whose gain is 1 for
      // slow signals, takes the high frequencies out sooner.
      line[combAt[k]] = in + damped[k] * 0.8f;
      combAt[k] = (combAt[k] + 1) % line.size();
      sum += out;
    }
    for (size_t k = 0; k < 2; ++k) {
      std::vector<float>& line = passLines[k];
      const float delayed = line[passAt[k]];
      const float out = -sum + delayed;
      line[passAt[k]] = sum + delayed * 0.5f;
      passAt[k] = (passAt[k] + 1) % line.size();
      sum = out;
    }
    // At wet 0.5 the dry sound keeps 0.75 and the room gets 0.5; at wet 0 the samples come through
    // unchanged.
    sample = sample * (1.0f - wet * 0.5f) + sum * wet;
  }
}

float Wave(eWave wave, double phase) {
  switch (wave) {
    case eWave::Sine: return Sine(phase);
    case eWave::Triangle: return Triangle(phase);
    case eWave::Saw: return Saw(phase);
    case eWave::Square: return Square(phase);
  }
  return 0;
}

namespace {
// The level at t of a sound of `seconds`: attack, fall, and the fade at its end.
float Shape(float t, float seconds, float attack, float halfLife, float release) {
  // A half-life of 0 means no fall: full level after the attack until the release.
  float level = halfLife > 0 ? Decay(t, halfLife, attack) : (t < attack ? t / attack : 1.0f);
  if (release > 0 && t > seconds - release) level *= std::fmax(0.0f, (seconds - t) / release);
  return level;
}

// A sawtooth with its step smoothed over one sample (little aliasing, cheap).
float SmoothSaw(double phase, double step) {
  double t = phase - std::floor(phase);
  double s = 2.0 * t - 1.0;
  // `step` is the phase advanced per sample. The corrections on both sides of the wrap meet at 0
  // there: at t = 0 the value -1 becomes -1 + 1 = 0, and one step away the correction has
  // vanished.
  if (t < step) {
    t /= step;
    s -= t + t - t * t - 1.0;
  } else if (t > 1.0 - step) {
    t = (t - 1.0) / step;
    s -= t * t + t + t + 1.0;
  }
  return static_cast<float>(s);
}
}  // namespace

void Tone(cSamples& out, int64_t start, const sTone& tone) {
  const auto n = static_cast<int64_t>(tone.seconds * kSampleRate);
  Grow(out, start + n);
  // The glide is exponential, so it covers equal musical intervals in equal times: from 200 to 800
  // Hz it passes 400 halfway. A target of 0 or less keeps the pitch constant.
  const double glide = tone.to > 0 ? std::log(static_cast<double>(tone.to) / tone.from) : 0.0;
  cOnePole soften(tone.cutoff > 0 ? tone.cutoff : 1.0f);
  double phase = 0;
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    double f = tone.from * std::exp(glide * t / tone.seconds);
    if (tone.vibratoDepth > 0) f *= std::exp2(tone.vibratoDepth / 12.0 * Sine(tone.vibratoRate * t));
    // Adding up the phase keeps the wave continuous as the frequency changes; frequency times time
    // would jump.
    phase += f / kSampleRate;
    float s = Wave(tone.wave, phase);
    if (tone.cutoff > 0) s = soften.LowPass(s);
    out[static_cast<size_t>(start + i)] += tone.gain * Shape(t, tone.seconds, tone.attack, tone.halfLife, tone.release) * s;
  }
}

void Noise(cSamples& out, int64_t start, const sNoise& noise, cRandom& random) {
  const auto n = static_cast<int64_t>(noise.seconds * kSampleRate);
  Grow(out, start + n);
  const double glide = noise.to > 0 ? std::log(static_cast<double>(noise.to) / noise.from) : 0.0;
  cResonant filter(noise.from, noise.q);
  // Grains: each sample is a grain with probability `density`, louder the rarer they are.
  const float density = 1.0f - 0.995f * noise.crackle;
  // Keeps the average power the same: at crackle 1 the density is 0.005 and each grain 14.1 times
  // louder, and 0.005 x 14.1² is 1.
  const float grain = 1.0f / std::sqrt(density);
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // Setting the cutoff costs a sine and a root, so it is done every 32 samples; the filter keeps
    // its state across the change.
    if (i % 32 == 0) filter.SetCutoff(static_cast<float>(noise.from * std::exp(glide * t / noise.seconds)));
    float x = random.Range(-1.0f, 1.0f);
    // Crackle takes a second random number per sample, so switching it on also changes what later
    // sounds draw from the same generator.
    if (noise.crackle > 0) x = random.Uniform() < density ? x * grain : 0.0f;
    float low, band, high;
    filter.Step(x, low, band, high);
    // The band output peaks at about q times the input, so dividing by q keeps narrow bands from
    // getting louder.
    const float s = noise.filter == eFilter::Low ? low : noise.filter == eFilter::High ? high : band / noise.q;
    out[static_cast<size_t>(start + i)] += noise.gain * Shape(t, noise.seconds, noise.attack, noise.halfLife, noise.release) * s;
  }
}

void Brass(cSamples& out, int64_t start, float frequency, float seconds, float gain, float brightness) {
  const auto n = static_cast<int64_t>(seconds * kSampleRate);
  Grow(out, start + n);
  cResonant filter(frequency, 1.2f);
  double phase = 0;
  const double step = frequency / static_cast<double>(kSampleRate);
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // The breath: the filter opens fast, then settles; a late, slow vibrato.
    const float breath = std::fmin(1.0f, t / 0.03f) * (0.7f + 0.3f * std::exp2(-t / 0.08f));
    // The cutoff is a multiple of the note, so the tone colour follows the pitch: it starts at the
    // fundamental and at brightness 1 settles at 1 + 0.7 x 6.5 = 5.55 times it.
    if (i % 16 == 0) filter.SetCutoff(frequency * (1.0f + breath * (1.5f + 5.0f * brightness)));
    const float vibrato = t > 0.2f ? 0.004f * Sine(5.5 * t) : 0.0f;
    phase += step * (1.0f + vibrato);
    float low, band, high;
    filter.Step(SmoothSaw(phase, step), low, band, high);
    out[static_cast<size_t>(start + i)] += gain * Shape(t, seconds, 0.02f, 0.0f, std::fmin(0.12f, seconds * 0.4f)) * breath * low;
  }
}

void Pad(cSamples& out, int64_t start, float frequency, float seconds, float gain, float brightness) {
  const auto n = static_cast<int64_t>(seconds * kSampleRate);
  Grow(out, start + n);
  // Slightly apart so the three saws beat slowly: at 440 Hz they lie at about 438.2, 440 and 442.
  // The differing start phases below keep their steps from coinciding at the onset.
  const float detune[3] = {0.996f, 1.0f, 1.0045f};
  double phases[3] = {0.0, 0.31, 0.67};
  cOnePole first(frequency * (1.5f + 4.0f * brightness)), second(frequency * (1.5f + 4.0f * brightness));
  // The swell takes at most 30% of the length and the release at most 40%, so they don't overlap
  // even in a short note.
  const float swell = std::fmin(0.6f, seconds * 0.3f);
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float s = 0;
    for (int k = 0; k < 3; ++k) {
      const double step = frequency * detune[k] / static_cast<double>(kSampleRate);
      phases[k] += step;
      s += SmoothSaw(phases[k], step);
    }
    s = second.LowPass(first.LowPass(s / 3.0f));
    out[static_cast<size_t>(start + i)] += gain * Shape(t, seconds, swell, 0.0f, std::fmin(0.5f, seconds * 0.4f)) * s;
  }
}

// Adds whatever rings past the loop's end onto its start, as if the loop had already been playing.
// `period` is in frames and must be above 0; the span is a multiple of the channels, so each
// sample lands on its own channel. With a mono period of 4, sample 9 adds to sample 1.
void FoldLoop(cSamples& samples, size_t period, int channels) {
  const size_t span = period * static_cast<size_t>(channels);
  if (samples.size() < span) samples.resize(span, 0.0f);
  for (size_t i = span; i < samples.size(); ++i) samples[i % span] += samples[i];
  samples.resize(span);
}

// Blends the frames just after the period into the first ones. Frame 0 becomes exactly frame
// `period`, the natural successor of the loop's last frame, so the wrap has no jump. Sine and
// cosine weights keep the power steady when the two parts are unrelated.
void CrossfadeLoop(cSamples& samples, size_t period, size_t fade, int channels) {
  const auto c = static_cast<size_t>(channels);
  if (samples.size() < (period + fade) * c) samples.resize((period + fade) * c, 0.0f);
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade) * 1.5707963f;
    for (size_t k = 0; k < c; ++k) {
      float& into = samples[i * c + k];
      into = into * std::sin(w) + samples[(period + i) * c + k] * std::cos(w);
    }
  }
  samples.resize(period * c);
}

// Moves a frequency to the nearest one with a whole number of cycles in the loop, at least one, so
// its phase meets at the wrap. 100 Hz over 1,000 frames at 44,100 Hz is 2.27 cycles, which becomes
// 2, or 88.2 Hz.
float LoopFrequency(float frequency, size_t period) {
  const double cycles = std::max(1.0, std::round(frequency * static_cast<double>(period) / kSampleRate));
  return static_cast<float>(cycles * kSampleRate / static_cast<double>(period));
}

// The level in decibels of the loudest 50 ms of the channels' average, so short effects aren't
// marked down for the silence around them. Running sums make each window's power a single
// subtraction.
float Loudness(const cSamples& samples, int channels) {
  const auto c = static_cast<size_t>(channels);
  const size_t frames = samples.size() / c, window = kSampleRate / 20, hop = kSampleRate / 200;
  std::vector<double> squares(frames + 1, 0.0);  // running sums of the filtered power
  cOnePole rumble(100.0f);
  for (size_t i = 0; i < frames; ++i) {
    float x = 0;
    for (size_t k = 0; k < c; ++k) x += samples[i * c + k];
    const float y = rumble.HighPass(x / static_cast<float>(c));
    squares[i + 1] = squares[i] + static_cast<double>(y) * y;
  }
  double top = 0;
  for (size_t end = std::min(window, frames); end <= frames && end > 0; end += hop) {
    const size_t begin = end > window ? end - window : 0;
    top = std::max(top, (squares[end] - squares[begin]) / static_cast<double>(end - begin));
    if (end == frames) break;
    // Steps back so the next hop ends exactly on the last frame: with 3,000 frames and a hop of
    // 220, 2,865 becomes 2,780 and then 3,000.
    if (end + hop > frames) end = frames - hop;
  }
  return top > 0 ? static_cast<float>(10.0 * std::log10(top)) : -200.0f;
}

void Limit(cSamples& samples, float ceiling, int channels) {
  const auto c = static_cast<size_t>(channels);
  const size_t frames = samples.size() / c, ahead = kSampleRate / 500;
  // The gain each frame needs, then the least of it over the next few milliseconds.
  std::vector<float> need(frames, 1.0f), gain(frames, 1.0f);
  for (size_t i = 0; i < frames; ++i) {
    for (size_t k = 0; k < c; ++k) {
      const float a = std::fabs(samples[i * c + k]);
      // One gain serves all channels of a frame, which keeps the stereo balance: a sample of 0.8
      // under a ceiling of 0.5 asks for 0.625.
      if (a > ceiling) need[i] = std::fmin(need[i], ceiling / a);
    }
  }
  for (size_t i = 0; i < frames; ++i) {
    float g = 1.0f;
    for (size_t j = i; j < std::min(frames, i + ahead); ++j) g = std::fmin(g, need[j]);
    gain[i] = g;
  }
  // Rise slowly after a peak, fall smoothly before one.
  const float rise = 1.0f / (kSampleRate / 20.0f), fall = 1.0f / static_cast<float>(ahead);
  // This pass and the backward one only ever lower the gain, so no frame ends up above what its
  // peak allows. The final clamp catches rounding.
  for (size_t i = 1; i < frames; ++i) gain[i] = std::fmin(gain[i], gain[i - 1] + rise);
  for (size_t i = frames; i-- > 1;) gain[i - 1] = std::fmin(gain[i - 1], gain[i] + fall);
  for (size_t i = 0; i < frames; ++i) {
    for (size_t k = 0; k < c; ++k) samples[i * c + k] = std::clamp(samples[i * c + k] * gain[i], -ceiling, ceiling);
  }
}

void SetLoudness(cSamples& samples, float decibels, float peak, int channels) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  // The gain stops at twice what would bring the peak to `peak`, so the limiter takes off at most
  // about 6 dB; spiky sounds may therefore stay below the loudness asked for.
  const float gain = std::fmin(std::pow(10.0f, (decibels - Loudness(samples, channels)) / 20.0f), 2.0f * peak / top);
  for (float& s : samples) s *= gain;
  if (top * gain > peak) Limit(samples, peak, channels);
}

// MIDI numbering: 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz. Fractions give pitches
// between the keys.
float NoteFrequency(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

void Normalize(cSamples& samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::fabs(s));
  // Silence is left as it is, since there is no peak to divide by.
  if (top <= 0) return;
  for (float& s : samples) s *= peak / top;
}
