/*
 * Forms the tree of named modules, with their properties and group memberships, and writes it out
 * as script lines. A property with an id of 0 or more mirrors state of the module: UpdateProperty
 * refreshes it before a read or a save, and CommitProperty applies it after a write. A negative id
 * marks a value that lives in the property alone. The module's name is also its key in the
 * parent's child list and in the member list of each joined group, so renaming, joining and adding
 * take it out of those lists, settle on a free name and file it again.
 */
#include "core/cModule.h"

#include <cstring>

#include "core/Log.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"

cModule::cModule() : m_Type("UNKNOWN") {
  m_Name = "Unnamed";
  // Id 0 belongs to the name; UpdateProperty and CommitProperty below handle it by that number, so
  // another property registered with id 0 would read and write the name.
  RegisterStringProperty("Name", 0, cString(), 0);
}

cModule::~cModule() {
  // Done while m_Parent is still there, since the interpreter puts the parent in the place of a
  // current module that goes.
  if (cInterpreter* interpreter = cInterpreter::GetInstance()) interpreter->ForgetModule(this);
  m_Properties.DeleteAll();
  // By identity: a group named with a NUL is not always found by its name.
  while (m_Groups.GetCount() > 0) {
    cGroup* group = m_Groups.GetAs<cGroup>(m_Groups.GetCount() - 1);
    group->RemoveMember(this);
    m_Groups.RemoveItem(group);
  }
  m_Children.RemoveAll();
}

void cModule::SetName(const cString& name) { Refile(name); }

void cModule::ExecuteCommand(cCommand*) {}

// Copies the module's state into the property, the opposite direction of CommitProperty. This base
// version knows the name only and logs any other id.
void cModule::UpdateProperty(cProperty* property) {
  if (property->GetId() == 0) {
    property->SetString(m_Name);
    return;
  }
  Log("Cannot update property '" + property->GetRegisteredName() + "'. Update not implemented.", 3);
}

void cModule::CommitProperty(cProperty* property) {
  if (property->GetId() == 0) {
    // An empty name is saved as a pair of quotes, which a line reads as no
    // word at all: the module would be lost at the next load.
    if (property->GetString().IsEmpty()) {
      Log("Cannot rename module '" + m_Name + "'. A name cannot be empty.", 2);
      // The property keeps the refused empty text until the next UpdateProperty copies m_Name back
      // into it.
      return;
    }
    // The name that results can differ from the property's text, because Refile raises the
    // trailing number of a taken one; the next update brings the two together.
    SetName(property->GetString());
    return;
  }
  Log("Cannot commit property '" + property->GetRegisteredName() + "'. Commit not implemented.", 3);
}

namespace {
// One "sp" line: the registered name, then the text or every value with ten
// digits after the point. A numeric property without values writes nothing.
void AppendPropertyLine(cString& out, const cString& indent, const cProperty* property) {
  if (!property->IsString() && property->GetValueCount() == 0) return;
  out += indent;
  out += "sp \"";
  out += property->GetRegisteredName();
  out += '"';
  if (property->IsString()) {
    out += " \"";
    // A line break would end the line inside the text, and what followed it
    // would run as a command of its own.
    const cString& text = property->GetString();
    // Marks where the text begins, so that the scan leaves the part already written alone. Each
    // break character becomes one space, so a CR LF pair leaves two.
    const int32_t start = out.GetLength();
    out += text;
    char* written = out.GetBuffer();
    for (int32_t i = start; i < out.GetLength(); ++i) {
      if (written[i] == '\r' || written[i] == '\n') written[i] = ' ';
    }
    out += '"';
  } else {
    for (int32_t v = 0; v < property->GetValueCount(); ++v) {
      out += ' ';
      out += cString::FromFloat(0, property->GetValue(v), 10);
    }
  }
  out += "\r\n";
}
}  // namespace

