// The world's running life: set-up after a load, the frame step in fixed
// steps, what the pointer hovers and what a press on the field does, the
// camera's placement, and clearing and release.

#include "base/Numbers.h"
#include "core/Random.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "entities/ceBug.h"
#include "entities/ceCamera.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceMouseRayCast.h"
#include "entities/ceParticleHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cFoliage.h"
#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "gui/cInterface.h"
#include "interface/cGameInterface.h"
#include "platform/api/cPlatform.h"
#include "scene/cPhysicsWorld.h"
#include "sound/cSoundManager.h"

namespace {
// A frame longer than this adds no time at all in Update; it is dropped, not shortened. With steps
// of 0.01 s, one frame therefore runs about twenty steps at the most.
constexpr float kLongFrame = 0.2f;
constexpr float kCreekSpeed = 0.15f;
constexpr uint32_t kClearPoll = 100;

// The target and pull go together to the field's SetTargetVelocity, the acceleration to its
// SetAcceleration. Setup writes all six again for each load.
struct sFieldSetting {
  cVector acceleration;
  cVector target;
  float pull;
};
// Fields 1 to 6 of the presets; z points down.
const sFieldSetting kFieldSettings[cGameWorld::kFieldCount] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.85f}, {{0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, 0.0f}, 0.4f},
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.5f}, {{0.0f, 0.0f, 18.0f}, {0.0f, 0.0f, 0.0f}, 0.25f},
    {{0.0f, 0.0f, 8.0f}, {4.0f, 5.0f, 45.0f}, 0.3f}, {{0.0f, 0.0f, 18.0f}, {0.0f, 0.0f, 0.0f}, 0.25f},
};

// Null without a running game or without a level, so every caller tests the result.
cLevel* CurrentLevel() {
  cGame* game = cGame::Get();
  return game ? game->GetLevel() : nullptr;
}

cGroup* GroupNamed(const char* name) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetGroup(name) : nullptr;
}

// Compares the type word, and a null body is of no type. The static casts in this file rest on
// this test, so a class that took another's type word would break them.
bool IsType(const cBody* body, const char* type) { return body && body->GetType().Equals(type); }

// A pest is a bug without the worker flag.
bool IsPest(const cBody* body) { return IsType(body, "BUG") && !static_cast<const ceBug*>(body)->IsWorker(); }
}  // namespace

// Runs in Setup and again in every running frame, so the fog setters need no call of their own to
// show. The clear colour is the fog's, which lets far things fade into the background.
void cGameWorld::ApplyFog() {
  if (!m_Layer) return;
  m_Layer->SetClearColor(m_FogColor);
  if (m_FogMode == kFogLinear)
    m_Layer->SetLinearFog(m_FogStart, m_FogEnd, m_FogColor);
  else
    m_Layer->SetNoFog();
}

void cGameWorld::SetupFields() {
  for (int32_t i = 0; i < kFieldCount; ++i) {
    m_Fields[i].SetAcceleration(kFieldSettings[i].acceleration);
    m_Fields[i].SetTargetVelocity(kFieldSettings[i].target, kFieldSettings[i].pull);
  }
}

// A light that is still there is kept. The layer gets the address of the world's own light list,
// not a list made for it, so later changes to the list need no new array.
void cGameWorld::SpawnEffectLight(cEntityRef<ceLight>& light, const cString& name) {
  if (light) return;
  light = dynamic_cast<ceLight*>(SpawnEntity(name, "LIGHT"));
  if (!light) return;
  light->SetPosition(0.0f, 0.0f, -10.0f);
  light->GetLightData().SetOff();
  if (m_Layer) m_Layer->SetLights(&m_Lights);
}

// Makes a new body on every call without looking for an old one, so the world has to be empty of
// the last load's foliage, which Clear sees to.
void cGameWorld::MakeFoliage() {
  auto* foliage = TNEW cFoliage();
  foliage->SetAllTextures("Particles/foliage_grass_01", 0);
  foliage->SetAllMaterials("SYSTEM/xblendedlighted");
  foliage->SetTilesPerRow(2);
  m_FoliageBody = TNEW cBody();
  m_FoliageBody->SetName("Foliage");
  m_FoliageBody->AddModel(foliage);
  m_FoliageBody->SetVisible(true);
  AddChild(m_FoliageBody);
  BuildFoliage();
}

