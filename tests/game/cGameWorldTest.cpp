// The game world as the game makes it: its HUD, its properties with the fog,
// the editor's hold on it, its prototypes and the entities made from them.

#include "GameFixture.h"
#include "editor/cEditor.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceParticleHolder.h"
#include "graphics/cFoliage.h"
#include "graphics/cLayer.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cRenderer.h"
#include "scene/cPhysicsEntity.h"
#include "scene/cPhysicsWorld.h"

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class GameWorldTest : public GameFixture {};

// Checks the world before any level is set up: no prototypes, not active, and -1 for "no seed kind
// selected". The HUD exists already but stays hidden and idle.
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
  // The HUD hangs under the interface and not under the world, so it would be left behind there if
  // the world did not remove it.
  EXPECT_EQ(Ui()->FindChild("GameInterface"), nullptr);
}

// Goes from the defaults through scripted writes and back to the fog defaults. Values are read
// both as properties and through the getters, which shows that the two share the same fields.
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

  // Taken before the writes; the size is compared again after the last of them to show that none
  // was logged.
  const size_t logged = Log().size();
  // FogType 1.9 is cut to 1, linear, not rounded up to 2. The colour has six digits, so its alpha
  // is 0. Offset gets two values for its three parts.
  for (const char* line : {"GameWorld/sp FogColor FF8040", "GameWorld/sp FogType 1.9", "GameWorld/sp FogStart 20",
                           "GameWorld/sp Offset 1 2", "GameWorld/sp Height 150", "GameWorld/sp AmbientSfx sfx/wind"})
    Run(line);
  EXPECT_EQ(world->GetFogColor(), 0x00FF8040u);
  // Reading a colour back gives lower-case hex without leading zeros, so the zero alpha does not
  // appear.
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
  // Ten hex digits are 40 bits. Keeping the low 32 would give 3456789A, but the result is the
  // largest value instead.
  Run("GameWorld/sp FogColor 123456789A");
  EXPECT_EQ(world->GetFogColor(), 0xFFFFFFFFu) << "past 32 bits the colour saturates";
  EXPECT_EQ(Log().size(), logged) << "plain and bound properties alike are taken silently";

  // Brings back the same defaults that were read at the start of the test: colour ff000000 and an
  // end of 1000.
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
  // Puts the world and the HUD in the state of an editor that holds the field: no event handler
  // and the editing flag set. One editor update in mode 0 has to undo both.
  hud->SetEventHandler(nullptr);
  world->SetEditing(true);
  g.GetEditor()->Update(0.02f);
  EXPECT_EQ(g.GetEditor()->GetEditMode(), 0);
  EXPECT_FALSE(world->IsEditing());
  EXPECT_EQ(hud->GetEventHandler(), world);
  // Handing the field back does not count as a change to the entities.
  EXPECT_FALSE(world->HaveEntitiesChanged());
}

