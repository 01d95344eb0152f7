#pragma once
// The scene of the running level: a body whose children are the level's
// entities, with the HUD that the field's presses come from, the fog and the
// extent of the camera's travel as properties, and the flags by which the
// level, the editor and a loading world meet it.

#include <atomic>

#include "base/cArray.h"
#include "core/cVector.h"
#include "gui/cEventHandler.h"
#include "scene/cBody.h"

class cGameInterface;
class cLight;

class cGameWorld : public cBody, public cEventHandler {
 public:
  enum ePropertyId {
    kFogType = 23,
    kFogColor = 24,
    kFogStart = 25,
    kFogEnd = 26,
    kOffset = 27,
    kWidth = 28,
    kHeight = 29,
    kFlyHeight = 30,
    kMaxCamDistance = 31,
    kMinCamDistance = 32,
    kMinAngle = 33,
    kMaxYaw = 34,
    kAmbientSfx = 35,
    kAmbient2Sfx = 36,
  };
  enum eCommandId { kSpawnEntity = 2, kDespawnEntity = 3 };
  enum eFogMode { kFogNone = 0, kFogLinear = 1, kFogExponential = 2 };

  cGameWorld();
  ~cGameWorld() override;

  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  void ResetFog();
  void SetFogStart(float start) { m_FogStart = start; }
  void SetFogEnd(float end) { m_FogEnd = end; }
  void SetFogColor(uint32_t color) { m_FogColor = color; }
  int32_t GetFogMode() const { return m_FogMode; }
  uint32_t GetFogColor() const { return m_FogColor; }
  float GetFogStart() const { return m_FogStart; }
  float GetFogEnd() const { return m_FogEnd; }

  cGameInterface* GetHUD() const { return m_HUD; }
  bool IsPaused() const { return m_Paused; }
  void SetPaused(bool on) { m_Paused = on; }
  bool IsEditing() const { return m_Editing; }
  void SetEditing(bool on) { m_Editing = on; }
  bool IsActive() const { return m_Active.load(); }
  bool HaveEntitiesChanged() const { return m_EntitiesChanged; }
  void ClearEntitiesChanged() { m_EntitiesChanged = false; }
  bool ArePrototypesBuilt() const { return m_PrototypesBuilt; }
  const cVector& GetMousePosition() const { return m_MousePosition; }
  const cString& GetWorldName() const { return m_WorldName; }
  void SetWorldName(const cString& name) { m_WorldName = name; }
  cArray<cLight*>& GetLights() { return m_Lights; }

  int32_t GetSelectedSeedKind() const { return m_SelectedSeedKind; }
  // The kind the player holds (-1 none); the hold is timed from now.
  void SelectSeedKind(int32_t kind);
  bool IsSeedHeldLong() const { return m_SeedSelectionTimer > 10.0f && m_SelectedSeedKind != -1; }

 private:
  void RegisterCommands();

  uint32_t m_RandomState = 0;
  cGameInterface* m_HUD = nullptr;
  cString m_WorldName;
  int32_t m_FogMode = kFogNone;
  uint32_t m_FogColor = 0xFF000000u;
  float m_FogStart = 0.0f;
  float m_FogEnd = 1000.0f;
  cVector m_Offset{0.0f, -50.0f, 0.0f};
  float m_Width = 280.0f;
  float m_Height = 200.0f;
  float m_FlyHeight = 60.0f;
  float m_MaxCamDistance = 300.0f;
  float m_MinCamDistance = 150.0f;
  float m_MinAngle = 0.8975979f;  // 2 pi / 7
  float m_MaxYaw = 1.5f;
  bool m_PrototypesBuilt = false;
  // The job thread builds a world while the main thread steps frames.
  std::atomic<bool> m_Active{false};
  bool m_Paused = false;
  bool m_Editing = false;
  bool m_EntitiesChanged = false;
  float m_SeedSelectionTimer = 0.0f;
  cArray<cLight*> m_Lights;
  int32_t m_SelectedSeedKind = -1;
  cVector m_MousePosition{0.0f, 0.0f, 0.0f};
};
