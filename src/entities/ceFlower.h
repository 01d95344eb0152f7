#pragma once
// A plantable place of the field and what grows on it. A flower's kind (0-7,
// 8 the weed) comes from its flower script, "Scripts/Flowers/flower_" + the
// kind plus one as two digits; the game keeps one flower per kind 0-7 whose
// properties are the tuning values of that kind.

#include "core/cWorker.h"
#include "entities/ceBug.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"


class ceFlower : public cpSphere, public cWorker {
 public:
  static constexpr int32_t kWeed = 8;
  enum eState { kEmpty = 0, kPlanned = 1, kWithered = 6 };
  enum ePropertyId {
    kNameText = 26,
    kDescText = 27,
    kDescTextB = 28,
    kScaleFactor = 29,
    kModel = 30,
    kPostModel = 31,
    kIcon = 32,
    kColor = 33,
    kCompostNeed = 34,
    kWaterNeed = 35,
    kRewaterNeed = 36,
    kNectars = 37,
    kNectarMidTime = 38,
    kExtraSeedChance = 39,
    kValue = 40,
    kGrowTime = 41,
    kWaterTime = 42,
    kWaterMidTime = 43,
    kBloomings = 44,
  };

  ceFlower();

  cBody* Spawn(const cString& name) override;
  // Joins "Flowers"; a flower takes no part in physics.
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  void OnJob(cJob* job) override;

  // Gives the flower a kind and runs the kind's script, at once or, when
  // asynchronous, through a job on the job thread.
  void SetFlowerIndex(int32_t kind, bool asynchronous);

  int32_t GetFlowerIndex() const { return m_Kind; }
  uint32_t GetColor() const { return m_Color; }
  bool IsReady() const { return m_Ready; }
  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  ceBug* GetWorkerBee() const { return m_WorkerBee; }
  void SetWorkerBee(ceBug* bee) { m_WorkerBee = bee; }
  // A planned place becomes empty again; otherwise the bee drops its work here.
  void ReleaseWorkerBee();

 private:
  uint32_t m_Seed;
  bool m_Ready = false;
  int32_t m_Kind = 0;
  uint32_t m_Color = 0x00FFFFFFu;
  int32_t m_State = kEmpty;
  cEntityRef<ceBug> m_WorkerBee;
};
