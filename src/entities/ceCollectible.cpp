/*
 * Runs the small field objects: their look by class, their flight, growth and glow, and the saving
 * and restoring of their state. SetClass chooses pictures, radius and target size, SetSubIndex
 * refines that by class, and Launch starts a flight, so they belong in that order. Update then
 * moves the object, lets Arrive act on the result, eases the size toward its target and derives
 * the glow's size from it. The hovered and clicked flags are set from outside between updates and
 * used up near the end of Update. A target size of 0 is the signal to shrink away.
 */
#include "entities/ceCollectible.h"

#include <cmath>

#include "base/Numbers.h"
#include "core/Random.h"
#include "entities/ceFlower.h"
#include "entities/ceParticleHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/Colors.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "platform/api/cPlatform.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr uint32_t kWhiteClear = 0x00FFFFFFu;
constexpr float kVanishTime = 0.5f;

cGameWorld* World() {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

// The colour of the flower kind; false for an index that names no kind.
bool KindColor(int32_t kind, uint32_t& color) {
  // On failure the colour is left untouched, so callers must test the result before using it.
  cGame* game = cGame::Get();
  if (!game || kind < 0 || kind >= cGame::kFlowerKinds) return false;
  const ceFlower* flower = game->GetFlowerKind(kind);
  if (!flower) return false;
  color = flower->GetColor();
  return true;
}

// A packet's glow and image in the kind's colour, paled toward white.
uint32_t GlowOf(uint32_t color) { return LerpColor(kWhiteClear, color, 0.3f) + 0x40000000u; }
// The subtraction relies on unsigned wrap: a blend whose top byte is 0x00 becomes 0xFF, fully
// opaque, with the colour bytes unchanged.
uint32_t ImageOf(uint32_t color) { return LerpColor(kWhiteClear, color, 0.5f) - 0x01000000u; }

// At once: a running fade is dropped too.
void SetNow(cSprite* sprite, uint32_t color) {
  // The sprites are null until BuildModel has run, while the class and sub index can be set
  // earlier, so the helpers here accept null.
  if (!sprite) return;
  sprite->SetColor(color);
  static_cast<cModel*>(sprite)->SetColor(color);
}

void Show(cSprite* sprite, bool on) {
  if (sprite) sprite->SetVisible(on);
}

void Columns(cSprite* sprite, int32_t columns, int32_t frame) {
  if (!sprite) return;
  sprite->SetFramesPerRow(columns);
  sprite->SetFrame(frame);
}

cSprite* MakeSprite(uint32_t color, const char* material, const char* texture, int32_t columns, int32_t frame) {
  auto* sprite = TNEW cSprite();
  sprite->SetColor(color);
  sprite->SetAllMaterials(material);
  sprite->SetAllTextures(texture, 0);
  Columns(sprite, columns, frame);
  // Starts with no size; Grow and Wobble give it one on each update.
  sprite->SetSize(0.0f, 0.0f);
  sprite->Rebuild();
  return sprite;
}

cBody* FindInWorld(const cString& name) {
  cGameWorld* world = World();
  return world && !name.IsEmpty() ? world->FindEntity(name) : nullptr;
}
}  // namespace

ceCollectible::ceCollectible() : m_Seed(PlatformTickCount()) {
  m_Type = "COLLECTIBLE";
  RegisterCommands();
  // Not to be picked until it is made clickable; contacts are reported to it, not resolved.
  SetCollidable(false);
  SetKeepContacts(true);
  SetDynamic(false);
  // Each id ties a saved name to its field in UpdateProperty and CommitProperty, so a new saved
  // field needs an entry in all three places.
  RegisterProperty("Save_ClassID", kSaveClassID, 0.0f, 0);
  RegisterProperty("Save_State", kSaveState, 0.0f, 0);
  RegisterProperty("Save_SubIndex", kSaveSubIndex, 0.0f, 0);
  RegisterProperty("Save_FlyTime", kSaveFlyTime, 0.0f, 0);
  RegisterProperty("Save_MaxFlyTime", kSaveMaxFlyTime, 0.0f, 0);
  RegisterProperty("Save_Size", kSaveSize, 0.0f, 0);
  RegisterProperty("Save_TargetSize", kSaveTargetSize, 0.0f, 0);
  RegisterProperty("Save_EndPosition", kSaveEndPosition, 0.0f, 0);
  RegisterProperty("Save_StartPosition", kSaveStartPosition, 0.0f, 0);
  RegisterProperty("Save_Clickable", kSaveClickable, 0.0f, 0);
  RegisterStringProperty("Save_TargetObjectID", kSaveTargetObjectID, cString(), 0);
  RegisterStringProperty("Save_ReferenceObjectID", kSaveReferenceObjectID, cString(), 0);
  RegisterStringProperty("Save_Texture", kSaveTexture, cString(), 0);
}

