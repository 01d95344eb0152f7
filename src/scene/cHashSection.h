#pragma once
// One cell of the spatial hash: its level and integer coordinates, the
// bodies filed in it, the cell one level coarser that holds it and the finer
// cells made under it. Named "level:x,y,z" in the hash table.

#include "base/cArray.h"
#include "core/cHashTable.h"

class cBoundedObject;

class cHashSection : public cHashObject {
 public:
  static constexpr int32_t kMaxNameLength = 48;

  cHashSection(int32_t level, int32_t x, int32_t y, int32_t z);
  ~cHashSection() override;

  // Writes the cell's name into out (kMaxNameLength bytes) and returns its length.
  static int32_t FormatName(char* out, int32_t level, int32_t x, int32_t y, int32_t z);

  int32_t GetLevel() const { return m_Level; }
  int32_t GetX() const { return m_X; }
  int32_t GetY() const { return m_Y; }
  int32_t GetZ() const { return m_Z; }
  cHashSection* GetParent() const { return m_Parent; }
  int32_t GetChildCount() const { return m_Children.GetCount(); }
  cHashSection* GetChild(int32_t i) const { return m_Children[i]; }
  int32_t GetObjectCount() const { return m_Objects.GetCount(); }
  cBoundedObject* GetObject(int32_t i) const { return m_Objects[i]; }

 private:
  friend class cHashSpace;
  int32_t m_Level;
  int32_t m_X;
  int32_t m_Y;
  int32_t m_Z;
  // By identity, like the bodies' own lists: filing renames nothing.
  cArray<cBoundedObject*> m_Objects;
  cHashSection* m_Parent = nullptr;
  cArray<cHashSection*> m_Children;
};
