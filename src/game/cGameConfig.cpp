// The game's configuration file, the high-score tables and the choice of the
// current player.

#include "app/entry.h"
#include "base/Numbers.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "sound/cSoundManager.h"

namespace {
bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// A key that would split into words is quoted; level keys are file names and hold no quotes.
cString KeyWord(const cString& key) {
  for (int32_t i = 0; i < key.GetLength(); ++i) {
    if (IsSeparator(key[i])) return "\"" + key + "\"";
  }
  return key;
}

// Quotes and line ends would end the quoted name or the line early.
cString NameWord(const cString& name) {
  cString out = "\"";
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    const char c = name[i];
    if (c != '"' && c != '\'' && c != '\r' && c != '\n') out += c;
  }
  out += '"';
  return out;
}

cString Line(const cString& command, float value) { return command + " " + cString::FromFloat(0, value, 2) + "\r\n"; }

// Three decimals, or as many more as it takes to read back as the same
// score: a challenge time below half a thousandth would read back as 0, and
// a 0 never enters a table.
cString ScoreWord(float score) {
  constexpr int32_t kLeastDecimals = 3, kMostDecimals = 60;
  cString word;
  for (int32_t decimals = kLeastDecimals; decimals <= kMostDecimals; ++decimals) {
    word = cString::FromFloat(0, score, decimals);
    if (static_cast<float>(ParseDecimal(word.GetText())) == score) break;
  }
  return word;
}
}  // namespace

int32_t cGame::AddHighScore(const cString& key, const cString& name, float score) {
  auto* table = m_HighScores.FindAs<cHighScores>(key);
  if (!table) {
    table = TNEW cHighScores();
    m_HighScores.AddNamed(table, key);
  }
  // Lower scores rank higher; an equal score ranks after those already
  // there; a score of 0 never enters.
  if (score == 0.0f) return kNoPlace;
  int32_t place = 0;
  while (place < kTableSize) {
    const float held = table->m_Entries[place].score;
    if (held == 0.0f || held > score) break;
    ++place;
  }
  if (place == kNoPlace) return kNoPlace;
  for (int32_t i = kTableSize - 1; i > place; --i) table->m_Entries[i] = table->m_Entries[i - 1];
  table->m_Entries[place].name = name;
  table->m_Entries[place].score = score;
  return place;
}

int32_t cGame::AddLevelScore(float score) {
  if (!m_Level || !m_Profile) return kNoPlace;
  return AddHighScore(m_Level->GetLevelName(), m_Profile->GetStringProperty("PlayerName"), score);
}

bool cGame::SaveConfig() {
  cString text =
      "screensize " + cString::FromInt(GetScreenWidth(), 0) + " " + cString::FromInt(GetScreenHeight(), 0) + "\r\n";
  text += IsWindowed() ? "fullscreen 0\r\n" : "fullscreen 1\r\n";
  text += IsCustomCursors() ? "customcursors 1\r\n" : "customcursors 0\r\n";
  for (int32_t t = 0; t < m_HighScores.GetCount(); ++t) {
    const auto* table = m_HighScores.GetAs<cHighScores>(t);
    const cString key = KeyWord(table->GetName());
    for (const cHighScores::sEntry& entry : table->m_Entries)
      text += "HighScore " + key + " " + NameWord(entry.name) + " " + ScoreWord(entry.score) + "\r\n";
  }
  // Without a sound device the manager plays at nothing: the stored volumes
  // stay the player's, rather than a 0 that would silence the next start.
  cSoundManager* sound = GetSoundManager();
  const bool playing = sound && sound->HasDevice();
  const float effects = playing ? sound->GetSFXVolume() : GetStoredSFXVolume();
  const float music = playing ? sound->GetMusicVolume() : GetStoredMusicVolume();
  text += Line("SFXVolume", effects);
  text += Line("MusicVolume", music);
  if (m_Profile) text += "LastProfile " + m_Profile->GetFileName() + "\r\n";

  const bool saved = GetFileSystem()->WriteWhole(cString(kUserPrefix) + "config.tsc", text.GetText(), text.GetLength());
  if (!saved) Log("Cannot save configuration 'config.tsc'. The file cannot be written.", 3);

  if (m_Profile) {
    m_Profile->SetProperty("SFXVolume", effects);
    m_Profile->SetProperty("MusicVolume", music);
    m_Profile->SetProperty("CustomCursors", IsCustomCursors() ? 1.0f : 0.0f);
    m_Profile->Save(m_Profile->IsMissionInProgress());
  }
  return saved;
}

void cGame::SetProfile(const cString& fileName) {
  // The profile's file is written over: it must be a profile's.
  if (!cProfile::IsProfileName(fileName)) {
    Log("Cannot set profile to '" + fileName + "'. It is not a profile's name.", 2);
    return;
  }
  // A profile file naming a profile ("LastProfile") would delete the one
  // loading under its own load, or load itself without end.
  if (cProfile::IsLoading()) {
    Log("Cannot set profile to '" + fileName + "'. A profile is loading.", 2);
    return;
  }
  Log("Setting profile to '" + fileName + "'.", 0);
  delete m_Profile;
  m_Profile = TNEW cProfile();
  m_Profile->Load(fileName);

  // Through the shell's own commands, which keep the volumes whether or not sound plays.
  ExecuteLine(this, "SFXVolume " + cString::FromFloat(0, m_Profile->GetProperty("SFXVolume"), 6));
  ExecuteLine(this, "MusicVolume " + cString::FromFloat(0, m_Profile->GetProperty("MusicVolume"), 6));

  const bool custom = m_Profile->GetProperty("CustomCursors") != 0.0f;
  if (custom && !IsCustomCursors()) {
    ExecuteLine(this, "customcursors 1");
    ShowSystemCursor(false);
  } else if (!custom && IsCustomCursors()) {
    ExecuteLine(this, "customcursors 0");
    ShowSystemCursor(true);
  }
  SaveConfig();
}

void cGame::ForgetProfile() {
  delete m_Profile;
  m_Profile = nullptr;
  SaveConfig();
}

void cGame::AddProfile(cProfile* profile) {
  if (profile) m_Profiles.Add(profile);
}

void cGame::DeleteProfile(const cString& fileName) {
  auto* profile = m_Profiles.FindAs<cProfile>(fileName);
  if (!profile) return;
  m_Profiles.RemoveItem(profile);
  delete profile;
}
