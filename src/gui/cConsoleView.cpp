/*
 * Rebuilds the console's text as glyph quads on every update. CreateVisuals makes the model and
 * Layout reserves its buffers; until both have run, Update draws nothing. For each row BuildRow
 * assembles the characters in the shared m_Row buffer, which Update turns into quads before the
 * next row overwrites it. The start and quad count kept for each row let GetRowText recover the
 * text from the vertices.
 */
#include "gui/cConsoleView.h"

#include <cstring>

#include "core/cCommand.h"
#include "core/cInterpreter.h"
#include "graphics/Vertices.h"
#include "graphics/cModel.h"
#include "gui/cFont.h"

namespace {
// At four corners and six indices a quad, 2048 quads need 8192 vertices and 12288 indices, so
// every vertex number fits the 16-bit indices.
constexpr int32_t kReservedVertices = 4 * cConsoleView::kMaxQuads;
constexpr int32_t kReservedIndices = 6 * cConsoleView::kMaxQuads;
}  // namespace

cConsoleView::cConsoleView() {
  m_Type = "CONSOLEVIEW";
  m_Name = "ConsoleView";
  m_Kind = "ConsoleView";
  SetSortKey(kSortKey);
  m_Visible = false;
}

cConsoleView::~cConsoleView() = default;

void cConsoleView::RegisterCommands() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // Commands are registered once for the type, so a second view adds none of its own.
  if (!interpreter || interpreter->HasCommandsOf(m_Type)) return;
  interpreter->AddCommand(this, kFontSize, "fontsize 16 24");
  interpreter->AddCommand(this, kColors, "colors 00808080 FFFFFFFF");
  interpreter->AddCommand(this, kBlinkDelay, "blinkdelay 0.5");
}

void cConsoleView::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kFontSize:
      m_GlyphWidth = command->GetArgNumber(0);
      m_GlyphHeight = command->GetArgNumber(1);
      break;
    case kColors:
      m_TopColor = static_cast<uint32_t>(command->GetArgHex(0));
      m_BottomColor = static_cast<uint32_t>(command->GetArgHex(1));
      break;
    case kBlinkDelay:
      m_BlinkDelay = command->GetArgNumber(0);
      // Written as a negated test so that a value that is no number also becomes 0.01. The wrap
      // loop in Update relies on a delay above zero to make progress.
      if (!(m_BlinkDelay >= 0.01f)) m_BlinkDelay = 0.01f;
      break;
    default:
      return;
  }
  m_NeedsLayout = true;
}

void cConsoleView::CreateVisuals() {
  RegisterCommands();
  if (m_Model) return;
  m_Model = TNEW cModel();
  m_Model->SetAllMaterials("SYSTEM/blendedgui");
  // The font's own texture, spelt as the font loads it: texture names are
  // matched case for case, and another spelling would load the file twice.
  m_Model->SetAllTextures("Fonts/system", 0);
  AddModel(m_Model);
  m_NeedsLayout = true;
}

// Leaves the needs-layout flag as it is.
void cConsoleView::Layout() {
  if (!m_Model) return;
  m_Model->SetVertexFormat(cModel::kPositionColorTex);
  // Storage is requested only when too small, so repeated layouts keep the existing buffers.
  if (m_Model->GetVertexBytesReserved() < kReservedVertices * m_Model->GetStride())
    m_Model->SetVertexCount(kReservedVertices);
  m_Model->EnsureSubsets(1);
  if (m_Model->GetSubset(0).indexBytesReserved < kReservedIndices * m_Model->GetIndexSize())
    m_Model->SetIndexCount(0, kReservedIndices);
}

void cConsoleView::Append(const char* text, int32_t length) {
  const int32_t room = kMaxRowLength - m_RowLength;
  // Text that does not fit is cut: with 250 characters in the row, only 5 of the next 10 are kept.
  // No terminator is written; m_RowLength alone marks the end.
  if (length > room) length = room;
  if (length <= 0) return;
  std::memcpy(m_Row + m_RowLength, text, static_cast<size_t>(length));
  m_RowLength += length;
}

