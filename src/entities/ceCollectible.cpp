#include "entities/ceCollectible.h"

ceCollectible::ceCollectible() {
  m_Type = "COLLECTIBLE";
  RegisterCommands();
  // Not to be picked until it is made clickable; contacts only reported.
  SetCollidable(false);
  SetKeepContacts(true);
  SetDynamic(false);
}

cBody* ceCollectible::Spawn(const cString& name) { return SpawnOf<ceCollectible>(name); }

void ceCollectible::BuildModel() {
  JoinGroup("Collectibles");
  cpSphere::BuildModel();
}
