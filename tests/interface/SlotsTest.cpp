// The HUD's power-up slots: when a slot is shown at all, a found piece's
// flight from the pointer into the slot, the pulse of a full slot, the
// hover texts and the click that spends the power-up.

#include <cmath>
#include <string>

#include "interface/HudFixture.h"

namespace {

// Plays the fixture's level in day mode and drives the slots through level properties alone: Offer
// names what a slot holds, Find marks one of its four pieces, and the HUD has to pick up both in
// its updates.
class SlotsTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    AddData("Scripts/lang0.tln", Language({{"POWERUP_MONEY", "Money"},
                                           {"POWERUP_MONEY_DETAILS", "A purse"},
                                           {"POWERUP_PESTICIDE", "Pesticide"},
                                           {"POWERUP_PESTICIDE_DETAILS", "A cloud"},
                                           {"POWERUP_COLLECT_4", "Find four"},
                                           {"POWERUP_COLLECT_3", "Find three"},
                                           {"POWERUP_COLLECT_1", "Find one"}}));
    hud = Play();
    hud->SetMode(cGameInterface::kModeDay);
  }
  // Slot 2 with kind 3 writes PowerUpType2 = 3. Kind 6 stands for an empty slot.
  void Offer(int32_t slot, float kind) { Level()->SetProperty(("PowerUpType" + std::to_string(slot)).c_str(), kind); }
  // Slot and piece are joined without a separator, so slot 2 and piece 3 give PowerUpFound23.
  void Find(int32_t slot, int32_t piece, float found = 1.0f) {
    Level()->SetProperty(("PowerUpFound" + std::to_string(slot) + std::to_string(piece)).c_str(), found);
  }
  // Compares the sprite's offset within its panel, not its place on the screen, and leaves a
  // thousandth of a unit for float error.
  static bool At(cSprite* sprite, float x, float y) {
    const cVector at = sprite->GetLocalMatrix().GetTranslation();
    return std::abs(at.x - x) < 1e-3f && std::abs(at.y - y) < 1e-3f;
  }
  // Within a step of each channel: a fade's last step loses a little to rounding.
  static bool Close(uint32_t a, uint32_t b) {
    // The channels are compared one by one because a single step in alpha would count as
    // 0x01000000 if the colours were subtracted whole.
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d < -2 || d > 2) return false;
    }
    return true;
  }
  cGameInterface* hud = nullptr;
};

TEST_F(SlotsTest, ASlotShowsOnlyWithAPowerUpInTheDayOutsideCutScenes) {
  const struct {
    const char* name;
    float kind;
    int32_t mode;
    bool movie, shown;
  } cases[] = {{"offered in the day", 2, cGameInterface::kModeDay, false, true},
               {"no power-up", 6, cGameInterface::kModeDay, false, false},
               {"the shop", 2, cGameInterface::kModeShop, false, false},
               {"a cut-scene", 2, cGameInterface::kModeDay, true, false}};
  for (const auto& c : cases) {
    // Each row writes all its inputs again, since the level and the HUD carry over from the row
    // before.
    Offer(1, c.kind);
    Find(1, 0);
    hud->SetMode(c.mode);
    hud->SetMovieMode(c.movie, true);
    // Longer than the second a piece takes to grow, so the one found piece counts as in place and
    // the hint asks for three more.
    Advance(1.5f);
    ciImagePanel* slot = hud->GetSlotPanel(1);
    EXPECT_EQ(slot->IsClickThrough(), !c.shown) << c.name;
    EXPECT_STREQ(slot->GetHintTitle().GetText(), c.shown ? "Pesticide" : "") << c.name;
    EXPECT_STREQ(slot->GetHintText().GetText(), c.shown ? "Find three" : "") << c.name;
    EXPECT_TRUE(Close(Color(slot), c.shown ? 0xAF8F8F8Fu : 0x00FFFFFFu))
        << c.name << ": the grey shadow of the picture";
    EXPECT_EQ(hud->GetPieceSprite(1, 0)->GetColor(), c.shown ? 0xAFFFFFFFu : 0x00FFFFFFu) << c.name;
    if (c.shown) {
      EXPECT_STREQ(slot->GetImageName().GetText(), "gui/main/hidden_pesticide_hud_00");
    }
    EXPECT_TRUE(hud->GetSlotPanel(0)->IsClickThrough()) << "slot 0 offers nothing";
  }
}

