/*
 * Routes mouse and keyboard input to a tree of widgets and owns the widgets at its top. Presses,
 * releases and pointer moves arrive between frames and are recorded as pending; the update turns
 * them into widget calls in a fixed order, then lets the layer update. Typed characters and wheel
 * steps go straight through. A called widget may delete itself or others, so a dying widget clears
 * the plain pointers to it through ForgetObject, and the update tests the pressed one again before
 * each step. While the console line is open it takes the keys.
 */
#include "gui/cInterface.h"

#include <cstring>

#include "app/cScreen.h"
#include "core/cCommand.h"
#include "core/cConsole.h"
#include "core/cInterpreter.h"
#include "graphics/cRenderer.h"
#include "gui/cFader.h"
#include "gui/cFont.h"
#include "gui/cInterfaceObject.h"
#include "gui/cMousePointer.h"
#include "platform/api/cPlatform.h"
#include "platform/api/cPlatformWindow.h"
#include "sound/cSoundManager.h"

namespace {
cInterface* g_Interface = nullptr;

const char* const kPointerImage = "gui/gizmos/cursor_v1_a";
const char* const kPressedPointerImage = "gui/gizmos/cursor_v1_b";
}  // namespace

cInterface::cInterface() {
  m_Type = "INTERFACE";
  m_Name = "Interface";
  SetSortKey(kSortKey);
  m_TreeDrawn = true;
  EnableBodyUpdates();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // Commands are registered once per type name; a second interface finds them there and adds none.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) {
    interpreter->AddCommand(this, kMouseMove, "mousemove 0 0");
    interpreter->AddCommand(this, kMouseMax, "mousemax 1280 1024");
    interpreter->AddCommand(this, kMouseDown, "mousedown 1");
    interpreter->AddCommand(this, kMouseUp, "mouseup 1");
    interpreter->AddCommand(this, kMouseWheel, "mousewheel 120");
    interpreter->AddCommand(this, kConsole, "console 1");
  }
  g_Interface = this;
}

cInterface::~cInterface() {
  Release();
  m_Fonts.Clear();
  // Comes after Release, whose deleted widgets still look the interface up to be forgotten.
  if (g_Interface == this) g_Interface = nullptr;
}

cInterface* cInterface::GetInterface() { return g_Interface; }

void cInterface::ExecuteCommand(cCommand* command) {
  const auto number = [command](int32_t i) { return command->GetArgInt(i); };
  switch (command->GetId()) {
    case kMouseMove:
      SetMousePosition(static_cast<int16_t>(number(0)), static_cast<int16_t>(number(1)));
      break;
    case kMouseMax:
      SetMouseMax(number(0), number(1));
      break;
    case kMouseDown:
      OnMouseDown(number(0));
      break;
    case kMouseUp:
      OnMouseUp(number(0));
      break;
    case kMouseWheel:
      if (m_Hovered) m_Hovered->OnWheel(static_cast<int16_t>(number(0)));
      break;
    case kConsole:
      // Opens (1) or closes (0) the console's input line.
      if (cConsole* console = cConsole::GetInstance()) {
        if (number(0) != 0)
          console->OpenInput();
        else
          console->CloseInput();
      }
      break;
    default:
      break;
  }
}

void cInterface::AddTopWidget(cInterfaceObject* widget, const cString& name, int32_t sortKey) {
  widget->CreateVisuals();
  widget->SetSortKey(sortKey);
  widget->SetName(name);
  AddChild(widget);
  m_Roots.Add(widget);
}

