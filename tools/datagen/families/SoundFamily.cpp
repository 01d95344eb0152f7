#include "families/SoundFamily.h"

#include <cmath>

#include "kit/Ogg.h"
#include "kit/Synth.h"

namespace {

constexpr float kPi = 3.14159265f;

int64_t At(float seconds) { return static_cast<int64_t>(seconds * kSampleRate); }

// ---------------------------------------------------------------------------
// Effects: mono, short, peaking at 0.8.

// A soft, bright blip as the pointer comes over a button.
void MouseOver(cSamples& out, cRandom&) {
  FmBell(out, 0, 1568.0f, 0.11f, 0.6f, 2.0f, 1.2f);
  FmBell(out, At(0.012f), 2349.0f, 0.08f, 0.25f, 3.0f, 0.6f);
}

// A woody tap: a struck bar and a short burst of filtered noise.
void Click(cSamples& out, cRandom& random) {
  Marimba(out, 0, 784.0f, 0.16f, 0.7f);
  cResonant band(2600.0f, 3.0f);
  const int64_t n = At(0.02f);
  for (int64_t i = 0; i < n; ++i) {
    float low, mid, high;
    band.Step(random.Range(-1.0f, 1.0f), low, mid, high);
    out[static_cast<size_t>(i)] += 0.5f * mid * (1.0f - static_cast<float>(i) / n);
  }
}

// A dull, falling buzz: the button does not take the press.
void Disabled(cSamples& out, cRandom&) {
  const int64_t n = At(0.24f);
  out.resize(static_cast<size_t>(n));
  cOnePole dull(900.0f);
  double a = 0, b = 0;
  for (int64_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float pitch = 160.0f * (1.0f - 0.25f * t / 0.24f);
    a += pitch / kSampleRate, b += pitch * 1.04f / kSampleRate;
    const float env = Decay(t, 0.07f, 0.004f);
    out[static_cast<size_t>(i)] = env * dull.LowPass(0.5f * Square(a, 0.4f) + 0.5f * Square(b, 0.4f));
  }
}

struct sEffect {
  const char* name;  // "Audio/" + name + ".ogg"
  void (*make)(cSamples&, cRandom&);
  float room;
};

const sEffect kEffects[] = {
    {"sfx/menu_mouseover", MouseOver, 0.15f},
    {"sfx/menu_click", Click, 0.2f},
    {"sfx/menu_disabled", Disabled, 0.1f},
};

bool MakeEffect(const sEffect& effect, sJobContext& context) {
  cSamples samples;
  effect.make(samples, context.random);
  samples.resize(samples.size() + static_cast<size_t>(At(0.15f)), 0.0f);  // room for the echo to die
  Room(samples, effect.room, 0.5f, cRandom::Hash(effect.name));
  // Fade the last few milliseconds, so the buffer ends at rest.
  const size_t fade = static_cast<size_t>(At(0.01f));
  for (size_t i = 0; i < fade && i < samples.size(); ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / fade;
  Normalize(samples, 0.8f);
  if (!WriteOgg(context.Out(std::string("Audio/") + effect.name + ".ogg"), samples, 1, 0.5f,
                static_cast<uint32_t>(cRandom::Hash(effect.name))))
    return context.Fail(std::string("cannot write ") + effect.name);
  context.manifest.Add("sound", effect.name, "1");
  return true;
}

// ---------------------------------------------------------------------------
// Music: a sunny piece for the meadow in F major, 32 bars at 110 beats a
// minute (about 70 s), folded into a seamless loop: what rings on past the
// last bar is laid over the first.

struct sChord {
  int root;  // MIDI note
  bool minor;
};

// Two bars a chord; the last one leads back to the first.
const sChord kProgression[16] = {
    {65, false}, {62, true}, {58, false}, {60, false}, {65, false}, {57, true}, {58, false}, {60, false},
    {58, false}, {60, false}, {57, true}, {62, true},  {55, true},  {60, false}, {65, false}, {60, false},
};
constexpr float kTempo = 110.0f;
constexpr int kBars = 32;
constexpr float kBeat = 60.0f / kTempo;
constexpr float kTail = 4.0f;

// Chord tones around a note: root, third, fifth, in any octave.
int NearestChordTone(const sChord& chord, int near) {
  const int tones[3] = {0, chord.minor ? 3 : 4, 7};
  int best = near, distance = 100;
  for (int octave = -2; octave <= 2; ++octave) {
    for (int t : tones) {
      const int note = chord.root + 12 * octave + t;
      if (std::abs(note - near) < distance) distance = std::abs(note - near), best = note;
    }
  }
  return best;
}

// Steps of the major scale of F around a note.
int ScaleStep(int note, int steps) {
  const int scale[7] = {0, 2, 4, 5, 7, 9, 10};  // F G A Bb C D E, from F
  int degree = 0, octave = (note - 65) / 12 - ((note - 65) % 12 < 0 ? 1 : 0);
  const int within = ((note - 65) % 12 + 12) % 12;
  for (int d = 0; d < 7; ++d) {
    if (scale[d] <= within) degree = d;
  }
  degree += steps;
  while (degree < 0) degree += 7, --octave;
  while (degree >= 7) degree -= 7, ++octave;
  return 65 + 12 * octave + scale[degree];
}

void Pan(cSamples& stereo, const cSamples& mono, float pan, float gain) {
  const float left = gain * std::cos((pan + 1.0f) * kPi / 4), right = gain * std::sin((pan + 1.0f) * kPi / 4);
  for (size_t i = 0; i < mono.size() && 2 * i + 1 < stereo.size(); ++i) {
    stereo[2 * i] += mono[i] * left;
    stereo[2 * i + 1] += mono[i] * right;
  }
}

bool MakeMusic(sJobContext& context) {
  const float loop = kBars * 4 * kBeat;
  const auto length = static_cast<size_t>(At(loop + kTail));
  cSamples bass(length), plucks(length), melody(length), shaker(length), stereo(2 * length, 0.0f);
  cRandom& random = context.random;

  int tune = 72;
  // Rhythms of two bars for the melody, in eighths: 1 strikes, 0 rests.
  const int rhythms[3][16] = {{1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0},
                              {1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0},
                              {1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0}};
  for (int pair = 0; pair < kBars / 2; ++pair) {
    const sChord& chord = kProgression[pair];
    const float start = pair * 8 * kBeat;
    const int third = chord.root + (chord.minor ? 3 : 4), fifth = chord.root + 7;
    for (int beat = 0; beat < 8; ++beat) {
      const float t = start + beat * kBeat;
      // Bass on the first and third beat of each bar, a passing fifth before the next chord.
      if (beat % 2 == 0) {
        const int note = (beat == 6 ? fifth : chord.root) - 24;
        FmBell(bass, At(t), NoteFrequency(static_cast<float>(note)), kBeat * 1.8f, 0.5f, 1.0f, 0.8f);
      }
      // Plucked arpeggio in eighths: up the chord and back.
      const int pattern[4] = {chord.root - 12, third - 12, fifth - 12, chord.root};
      for (int half = 0; half < 2; ++half) {
        const int step = (beat * 2 + half) % 6;
        const int note = pattern[step < 4 ? step : 6 - step];
        Pluck(plucks, At(t + half * kBeat / 2), NoteFrequency(static_cast<float>(note)), 1.2f,
              half ? 0.22f : 0.3f, 0.55f, random);
        // A soft shaker, accented on the beat.
        const int64_t begin = At(t + half * kBeat / 2), n = At(0.05f);
        cOnePole hiss(7000.0f);
        for (int64_t i = 0; i < n; ++i) {
          const float x = random.Range(-1.0f, 1.0f);
          const float e = Decay(static_cast<float>(i) / kSampleRate, 0.012f, 0.003f);
          shaker[static_cast<size_t>(begin + i)] += (half ? 0.05f : 0.08f) * e * (x - hiss.LowPass(x));
        }
      }
    }
    // The marimba's tune: chord tones on strong eighths, scale steps between.
    const int (&rhythm)[16] = rhythms[(pair / 2) % 3];
    const bool quiet = pair % 8 == 7;  // a breath before each half
    for (int eighth = 0; eighth < 16 && !quiet; ++eighth) {
      if (!rhythm[eighth]) continue;
      if (eighth % 4 == 0) {
        tune = NearestChordTone(chord, tune + static_cast<int>(random.Below(5)) - 2);
      } else {
        tune = ScaleStep(tune, random.Below(2) ? 1 : -1);
      }
      if (tune < 67) tune += 12;
      if (tune > 86) tune -= 12;
      Marimba(melody, At(start + eighth * kBeat / 2), NoteFrequency(static_cast<float>(tune)), 0.9f, 0.55f);
    }
  }
  Pan(stereo, bass, 0.0f, 0.8f);
  Pan(stereo, plucks, -0.3f, 0.6f);
  Pan(stereo, melody, 0.25f, 0.7f);
  Pan(stereo, shaker, -0.5f, 0.8f);
  cSamples left(length), right(length);
  for (size_t i = 0; i < length; ++i) left[i] = stereo[2 * i], right[i] = stereo[2 * i + 1];
  Room(left, 0.3f, 1.0f, 1);
  Room(right, 0.3f, 1.0f, 2);
  // Fold the tail over the start: the end of the file flows into its beginning.
  const auto loopLength = static_cast<size_t>(At(loop));
  cSamples music(2 * loopLength);
  for (size_t i = 0; i < loopLength; ++i) {
    const size_t wrapped = i + loopLength;
    music[2 * i] = left[i] + (wrapped < length ? left[wrapped] : 0.0f);
    music[2 * i + 1] = right[i] + (wrapped < length ? right[wrapped] : 0.0f);
  }
  Normalize(music, 0.85f);
  if (!WriteOgg(context.Out("Audio/music/theme_01.ogg"), music, 2, 0.3f,
                static_cast<uint32_t>(cRandom::Hash("music/theme_01"))))
    return context.Fail("cannot write music/theme_01");
  context.manifest.Add("music", "music/theme_01", "2");
  return true;
}

}  // namespace

void AddSoundJobs(cJobList& jobs) {
  // The music first: it is the longest job.
  jobs.Add("music theme_01", MakeMusic);
  for (const sEffect& effect : kEffects) {
    jobs.Add(std::string("sound ") + effect.name, [&effect](sJobContext& context) { return MakeEffect(effect, context); });
  }
}
