#pragma once
// A honey jar: the mix jar, or one of the three conveyor jars that an order
// sends to its filling spot and away again. Five portions of honey fill a
// jar, which is capped and pays its value. The jar of slot 2 also runs the
// belt: its sounds and its scrolling texture. Its slot, kind and state come
// first in its saves, so a jar read back learns them in that order.

#include "graphics/cpeSimplePointEmitter.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

class cAnimatedObject;
class cSoundChannel;
class cSprite;
class ceParticleHolder;
class ceWayPoint;

class ceJar : public cpSphere {
 public:
  enum eState { kWaiting = 0, kMixJar = 1, kMovingIn = 2, kAtFillingSpot = 3, kLeaving = 4 };
  enum ePropertyId {
    kSaveState = 26,
    kSaveFlowerIndex = 27,
    kSaveJarIndex = 28,
    kSaveDiscreteLevel = 29,
    kSavePercentLevel = 30,
    kSaveHoneyIndices0 = 31,  // up to 35
    kSaveJarSpeed = 36,
    kSaveConveyorStarted = 37,
    kSaveConveyorSoundTimer = 38,
    kSaveMixJarTimer = 39,
    kSaveCapped = 40,
    kSaveCurrentWaypoint = 41,
    kSaveTargetWaypoint = 42,
  };
  static constexpr int32_t kPortions = 5;
  static constexpr int32_t kBeltSlot = 2;
  // The mix jar stands on its stand here.
  static constexpr float kMixX = 22.5f, kMixY = 22.5f, kMixZ = -6.5f;

  ceJar();
  ~ceJar() override;

  cBody* Spawn(const cString& name) override;
  // The honey, the label, the cap and the sparks; joins "Jars", then "PhysicsEntities".
  void BuildModel() override;
  void Update(float t, float dt) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // Place 0-2 and flower kind 0-7 on the conveyor, where the jar waits at its
  // path's start; -1 and -1 make the mix jar. Any other kind is refused.
  void SetOrder(int32_t slot, int32_t kind);
  // Moves in to the filling spot; a jar still leaving first goes round the
  // belt's end and comes back empty.
  void Start();
  // Leaves the conveyor along the rest of its path.
  void Leave();
  // One portion of a flower kind; a full jar is completed if need be and emptied first.
  void AddHoney(int32_t kind);
  void ClearHoney();
  // The value, the money, the trophies and the show of a full jar.
  void Complete();

  // The jar a portion of the kind goes to: a conveyor jar at its filling
  // spot ordered with the kind and not full, slots 2, 1, 0 in turn, else the
  // mix jar. Null without a world.
  static ceJar* ForPortion(int32_t kind);
  // The worth of the portions and the number of kinds among them.
  static int32_t ValueOf(const int32_t (&portions)[kPortions], int32_t& kinds);

  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  int32_t GetSlot() const { return m_Slot; }
  int32_t GetFlowerIndex() const { return m_Kind; }
  int32_t GetPortionCount() const { return m_PortionCount; }
  // The kind of portion i; -1 when empty. Portion 0 tells whether the jar holds honey.
  int32_t GetHoneyIndex(int32_t i) const { return i >= 0 && i < kPortions ? m_Portions[i] : -1; }
  bool IsFull() const { return m_PortionCount >= kPortions; }
  bool IsCapped() const { return m_Capped; }
  bool IsHovered() const { return m_Hovered; }
  void SetHovered() { m_Hovered = true; }
  float GetFillLevel() const { return m_FillLevel; }
  float GetSpeed() const { return m_Speed; }
  float GetMixTimer() const { return m_MixTimer; }
  bool IsConveyorStarted() const { return m_ConveyorStarted; }
  float GetConveyorSoundLevel() const { return m_ConveyorSoundLevel; }
  cSoundChannel* GetConveyorSound() const { return m_ConveyorSound; }
  cBody* GetCurrentWaypoint() const { return m_Current; }
  cBody* GetTargetWaypoint() const { return m_Target; }
  cAnimatedObject* GetJarModel() const { return m_JarModel; }
  cAnimatedObject* GetHoneyModel() const { return m_HoneyModel; }
  cAnimatedObject* GetCapModel() const { return m_CapModel; }
  cSprite* GetLabel() const { return m_Label; }
  const cpeSimplePointEmitter& GetSparks() const { return m_Sparks; }

 private:
  void Move(float t);
  void PlayBelt(float t);
  void ScrollBelt(float t, float length);
  void UpdateHoney(float t);
  void UpdateHighlight();
  // The label on, fading to its look for a jar standing in or at its spot.
  void ShowLabel();
  void FadeCap(uint32_t color);
  void FreezeJar(bool frozen);
  void DropJarModel();
  void StopConveyorSound();

  cAnimatedObject* m_JarModel = nullptr;
  cAnimatedObject* m_HoneyModel = nullptr;
  cAnimatedObject* m_CapModel = nullptr;
  cSprite* m_Label = nullptr;
  int32_t m_State = kMixJar;
  int32_t m_Kind = -2;
  int32_t m_Slot = 0;
  int32_t m_PortionCount = 0;
  float m_FillLevel = 0.0f;
  int32_t m_Portions[kPortions] = {-1, -1, -1, -1, -1};
  float m_Speed = 0.0f;
  bool m_ConveyorStarted = false;
  float m_ConveyorSoundLevel = 0.0f;
  float m_MixTimer = 0.0f;
  bool m_Capped = false;
  // Given a new order while it was leaving: it comes back from the belt's end.
  bool m_ComeBack = false;
  cEntityRef<> m_Current;
  cEntityRef<> m_Target;
  bool m_Hovered = false;
  cSoundChannel* m_ConveyorSound = nullptr;
  cpeSimplePointEmitter m_Sparks;
  cEntityRef<ceParticleHolder> m_SparkHolder;
};