void cInterface::Init() {
  if (m_Initialised) return;
  SetOrtho(cInterfaceObject::GetInterfaceWidth(), cInterfaceObject::kHeight, 0.0f, 0.0f);
  if (cRenderer* renderer = cRenderer::Get()) renderer->AddLayer(this);

  m_TopFader = TNEW cFader();
  AddTopWidget(m_TopFader, "TopFader", 6000);
  m_MiddleFader = TNEW cFader();
  AddTopWidget(m_MiddleFader, "MiddleFader", 3000);
  m_BottomFader = TNEW cFader();
  AddTopWidget(m_BottomFader, "BottomFader", 0);
  // The screen fades in from black at start-up.
  m_TopFader->SetOpaque();
  // From level 1 at a rate of 0.5 a second. Without SetOpaque first the level would be 0 and the
  // fade over at once.
  m_TopFader->FadeIn(2.0f);

  m_Pointer = TNEW cMousePointer();
  AddTopWidget(m_Pointer, "MousePointer", cMousePointer::kSortKey);
  m_Pointer->SetImage(kPointerImage);

  AcquireKeyboard();
  // GetFont falls back to the first font in the list, so the order of these two matters.
  LoadFont("system");
  LoadFont("menufont_01");
  SortObjects();
  m_Initialised = true;
}

void cInterface::Release() {
  if (!m_Initialised) return;
  ClearMouseTargets();
  while (m_Roots.GetCount() > 0) {
    cBody* body = m_Roots[0];
    m_Roots.RemoveAt(0);
    // Bodies the layer made for bare models are the layer's to delete.
    auto* widget = dynamic_cast<cInterfaceObject*>(body);
    if (!widget || widget->GetParent() != this) continue;
    RemoveChild(widget);
    // With no parent left, the widget's destructor does not try to remove it from the interface a
    // second time.
    widget->SetParent(nullptr);
    widget->Clear();
    delete widget;
  }
  m_Pointer = nullptr;
  m_TopFader = m_MiddleFader = m_BottomFader = nullptr;
  for (cFont* font : m_Fonts) delete font;
  m_Fonts.SetCount(0);
  if (cKeyboardService* keyboard = GetPlatform().keyboard) keyboard->Unacquire();
  std::memset(m_Keys, 0, sizeof(m_Keys));
  std::memset(m_Swallowed, 0, sizeof(m_Swallowed));
  m_Initialised = false;
}

void cInterface::Update(float dt) {
  if (m_Pointer) m_Pointer->SetVisible(m_CustomCursors);

  cKeyboardService* keyboard = GetPlatform().keyboard;
  if (keyboard)
    keyboard->ReadFrame(m_Frame);
  else
    std::memset(m_Frame, 0, sizeof(m_Frame));
  // m_Keys holds the state already reported, so a key held over many frames gives one OnKeyDown
  // and, once let go, one OnKeyUp. The entry changes before the call, so a handler that asks
  // IsKeyHeld gets the new state.
  for (int32_t k = 0; k < cKeyboardService::kKeyCount; ++k) {
    if (m_Keys[k] && m_Frame[k] != cKeyboardService::kHeld) {
      m_Keys[k] = 0;
      OnKeyUp(k);
    } else if (!m_Keys[k] && m_Frame[k] == cKeyboardService::kHeld) {
      m_Keys[k] = 1;
      OnKeyDown(k);
    }
  }

  m_TimeSincePress += dt;
  if (m_PointerMoved) {
    cVector at;
    GetMousePosition(&at);
    m_PointerMoved = false;
    OnMouseMove(at.x, at.y);
  }

  // A handler may delete the pressed widget; every step looks again.
  if (m_Pressed && m_PressPending) {
    m_PressPending = false;
    m_Pressed->OnMouseDown(m_PressButton);
  }
  if (m_Pressed && m_ReleasePending) {
    m_ReleasePending = false;
    m_Pressed->OnMouseUp(m_ReleaseButton);
  }
  if (m_Pressed && m_DoubleClickPending) {
    // A double click replaces the click, drag and drop recorded for the same update.
    m_DoubleClickPending = m_ClickPending = m_DragPending = m_DropPending = false;
    m_Pressed->OnDoubleClick();
  } else if (m_Pressed && m_ClickPending) {
    m_ClickPending = false;
    m_Pressed->OnClick(m_ClickButton);
  }
  if (m_Pressed && m_DragPending) {
    m_DragPending = false;
    // Movement since the last drag event, or since the press for the first one: pressed at (100,
    // 100) and now at (107, 108), the widget gets (7, 8).
    const float dx = m_PointerX - m_LastDragX, dy = m_PointerY - m_LastDragY;
    m_LastDragX = m_PointerX;
    m_LastDragY = m_PointerY;
    m_Pressed->OnDrag(dx, dy);
  }
  if (m_Pressed && m_DropPending) {
    m_DropPending = false;
    // The widget now under the pointer gets OnDropOver; the one under it at the release gets
    // OnDrop. Either may have gone by then, hence the tests.
    if (m_Hovered) m_Hovered->OnDropOver(m_Pressed);
    if (m_ReleaseObject && m_Pressed) m_ReleaseObject->OnDrop(m_Pressed);
  }
  if (!m_Pressed) {
    // Nothing is pressed, so what was recorded has no receiver and must not reach a widget pressed
    // later.
    m_PressPending = m_ReleasePending = m_ClickPending = m_DoubleClickPending = false;
    m_DragPending = m_DropPending = false;
  }

  // Comes last, so that positions and sizes changed by the handlers above count in this frame.
  cLayer::Update(dt);
}

