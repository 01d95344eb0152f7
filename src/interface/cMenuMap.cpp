// The level map: its zoom in and out, the markers and locks fading with it
// and pictured by each level's state, the path of the worlds completed, and
// the briefing panel's information about the widget under the pointer.

#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/Colors.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cMenuInterface.h"

namespace {

// White with zero alpha: a blend from this to kWhite changes only the alpha, so the picture
// appears without a shift in colour.
constexpr uint32_t kClear = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// This level's marker is suspended while it is locked, where the other markers stay and take the
// lock picture.
constexpr const char* kFinale = "level_4_11";
// The first level of worlds 2, 3 and 4, whose locks stay until it opens.
constexpr const char* kWorldFirst[cMenuInterface::kLockCount] = {"level_2_01", "level_3_01", "level_4_01"};

cString IntOf(int32_t n) { return cString::FromInt(n, 0); }

// The "CompletedX" picture of a marker: the marker itself by that name, else the first descendant.
cInterfaceObject* CompletionMark(cInterfaceObject* marker) {
  // The result is null when there is no such descendant or it is no interface object, so callers
  // test it.
  if (marker->GetName().Equals("CompletedX")) return marker;
  return dynamic_cast<cInterfaceObject*>(marker->FindModule("CompletedX"));
}

}  // namespace

// Only starts the zoom; UpdateMapZoom carries it on frame by frame and then sets the markers
// fading in. Without a profile the path and the locks stay as they were.
void cMenuInterface::EnterMap() {
  m_StartButton->SetVisible(!m_ChallengeMap);
  m_ZoomDirection = 1.0f;
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile) return;
  // Cleared first, so that the fade below begins from nothing even if the path was shown before.
  m_MapPath->SetColor(kClear);
  // The path shows how far the player has come: the last world whose tenth level is done.
  int32_t world = 0;
  // Counts down and stops at the first hit, so the highest finished world wins: with level_1_10
  // and level_2_10 completed, world becomes 2 and the picture is map_path_02, or
  // map_path_02_lowres.
  for (int32_t w = 4; w >= 1 && world == 0; --w) {
    if (profile->GetLevelState("level_" + IntOf(w) + "_10") >= cProfile::kLevelCompleted) world = w;
  }
  if (world != 0) {
    m_MapPath->SetImage("gui/map/map_path_0" + IntOf(world) + (IsHighResolution() ? "" : "_lowres"));
    m_MapPath->SetSuspended(false);
    m_MapPath->FadeToColor(kWhite, 2.0f);
    m_MapPath->SetVisible(true);
  } else {
    m_MapPath->SetSuspended(true);
  }
  for (int32_t i = 0; i < kLockCount; ++i)
    m_MapLocks[i]->SetSuspended(profile->GetLevelState(kWorldFirst[i]) >= cProfile::kLevelUnlocked);
}

// Moves the zoom by one step and tells whether it was moving. The direction is 1 going in, -1
// going out and 0 at rest; the call that reaches either end still returns true, the next one
// false.
bool cMenuInterface::UpdateMapZoom(float t) {
  const float half = static_cast<float>(HalfWidth());
  if (m_ZoomDirection == 0.0f) {
    // The same place the formula below gives at zoom 1: 910 * 1.171875 = 1066.40625 to the left of
    // the middle, and 600 - 512 * 1.171875 = 0 for the top.
    if (m_State == kStateMap) m_MapBackground->SetIPosition(half - 1066.40625f, 0.0f);
    return false;
  }
  m_MapZoom += m_ZoomDirection * t;
  if (m_MapZoom < 0.0f) {
    m_MapZoom = 0.0f;
    m_ZoomDirection = 0.0f;
    m_MapBackground->SetSuspended(true);
  } else if (m_MapZoom > 1.0f) {
    // Clamped to exactly 1, which UpdateHoverInformation relies on when it compares the zoom with
    // 1.0f.
    m_MapZoom = 1.0f;
    // The markers fade in once the map is up, unless the map was left meanwhile: then it goes again.
    m_MarkerFadeRate = m_State == kStateMap ? 1.0f : -3.0f;
    m_ZoomDirection = 0.0f;
    m_BriefingTitle->SetText(cString());
  } else {
    // Zooming out ended with the map suspended, so a new zoom has to wake it.
    m_MapBackground->SetSuspended(false);
  }
  // At zoom 1 the map is the screen's height; at 0 it is over five times larger, about the same centre.
  const float s = 4.0f * (1.0f - m_MapZoom) + 1.171875f;
  m_MapBackground->SetColor(SetColorAlpha(static_cast<uint32_t>(255.0f * m_MapZoom), kWhite));
  m_MapBackground->SetSize(1821.0f * s, 1024.0f * s);
  m_MapPath->SetSize(1821.0f * s, 1024.0f * s);
  // Takes half the scaled height from 600, so the centre stays at that height: s runs from
  // 5.171875 down to 1.171875, where the map is 1200 high.
  m_MapBackground->SetIPosition(half - 910.0f * s, 600.0f - 512.0f * s);
  return true;
}

