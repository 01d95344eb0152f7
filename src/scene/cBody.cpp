/*
 * Keeps a scene node's transforms, models and links to other bodies in step down the module tree.
 * Update and Transform walk from parent to children, and a child's world matrix is built on its
 * parent's. A connection stands in two lists, the source's m_Connections and the target's
 * m_BackLinks, which change together so that either body can be deleted first. Kill only marks a
 * body; a later Update flags it for removal. Properties and commands reach the same setters that
 * code calls.
 */
#include "scene/cBody.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/cCommand.h"
#include "core/cInterpreter.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "scene/cEntityRef.h"

namespace {
const char* const kDefaultMaterial = "SYSTEM/lighted";

// Inserts after every body whose name is not above it: name order, stable.
void FileByName(cArray<cBody*>& list, cBody* body) {
  int32_t i = 0;
  while (i < list.GetCount() && std::strcmp(list[i]->GetName().GetText(), body->GetName().GetText()) <= 0) ++i;
  list.Insert(i, body);
}

// Compares addresses, because two bodies may share a name. The search starts at the end, where
// DisconnectAll takes its entries from.
int32_t IndexOf(const cArray<cBody*>& list, const cBody* body) {
  for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
    if (list[i] == body) return i;
  }
  return -1;
}

// Makes a non-zero vector of unit length; false when a component is not a
// finite number. Squared as they are, components past about 1e19 overflow
// the length and ones below about 1e-19 underflow it, so such a vector is
// first divided by its largest component. Any other takes the plain way,
// and its rows stay exactly what they always were.
bool ToUnitLength(cVector& v) {
  const float squared = VectorLengthSquared(v);
  if (std::isfinite(squared) && squared >= FLT_MIN) {
    VectorNormalize(v);
    return true;
  }
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  const float largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
  // {3e20, 4e20, 0} becomes {0.75, 1, 0} here and {0.6, 0.8, 0} below.
  v = {v.x / largest, v.y / largest, v.z / largest};
  VectorNormalize(v);
  return true;
}
}  // namespace

cBody::cBody() {
  m_Type = "BODY";
  RegisterProperty("Position", kPosition, 0.0f, 0);
  RegisterProperty("Direction", kDirection, 0.0f, 0);
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
}

cBody::~cBody() {
  // Whatever points at this body lets go before its memory does: references, the back links of its
  // targets, then the bodies connected to it.
  DropReferences();
  DisconnectAll();
  DropBackLinks();
  Clear();
  m_Connections.Clear();
  m_BackLinks.Clear();
  m_Models.Clear();
}

void cBody::RegisterCommands() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!interpreter) return;
  cCommand probe;
  // The probe looks the command up under this type, so a second call adds nothing.
  probe.Parse(false, m_Type, 0, "ConnectTo");
  if (interpreter->FindCommand(probe)) return;
  interpreter->AddCommand(this, kConnectTo, "ConnectTo entity");
  interpreter->AddCommand(this, kDisconnectFrom, "DisconnectFrom entity");
}

void cBody::RegisterMaterialProperties() {
  // Material properties address only the first model, so a body with several models, or none, gets
  // none.
  if (m_Models.GetCount() != 1) return;
  cModel* model = m_Models[0];
  for (int32_t i = 0; i < model->GetSubsetCount(); ++i) {
    const cString name = "Material" + cString::FromInt(i, 0);
    if (!HasProperty(name)) RegisterStringProperty(name, i + kMaterial0, kDefaultMaterial, 0);
  }
}

void cBody::ExecuteCommand(cCommand* command) {
  const int32_t id = command->GetId();
  if (id != kConnectTo && id != kDisconnectFrom) return;
  if (!m_Parent) return;
  // A script may name any sibling, and not every module is a body.
  cBody* target = dynamic_cast<cBody*>(m_Parent->FindChild(command->GetArgText(0)));
  if (!target) return;
  if (id == kConnectTo)
    ConnectTo(target);
  else
    DisconnectFrom(target);
}

void cBody::UpdateProperty(cProperty* property) {
  const int32_t id = property->GetId();
  if (id == kPosition) {
    property->SetVector(GetPosition());
  } else if (id == kDirection) {
    property->SetVector(GetDirection());
  } else if (id >= kMaterial0 && id <= kMaterialLast) {
    if (m_Models.GetCount() == 0) return;
    cModel* model = m_Models[0];
    // Ids 3 to 22 stand for subsets 0 to 19; id 5 is subset 2.
    const int32_t subset = id - kMaterial0;
    model->EnsureSubsets(subset + 1);
    cMaterial* material = model->GetSubsetMaterial(subset);
    property->SetString(material ? material->GetName() : cString());
  } else {
    cModule::UpdateProperty(property);
  }
}

void cBody::CommitProperty(cProperty* property) {
  const int32_t id = property->GetId();
  if (id == kPosition) {
    SetPosition(property->GetVector());
  } else if (id == kDirection) {
    SetDirection(property->GetVector());
  } else if (id >= kMaterial0 && id <= kMaterialLast) {
    if (m_Models.GetCount() > 0) m_Models[0]->SetMaterial(id - kMaterial0, property->GetString());
  } else {
    cModule::CommitProperty(property);
  }
}

cString cBody::Save(const cString& indent, bool withChildren) {
  // A body that is not saveable writes nothing, not even its connections; AddModel switches saving
  // on.
  if (!m_Saveable) return cString();
  cString out;
  for (cBody* connection : m_Connections) {
    out += indent;
    out += "ConnectTo \"";
    out += connection->GetName();
    out += "\"\r\n";
  }
  out += cModule::Save(indent, withChildren);
  return out;
}

