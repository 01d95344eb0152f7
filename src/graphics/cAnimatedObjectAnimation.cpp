// Animation files: key lines by node name in the text form, converted once
// into the binary form of one key list per node in node order. Every line of
// a file is checked before any key reaches a track, so a malformed file
// changes nothing.

#include <cmath>

#include "core/cCommand.h"
#include "core/cFileSystem.h"
#include "graphics/ModelFileIo.h"
#include "graphics/cAnimatedObject.h"

namespace {
constexpr float kDegrees = 2.0f * 3.14159265358979f / 360.0f;
constexpr float kFramesPerSecond = 15.0f;
constexpr int32_t kKeyBytes = static_cast<int32_t>(sizeof(sAnimationKey));

cString Number(int32_t n) { return cString::FromInt(n, 0); }
}  // namespace

// One key line of a text animation, read and converted, not yet applied.
struct cAnimatedObject::sKeyLine {
  cBone* node;
  bool rotation;
  float time;
  float values[3];
};

bool cAnimatedObject::ConvertAnimationText(cFS_File* file, int32_t index, bool loop, cString& error) {
  // Converted without a node, the file would become an empty binary form
  // and be lost once the model is mended.
  if (m_Nodes.GetCount() == 0) {
    error = "The object has no node to key.";
    return false;
  }
  cArray<sKeyLine> keys;
  cCommand command;
  cBone* node = nullptr;
  int32_t line = 0, keyLines = 0;
  file->Seek(0);
  while (!file->IsEof()) {
    const cString text = file->ReadLine();
    ++line;
    if (text.GetLength() == 0 || text[0] != '*') continue;
    command.Parse(false, cString(), 0, text);
    const cString& word = command.GetCommandName();
    if (word.Equals("*MODEL") || word.Equals("*ROOT") || word.Equals("*BONE") || word.Equals("*MESH")) {
      cModule* found = command.GetArgumentCount() > 0 ? FindModule(command.GetArgText(0)) : nullptr;
      node = dynamic_cast<cBone*>(found);
      continue;
    }
    const bool position = word.Equals("*LOCALPOS");
    if (!position && !word.Equals("*LOCALROT")) continue;
    ++keyLines;
    // A key line of no node is read past, whatever it holds.
    if (!node) continue;
    if (command.GetArgumentCount() < 4) {
      error = "Line " + Number(line) + ": too few values.";
      return false;
    }
    float v[4];
    for (int32_t i = 0; i < 4; ++i) {
      v[i] = command.GetArgNumber(i);
      if (!std::isfinite(v[i])) {
        error = "Line " + Number(line) + ": a value is not a finite number.";
        return false;
      }
    }
    sKeyLine key{node, !position, v[0] / kFramesPerSecond, {}};
    if (position) {
      key.values[0] = -v[1], key.values[1] = v[2], key.values[2] = v[3];
    } else {
      key.values[0] = v[1] * kDegrees, key.values[1] = -v[2] * kDegrees, key.values[2] = -v[3] * kDegrees;
    }
    keys.Add(key);
  }
  // Keys that all missed the object's nodes are for another model; a file
  // without any key is an animation in which nothing moves.
  if (keyLines > 0 && keys.GetCount() == 0) {
    error = "No key line names a node of the object.";
    return false;
  }
  // The file fills the track: keys of an earlier load of the index go.
  for (cBone* n : m_Nodes) {
    if (cAnimationTrack* track = n->GetTrack(index)) track->ClearKeys();
  }
  for (const sKeyLine& key : keys) {
    if (cAnimationTrack* track = key.node->GetTrack(index)) track->ClearKeys();
  }
  for (const sKeyLine& key : keys) {
    cAnimationTrack* track = key.node->GetTrack(index);
    if (!track) continue;
    if (key.rotation) {
      track->SetRotationKey(key.time, key.values[0], key.values[1], key.values[2]);
    } else {
      track->SetPositionKey(key.time, key.values[0], key.values[1], key.values[2]);
      track->SetLoop(loop);
    }
  }
  keys.Clear();
  return true;
}

