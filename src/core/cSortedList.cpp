#include "core/cSortedList.h"

#include <cstring>

namespace {
// Byte order of the names, as unsigned bytes.
int Compare(const char* a, const char* b) { return std::strcmp(a, b); }

}  // namespace

void cSortedList::RaiseTrailingNumber(cString& name) {
  const int32_t length = name.GetLength();
  int32_t start = length;
  if (length > 0) {
    int32_t p = length - 1;
    auto isDigit = [&](int32_t i) { return name[i] >= '0' && name[i] <= '9'; };
    while (p > 0 && isDigit(p)) --p;
    start = isDigit(p) ? p : p + 1;
  }
  const int32_t width = length - start;
  // The run is read as an unsigned decimal; a run too long for 64 bits simply
  // wraps, which still gives a different name.
  uint64_t n = 0;
  for (int32_t i = start; i < length; ++i) n = n * 10 + static_cast<uint64_t>(name[i] - '0');
  ++n;
  char digits[24];
  int32_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  cString raised = name.Left(start);
  for (int32_t i = count; i < width; ++i) raised.AppendChar('0');
  while (count) raised.AppendChar(digits[--count]);
  name = static_cast<cString&&>(raised);
}

int32_t cSortedList::FindIndex(const char* name) const {
  const int32_t count = m_Names.GetCount();
  if (count == 0) return -1;
  int32_t lo = 0, hi = count - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int c = Compare(name, m_Names[mid]->GetName().GetText());
    if (c > 0)
      lo = mid + 1;
    else if (c == 0)
      return mid;
    else
      hi = mid - 1;
  }
  return lo;
}

cSearchable* cSortedList::Find(const char* name) const {
  int32_t i = FindIndex(name);
  if (i < 0 || i >= m_Names.GetCount()) return nullptr;
  cSearchable* e = m_Names[i];
  return e->GetName().Equals(name) ? e : nullptr;
}

cSearchable* cSortedList::Find(const cString& name) const {
  int32_t i = FindIndex(name.GetText());
  if (i < 0 || i >= m_Names.GetCount()) return nullptr;
  cSearchable* e = m_Names[i];
  return e->GetName().Equals(name) ? e : nullptr;
}

void cSortedList::MakeUnique(cSearchable* element) const {
  while (Find(element->m_Name)) RaiseTrailingNumber(element->m_Name);
}

void cSortedList::Add(cSearchable* element) {
  MakeUnique(element);
  m_Names.Insert(FindIndex(element->m_Name), element);
  if (m_ViewEnabled) {
    m_Ordered.Add(element);
    m_ViewSorted = 0;
  }
}

void cSortedList::AddNamed(cSearchable* element, const cString& name) {
  element->m_Name = name;
  Add(element);
}

void cSortedList::Remove(const cString& name) {
  cSearchable* e = Find(name);
  if (!e) return;
  m_Names.RemoveAt(FindIndex(name));
  if (m_ViewEnabled) m_Ordered.RemoveValue(e);
}

void cSortedList::RemoveItem(cSearchable* element) {
  int32_t i = FindIndex(element->m_Name);
  if (i >= 0 && i < m_Names.GetCount() && m_Names[i] == element) {
    m_Names.RemoveAt(i);
  } else {
    // An element renamed in place by another list no longer sits where its
    // name says; find it by identity so no list keeps a pointer to it.
    i = m_Names.IndexOf(element);
    if (i >= 0) m_Names.RemoveAt(i);
  }
  if (m_ViewEnabled) m_Ordered.RemoveValue(element);
}

void cSortedList::RemoveAll() {
  m_Names.SetCount(0);
  m_Ordered.SetCount(0);
}

void cSortedList::DeleteAll() {
  // Deleting an element may run code that looks at this list again (a module
  // leaving its groups), so each element is taken out before it is deleted.
  while (m_Names.GetCount() > 0) {
    cSearchable* e = m_Names[m_Names.GetCount() - 1];
    m_Names.RemoveAt(-1);
    if (m_ViewEnabled) m_Ordered.RemoveValue(e);
    delete e;
  }
  RemoveAll();
}

void cSortedList::EnableSortOrder(bool on) {
  if ((m_ViewEnabled != 0) == on) return;
  if (on) {
    for (cSearchable* e : m_Names) m_Ordered.Add(e);
    SortView();
    m_ViewSorted = 1;
    m_ViewEnabled = 1;
  } else {
    m_Ordered.SetCount(0);
    m_ViewEnabled = 0;
    m_ViewSorted = 0;
  }
}

void cSortedList::SortOrdered() {
  if (!m_ViewEnabled) EnableSortOrder(true);
  if (!m_ViewSorted) {
    SortView();
    m_ViewSorted = 1;
  }
}

cSearchable* cSortedList::GetOrdered(int32_t i) {
  SortOrdered();
  return m_Ordered[i];
}

void cSortedList::SortView() { m_Ordered.SortDescending(); }
