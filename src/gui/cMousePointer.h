#pragma once
// The software pointer the interface moves with the mouse: a drawn arrow
// over a soft disc, or a cursor image whose hot spot sits 16 units right of
// and 26 below the image's corner. It shows while the custom-cursors setting
// is on.

#include "gui/cInterfaceObject.h"

class cRadialPoly;
class cSprite;

class cMousePointer : public cInterfaceObject {
 public:
  enum eMode { kArrow = 0, kImage = 1 };
  static constexpr int32_t kSortKey = 4000;  // between the middle and the top fader

  cMousePointer();
  ~cMousePointer() override;

  void CreateVisuals() override;
  void Layout() override;

  // The cursor image from now on; it is shown once its texture is there.
  void SetImage(const cString& name);
  void SetColor(uint32_t color) {
    m_Color = color;
    m_NeedsLayout = true;
  }
  int32_t GetMode() const { return m_Mode; }
  cRadialPoly* GetArrow() const { return m_Arrow; }
  cRadialPoly* GetShadow() const { return m_Shadow; }
  cSprite* GetCursor() const { return m_Cursor; }

 private:
  cRadialPoly* m_Arrow = nullptr;
  cRadialPoly* m_Shadow = nullptr;
  uint32_t m_Color = 0xFF0000FFu;
  int32_t m_Mode = kArrow;
  cSprite* m_Cursor = nullptr;
};
