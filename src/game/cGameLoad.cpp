// Loading worlds on the job thread while the load screen shows, levels and
// saved games with them, and writing world files and saved games.

#include <vector>

#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "core/cJob.h"
#include "core/cJobHandler.h"
#include "editor/cEditor.h"
#include "entities/ceLight.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cResourceManager.h"
#include "platform/api/PathRules.h"
#include "platform/api/cClockService.h"
#include "platform/api/cPlatform.h"

namespace {
constexpr uint32_t kStatePoll = 10;
constexpr uint32_t kLoadScreenPause = 500;

// Types that a world file never holds: they are made by whoever needs them.
const char* const kUnsavedTypes[] = {"MOUSEDETECTORSPHERE", "TEXTHOLDER", "BODY", "PARTICLEHOLDER", "CAMERA", "PLAYER",
                                     "PROJECTILE"};

// One file name, with no folder in it and nothing that leaves its root.
bool IsPlainName(const cString& name) {
  std::vector<cString> segments;
  return SplitBelowRoot(name, segments) && segments.size() == 1 && segments[0].Equals(name);
}

cString WorldPath(bool user, const cString& name) {
  return user ? cString(cTesk::kUserPrefix) + name : "Worlds/" + name;
}

cString Stamp() {
  cClockService* clock = GetPlatform().clock;
  const sUtcTime now = clock ? clock->GetUtcNow() : sUtcTime();
  return cString::FromInt(now.year, -4) + cString::FromInt(now.month, -2) + cString::FromInt(now.day, -2) + "-" +
         cString::FromInt(now.hour, -2) + cString::FromInt(now.minute, -2) + cString::FromInt(now.second, -2);
}

bool Exists(cFileSystem* files, const cString& path) {
  cFS_File* file = files->Open(path);
  const bool exists = file->Exists();
  files->Close(file);
  return exists;
}
}  // namespace

void cGame::OnJob(cJob* job) {
  switch (job->GetId()) {
    case kLoadWorldJob:
    case kLoadWorldSaveJob:
      LoadWorld(job->GetArgText(0), false, job->GetId() == kLoadWorldSaveJob);
      break;
    default:
      break;
  }
}

// The game's jobs are its world loads.
bool cGame::IsLoadPending() const { return GetPendingJobs() > 0 || m_WorldLoading; }

bool cGame::RefuseLoad(const cString& what) {
  // Asked for by the script of the load itself. From the main thread while
  // the job thread builds a world it is no nesting: the level is reset under
  // the frame lock, and its world queues behind the one being built.
  cJobHandler* jobs = GetJobHandler();
  const bool here = !jobs || !jobs->HasThread() || jobs->IsJobThread();
  if (!m_LevelLoading && !(m_WorldLoading && here)) return false;
  Log("Cannot load " + what + ". A level or a world is loading.", 2);
  return true;
}

bool cGame::MoveTarget(int32_t state) {
  int32_t target = m_TargetState;
  do {
    if (target == kStateQuitting) return false;
  } while (!m_TargetState.compare_exchange_weak(target, state));
  m_Phase = false;
  return true;
}

bool cGame::WaitForLoadingState() {
  cJobHandler* jobs = GetJobHandler();
  for (;;) {
    // The program is ending: nobody will fade into the load any more.
    if (jobs && jobs->IsStopping()) return false;
    if (m_TargetState == kStateQuitting) {
      cTesk::RequestQuit();
      return false;
    }
    m_FrameLock.Enter();
    if (m_State == m_TargetState) return true;
    m_FrameLock.Leave();
    PlatformSleep(kStatePoll);
  }
}

