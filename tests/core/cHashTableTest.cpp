/*
 * Checks a table that files objects by a hash of their name, with a sorted list for each bucket. A
 * new table has one bucket, Resize refiles all objects by their current names, and DeleteAll
 * deletes the objects and drops the buckets. Merely destroying the table leaves the objects alive,
 * so the tests end with DeleteAll or delete them by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cHashTable.h"

namespace {

class cCell : public cHashObject {
 public:
  // Counts its own deletion through the pointer, if one is given, so a test can tell who deleted
  // the objects and how often.
  explicit cCell(const char* name, int* deletions = nullptr) : m_Deletions(deletions) { m_Name = name; }
  ~cCell() override {
    if (m_Deletions) ++*m_Deletions;
  }

 private:
  int* m_Deletions;
};

// Works out the bucket independently of the table. The cast to unsigned comes before the
// remainder, since a negative hash would otherwise give a negative index.
int32_t BucketFor(const char* name, int32_t buckets) {
  return static_cast<int32_t>(static_cast<uint32_t>(cHashTable::Hash(cString(name))) % static_cast<uint32_t>(buckets));
}

// Each step multiplies by 31 and adds the next byte as a signed value, so 0xE9 counts as -23 and
// "ab" gives 97 * 31 + 98 = 3105. Changing the sign of the bytes would move names to other
// buckets.
TEST(cHashTableTest, HashIsTimes31OverSignedBytes) {
  const struct {
    const char* name;
    int32_t hash;
  } cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 97 * 31 + 98},
      {"\xE9", -23},
      {"a\xE9", 97 * 31 - 23},
      {"hello", 99162322},
      {"polygenelubricants", INT_MIN},  // wraps around to exactly -2^31
  };
  for (const auto& c : cases) EXPECT_EQ(cHashTable::Hash(cString(c.name)), c.hash) << c.name;
  // Every stored byte counts, also past an embedded NUL.
  EXPECT_EQ(cHashTable::Hash(cString("a\0b", 3)), (97 * 31 + 0) * 31 + 98);
}

TEST(cHashTableTest, OneBucketTableIsOneSortedList) {
  cHashTable table;
  EXPECT_EQ(table.GetBucketCount(), 1);
  EXPECT_EQ(table.Find("Cell"), nullptr);
  std::vector<cCell*> cells;
  for (const char* name : {"Cell_2_3", "Cell_0_0", "Cell_1_9", "Cell_2_2"}) {
    cells.push_back(TNEW cCell(name));
    table.Insert(cells.back());
  }
  ASSERT_NE(table.GetBucket(0), nullptr);
  EXPECT_EQ(table.GetBucket(0)->GetCount(), 4);
  // The bucket is sorted by name: "Cell_0_0" was inserted second and stands first.
  EXPECT_EQ(table.GetBucket(0)->Get(0)->GetName(), "Cell_0_0");
  for (cCell* cell : cells) EXPECT_EQ(table.Find(cell->GetName()), cell);
  EXPECT_EQ(table.Find("Cell_2"), nullptr) << "never filed, though its bucket holds others";
  EXPECT_EQ(table.Find("Cell_9_9"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);

  // A taken name is made unique by the bucket's list.
  cCell* twin = TNEW cCell("Cell_0_0");
  table.Insert(twin);
  // The trailing number is counted up, and the object itself carries the new name from then on.
  EXPECT_EQ(twin->GetName(), "Cell_0_1");
  EXPECT_EQ(table.Find("Cell_0_1"), twin);
  table.DeleteAll();
}

TEST(cHashTableTest, ResizeFilesEveryObjectIntoItsBucket) {
  cHashTable table;
  std::vector<cCell*> cells;
  // Names of both hash signs: 0xE9 makes a negative hash, which buckets unsigned.
  for (const char* name :
       {"a", "b", "ab", "\xE9", "\xE9\xE9\xE9", "Cell_1_1", "Cell_7_3", "zzzz", "polygenelubricants"}) {
    cells.push_back(TNEW cCell(name));
    table.Insert(cells.back());
  }
  // Growing, shrinking and going back to one bucket all have to keep every object. Each round
  // starts from the layout the round before left.
  for (int32_t buckets : {7, 64, 3, 1, 1000}) {
    SCOPED_TRACE(buckets);
    table.Resize(buckets);
    ASSERT_EQ(table.GetBucketCount(), buckets);
    EXPECT_EQ(table.GetObjectCount(), static_cast<int32_t>(cells.size()));
    for (cCell* cell : cells) {
      const char* name = cell->GetName().GetText();
      EXPECT_EQ(cell->GetHash(), cHashTable::Hash(cell->GetName())) << name;
      const cSortedList* bucket = table.GetBucket(BucketFor(name, buckets));
      ASSERT_NE(bucket, nullptr) << name;
      EXPECT_EQ(bucket->Find(name), cell) << name;
      EXPECT_EQ(table.Find(cell->GetName()), cell) << name;
    }
    EXPECT_EQ(table.Find("c"), nullptr);
  }
  EXPECT_EQ(BucketFor("\xE9", 10), 3) << "(2^32 - 23) mod 10";
  table.DeleteAll();
}

TEST(cHashTableTest, RenamedObjectIsFiledByItsNewNameOnResize) {
  cHashTable table;
  table.Resize(16);
  cCell* cell = TNEW cCell("Cell_0_0");
  table.Insert(cell);
  // Renaming does not refile the object. A resize, even to the same count, computes the hash anew
  // and moves it to the right bucket.
  cell->SetName("Cell_5_5");
  table.Resize(16);
  EXPECT_EQ(cell->GetHash(), cHashTable::Hash(cString("Cell_5_5")));
  EXPECT_EQ(table.Find("Cell_5_5"), cell);
  EXPECT_EQ(table.Find("Cell_0_0"), nullptr);
  table.DeleteAll();
}

TEST(cHashTableTest, DeleteAllLeavesNoBucketsUntilResized) {
  int deletions = 0;
  cHashTable table;
  table.Resize(8);
  for (const char* name : {"a", "b", "c", "d", "e"}) table.Insert(TNEW cCell(name, &deletions));
  table.DeleteAll();
  EXPECT_EQ(deletions, 5);
  // DeleteAll leaves zero buckets, not one, so Find has to cope with a table that has none; taking
  // a remainder by zero would crash.
  EXPECT_EQ(table.GetBucketCount(), 0);
  EXPECT_EQ(table.GetObjectCount(), 0);
  EXPECT_EQ(table.Find("a"), nullptr);

  table.Resize(1024);
  EXPECT_EQ(table.GetBucketCount(), 1024);
  for (int32_t i = 0; i < 1024; ++i) {
    const cSortedList* bucket = table.GetBucket(i);
    // A bucket may have no list until something is filed in it, so null and an empty list both
    // count as empty.
    EXPECT_TRUE(bucket == nullptr || bucket->GetCount() == 0) << i;
  }
  cCell* cell = TNEW cCell("a", &deletions);
  table.Insert(cell);
  EXPECT_EQ(table.Find("a"), cell);
  table.DeleteAll();
  EXPECT_EQ(deletions, 6);
}

TEST(cHashTableTest, InsertIntoAnEmptiedTableGivesItOneBucket) {
  cHashTable table;
  table.Resize(4);
  table.DeleteAll();
  cCell* cell = TNEW cCell("Cell_3_4");
  // Insert has to make a bucket first, since the table has none left.
  table.Insert(cell);
  EXPECT_EQ(table.GetBucketCount(), 1);
  EXPECT_EQ(table.Find("Cell_3_4"), cell);
  table.DeleteAll();
}

// The table only refers to its objects. Its destructor frees the lists, and the count of deletions
// stays 0 until the test deletes the cells itself.
TEST(cHashTableTest, DestroyingTheTableKeepsTheObjects) {
  int deletions = 0;
  std::vector<cCell*> cells;
  {
    cHashTable table;
    table.Resize(4);
    for (const char* name : {"a", "b", "c"}) {
      cells.push_back(TNEW cCell(name, &deletions));
      table.Insert(cells.back());
    }
  }
  EXPECT_EQ(deletions, 0);
  for (cCell* cell : cells) delete cell;
  EXPECT_EQ(deletions, 3);
}

}  // namespace
