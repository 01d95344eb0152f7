/*
 * Shows one model on a body through a child object that BuildModel makes once. Reading the "Model"
 * property back reloads that object by name, while LoadAnimatedModel fills it directly and leaves
 * the property alone. Both need BuildModel to have run and do nothing before it.
 */
#include "entities/ceStatic.h"

#include "graphics/cAnimatedObject.h"
#include "graphics/cResourceManager.h"

namespace {
bool NamesModel(const cString& name) { return !name.IsEmpty() && !name.Equals("0"); }
}  // namespace

ceStatic::ceStatic() {
  m_Type = "STATIC";
  RegisterCommands();
  RegisterStringProperty("Model", kModel, cString(), 0);
}

cBody* ceStatic::Spawn(const cString& name) { return SpawnOf<ceStatic>(name); }

void ceStatic::BuildModel() {
  // A second call would otherwise add another child and lose track of the first.
  if (m_Model) return;
  m_Model = TNEW cAnimatedObject();
  m_Model->SetName("Model");
  // Made again from "Model" whenever the prop is read back.
  m_Model->SetSaveable(false);
  if (cResourceManager* manager = cResourceManager::Get()) {
    if (cMaterial* material = manager->GetMaterial("SYSTEM/lighted", true)) m_Model->ApplyMaterial(material);
  }
  AddChild(m_Model);
}

void ceStatic::UpdateProperty(cProperty* property) {
  if (property->GetId() == kModel) return;  // the record holds the name
  cBody::UpdateProperty(property);
}

void ceStatic::CommitProperty(cProperty* property) {
  if (property->GetId() == kModel) {
    LoadNamedModel(property->GetString());
    return;
  }
  cBody::CommitProperty(property);
}

bool ceStatic::LoadNamedModel(const cString& name) {
  if (!m_Model) return false;
  // Cleared before the name is tested, so committing "" or "0" leaves the prop empty instead of
  // showing the old model.
  m_Model->Clear();
  if (!NamesModel(name)) return false;
  return m_Model->LoadModel(1.0f, 0xFFFFFFFFu, name);
}

void LoadAnimatedModel(ceStatic* prop, const cString& model, const cString& animation, const cString& material,
                       float scale, bool loop, bool pingPong, float speed) {
  cAnimatedObject* object = prop ? prop->GetModel() : nullptr;
  if (!object) return;
  object->Clear();
  object->LoadModel(scale, 0xFFFFFFFFu, model);
  object->LoadAnimation(0, loop, speed, animation);
  // Set after the load, as it applies to track 0, which the line above fills.
  object->SetAnimationPingPong(0, pingPong);
  object->SetMaterial(material);
}