// Gives this module's own properties without indent and, unlike Save, includes the name. A locked
// property is refreshed but not written.
cString cModule::SaveProperties() {
  cString out;
  for (int32_t i = 0; i < m_Properties.GetCount(); ++i) {
    cProperty* property = m_Properties.GetOrderedAs<cProperty>(i);
    if (property->GetId() >= 0) UpdateProperty(property);
    if (!property->IsLocked()) AppendPropertyLine(out, cString(), property);
  }
  return out;
}

cString cModule::Save(const cString& indent, bool withChildren) {
  cString out;
  if (!m_Saveable) return out;
  for (int32_t i = 0; i < m_Properties.GetCount(); ++i) {
    cProperty* property = m_Properties.GetOrderedAs<cProperty>(i);
    if (property->GetId() >= 0) UpdateProperty(property);
    // The name is left out because the parent writes it in the line that enters the module.
    if (property->IsLocked() || property->GetRegisteredName().Equals("Name")) continue;
    AppendPropertyLine(out, indent, property);
  }
  if (!withChildren) return out;
  const cString inner = indent + "\t";
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) {
    cModule* child = GetChild(i);
    // A child passed over here takes its whole subtree with it. m_Saveable is tested before the
    // entering line is written; Save alone would return an empty text and leave an empty block
    // behind.
    if (child->m_Type.Equals("PARTICLEHOLDER") || child->m_Type.Equals("CAMERA") || child->IsInGroup("Helpers") ||
        !child->m_Saveable)
      continue;
    out += "\r\n";
    out += indent;
    out += "> \"";
    out += child->m_Name;
    out += "\"\r\n";
    // The child's lines and the closing "<" are indented one tab deeper than its ">" line, as they
    // run inside the child.
    out += child->Save(inner, true);
    out += inner;
    out += "<\r\n\r\n";
  }
  return out;
}

void cModule::AddChild(cModule* child) {
  if (child->m_Groups.GetCount() == 0) {
    m_Children.Add(child);
  } else {
    // A taken name is raised here as the child list would raise it, but
    // until the child's groups are free of it too, and the groups file it
    // again under it, so that they stay in name order as well.
    child->LeaveGroupLists();
    // The module has to be out of its group lists by now, or it would find its own entry and take
    // its name for a used one.
    while (m_Children.Find(child->m_Name) || child->IsNameInGroups(child->m_Name)) {
      cSortedList::RaiseTrailingNumber(child->m_Name);
    }
    m_Children.Add(child);
    child->EnterGroupLists();
  }
  child->m_Parent = this;
}

void cModule::RemoveChild(cModule* child) { m_Children.RemoveItem(child); }

cModule* cModule::FindChild(const cString& name) const { return m_Children.FindAs<cModule>(name); }
cModule* cModule::FindChild(const char* name) const { return m_Children.FindAs<cModule>(name); }

// The position is kept in the module, so there is one walk at a time: a nested walk over the same
// module moves the outer one, and adding or removing children in between can shift which comes
// next. Once null is returned, a new walk needs restart.
cModule* cModule::GetNextChild(bool restart) {
  if (restart)
    m_ChildCursor = 0;
  else
    ++m_ChildCursor;
  if (m_ChildCursor < 0 || m_ChildCursor >= m_Children.GetCount()) return nullptr;
  return GetChild(m_ChildCursor);
}

// Searches depth first, starting with this module. The first match wins: siblings have distinct
// names, but the same name may occur in another branch.
cModule* cModule::FindModule(const cString& name) {
  if (m_Name.Equals(name)) return this;
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) {
    if (cModule* found = GetChild(i)->FindModule(name)) return found;
  }
  return nullptr;
}

cModule* cModule::FindModuleByPrefix(const cString& prefix) {
  int32_t n = prefix.GetLength();
  // An empty prefix matches this module at once; the n == 0 test also keeps memcmp from being
  // called for it.
  if (m_Name.GetLength() >= n && (n == 0 || std::memcmp(m_Name.GetText(), prefix.GetText(), n) == 0)) return this;
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) {
    if (cModule* found = GetChild(i)->FindModuleByPrefix(prefix)) return found;
  }
  return nullptr;
}

