#pragma once
// Everything small that lies about or flies in the field: seed packets (class
// 0), nectar drops (1), hidden power-up pieces (2), weed projectiles (3) and
// thorns (4). The world marks the ones under the pointer hovered and, on a
// press, clicked; the collectible acts on the marks.

#include "scene/cpSphere.h"

class ceCollectible : public cpSphere {
 public:
  enum eClass { kSeedPacket = 0, kNectar = 1, kHiddenPiece = 2, kWeedProjectile = 3, kThorn = 4 };

  ceCollectible();

  cBody* Spawn(const cString& name) override;
  // Joins "Collectibles", then "PhysicsEntities".
  void BuildModel() override;

  int32_t GetClass() const { return m_Class; }
  void SetClass(int32_t collectibleClass) { m_Class = collectibleClass; }
  // The seed kind of a packet or a drop; slot x 4 + piece of a hidden piece.
  int32_t GetSubIndex() const { return m_SubIndex; }
  void SetSubIndex(int32_t index) { m_SubIndex = index; }
  // A packet the level dropped to a player out of seeds.
  bool IsDropped() const { return m_Dropped; }
  void SetDropped(bool on) { m_Dropped = on; }
  bool IsHovered() const { return m_Hovered; }
  void SetHovered() { m_Hovered = true; }
  bool IsClicked() const { return m_Clicked; }
  void SetClicked() { m_Clicked = true; }
  const cString& GetTextureName() const { return m_TextureName; }

 private:
  int32_t m_Class = kSeedPacket;
  int32_t m_SubIndex = -1;
  bool m_Dropped = false;
  bool m_Hovered = false;
  bool m_Clicked = false;
  cString m_TextureName;
};