TEST_F(GameWorldTest, PrototypesAreBuiltOnceAndEntitiesAreMadeByClassName) {
  Start();
  cGameWorld* world = game->GetWorld();
  // Counts the layers that carry the world's sort key; each comparison adds 1 or 0.
  const auto worldLayers = [] {
    int n = 0;
    for (cLayer* layer : cRenderer::Get()->GetLayers()) n += layer->GetSortKey() == cGameWorld::kLayerSortKey;
    return n;
  };
  world->CreateBodyClasses();
  cLayer* layer = world->GetLayer();
  // The second call must do nothing. The same layer pointer alone would not prove that, since an
  // extra layer could still have been added to the renderer, so the layers are counted too.
  world->CreateBodyClasses();
  EXPECT_EQ(world->GetLayer(), layer);
  EXPECT_EQ(worldLayers(), 1);
  const cSortedList& prototypes = world->GetPrototypes();
  ASSERT_EQ(prototypes.GetCount(), cGameWorld::kPrototypeCount);
  for (int32_t i = 0; i < prototypes.GetCount(); ++i) {
    auto* prototype = prototypes.GetAs<cBody>(i);
    // Prototypes are looked up by name when an entity is spawned, so a name equal to the type is
    // what makes a class name such as "FLOWER" work as the argument.
    EXPECT_EQ(prototype->GetName(), prototype->GetType());
    EXPECT_EQ(prototype->GetParent(), nullptr) << "prototypes are never entities";
  }
  // Building the prototypes sets the changed flag although the world has no children yet.
  EXPECT_TRUE(world->HaveEntitiesChanged());
  EXPECT_EQ(world->GetChildCount(), 0);

  // The same name twice is allowed: the second entity gets a number and becomes "Rose1", while
  // "Rose" still finds the first.
  Run("GameWorld/SpawnEntity Rose FLOWER");
  Run("GameWorld/SpawnEntity Rose FLOWER");
  ASSERT_NE(world->FindEntity("Rose1"), nullptr);
  EXPECT_NE(dynamic_cast<ceFlower*>(world->FindEntity("Rose")), nullptr);
  EXPECT_NE(world->FindEntity("Rose"), world->FindEntity("Rose1"));

  world->ClearEntitiesChanged();
  // Without a class argument the lookup is made with the word "class", which is why the warning
  // quotes it.
  Run("GameWorld/SpawnEntity Rose");
  EXPECT_EQ(Log().back(), "GameWorld[GAMEWORLD]: Warning: Cannot spawn entity. Body class 'class' not found.");
  // Each flower brings two detector spheres as children of the world, so two flowers make six. The
  // refused spawn adds nothing and leaves the flag cleared above as it was.
  EXPECT_EQ(world->GetChildCount(), 2 + 4) << "the two flowers with their detector spheres";
  EXPECT_FALSE(world->HaveEntitiesChanged());

  // A light lends the layer its record while it lives.
  auto* lamp = dynamic_cast<ceLight*>(world->SpawnEntity("Lamp", "LIGHT"));
  ASSERT_NE(lamp, nullptr);
  ASSERT_EQ(world->GetLights().GetCount(), 1);
  // The list holds the address of the light's own record, not a copy. The record goes with the
  // light, so despawning must take the entry out, as checked below.
  EXPECT_EQ(world->GetLights()[0], &lamp->GetLightData());
  Run("GameWorld/DespawnEntity Lamp");
  EXPECT_EQ(world->GetLights().GetCount(), 0);
  EXPECT_EQ(world->FindEntity("Lamp"), nullptr);

  // A body that joins "PhysicsEntities" as it is built is in the physics world while it lives.
  cPhysicsWorld* physics = world->GetPhysicsWorld();
  auto* jar = dynamic_cast<cPhysicsEntity*>(world->SpawnEntity("jar", "JAR"));
  ASSERT_NE(jar, nullptr);
  EXPECT_TRUE(physics->Contains(jar));
  EXPECT_EQ(jar->GetPhysicsWorld(), physics);
  // The physics world counts the spheres but not the flowers themselves: one jar and two spheres
  // for each of two flowers are five bodies. Despawning the jar later leaves four.
  EXPECT_EQ(physics->GetBodyCount(), 1 + 4) << "the jar and the flowers' detector spheres";
  EXPECT_EQ(world->FindEntity("Rose")->IsInGroup("PhysicsEntities"), false) << "flowers take no part in physics";
  world->ClearEntitiesChanged();
  const size_t logged = Log().size();
  // An unknown name is ignored without a message, yet the changed flag is still set. The flag
  // therefore says that something may have changed, not that it did.
  world->DespawnEntity("nobody");
  EXPECT_TRUE(world->HaveEntitiesChanged());
  EXPECT_EQ(Log().size(), logged);
  world->DespawnEntity("jar");
  EXPECT_EQ(physics->GetBodyCount(), 4);

  // The world itself cannot be moved by scripts.
  Run("GameWorld/sp Position 5 5 5");
  EXPECT_FLOAT_EQ(world->GetPosition().x, 0.0f);
}

