#pragma once
// The render layer that holds every widget and turns the keyboard and the
// mouse into widget events. The window hands it pixel positions, button
// presses and releases, wheel steps and typed characters, which it records;
// its per-frame update reads the keyboard once, delivers what was recorded to
// the widgets under the pointer, and then moves and lays the widgets out. It
// owns the three full-screen faders, the software mouse pointer and the
// loaded fonts, and every top widget: Release deletes them all.

#include "core/cVector.h"
#include "graphics/cLayer.h"
#include "platform/api/cKeyboardService.h"

class cFader;
class cFont;
class cInterfaceObject;
class cMousePointer;

class cInterface : public cLayer {
 public:
  enum eCommandId { kMouseMove = 0, kMouseMax = 1, kMouseDown = 2, kMouseUp = 3, kMouseWheel = 4, kConsole = 5 };
  // The key that opens the console's input line: the one left of 1 (grave, tilde).
  static constexpr int32_t kKeyConsole = 0x29;
  static constexpr int32_t kSortKey = 5000;
  // A press within this many seconds of the last one on the same widget is a double click.
  static constexpr float kDoubleClickTime = 0.5f;
  // A drag starts once the pointer is farther than this from the press point.
  static constexpr float kDragDistanceSquared = 100.0f;

  cInterface();
  ~cInterface() override;

  // The interface made last and not yet deleted.
  static cInterface* GetInterface();

  void ExecuteCommand(cCommand* command) override;
  // Once: the orthographic camera, the layer joins the renderer, the faders,
  // the pointer, the keyboard and the first two fonts.
  void Init();
  // Every top widget and every font deleted, the keyboard given up.
  void Release();
  bool IsInitialised() const { return m_Initialised; }
  void Update(float dt) override;

  // Input from the window, recorded for the next update.
  void SetMouseMax(int32_t width, int32_t height);
  void SetMousePosition(int16_t x, int16_t y);
  void OnMouseDown(int32_t button);
  void OnMouseUp(int32_t button);
  void OnMouseWheel(int32_t delta);
  void OnChar(int32_t character);
  void AcquireKeyboard();
  // The application's custom-cursors setting: the software pointer shows
  // only while it is on.
  void SetCustomCursors(bool on) { m_CustomCursors = on; }
  bool GetCustomCursors() const { return m_CustomCursors; }

  // The topmost widget under the pointer; none while the game's window is
  // not in front. Disabled widgets count only when asked for.
  cInterfaceObject* GetObjectAt(bool includeDisabled);
  // In interface units, z = 0, from the latest pixel position.
  void GetMousePosition(cVector* out) const;
  // The latest pixel position and the window it lies in.
  int32_t GetPixelX() const { return m_PixelX; }
  int32_t GetPixelY() const { return m_PixelY; }
  int32_t GetWindowWidth() const { return m_WindowWidth; }
  int32_t GetWindowHeight() const { return m_WindowHeight; }
  // The pressed widget while the button is held, else null.
  cInterfaceObject* GetPressedObject() const;
  cInterfaceObject* GetHoveredObject() const { return m_Hovered; }
  bool IsButtonHeld() const { return m_ButtonHeld; }
  bool IsKeyHeld(int32_t key) const { return key >= 0 && key < cKeyboardService::kKeyCount && m_Keys[key] != 0; }
  cFader* GetTopFader() const { return m_TopFader; }
  cFader* GetMiddleFader() const { return m_MiddleFader; }
  cFader* GetBottomFader() const { return m_BottomFader; }
  cMousePointer* GetMousePointer() const { return m_Pointer; }

  void ClearMouseTargets();
  // A widget that goes: every mouse target and root entry that names it is
  // dropped. Widgets call it as they are destroyed.
  void ForgetObject(cInterfaceObject* widget);
  // A top widget: a child of the interface, in the root list by sort key.
  void AddObject(cInterfaceObject* widget);
  // Out of the child and root lists; the caller deletes it.
  void RemoveObject(cInterfaceObject* widget);
  void SortObjects();

  cFont* LoadFont(const cString& name);
  // The font of exactly that name. When it is missing: loaded and returned
  // when asked to load, else the first font (or null without fonts).
  cFont* GetFont(bool loadIfMissing, const cString& name);
  int32_t GetFontCount() const { return m_Fonts.GetCount(); }

 protected:
  void OnMouseMove(float x, float y);
  void OnKeyDown(int32_t key);
  void OnKeyUp(int32_t key);

 private:
  void AddTopWidget(cInterfaceObject* widget, const cString& name, int32_t sortKey);
  cInterfaceObject* TopWidget(int32_t i) const;
  // The console key held now or at the last frame: the characters it types
  // arrive before the frame sees the key.
  bool IsConsoleKeyDown() const;

  bool m_Initialised = false;
  int16_t m_PixelX = 512;
  int16_t m_PixelY = 384;
  int32_t m_WindowWidth = 1024;
  int32_t m_WindowHeight = 768;
  bool m_ButtonHeld = false;
  bool m_PointerMoved = false;
  bool m_PressPending = false;
  int32_t m_PressButton = 0;
  bool m_ReleasePending = false;
  int32_t m_ReleaseButton = 0;
  bool m_ClickPending = false;
  int32_t m_ClickButton = 0;
  bool m_DoubleClickPending = false;
  float m_TimeSincePress = 0.0f;
  float m_PointerX = 0.0f;
  float m_PointerY = 0.0f;
  bool m_DragPending = false;
  bool m_DropPending = false;
  float m_PressX = 0.0f;
  float m_PressY = 0.0f;
  float m_LastDragX = 0.0f;
  float m_LastDragY = 0.0f;
  cMousePointer* m_Pointer = nullptr;
  cFader* m_TopFader = nullptr;
  cFader* m_MiddleFader = nullptr;
  cFader* m_BottomFader = nullptr;
  uint8_t m_Keys[cKeyboardService::kKeyCount] = {};
  uint8_t m_Frame[cKeyboardService::kKeyCount] = {};
  // Keys whose press the console line took: their release is not passed on.
  uint8_t m_Swallowed[cKeyboardService::kKeyCount] = {};
  cArray<cFont*> m_Fonts;
  cInterfaceObject* m_Hovered = nullptr;
  cInterfaceObject* m_Pressed = nullptr;
  cInterfaceObject* m_ReleaseObject = nullptr;
  bool m_CustomCursors = true;
};
