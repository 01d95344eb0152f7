#include "editor/ceGrid.h"

#include "base/Numbers.h"
#include "graphics/cGrid.h"

ceGrid::ceGrid() {
  m_Type = "GRID";
  RegisterCommands();
  m_Grid = TNEW cGrid();
  m_Grid->SetAllMaterials("SYSTEM/default");
  AddModel(m_Grid);
  // The live values are the model's; these are placeholders.
  RegisterProperty("Size", kSize, 0.0f, 0);
  RegisterProperty("Spacing", kSpacing, 0.0f, 0);
  RegisterProperty("HighlightEvery", kHighlightEvery, 0.0f, 0);
  RegisterStringProperty("Color", kColor, cString(), 0);
  RegisterStringProperty("ColorHighlight", kColorHighlight, cString(), 0);
  SetCollidable(true);
  // No body joins "None": the grid starts no test of its own.
  AddCollisionGroup("None");
}

ceGrid::~ceGrid() { LeaveGroup("Helpers"); }

cBody* ceGrid::Spawn(const cString& name) { return SpawnOf<ceGrid>(name); }

void ceGrid::BuildModel() {
  JoinGroup("Helpers");
  cpPlane::BuildModel();
}

void ceGrid::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSize:
      property->SetValue(0, static_cast<float>(m_Grid->m_HalfCount));
      break;
    case kSpacing:
      property->SetValue(0, m_Grid->m_Spacing);
      break;
    case kHighlightEvery:
      property->SetValue(0, static_cast<float>(m_Grid->m_HighlightStep));
      break;
    case kColor:
      property->SetString(cString::FromHex(m_Grid->m_LineColor));
      break;
    case kColorHighlight:
      property->SetString(cString::FromHex(m_Grid->m_HighlightColor));
      break;
    default:
      cpPlane::UpdateProperty(property);
  }
}

void ceGrid::CommitProperty(cProperty* property) {
  // 1e10 and NaN truncate to the ends of the range and to 0, never past them.
  switch (property->GetId()) {
    case kSize:
      m_Grid->m_HalfCount = TruncateToInt(property->GetValue(0));
      break;
    case kSpacing:
      m_Grid->m_Spacing = property->GetValue(0);
      break;
    case kHighlightEvery:
      m_Grid->m_HighlightStep = TruncateToInt(property->GetValue(0));
      break;
    case kColor:
      m_Grid->m_LineColor = ParseHex(property->GetString().GetText());
      break;
    case kColorHighlight:
      m_Grid->m_HighlightColor = ParseHex(property->GetString().GetText());
      break;
    default:
      cpPlane::CommitProperty(property);
      return;
  }
  // Several writes in one frame cost one rebuild, before the next drawing.
  m_Grid->SetDirty();
}