void cGameWorld::StartLevel() {
  cLevel* level = CurrentLevel();
  if (!level) return;
  // A level from a save keeps the orders its jars have. A new day gives jar 0 the kind 0 and jars
  // 1 and 2 the kind 1, before the load script runs.
  if (!level->IsLoadedFromSave()) {
    const int32_t kinds[kConveyorJars] = {0, 1, 1};
    for (int32_t i = 0; i < kConveyorJars; ++i) {
      if (m_ConveyorJars[i]) m_ConveyorJars[i]->SetOrder(i, kinds[i]);
    }
  }
  level->RunLoadScript();
  if (!level->IsMenuMode()) {
    if (m_HUD) m_HUD->SetMode(cGameInterface::kModeStart);
    m_MenuMode = false;
  } else {
    m_MenuMode = true;
  }
}

void cGameWorld::Setup() {
  ApplyFog();
  if (m_Layer) m_Layer->SetLights(&m_Lights);
  // An active world was set up before; running the rest again would add a second foliage body and
  // restart the level.
  if (!m_Active) {
    // The channel is kept while the walk starts over from silence: the first loop reaches 0.6 at
    // 0.3 a second, after 2 s, the second 0.4 at 0.05, after 8 s.
    m_Ambient[0] = {m_Ambient[0].channel, 0.0f, 0.6f, 0.3f};
    m_Ambient[1] = {m_Ambient[1].channel, 0.0f, 0.4f, 0.05f};

    m_Camera = nullptr;
    // A camera that came with the level is taken before a new one is spawned; with several, the
    // last child wins.
    for (int32_t i = 0; i < GetChildCount(); ++i) {
      if (IsType(GetChildBody(i), "CAMERA")) m_Camera = static_cast<ceCamera*>(GetChildBody(i));
    }
    if (!m_Camera) {
      m_Camera = dynamic_cast<ceCamera*>(SpawnEntity("Camera", "CAMERA"));
      // Forced, because the level has not started yet and UpdateCamera would otherwise return
      // before placing the new camera.
      UpdateCamera(true);
    }
    SpawnEffectLight(m_ExplosionLight, "ExplosionLight");
    SpawnEffectLight(m_ProjectileLight, "ProjectileLight");
    if (!m_RayCast) {
      m_RayCast = dynamic_cast<ceMouseRayCast*>(SpawnEntity("GameRayCast", "MOUSERAYCAST"));
      if (m_RayCast) {
        m_RayCast->SetLayer(m_Layer);
        // Hover and LeftPress look for these kinds among the ray's contacts: spheres, bugs,
        // collectibles and jars.
        for (const char* group : {"MouseDetectorSpheres", "Bugs", "Collectibles", "Jars"})
          m_RayCast->AddCollisionGroup(group);
      }
    }
    MakeFoliage();

    StartLevel();
    SetupFields();
    if (m_Editing) {
      if (m_Camera) m_Camera->SetMode(ceCamera::kModeHold);
    } else {
      // Comes after StartLevel, which sets the menu mode that UpdateCamera chooses its view by.
      UpdateCamera(false);
    }
    if (m_Layer) {
      m_Layer->ClearBodies();
      m_Layer->AddBody(this);
      m_Layer->SetEnabled(true);
    }
  }
  m_Accumulator = 0.0f;
  // Raised last: from here on the main thread's Update may step the world, so everything it
  // touches must be in place.
  m_Active = true;
}

bool cGameWorld::ReadMousePosition() {
  cInterface* interface = cInterface::GetInterface();
  cRenderer* renderer = cRenderer::Get();
  if (!interface || !renderer) return false;
  const int32_t width = interface->GetWindowWidth(), height = interface->GetWindowHeight();
  const int32_t view = renderer->GetVirtualWidth();
  // Nothing to scale by: the pointer and the camera stay as they are.
  if (width <= 0 || height <= 0 || view <= 0) return false;
  // Interface units are the virtual width across and 1200 down. In a 960 by 600 window with a
  // virtual width of 1920, pixel (480, 300) becomes (960, 600), the middle.
  m_MousePosition = {static_cast<float>(interface->GetPixelX()) * static_cast<float>(view) / static_cast<float>(width),
                     static_cast<float>(interface->GetPixelY()) * 1200.0f / static_cast<float>(height), 0.0f};
  return true;
}

