#pragma once
// Named objects filed in buckets chosen by a hash of the name; each bucket is
// a name-sorted list, so a look-up is one hash and one binary search.

#include "core/cSortedList.h"

class cHashObject : public cSearchable {
 public:
  int32_t GetHash() const { return m_Hash; }

 private:
  friend class cHashTable;
  int32_t m_Hash = 0;
  uint8_t m_Recompute = 1;  // set at creation; the hash is taken from the name while it is set
};

class cHashTable {
 public:
  cHashTable();
  cHashTable(const cHashTable&) = delete;
  cHashTable& operator=(const cHashTable&) = delete;
  ~cHashTable();

  // h = h * 31 + b over the name's bytes taken as signed, with 32-bit wrap-around.
  static int32_t Hash(const cString& name);
  static int32_t Hash(const char* name, int32_t length);

  void Insert(cHashObject* object);
  cHashObject* Find(const cString& name) const;
  cHashObject* Find(const char* name, int32_t length) const;
  void Resize(int32_t buckets);
  // Deletes every object and bucket, leaving no buckets until the next Resize.
  void DeleteAll();

  int32_t GetBucketCount() const { return m_Buckets.GetCount(); }
  const cSortedList* GetBucket(int32_t i) const { return m_Buckets[i]; }
  int32_t GetObjectCount() const;

 private:
  int32_t BucketOf(int32_t hash) const {
    return static_cast<int32_t>(static_cast<uint32_t>(hash) % static_cast<uint32_t>(m_Buckets.GetCount()));
  }

  cArray<cSortedList*> m_Buckets;
  cSortedList m_All;
};
