// The level editor: its flags and commands, the editor objects it keeps for
// the world's entities, selection, drags, creation and connection by the
// pointer, deletion, the host payloads byte for byte, the helper grid's
// properties and the editor objects' looks.

#include <cmath>
#include <cstring>
#include <limits>

#include "EditorFixture.h"
#include "core/cCommand.h"
#include "editor/cmatRenderTarget.h"
#include "entities/ceCamera.h"
#include "graphics/cGrid.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "gui/cText.h"
#include "platform/api/cKeyboardService.h"

namespace {

// Adds nothing to the fixture and only names the suite. Google Test builds a new fixture object
// for each test, so selection, flags and sent messages don't carry over, and each test opens the
// editor itself.
class EditorTest : public EditorFixture {};

// Flags are first read straight from the editor, then written through console lines starting with
// Editor/, so the routing of commands is checked together with their effect.
TEST_F(EditorTest, FlagsStartAtTheirDefaultsAndTheCommandsReachTheEditor) {
  cEditor& editor = Open();
  const std::pair<const char*, float> defaults[] = {
      {"View_Entities", 1},   {"View_EntityNames", 1}, {"View_Physics", 0},        {"View_Models", 1},
      {"View_Helpers", 1},    {"View_HelperObjects", 0}, {"View_Wireframe", 0},    {"View_Textures", 1},
      {"View_Materials", 1},  {"View_Particles", 1},   {"View_Lighting", 1},       {"View_PostProcessing", 1},
      {"View_SubObjects", 0}, {"View_Nulls", 1},       {"View_Connections", 1},    {"EnableKeys", 1},
  };
  for (const auto& [name, value] : defaults) {
    // A missing flag ends the test here. The streamed name tells which row of the table failed.
    ASSERT_TRUE(editor.HasProperty(name)) << name;
    EXPECT_EQ(editor.GetProperty(name), value) << name;
  }
  // A property is reachable by name and by id. This ties the two together, so moving an id without
  // its property shows up even while lookups by name still work.
  EXPECT_EQ(editor.FindProperty("EnableKeys")->GetId(), cEditor::kEnableKeys);
  EXPECT_EQ(editor.FindProperty("View_SubObjects")->GetId(), cEditor::kViewSubObjects);

  // Wireframe only at exactly 1.
  cRenderer* renderer = cRenderer::Get();
  // A plain test for nonzero would take 0.5 as on, so this value tells the two rules apart.
  Run("Editor/sp \"View_Wireframe\" 0.5");
  EXPECT_FALSE(renderer->IsWireframe());
  Run("Editor/sp \"View_Wireframe\" 1");
  EXPECT_TRUE(renderer->IsWireframe());
  Run("Editor/sp \"View_Wireframe\" 0");
  EXPECT_FALSE(renderer->IsWireframe());

  // The type list, by the constant's name and by its number.
  const std::string types =
      "ANIMATED\r\nBUG\r\nCOLLECTIBLE\r\nFLOWER\r\nFOLIAGECONTROL\r\nITEM\r\nJAR\r\nLIGHT\r\nMOUSEDETECTORSPHERE\r\n"
      "START\r\nSTATIC\r\nTEXTHOLDER\r\nWAYPOINT\r\n";
  // The count below must hold only the lists caused by the mode changes that follow.
  Clear();
  Run("Editor/FunctionMode fm_create");
  EXPECT_EQ(editor.GetFunctionMode(), cEditor::fm_create);
  Run("Editor/FunctionMode fm_none");
  // The number has to reach the same mode as the name fm_create. Two lists for three commands also
  // show that the fm_none between them sends none.
  Run("Editor/FunctionMode 5");
  ASSERT_EQ(Sent("entitytypelist").size(), 2u);
  EXPECT_EQ(Sent("entitytypelist")[0].payload, types);
  EXPECT_EQ(Sent("entitytypelist")[1].payload, types);

  Run("Editor/SetCreateParams STATIC Boulder");
  EXPECT_EQ(editor.GetCreateClass().GetText(), std::string("STATIC"));
  EXPECT_EQ(editor.GetCreateName().GetText(), std::string("Boulder"));
}

TEST_F(EditorTest, EditModeWrapsTheWorldsChildrenAndSendsTheTreeInArrayOrder) {
  cEditor& editor = Open();
  EXPECT_TRUE(editor.GetEditorObjects().GetCount() == 0);
  // Drops what was sent while the world loaded, so the single treedata counted below comes from
  // switching edit mode on.
  Clear();
  Run("Editor/EditMode 1");
  ASSERT_NE(editor.GetMainGrid(), nullptr);
  ASSERT_NE(editor.GetSupportGrid(), nullptr);
  ASSERT_NE(editor.GetSelectRay(), nullptr);
  EXPECT_EQ(editor.GetMainGrid()->GetName().GetText(), std::string("MainGrid"));
  ceGrid* support = editor.GetSupportGrid();
  // Size, Spacing and both colours differ from what a freshly spawned GRID has (25, 10, ff303030,
  // ff505050 in the grid test), so these values must be set on the support grid by the editor.
  EXPECT_EQ(support->GetProperty("Spacing"), 1.0f);
  EXPECT_EQ(support->GetProperty("Size"), 50.0f);
  EXPECT_EQ(support->GetProperty("HighlightEvery"), 5.0f);
  EXPECT_EQ(support->GetStringProperty("Color").GetText(), std::string("ff202050"));
  EXPECT_EQ(support->GetStringProperty("ColorHighlight").GetText(), std::string("ff404060"));
  EXPECT_EQ(World()->FindEntity("SelectRayCast"), editor.GetSelectRay());

  // Every direct child but the camera, particle holders and the select ray.
  std::string tree;
  // Works out the expected tree from the world's own child list instead of asking the editor, and
  // checks on the way that each child has an editor object exactly when it should.
  for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
    cBody* child = World()->GetChildBody(i);
    const bool left = child->GetType().Equals("CAMERA") || child->GetType().Equals("PARTICLEHOLDER") ||
                      child == editor.GetSelectRay();
    EXPECT_EQ(editor.HasEditorObject(child), !left) << child->GetName().GetText();
    if (!left) tree += std::string(child->GetName().GetText()) + "\r\n";
  }
  // Made in child order, so the tree is in name order.
  ASSERT_EQ(Sent("treedata").size(), 1u);
  EXPECT_EQ(Last("treedata"), tree);
  // TreeText must give the same text as the message. Later tests rely on that when they use it as
  // the reference for what the host should have.
  EXPECT_EQ(Last("treedata"), std::string(editor.TreeText().GetText()));
  // Guards against a comparison of two empty strings: the names from the world file must really be
  // there, wp_b directly after wp_a.
  EXPECT_NE(tree.find("wp_a\r\nwp_b\r\n"), std::string::npos);