// Update calls this ahead of the frame's steps, so marked bodies are deleted while no update is
// walking the children.
void cGameWorld::RemoveKilled() {
  for (int32_t i = 0; i < GetChildCount();) {
    cBody* child = GetChildBody(i);
    if (child->IsRemovalPending())
      RemoveEntity(child);  // the next child moves into its place
    else
      ++i;
  }
}

void cGameWorld::ScrollCreek() {
  cResourceManager* manager = cResourceManager::Get();
  cMaterial* creek = manager ? manager->GetMaterial("SYSTEM/b_creek_01", false) : nullptr;
  if (!creek) return;
  cStageStateBlock& stage = creek->GetStageStates(0);
  stage.transformFlags = eTextureTransform::Count2;
  // Element 8 shifts the texture's first coordinate. Each step takes off 0.0015, and below zero a
  // whole unit is added back: 0.001 becomes -0.0005, then 0.9995. A repeating texture looks the
  // same after a whole unit, and the value stays small.
  stage.matrix.m[8] -= kCreekSpeed * kFixedStep;
  if (stage.matrix.m[8] < 0.0f) stage.matrix.m[8] += 1.0f;
}

// Uses the pick of the physics step just done and hands the ray the pointer for the next one, so
// the hover trails the pointer by a step. In movie mode the last pick stays as it was.
void cGameWorld::Hover() {
  if (!m_RayCast || (m_HUD && m_HUD->IsMovieMode())) return;
  cBody* pick = m_RayCast->GetPickedBody();
  if (IsType(pick, "MOUSEDETECTORSPHERE")) static_cast<ceMouseDetectorSphere*>(pick)->SetHovered();
  if (IsType(pick, "JAR")) static_cast<ceJar*>(pick)->SetHovered();
  // Clears the text only on the step where the pointer leaves a body for empty ground, so text set
  // by others later is not wiped on every step.
  if (!pick && m_HoveredPick && m_HUD) m_HUD->SetInformationText(cString());
  // Every collectible under the pointer is told, not just the picked body.
  for (int32_t i = 0; i < m_RayCast->GetContactCount(); ++i) {
    cBody* other = m_RayCast->GetContact(i).GetOther(m_RayCast);
    if (IsType(other, "COLLECTIBLE")) static_cast<ceCollectible*>(other)->SetHovered();
  }
  // Has to compare with the old pick before it is replaced below, or the sphere left behind would
  // stay hovered.
  if (IsType(m_HoveredPick, "MOUSEDETECTORSPHERE") && m_HoveredPick != pick)
    static_cast<ceMouseDetectorSphere*>(m_HoveredPick.Get())->ClearHovered();
  m_HoveredPick = pick;
  m_RayCast->SetMousePosition(m_MousePosition);
}

// The bodies get the fixed step and, beside it, the frame's own time, which is zero for all but
// the first step of a frame. Physics goes first so that the bodies and Hover see its new contacts.
void cGameWorld::FixedStep(float dt) {
  ++m_Steps;
  if (m_PhysicsWorld) m_PhysicsWorld->Step();
  cBody::Update(kFixedStep, dt);
  if (m_SelectedSeedKind != -1) m_SeedSelectionTimer += kFixedStep;
  ScrollCreek();
  Hover();
}

void cGameWorld::UpdateAmbient(int32_t i, const cString& property, float low, float span, float t) {
  sAmbient& ambient = m_Ambient[i];
  // Without a channel the call only tries to start one, and tries again next frame if that fails.
  // The volume walk begins on the call after.
  if (!ambient.channel) {
    cSoundManager* sound = cSoundManager::GetSoundManager();
    if (sound && sound->HasDevice()) ambient.channel = sound->Play(GetStringProperty(property), 0.0f, 0.0f, 1.0f, true);
    return;
  }
  bool reached;
  if (ambient.target > ambient.current) {
    ambient.current += ambient.rate * t;
    reached = ambient.current >= ambient.target;
  } else {
    ambient.current -= ambient.rate * t;
    reached = ambient.current <= ambient.target;
  }
  if (reached) {
    ambient.current = ambient.target;
    // Picks the next target between low and low + span, for the first loop 0.4 to 0.8. The rate
    // lies between 1/50 and 1/4 a second: a random 0 gives 0.02, a random 0.5 gives 1/27, about
    // 0.037.
    ambient.target = low + span * ::RandomUnit(m_RandomState);
    ambient.rate = 1.0f / (50.0f - 46.0f * ::RandomUnit(m_RandomState));
  }
  ambient.channel->SetVolume(ambient.current);
}

