// The bug's looks and its frame: the model, shadow, marker, speech text,
// carried props and emitters; the timers, the hover highlight, the task
// flight, the bob, the speed effects and the resting states.

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "core/Random.h"
#include "entities/ceAnimated.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "interface/cGameInterface.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr uint32_t kPropClear = 0x0EFFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Blend time for every change made through BlendTo. Say passes the same 0.5 itself, as it also
// sets the speed of the talk track.
constexpr float kBlend = 0.5f;

// Up is negative z throughout: z = -1 lifts the sprite just clear of the body's own origin.
// Callers decide whether it starts visible.
cSprite* MakeSprite(const char* texture, const char* material, uint32_t color, float size, bool billboard) {
  auto* sprite = TNEW cSprite();
  sprite->SetAllMaterials(material);
  sprite->SetAllTextures(texture, 0);
  sprite->SetColor(color);
  sprite->SetSize(size, size);
  sprite->SetBillboard(billboard);
  sprite->SetPosition(0.0f, 0.0f, -1.0f);
  sprite->Rebuild();
  return sprite;
}

// Without a world the emitter is left with nothing borrowed. An entity of that name that is no
// particle holder casts to null, and that null is what Borrow gets.
void Attach(cpeLentEmitter& emitter, cGameWorld* world, const char* holder, bool frames) {
  if (world) emitter.Borrow(dynamic_cast<ceParticleHolder*>(world->FindEntity(holder)));
  if (frames) emitter.SetFrameRange0To3();
}

// A vector without length gives a default vector instead of a division by zero. FaceTarget tests
// for that result and puts a direction of its own in its place.
cVector Normalised(const cVector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? cVector{v.x / length, v.y / length, v.z / length} : cVector{};
}