  // A rebuild that changes nothing sends nothing; writing the sub-object flag rebuilds at once.
  editor.Rebuild();
  EXPECT_EQ(Sent("treedata").size(), 1u);
  auto* stem = TNEW cBody();
  stem->SetName("Stem");
  World()->FindEntity("wp_a")->AddChild(stem);
  Run("Editor/sp \"View_SubObjects\" 1");
  ASSERT_EQ(Sent("treedata").size(), 2u);
  // New objects join the array's end.
  EXPECT_EQ(Last("treedata").rfind(tree, 0), 0u);
  // A sub-object is listed by its path, parent and child joined by a bar. The leading line break
  // makes sure the path starts its line and isn't the tail of a longer name.
  EXPECT_NE(Last("treedata").find("\r\nwp_a|Stem\r\n"), std::string::npos);
  Run("Editor/sp \"View_SubObjects\" 0");
  // Taking the sub-object out must leave the order of the others alone, or the text would not come
  // back exactly.
  EXPECT_EQ(Last("treedata"), tree);

  // Off: nothing of the editor is left, and the tree is empty; the labels go without a word to the host.
  Clear();
  Run("Editor/EditMode 0");
  // Gathers the texts rather than a count, so a failed comparison prints the warnings themselves.
  std::vector<std::string> warnings;
  for (const sHostMessage& m : Sent("consoleoutput"))
    if (m.payload.find("Warning") != std::string::npos) warnings.push_back(m.payload);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(editor.GetEditorObjects().GetCount(), 0);
  EXPECT_EQ(editor.GetMainGrid(), nullptr);
  EXPECT_EQ(World()->FindEntity("SupportGrid"), nullptr);
  EXPECT_EQ(World()->FindEntity("SelectRayCast"), nullptr);
  // The message must still go out with an empty payload; staying silent would leave the host with
  // the old tree.
  EXPECT_EQ(Sent("treedata").back().payload, "");
  // With nothing of the editor left, the world's changes in play send nothing.
  const size_t trees = Sent("treedata").size();
  // The number of trees is taken just before, so the comparison after the frame covers this spawn
  // and nothing earlier.
  World()->SpawnEntity("wp_new", "WAYPOINT");
  Step(0.02f);
  EXPECT_EQ(Sent("treedata").size(), trees);
  EXPECT_FALSE(World()->IsEditing());
  // Input goes back to the world. While edit mode is on the editor is the handler, as the next
  // test checks.
  EXPECT_EQ(Hud()->GetEventHandler(), World());
}

