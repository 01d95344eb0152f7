#pragma once
// The front end: one full-screen widget of the interface layer, made by the
// game at start-up. It keeps the level map's mission markers and the player
// chooser's buttons that the game adds from what it found, and its state.

#include <vector>

#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"

class cProfile;

class cMenuInterface : public cInterfaceObject, public cEventHandler {
 public:
  // The menu's panels slide out: the state it takes when the game quits.
  static constexpr int32_t kStateLeaving = 10;
  static constexpr int32_t kMaxProfileButtons = 8;

  struct sMissionMarker {
    cString level;
    cString type;
    float mapX;
    float mapY;
  };

  cMenuInterface();

  // A marker on the level map; a level of type "menu" gets none.
  void AddMissionMarker(const cString& type, const cString& level, float mapX, float mapY);
  const std::vector<sMissionMarker>& GetMissionMarkers() const { return m_Markers; }
  // A player's button, or with none the new-player button behind the last
  // player. False when the chooser holds no more players.
  bool AddProfileButton(cProfile* profile);
  int32_t GetProfileButtonCount() const { return m_ProfileButtonCount; }
  const cString& GetProfileKey(int32_t i) const { return m_ProfileKeys[i]; }
  const cString& GetProfileCaption(int32_t i) const { return m_ProfileCaptions[i]; }
  bool HasNewPlayerButton() const { return m_NewPlayerButton; }

  void SetState(int32_t state) { m_State = state; }
  int32_t GetState() const { return m_State; }
  // The window is being closed: the current player is saved.
  void OnQuit();

 private:
  std::vector<sMissionMarker> m_Markers;
  int32_t m_ProfileButtonCount = 0;
  cString m_ProfileKeys[kMaxProfileButtons];
  cString m_ProfileCaptions[kMaxProfileButtons];
  bool m_NewPlayerButton = false;
  int32_t m_State = 0;
};
