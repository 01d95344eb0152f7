#pragma once
// A list of named objects kept in ascending byte order of their names and
// searched by binary search. A name already taken is given a raised trailing
// number in place. An optional second view orders the same objects by sort key.
// The list never owns its elements, except that DeleteAll deletes them.

#include "base/cArray.h"
#include "core/cSearchable.h"

class cSortedList : public cAllocated {
 public:
  cSortedList() = default;
  cSortedList(const cSortedList&) = delete;
  cSortedList& operator=(const cSortedList&) = delete;
  ~cSortedList() = default;

  // Index of the element of exactly that name, else where it would go; -1 when empty.
  int32_t FindIndex(const char* name) const;
  int32_t FindIndex(const cString& name) const;
  cSearchable* Find(const char* name) const;
  cSearchable* Find(const char* name, int32_t length) const;
  cSearchable* Find(const cString& name) const;
  template <typename T>
  T* FindAs(const cString& name) const { return static_cast<T*>(Find(name)); }
  template <typename T>
  T* FindAs(const char* name) const { return static_cast<T*>(Find(name)); }
  template <typename T>
  T* FindAs(const char* name, int32_t length) const { return static_cast<T*>(Find(name, length)); }

  void Add(cSearchable* element);
  void AddNamed(cSearchable* element, const cString& name);
  void Remove(const cString& name);
  void RemoveItem(cSearchable* element);
  void RemoveAll();
  void DeleteAll();

  void EnableSortOrder(bool on);
  bool IsSortOrderEnabled() const { return m_ViewEnabled != 0; }
  // Enables the ordered view when needed and sorts it when it is not sorted.
  void SortOrdered();
  cSearchable* GetOrdered(int32_t i);
  template <typename T>
  T* GetOrderedAs(int32_t i) { return static_cast<T*>(GetOrdered(i)); }

  int32_t GetCount() const { return m_Names.GetCount(); }
  cSearchable* Get(int32_t i) const { return m_Names[i]; }
  template <typename T>
  T* GetAs(int32_t i) const { return static_cast<T*>(m_Names[i]); }

  // The name with its trailing decimal number raised, keeping its digit width
  // ("a09" becomes "a10", "Flower" "Flower1").
  static void RaiseTrailingNumber(cString& name);

 private:
  // FindIndex, and whether the element there has exactly that name.
  int32_t Search(const char* name, int32_t length, bool& found) const;
  void SortView();

  cArray<cSearchable*> m_Names;
  cArray<cSearchable*> m_Ordered;
  uint8_t m_ViewEnabled = 0;
  uint8_t m_ViewSorted = 0;
};