TEST_F(GameWorldTest, LookUpsFindHoldersSeedBagsAndJarsAndTheGrassGrowsFromItsControls) {
  Start();
  cGameWorld* world = game->GetWorld();
  world->CreateBodyClasses();
  // The holder takes this very object as its model 0, and the lookup by name returns the same
  // pointer.
  auto* system = TNEW cParticleSystem();
  ceParticleHolder* holder = world->SpawnParticleHolder("sparks", system);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(world->FindParticleHolder("sparks"), system);
  EXPECT_EQ(holder->GetModel(0), system);
  EXPECT_TRUE(holder->IsInGroup("ParticleHolders"));
  // Only spawned holders join the group; the prototype stays out, so going through the group does
  // not meet an object that is not in the world.
  EXPECT_FALSE(world->GetPrototypes().FindAs<cBody>("PARTICLEHOLDER")->IsInGroup("ParticleHolders"));
  // An entity that exists but is not a holder gives the same null as a name that does not exist.
  world->SpawnEntity("plain", "WAYPOINT");
  EXPECT_EQ(world->FindParticleHolder("plain"), nullptr);
  EXPECT_EQ(world->FindParticleHolder("none"), nullptr);

  for (int kind : {0, 1}) {
    auto* bag = dynamic_cast<ceItem*>(world->SpawnEntity("bag" + cString::FromInt(kind, 0), "ITEM"));
    bag->SetStringProperty("ItemClass", "seed");
    // The levels are 0.7 and 1.7 and must count as kinds 0 and 1. Rounding would make them 1 and
    // 2, and the lookup of kind 2 below would then find a bag.
    bag->SetProperty("ItemLevel", static_cast<float>(kind) + 0.7f);
  }
  EXPECT_EQ(world->FindSeedItem(1), world->FindEntity("bag1"));
  EXPECT_EQ(world->FindSeedItem(2), nullptr);
  world->SelectSeedKind(0);
  EXPECT_EQ(world->GetSelectedSeedItem(), world->FindEntity("bag0"));
  world->SelectSeedKind(-1);
  EXPECT_EQ(world->GetSelectedSeedItem(), nullptr);

  world->CreateParticlePresets();
  // Returns the jar as a cBody pointer so that it can be compared with what FindEntity returns.
  const auto jar = [world](int32_t i) -> cBody* { return world->GetJar(i); };
  EXPECT_EQ(jar(0), world->FindEntity("jar_1"));
  EXPECT_EQ(jar(2), world->FindEntity("jar_3"));
  // Indexes outside the single jars, negative ones included, lead to the mixing jar and not to
  // null.
  for (int32_t i : {3, 5, -1}) EXPECT_EQ(jar(i), world->FindEntity("jar_mix")) << i;

  // Setting the world up grows its grass: a disc, a rectangle and a shape that is neither.
  for (const char* line :
       {"SpawnEntity disc FOLIAGECONTROL", "disc/sp Shape 1", "disc/sp ShapeParam0 40", "disc/sp Count 30",
        "disc/sp Position 50 50 0", "SpawnEntity patch FOLIAGECONTROL", "patch/sp Count 20", "patch/sp ShapeParam0 10",
        "patch/sp ShapeParam1 4", "SpawnEntity odd FOLIAGECONTROL", "odd/sp Shape 2"})
    Run(std::string("GameWorld/") + line);
  // The grass is grown here, so the controls have to be spawned and set before this call.
  world->Setup();
  auto* foliage = dynamic_cast<cFoliage*>(world->GetFoliageBody()->GetModel(0));
  ASSERT_NE(foliage, nullptr);
  // 30 blades from the disc and 20 from the rectangle. The shape that is neither adds none.
  ASSERT_EQ(foliage->GetBladeCount(), 50);
  for (int32_t i = 0; i < foliage->GetBladeCount(); ++i) {
    const cVector& base = foliage->GetBlade(i).base;
    // ShapeParam0 is the disc's diameter: 40 gives a radius of 20 around (50, 50). The rectangle's
    // two parameters are full side lengths, so 10 by 4 reaches 5 and 2 from the origin. The small
    // additions allow for rounding.
    const bool inDisc = VectorDistanceSquared(base, {50.0f, 50.0f, 0.0f}) <= 20.0f * 20.0f + 0.01f;
    const bool inPatch = std::abs(base.x) <= 5.01f && std::abs(base.y) <= 2.01f;
    EXPECT_TRUE(inDisc || inPatch) << base.x << ", " << base.y;
  }
}