void cGame::LoadWorld(const cString& name, bool asynchronous, bool saved) {
  cJobHandler* jobs = GetJobHandler();
  if (asynchronous && jobs && !jobs->IsJobThread() && jobs->HasThread()) {
    // Queued behind a load that runs, it starts once that one is over.
    jobs->AddJob(this, saved ? kLoadWorldSaveJob : kLoadWorldJob, (saved ? "LoadWorldSave " : "LoadWorld ") + name);
    return;
  }
  // A world file (or a script it runs) that loads a world, itself or another:
  // the load under way would be cleared under its own feet, without end.
  if (m_WorldLoading) {
    Log("Cannot load world '" + name + "'. A world is loading.", 2);
    return;
  }
  struct sLoading {
    std::atomic<bool>& flag;
    explicit sLoading(std::atomic<bool>& f) : flag(f) { flag = true; }
    ~sLoading() { flag = false; }
  } loading(m_WorldLoading);
  // A quit asked for meanwhile is never written over.
  if (!MoveTarget(kStateLoading)) {
    cTesk::RequestQuit();
    return;
  }
  // Without the job thread the main thread loads at once: it cannot wait for itself.
  const bool inline_ = !jobs || !jobs->IsJobThread();
  if (inline_) {
    m_State = kStateLoading;
    m_FrameLock.Enter();
  } else if (!WaitForLoadingState()) {
    return;
  }

  if (m_World) {
    if (!m_World->ArePrototypesBuilt()) m_World->CreateBodyClasses();
    if (m_Editor) m_Editor->ClearEditorObjects();
    m_World->Clear();
    m_World->ResetFog();
    m_World->CreateParticlePresets();
    RunWorldFile(name, saved);
    m_World->SetWorldName(name);
    m_World->Setup();
  }
  if (cResourceManager* manager = cResourceManager::Get()) manager->CollectGarbage();

  // The load screen goes on turning meanwhile.
  if (!inline_) {
    m_FrameLock.Leave();
    PlatformSleep(kLoadScreenPause);
    m_FrameLock.Enter();
  }
  if (saved && m_Level) ExecuteLine(m_Level, "start");
  if (!MoveTarget(kStatePlaying)) cTesk::RequestQuit();
  m_FrameLock.Leave();
}

bool cGame::RunWorldFile(const cString& name, bool saved) {
  const cString script = WorldPath(saved, name);
  cInterpreter* interpreter = GetInterpreter();
  if (!interpreter || !m_World || !Exists(GetFileSystem(), script + ".tsc")) return false;
  interpreter->SetCurrentModule(m_World);
  interpreter->Run(script, nullptr);
  interpreter->SetCurrentModule(this);
  return true;
}

bool cGame::ReadWorld(const cString& name, bool saved) {
  if (m_WorldLoading) {
    Log("Cannot load world '" + name + "'. A world is loading.", 2);
    return false;
  }
  m_WorldLoading = true;
  const bool read = RunWorldFile(name, saved);
  m_WorldLoading = false;
  return read;
}

void cGame::ReadLevel(const cString& name, bool fromSave) {
  if (!m_Level) return;
  cLockGuard guard(m_FrameLock);
  m_Level->Reset();
  m_LevelLoading = true;
  m_Level->Load(name, fromSave);
  m_LevelLoading = false;
}

void cGame::LoadLevel(const cString& name) {
  // The level in play, or the one loading, would be reset under the load.
  if (RefuseLoad("level '" + name + "'")) return;
  if (!m_Level) {
    cLockGuard guard(m_FrameLock);
    m_Level = TNEW cLevel();
  }
  ReadLevel(name, false);
  LoadWorld(m_Level->GetWorldName(), true, false);
}

void cGame::LoadGame() {
  if (!m_Profile || !m_Level) return;
  const cString key = m_Profile->GetFileName();
  if (!IsPlainName(key)) {
    Log("Cannot load game of profile '" + key + "'. A profile is a file of the user folder.", 2);
    return;
  }
  if (RefuseLoad("game of profile '" + key + "'")) return;
  ReadLevel(key + "_level", true);
  LoadWorld(key + "_world", true, true);
}

