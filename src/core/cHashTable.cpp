/*
 * Spreads objects over name-sorted lists by a hash of the name. Insert and Find reduce the hash by
 * the current bucket count, so a change of that count means filing every object again, which
 * Resize does by way of m_All. Lists are made on first use, and a null bucket stands for an empty
 * one.
 */
#include "core/cHashTable.h"

cHashTable::cHashTable() { m_Buckets.Add(nullptr); }

cHashTable::~cHashTable() {
  for (cSortedList* bucket : m_Buckets) delete bucket;
  m_Buckets.Clear();
}

// For "ab", h goes from 97 to 97 * 31 + 98 = 3105; with 4 buckets that is bucket 1.
int32_t cHashTable::Hash(const char* name, int32_t length) {
  uint32_t h = 0;
  for (int32_t i = 0; i < length; ++i) h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
  return static_cast<int32_t>(h);
}

int32_t cHashTable::Hash(const cString& name) { return Hash(name.GetText(), name.GetLength()); }

void cHashTable::Insert(cHashObject* object) {
  // A table emptied by DeleteAll has no buckets; it is given its first one
  // again rather than taking a modulo by zero.
  if (m_Buckets.GetCount() == 0) Resize(1);
  if (object->m_Recompute) object->m_Hash = Hash(object->GetName());
  cSortedList*& bucket = m_Buckets[BucketOf(object->m_Hash)];
  if (!bucket) bucket = TNEW cSortedList();
  bucket->Add(object);
}

cHashObject* cHashTable::Find(const char* name, int32_t length) const {
  if (m_Buckets.GetCount() == 0) return nullptr;
  const cSortedList* bucket = m_Buckets[BucketOf(Hash(name, length))];
  return bucket ? bucket->FindAs<cHashObject>(name) : nullptr;
}

cHashObject* cHashTable::Find(const cString& name) const { return Find(name.GetText(), name.GetLength()); }

void cHashTable::Resize(int32_t buckets) {
  if (buckets < 1) buckets = 1;
  for (cSortedList* bucket : m_Buckets) {
    if (!bucket) continue;
    for (int32_t i = 0; i < bucket->GetCount(); ++i) m_All.Add(bucket->Get(i));
    // Lists that are kept must be empty before the refill, or their objects would be filed twice.
    bucket->RemoveAll();
  }
  for (int32_t i = buckets; i < m_Buckets.GetCount(); ++i) delete m_Buckets[i];
  int32_t old = m_Buckets.GetCount();
  m_Buckets.SetCount(buckets);
  for (int32_t i = old; i < buckets; ++i) m_Buckets[i] = nullptr;
  // The count is at least 1 by now, so Insert cannot call Resize again.
  for (int32_t i = 0; i < m_All.GetCount(); ++i) Insert(m_All.GetAs<cHashObject>(i));
  m_All.RemoveAll();
}

void cHashTable::DeleteAll() {
  for (cSortedList* bucket : m_Buckets) {
    if (!bucket) continue;
    bucket->DeleteAll();
    delete bucket;
  }
  m_Buckets.SetCount(0);
}

int32_t cHashTable::GetObjectCount() const {
  int32_t n = 0;
  for (const cSortedList* bucket : m_Buckets) n += bucket ? bucket->GetCount() : 0;
  return n;
}
