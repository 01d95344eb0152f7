/*
 * Runs a whole model through two views of the same nodes: the child tree, which carries the
 * transforms down from parent to child, and a flat list, which the colour, material and skinning
 * calls walk to reach the skin of each mesh node. Nodes without a skin are passed over there.
 * Because both views hold the same pointers, Clear and Unbuild must keep them in step when nodes
 * are deleted.
 */
#include "graphics/cAnimatedObject.h"

#include "core/cInterpreter.h"
#include "graphics/cMaterial.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSkin.h"

cAnimatedObject::cAnimatedObject() {
  m_Type = "ANIMATEDOBJECT";
  m_Saveable = 0;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // The type is set first because the commands are looked up by it; objects made after the first
  // find them registered.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
}

cAnimatedObject::~cAnimatedObject() {
  Clear();
  m_Nodes.Clear();
  m_Unlinked.Clear();
}

cSkin* cAnimatedObject::SkinOf(const cBone* node) {
  if (!node || node->GetModelCount() == 0) return nullptr;
  // Only the first model of a node is looked at, and one that is not a skin gives null.
  return dynamic_cast<cSkin*>(node->GetModel(0));
}

void cAnimatedObject::Transform(const cMatrix& parent, bool force) {
  // Returning here stops the whole subtree: no child is posed and no model is prepared.
  if (m_Dead || m_Suspended) return;
  MatrixMultiply(m_World, m_Local, parent);
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) {
    cBody* child = GetChildBody(i);
    // A child with a model waits for the second loop, because its skin deforms by bones that may
    // stand later in the list.
    if (child->GetModelCount() != 0) continue;
    if (cBone* bone = dynamic_cast<cBone*>(child))
      bone->TransformTopBone(m_World, force);
    else
      child->Transform(m_World, force);
  }
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) {
    cBody* child = GetChildBody(i);
    if (child->GetModelCount() != 0) child->Transform(m_World, force);
  }
  if (m_Visible) {
    for (cModel* model : m_Models) model->Prepare(m_World, force);
  }
  // Left to the end, so the children have been through this transform before the bind pose is
  // taken.
  if (!m_BindPoseSet) SetBindPose();
}

cBone* cAnimatedObject::FindNode(const cString& name) const {
  for (cBone* node : m_Nodes) {
    if (node->GetName().Equals(name)) return node;
  }
  return nullptr;
}

void cAnimatedObject::FadeColor(uint32_t argb, float seconds) {
  for (cBone* node : m_Nodes) {
    if (cSkin* skin = SkinOf(node)) skin->FadeColor(argb, seconds);
  }
}

void cAnimatedObject::SetColor(uint32_t argb) {
  for (cBone* node : m_Nodes) {
    if (cSkin* skin = SkinOf(node)) skin->SetColor(argb);
  }
}

void cAnimatedObject::SetMaterial(const cString& name) {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return;
  // The manager reports a material it cannot find; stripping every subset
  // of its material for it would help nobody.
  if (cMaterial* material = manager->GetMaterial(name, true)) ApplyMaterial(material);
}

void cAnimatedObject::ApplyMaterial(cMaterial* material) {
  for (cBone* node : m_Nodes) {
    if (cSkin* skin = SkinOf(node)) skin->ApplyMaterial(material);
  }
}

void cAnimatedObject::ReplaceMaterial(const cString& from, const cString& to) {
  for (cBone* node : m_Nodes) {
    if (cSkin* skin = SkinOf(node)) skin->ReplaceMaterial(from, to);
  }
}

void cAnimatedObject::SetSkinInterval(int32_t n) {
  for (cBone* node : m_Nodes) {
    if (cSkin* skin = SkinOf(node)) skin->SetSkinInterval(n);
  }
}

void cAnimatedObject::ForceSkinUpdate() {
  for (cBone* node : m_Nodes) {
    if (cSkin* skin = SkinOf(node)) skin->ForceUpdate();
  }
}

void cAnimatedObject::Clear() {
  m_Saveable = 0;
  DeleteUnlinkedNodes();
  cBody::Clear();
  // The base call has deleted the linked nodes along with the children, so the flat list holds
  // dead pointers by now; it is emptied without being read.
  m_Nodes.SetCount(0);
}

void cAnimatedObject::DeleteUnlinkedNodes() {
  for (cBone* node : m_Unlinked) delete node;
  m_Unlinked.SetCount(0);
}

// Goes by the flat list, unlike Clear, so children and models that the object holds besides its
// nodes stay.
void cAnimatedObject::Unbuild() {
  // Every node leaves its parent's list first, so deleting one never
  // reaches another through its children.
  for (cBone* node : m_Nodes) {
    if (cModule* parent = node->GetParent()) parent->RemoveChild(node);
    node->SetParent(nullptr);
  }
  for (cBone* node : m_Nodes) delete node;
  m_Nodes.SetCount(0);
}