TEST_F(EditorTest, HighlightsFollowTheSelectionAndThePickAndTheFlagsHideObjects) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Step(0.02f);
  EXPECT_TRUE(World()->IsEditing());
  EXPECT_EQ(Hud()->GetEventHandler(), &editor);
  // Hover moves the entity, not just the pointer: wp_a now stands a tenth of the way along the
  // select ray and no longer at the position from the world file.
  cEditorObject* a = Hover("wp_a");
  cEditorObject* rock = ObjectOf("rock");
  // The clicks below act on what the ray picked, so without this pick every later check would fail
  // for an unrelated reason.
  ASSERT_EQ(editor.GetSelectRay()->GetPickedBody(), a);
  EXPECT_EQ(a->GetHighlight(), cEditorObject::kHovered);
  EXPECT_EQ(rock->GetHighlight(), cEditorObject::kPlain);

  // In fm_none a release does nothing more.
  Clear();
  Click(0);
  EXPECT_EQ(editor.GetSelection().GetCount(), 0);
  EXPECT_TRUE(Sent("entityproperties").empty());

  // A click selects one; again, it stays; with shift it leaves.
  Run("Editor/FunctionMode fm_select");
  Click(0);
  ASSERT_EQ(editor.GetSelection().GetCount(), 1);
  EXPECT_EQ(editor.GetCurrent(), a);
  Step(0.02f);
  EXPECT_EQ(a->GetHighlight(), cEditorObject::kSelectedHovered);
  Click(0);
  EXPECT_EQ(editor.GetCurrent(), a);
  EXPECT_EQ(editor.GetSelection().GetCount(), 1);
  // Counted since the Clear above: nothing from the click in fm_none, then one message for each of
  // the two selecting clicks, although the second changes nothing in the selection.
  EXPECT_EQ(Sent("entityproperties").size(), 2u);
  EXPECT_EQ(Keys().back(), "entityproperties");

  // A right click with shift changes nothing; a shift click toggles.
  Event(kEventKeyDown, kKeyLeftShift);
  EXPECT_TRUE(editor.IsShiftHeld());
  Click(2);
  EXPECT_EQ(editor.GetSelection().GetCount(), 1);
  Click(0);
  EXPECT_EQ(editor.GetSelection().GetCount(), 0);
  // Letting go of the only selected object clears the current one as well; the two are kept
  // separately and must agree here.
  EXPECT_EQ(editor.GetCurrent(), nullptr);
  Event(kEventKeyUp, kKeyLeftShift);
  EXPECT_FALSE(editor.IsShiftHeld());
  Click(0);
  // Moves the pointer off wp_a. The frames that follow let the ray and its pick catch up, so that
  // the hovered part of the highlight goes and the selected part stays.
  Ui()->SetMousePosition(20, 200);
  for (int i = 0; i < 4; ++i) Step(0.02f);
  EXPECT_EQ(a->GetHighlight(), cEditorObject::kSelected);

  // Waypoints are nulls; the grids are helpers.
  Run("Editor/sp \"View_Nulls\" 0");
  Run("Editor/sp \"View_Helpers\" 0");
  Step(0.02f);
  EXPECT_FALSE(a->IsVisible());
  // A hidden object must also stop taking the ray, or the pointer could pick something that can't
  // be seen. The rock is neither a null nor a helper and stays until View_Entities is cleared.
  EXPECT_FALSE(a->IsHittable());
  EXPECT_FALSE(a->GetLabel()->IsVisible());
  EXPECT_TRUE(rock->IsVisible());
  EXPECT_FALSE(editor.GetMainGrid()->IsVisible());
  EXPECT_FALSE(editor.GetSupportGrid()->IsVisible());
  Run("Editor/sp \"View_Entities\" 0");
  Step(0.02f);
  EXPECT_FALSE(rock->IsVisible());
  EXPECT_FALSE(rock->GetLabel()->IsVisible());

  // Backspace lets go of everything and says so; keys can be switched off.
  Clear();
  Key(kKeyBackspace);
  EXPECT_EQ(editor.GetSelection().GetCount(), 0);
  // With nothing selected the payload describes the world itself. Searching backwards from
  // position 0 can match only at the very start, so a result of 0 means "begins with"; the same
  // form is used in other checks.
  EXPECT_EQ(Last("entityproperties").rfind("GameWorld\r\nGAMEWORLD\r\n", 0), 0u);
  EXPECT_EQ(Count("211.00"), 0);
  Run("Editor/sp \"EnableKeys\" 0");
  Key(kKeyDelete);
  EXPECT_EQ(Count("211.00"), 0);
  Run("Editor/sp \"EnableKeys\" 1");
  Key(kKeyDelete);
  // The same key left the count at 0 while EnableKeys was 0. The selection is already empty here,
  // so Delete is acted on even when there is nothing to remove.
  EXPECT_EQ(Count("211.00"), 1);
}