float Length(const cVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
cVector Add(const cVector& a, const cVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
cVector Sub(const cVector& a, const cVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
cVector Scale(const cVector& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// Null when there is no game or the game has no level. Update then skips all its timed steps, and
// Say does nothing.
cLevel* CurrentLevel() {
  cGame* game = cGame::Get();
  return game ? game->GetLevel() : nullptr;
}

void Freeze(ceAnimated* prop, bool on) {
  if (prop) prop->SetSuspended(on);
}

void FadeProp(ceAnimated* prop, uint32_t color, float seconds) {
  if (prop && prop->GetModel()) prop->GetModel()->FadeColor(color, seconds);
}
}  // namespace

// The three refs are filled from SpawnProp, which gives a ceAnimated or null, so the static casts
// hold. Callers must still test for null.
ceAnimated* ceBug::GetSmallCan() const { return static_cast<ceAnimated*>(m_SmallCan.Get()); }
ceAnimated* ceBug::GetBigCan() const { return static_cast<ceAnimated*>(m_BigCan.Get()); }
ceAnimated* ceBug::GetCompostBag() const { return static_cast<ceAnimated*>(m_CompostBag.Get()); }

// The check on m_Model makes a second call do nothing, so parts, groups and props are not added
// twice. The state goes to kStart before the base class finishes the build.
void ceBug::BuildModel() {
  if (m_Model) return;
  m_Model = TNEW cAnimatedObject();
  m_Model->SetName("Model");
  // Made again from "Model" whenever the bug is read back.
  m_Model->SetSaveable(false);
  AddChild(m_Model);
  m_Marker = MakeSprite("gui/gizmos/target_01", "SYSTEM/zblended", 0x00FFFFFFu, 15.0f, true);
  m_Marker->SetVisible(false);
  AddModel(m_Marker);
  m_Shadow = MakeSprite("Particles/blob_01", "SYSTEM/blended", 0xC0000000u, 20.0f, false);
  AddModel(m_Shadow);
  m_SpeechText = TNEW cText();
  m_SpeechText->SetName("SpeechText");
  m_SpeechText->SetSaveable(false);
  m_SpeechText->SetFont("menufont_02");
  m_SpeechText->SetText(cString());
  m_SpeechText->SetStyle(cText::kCentred, 0x00FFFFFFu, 3.0f, 3.0f, 0.0f, 0x00FFFFFFu, 0.3f);
  m_SpeechText->SetLinesRunDownward(false);
  m_SpeechText->SetPositionIntoMatrix(false);
  m_SpeechText->SetSize(25.0f, 5.0f);
  m_SpeechText->GetLocalMatrix().SetTranslation({0.0f, 0.0f, -10.0f});
  // Half the 25 by 5 box set above, so the text sits centred over its point, 10 units above the
  // bug.
  m_SpeechText->SetOffset(-12.5f, 2.5f, 0.0f);
  m_SpeechText->SetBillboard(true);
  if (cModel* model = m_SpeechText->GetTextModel()) model->SetMaterial(0, "SYSTEM/zblended");
  m_SpeechText->SetVisible(false);
  AddChild(m_SpeechText);
  JoinGroup("Bugs");
  AddCollisionGroup("Bugs");
  cGameWorld* world = World();
  Attach(m_WaterEmitter, world, "ps_spark", false);
  Attach(m_CompostEmitter, world, "ps_compost", true);
  Attach(m_SmokeEmitter, world, "ps_smoke", true);
  Attach(m_SpeedUpEmitter, world, "ps_gravityspark", true);
  Attach(m_SparkleEmitter, world, "ps_gravityspark", true);
  // Both emitters are updated in each live frame, so they start at rate 0. UpdateTrails raises the
  // first one while the bug is sped up.
  m_SpeedUpEmitter.SetRate(0.0f);
  m_SparkleEmitter.SetRate(0.0f);
  m_SmallCan = SpawnProp("can_small", "Props/can_small", "SYSTEM/b_metal_03", false, 2.5f);
  m_BigCan = SpawnProp("can_big", "Props/can_big", "SYSTEM/b_metal_03", false, 2.5f);
  m_CompostBag = SpawnProp("compost_bag", "Props/compost_bag_carry", "SYSTEM/blendedlighted", true, 2.0f);
  if (ceAnimated* bag = GetCompostBag()) bag->Restart();
  m_State = kStart;
  ceActive::BuildModel();
}

// Makes a carried prop as an entity of its own in the world, suspended and almost clear.
// UpdateCarried later releases it and moves it to the bug's grab bone. Null when there is no world
// or the spawned entity is not a ceAnimated.
ceAnimated* ceBug::SpawnProp(const char* name, const char* model, const char* material, bool loop, float speed) {
  cGameWorld* world = World();
  auto* prop = world ? dynamic_cast<ceAnimated*>(world->SpawnEntity(name, "ANIMATED")) : nullptr;
  if (!prop) return nullptr;
  LoadAnimatedModel(prop, model, model, material, 0.7f, loop, true, speed);
  if (prop->GetModel()) prop->GetModel()->SetColor(kPropClear);
  prop->SetSuspended(true);
  // BuildModel spawns the props afresh for each bug, so a saved copy would come back as a second
  // one.
  prop->SetSaveable(false);
  return prop;
}

// The refs are cleared as well, so a second call finds nothing left to kill.
void ceBug::RemoveProps() {
  // The world takes a dead body out at its next frame.
  for (cEntityRef<>* prop : {&m_SmallCan, &m_BigCan, &m_CompostBag}) {
    if (cBody* body = *prop) body->Kill();
    *prop = nullptr;
  }
}

void ceBug::Kill() {
  // A class job still queued must not load a class into a bug that has gone.
  CancelJobs();
  // The props are separate entities in the world, not children of the bug, so they have to be
  // killed here or they would outlive it.
  RemoveProps();
  ceActive::Kill();
}

// The side is three times the radius: a radius of 5 gives a shadow of 15 by 15. It also makes the
// shadow visible, so callers must check m_ShadowHidden first.
void ceBug::RebuildShadow() {
  if (!m_Shadow) return;
  const float size = 3.0f * GetRadius();
  m_Shadow->SetSize(size, size);
  m_Shadow->Rebuild();
  m_Shadow->SetVisible(true);
}

// The flag is what keeps the shadow away: PlaceShadow would set the colour again every frame, and
// a new radius would make it visible again.
void ceBug::HideShadow() {
  m_ShadowHidden = true;
  if (!m_Shadow) return;
  m_Shadow->SetColor(0x00000000u);
  m_Shadow->SetVisible(false);
}

// Carries one class property over into the looks. The radius and flight cases come before the
// model check because the shadow does not depend on the model. A radius property without a value
// counts as 0.
void ceBug::CommitModelProperty(cProperty* property) {
  const int32_t id = property->GetId();
  if (id == kCanFly || id == kRadius) {
    if (id == kRadius) SetRadius(property->GetValueCount() > 0 ? property->GetValue(0) : 0.0f);
    if (!m_ShadowHidden) RebuildShadow();
    return;
  }
  if (!m_Model) return;
  const cString text = property->GetString();
  if (id == kModel) {
    // The old model goes first, so an empty name leaves the bug with no model at all. The load
    // uses the scale factor held at this moment.
    m_Model->Clear();
    if (text.IsEmpty()) return;
    m_Model->LoadModel(m_ScaleFactor, kWhite, text);
    // Loading names the object after its file and marks it for saving.
    m_Model->SetName("Model");
    m_Model->SetSaveable(false);
    m_Model->FadeColor(kWhite, 1.0f);
    return;
  }
  if (id >= kAnimWalk && id <= kAnimGrabHeavy) {
    // The track is the distance from kAnimWalk: id 36 loads track 0, the walk, and id 43 loads
    // track 7, the heavy grab. An empty name or "0" leaves the track as it was.
    if (!text.IsEmpty() && !text.Equals("0")) m_Model->LoadAnimation(id - kAnimWalk, true, 1.0f, text);
    return;
  }
  // A save writes "" for a material the class never gave: the model keeps its own.
  if (text.IsEmpty()) return;
  // The first material is set without naming a part. The others replace only materials with the
  // listed names, so a model lacking those names gets nothing from them.
  switch (id) {
    case kMaterial0:
      m_Model->SetMaterial(text);
      break;
    case kMaterial1:
      m_Model->ReplaceMaterial("Wing", text);
      break;
    case kMaterial2:
      for (const char* from : {"Eye", "eye", "glass"}) m_Model->ReplaceMaterial(from, text);
      break;
    case kMaterial3:
      for (const char* from : {"jewelery", "shoes", "helmet"}) m_Model->ReplaceMaterial(from, text);
      break;
    default:
      break;
  }
}

// False without a model too, so a caller testing for "does not play" still needs a model check
// before it touches the model. BlendTo has one.
bool ceBug::AnimationPlays(int32_t animation) const { return m_Model && m_Model->GetAnimation() == animation; }

void ceBug::SetWalkAnimationSpeed() {
  // The animation keeps step with the real velocity: at speed 10, with ratio 0.5 and base 1, the
  // walk plays at 6.
  if (m_Model) m_Model->SetAnimationSpeed(kAnimWalkTrack, Length(GetVelocity()) * m_AnimRatio + m_AnimBaseSpeed);
}

// Called every frame by the state steps. The check keeps a running animation from being blended in
// anew each time.
void ceBug::BlendTo(int32_t animation) {
  if (m_Model && !AnimationPlays(animation)) m_Model->BlendToAnimation(animation, kBlend);
}

// work: 0 plain, 1 water work, 2 compost work.
void ceBug::StandardAnimation(int32_t work) {
  // A load that matters for this work comes first, then a carried collectible, then the plain
  // walk. Track 5 counts as good as the walk and is left playing.
  if ((work == 1 && m_WaterAmount != 0) || (work == 2 && m_CompostAmount != 0)) {
    BlendTo(kAnimHeavy);
  } else if (m_Collectible.Get()) {
    BlendTo(kAnimGrab);
  } else if (!AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5)) {
    BlendTo(kAnimWalkTrack);
  }
}

// Speech is dropped without a level and in levels of type "menu". Setting m_SpeechTime is what
// starts the display, as UpdateSpeech does nothing while it is 0.
void ceBug::Say(const cString& text, float seconds) {
  cLevel* level = CurrentLevel();
  if (!level || level->GetStringProperty("Type").Equals("menu")) return;
  m_Speech = text;
  if (m_SpeechText) m_SpeechText->SetText(text);
  if (m_Model && !AnimationPlays(kAnimTalk)) {
    m_Model->BlendToAnimation(kAnimTalk, 0.5f);
    m_Model->SetAnimationSpeed(kAnimTalk, 1.5f);
  }
  // UpdateSpeech fades the text in over the first second. A new line spoken over an old one, say 4
  // seconds in, goes on from 1 and so stays lit instead of fading in again.
  if (m_SpeechElapsed > 1.0f) m_SpeechElapsed = 1.0f;
  m_SpeechTime = seconds;
}

// Two clocks drive the frame: t moves the internal timer and two of the emitters, while dt moves
// the behaviour and may be 0. Before the class has loaded nothing runs at all. A dead bug gets
// only the physics update.
void ceBug::Update(float t, float dt) {
  if (IsDead()) {
    cPhysicsEntity::Update(t, dt);
    return;
  }
  if (!m_ClassLoaded) return;
  m_InternalTimer += t;
  if (m_TargetSeed.Get() && m_TargetSeed->IsDead()) m_TargetSeed = nullptr;
  PlaceShadow();
  // The steps write the state to come into next, and m_State takes it only after FlyToTask, so
  // carrying and steering still see the state the step ran in, unless a queued command changed it.
  int32_t next = m_State;
  if (dt != 0.0f && CurrentLevel()) {
    SetSuspended(false);
    m_WaterEmitter.Update(dt);
    m_CompostEmitter.Update(dt);
    m_SmokeEmitter.Update(dt);
    // Clamped to exactly 0, because the steps compare m_Wait with 0 to learn that a wait is over.
    m_HungerTimer = std::max(0.0f, m_HungerTimer - dt);
    m_Wait = std::max(0.0f, m_Wait - dt);
    UpdateHighlight(dt);
    UpdateSpeech(dt);
    UpdateSpeedTimers(dt);
    // A runner that ate a weed is done for this frame, whatever came of it.
    if (RunState(dt, next)) return;
    UpdateCarried();
    FlyToTask(dt);
    m_State = next;
  }
  // A flying bug bobs while resting or on waypoints. With a random factor of 1 a full wave takes 2
  // units of the internal timer. The phase and factor keep bugs from bobbing in step.
  if (m_Flying && (m_State == kIdleAtBase || m_State == kWalkToWayPoint || m_State == kFlyToWayPoint)) {
    const float wave = std::sin(m_InternalTimer * kPi * m_RandomFactor + m_RandomPhase) * m_WaveAmplitude;
    ApplyAcceleration({0.0f, 0.0f, wave});
  }
  m_SpeedUpEmitter.Update(t);
  m_SparkleEmitter.Update(t);
  ceActive::Update(t, dt);
  if (dt > 0.0f) ChooseSkinInterval();
  UpdateTrails();
}

// A flier's shadow must stay on the ground while the body rises and turns, so it is placed anew
// each frame. A walker's shadow simply hangs at a fixed spot on its body.
void ceBug::PlaceShadow() {
  if (!m_Shadow || !m_Marker) return;
  if (m_CanFly) {
    if (!m_ShadowHidden) {
      // Lies flat on the ground right under the bug, whatever its height and turn.
      const cMatrix& world = GetWorldMatrix();
      cMatrix inverse;
      MatrixInverse(world, inverse);
      cMatrix ground;
      ground.SetTranslation({world.m[12], world.m[13], -1.0f});
      // The sprite is drawn relative to the bug, so the ground placement is multiplied by the
      // inverse of the bug's world matrix. The bug's own transform then cancels out.
      MatrixMultiply(m_Shadow->GetLocalMatrix(), ground, inverse);
      // A height that is no number (a save's nan) passes the clamp: the cut takes it to 0.
      const float alpha = std::clamp(3.0f * world.m[14] + 160.0f, 0.0f, 255.0f);
      // The shadow is black, and only its alpha changes with height: at z = -20 it is 3 * -20 +
      // 160 = 100, and from about 53 units up it is 0.
      m_Shadow->SetColor(static_cast<uint32_t>(TruncateToInt(alpha)) << 24);
    }
    m_Marker->SetPosition(0.0f, 0.0f, -1.0f);
  } else {
    if (!m_ShadowHidden) {
      m_Shadow->GetLocalMatrix().SetIdentity();
      m_Shadow->SetPosition(0.0f, 0.0f, -1.0f);
      m_Shadow->SetColor(0xC0000000u);
    }
    m_Marker->SetPosition(0.0f, 0.0f, -GetRadius() / 2.0f);
  }
}

// The highlight fills in a quarter of a second under the pointer and drains in half a second. A
// dying bug only drains.
void ceBug::UpdateHighlight(float dt) {
  cGameWorld* world = World();
  if (world && world->GetHoveredEntity() == this && m_State != kDying)
    m_Highlight = std::min(1.0f, m_Highlight + 4.0f * dt);
  else
    m_Highlight = std::max(0.0f, m_Highlight - 2.0f * dt);
  if (!m_Marker) return;
  // Workers never show the marker, though their highlight value still rises and falls for
  // GetHighlight.
  if (m_Worker || m_Highlight == 0.0f) {
    m_Marker->SetVisible(false);
    return;
  }
  // The marker closes in on the bug as it lights up: 40 wide at the start, 27.5 at half, 15 when
  // full.
  const float size = 40.0f - 25.0f * m_Highlight;
  m_Marker->SetSize(size, size);
  m_Marker->Rebuild();
  cInterface* ui = cInterface::GetInterface();
  const uint32_t rgb = ui && ui->IsButtonHeld() ? 0x0020FF20u : 0x00FFFFFFu;
  // Adding works as the colour's top byte is empty. At half highlight the alpha is 80, at full
  // 160.
  m_Marker->SetColor(rgb + (static_cast<uint32_t>(static_cast<int32_t>(160.0f * m_Highlight)) << 24));
  m_Marker->SetVisible(true);
}

// The alpha rises to 207 in the first second, holds, and falls over the last two. For a speech of
// 5 seconds it is 103 at second 4. When the time is up both timers return to 0, which other steps
// read as silence.
void ceBug::UpdateSpeech(float dt) {
  if (m_SpeechTime == 0.0f || !m_SpeechText) return;
  m_SpeechElapsed += dt;
  const float total = m_SpeechTime, e = m_SpeechElapsed;
  int32_t a;
  if (e < 1.0f)
    a = static_cast<int32_t>(207.0f * e);
  else if (e < total - 2.0f)
    a = 207;
  else if (e < total)
    a = static_cast<int32_t>((total - e) * 0.5f * 207.0f);
  else {
    m_SpeechText->SetVisible(false);
    m_SpeechTime = 0.0f;
    m_SpeechElapsed = 0.0f;
    return;
  }
  const uint32_t alpha = static_cast<uint32_t>(a) << 24;
  // The alpha is added to the class's text colours, so those must leave their top byte empty or
  // the sum would spoil it.
  m_SpeechText->SetStyle(cText::kCentred, m_TextColorTop + alpha, 3.0f, 3.0f, 0.0f, m_TextColorBottom + alpha, 0.3f);
  m_SpeechText->SetVisible(true);
}

void ceBug::UpdateSpeedTimers(float dt) {
  // True when the timer ran out in this frame: the class's pace comes back.
  const auto runOut = [this, dt](float& timer) {
    // Exactly 0 means the timer is off. Without this check the saved pace would be written back
    // every frame. Both timers restore the same saved pair of values.
    if (timer == 0.0f) return false;
    timer -= dt;
    if (timer > 0.0f) return false;
    timer = 0.0f;
    SetAcceleration(m_SavedAcceleration);
    SetDirectionFactor(m_SavedDirectionFactor);
    return true;
  };
  runOut(m_SpeedUpTimer);
  // Only the end of a slowdown fades the model's colour back to white.
  if (runOut(m_SlowDownTimer) && m_Model) m_Model->FadeColor(kWhite, 1.0f);
}

// Runs the step for the current state. Only eating can return true, and Update then stops at once,
// without taking over next or running the base update. A state outside the listed ones does
// nothing.
bool ceBug::RunState(float dt, int32_t& next) {
  switch (m_State) {
    case kStart:
      StepStart(next);
      break;
    case kIdleAtBase:
      StepIdle(dt, next);
      break;
    case kWalkToWayPoint:
      StepWalk(next);
      break;
    case kFlyToWayPoint:
      StepFlyToWayPoint(dt, next);
      break;
    case kReturnToBase:
      StepReturn(next);
      break;
    case kInTraining:
      StepInTraining();
      break;
    case kDying:
      StepDying();
      break;
    case kPestEating:
      return StepPestEating(dt, next);
    default:
      if (m_State >= kFetchSeed && m_State <= kGoToTraining) StepWork(dt, next);
      break;
  }
  return false;
}

void ceBug::UpdateCarried() {
  cBone* grab = m_Model ? m_Model->FindNode("grab") : nullptr;
  // The collectible is led to the grab bone by its end position, renewed each frame as the bone
  // moves.
  if (ceCollectible* carried = GetCollectible(); carried && grab) carried->SetEndPosition(grab->GetWorldPosition());
  ceAnimated* small = GetSmallCan();
  ceAnimated* big = GetBigCan();
  ceAnimated* bag = GetCompostBag();
  const bool strong = m_BugClass.Equals("bee_strong");
  // With no water, no compost and no pouring under way, all three props are suspended.
  if (m_WaterAmount == 0 && m_CompostAmount == 0 && m_WaterTimer == 0.0f) {
    Freeze(small, true);
    Freeze(big, true);
    Freeze(bag, true);
  } else {
    // While the timer is between 0 and 0.6 the props fade out over half a second. The strong bee's
    // big can fades only when its water is used up; the small can fades whatever is left.
    if (m_WaterTimer > 0.0f && m_WaterTimer < 0.6f) {
      if (!strong)
        FadeProp(small, kPropClear, 0.5f);
      else if (m_WaterAmount == 0)
        FadeProp(big, kPropClear, 0.5f);
      FadeProp(bag, kPropClear, 0.5f);
    }
    if (m_CompostAmount == 0) {
      // Without compost the load must be water, so one can is released: the big one for
      // "bee_strong", the small one for the others. With compost both cans stay suspended.
      Freeze(strong ? big : small, false);
    } else {
      Freeze(small, true);
      Freeze(big, true);
    }
  }
  // A model without a "grab" bone, or a cleared one, leaves the props where they were.
  if (!grab) return;
  const cVector at = Add(grab->GetWorldPosition(), {0.0f, 0.0f, -0.4f});
  for (ceAnimated* prop : {small, big, bag}) {
    if (!prop) continue;
    prop->SetPosition(at);
    prop->SetDirection(GetDirection());
  }
}

// Steers the bug to m_TargetPosition for the states from kReturnToBase to kGoToTraining. The state
// steps only choose the target. A walker gets no target speed or direction here.
void ceBug::FlyToTask(float dt) {
  if (m_State < kReturnToBase || m_State > kGoToTraining) return;
  SetActiveMode(kModeSteer);
  const cVector here = cPhysicsEntity::GetPosition();
  const cVector d = Sub(m_TargetPosition, here);
  const float dist = Length(d);
  if (m_Flying) {
    // The heading is level. Height is handled apart, by easing z towards the aim below.
    SetTargetDirection(Normalised({d.x, d.y, 0.0f}));
    // 225 is 15 squared: from 15 units away on the ground plane the bug flies 25 units above its
    // target, and nearer than that it comes down to it.
    const float aim = d.x * d.x + d.y * d.y >= 225.0f ? m_TargetPosition.z - 25.0f : m_TargetPosition.z;
    const float k = m_SpeedUpTimer > 0.0f ? 1.5f : 0.5f;
    // Covers a share of the height gap each frame: a gap of 20 at k 0.5 and dt 0.1 moves it by 1.
    // Being sped up triples k.
    SetPosition(here.x, here.y, here.z + (aim - here.z) * k * dt);
    if (m_SpeedUpTimer > 0.0f)
      SetTargetSpeed(m_Speed * 2.5f * std::min(1.0f, dist / 30.0f + 0.03f));
    else if (m_SlowDownTimer > 0.0f)
      SetTargetSpeed(m_Speed * 0.3f * std::min(1.0f, dist / 30.0f + 0.03f));
    else
      SetTargetSpeed(m_Speed * std::min(1.0f, dist / 30.0f + 0.2f));
  }
  if (m_Model) {
    const float speed = Length(GetVelocity()) * m_AnimRatio + m_AnimBaseSpeed;
    m_Model->SetAnimationSpeed(kAnimWalkTrack, speed);
    m_Model->SetAnimationSpeed(kAnimGrab, speed);
  }
}

// The interval grows as the bug slows. On a waypoint walk a walker gets 3 at speed 5, 2 at speed
// 10 and 0 at speed 20. Movie mode gives every bug 0.
void ceBug::ChooseSkinInterval() {
  if (!m_Model) return;
  cGameWorld* world = World();
  const float speed = Length(GetVelocity());
  int32_t n;
  if (world && world->GetHUD() && world->GetHUD()->IsMovieMode())
    n = 0;
  else if (m_CanFly)
    n = speed < 20.0f ? 2 : 0;
  else if (m_State == kIdleAtBase)
    n = m_Flying ? 3 : 2;
  else if (m_State == kWalkToWayPoint)
    n = speed < 7.5f ? 3 : (speed < 15.0f ? 2 : 0);
  else
    n = speed < 10.0f ? 2 : 0;
  m_Model->SetSkinInterval(n);
}

// Speeding up wins when both timers run. Each branch sets the other emitter's rate to 0, or its
// trail would go on after the effect has changed.
void ceBug::UpdateTrails() {
  const float speed = Length(GetVelocity());
  const cVector at = cPhysicsEntity::GetPosition();
  if (m_SpeedUpTimer > 0.0f) {
    const cVector heading = GetDirection();
    m_SpeedUpEmitter.SetRate(5.0f * speed + 20.0f);
    m_SpeedUpEmitter.SetPosition(at, 2.0f);
    // Particles stream out behind the bug, with an upward push of 7.
    m_SpeedUpEmitter.SetVelocity({-heading.x, -heading.y, -7.0f - heading.z}, 4.0f, 0);
    m_SmokeEmitter.SetRate(0.0f);
  } else if (m_SlowDownTimer > 0.0f) {
    m_SmokeEmitter.SetRate(2.5f * speed + 10.0f);
    m_SmokeEmitter.SetPosition(at, 6.0f);
    m_SmokeEmitter.SetBaseColor(0x50400060u);
    m_SmokeEmitter.SetVelocity({}, 4.0f, 2);
    m_SpeedUpEmitter.SetRate(0.0f);
  } else {
    m_SpeedUpEmitter.SetRate(0.0f);
    m_SmokeEmitter.SetRate(0.0f);
  }
}

// NextCommand changes m_State itself. Copying that into next matters, since Update writes next
// back to m_State and would otherwise undo the command.
void ceBug::NextOr(int32_t otherwise, int32_t& next) { next = NextCommand() ? m_State : otherwise; }

void ceBug::StepStart(int32_t& next) {
  SetActiveMode(kModeSteer);
  // A bug may be given a wait before it sets off; until that has run down it stays in this state.
  if (m_Wait != 0.0f) return;
  SetTargetDirection(GetDirection());
  m_TargetPosition = cPhysicsEntity::GetPosition();
  // A bumblebee's base is the place where it starts, so that is where it returns.
  if (m_BugClass.Equals("bumblebee")) m_BasePosition = cPhysicsEntity::GetPosition();
  if (cBody* waypoint = m_TargetWayPoint) {
    m_TargetPosition = waypoint->GetPosition();
    next = kWalkToWayPoint;
  } else if (m_Actor) {
    // An actor without a waypoint walks to where it already stands. Any other bug without one
    // heads for its base.
    next = kWalkToWayPoint;
  } else {
    m_TargetPosition = m_BasePosition;
    next = kReturnToBase;
  }
}

void ceBug::FaceTarget(float dt) {
  cBody* target = FindInWorld(m_FacingTarget);
  if (!target) return;
  cVector direction = Normalised(Sub(target->GetPosition(), cPhysicsEntity::GetPosition()));
  // Standing right on the target gives no direction, so the bug turns towards positive y.
  if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) direction = {0.0f, 1.0f, 0.0f};
  SetTargetDirection(direction);
  const float k = dt * GetDirectionFactor();
  // Mixes the new direction into the old one: with k at 0.1 the bug takes a tenth of the new and
  // keeps nine tenths. The larger the direction factor, the faster the turn.
  SetDirection(Add(Scale(direction, k), Scale(GetDirection(), 1.0f - k)));
}

void ceBug::StepIdle(float dt, int32_t& next) {
  if (m_BugClass.Equals("bumblebee") && !m_Actor) {
    StepBumblebeeIdle(next);
    return;
  }
  // A bug on the ground ends here, so it takes nothing from its queue while idle.
  if (!m_Flying) {
    FaceTarget(dt);
    BlendTo(HasSpeechTimeLeft() ? kAnimTalk : kAnimIdle);
    SetActiveMode(kModeSteer);
    SetTargetSpeed(0.0f);
    return;
  }
  if (m_SpeechTime == 0.0f || m_Collectible.Get()) {
    if (m_WaterAmount == 0 && m_CompostAmount == 0) {
      if (m_Collectible.Get())
        BlendTo(kAnimGrab);
      else if (!AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5) && !AnimationPlays(kAnimIdle))
        BlendTo(kAnimWalkTrack);
    } else {
      BlendTo(kAnimHeavy);
    }
  }
  if (!HasSpeechTimeLeft() && m_Model) {
    // A timer at 0 means a new span is to be drawn: 1 to 10 seconds of idling, or 1 to 15 of the
    // walk track, 5 to 30 for an actor. When it runs out the two animations swap.
    if (m_IdleTimer == 0.0f) {
      if (AnimationPlays(kAnimIdle))
        m_IdleTimer = RandomRange(m_Seed, 1.0f, 10.0f);
      else
        m_IdleTimer = m_Actor ? RandomRange(m_Seed, 5.0f, 30.0f) : RandomRange(m_Seed, 1.0f, 15.0f);
    } else {
      m_IdleTimer -= dt;
      if (m_IdleTimer <= 0.0f) {
        m_IdleTimer = 0.0f;
        m_Model->BlendToAnimation(AnimationPlays(kAnimIdle) ? kAnimWalkTrack : kAnimIdle, 1.0f);
      }
    }
  }
  SetTargetSpeed(0.0f);
  SetActiveMode(1);
  SetWalkAnimationSpeed();
  // Pulls the hovering bug back towards its resting place, harder the further it has drifted: 2
  // units off at dt 0.1 gives an acceleration of 2.
  ApplyAcceleration(Scale(Sub(m_TargetPosition, cPhysicsEntity::GetPosition()), dt * 10.0f));
  FaceTarget(dt);
  // Work is taken only after the wait is over, and never by an actor.
  if (m_Wait == 0.0f && !m_Actor && NextCommand()) next = m_State;
}

