#pragma once
// A named set of modules, kept by the interpreter. It does not own its members.

#include "core/cSortedList.h"

class cModule;

class cGroup : public cSearchable {
 public:
  ~cGroup() override;

  // A member whose name another member already has is given a numbered name.
  void AddMember(cModule* module);
  void RemoveMember(cModule* module);

  const cSortedList& GetMembers() const { return m_Members; }
  int32_t GetCount() const { return m_Members.GetCount(); }
  cModule* GetMember(int32_t i) const;
  cModule* FindMember(const cString& name) const;

 private:
  friend class cModule;
  cSortedList m_Members;
};
