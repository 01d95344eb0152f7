#pragma once
// Owns every material and texture by name: models ask for them by name
// (loading them on first request), hold and release them, and what nobody
// holds is collected after a world has loaded.
//
// Materials and textures are made and collected on the job thread while a
// world loads and the main thread draws: every list, holder and user change
// takes the resource lock, and the renderer holds it while it walks the
// materials.

#include "core/cModule.h"
#include "core/cSortedList.h"
#include "graphics/cMaterial.h"
#include "graphics/cTexture.h"
#include "platform/api/cLock.h"

// A model's binary form read once and kept for everything that loads the
// model again, while something holds it (the manager's holding rules: what
// nobody holds goes with the next garbage collection).
class cSharedModelFile : public cSearchable {
 public:
  cSharedModelFile() = default;
  ~cSharedModelFile() override;
  const uint8_t* GetData() const { return m_Data; }
  int32_t GetSize() const { return m_Size; }
  cArray<const void*>& GetHolders() { return m_Holders; }

 private:
  friend class cResourceManager;
  uint8_t* m_Data = nullptr;
  int32_t m_Size = 0;
  cArray<const void*> m_Holders;
};

class cResourceManager : public cModule {
 public:
  cResourceManager();
  ~cResourceManager() override;

  // The renderer's resource manager, while there is one.
  static cResourceManager* Get();

  void Init();
  void Shutdown();
  bool IsInitialised() const { return m_Initialised; }
  bool IsShutDown() const { return m_ShutDown; }
  void ExecuteCommand(cCommand* command) override;

  cMaterial* GetMaterial(const cString& name, bool load);
  cTexture* GetTexture(const cString& name, bool load);
  cMaterial* AllocateMaterial(cMaterial* material, cModel* model, int32_t subset);
  void ReleaseMaterial(cMaterial* material, cModel* model, int32_t subset);
  cTexture* AllocateTexture(cTexture* texture, cModel* model, int32_t subset, int32_t stage);
  void ReleaseTexture(cTexture* texture, cModel* model, int32_t subset, int32_t stage);

  void AddMaterial(cMaterial* material, const cString& name);
  cMaterial* CreateMaterial(const cString& name);
  void LoadMaterial(const cString& name);
  bool DestroyMaterial(cMaterial* material, bool force);
  bool DestroyMaterialByName(const cString& name, bool force);
  void DestroyAllMaterials(bool force);
  void SendMaterialList();

  // A texture of that name goes first; null, with a line, when it is held.
  cTexture* CreateTexture(const cString& name, int32_t width, int32_t height, int32_t format, int32_t kind,
                          bool planes);
  cTexture* LoadTexture(const cString& name, const cString& fileName, int32_t kind, bool planes);
  cTexture* LoadTextureNamed(const cString& name, int32_t kind, bool planes);
  // A held texture goes only by force (the renderer's release, a material's
  // own textures): a font or a layer keeps a pointer that nothing would clear.
  bool DestroyTexture(cTexture* texture, bool force);
  void DestroyTextureByName(const cString& name);
  void DestroyAllTextures(bool force);
  void OnDeviceLost();
  void OnDeviceReset();

  // Model files: "Models/" + name + ".t3d" read once and kept while held
  // (the item catalogue holds its items' models, which every world's items
  // then load from here). Holding a model whose binary form is missing, or
  // whose text form still waits for conversion, keeps nothing; a holder
  // listed once per hold. Null when nothing is kept for the name.
  const cSharedModelFile* HoldModelFile(const cString& name, const void* holder);
  void ReleaseModelFile(const cString& name, const void* holder);
  const cSharedModelFile* FindModelFile(const cString& name) const;

  // Also the model files nobody holds, before the materials and textures.
  void CollectGarbage();
  cModule* Spawn(const cString& instanceName, const cString& className);
  void Despawn(const cString& name);
  void DespawnAll();

  const cSortedList& GetMaterials() const { return m_Materials; }
  const cSortedList& GetTextures() const { return m_Textures; }
  // Taken by every change of the lists, the holders and the users, and by the
  // renderer's frame. One lock for every manager: textures and materials may
  // outlive the manager that made them, and their destructors still take it.
  static cLock& GetLock();

  // A texture or material being deleted leaves the lists and the children.
  void ForgetTexture(cTexture* texture);
  void ForgetMaterial(cMaterial* material);

 private:
  void Register(cTexture* texture);
  // An unheld texture of that name goes; false, with a line, when one is held.
  bool MakeRoomFor(const cString& name, const char* verb);
  // A word argument's constant; -1 for a word that names none.
  int32_t ConstantOf(const cCommand* command, int32_t argument) const;
  cTexture* FindForCommand(const cString& name);

  bool m_Initialised = false;
  bool m_ShutDown = false;
  cSortedList m_Materials;
  cSortedList m_GeneratorClasses;
  cSortedList m_Textures;
  cSortedList m_SpawnedGenerators;
  cSortedList m_ModelFiles;
};