void ceBug::StepFlyToWayPoint(float dt, int32_t& next) {
  SetActiveMode(kModeSteer);
  if (m_SpeechTime == 0.0f && !AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5)) BlendTo(kAnimWalkTrack);
  cBody* waypoint = m_FlyToWayPoint;
  const cVector here = cPhysicsEntity::GetPosition();
  cVector d = Sub(m_TargetPosition, here);
  float dist = Length(d);
  // The arrival distance grows with speed, so a fast bug does not shoot past: radius 5 at speed 20
  // arrives within 10 units.
  if (dist < GetRadius() * m_FlyToSpeed / 10.0f) {
    // A flight to a point of its own (a bumblebee's wandering) ends there too.
    cBody* onward = waypoint && waypoint->GetConnectionCount() > 0 ? waypoint->GetConnection(0) : nullptr;
    if (!onward) {
      m_FlyToWayPoint = nullptr;
      next = kIdleAtBase;
      return;
    }
    // Goes straight on to the first connection. The distance is worked out again so that the rest
    // of this frame already steers to the new point.
    m_FlyToWayPoint = onward;
    m_TargetPosition = onward->GetPosition();
    waypoint = onward;
    d = Sub(m_TargetPosition, here);
    dist = Length(d);
  }
  SetTargetDirection(Normalised(d));
  // Within 30 units the height is eased as well, on top of the steering.
  if (d.x * d.x + d.y * d.y + d.z * d.z < 900.0f)
    SetPosition(here.x, here.y, here.z + (m_TargetPosition.z - here.z) * 0.4f * dt);
  const float f = m_SpeedUpTimer > 0.0f ? 3.0f : (m_SlowDownTimer > 0.0f ? 0.3f : 1.0f);
  const bool onwards = waypoint && waypoint->GetConnectionCount() > 0;
  // Passes at full speed through waypoints that lead on, and slows only for the last: 10 units
  // before it the factor is 0.4. The 0.2 keeps it from stalling short of the point.
  SetTargetSpeed(m_FlyToSpeed * f * (onwards ? 1.0f : std::min(1.0f, dist / 50.0f + 0.2f)));
  SetWalkAnimationSpeed();
}