// Compares pointers only and never reads through the argument. The module itself does not count as
// its own descendant. All direct children are checked before any recursion.
bool cModule::IsDescendant(const cModule* module) const {
  for (int32_t i = m_Children.GetCount() - 1; i >= 0; --i) {
    if (GetChild(i) == module) return true;
  }
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) {
    if (GetChild(i)->IsDescendant(module)) return true;
  }
  return false;
}

cString cModule::GetPath(const cModule* stop, const cString& separator) const {
  cString path = m_Name;
  // Climbs until the parent is stop, whose name is left out. For B under A under Root with "/" as
  // separator, stop = Root gives "A/B" and a null stop gives "Root/A/B". A stop that is not an
  // ancestor gives the full path as well.
  for (const cModule* m = this; m->m_Parent && m->m_Parent != stop; m = m->m_Parent) {
    path = m->m_Parent->m_Name + separator + path;
  }
  return path;
}

void cModule::SortChildren() {
  m_Children.SortOrdered();
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) GetChild(i)->SortChildren();
}

namespace {
// By identity: a name renamed in place by another list no longer says where it sits.
bool IsFiledIn(const cSortedList& list, const cSearchable* element) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (list.Get(i) == element) return true;
  }
  return false;
}
}  // namespace

// Clears only the groups' side. m_Groups keeps its entries, which is how EnterGroupLists knows
// where to file the module again, so the two calls belong together around a change of name.
void cModule::LeaveGroupLists() {
  for (int32_t i = 0; i < m_Groups.GetCount(); ++i) m_Groups.GetAs<cGroup>(i)->m_Members.RemoveItem(this);
}

void cModule::EnterGroupLists() {
  for (int32_t i = 0; i < m_Groups.GetCount(); ++i) m_Groups.GetAs<cGroup>(i)->m_Members.Add(this);
}

bool cModule::IsNameInGroups(const cString& name) const {
  for (int32_t i = 0; i < m_Groups.GetCount(); ++i) {
    if (m_Groups.GetAs<cGroup>(i)->m_Members.Find(name)) return true;
  }
  return false;
}

void cModule::Refile(const cString& name) {
  // A module taken out of its parent keeps the pointer but is not filed again.
  const bool inParent = m_Parent && IsFiledIn(m_Parent->m_Children, this);
  if (inParent) m_Parent->m_Children.RemoveItem(this);
  // Out of every list before m_Name changes: the lists are ordered by name, and the module's own
  // entry would otherwise count as a conflict even when the name stays the same, as it does for
  // JoinGroup.
  LeaveGroupLists();
  m_Name = name;
  // One name has to be free in the parent and all groups at once, so each raised number is tested
  // against all of them again.
  while ((inParent && m_Parent->m_Children.Find(m_Name)) || IsNameInGroups(m_Name)) {
    cSortedList::RaiseTrailingNumber(m_Name);
  }
  if (inParent) m_Parent->m_Children.Add(this);
  EnterGroupLists();
}

// Joining can rename the module, so a name read before the call may be out of date. A group it
// already belongs to is returned unchanged, and without an interpreter the result is null.
cGroup* cModule::JoinGroup(const cString& name) {
  if (cGroup* joined = m_Groups.FindAs<cGroup>(name)) return joined;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!interpreter) return nullptr;
  cGroup* group = interpreter->GetGroup(name);
  // The group gives a taken name its raised number; the module is filed
  // again under it in its parent's child list and its other groups, so that
  // every list stays in name order.
  m_Groups.Add(group);
  // Works because the group is already in m_Groups: its members take part in the name check, and
  // EnterGroupLists then files the module there. The removal inside Refile also reaches this
  // group, where the module is not yet a member.
  Refile(m_Name);
  return group;
}

void cModule::LeaveGroup(const cString& name) {
  cGroup* group = m_Groups.FindAs<cGroup>(name);
  if (!group) return;
  group->RemoveMember(this);
  m_Groups.RemoveItem(group);
}

