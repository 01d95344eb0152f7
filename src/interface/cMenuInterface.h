#pragma once
// The front end: one full-screen widget of the interface layer, made by the
// game at start-up and kept for the whole run. Its constructor builds every
// screen at once (the brand and legal screens, the main menu's flowers, the
// player chooser and the name entry, the level map, the trophy cabinet, the
// options, the pause menu, the yes/no popup, the results and the briefing);
// a numbered state says which of them shows, and entering a state slides
// its panels in and the others out and fades its pictures. The menu is its
// own widgets' event handler. The level map's markers and the chooser's
// buttons are added from what the game found at start-up.

#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"

class cButton;
class cFader;
class cGameWorld;
class cLevel;
class cProfile;
class cSprite;
class cText;
class ciImagePanel;

class cMenuInterface : public cInterfaceObject, public cEventHandler {
 public:
  enum eState {
    kStateNone = 0,
    kStateBrand = 1,
    kStateLegal = 2,
    kStateMainEntry = 4,
    kStateMain = 5,
    kStateMap = 6,
    kStateResults = 7,
    kStateTrophies = 8,
    // The menu's panels slide out: the state it takes when the game quits.
    kStateLeaving = 10,
    kStateOptions = 12,
    kStateChoosePlayer = 13,
    kStateCreatePlayer = 14,
    kStateMission = 15,
    kStatePause = 16,
    kStateAbortQuestion = 17,
    kStateStartQuestion = 18,
    kStateContinueQuestion = 19,
    kStateDeleteQuestion = 21,
  };
  enum eFlower { kFlowerPlay = 0, kFlowerChallenges, kFlowerOptions, kFlowerTrophies, kFlowerQuit, kFlowerCount };
  enum eSlider { kSliderEffects = 0, kSliderMusic = 1, kSliderCount = 2 };
  static constexpr int32_t kSortKey = 3010;
  static constexpr int32_t kMaxProfileButtons = 8;
  static constexpr int32_t kTrophyCount = 8;
  static constexpr int32_t kLockCount = 3;
  static constexpr int32_t kMaxNameCharacters = 14;
  // The part of a slider's picture that its value spans.
  static constexpr float kSliderTravel = 238.0f;
  // Where the corner buttons (the map's and the mission's MENU) rest on the
  // screen: at its top left, wholly on it.
  static constexpr float kCornerX = 8.0f;
  static constexpr float kCornerY = 8.0f;

  cMenuInterface();
  ~cMenuInterface() override;