bool cAnimatedObject::WriteAnimationBinary(const cString& path, int32_t index) {
  cByteWriter out;
  out.WriteInt(m_Nodes.GetCount());
  for (cBone* node : m_Nodes) {
    cAnimationTrack* track = node->GetTrack(index);
    const int32_t count = track ? track->GetKeyCount() : 0;
    out.WriteInt(count);
    if (count > 0) out.Write(&track->GetKey(0), count * kKeyBytes);
  }
  return SaveDataFile(path, out);
}

bool cAnimatedObject::ReadAnimationBinary(const cFS_File* file, int32_t index, bool loop, cString& error) {
  sByteReader in{file->GetData(), file->GetSize(), 0};
  int32_t count = 0;
  if (!in.ReadInt(count)) {
    error = "The file ends early.";
    return false;
  }
  if (count < 0) {
    error = "The entry count " + Number(count) + " is out of range.";
    return false;
  }
  const int32_t entries = count < m_Nodes.GetCount() ? count : m_Nodes.GetCount();
  // Every entry that will be read is checked first.
  const int32_t start = in.position;
  for (int32_t e = 0; e < entries; ++e) {
    int32_t keys = 0;
    if (!in.ReadInt(keys)) {
      error = "The file ends early.";
      return false;
    }
    if (keys < 0 || keys > in.Remaining() / kKeyBytes) {
      error = "Entry " + Number(e) + ": the key count " + Number(keys) + " is out of range.";
      return false;
    }
    float previous = 0.0f;
    for (int32_t k = 0; k < keys; ++k) {
      sAnimationKey key;
      in.Read(&key, kKeyBytes);
      // Evaluation divides by the gap between neighbouring keys.
      if (!std::isfinite(key.time) || (k > 0 && !(key.time > previous))) {
        error = "Entry " + Number(e) + ": the key times do not ascend.";
        return false;
      }
      previous = key.time;
    }
  }
  in.position = start;
  for (int32_t e = 0; e < entries; ++e) {
    int32_t keys = 0;
    in.ReadInt(keys);
    cAnimationTrack* track = m_Nodes[e]->GetTrack(index);
    if (track) track->ClearKeys();
    for (int32_t k = 0; k < keys; ++k) {
      sAnimationKey key;
      in.Read(&key, kKeyBytes);
      if (track) track->AddKey(key);
    }
    if (track) track->SetLoop(loop);
  }
  return true;
}

bool cAnimatedObject::LoadAnimation(int32_t index, bool loop, float speed, const cString& name) {
  if (index < 0) {
    Log("Cannot load animation '" + name + "' into track " + Number(index) + ". Tracks are numbered from 0.", 3);
    return false;
  }
  if (!(speed > 0.0f) || !std::isfinite(speed)) {
    Log("Cannot load animation '" + name + "' at speed " + cString::FromFloat(0, speed, 3) +
            ". The speed must be above 0.",
        3);
    return false;
  }
  const cString base = "Models/" + name;
  bool found = false, loaded = false;
  if (cFileSystem* files = cFileSystem::GetInstance()) {
    cFS_File* text = files->Open(base + ".tant");
    if (text->Exists()) {
      found = true;
      cString error;
      loaded = ConvertAnimationText(text, index, loop, error);
      files->Close(text);
      if (!loaded) {
        Log("Cannot convert animation '" + name + "'. " + error, 3);
      } else if (!WriteAnimationBinary(base + ".tan", index)) {
        Log("Cannot write animation '" + name + "'. The text form is kept.", 3);
      } else if (!DeleteDataFile(base + ".tant")) {
        Log("Cannot delete animation text '" + name + "'.", 2);
      }
    } else {
      files->Close(text);
      cFS_File* binary = files->Open(base + ".tan");
      if (binary->Exists()) {
        found = true;
        cString error;
        loaded = ReadAnimationBinary(binary, index, loop, error);
        if (!loaded) Log("Cannot read animation '" + name + "'. " + error, 3);
      }
      files->Close(binary);
    }
  }
  if (!found) Log("Cannot find animation '" + name + "'.", 3);
  for (cBone* node : m_Nodes) {
    cAnimationTrack* track = node->GetTrack(index);
    // Keys that did not come from this load are not scaled a second time.
    if (!track || !loaded) continue;
    for (int32_t k = 0; k < track->GetKeyCount(); ++k) {
      sAnimationKey& key = track->GetKey(k);
      key.time /= speed;
      for (float& p : key.position) p *= m_Scale;
    }
  }
  return loaded;
}
