#pragma once
// The HUD over the field while a level is played: one full-screen widget,
// made by the world, whose own events (presses on the field) go to the world.
// Its constructor builds every panel once, parked, clear or off the screen;
// its modes slide them in and out, its message box fades portrait messages
// in and out, and the level drives both, the cut-scene bars, the full-screen
// fade and an order's icons.

#include "core/cVector.h"
#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"

class cBody;
class cButton;
class cGameWorld;
class cLevel;
class cProfile;
class cSprite;
class cText;
class ceItem;
class ceTextHolder;
class ciImagePanel;
struct cVector;

class cGameInterface : public cInterfaceObject, public cEventHandler {
 public:
  enum eMode {
    kModeIdle = 0,
    kModeStart = 1,
    kModeIntroduction = 2,
    kModeDay = 3,
    kModeDayOver = 4,
    kModeEndOfDay = 5,
    kModeNothing = 6,
    kModeShop = 7,
  };
  enum eMessageState {
    kMessageIdle = 0,
    kMessageFadingIn = 1,
    kMessageShowing = 2,
    kMessageFadingOut = 3,
    kMessageSwapping = 4,
    kMessageClosing = 5,
  };
  static constexpr int32_t kSortKey = 10;
  static constexpr int32_t kDetails = 6;
  static constexpr int32_t kCoins = 20;
  static constexpr int32_t kSlots = 3;
  static constexpr int32_t kPieces = 4;
  static constexpr int32_t kOrderIcons = 3;
  static constexpr int32_t kPortraits = 32;
  static constexpr int32_t kTrophies = 8;
  // The trophies' grades: the thresholds, and each trophy's place in the menus' cabinet.
  struct sTrophy {
    int32_t bronze, silver, gold;
    float x, y;
  };
  static const sTrophy kTrophyTable[kTrophies];
  // The power-up kind of a slot that offers none.
  static constexpr int32_t kNoPowerUp = 6;
  // The level whose cut-scenes keep the SKIP button away.
  static constexpr const char* kNoSkipLevel = "level_4_11";

  cGameInterface();
  ~cGameInterface() override;

