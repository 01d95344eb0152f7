#include "core/cGroup.h"

#include "core/cModule.h"

cGroup::~cGroup() {
  // Members forget the group, so none is left holding a pointer to it.
  for (int32_t i = 0; i < m_Members.GetCount(); ++i) m_Members.GetAs<cModule>(i)->m_Groups.RemoveItem(this);
}

void cGroup::AddMember(cModule* module) { m_Members.Add(module); }
void cGroup::RemoveMember(cModule* module) { m_Members.RemoveItem(module); }
cModule* cGroup::GetMember(int32_t i) const { return m_Members.GetAs<cModule>(i); }
cModule* cGroup::FindMember(const cString& name) const { return m_Members.FindAs<cModule>(name); }