cBody* ceCollectible::Spawn(const cString& name) { return SpawnOf<ceCollectible>(name); }

int32_t ceCollectible::DrawImage() { return RandomInt(m_Seed, 4); }

// The pictures are named as their folder is, as the HUD names the same ones:
// texture names are matched case for case.
void ceCollectible::BuildModel() {
  // The main sprite doubles as the built mark: a second call returns before adding the models
  // again.
  if (m_Main) return;
  m_TextureName = "Particles/seeds_a";
  m_Main = MakeSprite(0xFFC0C0C0u, "SYSTEM/xblended", "Particles/seeds_a", 2, DrawImage());
  m_Outline = MakeSprite(0xFFC0C0C0u, "SYSTEM/zblended", "Particles/seeds_outline_a", 2, DrawImage());
  m_Glow = MakeSprite(0x60FFFFFFu, "SYSTEM/zadditive", "Particles/glow_a", 1, 0);
  if (cGameWorld* world = World()) {
    auto* smoke = dynamic_cast<ceParticleHolder*>(world->FindEntity("ps_smoke"));
    if (smoke && smoke->GetParticleSystem()) {
      // The holder is kept beside the emitter so that Update can tell when the smoke is gone and
      // detach the trail.
      m_TrailHolder = smoke;
      m_Trail.Attach(smoke->GetParticleSystem());
      m_Trail.SetFrameRange0To3();
    }
  }
  // The size itself still stands at 0, so a new collectible grows into view.
  m_TargetSize = 5.0f;
  SetRadius(2.5f);
  JoinGroup("Collectibles");
  AddModel(m_Main);
  AddModel(m_Outline);
  AddModel(m_Glow);
  cpSphere::BuildModel();
}

void ceCollectible::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSaveClassID:
      property->SetValue(0, static_cast<float>(m_Class));
      break;
    case kSaveState:
      property->SetValue(0, static_cast<float>(m_Flight));
      break;
    case kSaveSubIndex:
      property->SetValue(0, static_cast<float>(m_SubIndex));
      break;
    case kSaveFlyTime:
      property->SetValue(0, m_FlyTime);
      break;
    case kSaveMaxFlyTime:
      property->SetValue(0, m_MaxFlyTime);
      break;
    case kSaveSize:
      property->SetValue(0, m_Size);
      break;
    case kSaveTargetSize:
      property->SetValue(0, m_TargetSize);
      break;
    case kSaveEndPosition:
      property->SetVector(m_EndPosition);
      break;
    case kSaveStartPosition:
      property->SetVector(m_StartPosition);
      break;
    case kSaveClickable:
      property->SetValue(0, IsClickable() ? 1.0f : 0.0f);
      break;
    case kSaveTargetObjectID:
      // References are saved by name, and a missing one as an empty string, which clears the
      // reference when it is read back.
      property->SetString(m_Target ? m_Target->GetName() : cString());
      break;
    case kSaveReferenceObjectID:
      property->SetString(m_Reference ? m_Reference->GetName() : cString());
      break;
    case kSaveTexture:
      property->SetString(m_TextureName);
      break;
    default:
      cpSphere::UpdateProperty(property);
  }
}

void ceCollectible::CommitProperty(cProperty* property) {
  const float value = property->GetValue(0);
  switch (property->GetId()) {
    case kSaveClassID:
      // Must come before the sub index, sizes and texture: SetClass resets the target size, for
      // some classes the texture and for a hidden piece also the size, and SetSubIndex chooses its
      // work by class.
      SetClass(TruncateToInt(value));
      break;
    case kSaveState:
      // Set directly and not through Launch, which would put the fly time back to 0 and lose a
      // flight saved half-way.
      m_Flight = TruncateToInt(value);
      break;
    case kSaveSubIndex:
      SetSubIndex(TruncateToInt(value));
      break;
    case kSaveFlyTime:
      m_FlyTime = value;
      break;
    case kSaveMaxFlyTime:
      m_MaxFlyTime = value;
      break;
    case kSaveSize:
      m_Size = value;
      break;
    case kSaveTargetSize:
      m_TargetSize = value;
      break;
    case kSaveEndPosition:
      m_EndPosition = property->GetVector();
      break;
    case kSaveStartPosition:
      m_StartPosition = property->GetVector();
      break;
    case kSaveClickable:
      SetClickable(value != 0.0f);
      break;
    // Without a world there is nothing to name.
    case kSaveTargetObjectID:
      if (World()) m_Target = FindInWorld(property->GetString());
      break;
    case kSaveReferenceObjectID:
      if (World()) m_Reference = FindInWorld(property->GetString());
      break;
    case kSaveTexture:
      SetTexture(property->GetString());
      break;
    default:
      cpSphere::CommitProperty(property);
  }
}