void cInterface::SetMouseMax(int32_t width, int32_t height) {
  m_WindowWidth = width;
  m_WindowHeight = height;
}

void cInterface::SetMousePosition(int16_t x, int16_t y) {
  m_PixelX = x;
  m_PixelY = y;
  m_PointerMoved = true;
}

void cInterface::GetMousePosition(cVector* out) const {
  // A window of no size leaves the pixels as they are rather than dividing by 0.
  const float w = m_WindowWidth > 0 ? static_cast<float>(m_WindowWidth) : cInterfaceObject::GetInterfaceWidth();
  const float h = m_WindowHeight > 0 ? static_cast<float>(m_WindowHeight) : cInterfaceObject::kHeight;
  // Scales pixels to interface units: row 384 of a 768-pixel window is half of kHeight.
  // GetInterfaceWidth is 0 without a renderer, hence the test on w.
  out->x = w > 0.0f ? m_PixelX * cInterfaceObject::GetInterfaceWidth() / w : 0.0f;
  out->y = m_PixelY * cInterfaceObject::kHeight / h;
  out->z = 0.0f;
}

void cInterface::OnMouseMove(float x, float y) {
  m_PointerX = x;
  m_PointerY = y;
  if (m_Pointer) {
    m_Pointer->SetRect(x, y, 0.0f, 0.0f);
  }
  cInterfaceObject* under = GetObjectAt(false);
  if (under != m_Hovered) {
    cInterfaceObject* left = m_Hovered;
    // Set before the calls: if the leave handler deletes the new widget, ForgetObject clears
    // m_Hovered and the enter call is skipped.
    m_Hovered = under;
    if (left) left->OnMouseLeave();
    if (under && m_Hovered == under) under->OnMouseEnter();
  }
  if (m_Hovered) {
    // Takes off the position of the widget and of each widget above it: the pointer at (130, 70)
    // over a widget at (10, 5) in a panel at (100, 50) gives (20, 15).
    float localX = x, localY = y;
    for (cModule* m = m_Hovered; m && m != this; m = m->GetParent()) {
      auto* widget = dynamic_cast<cInterfaceObject*>(m);
      if (!widget) break;
      localX -= widget->GetX();
      localY -= widget->GetY();
    }
    m_Hovered->OnMouseMove(localX, localY);
  }
  if (m_Pressed && m_ButtonHeld) {
    const float dx = x - m_PressX, dy = y - m_PressY;
    // Squared distance from the press point: (6, 8) gives 100 and is no drag yet, (7, 8) gives 113
    // and is.
    if (dx * dx + dy * dy > kDragDistanceSquared) m_DragPending = true;
  }
}

