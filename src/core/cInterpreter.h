#pragma once
// The one place where command lines become actions. It also keeps the named
// groups of modules.

#include "core/cGroup.h"
#include "core/cModule.h"

class cInterpreter : public cModule {
 public:
  cInterpreter();
  ~cInterpreter() override;

  static cInterpreter* GetInstance();

  // Finds the group, or makes, names and files an empty one.
  cGroup* GetGroup(const cString& name);
  const cSortedList& GetGroups() const { return m_GroupTable; }

 private:
  cSortedList m_GroupTable;
};
