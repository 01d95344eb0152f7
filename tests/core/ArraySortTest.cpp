// The exchange sorts of arrays of objects with sort keys. The exact swaps
// matter: equal keys come out in an order that saved files depend on.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "base/cArray.h"
#include "core/cSortable.h"

namespace {

enum class eOrder { kAscending, kDescending };

struct sSortCase {
  const char* what;
  eOrder order;
  bool useFloat;
  std::vector<float> keys;  // integer keys when useFloat is false
  std::vector<int> result;  // the original positions, in sorted order
};

// GoogleTest finds this by name and prints the case's label in failures instead of the raw bytes
// of the struct.
void PrintTo(const sSortCase& c, std::ostream* os) { *os << c.what; }

class ArraySortTest : public ::testing::TestWithParam<sSortCase> {};

TEST_P(ArraySortTest, SwapsExactlyAsTheExchangeSortDoes) {
  const sSortCase& c = GetParam();
  // Sized once before any address is taken: the array stores pointers into this vector, and a
  // reallocation would leave them dangling.
  std::vector<cSortable> objects(c.keys.size());
  cArray<cSortable*> array;
  for (size_t i = 0; i < c.keys.size(); ++i) {
    if (c.useFloat) {
      objects[i].SetSortKey(static_cast<int32_t>(100 - i));  // would give another order
      objects[i].SetSortValue(c.keys[i]);
      objects[i].SetUseFloatKey(true);
    } else {
      objects[i].SetSortKey(static_cast<int32_t>(c.keys[i]));
      // The unused key is set to the reverse order, so a sort that read the wrong one would fail
      // the cases whose keys differ.
      objects[i].SetSortValue(-c.keys[i]);
    }
    array.Add(&objects[i]);
  }
  if (c.order == eOrder::kAscending)
    array.SortAscending();
  else
    array.SortDescending();
  std::vector<int> result;
  // The distance from the start of the vector is the object's original position, which tells
  // objects with equal keys apart.
  for (cSortable* object : array) result.push_back(static_cast<int>(object - objects.data()));
  EXPECT_EQ(result, c.result);
}

const float kNaN = NAN;

// The results fit comparing each position with every later one in turn and swapping at once.
// Ascending swaps unless the earlier key is smaller, descending only if it is smaller. Ascending
// {4, 4, 4} goes 0 1 2, 1 0 2, 2 0 1, 2 1 0. Comparisons with NaN are false, so ascending swaps
// such pairs and descending leaves them. A stable or library sort would break these orders.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArraySortTest,
    ::testing::Values(
        sSortCase{"AscendingWithEqualKeys", eOrder::kAscending, false, {2, 1, 2}, {1, 2, 0}},
        sSortCase{"Descending", eOrder::kDescending, false, {1, 3, 2}, {1, 2, 0}},
        sSortCase{"DescendingKeepsEqualKeysWhereTheSwapsLeaveThem", eOrder::kDescending, false, {0, 0, 100}, {2, 1, 0}},
        sSortCase{"DescendingNegativeKeys", eOrder::kDescending, false, {-5, 7, -1, 0}, {1, 3, 2, 0}},
        sSortCase{"AscendingAllEqualSwapsEveryPair", eOrder::kAscending, false, {4, 4, 4}, {2, 1, 0}},
        sSortCase{"DescendingAllEqualSwapsNothing", eOrder::kDescending, false, {4, 4, 4}, {0, 1, 2}},
        sSortCase{"SingleElement", eOrder::kAscending, false, {3}, {0}},
        sSortCase{"EmptyArray", eOrder::kDescending, false, {}, {}},
        sSortCase{"FloatAscending", eOrder::kAscending, true, {0.5f, -1.5f, 0.25f}, {1, 2, 0}},
        sSortCase{"FloatDescending", eOrder::kDescending, true, {0.5f, -1.5f, 0.25f}, {0, 2, 1}},
        sSortCase{"FloatAscendingSwapsAnyPairWithNaN", eOrder::kAscending, true, {kNaN, 1, 2}, {1, 2, 0}},
        sSortCase{"FloatDescendingNeverSwapsNaN", eOrder::kDescending, true, {1, kNaN, 2}, {2, 1, 0}}),
    [](const ::testing::TestParamInfo<sSortCase>& info) { return std::string(info.param.what); });

TEST(ArraySortFlagTest, OnlyTheFirstElementChoosesTheKey) {
  cSortable first, second, third;
  first.SetSortKey(1);
  second.SetSortKey(2);
  third.SetSortKey(3);
  first.SetSortValue(30.0f);
  second.SetSortValue(20.0f);
  third.SetSortValue(10.0f);

  // Flags on later elements are ignored: integer keys.
  second.SetUseFloatKey(true);
  third.SetUseFloatKey(true);
  cArray<cSortable*> array;
  array.Add(&first);
  array.Add(&second);
  array.Add(&third);
  // Integer keys 1, 2, 3 put third in front, which sets up the second sort.
  array.SortDescending();
  EXPECT_EQ(array[0], &third);
  EXPECT_EQ(array[2], &first);

  // Now third is first and has the flag: float values.
  array.SortDescending();
  // The values 30, 20, 10 reverse the order; by integer keys the array would have stayed as it
  // was.
  EXPECT_EQ(array[0], &first);
  EXPECT_EQ(array[1], &second);
  EXPECT_EQ(array[2], &third);
}

}  // namespace