void cInterface::OnMouseDown(int32_t button) {
  // Disabled widgets are included so that a press on one can be told from a press on nothing and
  // answered with a sound.
  cInterfaceObject* under = GetObjectAt(true);
  // The previous release's events go out before this press is recorded.
  if (m_DropPending) Update(0.0f);
  m_PressPending = true;
  m_PressButton = button;
  m_PressX = m_LastDragX = m_PointerX;
  m_PressY = m_LastDragY = m_PointerY;
  // m_Pressed still names the widget of the last press, though the button is up; a second press on
  // it 0.3 seconds later is a double click, one after 0.5 is not.
  if (under == m_Pressed && m_TimeSincePress < kDoubleClickTime) m_DoubleClickPending = true;
  m_TimeSincePress = 0.0f;
  if (under && under->IsEnabled()) {
    m_Pressed = under;
  } else {
    m_Pressed = nullptr;
    if (under) {
      if (cSoundManager* sound = cSoundManager::GetSoundManager())
        sound->Play("sfx/menu_disabled", 0.6f, 0.0f, 1.0f, false);
    }
  }
  m_ButtonHeld = true;
  if (m_Pointer) m_Pointer->SetImage(kPressedPointerImage);
}

void cInterface::OnMouseUp(int32_t button) {
  cInterfaceObject* under = GetObjectAt(false);
  m_ReleasePending = true;
  m_ReleaseButton = button;
  m_ClickButton = button;
  // A release over the pressed widget is a click; over another enabled widget it is a drop; over
  // none it is neither.
  if (under == m_Pressed) m_ClickPending = true;
  m_ReleaseObject = under;
  if (under != m_Pressed && under && m_Pressed) m_DropPending = true;
  m_ButtonHeld = false;
  if (m_Pointer) m_Pointer->SetImage(kPointerImage);
}

void cInterface::OnMouseWheel(int32_t delta) {
  if (m_Hovered) m_Hovered->OnWheel(delta);
}

// Null for an index past the end as well as for a body that is no widget, so the loops over the
// roots hold up when a handler shortens the list.
cInterfaceObject* cInterface::TopWidget(int32_t i) const {
  return i >= 0 && i < m_Roots.GetCount() ? dynamic_cast<cInterfaceObject*>(m_Roots[i]) : nullptr;
}

void cInterface::OnKeyDown(int32_t key) {
  cConsole* console = cConsole::GetInstance();
  if (console && console->IsInputOn()) {
    // Its release is the console's too, also after Escape has closed the line.
    m_Swallowed[key] = 1;
    if (key == kKeyEscape || key == kKeyConsole) console->CloseInput();
    return;
  }
  if (key == kKeyConsole && console) {
    // The console key opens the line instead of reaching the widgets; its
    // character has gone to them already, before the frame saw the key.
    m_Swallowed[key] = 1;
    console->OpenInput();
    return;
  }
  // The lowest widget, normally the bottom fader, is left out.
  for (int32_t i = m_Roots.GetCount() - 1; i >= 1; --i) {
    if (cInterfaceObject* widget = TopWidget(i)) widget->OnKeyDown(key);
  }
}

void cInterface::OnKeyUp(int32_t key) {
  cConsole* console = cConsole::GetInstance();
  const bool swallowed = m_Swallowed[key] != 0;
  m_Swallowed[key] = 0;
  if (swallowed || (console && console->IsInputOn())) return;
  for (int32_t i = m_Roots.GetCount() - 1; i >= 1; --i) {
    if (cInterfaceObject* widget = TopWidget(i)) widget->OnKeyUp(key);
  }
}

bool cInterface::IsConsoleKeyDown() const {
  if (m_Keys[kKeyConsole]) return true;
  uint8_t now[cKeyboardService::kKeyCount];
  cKeyboardService* keyboard = GetPlatform().keyboard;
  return keyboard && keyboard->GetState(now) && now[kKeyConsole] == cKeyboardService::kHeld;
}

