#pragma once
// The engine console on screen: while the console's input line is open, the
// sixteen most recent log lines and below them the prompt with the typed
// command and a blinking cursor. One model of fixed-width glyph quads,
// rebuilt every frame from the log ring into storage reserved once.

#include "core/cConsole.h"
#include "gui/cInterfaceObject.h"

class cModel;

class cConsoleView : public cInterfaceObject {
 public:
  enum eCommandId { kFontSize = 0, kColors = 1, kBlinkDelay = 2 };
  static constexpr int32_t kSortKey = 3500;  // above the middle fader, below the pointer
  static constexpr int32_t kMaxQuads = 2048;
  static constexpr int32_t kMaxRowLength = 255;
  static constexpr int32_t kOpenRows = 17;
  static constexpr int32_t kClosedRows = 4;

  cConsoleView();
  ~cConsoleView() override;

  void ExecuteCommand(cCommand* command) override;
  void RegisterCommands() override;
  void CreateVisuals() override;
  void Layout() override;
  void Update(float t, float dt) override;

  void SetConsole(cConsole* console) {
    m_Console = console;
    m_NeedsLayout = true;
  }
  int32_t GetRows() const { return m_Rows; }
  float GetGlyphWidth() const { return m_GlyphWidth; }
  float GetGlyphHeight() const { return m_GlyphHeight; }
  float GetBlinkDelay() const { return m_BlinkDelay; }
  uint32_t GetTopColor() const { return m_TopColor; }
  uint32_t GetBottomColor() const { return m_BottomColor; }
  cModel* GetGlyphModel() const { return m_Model; }
  // The text of row r as the last update laid it out.
  cString GetRowText(int32_t r) const;

 private:
  // Builds row r's text into m_Row; false for an empty row.
  bool BuildRow(int32_t r, bool open);
  void Append(const char* text, int32_t length);
  void Append(const cString& text) { Append(text.GetText(), text.GetLength()); }

  cModel* m_Model = nullptr;
  cConsole* m_Console = nullptr;
  int32_t m_Rows = 5;
  float m_GlyphWidth = 16.0f;
  float m_GlyphHeight = 24.0f;
  float m_BlinkTimer = 0.0f;
  float m_BlinkDelay = 0.5f;
  uint32_t m_TopColor = 0x00808080u;
  uint32_t m_BottomColor = 0xFFFFFFFFu;
  // Scratch of the per-frame rebuild, kept so that it does not allocate.
  sLogEntry m_Entry;
  char m_Row[kMaxRowLength + 1] = {};
  int32_t m_RowLength = 0;
  int16_t m_RowStart[kOpenRows] = {};
  int16_t m_RowQuads[kOpenRows] = {};
};
