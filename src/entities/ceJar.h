#pragma once
// A honey jar: the mix jar, or one of the three conveyor jars that an order
// sends to its filling spot and away again. Its slot, kind and state come
// first in its saves, so a jar read back learns them in that order.

#include "scene/cpSphere.h"

class ceJar : public cpSphere {
 public:
  enum eState { kWaiting = 0, kMixJar = 1, kMovingIn = 2, kAtFillingSpot = 3, kLeaving = 4 };
  enum ePropertyId { kSaveState = 26, kSaveFlowerIndex = 27, kSaveJarIndex = 28, kSaveDiscreteLevel = 29 };
  static constexpr int32_t kPortions = 5;

  ceJar();

  cBody* Spawn(const cString& name) override;
  // Joins "Jars", then "PhysicsEntities".
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // Place 0-2 and flower kind 0-7 on the conveyor; -1 and -1 make the mix jar.
  void SetOrder(int32_t slot, int32_t kind);
  // Moves in to the filling spot.
  void Start() { m_State = kMovingIn; }
  // Leaves the conveyor.
  void Leave() { m_State = kLeaving; }

  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  int32_t GetSlot() const { return m_Slot; }
  int32_t GetFlowerIndex() const { return m_Kind; }
  int32_t GetPortionCount() const { return m_PortionCount; }
  // The kind of portion i; -1 when empty. Portion 0 tells whether the jar holds honey.
  int32_t GetHoneyIndex(int32_t i) const { return i >= 0 && i < kPortions ? m_Portions[i] : -1; }
  bool IsFull() const { return m_PortionCount >= kPortions; }
  bool IsHovered() const { return m_Hovered; }
  void SetHovered() { m_Hovered = true; }

 private:
  int32_t m_State = kMixJar;
  int32_t m_Kind = -2;
  int32_t m_Slot = 0;
  int32_t m_PortionCount = 0;
  int32_t m_Portions[kPortions] = {-1, -1, -1, -1, -1};
  bool m_Hovered = false;
};
