#pragma once
// Everything the device needs to draw a model subset apart from its geometry:
// render states, colours, eight texture stages with their states and
// textures, the two-sided and hidden switches, the subsets that use it, and
// textures of its own ("local" textures).

#include "base/cArray.h"
#include "core/cModule.h"
#include "core/cSortedList.h"
#include "graphics/cMaterialColors.h"
#include "graphics/cRenderStateBlock.h"
#include "graphics/cStageStateBlock.h"

class cModel;
class cTexture;

// A model subset that uses the material.
struct sMaterialUse {
  cModel* model;
  int32_t subset;
};

class cMaterial : public cModule {
 public:
  static constexpr int32_t kStages = 8;

  cMaterial();
  // Destroys the local textures; every model that still points at the
  // material forgets it, and its stage textures drop their holder entries.
  ~cMaterial() override;

  void ExecuteCommand(cCommand* command) override;
  // Once a frame for every material, before any layer.
  virtual void Update(float dt);

  // The texture that was in the stage gives up its holder entry for it, so no
  // texture keeps an entry that outlives what it names.
  void AssignTexture(int32_t stage, cTexture* texture);
  void AssignLocalToStage(const cString& localName, int32_t stage);
  void ClearStage(int32_t stage);
  cTexture* CreateLocalTexture(const cString& localName, int32_t kind);
  static cTexture* FindLocalTexture(const cMaterial* material, const cString& localName);
  void DestroyLocalTextures();
  void SetBlended(bool twoSided);
  void Hide() { m_Hidden = true; }
  bool IsHidden() const { return m_Hidden; }
  bool IsManaged() const { return m_Managed; }
  void SetManaged(bool on) { m_Managed = on; }
  bool IsTwoSided() const { return m_TwoSided; }
  void SetTwoSided(bool on) { m_TwoSided = on; }

  cRenderStateBlock& GetStates() { return m_States; }
  cMaterialColors& GetColors() { return m_Colors; }
  cStageStateBlock& GetStageStates(int32_t stage) { return m_StageStates[stage]; }
  cTexture* GetStageTexture(int32_t stage) const { return m_StageTextures[stage]; }
  cArray<sMaterialUse>& GetHolders() { return m_Holders; }
  const cSortedList& GetLocalTextures() const { return m_LocalTextures; }

  // A texture that is going away leaves every stage that holds it and the local list.
  void ForgetTexture(cTexture* texture);
  // Every model that points at this material, held or not (see cTexture::AddUser).
  void AddUser(cModel* model);
  void RemoveUser(cModel* model);

  static void RegisterCommands(cModule* module);

 protected:
  bool m_Managed = false;
  bool m_Hidden = false;
  cStageStateBlock m_StageStates[kStages];
  cTexture* m_StageTextures[kStages] = {};
  bool m_TwoSided = false;
  cArray<sMaterialUse> m_Holders;
  cRenderStateBlock m_States;
  cMaterialColors m_Colors;
  cSortedList m_LocalTextures;
  cArray<cModel*> m_Users;
};
