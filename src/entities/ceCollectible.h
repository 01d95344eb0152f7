#pragma once
// Everything small that lies about or flies in the field: seed packets (class
// 0), nectar drops (1), hidden power-up pieces (2), weed projectiles (3) and
// thorns (4). Each shows an image with a glow behind it (a packet also an
// outline while it can be clicked, a thorn a small model), flies from a
// start to an end point straight or in an arc, and grows or shrinks toward
// its target size. The world marks the ones under the pointer hovered and,
// on a press, clicked. A collectible can be clicked exactly while it is
// collidable: the picking ray only touches collidable bodies.

#include "graphics/cpeSimplePointEmitter.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

class cAnimatedObject;
class cSprite;
class ceParticleHolder;

class ceCollectible : public cpSphere {
 public:
  enum eClass { kSeedPacket = 0, kNectar = 1, kHiddenPiece = 2, kWeedProjectile = 3, kThorn = 4 };
  enum eFlight { kAtRest = 0, kStraight = 1, kArc = 2 };
  enum ePropertyId {
    kSaveState = 26,
    kSaveClassID = 27,
    kSaveSubIndex = 28,
    kSaveFlyTime = 29,
    kSaveMaxFlyTime = 30,
    kSaveSize = 31,
    kSaveTargetSize = 32,
    kSaveEndPosition = 33,
    kSaveStartPosition = 34,
    kSaveClickable = 35,
    kSaveTargetObjectID = 36,
    kSaveReferenceObjectID = 37,
    kSaveTexture = 38,
  };

  ceCollectible();

  cBody* Spawn(const cString& name) override;
  // The three sprites and the trail, then "Collectibles" and "PhysicsEntities".
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  // Timers and flight run on the step t; colour fades on the frame time.
  void Update(float t, float dt) override;

  // Makers set the class, then the sub index, then place or launch it.
  void SetClass(int32_t collectibleClass);
  int32_t GetClass() const { return m_Class; }
  // The seed kind of a packet or a drop; slot x 4 + piece of a hidden piece;
  // 0 a cactus thorn, any other a rose thorn.
  void SetSubIndex(int32_t index);
  int32_t GetSubIndex() const { return m_SubIndex; }
  void SetTexture(const cString& name);
  const cString& GetTextureName() const { return m_TextureName; }

  // From the start to the end point in the time, straight or in an arc (up is -z).
  void Launch(const cVector& start, const cVector& end, cBody* target, float seconds, int32_t flight);
  // A collectible at rest also moves there: a carrier holds it so.
  void SetEndPosition(const cVector& end);
  const cVector& GetEndPosition() const { return m_EndPosition; }
  const cVector& GetStartPosition() const { return m_StartPosition; }
  int32_t GetFlightState() const { return m_Flight; }
  float GetFlyTime() const { return m_FlyTime; }
  float GetMaxFlyTime() const { return m_MaxFlyTime; }
  cBody* GetTarget() const { return m_Target; }
  cBody* GetReferenceObject() const { return m_Reference; }
  void SetReferenceObject(cBody* body) { m_Reference = body; }

  void SetClickable(bool on) { SetCollidable(on); }
  bool IsClickable() const { return IsCollidable(); }
  bool IsHovered() const { return m_Hovered; }
  void SetHovered() { m_Hovered = true; }
  bool IsClicked() const { return m_Clicked; }
  void SetClicked() { m_Clicked = true; }
  // The click, once: the flag is cleared.
  bool TakeClicked();
  // A packet the level dropped to a player out of seeds; the world's seed rules count it apart.
  bool IsDropped() const { return m_Dropped; }
  void SetDropped(bool on) { m_Dropped = on; }

  // A packet being eaten: red for half a second, shrinking away.
  void Vanish();
  // A smart bee's drop, worth two.
  void TintDouble();
  void FadeInMain(float seconds);

  float GetSize() const { return m_Size; }
  float GetTargetSize() const { return m_TargetSize; }
  void SetTargetSize(float size) { m_TargetSize = size; }
  float GetFlashTimer() const { return m_FlashTimer; }
  float GetGlintTimer() const { return m_GlintTimer; }
  float GetAge() const { return m_Age; }
  cSprite* GetMainSprite() const { return m_Main; }
  cSprite* GetOutlineSprite() const { return m_Outline; }
  cSprite* GetGlowSprite() const { return m_Glow; }
  cAnimatedObject* GetThornModel() const { return m_Thorn; }
  cpeSimplePointEmitter& GetTrail() { return m_Trail; }

 private:
  int32_t DrawImage();
  // The thorn's model object, made on first need, else emptied.
  cAnimatedObject* MakeThorn();
  void LoadThorn(const cString& model, float scale);
  void SetTrail(float rate, uint32_t color, float spread);
  void Fly(float t);
  void Grow(float t);
  void Glint(float t);
  void Wobble();
  void Outline();
  void SeedColors();
  // What the end of a flight does to its target, and what a click does;
  // the rules by target and class are kept together in their own file.
  void Arrive();
  void OnClick();
  void ArriveAtFunnel();

  cSprite* m_Main = nullptr;
  cSprite* m_Outline = nullptr;
  cSprite* m_Glow = nullptr;
  cAnimatedObject* m_Thorn = nullptr;
  uint32_t m_Seed;
  int32_t m_Class = kSeedPacket;
  int32_t m_Flight = kAtRest;
  int32_t m_SubIndex = -1;
  float m_FlyTime = 0.0f;
  float m_MaxFlyTime = 0.0f;
  float m_Size = 0.0f;
  float m_TargetSize = 0.0f;
  cVector m_EndPosition;
  cVector m_StartPosition;
  cEntityRef<> m_Target;
  cEntityRef<> m_Reference;
  cString m_TextureName;
  float m_GlintTimer = 0.0f;
  float m_Age = 0.0f;
  float m_FlashTimer = 0.0f;
  bool m_Hovered = false;
  bool m_Clicked = false;
  bool m_Dropped = false;
  cpeSimplePointEmitter m_Trail;
  // The world's smoke the trail emits into; the trail lets go when it goes.
  cEntityRef<ceParticleHolder> m_TrailHolder;
};
