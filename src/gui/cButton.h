#pragma once
// The interface's button: one widget owning a box panel, a check-mark panel,
// a caption text and a picture, laid out in one of three styles (plain, check
// box, picture) from two base colours and its state (hovered, held, checked).
// A push button is checked only by Check; a toggle flips at each click; a
// radio button becomes the one checked radio button among its siblings when
// it is pressed.

#include "gui/cInterfaceObject.h"

class cPanel;
class cSprite;
class cText;

class cButton : public cInterfaceObject {
 public:
  enum eStyle { kPlain = 0, kCheckBox = 1, kPicture = 2 };
  enum eBehaviour { kPush = 0, kToggle = 1, kRadio = 2 };

  cButton();
  ~cButton() override;

  void Layout() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseDown(int32_t button) override;
  void OnMouseUp(int32_t button) override;
  void OnClick(int32_t button) override;

  void Setup(const cString& caption, const cString& font, float fontSize, int32_t style, int32_t behaviour,
             uint32_t color, uint32_t textColor, float letterSpacing);
  void SetCaption(const cString& caption);
  const cString& GetCaption() const { return m_Caption; }
  void SetColors(uint32_t color, uint32_t textColor);
  uint32_t GetColor() const { return m_Color; }
  uint32_t GetTextColor() const { return m_TextColor; }
  void SetCaptionOffset(float x, float y, float z);
  void SetPictureMode(int32_t mode);
  // A fixed picture tint; 0 tints by state.
  void SetPictureColor(uint32_t color);
  // The picture's colour now, until the next layout.
  void SetPictureTint(uint32_t color);
  // The picture; the button takes the texture's size. A missing texture changes nothing.
  void SetImage(const cString& name);
  void Check();
  void Uncheck();
  bool IsChecked() const { return m_Checked; }
  bool IsHovered() const { return m_Hovered; }
  bool IsHeld() const { return m_Held; }
  int32_t GetStyle() const { return m_Style; }
  int32_t GetBehaviour() const { return m_Behaviour; }

  cPanel* GetBox() const { return m_Box; }
  cPanel* GetCheckMark() const { return m_CheckMark; }
  cText* GetCaptionText() const { return m_Text; }
  cSprite* GetPicture() const { return m_Picture; }

 private:
  void PlaySound(const char* name, float volume);

  int32_t m_Style = kPlain;
  int32_t m_Behaviour = kPush;
  cString m_Caption;
  cString m_FontName;
  uint32_t m_Color = 0xFF0000FFu;
  uint32_t m_TextColor = 0xFFFFFFFFu;
  cPanel* m_Box = nullptr;
  cPanel* m_CheckMark = nullptr;
  cText* m_Text = nullptr;
  cSprite* m_Picture = nullptr;
  float m_FontSize = 16.0f;
  float m_LetterSpacing = 0.0f;
  bool m_Held = false;
  bool m_Hovered = false;
  bool m_Checked = false;
  float m_CaptionOffsetX = 0.0f;
  float m_CaptionOffsetY = 0.0f;
  float m_CaptionOffsetZ = 0.0f;
  int32_t m_PictureMode = 0;
  uint32_t m_PictureColor = 0;
};