void cGameWorld::UpdateParticleHolders() {
  cGroup* holders = GroupNamed("ParticleHolders");
  if (!holders || !m_Camera) return;
  for (int32_t i = 0; i < holders->GetCount(); ++i) {
    auto* holder = dynamic_cast<ceParticleHolder*>(holders->GetMember(i));
    if (holder && holder->GetParticleSystem()) holder->GetParticleSystem()->SetViewMatrix(m_Camera->GetWorldMatrix());
  }
}

// The camera's matrix holds the view's rotation: its translation becomes -p R.
void cGameWorld::ApplyView() {
  if (!m_Camera || !m_Layer) return;
  // Brings the camera's matrix up to date with the steps just run before it is read.
  m_Camera->Transform(GetWorldMatrix(), true);
  cMatrix view = m_Camera->GetWorldMatrix();
  const cVector p = m_Camera->GetPosition();
  // Works on a copy, so the camera keeps its own matrix. An unturned camera at (0, 0, -10) gets
  // the translation (0, 0, 10), which brings a point at the camera to the view's origin.
  for (int32_t j = 0; j < 3; ++j) view.m[12 + j] = -(p.x * view.m[j] + p.y * view.m[4 + j] + p.z * view.m[8 + j]);
  m_Layer->GetView() = view;
}

// Two rules from one count of the field: a held kind is let go when no seed of it is left to
// plant, and the level is asked for a seed when the player has none and nothing grows.
void cGameWorld::SeedRules() {
  float bagSeeds = 0.0f, loose = 0.0f, dropped = 0.0f, growing = 0.0f;
  float looseOfKind = 0.0f, plantingsOfKind = 0.0f;
  if (cGroup* items = GroupNamed("Items")) {
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
      if (item && item->IsSeedBag()) bagSeeds += static_cast<float>(item->GetSeeds());
    }
  }
  if (cGroup* collectibles = GroupNamed("Collectibles")) {
    for (int32_t i = 0; i < collectibles->GetCount(); ++i) {
      auto* packet = dynamic_cast<ceCollectible*>(collectibles->GetMember(i));
      if (!packet || packet->GetClass() != ceCollectible::kSeedPacket) continue;
      if (packet->IsDropped()) {
        dropped += 1.0f;
      } else {
        loose += 1.0f;
        if (packet->GetSubIndex() == m_SelectedSeedKind) looseOfKind += 1.0f;
      }
    }
  }
  if (cGroup* flowers = GroupNamed("Flowers")) {
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      if (!flower) continue;
      const int32_t state = flower->GetState();
      // A planned flower is a claim on one seed of its kind. It does not count as growing, since
      // its seed is still among those in the bag or lying loose.
      if (state == ceFlower::kPlanned) {
        if (flower->GetFlowerIndex() == m_SelectedSeedKind) plantingsOfKind += 1.0f;
      } else if (state != ceFlower::kEmpty && state != ceFlower::kWithered) {
        growing += 1.0f;
      }
    }
  }
  if (m_SelectedSeedKind != -1) {
    // A kind without a bag has no seeds in one.
    const ceItem* bag = GetSelectedSeedItem();
    const float inBag = bag ? static_cast<float>(bag->GetSeeds()) : 0.0f;
    // With 2 seeds in the bag, 1 loose packet and 3 planned flowers, 2 + 1 - 3 is 0 and the kind
    // is let go. Dropped packets do not count here.
    if (inBag + looseOfKind - plantingsOfKind <= 0.0f) m_SelectedSeedKind = -1;
  }
  // Dropped packets do count here, so one lying on the field keeps the level from being asked for
  // another.
  if (bagSeeds + loose + dropped + growing <= 0.0f) {
    if (cLevel* level = CurrentLevel()) level->DropSeed();
  }
}