void cMenuInterface::UpdateMarkers(float t) {
  if (m_MarkerFadeRate == 0.0f && m_State != kStateMap) return;
  m_MarkerFade += m_MarkerFadeRate * t;
  // While the map zooms in, fade and rate are both still 0, and coming here in the map state would
  // turn the zoom around. UpdateMapZoom returns true on those frames, by which a caller can hold
  // this method back.
  if (m_MarkerFade <= 0.0f) {
    m_MarkerFade = 0.0f;
    m_MarkerFadeRate = 0.0f;
    // Once its markers have gone, the map zooms out.
    m_ZoomDirection = -1.0f;
  } else if (m_MarkerFade >= 1.0f) {
    m_MarkerFade = 1.0f;
    m_MarkerFadeRate = 0.0f;
  }
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile) return;
  const float fade = m_MarkerFade;
  for (int32_t i = 0; i < kLockCount; ++i) {
    // The same test by which EnterMap suspends a lock, so an opened one is not made visible again
    // here.
    if (profile->GetLevelState(kWorldFirst[i]) >= cProfile::kLevelUnlocked) continue;
    m_MapLocks[i]->SetColor(SetColorAlpha(static_cast<uint32_t>(255.0f * fade), kWhite));
    m_MapLocks[i]->SetVisible(true);
  }
  for (int32_t c = 0; c < m_MapBackground->GetChildCount(); ++c) {
    auto* marker = dynamic_cast<cButton*>(m_MapBackground->GetChild(c));
    // The background may have other children; only buttons of this kind are treated as markers,
    // each named after its level.
    if (!marker || !marker->GetKind().Equals("Button")) continue;
    const cString& name = marker->GetName();
    const int32_t state = profile->GetLevelState(name);
    auto* level = game->GetLevels().FindAs<cLevel>(name);
    const bool finale = name.Equals(kFinale);
    if (state <= cProfile::kLevelLocked) {
      marker->SetEnabled(false);
      if (cInterfaceObject* mark = CompletionMark(marker)) mark->SetVisible(false);
      marker->SetImage("gui/map/map_mission_lock");
      marker->SetPictureColor(SetColorAlpha(static_cast<uint32_t>(160.0f * fade), 0x909090u));
      marker->SetHintTitle("Locked!");
      marker->SetHintTitleColors(0xCFC0C0C0u, 0x8F808080u);
      marker->Layout();
      if (finale) marker->SetSuspended(true);
    } else {
      // The picture is chosen only while the markers fade in. State n takes picture n - 1, so the
      // list must keep the order of the level states above locked.
      if (m_MarkerFadeRate > 0.0f) {
        static const char* const kPictures[] = {"gui/map/map_mission", "gui/map/map_mission_ready",
                                                "gui/map/map_mission_expert"};
        if (state <= cProfile::kLevelExpert)
          marker->SetImage(kPictures[state - 1]);
        else
          marker->SetVisible(false);
      }
      marker->SetEnabled(fade > 0.0f);
      marker->SetPictureColor(0);
      marker->SetPictureMode(3);
      marker->NeedLayout();
      // A hovered marker keeps its own tint; setting it here every frame would wipe out the
      // highlight. At half fade the others get an alpha of 96.
      if (!marker->IsHovered()) {
        marker->Layout();
        marker->SetPictureTint(SetColorAlpha(static_cast<uint32_t>(192.0f * fade), 0xC0C0C0u));
      }
      const cString id = level ? level->GetStringProperty("NameText") : cString();
      // An empty title makes UpdateHoverInformation treat the marker as having nothing to tell.
      marker->SetHintTitle(id.IsEmpty() ? cString() : GetText(id));
      marker->SetHintTitleColors(0xCFFFFFC0u, 0xCFFFC080u);
      if (finale) marker->SetSuspended(false);
    }
    // Each map shows its own kind of level.
    bool drawn = false;
    if (level && fade != 0.0f) {
      const cString type = level->GetStringProperty("Type");
      drawn = type.Equals(m_ChallengeMap ? "challenge" : "normal");
    }
    // Decides last for the marker itself, overriding any earlier choice in this loop. A marker
    // without a level, or at fade 0, is hidden.
    marker->SetVisible(drawn);
  }
}

