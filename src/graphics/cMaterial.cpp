/*
 * Keeps a material and the textures and models tied to it consistent in both directions. Stages
 * point at textures, and each texture holds an entry naming the material and stage; models that
 * use the material are listed so its destructor can clear their pointers. Calls that change these
 * links hold the resource manager's lock, and some call each other while holding it, so the lock
 * has to be re-entrant. Local textures are found by a name built from the material's.
 */
#include "graphics/cMaterial.h"

#include <atomic>
#include <climits>

#include "core/cCommand.h"
#include "core/cInterpreter.h"
#include "graphics/cModel.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"

namespace {
// Program-wide: every material is born "mat" + the next number.
std::atomic<int32_t> g_MaterialCount{0};

// These ids tie the registrations in RegisterCommands to the cases in ExecuteCommand.
enum eCommand { kAssignLocalToStage = 0, kClearStage = 1 };
}  // namespace

cMaterial::cMaterial() {
  m_Type = "MATERIAL";
  m_Name = "mat" + cString::FromInt(g_MaterialCount++, 0);
  m_Colors.diffuse = 0xFF808080u;
  m_Colors.ambient = 0xFF404040u;
  m_Colors.emissive = 0;
  m_Colors.specular = 0;
  m_Colors.power = 100.0f;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // Commands belong to the type, so only the first material to find them absent registers them.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands(this);
}

cMaterial::~cMaterial() {
  cLockGuard guard(cResourceManager::GetLock());
  DestroyLocalTextures();
  while (m_Users.GetCount() > 0) {
    cModel* model = m_Users[m_Users.GetCount() - 1];
    // A model is listed once for each subset using the material, while ForgetMaterial clears all
    // its subsets at once; later entries for the same model then find nothing to clear.
    m_Users.RemoveAt(-1);
    model->ForgetMaterial(this);
  }
  for (cTexture*& texture : m_StageTextures) {
    if (texture) texture->RemoveMaterialHolders(this);
    texture = nullptr;
  }
  if (cResourceManager* manager = cResourceManager::Get()) manager->ForgetMaterial(this);
  m_LocalTextures.RemoveAll();
  m_Holders.Clear();
  m_Users.Clear();
}

void cMaterial::RegisterCommands(cModule* module) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!interpreter) return;
  interpreter->AddCommand(module, kAssignLocalToStage, "AssignLocalToStage null 0");
  interpreter->AddCommand(module, kClearStage, "ClearStage 0");
}

void cMaterial::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kAssignLocalToStage:
      AssignLocalToStage(command->GetArgText(0), command->GetArgInt(1));
      break;
    case kClearStage:
      ClearStage(command->GetArgInt(0));
      break;
    default:
      break;
  }
}

void cMaterial::Update(float) {
  for (cTexture* texture : m_StageTextures) {
    if (texture) texture->WriteChannelsIfDirty();
  }
}

void cMaterial::AssignTexture(int32_t stage, cTexture* texture) {
  if (stage < 0 || stage >= kStages) return;
  if (!texture) {
    ClearStage(stage);
    return;
  }
  cLockGuard guard(cResourceManager::GetLock());
  texture->Prepare();
  // The old entry goes before the new one is added, so putting the same texture into its stage
  // again still ends with one entry.
  if (m_StageTextures[stage]) m_StageTextures[stage]->RemoveMaterialHolder(this, stage);
  texture->AddMaterialHolder(this, stage);
  m_StageTextures[stage] = texture;
}

void cMaterial::AssignLocalToStage(const cString& localName, int32_t stage) {
  if (stage < 0 || stage >= kStages) return;
  cLockGuard guard(cResourceManager::GetLock());
  // An unknown name leaves the stage as it was. The lookup uses the current m_Name, so a material
  // renamed after creating the texture would not find it.
  if (cTexture* texture = m_LocalTextures.FindAs<cTexture>(m_Name + "/" + localName)) AssignTexture(stage, texture);
}

void cMaterial::ClearStage(int32_t stage) {
  if (stage < 0 || stage >= kStages) return;
  cLockGuard guard(cResourceManager::GetLock());
  cTexture* texture = m_StageTextures[stage];
  if (!texture) return;
  texture->RemoveMaterialHolder(this, stage);
  m_StageTextures[stage] = nullptr;
}

cTexture* cMaterial::CreateLocalTexture(const cString& localName, int32_t kind) {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) {
    Log("Cannot create local texture '" + localName + "'. There is no resource manager.", 3);
    return nullptr;
  }
  cLockGuard guard(cResourceManager::GetLock());
  cTexture* texture = manager->CreateTexture(m_Name + "/" + localName, 128, 128, 3, kind, false);
  if (!texture) return nullptr;
  m_LocalTextures.Add(texture);
  // Stage -1 marks ownership rather than use: the stage calls accept 0 to 7 only, so none of them
  // can name this entry.
  texture->AddMaterialHolder(this, -1);
  return texture;
}

cTexture* cMaterial::FindLocalTexture(const cMaterial* material, const cString& localName) {
  cResourceManager* manager = cResourceManager::Get();
  if (!material || !manager) return nullptr;
  cLockGuard guard(cResourceManager::GetLock());
  // Searches the manager's whole texture list, not the material's own; the material's name as
  // prefix keeps equal local names apart.
  return manager->GetTextures().FindAs<cTexture>(material->GetName() + "/" + localName);
}

void cMaterial::DestroyLocalTextures() {
  cLockGuard guard(cResourceManager::GetLock());
  cResourceManager* manager = cResourceManager::Get();
  while (m_LocalTextures.GetCount() > 0) {
    auto* texture = m_LocalTextures.GetAs<cTexture>(m_LocalTextures.GetCount() - 1);
    // Taken off the list before it is destroyed, so the list does not hold a dead pointer and the
    // loop is sure to advance.
    m_LocalTextures.RemoveItem(texture);
    if (manager)
      manager->DestroyTexture(texture, true);
    else
      delete texture;
  }
}

void cMaterial::SetBlended(bool twoSided) {
  m_States.alphaBlend = 1;
  // Blended surfaces leave depth alone, so they do not hide what is drawn behind them later.
  m_States.zWrite = 0;
  m_TwoSided = twoSided;
}

void cMaterial::ForgetTexture(cTexture* texture) {
  cLockGuard guard(cResourceManager::GetLock());
  // One texture may sit in several stages, so the search does not stop at the first match.
  for (cTexture*& slot : m_StageTextures) {
    if (slot == texture) slot = nullptr;
  }
  m_LocalTextures.RemoveItem(texture);
}

void cMaterial::AddUser(cModel* model) {
  cLockGuard guard(cResourceManager::GetLock());
  m_Users.Add(model);
}

void cMaterial::RemoveUser(cModel* model) {
  cLockGuard guard(cResourceManager::GetLock());
  // Removes a single entry, matching one AddUser call; the model stays listed for its other
  // subsets.
  const int32_t i = m_Users.IndexOf(model);
  if (i >= 0) m_Users.RemoveAt(i);
}
