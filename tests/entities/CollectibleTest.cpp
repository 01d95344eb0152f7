// Collectibles: their looks by class and kind, their flights, their growth
// and outline as they lie to be clicked, the hidden pieces' glints, their
// saves, and what becomes of their references when the bodies go.

#include <cmath>
#include <sstream>

#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceMouseDetectorSphere.h"
#include "game/GameFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "scene/cPhysicsWorld.h"

namespace {

class CollectibleTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    AddData("Scripts/Flowers/flower_03.tsc", Lines({"sp \"Color\" \"00FF8040\""}));
    AddData("Models/props/spike_cactus.t3dt", BugModel());
    AddData("Models/props/spike_rose.t3dt", BugModel());
    Start();
    World()->CreateBodyClasses();
    World()->CreateParticlePresets();
  }
  cGameWorld* World() const { return game->GetWorld(); }
  ceCollectible* Make(int32_t collectibleClass, int32_t sub, const char* name = "seed") {
    auto* made = dynamic_cast<ceCollectible*>(World()->SpawnEntity(name, "COLLECTIBLE"));
    made->SetClass(collectibleClass);
    made->SetSubIndex(sub);
    return made;
  }
  // Steps of 0.01 s, each also the frame time, as the world's first step of a frame.
  static void Run(ceCollectible* c, int steps) {
    for (int i = 0; i < steps; ++i) c->Update(0.01f, 0.01f);
  }
  // A model's colour as it stands, fades included.
  static uint32_t Now(const cSprite* sprite) { return static_cast<const cModel*>(sprite)->GetColor(); }
  static std::string TextureOf(cSprite* sprite) {
    cTexture* texture = sprite->GetSubsetTexture(0, 0);
    return texture ? texture->GetName().GetText() : "";
  }
};

