#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/cInterpreter.h"
#include "graphics/cCharacteristic.h"
#include "graphics/Colors.h"
#include "graphics/cColorGradient.h"
#include "graphics/cpsFlow.h"
#include "support/LogCapture.h"

namespace {

std::vector<float> Xs(const cCharacteristic& curve) {
  std::vector<float> out;
  for (int32_t i = 0; i < curve.GetKeyCount(); ++i) out.push_back(curve.GetKey(i).x);
  return out;
}

TEST(CurvesTest, AValueCurveInterpolatesBetweenItsKeysAndHoldsItsEnds) {
  cCharacteristic curve;
  EXPECT_FLOAT_EQ(curve.GetValue(0.5f), 0.0f) << "no keys";
  EXPECT_EQ(curve.FindKey(0.5f), -1);
  // Added out of order: the keys are kept sorted by x.
  curve.AddValue(1.0f, 4.0f);
  curve.AddValue(0.0f, 1.0f);
  curve.AddValue(0.5f, 2.0f);
  EXPECT_EQ(Xs(curve), (std::vector<float>{0.0f, 0.5f, 1.0f}));

  const struct {
    float x, value;
  } cases[] = {{0.25f, 1.5f}, {0.75f, 3.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}, {0.0f, 1.0f}, {2.0f, 4.0f}, {-1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(curve.GetValue(c.x), c.value) << "at " << c.x;

  // The search gives a key at x or where x would go.
  EXPECT_EQ(curve.FindKey(0.5f), 1);
  EXPECT_EQ(curve.FindKey(0.6f), 2);
  EXPECT_EQ(curve.FindKey(-3.0f), 0);
  EXPECT_EQ(curve.FindKey(9.0f), 3);

  // A key at a taken x replaces its value; a smaller x becomes the first key.
  curve.AddValue(0.0f, 5.0f);
  curve.AddValue(-1.0f, 7.0f);
  EXPECT_EQ(Xs(curve), (std::vector<float>{-1.0f, 0.0f, 0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(curve.GetKey(1).value, 5.0f);
  EXPECT_FLOAT_EQ(curve.GetValue(-0.5f), 6.0f);

  curve.Clear();
  EXPECT_EQ(curve.GetKeyCount(), 0);
  EXPECT_FLOAT_EQ(curve.GetValue(0.0f), 0.0f);
}

TEST(CurvesTest, KeysAtXThatIsNoFiniteNumberAreRefused) {
  cLogCapture log;
  cCharacteristic curve;
  cColorGradient gradient;
  curve.AddValue(0.0f, 1.0f);
  curve.AddValue(1.0f, 3.0f);
  gradient.AddColor(0.0f, 0xFF000000u);
  gradient.AddColor(1.0f, 0xFFFFFFFFu);
  for (float x : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    curve.AddValue(x, 9.0f);
    gradient.AddColor(x, 0x12345678u);
  }
  EXPECT_EQ(curve.GetKeyCount(), 2);
  EXPECT_EQ(gradient.GetKeyCount(), 2);
  EXPECT_TRUE(log.Has("Characteristic[CHARACTERISTIC]: Warning: Cannot add a key whose x is not a finite number."))
      << log.Only();
  EXPECT_TRUE(log.Has("ColorGradient[COLORGRADIENT]: Warning: Cannot add a key whose x is not a finite number."));
  // Reading at such an x gives the first key rather than a value from nowhere.
  EXPECT_FLOAT_EQ(curve.GetValue(std::nanf("")), 1.0f);
  EXPECT_EQ(gradient.GetColor(std::nanf("")), 0xFF000000u);
}

TEST(CurvesTest, AColourGradientInterpolatesEveryChannelAndTruncates) {
  cColorGradient gradient;
  EXPECT_EQ(gradient.GetColor(0.5f), 0u) << "no keys";
  gradient.AddColor(1.0f, 0x3F404040u);
  gradient.AddColor(0.0f, 0x7FFFFFFFu);
  const struct {
    float x;
    uint32_t color;
  } cases[] = {
      {0.0f, 0x7FFFFFFFu},
      {1.0f, 0x3F404040u},
      {-2.0f, 0x7FFFFFFFu},
      {3.0f, 0x3F404040u},
      // alpha 0.5 x 63 + 0.5 x 127 = 95; colour 0.5 x 64 + 0.5 x 255 = 159.5, cut to 159.
      {0.5f, 0x5F9F9F9Fu},
  };
  for (const auto& c : cases) EXPECT_EQ(gradient.GetColor(c.x), c.color) << "at " << c.x;

  // Between two keys close together, every channel lies between theirs.
  cColorGradient sparks;
  sparks.AddColor(0.18f, 0x6FFF0000u);
  sparks.AddColor(0.2f, 0x8FFFFFFFu);
  const uint32_t c = sparks.GetColor(0.19f);
  EXPECT_GT(c >> 24, 0x6Fu);
  EXPECT_LT(c >> 24, 0x8Fu);
  EXPECT_EQ(c >> 16 & 0xFF, 0xFFu);
  EXPECT_GT(c & 0xFF, 0u);
  EXPECT_LT(c & 0xFF, 0xFFu);

  // A taken x takes the new colour.
  gradient.AddColor(0.0f, 0xFF000000u);
  EXPECT_EQ(gradient.GetKeyCount(), 2);
  EXPECT_EQ(gradient.GetColor(0.0f), 0xFF000000u);
}

TEST(CurvesTest, ABlendGivesItsEndsExactlyAndRoundsBetweenThem) {
  const struct {
    uint32_t from, to;
    float t;
    uint32_t color;
  } cases[] = {
      // A light written through a blend at 0 keeps every channel, however often it is saved.
      {0xFEFEFEFEu, 0x00000000u, 0.0f, 0xFEFEFEFEu},
      {0xFFFFFFFFu, 0x20242424u, 0.0f, 0xFFFFFFFFu},
      // A fade ends on its target, ff included.
      {0x00000000u, 0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},
      {0x20242424u, 0xFFFFF4E0u, 1.0f, 0xFFFFF4E0u},
      // Halfway between 00 and ff is 127.5, to the nearest step 128; 10 and 20 give 18.
      {0x00102000u, 0xFF2010FFu, 0.5f, 0x80181880u},
      // Beyond the ends, and no number, hold to them.
      {0x11223344u, 0x55667788u, -1.0f, 0x11223344u},
      {0x11223344u, 0x55667788u, 2.0f, 0x55667788u},
      {0x11223344u, 0x55667788u, std::nanf(""), 0x11223344u},
  };
  for (const auto& c : cases) EXPECT_EQ(LerpColor(c.from, c.to, c.t), c.color) << std::hex << c.from << " " << c.t;
}

TEST(CurvesTest, ScriptsClearAndFillTheCurvesOfAFlow) {
  cLogCapture log;
  cInterpreter interpreter;
  log.Clear();
  cpsFlow flow;
  cpsFlow second;  // the commands are registered once, by the first of each type
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_NE(interpreter.GetCommands().Find("CHARACTERISTIC/addvalue"), nullptr);
  EXPECT_NE(interpreter.GetCommands().Find("COLORGRADIENT/addcolor"), nullptr);

  cCharacteristic& size = flow.GetSizeCurve();
  cColorGradient& colour = flow.GetColorGradient();
  EXPECT_EQ(size.GetKeyCount(), 3) << "the flow's own keys";
  EXPECT_EQ(colour.GetKeyCount(), 2);
  interpreter.Execute(&size, "clear");
  interpreter.Execute(&size, "addvalue 0.5 12");
  interpreter.Execute(&size, "addvalue 1");  // the value from the template: 0
  ASSERT_EQ(size.GetKeyCount(), 2);
  EXPECT_FLOAT_EQ(size.GetValue(0.75f), 6.0f);
  interpreter.Execute(&colour, "clear");
  interpreter.Execute(&colour, "addcolor 0.7 1f80c0ff");
  interpreter.Execute(&colour, "addcolor 0.2");  // the colour from the template: white
  ASSERT_EQ(colour.GetKeyCount(), 2);
  EXPECT_EQ(colour.GetKey(1).value, 0x1F80C0FFu);
  EXPECT_EQ(colour.GetColor(0.0f), 0xFFFFFFFFu);
  // The other flow keeps its keys.
  EXPECT_EQ(second.GetSizeCurve().GetKeyCount(), 3);
}

}  // namespace
