#include "families/Layout.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// The play camera's view of the ground (its default placement looks at
// (-10, 2, -10) from (-42, 38, -56)): the field's middle on the ground, the
// screen's right and the way into the view.
constexpr sWorldPoint kMiddle{-3.0f, -6.0f, 0.0f};
constexpr float kRightX = -0.7474f, kRightY = -0.6644f;
constexpr float kDeepX = 0.6644f, kDeepY = -0.7474f;

// The items of every world, by the names of their scripts. Upgrades stand
// where the item they replace stood.
const sYard kYard = {
    {
        // item           across  deep   turn
        // The seed bags' row climbs into the view to the right: at 16:9 the
        // near end stays above the bottom bar and the rest above the speech
        // box, and at 5:4 the far end stays above the portrait's frame.
        {"seedbag_0",    -35.0f,  -26.0f, 0.0f},
        {"seedbag_1",    -27.5f,  -25.0f, 0.0f},
        {"seedbag_2",    -20.0f,  -24.0f, 0.0f},
        {"seedbag_3",    -12.5f,  -23.0f, 0.0f},
        {"seedbag_4",     -5.0f,  -22.0f, 0.0f},
        {"seedbag_5",      2.5f,  -21.0f, 0.0f},
        {"seedbag_6",     10.0f,  -20.0f, 0.0f},
        {"seedbag_7",     17.5f,  -19.0f, 0.0f},
        // The tap and the bin on the screen at 5:4 and left of the portrait at 16:9.
        {"faucet_w1",      42.0f, -10.0f, 0.0f},
        {"faucet_w2",      42.0f, -10.0f, 0.0f},
        {"faucet_w3",      42.0f, -10.0f, 0.0f},
        {"faucet_w4",      42.0f, -10.0f, 0.0f},
        {"bin_w1",         49.0f,   5.0f, -20.0f},
        {"bin_w2",         49.0f,   5.0f, -20.0f},
        {"hive_w1",        48.0f,  22.0f, -25.0f},
        {"hive_w1_rest",   42.0f,  48.0f, -30.0f},  // clear of the hive, which would stand in front of it
        {"gym_w1",         30.0f,  58.0f, -10.0f},
        {"lab_w1",        -14.0f,  62.0f, 10.0f},
        {"funnel_w1",     -43.0f,  34.0f, 0.0f},  // behind the jars' spots: its pipes pass over the jars, not across them
        {"meter_w1",      -33.0f,  38.0f, 15.0f},
    },
    // The belt: jars come out of a shed at its far end, stop at their spots
    // by the funnel and leave into a hut at its near end.
    {-49.0f, 6.5f - kJarMiddle, 8.0f, 88.0f, -50.0f, {4.0f, 16.0f, 28.0f}, {56.0f, 68.0f, 80.0f}, {-42.0f, -42.0f, -42.0f}},
    {22.5f, 22.5f, -6.5f},
};

}  // namespace

sWorldPoint Ground(float across, float deep, float height) {
  return {kMiddle.x + across * kRightX + deep * kDeepX, kMiddle.y + across * kRightY + deep * kDeepY, -height};
}

sVec3 ToModel(sWorldPoint p) { return {-p.x, -p.z, p.y}; }

float FacingCamera(float extra) {
  // Model +z is world +y; the camera sits against the way into the view.
  return std::atan2(kDeepX, -kDeepY) * 180.0f / kPi + extra;
}

const sYard& Yard() { return kYard; }

bool FindItemPlace(const std::string& item, sItemPlace& place) {
  for (const sItemPlace& p : kYard.items) {
    if (item == p.item) {
      place = p;
      return true;
    }
  }
  return false;
}

sWorldPoint OnBelt(float deep) { return Ground(kYard.conveyor.across, deep, kYard.conveyor.height); }

sWorldPoint JarOnBelt(float deep) {
  return Ground(kYard.conveyor.across, deep, kYard.conveyor.height + kJarMiddle);
}
