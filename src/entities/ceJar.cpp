#include "entities/ceJar.h"

#include "base/Numbers.h"
#include "entities/ceWayPoint.h"

ceJar::ceJar() {
  m_Type = "JAR";
  RegisterCommands();
  // The picking ray hits it; contacts push nothing.
  SetCollidable(true);
  SetKeepContacts(true);
  SetDynamic(false);
  RegisterProperty("Save_State", kSaveState, 0.0f, 98);
  RegisterProperty("Save_FlowerIndex", kSaveFlowerIndex, 0.0f, 99);
  RegisterProperty("Save_JarIndex", kSaveJarIndex, 0.0f, 100);
  RegisterProperty("Save_DiscreteLevel", kSaveDiscreteLevel, 0.0f, 0);
}

cBody* ceJar::Spawn(const cString& name) { return SpawnOf<ceJar>(name); }

void ceJar::BuildModel() {
  JoinGroup("Jars");
  cpSphere::BuildModel();
}

void ceJar::SetOrder(int32_t slot, int32_t kind) {
  if (slot == m_Slot && kind == m_Kind) return;
  m_Slot = slot;
  m_Kind = kind;
  if (kind == -1) {
    SetPosition(22.5f, 22.5f, -6.5f);
    m_State = kMixJar;
  } else if (ceWayPoint* start = ceWayPoint::FindJarStart(slot)) {
    SetPosition(start->GetPosition());
    m_State = kWaiting;
  }
  SetDirection({-1.0f, 1.0f, 0.0f});
}

void ceJar::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSaveState:
      property->SetValue(0, static_cast<float>(m_State));
      break;
    case kSaveFlowerIndex:
      property->SetValue(0, static_cast<float>(m_Kind));
      break;
    case kSaveJarIndex:
      property->SetValue(0, static_cast<float>(m_Slot));
      break;
    case kSaveDiscreteLevel:
      property->SetValue(0, static_cast<float>(m_PortionCount));
      break;
    default:
      cpSphere::UpdateProperty(property);
  }
}

void ceJar::CommitProperty(cProperty* property) {
  const int32_t value = property->GetValueCount() > 0 ? TruncateToInt(property->GetValue(0)) : 0;
  switch (property->GetId()) {
    case kSaveState:
      m_State = value;
      break;
    case kSaveFlowerIndex:
      m_Kind = value;
      break;
    case kSaveJarIndex:
      m_Slot = value;
      break;
    case kSaveDiscreteLevel:
      m_PortionCount = value < 0 ? 0 : value > kPortions ? kPortions : value;
      break;
    default:
      cpSphere::CommitProperty(property);
  }
}
