/*
 * Exercises the growable array cArray: how its block grows, how elements move on insertion and
 * removal, how values are found, and when memory is released. The typed tests run once per element
 * type, with Make building a distinct value for each index and Items copying the array into a
 * vector so that count and order are compared together. The untyped tests cover record equality,
 * SetCount and Clear. Growth and release are also checked from outside, through the block records
 * and pool counts of the memory pools.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/cArray.h"

namespace {

// Element shapes the engine keeps in arrays: pointers, 8-byte keys, 12-byte
// vectors, 40-byte contact records and floats.
struct sKey {
  float time;
  uint32_t colour;
  bool operator==(const sKey&) const = default;
};
struct sVec3 {
  float x, y, z;
  bool operator==(const sVec3&) const = default;
};
struct sContact {
  int32_t words[10];
  bool operator==(const sContact&) const = default;
};

// Declared without a body, so an element type added to ElementTypes needs its own specialisation
// before the tests build.
template <typename T>
T Make(int i);
template <>
void* Make<void*>(int i) {
  // Made-up addresses, such as 0x1020 for 2; they are only compared and must not be dereferenced.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + 16 * i));
}
template <>
sKey Make<sKey>(int i) {
  return {static_cast<float>(i) * 0.5f, 0xFF000000u + static_cast<uint32_t>(i)};
}
template <>
sVec3 Make<sVec3>(int i) {
  return {static_cast<float>(i), -static_cast<float>(i), 1.0f};
}
template <>
sContact Make<sContact>(int i) {
  sContact c{};
  // Each word differs, for example word 3 of element 2 is 203, so a record that is only partly
  // moved compares unequal.
  for (int w = 0; w < 10; ++w) c.words[w] = i * 100 + w;
  return c;
}
template <>
float Make<float>(int i) {
  return static_cast<float>(i) + 0.25f;
}

template <typename T>
std::vector<T> Items(const cArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

template <typename T>
class cArrayTypedTest : public ::testing::Test {};
using ElementTypes = ::testing::Types<void*, sKey, sVec3, sContact, float>;
TYPED_TEST_SUITE(cArrayTypedTest, ElementTypes);

TYPED_TEST(cArrayTypedTest, GrowsInSixteenElementSteps) {
  using T = TypeParam;
  // Capacity is counted in bytes, not elements: for the 12-byte sVec3 a step is 192, and 33
  // elements need three steps, 576.
  const int32_t step = 16 * static_cast<int32_t>(sizeof(T));
  cArray<T> a;
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetGrowth(), 16);
  EXPECT_EQ(a.GetData(), nullptr);

  for (int i = 0; i < 33; ++i) {
    EXPECT_EQ(a.Add(Make<T>(i)), i);
    const int32_t expected = (i < 16 ? 1 : i < 32 ? 2 : 3) * step;
    ASSERT_EQ(a.GetCapacity(), expected) << "after " << i + 1 << " elements";
    int64_t recorded = 0;
    const char* file = nullptr;
    ASSERT_TRUE(MemGetBlockInfo(a.GetData(), &recorded, &file, nullptr));
    EXPECT_EQ(recorded, expected);
    EXPECT_STREQ(file, "base\\cArray");
  }
  for (int i = 0; i < 33; ++i) EXPECT_TRUE(a[i] == Make<T>(i)) << i;

  // Removals never shrink the block.
  while (a.GetCount() > 0) a.RemoveAt(-1);
  EXPECT_EQ(a.GetCapacity(), 3 * step);
  EXPECT_NE(a.GetData(), nullptr);
}

TYPED_TEST(cArrayTypedTest, BytesForRoundsUpToWholeSteps) {
  using T = TypeParam;
  cArray<T> a;
  const int32_t size = static_cast<int32_t>(sizeof(T));
  const struct {
    int32_t n, elements;
  } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {1000, 1008}};
  // A partial step counts as whole: 1000 elements take 63 steps of 16, which is 1008.
  for (const auto& c : cases) EXPECT_EQ(a.BytesFor(c.n), c.elements * size) << c.n;
}

TYPED_TEST(cArrayTypedTest, InsertAndRemoveMoveTheOthers) {
  using T = TypeParam;
  const T a0 = Make<T>(0), a1 = Make<T>(1), a2 = Make<T>(2), a3 = Make<T>(3), a4 = Make<T>(4);
  cArray<T> a;
  a.Insert(-1, a1);  // -1 is the end
  a.Insert(-1, a3);
  a.InsertFirst(a0);
  a.Insert(2, a2);
  // An index equal to the count is accepted and appends, as -1 does.
  a.Insert(4, a4);
  EXPECT_EQ(Items(a), (std::vector<T>{a0, a1, a2, a3, a4}));

  a.RemoveAt(-1);
  EXPECT_EQ(Items(a), (std::vector<T>{a0, a1, a2, a3}));
  a.RemoveFirst();
  EXPECT_EQ(Items(a), (std::vector<T>{a1, a2, a3}));
  a.RemoveAt(1);
  EXPECT_EQ(Items(a), (std::vector<T>{a1, a3}));
}

TYPED_TEST(cArrayTypedTest, ValueSearchFindsTheLastEqualElement) {
  using T = TypeParam;
  const T x = Make<T>(7), y = Make<T>(8), absent = Make<T>(9);
  cArray<T> a;
  a.Add(x);
  a.Add(y);
  a.Add(x);
  EXPECT_EQ(a.IndexOf(x), 2);
  EXPECT_EQ(a.IndexOf(y), 1);
  EXPECT_EQ(a.IndexOf(absent), -1);
  EXPECT_TRUE(a.Contains(y));
  EXPECT_FALSE(a.Contains(absent));
  EXPECT_EQ(a.RemoveValue(absent), 0);
  // The result is the number of elements removed, not an index: both copies of x go and only y is
  // left.
  EXPECT_EQ(a.RemoveValue(x), 2);
  EXPECT_EQ(Items(a), (std::vector<T>{y}));
  EXPECT_EQ(a.IndexOf(x), -1);
}

TYPED_TEST(cArrayTypedTest, ElementsOfTheArrayItselfSurviveAGrowth) {
  // The value passed in may live in the block that the growth moves.
  using T = TypeParam;
  cArray<T> a;
  for (int i = 0; i < 16; ++i) a.Add(Make<T>(i));
  // Sixteen elements fill the first step exactly, so this addition has to grow the block while its
  // argument still refers into it.
  a.Add(a[3]);
  ASSERT_EQ(a.GetCount(), 17);
  EXPECT_TRUE(a[16] == Make<T>(3));

  cArray<T> b;
  for (int i = 0; i < 16; ++i) b.Add(Make<T>(i));
  // Here the argument is at risk twice, from the growth and from the shift that puts element 14
  // where 15 was. The old last element must also arrive at index 16.
  b.Insert(0, b[15]);
  ASSERT_EQ(b.GetCount(), 17);
  EXPECT_TRUE(b[0] == Make<T>(15));
  EXPECT_TRUE(b[16] == Make<T>(15));
  EXPECT_TRUE(b[1] == Make<T>(0));
}

TEST(cArrayTest, RecordsCompareByEveryWord) {
  cArray<sKey> a;
  a.Add({1.0f, 5});
  EXPECT_EQ(a.IndexOf({1.0f, 5}), 0);
  EXPECT_EQ(a.IndexOf({1.0f, 6}), -1);
  EXPECT_EQ(a.IndexOf({2.0f, 5}), -1);
}

TEST(cArrayTest, SetCountGrowsWithoutShrinking) {
  cArray<int32_t> a;
  a.SetCount(20);
  EXPECT_EQ(a.GetCount(), 20);
  // Twenty elements round up to two steps, 32 elements of 4 bytes. Unlike Clear, a later
  // SetCount(0) keeps this block.
  EXPECT_EQ(a.GetCapacity(), 32 * 4);
  a[19] = 5;
  a.SetCount(0);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetCapacity(), 32 * 4);
  a.SetCount(3);
  EXPECT_EQ(a.GetCapacity(), 32 * 4);
}

TEST(cArrayTest, ClearReleasesTheBlock) {
  cArray<int32_t> never;
  never.Clear();
  EXPECT_EQ(never.GetData(), nullptr);
  EXPECT_EQ(never.GetCapacity(), 0);

  cArray<int32_t> a;
  for (int i = 0; i < 20; ++i) a.Add(i);
  const int32_t* block = a.GetData();
  // Pool and block address are read before Clear, which resets both capacity and data pointer. The
  // 128 bytes held here belong to pool 2.
  const int pool = MemPoolOf(a.GetCapacity());
  const int32_t usedBefore = MemGetPoolStats(pool).usedCount;
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_FALSE(MemGetBlockInfo(block, nullptr, nullptr, nullptr));
  EXPECT_EQ(MemGetPoolStats(pool).usedCount, usedBefore - 1);

  // A cleared array starts again from one step.
  a.Add(1);
  EXPECT_EQ(a.GetCapacity(), 16 * 4);
}

}  // namespace
