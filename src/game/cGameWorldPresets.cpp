// The stock of every world, made before its world file runs: six particle
// presets under the world's fields, the four honey jars and the items of the
// level's world.

#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceParticleHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cLayer.h"
#include "graphics/cpsFlow.h"
#include "graphics/cpsGrains.h"

namespace {
// Used for the presets' spins, which are written as fractions of a half turn.
constexpr float kPi = 3.14159265f;

// One point of a size curve. In the tables below x rises from 0 to 1, with the first and last key
// at the two ends.
struct sKey {
  float x;
  float value;
};
struct sColorKey {
  float x;
  uint32_t color;
};

// One flow preset; empty colour keys keep the flow's own gradient, a fade of
// -1 keeps the flow's own, a frame of -1 and rows of 0 leave the sheet alone.
struct sFlowPreset {
  const char* name;
  int32_t count;
  const char* texture;
  const char* material;
  sKey sizes[3];
  // A bare pointer carries no length, so colorCount has to match the table: 3 for the sparks and
  // the compost, 10 for the gravity sparks. A null table goes with a count of 0.
  const sColorKey* colors;
  int32_t colorCount;
  // Decides for both fades, since SetFades takes the two in one call: a preset gives both or
  // neither.
  float fadeIn;
  float fadeOut;
  float life;
  float spin;
  int32_t framesPerRow;
  int32_t frame;
  // Counted from 1, so field 4 attaches to m_Fields[3]. The flows take 1, 2, 3, 4 and 6 and the
  // rain takes m_Fields[4], so no two presets share a field.
  int32_t field;  // 1-6
};

const sColorKey kSparkColors[] = {{0.0f, 0x2f304050u}, {0.7f, 0x1f80c0ffu}, {1.0f, 0x0fffffffu}};
const sColorKey kCompostColors[] = {{0.0f, 0xff404040u}, {0.7f, 0xff808080u}, {1.0f, 0x0f404040u}};
const sColorKey kGravitySparkColors[] = {
    {0.0f, 0x4fff0000u}, {0.18f, 0x6fff0000u}, {0.2f, 0x8fffffffu},  {0.25f, 0x40ff8000u}, {0.48f, 0x20ffcf80u},
    {0.5f, 0x8fffffffu}, {0.55f, 0x40ffffffu}, {0.78f, 0x20ffffffu}, {0.8f, 0x8fffffffu},  {1.0f, 0x00ffffffu},
};

const sFlowPreset kFlows[] = {
    {"ps_smoke",
     1000,
     "Particles/sprites_smoke",
     "SYSTEM/yblendednormal",
     {{0.0f, 5.0f}, {0.2f, 12.0f}, {1.0f, 15.0f}},
     nullptr,
     0,
     0.1f,
     1.0f,
     2.5f,
     kPi / 2.0f,
     2,
     0,
     1},
    {"ps_projectilesmoke",
     100,
     "Particles/sprites_fire_rain",
     "SYSTEM/xadditive",
     {{0.0f, 0.5f}, {0.2f, 2.0f}, {1.0f, 3.0f}},
     nullptr,
     0,
     0.1f,
     0.9f,
     1.0f,
     0.0f,
     2,
     0,
     3},
    {"ps_spark",
     500,
     "gui/main/drop_a_a",
     "SYSTEM/xadditive",
     {{0.0f, 0.8f}, {0.5f, 2.0f}, {1.0f, 5.0f}},
     kSparkColors,
     3,
     -1.0f,
     -1.0f,
     1.2f,
     0.0f,
     0,
     -1,
     4},
    {"ps_compost",
     150,
     "Particles/sprites_compost",
     "SYSTEM/yblended",
     {{0.0f, 2.0f}, {0.5f, 3.0f}, {1.0f, 3.0f}},
     kCompostColors,
     3,
     -1.0f,
     -1.0f,
     1.5f,
     kPi / 4.0f,
     2,
     -1,
     6},
    {"ps_gravityspark",
     1000,
     "Particles/sprites_stars",
     "SYSTEM/xadditive",
     {{0.0f, 0.5f}, {0.7f, 5.0f}, {1.0f, 3.0f}},
     kGravitySparkColors,
     10,
     -1.0f,
     -1.0f,
     1.8f,
     kPi / 2.0f,
     2,
     0,
     2},
};
}  // namespace