void ceBug::StepReturn(int32_t& next) {
  ceCollectible* carried = GetCollectible();
  // A bug still holding a collectible of class 0 has to bring that back first, so it leaves the
  // way home at once.
  if (carried && carried->GetClass() == 0) {
    next = kReturnSeed;
    return;
  }
  if (m_WaterAmount == 0 && m_CompostAmount == 0) {
    if (carried)
      BlendTo(kAnimGrab);
    else if (!AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5))
      BlendTo(kAnimWalkTrack);
  } else {
    BlendTo(kAnimHeavy);
  }
  m_TargetPosition = m_BasePosition;
  // Queued work is taken on the way, without reaching the base first.
  if (NextCommand()) {
    next = m_State;
    return;
  }
  const cVector d = Sub(m_TargetPosition, cPhysicsEntity::GetPosition());
  if (Length(d) < 2.0f * GetRadius()) {
    // A bumblebee's load is gone once it is home. Other bugs keep theirs.
    if (carried && m_BugClass.Equals("bumblebee")) {
      carried->Kill();
      m_Collectible = nullptr;
    }
    next = kIdleAtBase;
    // StepIdle takes no command until this random pause has passed.
    m_Wait = RandomRange(m_Seed, 0.2f, 2.0f);
  }
}

void ceBug::StepDying() {
  SetTargetSpeed(0.0f);
  SetActiveMode(kModeSteer);
  // The looks go at once, but the body stays until m_Wait runs out, and only then does Kill remove
  // it along with its props.
  if (m_Model) m_Model->Clear();
  if (ceCollectible* carried = GetCollectible()) {
    carried->Kill();
    m_Collectible = nullptr;
  }
  if (m_Wait == 0.0f) Kill();
}

// Sets no next state, so the bug stays here, still and without a model, until something else
// changes its state.
void ceBug::StepInTraining() {
  SetTargetSpeed(0.0f);
  SetActiveMode(kModeSteer);
  if (m_Model) m_Model->Clear();
}
