#pragma once
// A growable array of plain elements. Elements are moved as bytes, never
// constructed or destroyed; the block grows in whole 16-element steps and only
// shrinks when the array is cleared. Bounds are the caller's to keep.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/Memory.h"

template <typename T>
class cArray {
  static_assert(std::is_trivially_copyable_v<T>, "cArray moves its elements as bytes");

 public:
  cArray() = default;
  cArray(const cArray&) = delete;
  cArray& operator=(const cArray&) = delete;
  ~cArray() { Clear(); }

  int32_t GetCount() const { return m_Count; }
  int32_t GetCapacity() const { return m_Capacity; }
  int32_t GetGrowth() const { return m_Growth; }
  T* GetData() { return m_Data; }
  const T* GetData() const { return m_Data; }
  T& operator[](int32_t i) { return m_Data[i]; }
  const T& operator[](int32_t i) const { return m_Data[i]; }
  T* begin() { return m_Data; }
  T* end() { return m_Data + m_Count; }
  const T* begin() const { return m_Data; }
  const T* end() const { return m_Data + m_Count; }

  int32_t BytesFor(int32_t n) const {
    if (n <= 0) return 0;
    int32_t steps = (n + m_Growth - 1) / m_Growth;
    int32_t elements = steps * m_Growth;
    if (elements < 16) elements = 16;
    return elements * static_cast<int32_t>(sizeof(T));
  }

  int32_t Add(const T& value) {
    T copy;  // the value may live inside the block that moves
    std::memcpy(static_cast<void*>(&copy), &value, sizeof(T));
    if (!Reserve(m_Count + 1)) return -1;
    std::memcpy(static_cast<void*>(m_Data + m_Count), &copy, sizeof(T));
    return m_Count++;
  }

  void Insert(int32_t index, const T& value) {
    if (index < 0) index = m_Count;
    T copy;  // the value may live inside the block that moves
    std::memcpy(static_cast<void*>(&copy), &value, sizeof(T));
    if (!Reserve(m_Count + 1)) return;
    std::memmove(static_cast<void*>(m_Data + index + 1), m_Data + index, sizeof(T) * (m_Count - index));
    std::memcpy(static_cast<void*>(m_Data + index), &copy, sizeof(T));
    ++m_Count;
  }
  void InsertFirst(const T& value) { Insert(0, value); }

  void RemoveAt(int32_t index) {
    if (index < 0) index = m_Count - 1;
    std::memmove(static_cast<void*>(m_Data + index), m_Data + index + 1, sizeof(T) * (m_Count - index - 1));
    --m_Count;
  }
  void RemoveFirst() { RemoveAt(0); }

  // The LAST element equal to the value, compared as bytes.
  int32_t IndexOf(const T& value) const {
    for (int32_t i = m_Count - 1; i >= 0; --i) {
      if (std::memcmp(static_cast<const void*>(m_Data + i), &value, sizeof(T)) == 0) return i;
    }
    return -1;
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }
  int32_t RemoveValue(const T& value) {
    int32_t removed = 0;
    for (int32_t i = IndexOf(value); i >= 0; i = IndexOf(value)) {
      RemoveAt(i);
      ++removed;
    }
    return removed;
  }

  // New elements are not initialised.
  void SetCount(int32_t n) {
    if (n < 0) n = 0;
    if (Reserve(n)) m_Count = n;
  }

  void Clear() {
    MemFree(m_Data);
    m_Data = nullptr;
    m_Count = 0;
    m_Capacity = 0;
  }

  // Exchange sorts of arrays of pointers to objects with sort keys. The first
  // element's use-float flag chooses the float value or the integer key.
  void SortDescending() {
    Sort([](auto a, auto b) { return b > a; }, [](auto a, auto b) { return b > a; });
  }
  void SortAscending() {
    // Equal keys are exchanged, and so is any pair that involves a NaN.
    Sort([](auto a, auto b) { return a >= b; }, [](auto a, auto b) { return !(a < b); });
  }

 private:
  bool Reserve(int32_t n) {
    int32_t bytes = BytesFor(n);
    if (m_Capacity >= bytes) return true;
    void* data = MemRealloc(m_Data, bytes, MemSiteOf<"base\\cArray">(), __LINE__);
    if (!data) return false;
    m_Data = static_cast<T*>(data);
    m_Capacity = bytes;
    return true;
  }

  template <typename IntSwap, typename FloatSwap>
  void Sort(IntSwap intSwap, FloatSwap floatSwap) {
    if (m_Count <= 0) return;
    const bool useFloat = m_Data[0]->UsesFloatKey();
    for (int32_t i = 0; i + 1 < m_Count; ++i) {
      for (int32_t j = i + 1; j < m_Count; ++j) {
        bool swap = useFloat ? floatSwap(m_Data[i]->GetSortValue(), m_Data[j]->GetSortValue())
                             : intSwap(m_Data[i]->GetSortKey(), m_Data[j]->GetSortKey());
        if (swap) {
          T t = m_Data[i];
          m_Data[i] = m_Data[j];
          m_Data[j] = t;
        }
      }
    }
  }

  int32_t m_Count = 0;
  int32_t m_Capacity = 0;
  int32_t m_Growth = 16;
  T* m_Data = nullptr;
};