TEST_F(EditorTest, DragsMoveOnlyPastTenUnitsAndLandOnTheSupportGrid) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Run("Editor/FunctionMode fm_move");
  cEditorObject* a = Hover("wp_a");
  ASSERT_EQ(editor.GetSelectRay()->GetPickedBody(), a);
  // The drag distance is measured from this point: a move of exactly 10.0 is still a click, 10.01
  // is a drag.
  const cVector press = World()->GetMousePosition();
  Event(kEventMouseDown, 0);
  EXPECT_EQ(editor.GetPressed(), a);
  Event(kEventMouseMove, press.x + 10.0f, press.y);
  editor.Update(0.02f);
  EXPECT_FALSE(editor.HasMoved());
  Event(kEventMouseMove, press.x + 10.01f, press.y);
  editor.Update(0.02f);
  EXPECT_TRUE(editor.HasMoved());
  // No click or command has selected anything in this test, so it is the drag itself that makes
  // the pressed object current.
  EXPECT_EQ(editor.GetCurrent(), a);
  const cVector start = a->GetTarget()->GetPosition();
  // The support grid is brought to the entity as the drag begins. The entity then follows the
  // ray's contact with that grid, which is why its z must stay at the starting value below.
  EXPECT_TRUE(Near(editor.GetSupportGrid()->GetPosition(), start));

  // The pressed entity follows the pointer over the grid's plane.
  Ui()->SetMousePosition(200, 140);
  for (int i = 0; i < 4; ++i) Step(0.02f);
  const cVector* contact = editor.GetSelectRay()->GetContactPoint(editor.GetSupportGrid());
  // Must stop the test when the ray misses the grid, as the pointer is dereferenced below.
  ASSERT_NE(contact, nullptr);
  const cVector now = a->GetTarget()->GetPosition();
  EXPECT_TRUE(Near(now, *contact));
  EXPECT_NEAR(now.z, start.z, 1e-3f);
  // Without this the checks above could pass for an entity that never left its place. The limit is
  // a squared distance, so 1.0 means more than one unit.
  EXPECT_GT(VectorDistanceSquared(now, start), 1.0f);
  // A drag's release leaves the selection alone.
  Event(kEventMouseUp, 0);
  // The one selected object is the one the drag took. A release treated as a click would run the
  // selection step a second time.
  EXPECT_EQ(editor.GetSelection().GetCount(), 1);
  EXPECT_FALSE(editor.HasMoved());

  // The wheel moves the camera ten units along its view, outside fm_none and fm_select.
  ceCamera* camera = World()->GetCamera();
  ASSERT_NE(camera, nullptr);
  // A copy, not a reference, since the camera moves below and is compared with where it stood.
  const cVector eye = camera->GetPosition();
  Run("Editor/FunctionMode fm_select");
  Event(kEventWheel, 120.0f);
  EXPECT_TRUE(Near(camera->GetPosition(), eye));
  Run("Editor/FunctionMode fm_camera");
  Event(kEventWheel, 120.0f);
  // Only the distance is checked here; the opposite wheel value then has to bring the camera back
  // to the same place, which shows that the sign sets the direction.
  EXPECT_NEAR(std::sqrt(VectorDistanceSquared(camera->GetPosition(), eye)), 10.0f, 1e-3f);
  Event(kEventWheel, -120.0f);
  EXPECT_TRUE(Near(camera->GetPosition(), eye));
}

TEST_F(EditorTest, CreateSpawnsOnTheGridAndConnectJoinsOneWay) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Run("Editor/FunctionMode fm_create");
  // Where no object lies, a click makes the create class under the create name.
  Ui()->SetMousePosition(40, 200);
  for (int i = 0; i < 3; ++i) Step(0.02f);
  ASSERT_EQ(editor.GetSelectRay()->GetPickedBody(), nullptr);
  Clear();
  Click(0);
  // No SetCreateParams was run in this test, so the class WAYPOINT and the name Unnamed are the
  // editor's starting values.
  cBody* made = World()->FindEntity("Unnamed");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType().Equals("WAYPOINT"), true);
  // The new entity becomes current without joining the selection, so code that works on one of the
  // two can't assume the other.
  EXPECT_EQ(editor.GetCurrent(), ObjectOf("Unnamed"));
  EXPECT_EQ(editor.GetSelection().GetCount(), 0);
  const std::vector<std::string> keys = Keys();
  ASSERT_GE(keys.size(), 3u);
  // Only the first three keys are compared, so further messages may follow. The order matters: the
  // tree with the new name goes out before the properties that refer to it.
  EXPECT_EQ((std::vector<std::string>(keys.begin(), keys.begin() + 3)),
            (std::vector<std::string>{"treedata", "materiallist", "entityproperties"}));
  EXPECT_NE(Last("treedata").find("Unnamed\r\n"), std::string::npos);
  EXPECT_EQ(Last("entityproperties").rfind("Unnamed\r\nWAYPOINT\r\n", 0), 0u);
  EXPECT_TRUE(Near(editor.GetSupportGrid()->GetPosition(), made->GetPosition()));
  // Moves the pointer aside, because the waypoint just made stands under the old position and
  // would be picked.
  Ui()->SetMousePosition(60, 200);
  for (int i = 0; i < 3; ++i) Step(0.02f);
  Click(0);
  // A name already in use gets a number appended: the second Unnamed becomes Unnamed1.
  EXPECT_NE(World()->FindEntity("Unnamed1"), nullptr);

  // Connect: a right press on another object joins the current one to it.
  Run("Editor/FunctionMode fm_connect");
  Run("Editor/SelectEntity wp_b");
  cEditorObject* rock = Hover("rock");
  ASSERT_EQ(editor.GetSelectRay()->GetPickedBody(), rock);
  Click(2);
  cBody* b = World()->FindEntity("wp_b");
  // In the world file only wp_a connects to anything, so this one connection must come from the
  // click. The count is asserted before the first connection is read.
  ASSERT_EQ(b->GetConnectionCount(), 1);
  EXPECT_EQ(b->GetConnection(0), World()->FindEntity("rock"));
  EXPECT_EQ(rock->GetTarget()->GetConnectionCount(), 0);
  Step(0.02f);
  cEditorObject* bo = ObjectOf("wp_b");
  ASSERT_EQ(bo->GetConnectionMarkerCount(), 1);
  EXPECT_EQ(bo->GetConnectionArrow(0)->GetRingCount(), 2);
}

