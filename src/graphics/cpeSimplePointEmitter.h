#pragma once
// Emits particles at a point, with a random spread of the start point and of
// the start velocity, a life drawn between half the system's template life
// and all of it, and an optional random sprite-sheet frame.

#include "core/cVector.h"
#include "graphics/cpeEmitter.h"

class cpeSimplePointEmitter : public cpeEmitter {
 public:
  // How a spread is drawn.
  enum eSpreadMode {
    kSpreadAnyDirection = 0,    // random length, turned about y and then about z
    kSpreadHorizontal = 1,      // random length, turned about z only
    kSpreadHorizontalFull = 2,  // the whole length, turned about z only
  };
  static constexpr uint32_t kInitialSeed = 0xEA38A250u;

  void Emit(cParticleSystem* system, int32_t count) override;

  // The position spread is drawn in any direction.
  void SetPosition(const cVector& position, float spread) {
    m_Position = position;
    m_PositionSpread = spread;
    m_PositionSpreadMode = kSpreadAnyDirection;
  }
  void SetVelocity(const cVector& velocity, float speedSpread, int32_t mode) {
    m_Velocity = velocity;
    m_SpeedSpread = speedSpread;
    m_SpeedSpreadMode = mode;
  }
  void SetFrameRange0To3() {
    m_FirstFrame = 0;
    m_LastFrame = 3;
  }

  const cVector& GetPosition() const { return m_Position; }
  const cVector& GetVelocity() const { return m_Velocity; }
  uint32_t GetSeed() const { return m_Seed; }

 private:
  // Adds a spread of the length to v, drawing from the emitter's seed.
  void Spread(cVector& v, float length, int32_t mode);

  cVector m_Position;
  cVector m_Velocity;
  float m_PositionSpread = 0.0f;
  float m_SpeedSpread = 0.0f;
  uint32_t m_Seed = kInitialSeed;
  int32_t m_SpeedSpreadMode = kSpreadAnyDirection;
  int32_t m_PositionSpreadMode = kSpreadAnyDirection;
  int32_t m_FirstFrame = -1;  // -1 with the last: no frame chosen
  int32_t m_LastFrame = -1;
};
