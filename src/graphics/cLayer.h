#pragma once
// One pass of the frame: a camera, optional lights, fog, a clear colour, an
// optional texture that receives a copy of what was drawn, and the root
// bodies the layer updates and transforms when asked to.

#include "base/cArray.h"
#include "core/cMatrix.h"
#include "core/cModule.h"

class cBody;
class cLight;
class cModel;
class cTexture;

class cLayer : public cModule {
 public:
  enum eFogMode { kFogNone = 0, kFogLinear = 1, kFogExponential = 2 };
  enum eProjectionMode { kOrthographic = 1, kScreenPerspective = 3 };

  cLayer();
  ~cLayer() override;

  virtual void Update(float dt);

  // y grows downward: left -originX, right width - originX, top -originY.
  void SetOrtho(float width, float height, float originX, float originY);
  // A plain body holding the model, listed among the roots. The layer deletes
  // the bodies it made this way when it goes.
  cBody* AddModel(cModel* model);
  void AddBody(cBody* body);
  void RemoveBody(cBody* body);
  void ClearBodies();
  cBody* GetBody(int32_t i) const { return m_Roots[i]; }
  int32_t GetBodyCount() const { return m_Roots.GetCount(); }

  void SetTarget(cTexture* texture);
  cTexture* GetTarget() const { return m_Target; }
  bool IsCopyTarget() const { return m_CopyToTarget; }
  cMatrix& GetProjection() { return m_Projection; }
  cMatrix& GetView() { return m_View; }
  void SetLights(cArray<cLight*>* lights) { m_Lights = lights; }
  cArray<cLight*>* GetLights() const { return m_Lights; }

  void SetNoFog() { m_FogMode = kFogNone; }
  void SetLinearFog(float start, float end, uint32_t color);
  void SetExponentialFog(float density, uint32_t color);
  int32_t GetFogMode() const { return m_FogMode; }
  float GetFogDensity() const { return m_FogDensity; }
  float GetFogStart() const { return m_FogStart; }
  float GetFogEnd() const { return m_FogEnd; }
  uint32_t GetFogColor() const { return m_FogColor; }

  void SetClearColor(uint32_t color) { m_ClearColor = color; }
  uint32_t GetClearColor() const { return m_ClearColor; }
  void SetEnabled(bool on) { m_Enabled = on; }
  bool IsEnabled() const { return m_Enabled; }
  void SetPaused(bool on) { m_Paused = on; }
  bool IsPaused() const { return m_Paused; }
  void EnableBodyUpdates() { m_UpdatesBodies = true; }
  bool UpdatesBodies() const { return m_UpdatesBodies; }
  bool IsTreeDrawn() const { return m_TreeDrawn; }
  int32_t GetProjectionMode() const { return m_ProjectionMode; }

 protected:
  cTexture* m_Target = nullptr;
  bool m_CopyToTarget = false;
  cMatrix m_Projection;
  cMatrix m_View;
  cArray<cBody*> m_Roots;
  bool m_TreeDrawn = false;
  cArray<cLight*>* m_Lights = nullptr;
  float m_FogDensity = 0.0f;
  float m_FogStart = 0.0f;
  float m_FogEnd = 0.0f;
  uint32_t m_FogColor = 0xFFFFFFFFu;
  uint32_t m_ClearColor = 0;
  int32_t m_FogMode = kFogNone;
  bool m_Enabled = true;
  bool m_Paused = false;
  int32_t m_ProjectionMode = kScreenPerspective;
  bool m_UpdatesBodies = false;

 private:
  cArray<cBody*> m_Wrappers;
};