TEST_F(EditorTest, ThePropertiesPayloadListsTheCurrentAndTheSelectedEntities) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Run("Editor/FunctionMode fm_select");
  cEditorObject* b = Hover("wp_b");
  ASSERT_EQ(editor.GetSelectRay()->GetPickedBody(), b);
  Run("Editor/SelectEntity wp_a");
  ShiftClick(0);
  ASSERT_EQ(editor.GetSelection().GetCount(), 2);
  // The object added last becomes the current one, which decides the order of the payload below.
  EXPECT_EQ(editor.GetCurrent(), b);

  // sep writes every selected entity.
  Run("Editor/sep Position 1 2 3");
  EXPECT_TRUE(Near(World()->FindEntity("wp_a")->GetPosition(), cVector{1, 2, 3}));
  EXPECT_TRUE(Near(World()->FindEntity("wp_b")->GetPosition(), cVector{1, 2, 3}));
  // No expectation follows: a property that no selected entity has must simply not stop the run.
  Run("Editor/sep NoSuchProperty 7");

  // Current first, then each other selected one after "***", no "Name" lines.
  Clear();
  Run("Editor/SendSelectInfo");
  ASSERT_EQ(Keys(), (std::vector<std::string>{"materiallist", "entityproperties"}));
  const std::string text = Last("entityproperties");
  // The expected text is built from what the entities save, so a property added to them needs no
  // change here.
  const std::string a = World()->FindEntity("wp_a")->SaveProperties().GetText();
  const std::string bb = World()->FindEntity("wp_b")->SaveProperties().GetText();
  // Copies the text line by line and leaves out those that begin with the ten characters of sp
  // "Name" and its trailing space. Line breaks are kept, because the payload is compared byte for
  // byte.
  auto withoutName = [](const std::string& lines) {
    std::string out;
    for (size_t at = 0; at < lines.size();) {
      size_t end = lines.find('\n', at);
      // The end lies one past the line break, or at the end of the text when the last line has
      // none. It is always beyond the start, so the loop moves on and finishes.
      end = end == std::string::npos ? lines.size() : end + 1;
      if (lines.compare(at, 10, "sp \"Name\" ") != 0) out += lines.substr(at, end - at);
      at = end;
    }
    return out;
  };
  // wp_b comes first although wp_a was selected earlier, because wp_b is the current one.
  EXPECT_EQ(text, "wp_b\r\nWAYPOINT\r\n" + withoutName(bb) + "***\r\nwp_a\r\nWAYPOINT\r\n" + withoutName(a));
  EXPECT_EQ(text.find("sp \"Name\""), std::string::npos);

  // A rename renames the object and sends the properties again.
  Clear();
  Run("Editor/SelectEntity wp_a");
  Run("Editor/SetEntityProperty Name Flower07");
  EXPECT_NE(World()->FindEntity("Flower07"), nullptr);
  EXPECT_NE(ObjectOf("Flower07"), nullptr);
  EXPECT_EQ(ObjectOf("wp_a"), nullptr);
  // One message from SelectEntity and one from the rename.
  ASSERT_EQ(Sent("entityproperties").size(), 2u);
  EXPECT_EQ(Last("entityproperties").rfind("Flower07\r\nWAYPOINT\r\n", 0), 0u);
  Step(0.02f);
  EXPECT_EQ(std::string(ObjectOf("Flower07")->GetLabel()->GetText().GetText()), "Flower07[WAYPOINT]");

  // No one selected (SelectEntity with no argument finds none): the world's block alone.
  Run("Editor/SelectEntity");
  EXPECT_EQ(editor.GetCurrent(), nullptr);
  const std::string world = Last("entityproperties");
  EXPECT_EQ(world.rfind("GameWorld\r\nGAMEWORLD\r\n", 0), 0u);
  EXPECT_EQ(world.find("***"), std::string::npos);
  // With nothing selected, sep writes to the world itself.
  Run("Editor/sep Width 222");
  EXPECT_EQ(World()->GetProperty("Width"), 222.0f);
}

