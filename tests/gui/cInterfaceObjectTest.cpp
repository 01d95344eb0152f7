/*
 * Checks the base widget by itself: timed moves, hit tests, drags, event codes, properties and
 * layout. Most tests call the widget's methods directly and read its position or the recorder's
 * lines, so the interface's own mouse handling takes no part; only the layout test runs a frame.
 * Positions are relative to the parent, while hit tests take a point in the coordinates the
 * outermost widget stands in.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "core/cProperty.h"
#include "graphics/cModel.h"
#include "support/LogCapture.h"

namespace {

using Events = std::vector<std::string>;

class InterfaceObjectTest : public GuiTest {};

TEST_F(InterfaceObjectTest, ADelayedMovePassesOnOnlyWhatIsLeftOfTheDelay) {
  // The body's update sees the step's time: a child body's model fade shows it.
  cInterfaceObject* w = AddWidget("Mover", 0, 0, 10, 10);
  // The arguments after the kind of move are the target x and y, then 0.5 s of travel after 0.25 s
  // of delay.
  w->MoveTo(false, cInterfaceObject::kMoveLinear, 100.0f, 0.0f, 0.5f, 0.25f);
  const float steps[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
  std::vector<float> xs;
  for (float step : steps) {
    w->Update(step, step);
    xs.push_back(w->GetX());
  }
  // Two steps of delay, then 0.2 and 0.4 s of the move, then past its end.
  ASSERT_EQ(xs.size(), 5u);
  EXPECT_FLOAT_EQ(xs[0], 0.0f);
  EXPECT_FLOAT_EQ(xs[1], 0.0f);
  // The second step needs only 0.05 s to end the delay, and its other 0.15 s are not given to the
  // move. So the third step is the first to count: 0.2 / 0.5 of 100 is 40.
  EXPECT_NEAR(xs[2], 40.0f, 1e-4f);
  EXPECT_NEAR(xs[3], 80.0f, 1e-4f);
  // The move has now had 0.6 s of its 0.5 and stops at the target instead of passing it.
  EXPECT_FLOAT_EQ(xs[4], 100.0f);
  EXPECT_FALSE(w->IsMoving());
}

TEST_F(InterfaceObjectTest, EaseCoversThreeQuartersByHalfTimeAndHideAtEndHides) {
  cInterfaceObject* w = AddWidget("Mover", 0, 0, 10, 10);
  // The leading true asks for the widget to be hidden once the move ends.
  w->MoveTo(true, cInterfaceObject::kMoveEase, 0.0f, 200.0f, 1.0f, 0.0f);
  w->Update(0.5f, 0.5f);
  // At half the time a linear move would stand at 100; the ease has covered 150 of the 200.
  EXPECT_FLOAT_EQ(w->GetY(), 150.0f);
  EXPECT_FALSE(w->IsHidden());
  // The total of 1.1 s passes the end, which both fixes y at the target and hides the widget.
  w->Update(0.6f, 0.6f);
  EXPECT_FLOAT_EQ(w->GetY(), 200.0f);
  EXPECT_TRUE(w->IsHidden());

  // Hidden before a move that hides at its end: it stays hidden; one that
  // does not shows it at once. A move of no time never runs.
  w->MoveTo(true, cInterfaceObject::kMoveLinear, 0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_TRUE(w->IsHidden());
  w->MoveTo(false, cInterfaceObject::kMoveLinear, 50.0f, 50.0f, 0.0f, 0.0f);
  EXPECT_FALSE(w->IsHidden());
  w->Update(1.0f, 1.0f);
  // The move of no time showed the widget but did not carry it to 50.
  EXPECT_FLOAT_EQ(w->GetX(), 0.0f);
}

TEST_F(InterfaceObjectTest, HitTestsIncludeTheEdgesAndPassClickThroughPanels) {
  cInterfaceObject* panel = AddWidget("Panel", 100, 100, 400, 200);
  panel->SetClickThrough(true);
  auto* button = TNEW cInterfaceObject();
  button->SetName("Button");
  // Relative to the panel, so on the screen the button spans x 150 to 250 and y 150 to 190, both
  // ends included.
  button->SetRect(50, 50, 100, 40);
  button->SetClickThrough(false);
  panel->AddChild(button);
  struct sCase {
    float x, y;
    cInterfaceObject* hit;
  } cases[] = {
      {150, 150, button},  {250, 190, button},                        // the right and bottom edges belong to it
      {251, 190, nullptr}, {250, 191, nullptr}, {300, 250, nullptr},  // elsewhere on the panel: through it
  };
  // HitTest gives null where neither the child nor the panel itself takes the point.
  for (const sCase& c : cases) EXPECT_EQ(panel->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  // Now the panel takes the points its button does not cover, up to its own edges at 100 + 400 and
  // 100 + 200.
  panel->SetClickThrough(false);
  EXPECT_EQ(panel->HitTest(300, 250), panel);
  EXPECT_EQ(panel->HitTest(500, 300), panel);
  EXPECT_EQ(panel->HitTest(501, 300), nullptr);
  // Neither an invisible nor a hidden widget takes the pointer.
  button->SetVisible(false);
  // The point is on the button, but the search goes on to the panel behind it.
  EXPECT_EQ(panel->HitTest(150, 150), panel);
  button->SetVisible(true);
  button->SetHidden(true);
  EXPECT_EQ(panel->HitTest(150, 150), panel);
}

TEST_F(InterfaceObjectTest, DragsStayInsideTheParentAndTellTheAskedMovement) {
  cInterfaceObject* parent = AddWidget("Parent", 0, 0, 400, 300);
  auto* w = TNEW cInterfaceObject();
  w->SetName("Dragged");
  // A widget of 100 x 50 in a parent of 400 x 300 can have x from 0 to 300 and y from 0 to 250.
  w->SetRect(100, 100, 100, 50);
  w->SetEventHandler(&recorder);
  parent->AddChild(w);
  w->OnDrag(10, 10);
  EXPECT_TRUE(recorder.events.empty()) << "not draggable: no movement and no event";
  EXPECT_FLOAT_EQ(w->GetX(), 100.0f);
  w->SetDraggable(true);
  // 100 + 250 would be 350, so x is held at 300.
  w->OnDrag(250, 0);
  EXPECT_FLOAT_EQ(w->GetX(), 300.0f);
  // 300 - 320 and 100 - 200 are both negative, so both coordinates are held at 0.
  w->OnDrag(-320, -200);
  EXPECT_FLOAT_EQ(w->GetX(), 0.0f);
  EXPECT_FLOAT_EQ(w->GetY(), 0.0f);
  w->OnDrag(0, 1000);
  EXPECT_FLOAT_EQ(w->GetY(), 250.0f);
  // The handler is told the movement asked for, not the shorter one that was made.
  EXPECT_EQ(recorder.events, (Events{"7 Dragged 250 0", "7 Dragged -320 -200", "7 Dragged 0 1000"}));
  // A top widget stays inside the interface.
  parent->SetDraggable(true);
  parent->OnDrag(5000, 5000);
  // The limits are the interface's size less the widget's: 1600 - 400 and 1200 - 300.
  EXPECT_FLOAT_EQ(parent->GetX(), 1200.0f);
  EXPECT_FLOAT_EQ(parent->GetY(), 900.0f);
}

TEST_F(InterfaceObjectTest, EveryInputGoesToTheHandlerWithItsCode) {
  auto* w = TNEW cInterfaceObject();
  w->SetName("W");
  w->SetId(7);
  w->OnClick(0);  // no handler: nothing happens
  w->SetEventHandler(&recorder);
  w->OnMouseMove(3, 4);
  w->OnMouseEnter();
  w->OnMouseLeave();
  // Buttons other than 0 are used here because the recorder leaves out x and y when both are 0,
  // which would hide the number.
  w->OnMouseDown(2);
  w->OnMouseUp(1);
  w->OnClick(2);
  w->OnDoubleClick();
  w->OnDropOver(w);
  w->OnDrop(w);
  // The low 16 bits are 0xFF88, that is 65416, and 65416 - 65536 = -120.
  w->OnWheel(0x1FF88);  // the low 16 bits as a signed number
  w->OnKeyDown(28);
  w->OnKeyUp(28);
  w->OnChar('x');
  // The button, wheel, key or character number travels in x with y at 0. The two drop events carry
  // the other widget in the arg instead.
  EXPECT_EQ(recorder.events, (Events{"0 W 3 4", "1 W", "2 W", "3 W 2 0", "4 W 1 0", "5 W 2 0", "6 W", "8 W arg",
                                     "9 W arg", "10 W -120 0", "11 W 28 0", "12 W 28 0", "13 W 120 0"}));
  for (int32_t id : recorder.ids) EXPECT_EQ(id, 7);
  // It never joined the interface, so the test owns it.
  delete w;
}

TEST_F(InterfaceObjectTest, PositionAndSizeAreTheWidgetsPropertiesAndNameStaysTheModules) {
  cLogCapture log;
  auto* w = TNEW cInterfaceObject();
  EXPECT_STREQ(w->GetName().GetText(), "InterfaceObject0000");
  EXPECT_STREQ(w->GetType().GetText(), "INTERFACEOBJECT");
  // A new widget starts at the full size of the interface.
  EXPECT_FLOAT_EQ(w->GetWidth(), 1600.0f);
  EXPECT_FLOAT_EQ(w->GetHeight(), 1200.0f);
  w->SetProperty("IPosition", 12.0f, 0);
  w->SetProperty("IPosition", 34.0f, 1);
  // Only the width is written. The height, which was 1200, is replaced as well when the property
  // commits.
  w->SetProperty("Size", 56.0f, 0);
  EXPECT_FLOAT_EQ(w->GetX(), 12.0f);
  EXPECT_FLOAT_EQ(w->GetY(), 34.0f);
  EXPECT_FLOAT_EQ(w->GetWidth(), 56.0f);
  EXPECT_TRUE(w->NeedsLayout());
  // A value the property does not hold yet commits as 0.
  EXPECT_FLOAT_EQ(w->GetHeight(), 0.0f);
  EXPECT_FLOAT_EQ(w->GetProperty("Size", 1), 0.0f);
  w->SetStringProperty("Name", "Renamed");
  EXPECT_STREQ(w->GetName().GetText(), "Renamed");
  EXPECT_STREQ(w->GetStringProperty("Name").GetText(), "Renamed");
  // Earlier messages are dropped, so that the one warning expected next stands alone in the log.
  log.Clear();
  // The result is not looked at; the call is made for the warning. The widget's position is known
  // as "IPosition", not by this name.
  w->GetProperty("Position", 0);
  EXPECT_EQ(log.Only(),
            "Renamed[INTERFACEOBJECT]: Warning: Cannot update property 'Position'. Update not implemented.");
  delete w;
}

TEST_F(InterfaceObjectTest, LayoutRunsOnceInTheTransformAndClipsTheModels) {
  cInterfaceObject* w = AddWidget("Clipped", 10, 20, 300, 40);
  auto* model = TNEW cModel();
  w->AddModel(model);
  w->SetClipModels(true);
  // The request is made after the model is added and clipping is on, so that the layout of the
  // next frame covers both.
  w->NeedLayout();
  Frame();
  EXPECT_FALSE(w->NeedsLayout());
  EXPECT_FLOAT_EQ(model->GetClipWidth(), 300.0f);
  EXPECT_FLOAT_EQ(model->GetClipHeight(), 40.0f);
  const cVector at = w->GetWorldPosition();
  EXPECT_FLOAT_EQ(at.x, 10.0f);
  EXPECT_FLOAT_EQ(at.y, 20.0f);
}

}  // namespace
