#include "families/MusicFamily.h"

#include <cmath>
#include <cstdlib>

#include "kit/Ogg.h"
#include "kit/Synth.h"

namespace {

constexpr float kPi = 3.14159265f;

int64_t At(float seconds) { return static_cast<int64_t>(seconds * kSampleRate); }

// ---------------------------------------------------------------------------
// A piece: 32 bars of two-bar chords in a key, the voices that play them, and
// how. The sequencer writes the same bars for every piece; the table below
// makes each piece its own.

constexpr int kChords = 16;  // two bars each: 32 bars
constexpr int kBars = 2 * kChords;

enum class eBass { Halves, Bouncing, Driving, Long };
enum class eLead { Marimba, MusicBox, Brass };

struct sPiece {
  const char* name;  // "Audio/music/" + name + ".ogg"
  int tonic;         // MIDI note of the key
  const int* scale;  // the mode's seven steps from the tonic
  float tempo;       // beats a minute, four to the bar
  int progression[kChords];  // scale degree of each chord, from 0
  eBass bass;
  eLead lead;
  float arpeggio;    // beats between plucks; 0: none
  float pad, chime, stabs;               // levels of the held chords, the lead's bells an octave up, brass on the beats
  float shaker, kick, clap, toms;        // the drums' levels
  float room, brightness;
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

const sPiece kPieces[] = {
    // The menus: an unhurried music box over a pad, in G.
    {"menu", 67, kMajor, 96.0f, {0, 5, 3, 4, 0, 2, 3, 4, 0, 5, 3, 4, 1, 4, 0, 4},
     eBass::Long, eLead::MusicBox, 1.0f, 0.22f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.35f, 0.4f},
    // The meadow: sunny plucks and a marimba in F.
    {"world_1", 65, kMajor, 110.0f, {0, 1, 3, 4, 0, 5, 3, 4, 3, 4, 5, 1, 2, 4, 0, 4},
     eBass::Halves, eLead::Marimba, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.3f, 0.55f},
    // Summer: brighter and bouncing in D, with claps and bells.
    {"world_2", 62, kMajor, 116.0f, {0, 3, 4, 3, 0, 5, 1, 4, 0, 3, 4, 3, 5, 3, 1, 4},
     eBass::Bouncing, eLead::Marimba, 0.5f, 0.0f, 0.35f, 0.0f, 1.2f, 0.5f, 0.5f, 0.0f, 0.25f, 0.75f},
    // An autumn evening: slow, warm and minor in A, with brushes.
    {"world_3", 57, kMinor, 84.0f, {0, 5, 2, 6, 0, 3, 6, 2, 5, 6, 0, 3, 5, 3, 4, 4},
     eBass::Long, eLead::Marimba, 1.0f, 0.3f, 0.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.45f, 0.3f},
    // The grand finale: brass and drums driving in C.
    {"world_4", 60, kMajor, 120.0f, {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 5, 1, 3, 4},
     eBass::Driving, eLead::Brass, 0.5f, 0.15f, 0.4f, 0.35f, 0.8f, 0.8f, 0.6f, 0.6f, 0.35f, 0.8f},
    // The challenges: a race against the clock, driving and minor in E.
    {"challenge", 64, kMinor, 126.0f, {0, 5, 6, 0, 3, 6, 2, 5, 0, 5, 6, 4, 3, 5, 6, 6},
     eBass::Driving, eLead::Marimba, 0.5f, 0.0f, 0.3f, 0.0f, 1.0f, 0.7f, 0.5f, 0.5f, 0.25f, 0.7f},
};

// The note of a scale degree (any integer: it wraps into octaves).
int Degree(const sPiece& piece, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return piece.tonic + 12 * octave + piece.scale[degree - 7 * octave];
}

// The three notes of a chord in the key, from its root.
void Triad(const sPiece& piece, int degree, int (&notes)[3]) {
  for (int k = 0; k < 3; ++k) notes[k] = Degree(piece, degree + 2 * k);
}

// The chord tone nearest a note, in any octave.
int NearestChordTone(const int (&chord)[3], int near) {
  int best = near, distance = 100;
  for (int octave = -3; octave <= 3; ++octave) {
    for (int tone : chord) {
      const int note = tone + 12 * octave;
      if (std::abs(note - near) < distance) distance = std::abs(note - near), best = note;
    }
  }
  return best;
}

// Steps along the scale from a note of it.
int ScaleStep(const sPiece& piece, int note, int steps) {
  for (int d = -21; d < 28; ++d) {
    if (Degree(piece, d) >= note) return Degree(piece, d + steps);
  }
  return note;
}

// A mono voice into the two sides, panned with equal power.
void Pan(cSamples& left, cSamples& right, cSamples& mono, float pan, float gain) {
  const float l = gain * std::cos((pan + 1.0f) * kPi / 4), r = gain * std::sin((pan + 1.0f) * kPi / 4);
  for (size_t i = 0; i < mono.size() && i < left.size(); ++i) left[i] += mono[i] * l, right[i] += mono[i] * r;
  std::fill(mono.begin(), mono.end(), 0.0f);
}

// Drums.
void Kick(cSamples& out, float t, float gain) {
  Tone(out, At(t), {.seconds = 0.3f, .from = 120.0f, .to = 45.0f, .gain = gain, .attack = 0.001f, .halfLife = 0.06f});
}
void Clap(cSamples& out, float t, float gain, cRandom& random) {
  for (int k = 0; k < 3; ++k)
    Noise(out, At(t + 0.01f * k), {.seconds = 0.12f, .from = 1300.0f, .q = 0.8f, .gain = gain, .attack = 0.001f, .halfLife = 0.025f}, random);
}
void Shaker(cSamples& out, float t, float gain, float softness, cRandom& random) {
  Noise(out, At(t), {.seconds = 0.06f + 0.06f * softness, .from = 7000.0f - 3000.0f * softness, .filter = eFilter::High, .q = 0.7f,
                     .gain = gain, .attack = 0.002f + 0.02f * softness, .halfLife = 0.012f + 0.03f * softness}, random);
}
void Tom(cSamples& out, float t, float frequency, float gain) {
  Tone(out, At(t), {.seconds = 0.45f, .from = frequency, .to = frequency * 0.7f, .gain = gain, .attack = 0.001f, .halfLife = 0.1f});
}

// The melody of a two-bar chord: chord tones on the strong eighths, steps of
// the scale between. Its rhythm and turns come from `random`, so a phrase
// seeded alike is played alike over the same chord.
void Phrase(const sPiece& piece, const int (&chord)[3], float start, float beat, bool breath, int& tune, cRandom& random,
            cSamples& lead, cSamples& chime) {
  static const int kRhythms[4][16] = {{1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0},
                                      {1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0},
                                      {1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0},
                                      {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0}};
  const int(&rhythm)[16] = kRhythms[random.Below(4)];
  const int low = piece.tonic + 2, high = piece.tonic + 21;
  const float slow = piece.tempo < 100 ? 2.0f : 1.0f;  // a slow piece sings in quarters
  for (int eighth = 0; eighth < (breath ? 8 : 16); ++eighth) {
    if (!rhythm[eighth] || (slow > 1 && eighth % 2)) continue;
    if (eighth % 4 == 0) {
      tune = NearestChordTone(chord, tune + static_cast<int>(random.Below(5)) - 2);
    } else {
      tune = ScaleStep(piece, tune, random.Below(2) ? 1 : -1);
    }
    while (tune < low) tune += 12;
    while (tune > high) tune -= 12;
    const float t = start + eighth * beat / 2, f = NoteFrequency(static_cast<float>(tune));
    // Held to the next strike, at most a beat and a half.
    int gap = 1;
    while (eighth + gap < 16 && !rhythm[eighth + gap] && gap < 3) ++gap;
    const float held = std::fmax(gap, slow) * beat / 2;
    switch (piece.lead) {
      case eLead::Marimba: Marimba(lead, At(t), f, 0.9f * slow, 0.55f); break;
      case eLead::MusicBox: FmBell(lead, At(t), f * 2, 1.2f, 0.35f, 3.5f, 0.8f); break;
      case eLead::Brass: Brass(lead, At(t), f, held * 0.95f, 0.4f, piece.brightness); break;
    }
    if (piece.chime > 0) FmBell(chime, At(t), f * 2, 0.8f, 0.3f, 2.0f, 0.7f);
  }
}

bool MakePiece(const sPiece& piece, sJobContext& context) {
  const float beat = 60.0f / piece.tempo, loop = kBars * 4 * beat, tail = 4.0f;
  const auto length = static_cast<size_t>(At(loop + tail));
  cSamples voice(length, 0.0f), chime(length, 0.0f), left(length, 0.0f), right(length, 0.0f);
  cRandom& random = context.random;
  const float softness = piece.tempo < 100 ? 1.0f : 0.0f;

  // Bass.
  for (int c = 0; c < kChords; ++c) {
    int chord[3];
    Triad(piece, piece.progression[c], chord);
    const int root = chord[0] - 24 - (chord[0] - piece.tonic >= 7 ? 12 : 0), fifth = root + 7;
    const float start = c * 8 * beat;
    const float bright = 0.5f + 0.5f * piece.brightness;
    switch (piece.bass) {
      case eBass::Halves:  // the first and third beats, a passing fifth before the next chord
        for (int b = 0; b < 8; b += 2)
          FmBell(voice, At(start + b * beat), NoteFrequency(static_cast<float>(b == 6 ? fifth : root)), beat * 1.8f, 0.5f, 1.0f, 0.8f);
        break;
      case eBass::Bouncing:  // eighths leaping between root and octave
        for (int e = 0; e < 16; ++e)
          if (e % 4 != 3) FmBell(voice, At(start + e * beat / 2), NoteFrequency(static_cast<float>(root + (e % 2 ? 12 : 0))),
                                 beat * 0.45f, 0.4f, 1.0f, 0.6f * bright);
        break;
      case eBass::Driving:  // steady eighths on the root
        for (int e = 0; e < 16; ++e)
          Pluck(voice, At(start + e * beat / 2), NoteFrequency(static_cast<float>(e == 14 ? fifth : root)), beat * 0.6f, e % 2 ? 0.35f : 0.5f, 0.3f, random);
        break;
      case eBass::Long:  // a long note each bar, the second a fifth
        for (int bar = 0; bar < 2; ++bar)
          FmBell(voice, At(start + bar * 4 * beat), NoteFrequency(static_cast<float>(bar ? fifth : root)), beat * 3.8f, 0.5f, 1.0f, 0.5f);
        break;
    }
  }
  Pan(left, right, voice, 0.0f, 0.8f);

  // Held chords and brass stabs.
  for (int c = 0; c < kChords; ++c) {
    int chord[3];
    Triad(piece, piece.progression[c], chord);
    const float start = c * 8 * beat;
    for (int k = 0; k < 3; ++k) {
      const float f = NoteFrequency(static_cast<float>(chord[k] - 12));
      if (piece.pad > 0) Pad(voice, At(start), f, 8 * beat + 0.3f, piece.pad, piece.brightness);
      if (piece.stabs > 0) {
        for (int b = 0; b < 8; b += 2) Brass(chime, At(start + b * beat), f, beat * 0.6f, piece.stabs * 0.5f, piece.brightness);
      }
    }
  }
  Pan(left, right, voice, -0.15f, 0.6f);
  Pan(left, right, chime, 0.2f, 0.7f);

  // Plucked arpeggio: up the chord and back.
  if (piece.arpeggio > 0) {
    for (int c = 0; c < kChords; ++c) {
      int chord[3];
      Triad(piece, piece.progression[c], chord);
      const int pattern[4] = {chord[0] - 12, chord[1] - 12, chord[2] - 12, chord[0]};
      const int steps = static_cast<int>(8 / piece.arpeggio);
      for (int s = 0; s < steps; ++s) {
        const int k = s % 6;
        Pluck(voice, At(c * 8 * beat + s * piece.arpeggio * beat), NoteFrequency(static_cast<float>(pattern[k < 4 ? k : 6 - k])),
              1.2f * piece.arpeggio + 0.6f, s % 2 ? 0.22f : 0.3f, piece.brightness, random);
      }
    }
    Pan(left, right, voice, -0.3f, 0.6f);
  }

  // The melody: the second half repeats the first, except where the chords
  // part ways and in the last two chords, which lead back to the start.
  int tune = Degree(piece, 7);
  for (int c = 0; c < kChords; ++c) {
    int chord[3];
    Triad(piece, piece.progression[c], chord);
    if (c == 0 || c == kChords / 2) tune = Degree(piece, 7);
    const int seed = c < kChords - 2 ? c % (kChords / 2) : c;
    cRandom phrase(cRandom::Hash(piece.name) + static_cast<uint64_t>(seed));
    Phrase(piece, chord, c * 8 * beat, beat, c % (kChords / 2) == kChords / 2 - 1, tune, phrase, voice, chime);
  }
  Pan(left, right, voice, 0.25f, 0.7f);
  Pan(left, right, chime, 0.35f, piece.chime);

  // Drums.
  for (int bar = 0; bar < kBars; ++bar) {
    const float start = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {
      if (piece.shaker > 0 && (softness == 0 || e % 2 == 0)) Shaker(voice, start + e * beat / 2, (e % 2 ? 0.05f : 0.08f) * piece.shaker, softness, random);
    }
    for (int b = 0; b < 4; ++b) {
      if (piece.kick > 0 && b % 2 == 0) Kick(voice, start + b * beat, 0.8f * piece.kick);
      if (piece.clap > 0 && b % 2 == 1) Clap(voice, start + b * beat, 0.5f * piece.clap, random);
    }
    // A roll of toms into every eighth bar.
    if (piece.toms > 0 && bar % 8 == 7) {
      for (int k = 0; k < 4; ++k) Tom(voice, start + (2 + 0.5f * k) * beat, 180.0f - 30.0f * k, 0.6f * piece.toms);
    }
  }
  Pan(left, right, voice, -0.4f, 0.8f);

  Room(left, piece.room, 1.0f, 1);
  Room(right, piece.room, 1.0f, 2);
  // Fold the tail over the start: the end of the file flows into its beginning.
  const auto period = static_cast<size_t>(At(loop));
  cSamples music(2 * length);
  for (size_t i = 0; i < length; ++i) music[2 * i] = left[i], music[2 * i + 1] = right[i];
  FoldLoop(music, period, 2);
  SetLoudness(music, -11.0f, kCeiling, 2);
  const std::string name = std::string("music/") + piece.name;
  if (!WriteOgg(context.Out("Audio/" + name + ".ogg"), music, 2, 0.3f, static_cast<uint32_t>(cRandom::Hash(name))))
    return context.Fail("cannot write " + name);
  context.manifest.Add("music", name, "2 loop");
  return true;
}

}  // namespace

void AddMusicJobs(cJobList& jobs) {
  for (const sPiece& piece : kPieces) {
    jobs.Add(std::string("music ") + piece.name, [&piece](sJobContext& context) { return MakePiece(piece, context); });
  }
}
