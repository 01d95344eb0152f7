#pragma once
// The named component under every scripted object: a name unique among its
// siblings, a type word that selects its commands, a parent and name-sorted
// children, typed properties bound to its fields by id, and group memberships.

#include "core/cProperty.h"
#include "core/cSortedList.h"

class cCommand;
class cGroup;

class cModule : public cSearchable {
 public:
  cModule();
  ~cModule() override;

  // Files the module again in its parent's child list and its groups, so a
  // taken name becomes a numbered one and every list stays in name order.
  void SetName(const cString& name) override;
  virtual void ExecuteCommand(cCommand* command);
  // Copies the bound field into the property before it is read.
  virtual void UpdateProperty(cProperty* property);
  // Applies a written property to the bound field.
  virtual void CommitProperty(cProperty* property);
  // The property lines alone, "Name" included, without indentation.
  virtual cString SaveProperties();
  // The module's property lines and its saveable children's blocks, as script text.
  virtual cString Save(const cString& indent, bool withChildren);

  const cString& GetType() const { return m_Type; }
  void SetType(const cString& type) { m_Type = type; }
  cModule* GetParent() const { return m_Parent; }
  void SetParent(cModule* parent) { m_Parent = parent; }
  bool IsSaveable() const { return m_Saveable != 0; }
  void SetSaveable(bool on) { m_Saveable = on ? 1 : 0; }

  // Tree.
  void AddChild(cModule* child);
  void RemoveChild(cModule* child);
  cModule* FindChild(const cString& name) const;
  cModule* FindChild(const char* name) const;
  cModule* FindChild(const char* name, int32_t length) const { return m_Children.FindAs<cModule>(name, length); }
  cModule* GetNextChild(bool restart);
  int32_t GetChildCount() const { return m_Children.GetCount(); }
  cModule* GetChild(int32_t i) const { return m_Children.GetAs<cModule>(i); }
  cSortedList& GetChildren() { return m_Children; }
  cModule* FindModule(const cString& name);
  cModule* FindModuleByPrefix(const cString& prefix);
  bool IsDescendant(const cModule* module) const;
  cString GetPath(const cModule* stop, const cString& separator) const;
  void SortChildren();

  // Groups.
  cGroup* JoinGroup(const cString& name);
  void LeaveGroup(const cString& name);
  bool IsInGroup(const cString& name) const;
  const cSortedList& GetGroups() const { return m_Groups; }

  void Log(const cString& message, int level) const;

  // Properties.
  void RegisterProperty(const cString& name, int32_t id, float defaultValue, int32_t sortKey);
  void RegisterStringProperty(const cString& name, int32_t id, const cString& defaultText, int32_t sortKey);
  bool HasProperty(const cString& name) const;
  bool HasStringProperty(const cString& name) const;
  float GetProperty(const cString& name, int32_t index = 0);
  void SetProperty(const cString& name, float value, int32_t index = 0);
  // SetProperty of a property of this module already found.
  void SetPropertyValue(cProperty* property, float value, int32_t index = 0);
  cString GetStringProperty(const cString& name);
  void SetStringProperty(const cString& name, const cString& text);
  void LockProperty(const cString& name);
  cProperty* FindProperty(const cString& name) const { return m_Properties.FindAs<cProperty>(name); }
  // By a literal name, with no copy of it: for lookups made every step.
  cProperty* FindProperty(const char* name) const { return m_Properties.FindAs<cProperty>(name); }
  cSortedList& GetProperties() { return m_Properties; }

 protected:
  cString m_Type;
  cSortedList m_Children;
  cSortedList m_Properties;
  cModule* m_Parent = nullptr;
  int32_t m_ChildCursor = 0;
  cSortedList m_Groups;
  uint8_t m_Saveable = 1;

 private:
  friend class cGroup;
  // Files the module under the name, raised until neither its parent's child
  // list (when it sits there) nor any of its groups holds it.
  void Refile(const cString& name);
  void LeaveGroupLists();
  void EnterGroupLists();
  bool IsNameInGroups(const cString& name) const;
};