void cGameWorld::Update(float t, float dt) {
  bool running;
  {
    // Without the lock, Clear could find the world not busy between the test and the raising of
    // the flag, and delete entities under this frame.
    cLockGuard guard(m_UpdateLock);
    running = m_PrototypesBuilt && m_Active;
    if (running) m_Busy = true;
  }
  // A paused or edited world still updates its bodies with zero time and steps the physics once.
  // Zeroing t then keeps the accumulator below a step, so no fixed step runs; in the editor the
  // foliage alone gets the real time.
  if (m_Paused || m_Editing) {
    if (running) {
      if (m_Layer) m_Layer->SetPaused(true);
      cBody::Update(0.0f, 0.0f);
      if (m_PhysicsWorld) m_PhysicsWorld->Step();
      if (m_Editing && m_FoliageBody) m_FoliageBody->Update(dt, dt);
    }
    t = 0.0f;
    dt = 0.0f;
  } else if (running && m_Layer) {
    m_Layer->SetPaused(false);
  }
  if (t > kLongFrame) t = 0.0f;

  cLevel* level = CurrentLevel();
  if (running) {
    RemoveKilled();
    for (cpeField& field : m_Fields) field.Update(t);
    const bool pointer = ReadMousePosition();
    if (m_Editing) {
      if (m_Camera) m_Camera->SetMode(ceCamera::kModeHold);
    } else if (level && pointer) {
      UpdateCamera(false);
    }
  }

  // A rest of 0.004 and a frame of 0.017 make 0.021: two steps run and 0.001 waits for the next
  // frame.
  m_Accumulator += t;
  if (m_Accumulator < kFixedStep) {
    if (!m_Editing) cBody::Update(0.0f, dt);
  } else {
    // The frame's time goes to the first step only; given to each, it would count several times
    // over in one frame.
    float first = dt;
    while (m_Accumulator >= kFixedStep) {
      // The time is used up even when the world is not running, so a load leaves no backlog of
      // steps behind.
      if (running) FixedStep(first);
      first = 0.0f;
      m_Accumulator -= kFixedStep;
    }
  }

  if (m_PrototypesBuilt) {
    if (running) {
      UpdateAmbient(0, "AmbientSfx", 0.4f, 0.4f, t);
      UpdateAmbient(1, "Ambient2Sfx", 0.3f, 0.2f, t);
      UpdateParticleHolders();
      ApplyFog();
      // After the steps, so the frame is drawn from where the camera ended up.
      ApplyView();
      if (level && level->IsStarted()) SeedRules();
      if (m_HUD) m_HUD->SetHidden(false);
    } else {
      if (m_Layer) m_Layer->SetEnabled(false);
      if (m_HUD) m_HUD->SetHidden(true);
    }
  }
  // Lets a waiting Clear go on to delete the entities, so nothing may touch them after this, and a
  // return further up would leave Clear waiting.
  m_Busy = false;
}