TEST_F(SlotsTest, AFoundPieceGrowsFromThePointerIntoTheSlotAndAFullSlotPulsesOnlyOnceTheLastHasGrown) {
  Offer(0, 3);
  // Slot 0 begins at VW() - 256, so this pointer stands 156 right of its left edge and 50 below
  // its top.
  PointAt(VW() - 100.0f, 50.0f);
  Advance(0.25f);
  cSprite* first = hud->GetPieceSprite(0, 0);
  EXPECT_TRUE(At(first, 156.0f, 50.0f)) << "unseen, under the pointer";
  EXPECT_EQ(first->GetColor(), 0x00FFFFFFu);

  Find(0, 0);
  // The pointer leaves after the find. The flight has to keep the place where the piece was found
  // and not follow it.
  PointAt(10.0f, 900.0f);
  // Half of the growth: the width is 0.5 * 256 = 128, and the centre lies midway between (156, 50)
  // and the slot's middle (128, 128), at (142, 89).
  Advance(0.5f);
  EXPECT_FLOAT_EQ(first->GetWidth(), 128.0f);
  EXPECT_TRUE(At(first, 156.0f * 0.5f + 64.0f, 50.0f * 0.5f + 64.0f)) << "halfway from where it was found";
  EXPECT_STREQ(hud->GetSlotPanel(0)->GetHintText().GetText(), "Find four") << "not in place before it has grown";
  Advance(0.5f);
  EXPECT_FLOAT_EQ(first->GetWidth(), 256.0f);
  EXPECT_TRUE(At(first, 128.0f, 128.0f));
  EXPECT_STREQ(hud->GetSlotPanel(0)->GetHintText().GetText(), "Find three");

  Find(0, 1);
  Find(0, 2);
  Advance(1.0f);
  Find(0, 3);
  // Seven eighths of the last growth. All four pieces are found but only three are in place, so
  // the slot keeps its grey and the hint still asks for one.
  Advance(0.875f);
  EXPECT_EQ(hud->GetSlotPanel(0)->GetFadeTarget(), 0xAF8F8F8Fu) << "the fourth is still growing";
  EXPECT_STREQ(hud->GetSlotPanel(0)->GetHintText().GetText(), "Find one");
  Advance(0.125f);
  // The alpha swings by 95 around 160, so between 65 and 255, once a second.
  const uint32_t pulse = hud->GetSlotPanel(0)->GetFadeTarget();
  const int32_t alpha = static_cast<int32_t>(pulse >> 24);
  EXPECT_EQ(pulse & 0x00FFFFFFu, 0x00FFFFFFu);
  // The running time moves on after the slots in the HUD's update.
  const float expected = std::sin(6.2831853f * (hud->GetRunningTime() - 0.125f)) * 95.0f + 160.0f;
  EXPECT_LE(std::abs(alpha - expected), 1.5f) << "one pulse a second";
  EXPECT_EQ(hud->GetSlotGlow(0)->GetFadeTarget(), pulse);
  EXPECT_EQ(first->GetColor(), 0xAFFFFFFFu);
  EXPECT_STREQ(hud->GetSlotPanel(0)->GetHintText().GetText(), "A purse");

  // Under the pointer it lights up whole.
  PointAt(VW() - 128.0f, 128.0f);
  Step(0.02f);
  EXPECT_EQ(hud->GetSlotPanel(0)->GetFadeTarget(), 0xFFFFFFFFu);
  EXPECT_EQ(first->GetColor(), 0xFFFFFFFFu);
}

TEST_F(SlotsTest, AClickSpendsTheSlotOnlyWithAllFourPiecesAndOnlyInTheDay) {
  Offer(2, 3);
  // No update runs between these finds and the clicks below, so a click has to judge by the found
  // properties and not by grown pieces.
  for (int32_t p = 0; p < 3; ++p) Find(2, p);
  const float money = Level()->GetProperty("LevelMoney");
  ciImagePanel* slot = hud->GetSlotPanel(2);
  hud->OnEvent(slot, kEventClick, -1, 0.0f, 0.0f, 0);
  EXPECT_EQ(Level()->GetProperty("PowerUpType2"), 3.0f) << "a piece is missing";
  Find(2, 3);
  // All four pieces are there now, so only the mode can hold the click back.
  hud->SetMode(cGameInterface::kModeShop);
  hud->OnEvent(slot, kEventClick, -1, 0.0f, 0.0f, 0);
  EXPECT_EQ(Level()->GetProperty("PowerUpType2"), 3.0f) << "only while the day runs";
  hud->SetMode(cGameInterface::kModeDay);
  hud->OnEvent(slot, kEventClick, -1, 0.0f, 0.0f, 0);
  // Spending writes the empty kind 6, and this purse adds 50 to the day's money.
  EXPECT_EQ(Level()->GetProperty("PowerUpType2"), 6.0f);
  EXPECT_EQ(Level()->GetProperty("PowerUpFound23"), 0.0f);
  EXPECT_EQ(Level()->GetProperty("LevelMoney"), money + 50.0f);
  Advance(0.125f);
  EXPECT_TRUE(slot->IsClickThrough()) << "spent, the slot lets the pointer through";
  EXPECT_EQ(hud->GetPieceSprite(2, 3)->GetColor(), 0x00FFFFFFu);
}

}  // namespace