  void Update(float t, float dt) override;
  void OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg) override;
  // The host reads the HUD's mode as the property "Mode"; it is read only.
  void UpdateProperty(cProperty* property) override;

  // Entering the mode the HUD has already does nothing at all.
  void SetMode(int32_t mode);
  int32_t GetMode() const { return m_Mode; }
  int32_t GetPendingMode() const { return m_PendingMode; }
  float GetModeTimer() const { return m_ModeTimer; }
  void Hide() { SetMode(kModeIdle); }
  bool IsDayWon() const { return m_DayWon; }
  void SetDayWon(bool won) { m_DayWon = won; }
  bool IsMovieMode() const { return m_MovieMode; }
  // Lowers or raises the cinematic bars; at once while a cut-scene is skipped.
  void SetMovieMode(bool on, bool immediately);
  // The full-screen cover to the colour over the seconds (0: at once).
  void Fade(uint32_t color, float seconds);
  // Flower kinds of a new order's jars, -1 for none.
  void ShowOrderIcons(int32_t a, int32_t b, int32_t c);

  // The message to show next, by text id; one that was waiting is dropped.
  void Talk(const cString& textId, int32_t portrait);
  bool IsTalking() const;
  const cString& GetWaitingMessage() const { return m_WaitingMessage; }
  const cString& GetCurrentMessage() const { return m_CurrentMessage; }
  int32_t GetMessageState() const { return m_MessageState; }
  float GetMessageTimer() const { return m_MessageTimer; }
  int32_t GetShownPortrait() const { return m_ShownPortrait; }
  int32_t GetRequestedPortrait() const { return m_RequestedPortrait; }

  // What the pointer rests on in the field, as the info panel shows it.
  void SetInformationText(const cString& text) { SetHintTitle(text); }
  const cString& GetInformationText() const { return GetHintTitle(); }

  // The info panel is laid out from an anchor, the pointer where there is
  // room: the title at (48, 8) from it, the text at (48, 56), the icons and
  // counters below the title. Its block reaches `right` and `bottom` from the
  // anchor. Where the block would leave the screen, run under the bottom bar
  // or cover the message box, the feeder, another panel of the HUD or the
  // tutorial's hint in the field (the areas to keep clear), it goes above the
  // pointer, else beside what is in the way, and is held inside the screen's
  // edges.
  struct sInfoArea {
    float x0, y0, x1, y1;
  };
  struct sInfoPlace {
    float x, y;
  };
  static sInfoPlace PlaceInfoPanel(float pointerX, float pointerY, float right, float bottom, float virtualWidth,
                                   const sInfoArea* keepClear, int32_t areas);
  float GetHoverTime() const { return m_HoverTime; }
  float GetInfoFadeTimer() const { return m_InfoFadeTimer; }
  bool AreDetailsWanted() const { return m_DetailsWanted; }
  static const char* DetailPicture(int32_t i);
  // The trophy watch: a trophy value of the profile that passed a grade since
  // the last update is announced; a value not seen before is only recorded.
  void WatchTrophies(cProfile* profile, const cLevel* level);
  // A trophy portrait's message: the grade, the trophy's name and its text
  // filled with the grade's threshold.
  static cString TrophyMessage(int32_t portrait, const cString& textId);
  // The two halves of the panel's update: what the HUD knows of the entity
  // under the pointer, as its own hover hints; then the hints of the widget
  // under the pointer (none, the HUD or another) shown, the details of a
  // seed bag after the pointer has rested on it.
  void WriteFieldHint(cBody* entity, const cGameWorld* world, const cLevel* level);
  void ShowInfo(const cInterfaceObject* under, const cBody* entity, float t);
  // The panel and its details at the pointer.
  void PlaceInfo(const cVector& pointer);
  // What the info panel keeps clear of: the HUD's panels on the screen (the
  // clock and the offered power-up slots too) and the floating texts in the
  // field and on the screen; at most this many areas.
  static constexpr int32_t kInfoKeepClearAreas = 16;
  int32_t InfoKeepClear(sInfoArea* areas) const;
  // Where a floating text is drawn on the screen, in interface units (a
  // world text's arrow with it); false for one not shown.
  bool TextArea(const ceTextHolder* holder, sInfoArea& area) const;

  float GetRunningTime() const { return m_RunningTime; }
  float GetShownMoney() const { return m_ShownMoney; }
  float GetLabelTimer() const { return m_LabelTimer; }
  int32_t GetCoinsDropped() const { return m_CoinsDropped; }
  float GetCoinTimer() const { return m_CoinTimer; }
  int32_t GetLastClockSecond() const { return m_LastClockSecond; }
  bool IsClockShown() const { return m_ClockShown; }
  int32_t GetTrophyValueSeen(int32_t i) const { return i >= 0 && i < kTrophies ? m_TrophySeen[i] : -1; }

  // The kind of a level's "PowerUpType": a value outside 0-6, or no number
  // at all, is the empty slot.
  static int32_t PowerUpKind(float type);
  // The picture word of a kind ("rain_"), null for the empty slot.
  static const char* PowerUpWord(int32_t kind);
  // The coins that stand for the money against the expert amount, 0-20;
  // none without a positive expert amount.
  static int32_t CoinsFor(float money, float moneyExpert);

  ciImagePanel* GetBottomBar() const { return m_BottomBar; }
  ciImagePanel* GetCoinIcon() const { return m_CoinIcon; }
  ciImagePanel* GetFeederBase() const { return m_FeederBase; }
  ciImagePanel* GetFeederTop() const { return m_FeederTop; }
  ciImagePanel* GetCoin(int32_t i) const { return m_Coins[i]; }
  ciImagePanel* GetGoalArrow() const { return m_GoalArrow; }
  ciImagePanel* GetCoinLight() const { return m_CoinLight; }
  cText* GetGoalLabel() const { return m_GoalLabel; }
  cText* GetExpertLabel() const { return m_ExpertLabel; }
  ciImagePanel* GetSlotPanel(int32_t s) const { return m_SlotPanels[s]; }
  ciImagePanel* GetSlotGlow(int32_t s) const { return m_SlotGlows[s]; }
  cSprite* GetPieceSprite(int32_t s, int32_t p) const { return m_PieceSprites[s * kPieces + p]; }
  ciImagePanel* GetSpeechBox() const { return m_SpeechBox; }
  ciImagePanel* GetPortraitFrame() const { return m_PortraitFrame; }
  ciImagePanel* GetPortraitLight() const { return m_PortraitLight; }
  ciImagePanel* GetPortrait(int32_t i) const { return m_Portraits[i]; }
  cText* GetMessageText() const { return m_MessageText; }
  ciImagePanel* GetClockPanel() const { return m_ClockPanel; }
  cText* GetClockText() const { return m_ClockText; }
  cText* GetShopTitle() const { return m_ShopTitle; }
  cText* GetShopTitleShadow() const { return m_ShopTitleShadow; }
  cText* GetMoneyText() const { return m_MoneyText; }
  cText* GetMoneyShadow() const { return m_MoneyShadow; }
  cButton* GetSkipButton() const { return m_SkipButton; }
  cButton* GetStartButton() const { return m_StartButton; }
  ciImagePanel* GetTopCinemaBar() const { return m_TopCinemaBar; }
  ciImagePanel* GetBottomCinemaBar() const { return m_BottomCinemaBar; }
  ciImagePanel* GetFadePanel() const { return m_FadePanel; }
  ciImagePanel* GetOrderIcon(int32_t i) const { return m_OrderIcons[i]; }
  ciImagePanel* GetOrderIconShadow(int32_t i) const { return m_OrderIconShadows[i]; }
  ciImagePanel* GetDragIcon() const { return m_DragIcon; }
  cText* GetInfoTitle() const { return m_InfoTitle; }
  cText* GetInfoText() const { return m_InfoText; }
  cText* GetDetailCounter(int32_t i) const { return m_DetailCounters[i]; }
  ciImagePanel* GetDetailIcon(int32_t i) const { return m_DetailIcons[i]; }

 private:
  enum eHudProperty { kPropertyMode = kFirstFreeId };
  ciImagePanel* AddImage(cInterfaceObject* parent, const char* picture, float x, float y);
  cText* AddText(cInterfaceObject* parent, const char* font, const cString& text, float glyphWidth,
                 float glyphHeight, int32_t alignment, float letterSpacing, float lineSpacing, uint32_t top,
                 uint32_t bottom);
  cButton* AddButton(cInterfaceObject* parent, const cString& caption, float x, float y);
  void BuildSlots(float width);
  void BuildMessageBox(float width);

  // The slides shared by the modes and the cut-scene bars.
  void PutBarAway();
  void BringBarBack();
  void PutShopTitleAway();
  void FadeMessageBoxOut();
  void EnterDay(cLevel* level);
  void EnterShop(cProfile* profile);
  void PreloadPowerUpPictures();

  void UpdateOrderIcons(float t);
  void UpdateEndOfDayHold(cLevel* level);
  void UpdateStartBlink();
  void UpdateMessageBox(float t);
  void UpdateModeTimer(float t, const cGameWorld* world);
  // The day: its clock, its end, the goal labels, the money and the coins.
  void UpdateDayClock(cLevel* level);
  void UpdateDayEnd(cLevel* level, cProfile* profile);
  void UpdateGoalLabels(cLevel* level, const cGameWorld* world, float t);
  void UpdateMoney(cLevel* level, cProfile* profile, float t);
  void UpdateCoins(cLevel* level, float t);
  void UpdatePortraitWobble();
  void UpdateCoinLight();
  // The seed carried with the pointer.
  void UpdateDragIcon(const cGameWorld* world, const cVector& pointer);
  // The field's hints into the HUD's own, then the panel shown and placed.
  void UpdateInfoPanel(float t, cGameWorld* world, cLevel* level, const cVector& pointer);
  void WriteItemHint(ceItem* item, const cLevel* level);
  void HideInfo();
  void FadeDetailsOut();
  // The current message's text; the message text gets it.
  void ShowMessageText();
  // Every portrait but `keep` (and, unless one stays, the light) gone at once:
  // the frame never shows two faces.
  void ClearPortraits(int32_t keep);
  static bool IsPortrait(int32_t portrait) { return portrait >= 0 && portrait < kPortraits; }
  // The power-up slots: found pieces fly in and grow, a full slot pulses;
  // a click on a full slot spends its power-up.
  void UpdateSlots(cLevel* level, float t);
  void ClickSlot(const cInterfaceObject* sender, cLevel* level);

  int32_t m_Mode = kModeIdle;
  int32_t m_PendingMode = kModeIdle;
  float m_ModeTimer = 0.0f;
  float m_RunningTime = 0.0f;
  float m_ShownMoney = 0.0f;
  int32_t m_CoinsDropped = 0;
  int32_t m_LastClockSecond = 0;
  float m_CoinTimer = 0.0f;
  float m_LabelTimer = 0.0f;
  bool m_ClockShown = false;
  uint32_t m_Seed = 0;
  bool m_MovieMode = false;
  bool m_DayWon = false;
  float m_OrderIconTimer = 0.0f;
  float m_PieceTimers[kSlots * kPieces] = {};
  // Where each piece was picked up, relative to its slot.
  cVector m_PieceStarts[kSlots * kPieces];
  int32_t m_TrophySeen[kTrophies] = {-1, -1, -1, -1, -1, -1, -1, -1};

  float m_InfoFadeTimer = 0.0f;
  float m_HoverTime = 0.0f;
  bool m_DetailsWanted = false;

  int32_t m_ShownPortrait = -1;
  int32_t m_RequestedPortrait = -1;
  cString m_CurrentMessage;
  cString m_WaitingMessage;
  int32_t m_MessageState = kMessageIdle;
  float m_MessageTimer = 0.0f;

  // Widgets, each owned by the tree below the HUD.
  cText* m_InfoTitle = nullptr;
  cText* m_InfoText = nullptr;
  cText* m_DetailCounters[kDetails] = {};
  ciImagePanel* m_DetailIcons[kDetails] = {};
  ciImagePanel* m_DragIcon = nullptr;
  ciImagePanel* m_TopCinemaBar = nullptr;
  ciImagePanel* m_BottomCinemaBar = nullptr;
  ciImagePanel* m_FadePanel = nullptr;
  ciImagePanel* m_OrderIcons[kOrderIcons] = {};
  ciImagePanel* m_OrderIconShadows[kOrderIcons] = {};
  ciImagePanel* m_BottomBar = nullptr;
  ciImagePanel* m_CoinIcon = nullptr;
  ciImagePanel* m_FeederBase = nullptr;
  ciImagePanel* m_Coins[kCoins] = {};
  ciImagePanel* m_FeederTop = nullptr;
  ciImagePanel* m_GoalArrow = nullptr;
  ciImagePanel* m_CoinLight = nullptr;
  cText* m_GoalLabel = nullptr;
  cText* m_ExpertLabel = nullptr;
  ciImagePanel* m_SlotPanels[kSlots] = {};
  cSprite* m_PieceSprites[kSlots * kPieces] = {};
  ciImagePanel* m_SlotGlows[kSlots] = {};
  ciImagePanel* m_SpeechBox = nullptr;
  ciImagePanel* m_PortraitFrame = nullptr;
  cText* m_MessageText = nullptr;
  ciImagePanel* m_PortraitLight = nullptr;
  ciImagePanel* m_Portraits[kPortraits] = {};
  ciImagePanel* m_ClockPanel = nullptr;
  cText* m_ClockText = nullptr;
  cText* m_ShopTitle = nullptr;
  cText* m_ShopTitleShadow = nullptr;
  cText* m_MoneyText = nullptr;
  cText* m_MoneyShadow = nullptr;
  cButton* m_SkipButton = nullptr;
  cButton* m_StartButton = nullptr;
};
