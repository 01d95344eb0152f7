/*
 * Keeps a level's state and moves it between three forms: members, numbered properties and script
 * text. Load resets the level before it runs a script, whose commands and properties then fill it;
 * Save writes the state back as commands, in the order a later run needs. UpdateProperty and
 * CommitProperty carry bound values between property and member, one in each direction, and share
 * BoundNumber so that they agree. The light of the moment is worked out from a start light, a
 * target light and the rain timer, then handed to the world and the renderer.
 */
#include "game/cLevel.h"

#include "app/cTesk.h"
#include "base/Numbers.h"
#include "core/cCommand.h"
#include "core/cInterpreter.h"
#include "entities/ceLight.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/Colors.h"
#include "graphics/cRenderer.h"
#include "platform/api/cPlatform.h"
#include "sound/cSoundChannel.h"

namespace {
constexpr float kDegrees = 0.017453292f;

// The level's properties by id, from 1; "#" marks a text.
const char* const kPropertyNames[cLevel::kLastProperty] = {
    "#World",
    "#NameText",
    "#Description",
    "#Music",
    "#OriginalName",
    "#Type",
    "MapX",
    "MapY",
    "DayTime",
    "MoneyGoal",
    "MoneyExpert",
    "SpecialTaskParam",
    "TutorialLevel",
    "CompletionLevel_Planting",
    "CompletionLevel_WateringThrowing",
    "CompletionLevel_Honey",
    "CompletionLevel_PowerUp",
    "LevelMoney",
    "IsTimerStarted",
    "ShowShopItems",
    "Stat_AllOrders",
    "Stat_CompletedOrders",
    "Stat_OrderMoney",
    "Stat_MixMade",
    "Stat_MixMoney",
    "PowerUpType0",
    "PowerUpType1",
    "PowerUpType2",
    "PowerUpFound00",
    "PowerUpFound01",
    "PowerUpFound02",
    "PowerUpFound03",
    "PowerUpFound10",
    "PowerUpFound11",
    "PowerUpFound12",
    "PowerUpFound13",
    "PowerUpFound20",
    "PowerUpFound21",
    "PowerUpFound22",
    "PowerUpFound23",
    "Save_OrderBonus",
    "Save_TimeBonus",
    "Save_ThunderTimer",
    "Save_RainTimer",
    "Save_OrderWaitMin",
    "Save_OrderWaitMax",
    "Save_OrderTimer",
    "Save_OrderTimeOut",
    "Save_OrderTimeOutMax",
    "Save_SeedAvailable0",
    "Save_SeedAvailable1",
    "Save_SeedAvailable2",
    "Save_SeedAvailable3",
    "Save_SeedAvailable4",
    "Save_SeedAvailable5",
    "Save_SeedAvailable6",
    "Save_SeedAvailable7",
    "Save_PowerUpTimer",
    "Save_PestTimer",
    "Save_WeedTimer",
    // What the seeds left in the bags fetched at the day's end, for the results.
    "Stat_SeedMoney",
};
// These ids are places in kPropertyNames counted from 1, as are the plain numbers in BoundNumber.
// A name inserted in the middle shifts the ids after it, so a new one belongs at the end, with
// kLastProperty raised to match.
constexpr int32_t kOrderBonusId = 41;
constexpr int32_t kTimeBonusId = 42;
// The first of kFlowerKinds ids in a row: kind 3 has id 53.
constexpr int32_t kSeedAvailableId = 50;

// Reset to 0 with every reset of the level; the power-up slots become empty (6).
const char* const kResetProperties[] = {
    "ShowShopItems",
    "Stat_AllOrders",
    "Stat_CompletedOrders",
    "Stat_OrderMoney",
    "Stat_MixMade",
    "Stat_MixMoney",
    "Stat_SeedMoney",
    "TutorialLevel",
    "IsTimerStarted",
    "CompletionLevel_Planting",
    "CompletionLevel_WateringThrowing",
    "CompletionLevel_Honey",
    "CompletionLevel_PowerUp",
};
constexpr float kEmptyPowerUpSlot = 6.0f;

// Two decimals, so a saved number can come back off by less than a hundredth.
cString Fixed(float value) { return cString::FromFloat(0, value, 2); }

// The order here is that of the "setlight" arguments, not of the fields in sLight: fog, ambient
// and light colour, intensity, three angles, fog start and end.
void AppendLight(cString& out, const cLevel::sLight& light) {
  out += cString::FromHex(light.fogColor) + " " + cString::FromHex(light.ambientColor) + " " +
         cString::FromHex(light.lightColor) + " " + Fixed(light.intensity) + " " + Fixed(light.angles[0]) + " " +
         Fixed(light.angles[1]) + " " + Fixed(light.angles[2]) + " " + Fixed(light.fogStart) + " " +
         Fixed(light.fogEnd);
}

// Wraps a command so that running the save puts it into the queue. Lines written without this
// wrapper act at once.
void AppendQueued(cString& out, const cString& line) { out += "Script \"" + line + "\"\r\n"; }

// Gives `from` at f = 0 and `to` at f = 1. Angles are mixed as plain numbers, without wrapping at
// 360: halfway from 30 to 240 degrees is 135.
cLevel::sLight Blend(const cLevel::sLight& from, const cLevel::sLight& to, float f) {
  const auto mix = [f](float a, float b) { return a * (1.0f - f) + b * f; };
  cLevel::sLight out;
  out.lightColor = LerpColor(from.lightColor, to.lightColor, f);
  out.fogColor = LerpColor(from.fogColor, to.fogColor, f);
  out.ambientColor = LerpColor(from.ambientColor, to.ambientColor, f);
  out.intensity = mix(from.intensity, to.intensity);
  out.fogStart = mix(from.fogStart, to.fogStart);
  out.fogEnd = mix(from.fogEnd, to.fogEnd);
  for (int32_t i = 0; i < 3; ++i) out.angles[i] = mix(from.angles[i], to.angles[i]);
  return out;
}

// Takes the number of weights from the type, so one body writes six for power-ups, three for pests
// and one for weeds.
template <int32_t kWeights>
void AppendAutomatic(cString& out, const char* command, const cLevel::sAutomatic<kWeights>& values) {
  out += cString(command) + " " + Fixed(values.earliest) + " " + Fixed(values.latest);
  for (float weight : values.weights) out += " " + Fixed(weight);
  out += "\r\n";
}
}  // namespace