void cInterface::OnChar(int32_t character) {
  cConsole* console = cConsole::GetInstance();
  // The console key opens and closes the line and is never typed into it,
  // neither as it is held nor as it is pressed to close it.
  if (console && console->IsInputOn()) {
    if (!IsConsoleKeyDown()) console->OnKey(character);
    return;
  }
  // Nor do its repeats reach the widgets while it is held after closing the line.
  if (m_Swallowed[kKeyConsole] && IsConsoleKeyDown()) return;
  for (int32_t i = m_Roots.GetCount() - 1; i >= 1; --i) {
    if (cInterfaceObject* widget = TopWidget(i)) widget->OnChar(character);
  }
}

void cInterface::AcquireKeyboard() {
  if (cKeyboardService* keyboard = GetPlatform().keyboard) keyboard->Acquire();
}

// Searches from the highest sort key down and stops at the first hit. A disabled hit gives null
// instead of a search further down, so a disabled widget still covers what lies behind it. The
// position tested is the one the last update set.
cInterfaceObject* cInterface::GetObjectAt(bool includeDisabled) {
  cPlatformWindow* window = cScreen::GetMainWindow();
  if (!window || !window->IsForeground()) return nullptr;
  cInterfaceObject* hit = nullptr;
  for (int32_t i = m_Roots.GetCount() - 1; i >= 0 && !hit; --i) {
    if (cInterfaceObject* widget = TopWidget(i)) hit = widget->HitTest(m_PointerX, m_PointerY);
  }
  if (hit && !includeDisabled && !hit->IsEnabled()) hit = nullptr;
  return hit;
}

// m_Pressed outlives the release, so the button has to be checked too.
cInterfaceObject* cInterface::GetPressedObject() const { return m_ButtonHeld ? m_Pressed : nullptr; }

void cInterface::ClearMouseTargets() {
  m_Hovered = nullptr;
  m_Pressed = nullptr;
  m_ReleaseObject = nullptr;
}

void cInterface::ForgetObject(cInterfaceObject* widget) {
  if (!widget) return;
  if (m_Hovered == widget) m_Hovered = nullptr;
  if (m_Pressed == widget) m_Pressed = nullptr;
  if (m_ReleaseObject == widget) m_ReleaseObject = nullptr;
  if (m_Pointer == widget) m_Pointer = nullptr;
  if (m_TopFader == widget) m_TopFader = nullptr;
  if (m_MiddleFader == widget) m_MiddleFader = nullptr;
  if (m_BottomFader == widget) m_BottomFader = nullptr;
  m_Roots.RemoveValue(widget);
}

void cInterface::AddObject(cInterfaceObject* widget) {
  if (!widget) return;
  AddChild(widget);
  m_Roots.Add(widget);
  SortObjects();
}

void cInterface::RemoveObject(cInterfaceObject* widget) {
  if (!widget) return;
  RemoveChild(widget);
  widget->SetParent(nullptr);
  RemoveBody(widget);
}

// Ascending puts the topmost widget last, which the hit test and the key loops, running from the
// end, rely on.
void cInterface::SortObjects() { m_Roots.SortAscending(); }

cFont* cInterface::LoadFont(const cString& name) {
  auto* font = TNEW cFont();
  if (!font) return nullptr;
  if (!font->Load(name)) {
    delete font;
    return nullptr;
  }
  m_Fonts.Add(font);
  return font;
}

cFont* cInterface::GetFont(bool loadIfMissing, const cString& name) {
  for (cFont* font : m_Fonts) {
    if (font->GetName().Equals(name)) return font;
  }
  if (loadIfMissing) {
    LoadFont(name);
    // Asks again without loading, so a failed load ends in the fallback instead of in endless
    // recursion.
    return GetFont(false, name);
  }
  return m_Fonts.GetCount() > 0 ? m_Fonts[0] : nullptr;
}
