#pragma once
// The base of every object that can be looked up by name.

#include "base/cString.h"
#include "core/cSortable.h"

class cSortedList;

class cSearchable : public cSortable {
 public:
  cSearchable() = default;
  cSearchable(const cSearchable&) = delete;
  cSearchable& operator=(const cSearchable&) = delete;
  virtual ~cSearchable() = default;

  virtual void SetName(const cString& name) { m_Name = name; }
  const cString& GetName() const { return m_Name; }

 protected:
  // Lists give a taken name its raised number in place, without SetName.
  friend class cSortedList;
  cString m_Name;
};