  void Update(float t, float dt) override;
  // The host reads the menu's state through properties of its own: "State",
  // "AtRest" (1 or 0), "TypedName" and "Clock" (the seconds of the game's
  // frames the menu has run). They are read only.
  void UpdateProperty(cProperty* property) override;
  void OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg) override;

  void SetState(int32_t state);
  int32_t GetState() const { return m_State; }
  int32_t GetNextState() const { return m_NextState; }
  float GetStateTimer() const { return m_StateTimer; }
  // Nothing of the menu glides, zooms or fades in any more: what the state
  // shows stands where it stays, and a click lands where it is drawn.
  bool IsAtRest() const;
  // The window is being closed: the game during a mission, else the player.
  void OnQuit();

  // A marker on the level map; a level of type "menu" gets none.
  void AddMissionMarker(const cString& type, const cString& level, float mapX, float mapY);
  // A player's button, or with none the new-player button behind the last
  // player. False when the chooser holds eight players already.
  bool AddProfileButton(cProfile* profile);
  void ClearProfileButtons();
  int32_t GetProfileButtonCount() const { return m_ProfileButtonCount; }
  cButton* GetProfileButton(int32_t i) const { return InSlots(i) ? m_ProfileButtons[i] : nullptr; }
  cButton* GetDeleteButton(int32_t i) const { return InSlots(i) ? m_DeleteButtons[i] : nullptr; }
  const cString& GetProfileKey(int32_t i) const { return m_ProfileKeys[InSlots(i) ? i : 0]; }
  // The new-player button, while fewer than eight players are shown.
  cButton* GetNewPlayerButton() const {
    return m_ProfileButtonCount < kMaxProfileButtons ? m_ProfileButtons[m_ProfileButtonCount] : nullptr;
  }
  // The map background's child of that name: a level's marker.
  cButton* GetMissionMarker(const cString& level) const;

  // The name typed so far, in glyph codes (a glyph of 255 or more as FF and two bytes).
  const cString& GetTypedName() const { return m_TypedName; }
  // Characters of a typed name: a three-byte glyph counts as one.
  static int32_t CountCharacters(const cString& name);
  // A time in seconds as M:SS.CC.
  static cString FormatTime(float seconds);

  const cString& GetSelectedLevel() const { return m_SelectedLevel; }
  bool IsChallengeMap() const { return m_ChallengeMap; }
  bool IsFromMainMenu() const { return m_FromMainMenu; }
  int32_t GetChosenFlower() const { return m_ChosenFlower; }
  float GetMenuFade() const { return m_MenuFade; }
  float GetMenuClock() const { return m_MenuClock; }
  float GetMapZoom() const { return m_MapZoom; }
  float GetZoomDirection() const { return m_ZoomDirection; }
  float GetMarkerFade() const { return m_MarkerFade; }
  float GetMarkerFadeRate() const { return m_MarkerFadeRate; }
  float GetWobbleTimer(int32_t i) const { return m_WobbleTimers[i]; }
  float GetSampleCooldown() const { return m_SampleCooldown; }
  // Whether the map shows the high-resolution pictures.
  static bool IsHighResolution();

  cFader* GetMenuFader() const { return m_MenuFader; }
  ciImagePanel* GetCompanyLogo() const { return m_CompanyLogo; }
  ciImagePanel* GetBrandLogo() const { return m_BrandLogo; }
  cText* GetLegalText() const { return m_LegalText; }
  ciImagePanel* GetMainBar() const { return m_MainBar; }
  cButton* GetFlower(int32_t i) const { return m_Flowers[i]; }
  cSprite* GetFlowerSprite(int32_t i) const { return m_FlowerSprites[i]; }
  cButton* GetChangePlayer() const { return m_ChangePlayer; }
  cText* GetWelcomeText() const { return m_WelcomeText; }
  cText* GetWelcomeShadow() const { return m_WelcomeShadow; }
  ciImagePanel* GetBeeLogo() const { return m_BeeLogo; }
  ciImagePanel* GetMapBackground() const { return m_MapBackground; }
  ciImagePanel* GetMapPath() const { return m_MapPath; }
  ciImagePanel* GetMapLock(int32_t i) const { return m_MapLocks[i]; }
  ciImagePanel* GetMapBar() const { return m_MapBar; }
  cButton* GetStartButton() const { return m_StartButton; }
  cButton* GetMapMenuButton() const { return m_MapMenu; }
  cButton* GetMapStatusButton() const { return m_MapStatus; }
  ciImagePanel* GetTrophyCabinet() const { return m_TrophyCabinet; }
  ciImagePanel* GetTrophy(int32_t i) const { return m_Trophies[i]; }
  ciImagePanel* GetChooserPanel() const { return m_ChooserPanel; }
  cText* GetChooserTitle() const { return m_ChooserTitle; }
  cButton* GetChooserBack() const { return m_ChooserBack; }
  cText* GetNameWarning() const { return m_NameWarning; }
  ciImagePanel* GetCreatePanel() const { return m_CreatePanel; }
  cText* GetNameEntry() const { return m_NameEntry; }
  cButton* GetCreateOk() const { return m_CreateOk; }
  cButton* GetCreateBack() const { return m_CreateBack; }
  ciImagePanel* GetPausePanel() const { return m_PausePanel; }
  cButton* GetContinueButton() const { return m_Continue; }
  cButton* GetAbortButton() const { return m_Abort; }
  cButton* GetSaveQuitButton() const { return m_SaveQuit; }
  ciImagePanel* GetSliderBar(bool options, int32_t k) const { return options ? m_OptionsBars[k] : m_PauseBars[k]; }
  ciImagePanel* GetSliderFill(bool options, int32_t k) const { return options ? m_OptionsFills[k] : m_PauseFills[k]; }
  ciImagePanel* GetOptionsPanel() const { return m_OptionsPanel; }
  cButton* GetOptionsOk() const { return m_OptionsOk; }
  cButton* GetFullScreenCheck() const { return m_FullScreenCheck; }
  cButton* GetHighResolutionCheck() const { return m_HighResolutionCheck; }
  cButton* GetCustomCursorCheck() const { return m_CustomCursorCheck; }
  ciImagePanel* GetPopupPanel() const { return m_PopupPanel; }
  cText* GetPopupTitle() const { return m_PopupTitle; }
  cText* GetPopupQuestion() const { return m_PopupQuestion; }
  cButton* GetYesButton() const { return m_Yes; }
  cButton* GetNoButton() const { return m_No; }
  cButton* GetGameMenuButton() const { return m_GameMenu; }
  ciImagePanel* GetResultsPanel() const { return m_ResultsPanel; }
  cText* GetResultsTitle() const { return m_ResultsTitle; }
  cText* GetResultsText() const { return m_ResultsText; }
  cButton* GetResultsOk() const { return m_ResultsOk; }
  cButton* GetTryAgain() const { return m_TryAgain; }
  ciImagePanel* GetBriefingPanel() const { return m_BriefingPanel; }
  cText* GetBriefingTitle() const { return m_BriefingTitle; }
  cText* GetBriefingText() const { return m_BriefingText; }
  cText* GetFreeText() const { return m_FreeText; }
  cText* GetBannerText() const { return m_BannerText; }

 private:
  enum eMenuProperty { kPropertyState = kFirstFreeId, kPropertyAtRest, kPropertyTypedName, kPropertyClock };
  static bool InSlots(int32_t i) { return i >= 0 && i < kMaxProfileButtons; }
  int32_t VirtualWidth() const { return m_VirtualWidth; }
  int32_t HalfWidth() const { return m_VirtualWidth / 2; }

  // The constructor's screens, in the order their widgets are made.
  void BuildStartScreens();
  void BuildMap();
  void BuildTrophies();
  void BuildMapBar();
  void BuildMainMenu();
  void BuildPlayerScreens();
  void BuildPauseMenu();
  void BuildOptions();
  void BuildPopupAndPanels();
  void BuildSlider(cInterfaceObject* parent, int32_t k, float barX, float barY, float labelX, float labelY,
                   ciImagePanel** bars, ciImagePanel** fills, cText** labels);

  // The level behind the menu for the current player.
  cString BackgroundLevel() const;
  // The moves and fades that entering a state makes.
  void Choreograph(int32_t state);
  void EnterMap();
  void FillResults();
  void FillTrophies();
  void ShowOptionSettings();
  // The popup's title and question; with answers, YES and NO drawn.
  void Ask(const char* title, const char* question, bool answers);
  void SetFlowersHittable(bool on);
  void SetMarkersDrawn(bool on, bool everyChild);
  void PlayLevelMusic(int32_t mode);

  // Per frame.
  void UpdateStateTimer(float t);
  void UpdateAnimations(float t);
  void UpdateFlowers();
  void UpdateSliders();
  // The field's floating texts, the tutorial's hints among them, leave while
  // the pause, its question or the results lie over the field: those boxes
  // are see-through and would show them through.
  void ShowFieldTexts();
  bool UpdateMapZoom(float t);
  void UpdateMarkers(float t);
  void UpdateHoverInformation(float t);

  // Events. A click on the menu itself stays the widget's own.
  using cInterfaceObject::OnClick;
  void OnClick(cInterfaceObject* sender);
  void OnKey(int32_t key);
  void OnCharacter(int32_t character);
  bool OnSlider(cInterfaceObject* sender, int32_t code, float x);
  void OnCheckBox(cInterfaceObject* sender);
  void OnOptionsOk();
  void StartSelectedLevel(const cString& level);
  cString SearchStartLevel() const;
  void RemoveLastCharacter();
  void CheckTypedName();
  bool IsNameAccepted() const;
  void CreateProfile();
  void RebuildChooser();
  void ChoosePlayer(int32_t i);
  void DeletePlayer();
  void SetWelcome();

  int32_t m_VirtualWidth = 0;
  cFader* m_MenuFader = nullptr;
  ciImagePanel* m_CompanyLogo = nullptr;
  ciImagePanel* m_BrandLogo = nullptr;
  cText* m_LegalText = nullptr;
  cButton* m_Flowers[kFlowerCount] = {};
  cButton* m_ChangePlayer = nullptr;
  cSprite* m_FlowerSprites[kFlowerCount] = {};
  float m_WobbleTimers[kFlowerCount] = {};
  float m_WobblePhases[kFlowerCount] = {};
  float m_MenuFade = 0.0f;
  ciImagePanel* m_MapBar = nullptr;
  cButton* m_StartButton = nullptr;
  cText* m_MapTitle = nullptr;
  cText* m_MapTitleShadow = nullptr;
  ciImagePanel* m_TrophyCabinet = nullptr;
  ciImagePanel* m_Trophies[kTrophyCount] = {};
  ciImagePanel* m_MapBackground = nullptr;
  ciImagePanel* m_MapPath = nullptr;
  ciImagePanel* m_MapLocks[kLockCount] = {};
  cText* m_FreeText = nullptr;
  cText* m_WelcomeText = nullptr;
  cText* m_WelcomeShadow = nullptr;
  ciImagePanel* m_BeeLogo = nullptr;
  float m_HoverTimer = 0.0f;
  bool m_ChallengeMap = false;
  int32_t m_State = kStateNone;
  int32_t m_NextState = kStateLegal;
  float m_StateTimer = 0.1f;
  float m_MapZoom = 0.0f;
  float m_ZoomDirection = 0.0f;
  float m_MarkerFade = 0.0f;
  float m_MarkerFadeRate = 0.0f;
  float m_BlinkPhase = 0.0f;
  int32_t m_ProfileButtonCount = 0;
  // Slot i below the count: player i; the slot at the count: the new-player button.
  cButton* m_ProfileButtons[kMaxProfileButtons + 1] = {};
  cButton* m_DeleteButtons[kMaxProfileButtons] = {};
  cButton* m_ChooserBack = nullptr;
  ciImagePanel* m_ChooserPanel = nullptr;
  cText* m_ChooserTitle = nullptr;
  cText* m_NameWarning = nullptr;
  ciImagePanel* m_CreatePanel = nullptr;
  cText* m_CreateTitle = nullptr;
  cText* m_NameEntry = nullptr;
  cString m_TypedName;
  cButton* m_CreateOk = nullptr;
  cButton* m_CreateBack = nullptr;
  cString m_ProfileKeys[kMaxProfileButtons];
  ciImagePanel* m_BriefingPanel = nullptr;
  cText* m_BriefingTitle = nullptr;
  cText* m_BriefingText = nullptr;
  cButton* m_Continue = nullptr;
  cButton* m_Abort = nullptr;
  cButton* m_SaveQuit = nullptr;
  ciImagePanel* m_PausePanel = nullptr;
  cText* m_PauseTitle = nullptr;
  ciImagePanel* m_PauseBars[kSliderCount] = {};
  ciImagePanel* m_PauseFills[kSliderCount] = {};
  cText* m_PauseLabels[kSliderCount] = {};
  cButton* m_OptionsOk = nullptr;
  ciImagePanel* m_OptionsPanel = nullptr;
  cText* m_OptionsTitle = nullptr;
  ciImagePanel* m_OptionsBars[kSliderCount] = {};
  ciImagePanel* m_OptionsFills[kSliderCount] = {};
  cText* m_OptionsLabels[kSliderCount] = {};
  cButton* m_FullScreenCheck = nullptr;
  cText* m_FullScreenLabel = nullptr;
  cButton* m_HighResolutionCheck = nullptr;
  cText* m_HighResolutionLabel = nullptr;
  cButton* m_CustomCursorCheck = nullptr;
  cText* m_CustomCursorLabel = nullptr;
  cButton* m_Yes = nullptr;
  cButton* m_No = nullptr;
  ciImagePanel* m_PopupPanel = nullptr;
  cText* m_PopupTitle = nullptr;
  cText* m_PopupQuestion = nullptr;
  cButton* m_MapMenu = nullptr;
  cText* m_BannerText = nullptr;
  cButton* m_MapStatus = nullptr;
  cButton* m_GameMenu = nullptr;
  float m_MenuClock = 0.0f;
  cString m_SelectedLevel;
  ciImagePanel* m_ResultsPanel = nullptr;
  cText* m_ResultsTitle = nullptr;
  cText* m_ResultsText = nullptr;
  cButton* m_ResultsOk = nullptr;
  cButton* m_TryAgain = nullptr;
  bool m_FromMainMenu = false;
  float m_SampleCooldown = 0.0f;
  ciImagePanel* m_MainBar = nullptr;
  int32_t m_ChosenFlower = -1;
};
