// The game world as the game makes it: its HUD, its properties with the fog,
// and the editor's hold on it.

#include "GameFixture.h"
#include "editor/cEditor.h"

namespace {

class GameWorldTest : public GameFixture {};

TEST_F(GameWorldTest, TheWorldMakesItsHiddenHUDWithItselfAsTheHandler) {
  cGame& g = Start();
  cGameWorld* world = g.GetWorld();
  EXPECT_EQ(world->GetName(), "GameWorld");
  EXPECT_EQ(world->GetType(), "GAMEWORLD");
  EXPECT_FALSE(world->ArePrototypesBuilt());
  EXPECT_FALSE(world->IsActive());
  EXPECT_EQ(world->GetSelectedSeedKind(), -1);
  cGameInterface* hud = world->GetHUD();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->GetName(), "GameInterface");
  EXPECT_EQ(hud->GetEventHandler(), world);
  EXPECT_EQ(hud->GetId(), 0);
  EXPECT_TRUE(hud->IsHidden());
  EXPECT_FALSE(hud->IsClickThrough()) << "presses on the field are the HUD's own";
  EXPECT_EQ(hud->GetSortKey(), cGameInterface::kSortKey);
  EXPECT_EQ(hud->GetParent(), Ui());
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIdle);
  EXPECT_FALSE(hud->IsTalking());

  // The world takes its HUD out of the interface when it goes.
  g.ShutdownApplication();
  EXPECT_EQ(Ui()->FindChild("GameInterface"), nullptr);
}

TEST_F(GameWorldTest, PropertiesReadTheFieldsAndWritesSetThem) {
  Start();
  cGameWorld* world = game->GetWorld();
  EXPECT_EQ(world->GetStringProperty("FogColor"), "ff000000");
  EXPECT_FLOAT_EQ(world->GetProperty("FogEnd"), 1000.0f);
  EXPECT_FLOAT_EQ(world->GetProperty("Width"), 280.0f);
  EXPECT_FLOAT_EQ(world->GetProperty("MinAngle"), 0.8975979f);
  EXPECT_FLOAT_EQ(world->GetProperty("Offset", 1), -50.0f);
  EXPECT_EQ(world->GetStringProperty("AmbientSfx"), "sfx/ambient_field");
  EXPECT_EQ(world->GetStringProperty("Ambient2Sfx"), "sfx/ambient_cicada");

  const size_t logged = Log().size();
  for (const char* line : {"GameWorld/sp FogColor FF8040", "GameWorld/sp FogType 1.9", "GameWorld/sp FogStart 20",
                           "GameWorld/sp Offset 1 2", "GameWorld/sp Height 150", "GameWorld/sp AmbientSfx sfx/wind"})
    Run(line);
  EXPECT_EQ(world->GetFogColor(), 0x00FF8040u);
  EXPECT_EQ(world->GetStringProperty("FogColor"), "ff8040");
  EXPECT_EQ(world->GetFogMode(), cGameWorld::kFogLinear);
  EXPECT_FLOAT_EQ(world->GetFogStart(), 20.0f);
  EXPECT_FLOAT_EQ(world->GetProperty("Offset", 0), 1.0f);
  EXPECT_FLOAT_EQ(world->GetProperty("Offset", 2), 0.0f) << "missing values are 0";
  EXPECT_FLOAT_EQ(world->GetProperty("Height"), 150.0f);
  EXPECT_EQ(world->GetStringProperty("AmbientSfx"), "sfx/wind");
  // The fog modes have names in the world's scripts.
  Run("GameWorld/sp FogType fog_exponential");
  EXPECT_EQ(world->GetFogMode(), cGameWorld::kFogExponential);
  EXPECT_EQ(Log().size(), logged) << "plain and bound properties alike are taken silently";

  world->ResetFog();
  EXPECT_EQ(world->GetFogMode(), cGameWorld::kFogNone);
  EXPECT_EQ(world->GetFogColor(), 0xFF000000u);
  EXPECT_FLOAT_EQ(world->GetFogStart(), 0.0f);
  EXPECT_FLOAT_EQ(world->GetFogEnd(), 1000.0f);
}

TEST_F(GameWorldTest, PlayingGivesTheFieldBackToTheWorldOutsideTheEditMode) {
  cGame& g = Start();
  cGameWorld* world = g.GetWorld();
  cGameInterface* hud = world->GetHUD();
  hud->SetEventHandler(nullptr);
  world->SetEditing(true);
  g.GetEditor()->Update(0.02f);
  EXPECT_EQ(g.GetEditor()->GetEditMode(), 0);
  EXPECT_FALSE(world->IsEditing());
  EXPECT_EQ(hud->GetEventHandler(), world);
  EXPECT_FALSE(world->HaveEntitiesChanged());
}

}  // namespace
