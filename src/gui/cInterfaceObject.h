#pragma once
// The base of every widget: a scene body in the interface layer's tree with a
// rectangle in interface units (relative to the parent widget's top-left
// corner, y downward), timed moves, a layout step that runs in the transform
// pass after any change, a recursive hit test, dragging, and fourteen input
// operations that pass the input to the widget's event handler unless a
// class acts on it itself.

#include <cstdint>

#include "gui/cEventHandler.h"
#include "scene/cBody.h"

class cInterfaceObject : public cBody {
 public:
  enum eMoveMode { kMoveNone = 0, kMoveEase = 1, kMoveLinear = 2 };
  enum ePropertyId { kIPosition = 0, kSize = 1 };
  static constexpr float kHeight = 1200.0f;  // the interface's height in units

  cInterfaceObject();
  ~cInterfaceObject() override;

  // Widgets ignore the body's commands.
  void ExecuteCommand(cCommand*) override {}
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  void Update(float t, float dt) override;
  void Transform(const cMatrix& parent, bool force) override;

  virtual void RegisterCommands() {}
  virtual void RegisterProperties();
  // Subclasses build their models and end in the base.
  virtual void CreateVisuals();
  virtual void DestroyVisuals();
  virtual void Layout();

  virtual void OnMouseMove(float x, float y);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMouseDown(int32_t button);
  virtual void OnMouseUp(int32_t button);
  virtual void OnClick(int32_t button);
  virtual void OnDoubleClick();
  virtual void OnDrag(float dx, float dy);
  virtual void OnDropOver(cInterfaceObject* dragged);
  virtual void OnDrop(cInterfaceObject* dragged);
  virtual void OnWheel(int32_t delta);
  virtual void OnKeyDown(int32_t key);
  virtual void OnKeyUp(int32_t key);
  virtual void OnChar(int32_t character);

  // The interface's width in units: the screen's width x 1200 / its height.
  static float GetInterfaceWidth();

  void MoveTo(bool hideAtEnd, int32_t mode, float x, float y, float seconds, float delay);
  bool IsMoving() const { return m_MoveDuration != 0.0f; }
  void SetIPosition(float x, float y);
  void SetSize(float w, float h);
  void SetRect(float x, float y, float w, float h);
  void NeedLayout() { m_NeedsLayout = true; }
  bool NeedsLayout() const { return m_NeedsLayout; }
  float GetX() const { return m_X; }
  float GetY() const { return m_Y; }
  float GetWidth() const { return m_Width; }
  float GetHeight() const { return m_Height; }
  void SetEnabled(bool on);
  bool IsEnabled() const { return m_Enabled; }

  // (x, y) in the parent's coordinates; the widget or a child under it, or null.
  cInterfaceObject* HitTest(float x, float y);

  void SetEventHandler(cEventHandler* handler) { m_Handler = handler; }
  cEventHandler* GetEventHandler() const { return m_Handler; }
  void SetClickThrough(bool on) { m_ClickThrough = on; }
  bool IsClickThrough() const { return m_ClickThrough; }
  void SetHidden(bool on) { m_Suspended = on; }
  bool IsHidden() const { return m_Suspended; }
  void SetDraggable(bool on) { m_Draggable = on; }
  bool IsDraggable() const { return m_Draggable; }
  void SetClipModels(bool on) { m_ClipModels = on; }
  void SetId(int32_t id) { m_Id = id; }
  int32_t GetId() const { return m_Id; }
  void SetPictureMargin(float x, float y) {
    m_PictureMarginX = x;
    m_PictureMarginY = y;
  }
  void SetLinesRunDownward(bool on) { m_LinesRunDownward = on; }
  bool LinesRunDownward() const { return m_LinesRunDownward; }
  void SetPositionIntoMatrix(bool on) { m_PositionIntoMatrix = on; }
  const cString& GetKind() const { return m_Kind; }
  bool AreVisualsCreated() const { return m_VisualsCreated; }

  void SetHintTitle(const cString& text) { m_HintTitle = text; }
  const cString& GetHintTitle() const { return m_HintTitle; }
  void SetHintText(const cString& text) { m_HintText = text; }
  const cString& GetHintText() const { return m_HintText; }
  void SetHintTitleColors(uint32_t top, uint32_t bottom) {
    m_HintTitleTop = top;
    m_HintTitleBottom = bottom;
  }
  uint32_t GetHintTitleTopColor() const { return m_HintTitleTop; }
  uint32_t GetHintTitleBottomColor() const { return m_HintTitleBottom; }
  void SetHintTextColors(uint32_t top, uint32_t bottom) {
    m_HintTextTop = top;
    m_HintTextBottom = bottom;
  }
  uint32_t GetHintTextTopColor() const { return m_HintTextTop; }
  uint32_t GetHintTextBottomColor() const { return m_HintTextBottom; }

 protected:
  // Passes one input to the handler, when there is one.
  void SendEvent(int32_t code, float x, float y, intptr_t arg = 0);

  bool m_Enabled = true;
  float m_X = 0.0f;
  float m_Y = 0.0f;
  float m_Width = 0.0f;
  float m_Height = kHeight;
  float m_PictureMarginX = 0.0f;
  float m_PictureMarginY = 0.0f;
  float m_MoveStartX = 0.0f;
  float m_MoveStartY = 0.0f;
  float m_MoveTargetX = 0.0f;
  float m_MoveTargetY = 0.0f;
  int32_t m_MoveMode = kMoveNone;
  float m_MoveElapsed = 0.0f;
  float m_MoveDuration = 0.0f;
  float m_MoveDelay = 0.0f;
  bool m_ClipModels = false;
  bool m_ClickThrough = true;
  bool m_Draggable = false;
  bool m_VisualsCreated = false;
  int32_t m_Id = -1;
  bool m_NeedsLayout = false;
  cEventHandler* m_Handler = nullptr;
  bool m_LinesRunDownward = true;
  bool m_PositionIntoMatrix = true;
  cString m_Kind;
  cString m_HintTitle;
  uint32_t m_HintTitleTop = 0xFFFFFFFFu;
  uint32_t m_HintTitleBottom = 0xFFFFFFFFu;
  cString m_HintText;
  uint32_t m_HintTextTop = 0xFFFFFFFFu;
  uint32_t m_HintTextBottom = 0xFFFFFFFFu;
  bool m_HideAtEnd = false;
};