TEST_F(EditorTest, EveryRemovalGoesThroughTheWorldAndDropsItsObjectAtOnce) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Run("Editor/FunctionMode fm_select");
  // Delete spares the camera and the helpers.
  cEditorObject* a = Hover("wp_a");
  Run("Editor/SelectEntity MainGrid");
  ShiftClick(0);
  // Selected together are a helper, which Delete must spare, and a waypoint, which it must remove.
  // The selection still has to end up empty, with the spared grid let go as well.
  ASSERT_EQ(editor.GetSelection().GetCount(), 2);
  EXPECT_EQ(editor.GetCurrent(), a);
  Clear();
  Key(kKeyDelete);
  EXPECT_EQ(World()->FindEntity("wp_a"), nullptr);
  EXPECT_NE(World()->FindEntity("MainGrid"), nullptr);
  EXPECT_EQ(ObjectOf("wp_a"), nullptr);
  EXPECT_EQ(editor.GetSelection().GetCount(), 0);
  EXPECT_EQ(Last("treedata").find("wp_a"), std::string::npos);
  EXPECT_EQ(Count("211.00"), 1);

  // Two removed in one frame, by other hands: both objects go at once, and
  // the next rebuild tells the host.
  Clear();
  Run("GameWorld/DespawnEntity rose");
  World()->RemoveEntity(World()->FindEntity("rock"));
  // Checked before any frame runs. An editor object refers to its entity as its target, so one
  // kept until the next rebuild would refer to a body already taken out of the world.
  EXPECT_EQ(ObjectOf("rose"), nullptr);
  EXPECT_EQ(ObjectOf("rock"), nullptr);
  Step(0.02f);
  // Both removals are reported by one tree message, sent by the rebuild in the frame and not by
  // each removal.
  ASSERT_EQ(Sent("treedata").size(), 1u);
  EXPECT_EQ(Last("treedata").find("rock"), std::string::npos);
  EXPECT_EQ(Last("treedata"), std::string(editor.TreeText().GetText()));

  // A load clears the editor's objects and the next frames wrap the new world.
  LoadAndPlay("LoadWorld edtest");
  Step(0.02f);
  // EditMode is not run again after the load, so edit mode itself must outlast the change of
  // world.
  EXPECT_NE(ObjectOf("wp_a"), nullptr);
  EXPECT_NE(editor.GetSupportGrid(), nullptr);
}

TEST_F(EditorTest, DeleteTakesAnEntityWithItsSelectedDescendantsAndASubObjectAlone) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Run("Editor/FunctionMode fm_select");
  for (const char* parent : {"wp_a", "rock"}) {
    // Off the select ray, which picks the parent.
    auto* stem = TNEW cBody();
    // Both parents get children of the same names. They are told apart by path, such as
    // wp_a|Stem|Leaf and rock|Stem|Leaf.
    stem->SetName("Stem");
    stem->SetPosition(40.0f, 40.0f, 0.0f);
    World()->FindEntity(parent)->AddChild(stem);
    auto* leaf = TNEW cBody();
    leaf->SetName("Leaf");
    stem->AddChild(leaf);
  }
  Run("Editor/sp \"View_SubObjects\" 1");
  ASSERT_NE(ObjectOf("wp_a|Stem|Leaf"), nullptr);

  // The entity and its grandchild, selected together.
  Run("Editor/SelectEntity wp_a|Stem|Leaf");
  cEditorObject* a = Hover("wp_a");
  ShiftClick(0);
  // The leaf was selected before its ancestor, and the Stem between them isn't selected at all.
  // Deletion must remove the whole branch without handling the leaf again once it has gone with
  // wp_a.
  ASSERT_EQ(editor.GetSelection().GetCount(), 2);
  ASSERT_EQ(editor.GetCurrent(), a);
  Clear();
  Key(kKeyDelete);
  EXPECT_EQ(World()->FindEntity("wp_a"), nullptr);
  for (const char* gone : {"wp_a", "wp_a|Stem", "wp_a|Stem|Leaf"}) EXPECT_EQ(ObjectOf(gone), nullptr) << gone;
  EXPECT_EQ(editor.GetSelection().GetCount(), 0);
  EXPECT_EQ(Last("treedata").find("wp_a"), std::string::npos);

  // A sub-object alone leaves its parent, which goes on without it.
  Run("Editor/SelectEntity rock|Stem");
  ASSERT_EQ(editor.GetSelection().GetCount(), 1);
  Key(kKeyDelete);
  cBody* rock = World()->FindEntity("rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->FindChild("Stem"), nullptr);
  // Only Stem was selected, yet Leaf loses its editor object too, because it hangs below Stem.
  EXPECT_EQ(ObjectOf("rock|Stem|Leaf"), nullptr);
  EXPECT_NE(ObjectOf("rock"), nullptr);
  Step(0.02f);
  EXPECT_EQ(Last("treedata"), std::string(editor.TreeText().GetText()));
}

