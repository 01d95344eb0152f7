#include "core/cSortedList.h"

#include <bit>
#include <cstring>

namespace {
// The first of the bytes where two words differ decides, as it would in a
// byte-by-byte comparison: on a little-endian machine that is the lowest.
template <typename T>
inline int CompareWords(const char* a, const char* b) {
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  if (x == y) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof(T) == 8) {
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
    } else {
      x = __builtin_bswap32(x);
      y = __builtin_bswap32(y);
    }
  }
  return x < y ? -1 : 1;
}

// Byte order of the names, as unsigned bytes, a text that begins another
// first: strcmp's order, found with the lengths the texts already know and
// a word at a time, since names share long prefixes ("Flower" + number,
// "SYSTEM/" + command). A NUL inside a name is a byte like any other.
inline int Compare(const char* a, int32_t aLength, const char* b, int32_t bLength) {
  const int32_t n = aLength < bLength ? aLength : bLength;
  int c = 0;
  if (n >= 8) {
    int32_t i = 0;
    for (; i + 8 <= n && c == 0; i += 8) c = CompareWords<uint64_t>(a + i, b + i);
    // The last word overlaps bytes already found equal, which cannot decide.
    if (c == 0 && i < n) c = CompareWords<uint64_t>(a + n - 8, b + n - 8);
  } else if (n >= 4) {
    c = CompareWords<uint32_t>(a, b);
    if (c == 0) c = CompareWords<uint32_t>(a + n - 4, b + n - 4);
  } else {
    for (int32_t i = 0; i < n && c == 0; ++i) {
      const auto x = static_cast<unsigned char>(a[i]);
      const auto y = static_cast<unsigned char>(b[i]);
      if (x != y) c = x < y ? -1 : 1;
    }
  }
  if (c != 0) return c;
  return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

int32_t Length(const char* text) { return text ? static_cast<int32_t>(std::strlen(text)) : 0; }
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

int32_t cSortedList::Search(const char* name, int32_t length, bool& found) const {
  found = false;
  const int32_t count = m_Names.GetCount();
  if (count == 0) return -1;
  if (!name) name = "";
  int32_t lo = 0, hi = count - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const cString& at = m_Names[mid]->m_Name;
    const int c = Compare(name, length, at.GetText(), at.GetLength());
    if (c > 0) {
      lo = mid + 1;
    } else if (c == 0) {
      found = true;
      return mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int32_t cSortedList::FindIndex(const char* name) const {
  bool found;
  return Search(name, Length(name), found);
}

int32_t cSortedList::FindIndex(const cString& name) const {
  bool found;
  return Search(name.GetText(), name.GetLength(), found);
}

cSearchable* cSortedList::Find(const char* name, int32_t length) const {
  bool found;
  const int32_t i = Search(name, length, found);
  return found ? m_Names[i] : nullptr;
}

cSearchable* cSortedList::Find(const char* name) const { return Find(name, Length(name)); }

cSearchable* cSortedList::Find(const cString& name) const { return Find(name.GetText(), name.GetLength()); }

void cSortedList::Add(cSearchable* element) {
  cString& name = element->m_Name;
  bool taken;
  int32_t i = Search(name.GetText(), name.GetLength(), taken);
  while (taken) {
    RaiseTrailingNumber(name);
    i = Search(name.GetText(), name.GetLength(), taken);
  }
  m_Names.Insert(i, element);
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
  bool found;
  const int32_t i = Search(name.GetText(), name.GetLength(), found);
  if (!found) return;
  cSearchable* e = m_Names[i];
  m_Names.RemoveAt(i);
  if (m_ViewEnabled) m_Ordered.RemoveValue(e);
}

void cSortedList::RemoveItem(cSearchable* element) {
  bool found;
  int32_t i = Search(element->m_Name.GetText(), element->m_Name.GetLength(), found);
  if (found && m_Names[i] == element) {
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
