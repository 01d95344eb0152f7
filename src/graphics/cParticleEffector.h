#pragma once
// Something that acts on particle systems every frame: a field pushing their
// particles, an emitter making new ones. The systems are attached, never
// owned; whoever frees a system first lets go of it here.

#include "base/cArray.h"

class cParticleSystem;

class cParticleEffector : public cAllocated {
 public:
  cParticleEffector() = default;
  cParticleEffector(const cParticleEffector&) = delete;
  cParticleEffector& operator=(const cParticleEffector&) = delete;
  virtual ~cParticleEffector();

  virtual void Update(float dt);
  // Null, or a system already attached, is not added again: a second entry
  // would act on the same particles twice.
  virtual void Attach(cParticleSystem* system);
  void Detach(cParticleSystem* system) { m_Systems.RemoveValue(system); }
  void DetachAll() { m_Systems.Clear(); }

  int32_t GetSystemCount() const { return m_Systems.GetCount(); }
  cParticleSystem* GetSystem(int32_t i) const { return m_Systems[i]; }

 protected:
  cArray<cParticleSystem*> m_Systems;
};