TEST_F(EditorTest, TheScreenGoesOutAsAnImageWithinTheLinksBound) {
  cEditor& editor = Open();
  auto* material = cmatRenderTarget::Make();
  ASSERT_NE(material, nullptr);
  // The material and the editor's layer share one render target, so what the test does to the
  // material's input reaches the editor's screen.
  EXPECT_EQ(editor.GetLayer()->GetTarget(), material->GetTarget());
  cTexture* input = material->GetInput();
  ASSERT_NE(input, nullptr);
  // Gives the input a known size, from which the expected key and payload length follow.
  input->Create(input->GetName(), 64, 32, 3, cTexture::kSystemMemory, false);
  input->Prepare();
  Clear();
  Run("Editor/GetScreen");
  ASSERT_EQ(Keys(), (std::vector<std::string>{"image 64 32"}));
  // 64 x 32 is 2048 pixels, and at four bytes each that makes 8192. The width and height travel in
  // the key, not in the payload.
  EXPECT_EQ(Sent("image 64 32")[0].payload.size(), 8192u);

  // Too large for the link: refused with a line naming its size.
  input->Create(input->GetName(), 256, 256, 3, cTexture::kSystemMemory, false);
  input->Prepare();
  Clear();
  Run("Editor/GetScreen");
  EXPECT_TRUE(Keys().empty());
  // 256 x 256 pixels at four bytes are 262144 bytes, above the bound of 131008, so the image is
  // refused whole and not cut short.
  EXPECT_EQ(CountHolding("Cannot send 'image 256 256' to the editor. Its 262144 bytes are more than the link's 131008."), 1);

  // Nothing while a world loads.
  input->Create(input->GetName(), 64, 32, 3, cTexture::kSystemMemory, false);
  input->Prepare();
  Run("LoadWorld edtest");
  // The command alone does not put the game into the loading state; frames have to run until it
  // gets there.
  ASSERT_TRUE(StepUntil([&] { return game->GetState() == cGame::kStateLoading; }));
  Clear();
  Run("Editor/GetScreen");
  // An image of this size went out earlier in the test, so it is the loading state that holds it
  // back now.
  EXPECT_TRUE(Sent("image 64 32").empty());
  // Lets the load finish, so the test does not end in the middle of it.
  ASSERT_TRUE(StepUntil([&] { return game->GetState() == cGame::kStatePlaying; }));
}

TEST_F(EditorTest, GridPropertiesAreTheModelsAndConvertSafely) {
  Open();
  auto* grid = dynamic_cast<ceGrid*>(World()->SpawnEntity("g", "GRID"));
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->IsInGroup("Helpers"));
  EXPECT_EQ(grid->GetProperty("Size"), 25.0f);
  EXPECT_EQ(grid->GetProperty("Spacing"), 10.0f);
  EXPECT_EQ(grid->GetProperty("HighlightEvery"), 5.0f);
  EXPECT_EQ(grid->GetStringProperty("Color").GetText(), std::string("ff303030"));
  EXPECT_EQ(grid->GetStringProperty("ColorHighlight").GetText(), std::string("ff505050"));

  // Pairs of the value written and the value read back. Fractions are cut toward zero, a value too
  // large stops at the highest 32-bit integer, and NaN becomes 0. As a float, 2147483647 is
  // rounded to 2147483648, on both sides of the comparison.
  const std::pair<float, float> sizes[] = {{2.9f, 2.0f},
                                           {-2.9f, -2.0f},
                                           {1e10f, 2147483647.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& [written, read] : sizes) {
    grid->SetProperty("Size", written);
    grid->SetProperty("HighlightEvery", written);
    EXPECT_EQ(grid->GetProperty("Size"), read) << written;
    // The NaN row leaves the highlight step at 0, so the model's Prepare must cope with a zero
    // step as well as with negative and huge sizes.
    EXPECT_EQ(grid->GetProperty("HighlightEvery"), read) << written;
    // The model draws, or keeps its last lines, without overrunning.
    grid->GetGrid()->Prepare(cMatrix(), true);
  }
  grid->SetProperty("Size", 2.0f);
  grid->SetProperty("HighlightEvery", 1.0f);
  grid->GetGrid()->Prepare(cMatrix(), true);
  // Twenty fits a size of 2: five lines in each direction, from -2 to 2, with two ends each, so 5
  // x 2 x 2.
  EXPECT_EQ(grid->GetGrid()->GetVertexCount(), 20);

  // Colours are read as hexadecimal up to the first character that doesn't fit: 12zz gives 12 and
  // zz gives 0. More than 32 bits stops at ffffffff. Reading back gives lower case without leading
  // zeros.
  const std::pair<const char*, const char*> colors[] = {
      {"00FF0000", "ff0000"}, {"zz", "0"}, {"12zz", "12"}, {"1FFFFFFFF", "ffffffff"}};
  for (const auto& [written, read] : colors) {
    grid->SetStringProperty("Color", written);
    EXPECT_EQ(grid->GetStringProperty("Color").GetText(), std::string(read)) << written;
  }
  grid->SetStringProperty("Color", "00FF0000");
  // The leading zeros are missing only from the text; the model holds the full 32-bit value.
  EXPECT_EQ(grid->GetGrid()->m_LineColor, 0x00FF0000u);
}