TEST_F(CollectibleTest, FlightsRunStraightOrInAnArcAndEndInTheStepThatReachesTheirTime) {
  ceCollectible* arc = Make(ceCollectible::kSeedPacket, 0);
  EXPECT_TRUE(arc->IsInGroup("Collectibles"));
  EXPECT_TRUE(World()->GetPhysicsWorld()->Contains(arc));
  arc->Launch({0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, nullptr, 0.5f, ceCollectible::kArc);
  Run(arc, 25);
  EXPECT_NEAR(arc->GetPosition().x, 10.0f, 1e-3f);
  EXPECT_NEAR(arc->GetPosition().z, -10.0f, 1e-3f) << "half the distance above the line, up being -z";
  // Changing the end in flight only changes where it lands.
  arc->SetEndPosition({20.0f, 4.0f, 0.0f});
  EXPECT_NEAR(arc->GetPosition().y, 0.0f, 1e-6f);
  Run(arc, 24);
  EXPECT_EQ(arc->GetFlightState(), ceCollectible::kArc);
  Run(arc, 1);
  EXPECT_EQ(arc->GetFlightState(), ceCollectible::kAtRest) << "the fiftieth step reaches 0.5 s";
  EXPECT_FLOAT_EQ(arc->GetPosition().y, 4.0f);
  EXPECT_FLOAT_EQ(arc->GetMaxFlyTime(), 0.0f);
  // At rest it goes where its end is put: a carrier holds it so.
  arc->SetEndPosition({1.0f, 2.0f, 3.0f});
  EXPECT_FLOAT_EQ(arc->GetPosition().z, 3.0f);

  ceCollectible* line = Make(ceCollectible::kNectar, 2, "drop");
  line->Launch({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, nullptr, 1.0f, ceCollectible::kStraight);
  Run(line, 30);
  EXPECT_NEAR(line->GetPosition().z, -7.0f, 1e-3f);
}

TEST_F(CollectibleTest, EachClassHasItsLooksAndAPacketItsKindsColour) {
  ceCollectible* packet = Make(ceCollectible::kSeedPacket, 2);
  EXPECT_EQ(TextureOf(packet->GetMainSprite()), "Particles/seeds_a");
  EXPECT_EQ(TextureOf(packet->GetOutlineSprite()), "Particles/seeds_outline_a");
  EXPECT_EQ(TextureOf(packet->GetGlowSprite()), "Particles/glow_a");
  EXPECT_EQ(packet->GetMainSprite()->GetFrame(), packet->GetOutlineSprite()->GetFrame());
  EXPECT_LT(packet->GetMainSprite()->GetFrame(), 4);
  EXPECT_FLOAT_EQ(packet->GetRadius(), 2.5f);
  // Kind 2's colour 00FF8040, paled toward white: three tenths of it in the glow, half in the image.
  EXPECT_EQ(Now(packet->GetGlowSprite()), 0x40FFD9C6u);
  EXPECT_EQ(Now(packet->GetMainSprite()), 0xFFFFC0A0u) << "an alpha of 00 less 01 is FF";
  EXPECT_FALSE(packet->IsClickable());

  ceCollectible* drop = Make(ceCollectible::kNectar, 2, "drop");
  EXPECT_EQ(TextureOf(drop->GetMainSprite()), "Particles/nectar_a");
  EXPECT_EQ(drop->GetTextureName(), "Particles/nectar_a");
  EXPECT_EQ(Now(drop->GetMainSprite()), 0xCFFFFFFFu);
  EXPECT_FALSE(drop->GetOutlineSprite()->IsVisible());
  EXPECT_FLOAT_EQ(drop->GetTargetSize(), 3.0f);

  ceCollectible* weed = Make(ceCollectible::kWeedProjectile, 0, "weed");
  EXPECT_FLOAT_EQ(weed->GetTrail().GetRate(), 40.0f);
  EXPECT_EQ(weed->GetTrail().GetSystemCount(), 1) << "it smokes into the world's smoke";

  ceCollectible* thorn = Make(ceCollectible::kThorn, 0, "thorn");
  ASSERT_NE(thorn->GetThornModel(), nullptr);
  EXPECT_GT(thorn->GetThornModel()->GetNodeCount(), 0);
  EXPECT_FLOAT_EQ(thorn->GetThornModel()->GetScale(), 1.3f);
  EXPECT_FALSE(thorn->GetMainSprite()->IsVisible());
  EXPECT_FALSE(thorn->GetThornModel()->IsSaveable());
  thorn->SetSubIndex(1);
  EXPECT_GT(thorn->GetThornModel()->GetNodeCount(), 0) << "a rose's thorn";

  // A kind outside the eight is not looked up: the packet keeps the colours it had.
  ceCollectible* stray = Make(ceCollectible::kSeedPacket, -1, "stray");
  const uint32_t glow = Now(stray->GetGlowSprite());
  stray->SetSubIndex(12);
  Run(stray, 10);
  EXPECT_EQ(Now(stray->GetGlowSprite()), glow);
  stray->SetSubIndex(-7);
  Run(stray, 10);
  EXPECT_EQ(stray->GetSubIndex(), -7);
}

TEST_F(CollectibleTest, APacketLyingToBeClickedGrowsAndShowsItsOutlineAndAVanishingOneFlashesRed) {
  ceCollectible* packet = Make(ceCollectible::kSeedPacket, 1);  // a white kind
  packet->SetClickable(true);
  EXPECT_TRUE(packet->IsCollidable()) << "the ray touches what can be clicked";
  Run(packet, 600);
  EXPECT_NEAR(packet->GetSize(), 6.0f, 1e-3f);
  EXPECT_FLOAT_EQ(packet->GetMainSprite()->GetWidth(), packet->GetSize());
  EXPECT_TRUE(packet->GetOutlineSprite()->IsVisible());
  EXPECT_EQ(Now(packet->GetOutlineSprite()), 0x60FFFFFFu);
  packet->SetHovered();
  Run(packet, 1);
  EXPECT_EQ(Now(packet->GetOutlineSprite()), 0xCFFFFFFFu);
  EXPECT_FALSE(packet->IsHovered()) << "the world marks it again each step";
  Run(packet, 1);
  EXPECT_EQ(Now(packet->GetOutlineSprite()), 0x60FFFFFFu);
  // Neither clickable nor hovered: no outline, and the size is left alone.
  packet->SetClickable(false);
  packet->SetTargetSize(3.0f);
  Run(packet, 1);
  EXPECT_FALSE(packet->GetOutlineSprite()->IsVisible());
  EXPECT_FLOAT_EQ(packet->GetTargetSize(), 3.0f);

  // Eaten: red for half a second while it shrinks, clickable or not.
  packet->SetClickable(true);
  packet->Vanish();
  Run(packet, 30);
  const auto green = [&] { return (Now(packet->GetMainSprite()) >> 8) & 0xFF; };
  EXPECT_LT(green(), 0xC0u) << "going red";
  EXPECT_GT(packet->GetFlashTimer(), 0.0f);
  EXPECT_FLOAT_EQ(packet->GetTargetSize(), 0.0f) << "the outline does not raise it while it flashes";
  Run(packet, 20);
  EXPECT_FLOAT_EQ(packet->GetFlashTimer(), 0.0f);
  EXPECT_LT(packet->GetSize(), 3.0f);
  Run(packet, 100);
  EXPECT_GT(green(), 0xF0u) << "white again once the flash is over";
}

TEST_F(CollectibleTest, AHiddenPieceGrowsByItsDepthAndGlintsAtTheEndOfEachWait) {
  ceCollectible* piece = Make(ceCollectible::kHiddenPiece, 6, "hidden");
  EXPECT_FLOAT_EQ(piece->GetRadius(), 3.5f);
  for (const auto& [y, size] : {std::pair{-60.0f, 17.0f}, std::pair{-10.0f, 7.0f}, std::pair{-80.0f, 30.0f}}) {
    piece->SetPosition(0.0f, y, 0.0f);
    Run(piece, 1000);
    EXPECT_NEAR(piece->GetSize(), size, 1e-2f) << y;
  }
  // Over a whole wait the glow is dark until its last 2.5 s, then rises, holds at A0 and fades.
  const float wait = piece->GetGlintTimer();
  EXPECT_GE(wait, 0.0f);
  float brightest = 0.0f;
  bool darkEarly = true;
  while (piece->GetGlintTimer() > 0.0f) {
    Run(piece, 1);
    const float alpha = static_cast<float>(Now(piece->GetGlowSprite()) >> 24);
    if (piece->GetGlintTimer() > 2.6f && alpha != 0.0f) darkEarly = false;
    if (alpha > brightest) brightest = alpha;
  }
  EXPECT_TRUE(darkEarly);
  EXPECT_FLOAT_EQ(brightest, 160.0f);
  Run(piece, 1);
  EXPECT_GE(piece->GetGlintTimer(), 10.0f) << "the next wait is drawn";
  EXPECT_LT(piece->GetGlintTimer(), 40.0f);

  // Collected, it shrinks away fast and goes.
  piece->SetTargetSize(0.0f);
  Run(piece, 100);
  EXPECT_TRUE(piece->IsDead());
}

TEST_F(CollectibleTest, ASaveWritesTheClassFirstAndReadsBackWhatItWas) {
  cBody* flower = World()->SpawnEntity("bed_3", "FLOWER");
  ceCollectible* drop = Make(ceCollectible::kNectar, 2, "drop");
  drop->SetTexture("Particles/seeds_a");
  drop->Launch({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, flower, 2.0f, ceCollectible::kArc);
  drop->SetClickable(true);
  drop->SetReferenceObject(flower);
  Run(drop, 10);
  const std::string saved = drop->Save(cString(), true).GetText();
  const size_t first = saved.find("\"Save_");
  EXPECT_EQ(saved.find("\"Save_ClassID\""), first) << saved;

  ceCollectible* copy = dynamic_cast<ceCollectible*>(World()->SpawnEntity("copy", "COLLECTIBLE"));
  std::istringstream lines(saved);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ExecuteLine(copy, line.c_str());
  }
  EXPECT_EQ(copy->GetClass(), ceCollectible::kNectar);
  EXPECT_EQ(copy->GetSubIndex(), 2);
  EXPECT_EQ(copy->GetTextureName(), "Particles/seeds_a") << "the texture comes after the class's own";
  EXPECT_FLOAT_EQ(copy->GetTargetSize(), 3.0f);
  EXPECT_EQ(copy->GetFlightState(), ceCollectible::kArc);
  EXPECT_NEAR(copy->GetFlyTime(), 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(copy->GetEndPosition().z, 6.0f);
  EXPECT_FLOAT_EQ(copy->GetStartPosition().x, 1.0f);
  EXPECT_TRUE(copy->IsClickable());
  EXPECT_EQ(copy->GetTarget(), flower);
  EXPECT_EQ(copy->GetReferenceObject(), flower);
}

TEST_F(CollectibleTest, ABodyThatGoesLeavesNoReferenceToItBehind) {
  cBody* flower = World()->SpawnEntity("bed_3", "FLOWER");
  ceCollectible* packet = Make(ceCollectible::kSeedPacket, 2);
  packet->Launch({0.0f, 0.0f, -20.0f}, {5.0f, 5.0f, 0.0f}, flower, 0.5f, ceCollectible::kArc);
  packet->SetReferenceObject(flower);
  auto* sphere = dynamic_cast<ceMouseDetectorSphere*>(World()->SpawnEntity("MouseDetector", "MOUSEDETECTORSPHERE"));
  sphere->SetOwner(flower);
  Run(packet, 10);
  // Taken out at once, not killed: nothing is left pointing at it.
  World()->DespawnEntity("bed_3");
  EXPECT_EQ(packet->GetTarget(), nullptr);
  EXPECT_EQ(packet->GetReferenceObject(), nullptr);
  EXPECT_EQ(sphere->GetOwner(), nullptr);
  Run(packet, 40);
  EXPECT_EQ(packet->GetFlightState(), ceCollectible::kAtRest) << "it lands all the same";
  EXPECT_FLOAT_EQ(packet->GetPosition().x, 5.0f);

  // A killed target is forgotten by the collectible's next update.
  cBody* bee = World()->SpawnEntity("bee", "BUG");
  packet->Launch(packet->GetPosition(), {0.0f, 0.0f, 0.0f}, bee, 1.0f, ceCollectible::kStraight);
  bee->Kill();
  Run(packet, 1);
  EXPECT_EQ(packet->GetTarget(), nullptr);
  // The trail lets go of the world's smoke when its holder goes.
  ceCollectible* weed = Make(ceCollectible::kWeedProjectile, 0, "weed");
  World()->DespawnEntity("ps_smoke");
  Run(weed, 5);
  EXPECT_EQ(weed->GetTrail().GetSystemCount(), 0);
}

}  // namespace
