#pragma once
// The scene of the running level: a body whose children are the level's
// entities, made by class name from one prototype per entity class. It owns
// the render layer and the physics world they live in, the HUD whose field
// presses it takes, the fixed entities of every load (camera, effect lights,
// picking ray, grass, jars) and the particle presets' fields. Each frame it
// steps its entities in fixed steps, picks what lies under the pointer and
// places the camera.

#include <atomic>

#include "base/cArray.h"
#include "core/cSortedList.h"
#include "core/cVector.h"
#include "entities/ceCamera.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceMouseRayCast.h"
#include "graphics/cpeField.h"
#include "gui/cEventHandler.h"
#include "platform/api/cLock.h"
#include "scene/cBody.h"
#include "scene/cEntityRef.h"

class cEditor;
class cGameInterface;
class cLayer;
class cLight;
class cParticleSystem;
class cPhysicsWorld;
class cSoundChannel;
class ceBug;
class ceItem;
class ceParticleHolder;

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
    // The fixed steps simulated so far: read only, and never saved.
    kSteps = 37,
  };
  enum eCommandId { kSpawnEntity = 2, kDespawnEntity = 3 };
  enum eFogMode { kFogNone = 0, kFogLinear = 1, kFogExponential = 2 };
  static constexpr int32_t kLayerSortKey = 128;
  static constexpr int32_t kPrototypeCount = 17;
  static constexpr int32_t kFieldCount = 6;
  static constexpr int32_t kConveyorJars = 3;
  static constexpr float kFixedStep = 0.01f;

  cGameWorld();
  ~cGameWorld() override;

  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  void Update(float t, float dt) override;
  void OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg) override;

  // The layer, the physics world and the prototypes, once.
  void CreateBodyClasses();
  // A new entity of the class (a type word) under the name, or null with a
  // line when the class has no prototype. A taken name becomes a numbered one.
  cBody* SpawnEntity(const cString& name, const cString& bodyClass);
  void DespawnEntity(const cString& name);
  // Out of the light list, the physics world and the children, then deleted.
  void RemoveEntity(cBody* body);
  void RemoveAllEntities();
  cBody* FindEntity(const cString& name) const;
  cParticleSystem* FindParticleHolder(const cString& name) const;
  // The hovered pick, or the flower or item that owns a picked detector sphere.
  cBody* GetHoveredEntity() const;
  cBody* GetHoveredPick() const { return m_HoveredPick; }
  ceItem* FindSeedItem(int32_t kind) const;
  ceItem* GetSelectedSeedItem() const;
  // Placed at the waypoint (none for an empty name), its class set on the job
  // thread; runners and caterpillars walk to the second waypoint, by default
  // the first. Null when the spawn failed.
  ceBug* SpawnBug(const cString& name, const cString& bugClass, int32_t playerId, const cString& wayPoint,
                  const cString& walkTo = cString());
  // The holder owns the system; null when the spawn failed.
  ceParticleHolder* SpawnParticleHolder(const cString& name, cParticleSystem* system);
  // The grass again from every foliage control.
  void BuildFoliage();

  // After a load: camera, lights, ray, grass, jars and the level's load
  // script; once active, only fog and lights again.
  void Setup();
  // The level's start in its world: the new day's jar orders, the level's
  // load script, the HUD (or the menus' mode). Setup runs it after a load.
  void StartLevel();
  // Empties the world for the next load; waits for a running update.
  void Clear();
  // Lets go of what the prototypes' build made.
  void Shutdown();
  void UpdateCamera(bool force);
  void UpdateParticleHolders();
  // The six particle presets, the jars and the items of the level's world.
  void CreateParticlePresets();

  void ResetFog();
  void SetFogStart(float start) { m_FogStart = start; }
  void SetFogEnd(float end) { m_FogEnd = end; }
  void SetFogColor(uint32_t color) { m_FogColor = color; }
  int32_t GetFogMode() const { return m_FogMode; }
  uint32_t GetFogColor() const { return m_FogColor; }
  float GetFogStart() const { return m_FogStart; }
  float GetFogEnd() const { return m_FogEnd; }

  cGameInterface* GetHUD() const { return m_HUD; }
  cLayer* GetLayer() const { return m_Layer; }
  cPhysicsWorld* GetPhysicsWorld() const { return m_PhysicsWorld; }
  const cSortedList& GetPrototypes() const { return m_Prototypes; }
  ceCamera* GetCamera() const { return m_Camera; }
  ceLight* GetExplosionLight() const { return m_ExplosionLight; }
  ceLight* GetProjectileLight() const { return m_ProjectileLight; }
  ceMouseRayCast* GetRayCast() const { return m_RayCast; }
  cBody* GetFoliageBody() const { return m_FoliageBody; }
  // Conveyor jar i for 0-2, the mix jar for any other index.
  ceJar* GetJar(int32_t i) const;
  cpeField& GetField(int32_t i) { return m_Fields[i]; }
  cSoundChannel* GetAmbientChannel(int32_t i) const { return m_Ambient[i].channel; }
  float GetAmbientVolume(int32_t i) const { return m_Ambient[i].current; }
  bool IsPaused() const { return m_Paused; }
  void SetPaused(bool on) { m_Paused = on; }
  bool IsEditing() const { return m_Editing; }
  // The menus' view of their scene: 0 the normal one, 1 to 5 fixed views.
  int32_t GetCameraMode() const { return m_CameraMode; }
  void SetCameraMode(int32_t mode) { m_CameraMode = mode; }
  void SetEditing(bool on) { m_Editing = on; }
  bool IsMenuMode() const { return m_MenuMode; }
  bool IsActive() const { return m_Active.load(); }
  bool IsBusy() const { return m_Busy.load(); }
  bool IsShutDown() const { return m_ShutDown; }
  bool HaveEntitiesChanged() const { return m_EntitiesChanged; }
  void ClearEntitiesChanged() { m_EntitiesChanged = false; }
  bool ArePrototypesBuilt() const { return m_PrototypesBuilt; }
  const cVector& GetMousePosition() const { return m_MousePosition; }
  void SetMousePosition(const cVector& position) { m_MousePosition = position; }
  // The editor is told of every removal before the entity is deleted.
  void SetEditor(cEditor* editor) { m_Editor = editor; }
  cEditor* GetEditor() const { return m_Editor; }
  const cString& GetWorldName() const { return m_WorldName; }
  void SetWorldName(const cString& name) { m_WorldName = name; }
  cArray<cLight*>& GetLights() { return m_Lights; }
  float GetAccumulator() const { return m_Accumulator; }

  int32_t GetSelectedSeedKind() const { return m_SelectedSeedKind; }
  // The kind the player holds (-1 none); the hold is timed from now.
  void SelectSeedKind(int32_t kind);
  float GetSeedSelectionTimer() const { return m_SeedSelectionTimer; }
  bool IsSeedHeldLong() const { return m_SeedSelectionTimer > 10.0f && m_SelectedSeedKind != -1; }

 private:
  // An ambient loop's volume walking between random targets.
  struct sAmbient {
    cSoundChannel* channel = nullptr;
    float current = 0.0f;
    float target = 0.0f;
    float rate = 0.0f;
  };

  void RegisterCommands();
  void ApplyFog();
  void ApplyView();
  // The pointer in interface units; false without a window or view to scale by.
  bool ReadMousePosition();
  void RemoveKilled();
  void FixedStep(float dt);
  void Hover();
  void ScrollCreek();
  void UpdateAmbient(int32_t i, const cString& property, float low, float span, float t);
  void SeedRules();
  void LeftPress();
  void RightPress();
  void SetupFields();
  void SpawnEffectLight(cEntityRef<ceLight>& light, const cString& name);
  void MakeFoliage();
  void MakeJars();
  void MakeItems();

  uint32_t m_RandomState = 0;
  cLayer* m_Layer = nullptr;
  cPhysicsWorld* m_PhysicsWorld = nullptr;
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
  bool m_ShutDown = false;
  // The job thread clears and builds the world while the main thread steps
  // frames: testing active and raising busy is one step under this lock.
  cLock m_UpdateLock;
  std::atomic<bool> m_Busy{false};
  std::atomic<bool> m_Active{false};
  bool m_Paused = false;
  bool m_Editing = false;
  int32_t m_CameraMode = 0;
  bool m_EntitiesChanged = false;
  bool m_MenuMode = false;
  float m_SeedSelectionTimer = 0.0f;
  float m_Accumulator = 0.0f;
  uint32_t m_Steps = 0;
  cArray<cLight*> m_Lights;
  // The fixed entities and the picks are children of the world: each
  // reference empties as its body goes.
  cEntityRef<ceCamera> m_Camera;
  cEntityRef<ceLight> m_ExplosionLight;
  cEntityRef<ceLight> m_ProjectileLight;
  cEntityRef<ceMouseRayCast> m_RayCast;
  cEntityRef<> m_FoliageBody;
  cSortedList m_Prototypes;
  sAmbient m_Ambient[2];
  cEntityRef<ceJar> m_MixJar;
  cEntityRef<ceJar> m_ConveyorJars[kConveyorJars];
  cpeField m_Fields[kFieldCount];
  int32_t m_SelectedSeedKind = -1;
  cVector m_MousePosition{0.0f, 0.0f, 0.0f};
  cEntityRef<> m_HoveredPick;
  cEditor* m_Editor = nullptr;
};