void cGameWorld::UpdateCamera(bool force) {
  if (!m_Camera) return;
  if (m_Editing) {
    m_Camera->SetMode(ceCamera::kModeHold);
    return;
  }
  cLevel* level = CurrentLevel();
  if (!level) return;
  m_Camera->SetMode(ceCamera::kModeLookAt);
  const bool shop = m_HUD && m_HUD->GetMode() == cGameInterface::kModeShop;
  // Before the level starts the view follows the pointer only in the menus and the shop, or when
  // forced.
  if (!force && !level->IsStarted() && !m_MenuMode && !shop) return;
  cRenderer* renderer = cRenderer::Get();
  const int32_t view = renderer ? renderer->GetVirtualWidth() : 0;
  if (view <= 0) return;
  const float v = static_cast<float>(view);
  // The pointer's distance from the middle, in world units: with a width of 280 and a height of
  // 200, the right edge gives a = 140 and the top edge b = 100. The signs turn below, so right and
  // up are negative in x and y.
  const float a = (m_MousePosition.x - static_cast<float>(view / 2)) / v * m_Width;
  const float b = (600.0f - m_MousePosition.y) / 1200.0f * m_Height;
  const float x = -a, y = -b;
  float strength;
  if (m_MenuMode || shop) {
    m_Camera->SetEye({0.01f * x - 35.0f, 0.01f * y + 55.0f, -70.0f}, false);
    m_Camera->SetLookAt({0.05f * x, 0.05f * y - 10.0f, -5.0f}, false);
    strength = 15.0f;
  } else {
    // Corrects for the virtual width: 1920 gives 0, 1600 about -0.83, and 2560 gives 1.67, halved
    // to 0.83.
    float e = (v / 1920.0f - 1.0f) * 5.0f;
    if (e > 0.0f) e *= 0.5f;
    // A pointer in the lower half moves the view only 15 percent as much as one in the upper half.
    const float g = y > 0.0f ? 0.15f * y : y;
    float w = x;
    // The view turns further to the right than to the left: at a width of 280 the right edge takes
    // x from -140 to -196, the left edge from 140 to 42.
    if (w < -30.0f)
      w *= 1.4f;
    else if (w > 0.0f)
      w *= 0.3f;
    // With the pointer in the middle and a virtual width of 1920, all offsets are zero: the camera
    // looks at (-10, 2, -10) from (-42, 38, -56).
    m_Camera->SetLookAt({4.0f * e - 10.0f + 0.23f * w - 0.3f * g, 2.0f - 12.0f * e + 0.25f * g, -10.0f}, false);
    m_Camera->SetEye({8.0f * e - 42.0f + 0.2f * g + 0.03f * w, 38.0f - 8.0f * e - 0.25f * g, -0.2f * g - 56.0f}, false);
    strength = 0.0f;
  }
  // Set in play as well, with strength 0, so that the 15 of the shop or the menus does not stay
  // on.
  m_Camera->SetSway(strength, 0.075f, 5.0f, 10.0f);
}

// The hovered pick takes the press first; then the ray's other contacts are gone through for
// collectibles, further pests and weeds. In the shop, pests take no hit.
void cGameWorld::LeftPress() {
  cBody* pick = m_HoveredPick;
  const bool shop = m_HUD && m_HUD->GetMode() == cGameInterface::kModeShop;
  if (IsType(pick, "MOUSEDETECTORSPHERE")) {
    static_cast<ceMouseDetectorSphere*>(pick)->SetClicked();
  } else if (IsPest(pick)) {
    if (!shop) static_cast<ceBug*>(pick)->Hit(1.0f, false);
  } else if (IsType(pick, "BUG") && m_RayCast) {
    // A bee in the way does not stop the click: the nearest other thing under it takes it.
    cBody* nearest = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < m_RayCast->GetContactCount(); ++i) {
      auto* other = m_RayCast->GetContact(i).GetOther(m_RayCast);
      if (!other || IsType(other, "BUG")) continue;
      // Squared distances order the same as real ones, so no root is needed.
      const float distance = VectorDistanceSquared(other->GetPosition(), m_RayCast->GetPosition());
      if (!nearest || distance < best) {
        nearest = other;
        best = distance;
      }
    }
    if (IsType(nearest, "MOUSEDETECTORSPHERE")) static_cast<ceMouseDetectorSphere*>(nearest)->SetClicked();
  }
  if (!m_RayCast) return;
  // Remembered so that a weed already clicked through the picked sphere is not clicked again
  // through another of its spheres.
  const cBody* pickOwner =
      IsType(pick, "MOUSEDETECTORSPHERE") ? static_cast<ceMouseDetectorSphere*>(pick)->GetOwner() : nullptr;
  for (int32_t i = 0; i < m_RayCast->GetContactCount(); ++i) {
    cBody* other = m_RayCast->GetContact(i).GetOther(m_RayCast);
    // Stands before the test for the pick: a picked collectible gets its click here and nowhere
    // above.
    if (IsType(other, "COLLECTIBLE")) {
      static_cast<ceCollectible*>(other)->SetClicked();
    } else if (other == pick) {
      continue;
    } else if (IsPest(other)) {
      if (!shop) static_cast<ceBug*>(other)->Hit(1.0f, false);
    } else if (IsType(other, "MOUSEDETECTORSPHERE")) {
      auto* sphere = static_cast<ceMouseDetectorSphere*>(other);
      cBody* owner = sphere->GetOwner();
      // One press pulls every weed under the pointer.
      if (IsType(owner, "FLOWER") && static_cast<ceFlower*>(owner)->GetFlowerIndex() == ceFlower::kWeed &&
          owner != pickOwner)
        sphere->SetClicked();
    }
  }
}

