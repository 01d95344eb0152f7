#include "kit/Synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;

void Grow(cSamples& out, int64_t end) {
  if (end > static_cast<int64_t>(out.size())) out.resize(static_cast<size_t>(end), 0.0f);
}
}  // namespace

float Sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }
float Triangle(double phase) {
  const double f = phase - std::floor(phase);
  return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}
float Saw(double phase) {
  const double f = phase - std::floor(phase);
  return static_cast<float>(2.0 * f - 1.0) * static_cast<float>(1.0 - std::pow(2.0 * std::fabs(f - 0.5), 40.0));
}
float Square(double phase, float width) {
  const double f = phase - std::floor(phase);
  return f < width ? 1.0f : -1.0f;
}

float sEnvelope::At(float t, float hold) const {
  if (t < 0) return 0;
  float level;
  if (t < attack) level = t / attack;
  else if (t < attack + decay) level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
  else level = sustain;
  if (t > hold) {
    const float held = At(hold, hold + 1.0f);
    level = std::fmax(0.0f, held * (1.0f - (t - hold) / release));
  }
  return level;
}

float Decay(float t, float halfLife, float attack) {
  if (t < 0) return 0;
  const float rise = t < attack ? t / attack : 1.0f;
  return rise * std::exp2(-t / halfLife);
}

cOnePole::cOnePole(float cutoff) : m_A(1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoff / kSampleRate)) {}
float cOnePole::LowPass(float x) { return m_Y += m_A * (x - m_Y); }

cResonant::cResonant(float cutoff, float q) : m_Damp(1.0f / q) { SetCutoff(cutoff); }
void cResonant::SetCutoff(float cutoff) {
  m_F = 2.0f * static_cast<float>(std::sin(3.14159265358979 * std::min(cutoff, kSampleRate / 6.0f) / kSampleRate));
}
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
  const float keep = 0.4985f + 0.0012f * brightness;
  for (int64_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i) % period;
    const float s = line[k];
    line[k] = keep * (s + previous);
    previous = s;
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
    const double modulator = index * env * Sine(frequency * ratio * t);
    const float fade = i > n - 200 ? static_cast<float>(n - i) / 200.0f : 1.0f;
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
    for (const auto& p : partials) s += p[1] * Decay(t, p[2], 0.0015f) * Sine(frequency * p[0] * t);
    const float fade = i > n - 200 ? static_cast<float>(n - i) / 200.0f : 1.0f;
    out[static_cast<size_t>(start + i)] += gain * fade * s;
  }
}

void Room(cSamples& samples, float wet, float size, uint64_t seed) {
  // Four damped combs in parallel, then two all-passes, with lengths a
  // little different for each seed (so the two sides of a stereo piece differ).
  cRandom random(seed);
  const float combs[4] = {1116, 1188, 1277, 1356};
  const float passes[2] = {556, 341};
  std::vector<std::vector<float>> combLines, passLines;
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
    sample = sample * (1.0f - wet * 0.5f) + sum * wet;
  }
}

float NoteFrequency(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

void Normalize(cSamples& samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  for (float& s : samples) s *= peak / top;
}
