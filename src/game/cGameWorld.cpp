#include "game/cGameWorld.h"

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "gui/cInterface.h"
#include "interface/cGameInterface.h"
#include "platform/api/cPlatform.h"

cGameWorld::cGameWorld() {
  m_Type = "GAMEWORLD";
  m_Name = "GameWorld";

  m_HUD = TNEW cGameInterface();
  m_HUD->SetEventHandler(this);
  m_HUD->SetId(0);
  m_HUD->SetHidden(true);
  if (cInterface* interface = cInterface::GetInterface()) interface->AddObject(m_HUD);

  RegisterProperty("FogType", kFogType, 0.0f, 0);
  RegisterStringProperty("FogColor", kFogColor, cString(), 0);
  RegisterProperty("FogStart", kFogStart, 0.0f, 0);
  RegisterProperty("FogEnd", kFogEnd, 0.0f, 0);
  RegisterProperty("Offset", kOffset, 0.0f, 0);
  RegisterProperty("Width", kWidth, 0.0f, 0);
  RegisterProperty("Height", kHeight, 0.0f, 0);
  RegisterProperty("FlyHeight", kFlyHeight, 0.0f, 0);
  RegisterProperty("MaxCamDistance", kMaxCamDistance, 0.0f, 0);
  RegisterProperty("MinCamDistance", kMinCamDistance, 0.0f, 0);
  RegisterProperty("MinAngle", kMinAngle, 0.0f, 0);
  RegisterProperty("MaxYaw", kMaxYaw, 0.0f, 0);
  RegisterStringProperty("AmbientSfx", kAmbientSfx, "sfx/ambient_field", 0);
  RegisterStringProperty("Ambient2Sfx", kAmbient2Sfx, "sfx/ambient_cicada", 0);
  ResetFog();

  m_RandomState = PlatformTickCount();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
}

cGameWorld::~cGameWorld() {
  if (m_HUD) {
    if (cInterface* interface = cInterface::GetInterface()) interface->RemoveObject(m_HUD);
    delete m_HUD;
    m_HUD = nullptr;
  }
  m_Lights.Clear();
}

void cGameWorld::RegisterCommands() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  interpreter->AddCommand(this, kSpawnEntity, "SpawnEntity entity class");
  interpreter->AddCommand(this, kDespawnEntity, "DespawnEntity entity");
  interpreter->AddConstant(this, kFogNone, "fog_none");
  interpreter->AddConstant(this, kFogLinear, "fog_linear");
  interpreter->AddConstant(this, kFogExponential, "fog_exponential");
  cBody::RegisterCommands();
}

void cGameWorld::ResetFog() {
  m_FogMode = kFogNone;
  m_FogColor = 0xFF000000u;
  m_FogStart = 0.0f;
  m_FogEnd = 1000.0f;
}

void cGameWorld::SelectSeedKind(int32_t kind) {
  m_SelectedSeedKind = kind;
  m_SeedSelectionTimer = 0.0f;
}

void cGameWorld::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kFogType:
      property->SetValue(0, static_cast<float>(m_FogMode));
      break;
    case kFogColor:
      property->SetString(cString::FromHex(m_FogColor));
      break;
    case kFogStart:
      property->SetValue(0, m_FogStart);
      break;
    case kFogEnd:
      property->SetValue(0, m_FogEnd);
      break;
    case kOffset:
      property->SetVector(m_Offset);
      break;
    case kWidth:
      property->SetValue(0, m_Width);
      break;
    case kHeight:
      property->SetValue(0, m_Height);
      break;
    case kFlyHeight:
      property->SetValue(0, m_FlyHeight);
      break;
    case kMaxCamDistance:
      property->SetValue(0, m_MaxCamDistance);
      break;
    case kMinCamDistance:
      property->SetValue(0, m_MinCamDistance);
      break;
    case kMinAngle:
      property->SetValue(0, m_MinAngle);
      break;
    case kMaxYaw:
      property->SetValue(0, m_MaxYaw);
      break;
    case kAmbientSfx:
    case kAmbient2Sfx:
      break;  // the record holds the sound's name
    default:
      cBody::UpdateProperty(property);
  }
}

void cGameWorld::CommitProperty(cProperty* property) {
  const float value = property->GetValue(0);
  switch (property->GetId()) {
    case kFogType:
      m_FogMode = TruncateToInt(value);
      break;
    case kFogColor:
      m_FogColor = ParseHex(property->GetString().GetText());
      break;
    case kFogStart:
      m_FogStart = value;
      break;
    case kFogEnd:
      m_FogEnd = value;
      break;
    case kOffset:
      m_Offset = property->GetVector();
      break;
    case kWidth:
      m_Width = value;
      break;
    case kHeight:
      m_Height = value;
      break;
    case kFlyHeight:
      m_FlyHeight = value;
      break;
    case kMaxCamDistance:
      m_MaxCamDistance = value;
      break;
    case kMinCamDistance:
      m_MinCamDistance = value;
      break;
    case kMinAngle:
      m_MinAngle = value;
      break;
    case kMaxYaw:
      m_MaxYaw = value;
      break;
    case kAmbientSfx:
    case kAmbient2Sfx:
      break;
    default:
      cBody::CommitProperty(property);
  }
}