// Follows one world through set-up, update, clear and shutdown. The layer pointer is kept
// throughout, because Clear empties and disables the layer while Shutdown takes it out of the
// renderer.
TEST_F(GameWorldTest, FogReachesTheLayerOfAnActiveWorldAndAClearEmptiesIt) {
  Start();
  cGameWorld* world = game->GetWorld();
  world->CreateBodyClasses();
  world->SpawnEntity("sun", "LIGHT");
  world->Setup();
  cLayer* layer = world->GetLayer();
  ASSERT_TRUE(world->IsActive());
  EXPECT_TRUE(layer->IsEnabled());
  EXPECT_EQ(layer->GetLights(), &world->GetLights());
  EXPECT_EQ(world->GetLights().GetCount(), 3) << "the sun and the two effect lights";
  // The effect lights are in the list from set-up on, but this one is switched off.
  EXPECT_EQ(world->GetExplosionLight()->GetLightData().m_Kind, cLight::kOff);
  for (const char* line : {"GameWorld/sp FogColor ff204060", "GameWorld/sp FogStart 10", "GameWorld/sp FogEnd 90",
                           "GameWorld/sp FogType 1"})
    Run(line);
  EXPECT_EQ(layer->GetFogMode(), cLayer::kFogLinear);
  EXPECT_FLOAT_EQ(layer->GetFogEnd(), 90.0f);
  // The layer clears to the fog's colour, so the background matches what the fog fades into.
  EXPECT_EQ(layer->GetClearColor(), 0xFF204060u);
  Run("GameWorld/sp FogType 2");
  // The world accepts this mode, as the property test shows, but its layer gets no fog for it.
  EXPECT_EQ(layer->GetFogMode(), cLayer::kFogNone) << "exponential fog is not drawn";

  // The HUD was hidden until now; with a mode set, it is the update of an active world that shows
  // it.
  Hud()->SetMode(cGameInterface::kModeDay);
  world->Update(0.02f, 0.02f);
  EXPECT_FALSE(Hud()->IsHidden()) << "an active world shows its HUD";
  world->Clear();
  EXPECT_FALSE(world->IsActive());
  EXPECT_EQ(world->GetChildCount(), 0);
  // Clear removes the effect lights as well as the sun, so nothing that Setup added to the list
  // remains.
  EXPECT_EQ(world->GetLights().GetCount(), 0);
  EXPECT_EQ(world->GetCamera(), nullptr);
  EXPECT_FALSE(layer->IsEnabled());
  EXPECT_EQ(layer->GetBodyCount(), 0);
  EXPECT_TRUE(Hud()->IsHidden());
  EXPECT_EQ(Hud()->GetMode(), cGameInterface::kModeIdle);

  // The layer leaves the renderer with the world's release.
  world->Shutdown();
  // The pointer is only compared here, never followed, since the layer may no longer exist after
  // the shutdown.
  for (cLayer* left : cRenderer::Get()->GetLayers()) EXPECT_NE(left, layer);
  EXPECT_TRUE(world->IsShutDown());
  EXPECT_EQ(world->GetHUD(), nullptr);
}

}  // namespace