TEST_F(EditorTest, EditorObjectsShowTheirEntitysKindConnectionsAndLabel) {
  cEditor& editor = Open();
  Run("Editor/EditMode 1");
  Step(0.02f);
  // The look expected for one entity's object: the ring's radius and number of points, and the
  // colour of its pointer.
  struct sKind {
    const char* entity;
    float radius;
    int32_t points;
    uint32_t pointer;
  };
  const sKind kinds[] = {
      {"wp_a", 1.5f, 3, 0xFFFF8000u}, {"MainGrid", 2.5f, 4, 0xFF0000FFu}, {"rock", 4.0f, 6, 0xFF80FF80u}};
  for (const sKind& kind : kinds) {
    cEditorObject* object = ObjectOf(kind.entity);
    ASSERT_NE(object, nullptr) << kind.entity;
    EXPECT_FLOAT_EQ(object->GetRadius(), kind.radius) << kind.entity;
    EXPECT_EQ(object->GetRing()->GetPointsPerRing(), kind.points) << kind.entity;
    EXPECT_EQ(object->GetPointer()->GetColor(), kind.pointer) << kind.entity;
    EXPECT_TRUE(object->IsInGroup("EOs"));
    EXPECT_FALSE(object->IsInGroup("PhysicsEntities"));
  }
  cEditorObject* rock = ObjectOf("rock");
  EXPECT_EQ(std::string(rock->GetLabel()->GetText().GetText()), "rock[STATIC]");
  EXPECT_EQ(rock->GetLabel()->GetColor(), 0x8080FF80u);
  rock->SetHighlight(cEditorObject::kHovered);
  // Hovering changes only the top byte, the opacity, from 80 to FF. It takes effect at once, with
  // no frame in between.
  EXPECT_EQ(rock->GetLabel()->GetColor(), 0xFF80FF80u);

  // The arrow runs from the entity to the one it connects to, frame after frame.
  for (int i = 0; i < 3; ++i) Step(0.02f);
  cEditorObject* a = ObjectOf("wp_a");
  ASSERT_EQ(a->GetConnectionMarkerCount(), 1);
  cRadialPoly* arrow = a->GetConnectionArrow(0);
  // The tip: the last ring's first point, in the arrow's frame.
  const auto* vertices = reinterpret_cast<const float*>(arrow->GetVertices());
  // The stride is in bytes, while the vertices are read as an array of four-byte floats, so it is
  // divided by four to step from vertex to vertex.
  const int32_t stride = arrow->GetStride() / 4;
  cVector tip{vertices[stride * 6], vertices[stride * 6 + 1], vertices[stride * 6 + 2]};
  VectorTransformInPlace(tip, arrow->GetLocalMatrix());
  // From the world file, (-10, 5, 0) minus (10, 20, -5) gives (-20, -15, 5). The tip is therefore
  // an offset from wp_a and not a place in the world.
  const cVector d{-20.0f, -15.0f, 5.0f};  // wp_b minus wp_a
  EXPECT_NEAR(tip.x, d.x, 1e-3f);
  EXPECT_NEAR(tip.y, d.y, 1e-3f);
  EXPECT_NEAR(tip.z, d.z, 1e-3f);
  // Red at the shaft, clear at the tip.
  uint32_t shaft = 0, point = 0;
  // The colour sits in the fourth slot, after x, y and z. Copying the bytes keeps its bits, where
  // reading it as a float and converting would change the value.
  std::memcpy(&shaft, &vertices[stride * 3 + 3], 4);
  std::memcpy(&point, &vertices[stride * 6 + 3], 4);
  EXPECT_EQ(shaft, 0xFFFF0000u);
  EXPECT_EQ(point, 0u);
  Run("Editor/SelectEntity wp_a");
  Run("Editor/FunctionMode fm_select");
  Run("Editor/DisconnectSelected");
  EXPECT_EQ(a->GetTarget()->GetConnectionCount(), 0);
  Step(0.02f);
  // The marker goes in the frame after the connection does, so the step before this check is
  // needed.
  EXPECT_EQ(a->GetConnectionMarkerCount(), 0);
  (void)editor;
}

}  // namespace