void cMenuInterface::UpdateHoverInformation(float t) {
  cGame* game = cGame::Get();
  if (!game || !game->GetWorld() || !game->GetLevel() || m_State == kStateMission) {
    m_FreeText->SetVisible(false);
    return;
  }
  m_FreeText->SetVisible(true);
  m_BriefingPanel->SetSuspended(false);
  m_BriefingPanel->SetVisible(true);
  cInterface* ui = cInterface::GetInterface();
  cInterfaceObject* over = ui ? ui->GetObjectAt(true) : nullptr;

  // The timer runs as long as the fade started by fadeAway and keeps a second one from starting
  // meanwhile. At its end the title is emptied, which marks the panel as blank.
  if (m_HoverTimer != 0.0f) {
    m_HoverTimer -= t;
    if (m_HoverTimer <= 0.0f) {
      m_HoverTimer = 0.0f;
      m_BriefingTitle->SetText(cString());
    }
  }
  const auto fadeAway = [this] {
    m_BriefingTitle->FadeColors(0, 0, 0.3f);
    m_BriefingText->FadeColors(0, 0, 0.3f);
    m_BriefingPanel->FadeToColor(0, 0.3f);
    m_HoverTimer = 0.3f;
  };
  if (over && over->GetHintTitle().IsEmpty()) {
    if (m_HoverTimer == 0.0f) fadeAway();
  } else if (over && m_State == kStateTrophies) {
    // FillTrophies stored the text and the colours of the grade reached in the trophy's hint, so
    // both lines take on that grade's colours.
    m_BriefingTitle->SetText(over->GetHintTitle());
    m_BriefingText->SetText(over->GetHintText());
    m_BriefingTitle->FadeColors(over->GetHintTitleTopColor(), over->GetHintTitleBottomColor(), 0.2f);
    m_BriefingText->FadeColors(over->GetHintTitleTopColor(), over->GetHintTitleBottomColor(), 0.2f);
  } else if (over && m_State != kStateStartQuestion) {
    // The start question is kept out of this branch, so moving the pointer over its widgets cannot
    // change m_SelectedLevel.
    if (cProfile* profile = game->GetProfile()) {
      const cString& name = over->GetName();
      const int32_t state = profile->GetLevelState(name);
      if (state <= cProfile::kLevelLocked) {
        m_BriefingTitle->SetStyle(cText::kCentred, 0xCF807040u, 64.0f, 64.0f, 0.0f, 0xCF403000u, 0.0f);
        m_BriefingTitle->SetText(GetText("GUI_LOCKED"));
        m_BriefingTitle->FadeColors(0xCFC0C0C0u, 0x8F808080u, 0.2f);
        m_BriefingText->SetText(" ");
      } else {
        m_BriefingTitle->SetText(over->GetHintTitle());
        bool challenge = false;
        // Only a child of the map becomes the selection, and it stays selected after the pointer
        // leaves. A locked level never gets this far.
        if (m_MapBackground->FindChild(name)) {
          m_SelectedLevel = name;
          auto* level = game->GetLevels().FindAs<cLevel>(name);
          challenge = level && level->GetStringProperty("Type").Equals("challenge");
          if (challenge) {
            const auto* table =
                game->GetHighScores().FindAs<cGame::cHighScores>(level->GetStringProperty("OriginalName"));
            if (table) {
              cString text = GetText(level->GetStringProperty("Description")) + "\n#C0Highscores:\n";
              for (const cGame::cHighScores::sEntry& entry : table->m_Entries) {
                // Times that cut to zero hundredths count as empty places: 0.009 is skipped, while
                // 75.5 is listed as 1:15.50.
                if (static_cast<int32_t>(entry.score * 100.0f) == 0) continue;
                text += "\n#Ca" + entry.name + " #Ca" + FormatTime(entry.score);
              }
              m_BriefingText->SetText(text);
              m_BriefingText->FadeColors(0xCFFFFF60u, 0xCFFF8000u, 0.2f);
            } else {
              m_BriefingText->SetText(" ");
            }
          }
        }
        m_BriefingTitle->SetStyle(cText::kCentred, 0xCFFFFFC0u, 64.0f, 64.0f, 0.0f, 0xCFFFC080u, 0.0f);
        m_BriefingTitle->FadeColors(0xCFFFFFC0u, 0xCFFFC080u, 0.2f);
        m_BriefingPanel->FadeToColor(0xE0FFFFFFu, 0.2f);
        if (!challenge) {
          // Asks about the selected level, not the widget under the pointer: a button off the map
          // shows how the last selected level stands. Challenges skip this, having set their own
          // text above.
          const int32_t selected = profile->GetLevelState(m_SelectedLevel);
          if (selected == cProfile::kLevelExpert) {
            m_BriefingText->SetText(GetText("GUI_COMPLETEDEXPERT"));
            m_BriefingText->FadeColors(0xCFFFFFFFu, 0xCF00FFFFu, 0.2f);
          } else if (selected == cProfile::kLevelCompleted) {
            m_BriefingText->SetText(GetText("GUI_COMPLETED"));
            m_BriefingText->FadeColors(0xCFFFFFFFu, 0xCF00FF00u, 0.2f);
          } else {
            m_BriefingText->SetText(" ");
          }
        }
      }
    }
  } else if (!over && !m_BriefingTitle->GetText().IsEmpty() && m_HoverTimer == 0.0f) {
    // Starts once only, since the title is empty when the timer has run out.
    fadeAway();
  }

  // While the map is up, and over the results and the trophies, the panel's
  // texts stand at the top of the screen without its background: a blend
  // the hover began would bring the background back, so it ends here too.
  if (m_MapZoom == 1.0f || m_State == kStateResults || m_State == kStateTrophies) {
    m_BriefingPanel->SetIPosition(static_cast<float>(HalfWidth()) - 512.0f, 16.0f);
    m_BriefingPanel->FadeToColor(0, 0.0f);
    m_BriefingPanel->SetColor(0);
  }
}