cLevel::cLevel() {
  m_Type = "LEVEL";
  m_Name = "Level";
  m_Instant = true;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // Commands belong to the type, not to one level, so a second level finds them present and
  // doesn't register them again. m_Type has to be set before this.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
  RegisterProperties();
  m_Seed = PlatformTickCount();
  // Values not set here keep the defaults of sLight, among them the white light colour and a fog
  // start of 0.
  m_RainLight.fogColor = 0xFF303428u;
  m_RainLight.ambientColor = 0x20202020u;
  m_RainLight.intensity = 0.4f;
  m_RainLight.fogEnd = 200.0f;
  m_RainLight.angles[2] = 240.0f;
}

// Reset also stops the rain sound, so it doesn't outlast the level that started it.
cLevel::~cLevel() {
  Reset();
  ClearLists();
}

// The "#" only selects a text property and is cut off: "#World" is registered as "World".
void cLevel::RegisterProperties() {
  for (int32_t id = 1; id <= kLastProperty; ++id) {
    const char* name = kPropertyNames[id - 1];
    if (name[0] == '#')
      RegisterStringProperty(name + 1, id, cString(), 0);
    else
      RegisterProperty(name, id, 0.0f, 0);
  }
}

cGameWorld* cLevel::GetWorld() const {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

cGameInterface* cLevel::GetHUD() const {
  cGameWorld* world = GetWorld();
  return world ? world->GetHUD() : nullptr;
}

// The float member behind a property id, or null. Null doesn't mean unbound: whole numbers and
// flags are members too, and the two callers convert those themselves.
float* cLevel::BoundNumber(int32_t id) {
  switch (id) {
    case kDayTime:
      return &m_DayTime;
    case 43:
      return &m_ThunderTimer;
    case 44:
      return &m_RainTimer;
    case 45:
      return &m_OrderWaitMin;
    case 46:
      return &m_OrderWaitMax;
    case 47:
      return &m_OrderTimer;
    case 48:
      return &m_OrderTimeOut;
    case 49:
      return &m_OrderTimeOutMax;
    case 58:
      return &m_PowerUpTimer;
    case 59:
      return &m_PestTimer;
    case 60:
      return &m_WeedTimer;
    default:
      return nullptr;
  }
}

// Member to property. A new bound value needs a branch both here and in CommitProperty, or it
// would travel in one direction only.
void cLevel::UpdateProperty(cProperty* property) {
  const int32_t id = property->GetId();
  if (id < 1 || id > kLastProperty) {
    cModule::UpdateProperty(property);
  } else if (float* number = BoundNumber(id)) {
    property->SetValue(0, *number);
  } else if (id == kIsTimerStarted) {
    property->SetValue(0, m_TimerStarted ? 1.0f : 0.0f);
  } else if (id == kOrderBonusId || id == kTimeBonusId) {
    property->SetValue(0, static_cast<float>(id == kOrderBonusId ? m_OrderBonus : m_TimeBonus));
  } else if (id >= kSeedAvailableId && id < kSeedAvailableId + kFlowerKinds) {
    property->SetValue(0, m_SeedAvailable[id - kSeedAvailableId] ? 1.0f : 0.0f);
  }
  // Every other property of the level is a plain stored value.
}

void cLevel::CommitProperty(cProperty* property) {
  const int32_t id = property->GetId();
  const float value = property->GetValue(0);
  // A property without a value counts as false for the flags.
  const bool set = property->GetValueCount() > 0 && value != 0.0f;
  if (id < 1 || id > kLastProperty) {
    cModule::CommitProperty(property);
  } else if (float* number = BoundNumber(id)) {
    *number = value;
  } else if (id == kIsTimerStarted) {
    m_TimerStarted = set;
  } else if (id == kOrderBonusId || id == kTimeBonusId) {
    (id == kOrderBonusId ? m_OrderBonus : m_TimeBonus) = TruncateToInt(value);
  } else if (id >= kSeedAvailableId && id < kSeedAvailableId + kFlowerKinds) {
    m_SeedAvailable[id - kSeedAvailableId] = set;
  }
}

// Reset has to come first, because scripts add to the order slots, hints and queue and would
// otherwise pile up on those of the previous level.
void cLevel::Load(const cString& name, bool fromSave) {
  Reset();
  m_HintFrequency = 20.0f;
  m_MenuMode = false;
  m_LevelName = name;
  m_LoadedFromSave = fromSave;
  if (fromSave) {
    RunScript(this, cString(cTesk::kUserPrefix) + name);
    // For a save, `name` is that of the save file; the level's real name comes from the property
    // the save has just restored.
    m_LevelName = GetStringProperty("OriginalName");
  } else {
    RunScript(this, "Scripts/Levels/" + name);
    // Set after the script has run, so that a later save carries the name the level was loaded by.
    SetStringProperty("OriginalName", name);
  }
  m_Started = false;
}

// The arrays hold plain pointers that the level owns, so each object is deleted before its array
// is emptied.
void cLevel::ClearLists() {
  for (sOrderSlot* slot : m_OrderSlots) delete slot;
  m_OrderSlots.Clear();
  for (cString* name : m_UnlockNames) delete name;
  m_UnlockNames.Clear();
  for (cString* line : m_Queue) delete line;
  m_Queue.Clear();
  m_Hints.DeleteAll();
}

// Brings the level back to the blank state a script or save expects. The start and target lights
// keep their values; with the duration at 0, the start light is the one in effect.
void cLevel::Reset() {
  m_DayTime = 0.0f;
  m_SkipTimer = 0.0f;
  m_Seed = PlatformTickCount();
  m_Started = false;
  m_TimerStarted = false;
  m_Instant = true;

  if (m_RainSound) {
    m_RainSound->SetVolume(0.0f);
    m_RainSound->Stop();
    m_RainSound = nullptr;
  }

  for (bool& available : m_SeedAvailable) available = false;
  m_RainTimer = m_ThunderTimer = 0.0f;
  m_AutoPowerUps = {};
  m_AutoPests = {};
  m_AutoWeeds = {};
  m_PowerUpTimer = m_PestTimer = m_WeedTimer = 0.0f;
  m_OrderBonus = m_TimeBonus = 0;
  m_LevelName.Clear();

  for (const char* name : kResetProperties) SetProperty(name, 0.0f);
  // Three slots of four pieces each: slot 2, piece 1 is "PowerUpFound21".
  for (int32_t slot = 0; slot < 3; ++slot) {
    SetProperty("PowerUpType" + cString::FromInt(slot, 0), kEmptyPowerUpSlot);
    for (int32_t piece = 0; piece < 4; ++piece)
      SetProperty("PowerUpFound" + cString::FromInt(slot, 0) + cString::FromInt(piece, 0), 0.0f);
  }

  ClearLists();
  ForgetArrow();
  m_HintPauseTimer = 0.0f;

  m_WaitValue = 0.0f;
  m_MenuMode = false;
  m_HintFrequency = 20.0f;
  m_ScriptState = kIdle;
  m_LightElapsed = m_LightDuration = 0.0f;
  m_OrderWaitMin = m_OrderWaitMax = 0.0f;
  m_OrderTimer = m_OrderTimeOut = m_OrderTimeOutMax = 0.0f;
  m_LoadedFromSave = false;
  m_TutorialArrowId.Clear();
}

// The bonus shrinks in step with the time left: 40 with 17 of 68 seconds to go gives 10. Without
// an order the maximum is 0, which would otherwise be a division by zero.
int32_t cLevel::GetTimeBonus() const {
  if (m_OrderTimeOutMax == 0.0f) return 0;
  return TruncateToInt(static_cast<float>(m_TimeBonus) * m_OrderTimeOut / m_OrderTimeOutMax);
}

// A duration of 0 means no transition is running, and guards the division.
cLevel::sLight cLevel::GetLightInEffect() const {
  if (m_LightDuration == 0.0f) return m_StartLight;
  return Blend(m_StartLight, m_TargetLight, m_LightElapsed / m_LightDuration);
}

// Computes the light afresh from the timers on each call and doesn't store it, so the rain never
// alters the start or target light.
void cLevel::ApplyLight() {
  sLight light = GetLightInEffect();
  const float t = m_RainTimer;
  if (t != 0.0f) {
    // Rises during the first second, stays at 1 and falls during the last: t = 0.5 and t = 14.5
    // both give 0.5. With a dry intensity of 0.7 that makes 0.55.
    const float u = t < 1.0f ? t : t > 14.0f ? 15.0f - t : 1.0f;
    const sLight dry = light;
    light = Blend(dry, m_RainLight, u);
    // Blending toward the rain's 0.4 would brighten a scene that is darker than that.
    if (dry.intensity <= m_RainLight.intensity) {
      // Already dark: only the fog goes grey.
      light.lightColor = dry.lightColor;
      light.ambientColor = dry.ambientColor;
      light.intensity = dry.intensity;
      light.fogColor = LerpColor(dry.fogColor, 0xFF101010u, u);
    }
  }
  if (cGameWorld* world = GetWorld()) {
    world->SetFogColor(light.fogColor);
    world->SetFogStart(light.fogStart);
    world->SetFogEnd(light.fogEnd);
    auto* sun = dynamic_cast<ceLight*>(world->FindChild("light"));
    if (sun) {
      sun->GetLightData().m_Color = light.lightColor;
      sun->GetLightData().m_Intensity = light.intensity;
      MatrixSetEuler(sun->GetLocalMatrix(), light.angles[0] * kDegrees, light.angles[1] * kDegrees,
                     light.angles[2] * kDegrees);
    }
  }
  if (cRenderer* renderer = cRenderer::Get()) renderer->SetAmbientScale(light.ambientColor);
}

// Adds one possible order to a slot. Slots up to the given number are created as needed, with a
// share of 0, so DrawOrder passes over them until they are given one.
void cLevel::OrderSetup(int32_t slot, int32_t a, int32_t b, int32_t c, float time, float weight, int32_t orderBonus,
                        int32_t timeBonus) {
  if (slot < 0 || slot >= kMaxOrderSlots) {
    Log("Cannot set up order slot " + cString::FromInt(slot, 0) + ". Slots run from 0 to " +
            cString::FromInt(kMaxOrderSlots - 1, 0) + ".",
        2);
    return;
  }
  // Each place's jar is one of the flower kinds, whose models and icons there are.
  for (int32_t kind : {a, b, c}) {
    if (kind < -1 || kind >= kFlowerKinds) {
      Log("Cannot set up an order of flower kind " + cString::FromInt(kind, 0) + ". Kinds run from 0 to " +
              cString::FromInt(kFlowerKinds - 1, 0) + ", or -1 for no jar.",
          2);
      return;
    }
  }
  while (slot >= m_OrderSlots.GetCount()) m_OrderSlots.Add(TNEW sOrderSlot());
  // The order of the fields in sOrder differs from that of the parameters: weight comes last here.
  sOrder order{{a, b, c}, time, orderBonus, timeBonus, weight};
  m_OrderSlots[slot]->orders.Add(order);
}

// The order of the lines matters: light first, then the queue in running order, then lists and
// rules, with the base class's part at the end.
cString cLevel::Save(const cString& indent, bool withChildren) {
  cString out = "setlight 0 ";
  AppendLight(out, GetLightInEffect());
  out += "\r\n";
  // A transition is split in two. Four seconds into a change of ten, the line above holds the
  // light blended to 40 percent and this one queues "setlight 6.00" toward the target.
  if (m_LightDuration != 0.0f) {
    cString line = "setlight " + Fixed(m_LightDuration - m_LightElapsed) + " ";
    AppendLight(line, m_TargetLight);
    AppendQueued(out, line);
  }
  AppendQueued(out, "waitforload");
  // The wait in progress goes before the remaining queue, or the story's next lines would run
  // without it.
  if (m_ScriptState == kTimedWait) AppendQueued(out, "wait " + Fixed(m_WaitValue));
  if (m_ScriptState == kWaitForMoney) AppendQueued(out, "waituntilmoney " + Fixed(m_WaitValue));
  if (m_ScriptState == kWaitForInteraction) AppendQueued(out, "waituntilinteraction");
  for (const cString* line : m_Queue) AppendQueued(out, *line);
  for (const cString* name : m_UnlockNames) out += "UnlockLevel \"" + *name + "\"\r\n";
  for (int32_t i = 0; i < m_Hints.GetCount(); ++i) out += "addhint \"" + m_Hints.Get(i)->GetName() + "\"\r\n";
  out += "sethintfreq " + Fixed(m_HintFrequency) + "\r\n";
  for (int32_t i = 0; i < m_OrderSlots.GetCount(); ++i) {
    const sOrderSlot* slot = m_OrderSlots[i];
    const cString number = cString::FromInt(i, 0);
    for (const sOrder& order : slot->orders) {
      out += "OrderSetup " + number;
      for (int32_t kind : order.kinds) out += " " + cString::FromInt(kind, 0);
      out += " " + Fixed(order.time) + " " + Fixed(order.weight) + " " + cString::FromInt(order.orderBonus, 0) + " " +
             cString::FromInt(order.timeBonus, 0) + "\r\n";
    }
    out += "setorder " + number + " " + Fixed(slot->share) + "\r\n";
  }
  AppendAutomatic(out, "autopowerup", m_AutoPowerUps);
  AppendAutomatic(out, "autospawnpests", m_AutoPests);
  AppendAutomatic(out, "autospawnweed", m_AutoWeeds);
  out += cModule::Save(indent, withChildren);
  return out;
}
