#include "entities/ceItem.h"

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cProfile.h"
#include "platform/api/cPlatform.h"

ceItem::ceItem() : m_Seed(PlatformTickCount()) {
  m_Type = "ITEM";
  RegisterCommands();
  RegisterStringProperty("ItemClass", kItemClass, cString(), 0);
  RegisterProperty("ItemLevel", kItemLevel, 0.0f, 0);
  RegisterStringProperty("WorldID", kWorldID, cString(), 0);
  RegisterProperty("Locked", kLocked, 0.0f, 0);
  RegisterStringProperty("Model", kModel, cString(), 0);
  RegisterStringProperty("ClickAnim", kClickAnim, cString(), 0);
  RegisterStringProperty("SpecAnim", kSpecAnim, cString(), 0);
  RegisterStringProperty("NameText", kNameText, cString(), 0);
  RegisterProperty("Price", kPrice, 0.0f, 0);
  RegisterStringProperty("Upgrade", kUpgrade, cString(), 0);
  RegisterProperty("RefOffset", kRefOffset, 0.0f, 0);
  RegisterProperty("RefSize", kRefSize, 0.0f, 0);
  RegisterProperty("CoinOffset", kCoinOffset, 0.0f, 0);
}

cBody* ceItem::Spawn(const cString& name) { return SpawnOf<ceItem>(name); }

bool ceItem::IsSeedBag() const {
  const cProperty* itemClass = m_Properties.FindAs<cProperty>("ItemClass");
  return itemClass && itemClass->GetString().Equals("seed");
}

int32_t ceItem::GetItemLevel() const {
  const cProperty* level = m_Properties.FindAs<cProperty>("ItemLevel");
  return level && level->GetValueCount() > 0 ? TruncateToInt(level->GetValue(0)) : 0;
}

void ceItem::BuildModel() { JoinGroup("Items"); }

void ceItem::ReleaseWorkerBee() {
  if (m_TrainingTimer == 0.0f) m_WorkerBee = nullptr;
}

// The script's values stay in the properties themselves.
void ceItem::UpdateProperty(cProperty* property) {
  if (property->GetId() >= kItemClass && property->GetId() <= kCoinOffset) return;
  cpSphere::UpdateProperty(property);
}

void ceItem::CommitProperty(cProperty* property) {
  if (property->GetId() >= kItemClass && property->GetId() <= kCoinOffset) return;
  cpSphere::CommitProperty(property);
}

void ceItem::Load(const cString& itemName) {
  m_ItemName = itemName;
  RunScript(this, "Scripts/Items/" + itemName);
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (profile && GetProperty("Locked") == 0.0f) profile->RaiseDefaultItemState(m_ItemName, GetProperty("Price"));
  m_Loaded = true;
  m_Seed = PlatformTickCount();
}