// While a seed kind is held, the press only lets go of it; the bee's job under the pointer is
// called off by a further press.
void cGameWorld::RightPress() {
  if (m_SelectedSeedKind != -1) {
    m_SelectedSeedKind = -1;
    return;
  }
  if (!m_HoveredPick) return;
  cBody* entity = GetHoveredEntity();
  if (IsType(entity, "FLOWER")) {
    auto* flower = static_cast<ceFlower*>(entity);
    // The flower, not its detector sphere, is what the bee's commands name.
    if (ceBug* bee = flower->GetWorkerBee()) bee->CancelTarget(flower, true);
    flower->ReleaseWorkerBee();
  } else if (IsType(entity, "ITEM")) {
    auto* item = static_cast<ceItem*>(entity);
    if (ceBug* bee = item->GetWorkerBee()) {
      // The bee is told while the item still names it, and only then released.
      bee->CancelTarget(item, false);
      item->ReleaseWorkerBee();
    }
  }
}

void cGameWorld::OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg) {
  // Only presses on the field itself come with the id 0.
  if (senderId != 0) return;
  switch (code) {
    case kEventMouseDown: {
      // The button's number travels in x: 0 is left, 2 is right, and others do nothing.
      const int32_t button = TruncateToInt(x);
      if (button == 0)
        LeftPress();
      else if (button == 2)
        RightPress();
      break;
    }
    case kEventMouseUp:
    case kEventWheel:
      break;
    default:
      if (m_HUD) m_HUD->OnEvent(sender, code, 0, x, y, arg);
  }
}

// Lowers the active flag first, so no new frame can start on the world, then waits for the one
// under way. The lock is let go before the wait, or the main thread's next frame would stand still
// at it.
void cGameWorld::Clear() {
  {
    cLockGuard guard(m_UpdateLock);
    m_Active = false;
  }
  cJobHandler* jobs = cJobHandler::GetInstance();
  while (m_Busy) {
    if (jobs && jobs->IsStopping()) break;
    PlatformSleep(kClearPoll);
  }
  for (sAmbient& ambient : m_Ambient) {
    if (ambient.channel) ambient.channel->Stop();
    // An empty channel makes UpdateAmbient start the next level's own sound.
    ambient.channel = nullptr;
  }
  m_SelectedSeedKind = -1;
  // The fields are members of the world and outlast the load, so they let go of what is attached
  // before the entities are deleted.
  for (cpeField& field : m_Fields) field.DetachAll();
  if (m_Layer) m_Layer->RemoveBody(this);
  m_HoveredPick = nullptr;
  m_MixJar = nullptr;
  for (cEntityRef<ceJar>& jar : m_ConveyorJars) jar = nullptr;
  if (m_HUD) {
    m_HUD->SetMode(cGameInterface::kModeIdle);
    m_HUD->SetHidden(true);
  }
  if (m_Layer) m_Layer->SetEnabled(false);
  // Setup spawns the lights and the ray only where these references are empty.
  m_Camera = nullptr;
  m_ExplosionLight = m_ProjectileLight = nullptr;
  m_RayCast = nullptr;
  m_FoliageBody = nullptr;
  RemoveAllEntities();
  if (m_Layer) m_Layer->ClearBodies();
  m_Lights.Clear();
  if (m_PhysicsWorld) m_PhysicsWorld->Clear();
  m_Paused = false;
}

void cGameWorld::Shutdown() {
  // A second call, or one before the prototypes were made, does nothing.
  if (!m_PrototypesBuilt) return;
  Clear();
  if (m_HUD) {
    // Out of the interface before it is deleted, as the layer below leaves the renderer first, so
    // neither is left holding a dead pointer.
    if (cInterface* interface = cInterface::GetInterface()) interface->RemoveObject(m_HUD);
    delete m_HUD;
    m_HUD = nullptr;
  }
  RemoveAllEntities();
  m_Prototypes.DeleteAll();
  if (cRenderer* renderer = cRenderer::Get()) renderer->RemoveLayer(m_Layer);
  delete m_Layer;
  m_Layer = nullptr;
  delete m_PhysicsWorld;
  m_PhysicsWorld = nullptr;
  m_PrototypesBuilt = false;
  m_ShutDown = true;
}