bool cModule::IsInGroup(const cString& name) const { return m_Groups.Find(name) != nullptr; }

// The leading :: is needed, since the plain name would find this method instead of the global
// function.
void cModule::Log(const cString& message, int level) const { ::Log(message, level, m_Name, m_Type); }

// The first registration of a name stands; a second is logged and changes nothing. A negative id
// keeps the property out of UpdateProperty and CommitProperty.
void cModule::RegisterProperty(const cString& name, int32_t id, float defaultValue, int32_t sortKey) {
  if (m_Properties.Find(name)) {
    Log("Cannot register property '" + name + "'. Name already exists.", 3);
    return;
  }
  auto* property = TNEW cProperty();
  property->SetId(id);
  property->SetRegisteredName(name);
  property->SetValue(0, defaultValue);
  property->SetSortKey(sortKey);
  m_Properties.AddNamed(property, name);
}

void cModule::RegisterStringProperty(const cString& name, int32_t id, const cString& defaultText, int32_t sortKey) {
  if (m_Properties.Find(name)) {
    Log("Cannot register property '" + name + "'. Name already exists.", 3);
    return;
  }
  auto* property = TNEW cProperty();
  property->SetId(id);
  property->SetRegisteredName(name);
  property->SetIsString(true);
  property->SetString(defaultText);
  property->SetSortKey(sortKey);
  m_Properties.AddNamed(property, name);
}

bool cModule::HasProperty(const cString& name) const { return m_Properties.Find(name) != nullptr; }

bool cModule::HasStringProperty(const cString& name) const {
  cProperty* property = FindProperty(name);
  return property && property->IsString();
}

// Not const, because a property with an id is refreshed from the module before it is read. An
// unknown name is logged and gives 0, which a caller can tell from a real zero only through
// HasProperty.
float cModule::GetProperty(const cString& name, int32_t index) {
  cProperty* property = FindProperty(name);
  if (!property) {
    Log("Cannot get property '" + name + "'. Property not found.", 2);
    return 0.0f;
  }
  if (property->GetId() >= 0) UpdateProperty(property);
  return property->GetValue(index);
}

void cModule::SetProperty(const cString& name, float value, int32_t index) {
  cProperty* property = FindProperty(name);
  if (!property) {
    Log("Cannot set property '" + name + "'. Property not found.", 2);
    return;
  }
  SetPropertyValue(property, value, index);
}

void cModule::SetPropertyValue(cProperty* property, float value, int32_t index) {
  // Stored before the commit, which reads the new value from the property. Each call commits by
  // itself, so setting three values commits three times, the first two with later values still
  // old.
  property->SetValue(index, value);
  // A lock stops the commit, not the storing. For a locked property with an id, the next
  // UpdateProperty may therefore replace the stored value with the module's own.
  if (property->GetId() >= 0 && !property->IsLocked()) CommitProperty(property);
}

cString cModule::GetStringProperty(const cString& name) {
  cProperty* property = FindProperty(name);
  // A numeric property is treated like a missing one: it is logged as not found and gives an empty
  // text.
  if (!property || !property->IsString()) {
    Log("Cannot get string property '" + name + "'. Property not found.", 2);
    return cString();
  }
  if (property->GetId() >= 0) UpdateProperty(property);
  return property->GetString();
}

void cModule::SetStringProperty(const cString& name, const cString& text) {
  cProperty* property = FindProperty(name);
  if (!property || !property->IsString()) {
    Log("Cannot set string property '" + name + "'. Property not found.", 2);
    return;
  }
  property->SetString(text);
  if (property->GetId() >= 0 && !property->IsLocked()) CommitProperty(property);
}

// From here on the property is left out of both kinds of save and its changes are no longer
// committed, while reading it still refreshes it.
void cModule::LockProperty(const cString& name) {
  cProperty* property = FindProperty(name);
  if (!property) {
    Log("Cannot lock property '" + name + "'. Property not found.", 2);
    return;
  }
  property->Lock();
}