// Relies on Detach taking the link off m_Referrers; otherwise the loop would not end.
void cBody::DropReferences() {
  while (m_Referrers) m_Referrers->Detach();
}

void cBody::BuildModel() {}

void cBody::SetPosition(const cVector& position) { m_Local.SetTranslation(position); }
void cBody::SetPosition(float x, float y, float z) { SetPosition(cVector{x, y, z}); }

void cBody::Update(float t, float dt) {
  if (m_Dead) {
    // A step of no time does not flag a dead body; its children are not updated either way.
    if (dt > 0.0f) m_RemovalPending = true;
    return;
  }
  if (m_Suspended) return;
  // Hiding stops only this body's models; its children are updated all the same.
  if (m_Visible && dt != 0.0f) {
    for (cModel* model : m_Models) model->Update(dt);
  }
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) GetChildBody(i)->Update(t, dt);
}

void cBody::Transform(const cMatrix& parent, bool force) {
  // A dead or suspended body stops the walk, so the bodies below it are not transformed either.
  if (m_Dead || m_Suspended) return;
  MatrixMultiply(m_World, m_Local, parent);
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) GetChildBody(i)->Transform(m_World, force);
  if (m_Visible) {
    for (cModel* model : m_Models) model->Prepare(m_World, force);
  }
}

void cBody::Kill() {
  m_Dead = true;
  m_Visible = false;
}

cBody* cBody::Spawn(const cString& name) {
  Log("Cannot spawn Body '" + name + "'. Spawn function not implemented.", 3);
  return nullptr;
}

void cBody::SetDirection(const cVector& direction) {
  cVector f = VectorIsZero(direction) ? cVector{0.0f, 1.0f, 0.0f} : direction;
  if (!ToUnitLength(f)) {
    // A save would write what no line reads back: the body keeps its way.
    Log("Cannot set direction of body '" + GetName() + "'. Its components must be finite numbers.", 2);
    return;
  }
  // For direction {0, 1, 0} the cross products give x = {1, 0, 0} and z = {0, 0, 1}, the axes of
  // an unturned body.
  const cVector up{0.0f, 0.0f, -1.0f};
  cVector x, z;
  VectorCross(x, up, f);
  VectorNormalize(x);
  VectorCross(z, x, f);
  float* m = m_Local.m;
  // The rows take the x axis, the direction and the z axis, replacing any scale. m[12] to m[14]
  // are not written, so the position stays.
  m[0] = x.x, m[1] = x.y, m[2] = x.z, m[3] = 0.0f;
  m[4] = f.x, m[5] = f.y, m[6] = f.z, m[7] = 0.0f;
  m[8] = z.x, m[9] = z.y, m[10] = z.z, m[11] = 0.0f;
  m[15] = 1.0f;
}

void cBody::AddModel(cModel* model) {
  m_Models.Add(model);
  model->SetOwner(this);
  m_Saveable = 1;
}

// The model is not deleted, so whoever removes it takes over its ownership.
void cBody::RemoveModel(cModel* model) { m_Models.RemoveValue(model); }

void cBody::DeleteModels() {
  for (cModel* model : m_Models) delete model;
  m_Models.SetCount(0);
}

void cBody::Clear() {
  while (m_Children.GetCount() > 0) {
    cBody* child = GetChildBody(0);
    m_Children.RemoveItem(child);
    child->Clear();
    delete child;
  }
  m_Children.RemoveAll();
  DeleteModels();
}

// Walks with one cursor kept in the body, so a walk starts with restart true and two walks over
// the same body cannot overlap.
cBody* cBody::NextVisibleChild(bool restart) {
  if (!IsShown()) return nullptr;
  if (restart)
    m_ChildCursor = 0;
  else
    ++m_ChildCursor;
  for (; m_ChildCursor < m_Children.GetCount(); ++m_ChildCursor) {
    cBody* child = GetChildBody(m_ChildCursor);
    if (child->IsShown()) return child;
  }
  return nullptr;
}

void cBody::ConnectTo(cBody* other, bool both) {
  if (!other) return;
  // Connecting twice keeps one entry, and the back link is filed only with it, so the two lists
  // stay paired.
  if (IndexOf(m_Connections, other) < 0) {
    FileByName(m_Connections, other);
    FileByName(other->m_BackLinks, this);
  }
  // Passing false stops the two bodies from calling each other without end.
  if (both) other->ConnectTo(this, false);
}

void cBody::DisconnectFrom(cBody* other, bool both) {
  if (!other) return;
  const int32_t i = IndexOf(m_Connections, other);
  if (i >= 0) {
    m_Connections.RemoveAt(i);
    const int32_t back = IndexOf(other->m_BackLinks, this);
    if (back >= 0) other->m_BackLinks.RemoveAt(back);
  }
  if (both) other->DisconnectFrom(this, false);
}

void cBody::DisconnectAll() {
  while (m_Connections.GetCount() > 0) DisconnectFrom(m_Connections[m_Connections.GetCount() - 1]);
}

// Asks each source to disconnect, which takes this body off its list and shortens m_BackLinks here
// until none is left.
void cBody::DropBackLinks() {
  while (m_BackLinks.GetCount() > 0) m_BackLinks[m_BackLinks.GetCount() - 1]->DisconnectFrom(this);
}

cBody* cBody::GetConnection(int32_t i) const {
  return i >= 0 && i < m_Connections.GetCount() ? m_Connections[i] : nullptr;
}