cString cGame::WorldText() const {
  cGameWorld* world = m_World;
  cString out = world->Save(cString(), false);
  out += "\r\n";
  const auto saved = [world](cBody* entity) {
    if (entity == static_cast<cBody*>(world->GetExplosionLight()) ||
        entity == static_cast<cBody*>(world->GetProjectileLight()))
      return false;
    if (entity->IsDead() || !entity->IsSaveable() || entity->IsInGroup("Helpers")) return false;
    for (const char* type : kUnsavedTypes) {
      if (entity->GetType().Equals(type)) return false;
    }
    return true;
  };
  for (int32_t i = 0; i < world->GetChildCount(); ++i) {
    cBody* entity = world->GetChildBody(i);
    // Items and jars are made with every world and only take their properties.
    if (!saved(entity) || entity->GetType().Equals("ITEM") || entity->GetType().Equals("JAR")) continue;
    out += "SpawnEntity \"" + entity->GetName() + "\" \"" + entity->GetType() + "\"\r\n";
  }
  for (int32_t i = 0; i < world->GetChildCount(); ++i) {
    cBody* entity = world->GetChildBody(i);
    if (!saved(entity)) continue;
    out += "> \"" + entity->GetName() + "\"\r\n";
    out += entity->Save("\t", true);
    out += "\t<\r\n\r\n";
  }
  return out;
}

bool cGame::SaveWorld(bool user, const cString& name) {
  cFileSystem* files = GetFileSystem();
  if (!m_World || !files) return false;
  if (!IsPlainName(name)) {
    Log("Cannot save world '" + name + "'. A world is saved under a plain file name.", 2);
    return false;
  }
  const cString path = WorldPath(user, name) + ".tsc";
  cFS_File* file = files->Open(path);
  if (file->Exists() && !file->IsWritable()) {
    Log("Cannot save world. World '" + name + "' is read only.", 2);
    files->Close(file);
    return false;
  }
  if (file->Exists() && !user) {
    // An earlier backup of the same second is never written over.
    const cString base = "Worlds/#" + name + Stamp();
    cString backup = base + ".tsc";
    for (int32_t n = 1; Exists(files, backup); ++n) backup = base + "-" + cString::FromInt(n, 0) + ".tsc";
    if (!files->WriteWhole(backup, file->GetData(), file->GetSize())) {
      Log("Cannot save world '" + name + "'. Its backup cannot be written.", 2);
      files->Close(file);
      return false;
    }
  }
  const cString text = WorldText();
  file->Truncate();
  const bool written = file->Write(text.GetLength(), text.GetText());
  const bool saved = files->Close(file) && written;
  if (!saved) {
    Log("Cannot save world '" + name + "'. The file cannot be written.", 3);
    return false;
  }
  m_World->SetWorldName(name);
  return true;
}

void cGame::SaveGame() {
  if (!m_Profile) return;
  if (!m_Level || !m_Level->IsStarted()) {
    m_Profile->Save(false);
    return;
  }
  cFileSystem* files = GetFileSystem();
  const cString key = m_Profile->GetFileName();
  const cString levelName = key + "_level";
  bool saved = false;
  if (!files || !IsPlainName(key)) {
    Log("Cannot save game of profile '" + key + "'. A profile is a file of the user folder.", 2);
  } else {
    const cString path = cString(kUserPrefix) + levelName + ".tsc";
    cFS_File* file = files->Open(path);
    const bool readOnly = file->Exists() && !file->IsWritable();
    files->Close(file);
    if (readOnly) {
      Log("Cannot save level. World '" + levelName + "' is read only.", 2);
    } else {
      const cString text = m_Level->Save(cString(), false);
      if (!files->WriteWhole(path, text.GetText(), text.GetLength()))
        Log("Cannot save level '" + levelName + "'. The file cannot be written.", 3);
      else
        saved = SaveWorld(true, key + "_world");
    }
  }
  // The player is told of a mission only when both halves of it are on disk.
  if (m_Profile->Save(saved) && saved) Log("Game saved.", 0);
}
