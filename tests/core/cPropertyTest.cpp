/*
 * Checks a property on its own, with no module around it: a growing list of numbers that reads as
 * 0 where nothing was stored, with a vector view over its first three entries.
 */
#include <gtest/gtest.h>

#include "core/cProperty.h"

namespace {

TEST(cPropertyTest, NewPropertyIsAnUnlockedNumberWithoutValues) {
  cProperty property;
  EXPECT_EQ(property.GetRegisteredName(), "Property");
  EXPECT_FALSE(property.IsString());
  EXPECT_FALSE(property.IsLocked());
  EXPECT_EQ(property.GetValueCount(), 0);
  EXPECT_EQ(property.GetValue(0), 0.0f);
  EXPECT_TRUE(property.GetString().IsEmpty());
  property.Lock();
  EXPECT_TRUE(property.IsLocked());
}

TEST(cPropertyTest, ValuesGrowWithZerosAndReadZeroPastTheEnd) {
  cProperty property;
  property.SetValue(0, 1.0f);
  // Skips two places, which are filled with zeros, so the count is 4 and not 2.
  property.SetValue(3, 4.0f);
  ASSERT_EQ(property.GetValueCount(), 4);
  EXPECT_EQ(property.GetValue(0), 1.0f);
  EXPECT_EQ(property.GetValue(1), 0.0f);
  EXPECT_EQ(property.GetValue(2), 0.0f);
  EXPECT_EQ(property.GetValue(3), 4.0f);
  EXPECT_EQ(property.GetValue(4), 0.0f);
  // A negative index is treated like one past the end.
  EXPECT_EQ(property.GetValue(-1), 0.0f);
  property.SetValue(1, 2.0f);
  EXPECT_EQ(property.GetValueCount(), 4);
  EXPECT_EQ(property.GetValue(1), 2.0f);
}

TEST(cPropertyTest, VectorsUseTheFirstThreeValues) {
  cProperty property;
  property.SetValue(0, 5.0f);
  // With one value stored the vector is (5, 0, 0).
  cVector partial = property.GetVector();
  EXPECT_EQ(partial.x, 5.0f);
  EXPECT_EQ(partial.y, 0.0f);
  EXPECT_EQ(partial.z, 0.0f);

  property.SetVector(1.0f, 2.0f, 3.0f);
  ASSERT_EQ(property.GetValueCount(), 3);
  cVector v = property.GetVector();
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, 3.0f);

  // More values than three are kept.
  property.SetValue(4, 9.0f);
  property.SetVector(cVector{7.0f, 8.0f, 9.5f});
  EXPECT_EQ(property.GetValueCount(), 5);
  EXPECT_EQ(property.GetValue(2), 9.5f);
  EXPECT_EQ(property.GetValue(4), 9.0f);
}

}  // namespace
