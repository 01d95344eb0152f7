#include "entities/ceTextHolder.h"

ceTextHolder::ceTextHolder() {
  m_Type = "TEXTHOLDER";
  RegisterCommands();
}

cBody* ceTextHolder::Spawn(const cString& name) { return SpawnOf<ceTextHolder>(name); }

void ceTextHolder::BuildModel() { JoinGroup("TextHolders"); }

void ceTextHolder::Show(bool inWorld, int32_t style, float inTime, float holdTime, float outTime, bool autoHide,
                        const cVector& position, const cString& text, float size, uint32_t color, uint32_t color2) {
  m_InWorld = inWorld;
  m_Style = style;
  m_InTime = inTime;
  m_HoldTime = holdTime;
  m_OutTime = outTime;
  m_AutoHide = autoHide;
  m_Position = position;
  m_Text = text;
  m_Size = size;
  m_Color = color;
  m_Color2 = color2;
  m_Velocity = cVector();
}