void ceCollectible::SetTexture(const cString& name) {
  // The name is kept even with no sprite to show it, because it is what gets saved.
  m_TextureName = name;
  if (m_Main) m_Main->SetAllTextures(name, 0);
}

void ceCollectible::SetTrail(float rate, uint32_t color, float spread) {
  m_Trail.SetRate(rate);
  m_Trail.SetBaseColor(color);
  m_Trail.SetVelocity(cVector(), spread, cpeSimplePointEmitter::kSpreadAnyDirection);
}

cAnimatedObject* ceCollectible::MakeThorn() {
  // The child is made once and reused; emptying it keeps a change of class or index from adding a
  // second thorn.
  if (m_Thorn) {
    m_Thorn->Clear();
    return m_Thorn;
  }
  m_Thorn = TNEW cAnimatedObject();
  m_Thorn->SetName("Thorn");
  // Made again from the class and the sub index.
  m_Thorn->SetSaveable(false);
  AddChild(m_Thorn);
  return m_Thorn;
}

void ceCollectible::LoadThorn(const cString& model, float scale) {
  cAnimatedObject* thorn = MakeThorn();
  thorn->LoadModel(scale, 0xFFFFFFFFu, model);
  thorn->SetSaveable(false);
  thorn->SetMaterial("SYSTEM/lighted");
}

void ceCollectible::SetClass(int32_t collectibleClass) {
  m_Class = collectibleClass;
  // Set back first, so that the wider radius of a hidden piece does not outlast a change of class.
  SetRadius(2.5f);
  // A drop, a piece and a projectile show one whole picture and no outline.
  const auto single = [this](uint32_t image, uint32_t glow) {
    Columns(m_Main, 1, 0);
    SetNow(m_Main, image);
    SetNow(m_Glow, glow);
    Show(m_Outline, false);
  };
  switch (collectibleClass) {
    case kNectar:
      SetTexture("Particles/nectar_a");
      single(0xCFFFFFFFu, 0x80FFFFFFu);
      m_TargetSize = 3.0f;
      break;
    case kHiddenPiece:
      // The glow starts fully transparent, since Glint lights it only now and then. The texture is
      // not touched here, unlike in the other picture classes.
      single(0xAFFFFFFFu, 0x00FFFFFFu);
      m_Size = 0.0f;
      m_TargetSize = 5.0f;
      SetRadius(3.5f);
      break;
    case kWeedProjectile:
      SetTexture("Particles/nectar_a");
      single(0xA0180020u, 0x80CF00FFu);
      m_TargetSize = 5.0f;
      SetTrail(40.0f, 0x20400060u, 2.0f);
      break;
    case kThorn:
      Show(m_Main, false);
      Show(m_Outline, false);
      SetNow(m_Glow, 0x50FFFFFFu);
      LoadThorn("props/spike_cactus", 1.0f);
      m_TargetSize = 4.0f;
      SetTrail(20.0f, 0x30B0A070u, 1.0f);
      break;
    default: {
      // A seed packet, also for a class that names none.
      SetTexture("Particles/seeds_a");
      if (m_Outline) m_Outline->SetAllTextures("Particles/seeds_outline_a", 0);
      // One draw serves both sprites, so that the outline fits the picture it surrounds.
      const int32_t image = DrawImage();
      Columns(m_Main, 2, image);
      Columns(m_Outline, 2, image);
      m_TargetSize = 5.0f;
    }
  }
}

void ceCollectible::SetSubIndex(int32_t index) {
  // Empties the thorn model whatever the class, so a former thorn leaves none behind; a thorn gets
  // its model again below.
  MakeThorn();
  m_SubIndex = index;
  if (m_Class == kSeedPacket) {
    uint32_t color;
    // An index that names no kind leaves the colours as they were.
    if (KindColor(index, color)) {
      SetNow(m_Glow, GlowOf(color));
      SetNow(m_Main, ImageOf(color));
    }
  } else if (m_Class == kThorn) {
    // Replaces the model that SetClass loaded at scale 1.0, so the final scale depends on
    // SetSubIndex being called after it.
    LoadThorn(index != 0 ? "props/spike_rose" : "props/spike_cactus", 1.3f);
  }
}

