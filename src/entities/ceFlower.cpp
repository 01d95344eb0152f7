#include "entities/ceFlower.h"

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "entities/ceBug.h"
#include "platform/api/cPlatform.h"
#include "sound/cSoundManager.h"

namespace {
constexpr int32_t kSetFlowerIndexJob = 0;
}

ceFlower::ceFlower() : m_Seed(PlatformTickCount()) {
  m_Type = "FLOWER";
  RegisterCommands();
  RegisterProperty("ScaleFactor", kScaleFactor, 0.0f, 0);
  RegisterStringProperty("Model", kModel, cString(), 0);
  RegisterStringProperty("PostModel", kPostModel, cString(), 0);
  RegisterStringProperty("NameText", kNameText, cString(), 0);
  RegisterStringProperty("DescText", kDescText, cString(), 0);
  RegisterStringProperty("DescTextB", kDescTextB, cString(), 0);
  RegisterStringProperty("Icon", kIcon, cString(), 0);
  RegisterStringProperty("Color", kColor, cString(), 0);
  RegisterProperty("CompostNeed", kCompostNeed, 0.0f, 0);
  RegisterProperty("WaterNeed", kWaterNeed, 0.0f, 0);
  RegisterProperty("RewaterNeed", kRewaterNeed, 0.0f, 0);
  RegisterProperty("Nectars", kNectars, 0.0f, 0);
  RegisterProperty("ExtraSeedChance", kExtraSeedChance, 0.0f, 0);
  RegisterProperty("Value", kValue, 0.0f, 0);
  RegisterProperty("GrowTime", kGrowTime, 0.0f, 0);
  RegisterProperty("WaterTime", kWaterTime, 0.0f, 0);
  RegisterProperty("WaterMidTime", kWaterMidTime, 0.0f, 0);
  RegisterProperty("NectarMidTime", kNectarMidTime, 0.0f, 0);
  RegisterProperty("Bloomings", kBloomings, 0.0f, 0);
}

cBody* ceFlower::Spawn(const cString& name) { return SpawnOf<ceFlower>(name); }

void ceFlower::BuildModel() { JoinGroup("Flowers"); }

void ceFlower::ReleaseWorkerBee() {
  if (m_State == kPlanned) {
    m_State = kEmpty;
    m_WorkerBee = nullptr;
    return;
  }
  ceBug* bee = m_WorkerBee;
  m_WorkerBee = nullptr;
  if (bee) bee->CancelTarget(this, false);
}

void ceFlower::UpdateProperty(cProperty* property) {
  const int32_t id = property->GetId();
  if (id == kColor) {
    property->SetString(cString::FromHex(m_Color));
    return;
  }
  // The kind's other tuning values stay in the properties themselves.
  if (id >= kNameText && id <= kBloomings) return;
  cpSphere::UpdateProperty(property);
}

void ceFlower::CommitProperty(cProperty* property) {
  const int32_t id = property->GetId();
  if (id == kColor) {
    m_Color = ParseHex(property->GetString().GetText());
    return;
  }
  if (id >= kNameText && id <= kBloomings) return;
  cpSphere::CommitProperty(property);
}

void ceFlower::OnJob(cJob* job) {
  if (job->GetId() == kSetFlowerIndexJob) SetFlowerIndex(job->GetArgInt(0), false);
}

void ceFlower::SetFlowerIndex(int32_t kind, bool asynchronous) {
  cJobHandler* jobs = cJobHandler::GetInstance();
  if (asynchronous && jobs && !jobs->IsJobThread()) {
    m_Seed = PlatformTickCount();
    jobs->AddJob(this, kSetFlowerIndexJob, "SetFlowerIndex " + cString::FromInt(kind, 0));
    if (kind == kWeed) {
      if (cSoundManager* sound = cSoundManager::GetSoundManager())
        sound->Play("sfx/gui_plant", 1.0f, 0.0f, 1.5f, false);
    }
    return;
  }
  m_Ready = false;
  m_Kind = kind;
  RunScript(this, "Scripts/Flowers/flower_" + cString::FromInt(kind + 1, -2));
  m_Ready = true;
}