// Works through kFlows, then the rain, then calls MakeJars and MakeItems. A system gets its look
// only once its holder exists; if no holder is made, that preset is skipped and the rest still
// follow.
void cGameWorld::CreateParticlePresets() {
  if (m_Layer) m_Layer->AddBody(this);

  for (const sFlowPreset& preset : kFlows) {
    auto* flow = TNEW cpsFlow();
    flow->SetCount(preset.count);
    if (!SpawnParticleHolder(preset.name, flow)) continue;
    flow->SetAllTextures(preset.texture, 0);
    flow->SetAllMaterials(preset.material);
    // Emptied first, so that the preset's three keys are the whole curve.
    flow->GetSizeCurve().Clear();
    for (const sKey& key : preset.sizes) flow->GetSizeCurve().AddValue(key.x, key.value);
    if (preset.colorCount > 0) {
      flow->GetColorGradient().Clear();
      for (int32_t i = 0; i < preset.colorCount; ++i)
        flow->GetColorGradient().AddColor(preset.colors[i].x, preset.colors[i].color);
    }
    if (preset.fadeIn >= 0.0f) flow->SetFades(preset.fadeIn, preset.fadeOut);
    if (preset.framesPerRow > 0) flow->SetFramesPerRow(preset.framesPerRow);
    if (preset.frame >= 0) flow->SetFrame(preset.frame);
    flow->SetLife(preset.life);
    flow->SetSpin(preset.spin);
    m_Fields[preset.field - 1].Attach(flow);
  }

  // The rain stands ready, hidden until the level lets it rain.
  auto* rain = TNEW cpsGrains();
  // Has to agree with the range given to ResetParticles below, so that all the grains are reset.
  rain->SetCount(1500);
  rain->SetFramesPerRow(2);
  // UpdateWeather finds the rain by this name and casts it to cpsGrains; under another name a
  // shower would have its sound but show no grains.
  if (SpawnParticleHolder("ps_rainobject0", rain)) {
    rain->SetAllTextures("Particles/sprites_fire_rain", 0);
    rain->SetAllMaterials("SYSTEM/yblendednormal");
    rain->ResetParticles(0, 1500);
    m_Fields[4].Attach(rain);
    rain->SetVisible(false);
  }

  MakeJars();
  MakeItems();
}

// A jar that can't be made, or isn't a ceJar, leaves a null pointer behind, which the order code
// checks for.
void cGameWorld::MakeJars() {
  m_MixJar = dynamic_cast<ceJar*>(SpawnEntity("jar_mix", "JAR"));
  if (m_MixJar) m_MixJar->SetOrder(-1, -1);
  // kConveyorJars may not outgrow these three names: further entries would be null.
  const char* const names[kConveyorJars] = {"jar_1", "jar_2", "jar_3"};
  for (int32_t i = 0; i < kConveyorJars; ++i) m_ConveyorJars[i] = dynamic_cast<ceJar*>(SpawnEntity(names[i], "JAR"));
}

// Needs the level's script to have run, since the world's name comes from the level's "World"
// property. Without a level the world gets its jars but no items.
void cGameWorld::MakeItems() {
  cGame* game = cGame::Get();
  cLevel* level = game ? game->GetLevel() : nullptr;
  if (!level) return;
  const cString world = level->GetWorldName();
  const cSortedList& prototypes = game->GetItems();
  for (int32_t i = 0; i < prototypes.GetCount(); ++i) {
    auto* prototype = prototypes.GetAs<ceItem>(i);
    const cString owner = prototype->GetStringProperty("WorldID");
    // An item belongs to one world by name, or to each of them with "all".
    if (!owner.Equals(world) && !owner.Equals("all")) continue;
    if (auto* item = dynamic_cast<ceItem*>(SpawnEntity(prototype->GetName(), "ITEM")))
      item->Load(prototype->GetItemName());
  }
}