void ceCollectible::Launch(const cVector& start, const cVector& end, cBody* target, float seconds, int32_t flight) {
  SetPosition(start);
  m_StartPosition = start;
  m_EndPosition = end;
  // This time also marks a running flight: while it is 0, Fly does nothing and the object stays at
  // the start point.
  m_MaxFlyTime = seconds;
  m_FlyTime = 0.0f;
  m_Target = target;
  m_Flight = flight;
}

void ceCollectible::SetEndPosition(const cVector& end) {
  // During a flight the next step uses the new end with the same elapsed share. From x 0, moving
  // the end from 10 to 20 at half-way puts the object near 10, not 5.
  m_EndPosition = end;
  if (m_MaxFlyTime == 0.0f) SetPosition(end);
}

bool ceCollectible::TakeClicked() {
  const bool clicked = m_Clicked;
  m_Clicked = false;
  return clicked;
}

void ceCollectible::Vanish() {
  // The timer turns a packet red in SeedColors and also stops Outline from raising the target size
  // again while it runs.
  m_FlashTimer = kVanishTime;
  m_TargetSize = 0.0f;
}

void ceCollectible::TintDouble() {
  // The tint holds on a nectar drop; on a packet with a known kind, SeedColors asks for the kind's
  // colour again at the next update.
  if (m_Main) m_Main->FadeColor(0xDFFF8040u, 0.3f);
  if (m_Glow) m_Glow->FadeColor(0xFFFF8000u, 0.3f);
}

void ceCollectible::FadeInMain(float seconds) {
  if (m_Main) m_Main->FadeColor(0xFFFFFFFFu, seconds);
}

void ceCollectible::SeedColors() {
  if (m_Class != kSeedPacket || m_SubIndex == -1) return;
  const bool flashing = m_FlashTimer != 0.0f;
  uint32_t color = 0x00FF0000u;
  // While flashing, the lookup is skipped and the red set above stays. Otherwise the kind's colour
  // replaces it, so a packet returns to its own colour once the timer runs out.
  if (!flashing && !KindColor(m_SubIndex, color)) return;
  // Red has a top byte of 0, so the glow's alpha is 0x40, and the flash raises it to 0xC0.
  if (m_Glow) m_Glow->FadeColor(GlowOf(color) + (flashing ? 0x80000000u : 0u), 0.5f);
  if (m_Main) m_Main->FadeColor(ImageOf(color), 0.5f);
}

void ceCollectible::Fly(float t) {
  if ((m_Flight != kStraight && m_Flight != kArc) || m_MaxFlyTime == 0.0f) return;
  m_FlyTime += t;
  if (TimeReached(m_FlyTime, m_MaxFlyTime)) {
    // Both times go to 0 to mark the flight as over, and the object is put exactly on the end
    // point, with no rounding left from the interpolation.
    m_FlyTime = m_MaxFlyTime = 0.0f;
    m_Flight = kAtRest;
    SetPosition(m_EndPosition);
    return;
  }
  const float u = m_FlyTime / m_MaxFlyTime;
  cVector way;
  VectorSubtract(way, m_EndPosition, m_StartPosition);
  cVector at{m_StartPosition.x + way.x * u, m_StartPosition.y + way.y * u, m_StartPosition.z + way.z * u};
  // Half the distance above the line at mid-flight; up is -z.
  if (m_Flight == kArc) at.z -= VectorLength(way) * 2.0f * (0.25f - (u - 0.5f) * (u - 0.5f));
  // The arc's height is 0 at both ends. Over a distance of 20 it is 7.5 at a quarter of the way
  // and 10 at the middle.
  SetPosition(at);
}

void ceCollectible::Grow(float t) {
  if (m_Size != m_TargetSize) {
    const float rate = m_Class == kHiddenPiece && m_TargetSize == 0.0f ? 6.0f : 2.0f;
    // Closes a share of the gap per step: from 0 toward 5 with t 0.1 and rate 2, the size goes to
    // 1.0, then 1.8. It nears the target without a fixed end time.
    m_Size += (m_TargetSize - m_Size) * t * rate;
  }
  if (m_Main) m_Main->SetSize(m_Size, m_Size);
  if (m_Outline) m_Outline->SetSize(m_Size, m_Size);
}