bool cConsoleView::BuildRow(int32_t r, bool open) {
  m_RowLength = 0;
  if (open && r == m_Rows - 1) {
    if (cInterpreter* interpreter = cInterpreter::GetInstance()) {
      Append(interpreter->GetCurrentModuleName());
      Append("[", 1);
      Append(interpreter->GetCurrentModuleType());
      Append("]>", 2);
    }
    Append(m_Console->GetInputLine());
    // The cursor shows in the first half of each blink period, which is 0.25 of the default 0.5.
    if (m_BlinkTimer < m_BlinkDelay * 0.5f) Append("_", 1);
    return m_RowLength > 0;
  }
  // How far back from the newest entry this row reaches: the open view
  // leaves the last row to the prompt.
  const int32_t back = open ? m_Rows - 1 - r : m_Rows - r;
  // With 17 open rows, row 15 shows the entry 1 back and row 0 the one 16 back; with 4 closed
  // rows, row 3 shows 1 back. A short history leaves the upper rows empty.
  const int32_t size = m_Console->GetHistorySize();
  if (back > size || !m_Console->GetEntry(back, m_Entry) || m_Entry.message.IsEmpty()) return false;
  // With both tags set, a warning reads "A[B]: Warning: text".
  const bool tagA = !m_Entry.tagA.IsEmpty(), tagB = !m_Entry.tagB.IsEmpty();
  if (tagA) Append(m_Entry.tagA);
  if (tagB) {
    Append("[", 1);
    Append(m_Entry.tagB);
    Append("]", 1);
  }
  if (tagA || tagB) Append(": ", 2);
  if (m_Entry.level == 2 || m_Entry.level == 3)
    Append("Warning: ", 9);
  else if (m_Entry.level == 4)
    Append("Error: ", 7);
  Append(m_Entry.message);
  return true;
}

cString cConsoleView::GetRowText(int32_t r) const {
  if (r < 0 || r >= m_Rows || r >= kOpenRows || !m_Model || m_RowQuads[r] == 0) return cString();
  // Read back from the glyph cells the quads show.
  cString text;
  const auto* v = reinterpret_cast<const sVertexColorTex*>(m_Model->GetVertices());
  for (int32_t i = 0; i < m_RowQuads[r]; ++i) {
    const sVertexColorTex& corner = v[4 * (m_RowStart[r] + i)];
    // Undoes the 16 by 16 glyph grid, rounding to the nearest cell: column 1 of row 4 gives 65,
    // the letter A.
    const int32_t column = static_cast<int32_t>(corner.u * 16.0f + 0.5f);
    const int32_t row = static_cast<int32_t>(corner.v * 16.0f + 0.5f);
    text += static_cast<char>(row * 16 + column);
  }
  return text;
}

void cConsoleView::Update(float t, float dt) {
  if (m_Model) m_Model->EnsureSubsets(1);
  m_BlinkTimer += t;
  while (m_BlinkDelay > 0.0f && m_BlinkTimer > m_BlinkDelay) m_BlinkTimer -= m_BlinkDelay;
  // Cleared first, so that rows skipped below read back as empty.
  std::memset(m_RowQuads, 0, sizeof(m_RowQuads));

  int32_t quads = 0;
  const bool storage = m_Model && m_Model->GetVertexBytesReserved() >= kReservedVertices * m_Model->GetStride() &&
                       m_Model->GetSubset(0).indexBytesReserved >= kReservedIndices * m_Model->GetIndexSize();
  if (m_Console && storage) {
    const bool open = m_Console->IsInputOn();
    m_Rows = open ? kOpenRows : kClosedRows;
    m_Visible = open;
    auto* v = reinterpret_cast<sVertexColorTex*>(m_Model->GetVertices());
    uint16_t* index = m_Model->GetIndices16(0);
    for (int32_t r = 0; r < m_Rows; ++r) {
      // BuildRow must run first, since it sets m_RowLength. Seventeen full rows would need 4335
      // quads, so a row that would pass the limit is left out whole, while a shorter one after it
      // may still fit.
      if (!BuildRow(r, open) || quads + m_RowLength > kMaxQuads) continue;
      m_RowStart[r] = static_cast<int16_t>(quads);
      m_RowQuads[r] = static_cast<int16_t>(m_RowLength);
      const float top = r * m_GlyphHeight, bottom = top + m_GlyphHeight;
      for (int32_t i = 0; i < m_RowLength; ++i) {
        // The cast keeps characters above 127 as cells 128 to 255 instead of negative numbers.
        const auto glyph = static_cast<uint8_t>(m_Row[i]);
        // Glyphs advance by 0.7 of their width, so at 16 wide they start 11.2 apart and their
        // quads overlap.
        const float x0 = i * m_GlyphWidth * 0.7f, x1 = x0 + m_GlyphWidth;
        float u0, v0, u1, v1;
        cFont::GetGlyphCell(glyph, u0, v0, u1, v1);
        PutQuad(v, index, quads, x0, top, x1, bottom, 0.0f, {m_TopColor, m_TopColor, m_BottomColor, m_BottomColor},
                u0, v0, u1, v1);
        ++quads;
      }
    }
  }
  if (m_Model) {
    // Set even when no quads were built, so the glyphs of an earlier frame are no longer in use.
    m_Model->SetUsedVertexCount(4 * quads, false);
    m_Model->SetUsedIndexCount(0, 6 * quads, false);
  }
  cInterfaceObject::Update(t, dt);
}
