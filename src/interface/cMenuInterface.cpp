#include "interface/cMenuInterface.h"

#include "game/cGame.h"
#include "game/cProfile.h"

cMenuInterface::cMenuInterface() {
  m_Type = "MENUINTERFACE";
  m_Name = "MenuInterface";
  m_Kind = "MenuInterface";
}

void cMenuInterface::AddMissionMarker(const cString& type, const cString& level, float mapX, float mapY) {
  if (type.Equals("menu")) return;
  m_Markers.push_back({level, type, mapX, mapY});
}

bool cMenuInterface::AddProfileButton(cProfile* profile) {
  if (m_ProfileButtonCount >= kMaxProfileButtons) return false;
  if (!profile) {
    m_NewPlayerButton = true;
    return true;
  }
  m_ProfileKeys[m_ProfileButtonCount] = profile->GetFileName();
  m_ProfileCaptions[m_ProfileButtonCount] = profile->GetStringProperty("PlayerName");
  ++m_ProfileButtonCount;
  // The new-player button, once there, sits behind the last player.
  if (m_ProfileButtonCount == kMaxProfileButtons) m_NewPlayerButton = false;
  return true;
}

void cMenuInterface::OnQuit() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile) return;
  profile->Save(false);
}