void ceCollectible::Glint(float t) {
  if (m_GlintTimer == 0.0f) {
    // A timer of 0 means no wait is running. The new one lasts from 10 s upward; a draw of 0.5
    // gives 25 s.
    m_GlintTimer = 10.0f + 30.0f * RandomUnit(m_Seed);
  } else {
    m_GlintTimer = CountDown(m_GlintTimer, t);
    // Dark through the wait but for its last 2.5 s: half a second's rise, a second full, a second's fade.
    float a = 0.0f;
    if (m_GlintTimer < 1.0f)
      a = m_GlintTimer;
    else if (m_GlintTimer <= 2.0f)
      a = 1.0f;
    else if (m_GlintTimer <= 2.5f)
      a = 2.0f * (2.5f - m_GlintTimer);
    // The peak alpha is 160 (0xA0). With 2.25 s left, a is 0.5 and the alpha 80, which is shifted
    // into the top byte over white.
    const auto alpha = static_cast<uint32_t>(TruncateToInt(160.0f * a));
    SetNow(m_Glow, (alpha << 24) | 0x00FFFFFFu);
  }
  // Deeper in the field (toward the camera) a piece shows larger.
  if (m_TargetSize != 0.0f) {
    // A target size of 0 is left alone above, or a vanishing piece would grow back. For the rest
    // this replaces the class's size on each update: y at -60 fails the first test, passes the
    // second and gives 17.
    const float y = GetPosition().y;
    m_TargetSize = y < -75.0f ? 30.0f : y < -50.0f ? 17.0f : y < -25.0f ? 8.0f : 7.0f;
  }
  // Grow only approaches 0, so a small size counts as gone. A new piece also starts below 0.5 but
  // has a target above 0, so it survives.
  if (m_Size < 0.5f && m_TargetSize == 0.0f) Kill();
}

void ceCollectible::Wobble() {
  if (!m_Glow) return;
  // Sine and cosine make width and height swing a quarter turn apart, with a period of 2 s. A
  // packet of size 5 has a glow between 5 and 15 on each axis.
  const float a = kPi * m_Age;
  float base = 2.0f, swing = 1.0f;
  if (m_Class == kHiddenPiece) {
    base = 1.5f;
    swing = 0.6f;
  } else if (m_Class == kNectar) {
    base = 3.5f;
  }
  m_Glow->SetSize(base * m_Size + swing * m_Size * std::sin(a), base * m_Size + swing * m_Size * std::cos(a));
  m_Glow->Rebuild();
}

void ceCollectible::Outline() {
  if (m_Class != kSeedPacket) {
    // Nothing here shows an outline for the other classes; a hovered one is just left as it is.
    if (!m_Hovered) Show(m_Outline, false);
    return;
  }
  if (!m_Hovered && !IsClickable()) {
    Show(m_Outline, false);
    return;
  }
  SetNow(m_Outline, m_Hovered ? 0xCFFFFFFFu : 0x60FFFFFFu);
  Show(m_Outline, true);
  // Repeated on each update, so for a hovered or clickable packet it overrides a target size set
  // elsewhere, except during the flash of Vanish.
  if (m_FlashTimer == 0.0f) m_TargetSize = 6.0f;
}

void ceCollectible::Update(float t, float dt) {
  // Gone at its arrival, it still gets the frame's later steps until the
  // world removes it: it must not arrive, give or hit again, only be removed.
  if (IsDead()) {
    cpSphere::Update(t, dt);
    return;
  }
  m_Age += t;
  // Dropped before Fly and Arrive run, so that an arrival does not act on a dead target.
  if (m_Target && m_Target->IsDead()) m_Target = nullptr;

  // Done before the trail's update, so that it does not emit into smoke that has gone.
  if (!m_TrailHolder) m_Trail.DetachAll();
  m_Trail.Update(t);
  m_Trail.SetPosition(GetPosition(), 0.0f);

  // Counted down before SeedColors, which then sees the end of the flash in the same step.
  if (m_FlashTimer != 0.0f) m_FlashTimer = CountDown(m_FlashTimer, t);
  SeedColors();
  Fly(t);
  // Comes right after Fly, so an arrival is handled in the step that reaches the end point, and
  // before Grow, so a new target size takes effect at once.
  Arrive();
  Grow(t);
  if (m_Class == kHiddenPiece) Glint(t);
  Wobble();
  Outline();
  if (TakeClicked()) OnClick();
  cpSphere::Update(t, dt);
  // Cleared after Outline has read it: the pointer must mark the object again before each update
  // to keep it hovered.
  m_Hovered = false;
}
