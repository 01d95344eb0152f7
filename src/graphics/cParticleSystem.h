#pragma once
// A fixed pool of particles drawn as one textured square each, facing a
// chosen plane or the camera, coloured per particle and cut from a sprite
// sheet. The pool is sized once by its owner and reused: particles die and
// are replaced in place, and the quads are written into vertex and index
// storage reserved for the whole pool. Motion, life and colour over life
// belong to the kinds built on it; emitters and fields act on it from
// outside.

#include "core/cVector.h"
#include "graphics/cModel.h"

struct sParticle {
  uint8_t alive;  // 0: a free slot
  cVector position;
  uint32_t baseColor;  // the flow's own colour; 0 takes the gradient's
  uint32_t color;
  float width;
  float height;
  float scale;
  float rotation;  // radians, about the quad's normal
  int8_t frame;    // -1: the system's frame
};

class cParticleSystem : public cModel {
 public:
  // Four vertices a slot, so 16-bit indices name at most this many.
  static constexpr int32_t kMaxParticles = kMaxVertices16 / 4;
  static constexpr uint32_t kInitialSeed = 0xEA38A250u;

  cParticleSystem();
  ~cParticleSystem() override;

  void Rebuild() override;
  void Update(float dt) override;
  // The box follows the owner when asked, then the model's own.
  void Prepare(const cMatrix& parent, bool mark) override;

  // The room only grows; new slots are emptied. False, with a log line, for
  // a negative count or more slots than the quads' indices can name.
  virtual bool SetCount(int32_t n);
  // Empties the slots in [from, to), held to the pool.
  virtual void ResetParticles(int32_t from, int32_t to);

  // The quads face the normal with the up vector along their height.
  void SetOrientation(const cVector& normal, const cVector& up);
  // The quads face the camera whose matrix this is.
  void SetViewMatrix(const cMatrix& camera);
  void SetBox(const cVector& min, const cVector& max);
  // The slot for the next particle; -1 for a pool without slots.
  int32_t NextFreeSlot();

  void SetFrame(int32_t frame);
  void SetFramesPerRow(int32_t n);
  int32_t GetFrame() const { return m_Frame; }
  int32_t GetFramesPerRow() const { return m_FramesPerRow; }
  sParticle& GetTemplate() { return m_Template; }
  void SetFollowOwner(bool on) { m_FollowOwner = on; }
  bool IsFollowingOwner() const { return m_FollowOwner; }
  bool HaveBoundsChanged() const { return m_BoundsChanged; }

  int32_t GetCount() const { return m_Particles.GetCount(); }
  int32_t GetRoom() const { return m_Particles.GetCapacity() / static_cast<int32_t>(sizeof(sParticle)); }
  sParticle& GetParticle(int32_t i) { return m_Particles[i]; }
  const sParticle& GetParticle(int32_t i) const { return m_Particles[i]; }
  int32_t GetQuadCount() const { return m_QuadCount; }
  int32_t GetFreeCursor() const { return m_FreeCursor; }
  const cVector& GetNormal() const { return m_Normal; }
  const cVector& GetUp() const { return m_Up; }
  const cVector& GetRight() const { return m_Right; }
  const cVector& GetLocalMin() const { return m_LocalMin; }
  const cVector& GetLocalMax() const { return m_LocalMax; }
  const cVector& GetWorldMin() const { return m_WorldMin; }
  const cVector& GetWorldMax() const { return m_WorldMax; }
  uint32_t GetSeed() const { return m_Seed; }

 protected:
  // False, with a log line, for a count the pool cannot take.
  bool IsCountAllowed(int32_t n) const;

  int32_t m_Frame = 0;
  int32_t m_FramesPerRow = 1;
  bool m_BoundsChanged = false;
  bool m_FollowOwner = false;
  cArray<sParticle> m_Particles;
  int32_t m_QuadCount = 0;
  int32_t m_FreeCursor = 0;
  cVector m_Normal{0.0f, 0.0f, 1.0f};
  cVector m_Up{0.0f, 1.0f, 0.0f};
  cVector m_Right{1.0f, 0.0f, 0.0f};
  uint32_t m_Seed = kInitialSeed;
  cVector m_LocalMin, m_LocalMax;
  cVector m_WorldMin, m_WorldMax;
  sParticle m_Template;
};
