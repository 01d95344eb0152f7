/*
 * Builds the HUD's widgets once and from then on slides, fades and refills them as the game
 * changes mode. SetMode starts the slides for a mode and, for a passing one, leaves its successor
 * in m_PendingMode with a countdown in m_ModeTimer; Update runs that down and calls SetMode again.
 * Messages take their own path: Talk fills a single waiting place, and UpdateMessageBox carries it
 * through a timed chain of states. Both paths move the same bar, speech box and portrait frame, so
 * the order in which slides and fades are started matters.
 */
#include "interface/cGameInterface.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/HudWidgets.h"
#include "platform/api/cPlatform.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr const char* kFont = "menufont_01";
constexpr const char* kMessageFont = "menufont_02";
constexpr const char* kButtonPicture = "gui/menu/menu_popup_button_dir";

// Colours hold alpha in the top byte, so 0xAF000000 is black at 175 of 255. A fade between
// kClearWhite and kWhite changes the alpha alone, while one that starts from kClear changes the
// other channels too.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBarColor = 0xAF000000u;
constexpr uint32_t kPortraitColor = 0xCFFFFFFFu;
constexpr uint32_t kLightColor = 0x9FFFFFFFu;
// The message's two colours, shown and faded out.
constexpr uint32_t kMessageTop = 0xFFFFFFC0u;
constexpr uint32_t kMessageBottom = 0xFFFFC080u;
constexpr uint32_t kMessageTopClear = 0x00FFFFC0u;
constexpr uint32_t kMessageBottomClear = 0x00FFC080u;
// The START caption lit, and dimmed while it blinks.
constexpr uint32_t kCaptionTop = 0xFFFFC000u;
constexpr uint32_t kCaptionBottom = 0xFF800000u;
constexpr uint32_t kCaptionDimTop = 0xFFFFFF40u;
constexpr uint32_t kCaptionDimBottom = 0xFFC04040u;

// The bar shown, and below the screen.
constexpr float kBarShownY = 1075.0f;
constexpr float kBarAwayY = 1264.0f;
constexpr float kSlide = 1.0f;

// Message timings, in seconds.
constexpr float kFadeInTime = 2.0f;
constexpr float kShowTime = 15.0f;
constexpr float kShowAfterSwapTime = 10.0f;
constexpr float kSwapTime = 1.0f;
constexpr float kCloseTime = 2.0f;
// The swap's page turn: the old text leaves in the swap's last moment and the
// new one comes as quickly, so the box never stands empty for long.
constexpr float kTextTurn = 0.25f;
// A message on show gives way to a waiting one once it has shown this long.
constexpr float kShortestShow = 2.0f;
// While more than this is left of a message's showing, the box counts as talking.
constexpr float kTalkingTime = 8.0f;

const char* const kDetailPictures[cGameInterface::kDetails] = {
    "gui/main/drop_a_a", "gui/main/compost_sp_a", "gui/main/flower_icon_00_a",
    "Particles/nectar_a", "Particles/seeds_a",    "gui/main/coin_sp_a",
};
// The place of the seeds' picture in kDetailPictures; it has to follow if that list is reordered.
constexpr int32_t kSeedsDetail = 4;

// The index is the portrait number given to Talk, and the trophies' numbers follow directly after
// the last face. The faces that wobble must stay together at the front, up to
// kLastWobblingPortrait.
const char* const kPortraitPictures[] = {
    "gui/main/queen_explanatory", "gui/main/queen_friendly", "gui/main/queen_furious",    "gui/main/queen_rueful",
    "gui/main/queen_whatsup",     "gui/main/bug_bumblebee",  "gui/main/bug_caterpillar", "gui/main/bug_runner",
};
constexpr int32_t kFacePortraits = sizeof kPortraitPictures / sizeof kPortraitPictures[0];
// The portraits that move while they speak: the speaker's moods and the bumblebee.
constexpr int32_t kLastWobblingPortrait = 5;

// Indexed by the kind that PowerUpKind returns, so the order is fixed by those kinds. Each word
// brings its own underscore for joining with a suffix.
const char* const kPowerUpWords[cGameInterface::kNoPowerUp] = {"rain_",  "speed_", "pesticide_",
                                                               "money_", "time_",  "seeds_"};
const char* const kPowerUpSuffixes[] = {"point_01", "point_02", "point_03", "point_04", "hud_01",
                                        "hud_02",   "hud_03",   "hud_04",   "hud_00"};

using hud::Half;
using hud::Slide;
using hud::SlideAndPark;
using hud::Width;

// Put in place at once, over any move on its way, and shown.
void PutAt(cInterfaceObject* widget, float x, float y) {
  // The empty move replaces one still running, which would otherwise carry the widget away again
  // from the position set next.
  widget->MoveTo(false, cInterfaceObject::kMoveNone, x, y, 0.0f, 0.0f);
  widget->SetIPosition(x, y);
}
// A cinema bar, the same, with its colour at once over any fade.
void SetBarNow(ciImagePanel* bar, float y, uint32_t color) {
  PutAt(bar, 0.0f, y);
  // Without this a running fade would go on blending and overwrite the colour set on the next
  // line.
  bar->StopFade();
  bar->SetColor(color);
}
// Takes 0 to 255; a larger value would lose its upper bits in the shift, so 256 would come out as
// fully clear. 159 gives 0x9FFFFFFF.
uint32_t WhiteWithAlpha(int32_t alpha) { return static_cast<uint32_t>(alpha) << 24 | 0x00FFFFFFu; }
}  // namespace

const cGameInterface::sTrophy cGameInterface::kTrophyTable[kTrophies] = {
    {2, 3, 4, 618.0f, 439.0f},        {10, 20, 40, 456.0f, 439.0f},
    {100, 500, 1000, 538.0f, 583.0f}, {10000, 50000, 100000, 294.0f, 439.0f},
    {3, 4, 5, 697.0f, 583.0f},        {100, 500, 1000, 213.0f, 583.0f},
    {100, 500, 1000, 292.0f, 724.0f}, {100, 500, 1000, 454.0f, 724.0f},
};

// Creates each widget in its waiting state: hidden, clear or outside the visible area. Positions
// are relative to the parent, so what is added to m_BottomBar or m_FeederTop rides along when that
// parent slides and can still be moved on its own within it.
cGameInterface::cGameInterface() {
  m_Type = "GAMEINTERFACE";
  m_Name = "GameInterface";
  m_Kind = "GameInterface";
  SetSortKey(kSortKey);
  RegisterProperty("Mode", kPropertyMode, 0.0f, 0);
  LockProperty("Mode");  // a mode is entered through SetMode, never by setting the property
  m_Seed = PlatformTickCount();
  // Presses on the field, where no other widget lies, are the HUD's own.
  m_ClickThrough = false;
  const float vw = Width(), half = Half();

  for (int32_t i = 0; i < kDetails; ++i) {
    m_DetailCounters[i] =
        AddText(this, kFont, "x1", 40.0f, 40.0f, cText::kLeft, 0.01f, -0.3f, 0xFFFFFFC0u, 0xFFFFC080u);
    m_DetailCounters[i]->SetHidden(true);
    m_DetailIcons[i] = AddImage(this, kDetailPictures[i], 0.0f, 0.0f);
    m_DetailIcons[i]->SetColor(kClearWhite);
    m_DetailIcons[i]->SetHidden(true);
  }
  // The seeds' picture is a sheet of four: its top-left quarter.
  m_DetailIcons[kSeedsDetail]->GetSprite()->SetFramesPerRow(2);
  m_DetailIcons[kSeedsDetail]->GetSprite()->SetFrame(0);

  m_DragIcon = AddImage(this, nullptr, 0.0f, 0.0f);
  m_DragIcon->SetColor(0xAFFFFFFFu);
  m_DragIcon->SetHidden(true);

  m_FadePanel = AddImage(this, nullptr, 0.0f, 0.0f);
  // One unit larger than the screen each way, so that no edge is left uncovered. It has no picture
  // to take a size from.
  m_FadePanel->SetSize(vw + 1.0f, kHeight + 1.0f);
  m_FadePanel->SetColor(kClear);

  m_TopCinemaBar = AddImage(this, "gui/main/maingui_black", 0.0f, -144.0f);
  m_BottomCinemaBar = AddImage(this, "gui/main/maingui_black", 0.0f, 1264.0f);
  for (ciImagePanel* bar : {m_TopCinemaBar, m_BottomCinemaBar}) {
    bar->SetColor(kClear);
    // A bar 136 high at y -144 ends at -8, just above the screen. SetMovieMode shows the top one
    // at y -8, which leaves 128 of its height in view.
    bar->SetSize(vw + 1.0f, 136.0f);
  }
  // At y 144 the button lies below its 136 high bar and stays out of sight even when the bar is
  // up. SetMovieMode raises it to 0 separately.
  m_SkipButton = AddButton(m_BottomCinemaBar, GetText("GUI_SKIP"), vw - 384.0f, 144.0f);

  // The bar's picture repeats sideways rather than stretching.
  m_BottomBar = AddImage(this, "gui/main/bottom_bar", 0.0f, 1216.0f);
  m_BottomBar->SetSize(vw + 1.0f, 128.0f);
  // One repeat of the picture covers 512 units: a width of 1535 gives 1536 / 512 = 3 repeats.
  // Coordinates above 1 need the wrapping material set next.
  m_BottomBar->GetSprite()->SetUVRect(0.0f, 0.05f, (vw + 1.0f) / 512.0f, 1.0f);
  m_BottomBar->GetSprite()->SetAllMaterials("SYSTEM/blendedguiwrap");
  m_BottomBar->SetColor(0xC0FFFFFFu);
  m_CoinIcon = AddImage(m_BottomBar, "gui/main/coin_sp_a", 288.0f, 64.0f);
  m_FeederBase = AddImage(m_BottomBar, "gui/main/coin_feeder_down", -256.0f, -64.0f);
  // A stack that grows upwards by 10 a coin: the first lies at y 128, the second at 118, the third
  // at 108.
  for (int32_t i = 0; i < kCoins; ++i) m_Coins[i] = AddImage(m_FeederBase, "gui/main/coin", 64.0f, 128.0f - 10.0f * i);
  m_FeederTop = AddImage(m_BottomBar, "gui/main/coin_feeder_up", -256.0f, -320.0f);
  m_ExpertLabel = AddText(m_FeederTop, kFont, GetText("GUI_EXPERT"), 36.0f, 36.0f, cText::kLeft, -0.02f, -0.2f,
                          kMessageTopClear, kMessageBottomClear);
  m_ExpertLabel->SetRect(176.0f, 168.0f, 256.0f, 64.0f);
  m_GoalArrow = AddImage(m_FeederTop, "gui/main/arrow_coin", 0.0f, 328.0f);
  m_GoalLabel = AddText(m_GoalArrow, kFont, GetText("GUI_GOAL"), 36.0f, 36.0f, cText::kLeft, -0.02f, -0.2f,
                        kMessageTopClear, kMessageBottomClear);
  m_GoalLabel->SetRect(192.0f, 10.0f, 256.0f, 64.0f);
  m_CoinLight = AddImage(m_BottomBar, "gui/main/coin_light", -256.0f, -192.0f);

  BuildSlots(vw);
  // Must come after m_BottomBar exists, since the speech box and the portrait frame are added to
  // it.
  BuildMessageBox(vw);

  // The clock's text box is 384 wide, so a start 192 left of the middle centres it: at a width of
  // 1920 it runs from 768 to 1152.
  m_ClockPanel = AddImage(this, "gui/main/time_display", half - 192.0f, -257.0f);
  m_ClockText = AddText(m_ClockPanel, kFont, "10:00", 56.0f, 64.0f, cText::kCentred, -0.02f, 0.0f, 0x8FFFFFC0u,
                        0xCFFFC080u);
  m_ClockText->SetRect(0.0f, 8.0f, 384.0f, 72.0f);

  const cString shop = GetText("GUI_SHOP");
  // The shadow is a second copy of the text, 12 to the right of the title and 8 above it. The
  // money display is built the same way. Each pair is moved by two separate slides, so a change to
  // one target needs the same change to the other or the gap breaks.
  m_ShopTitleShadow =
      AddText(m_BottomBar, kFont, shop, 128.0f, 128.0f, cText::kLeft, -0.02f, 0.0f, kClear, 0x80000000u);
  m_ShopTitleShadow->SetRect(44.0f, 4.0f, 512.0f, 256.0f);
  m_ShopTitle = AddText(m_BottomBar, kFont, shop, 128.0f, 128.0f, cText::kLeft, -0.02f, 0.0f, 0x20FFC000u,
                        0xFF800000u);
  m_ShopTitle->SetRect(32.0f, 12.0f, 512.0f, 256.0f);
  m_MoneyShadow = AddText(m_BottomBar, kFont, "0", 64.0f, 64.0f, cText::kLeft, -0.02f, 0.0f, kClear, 0x80000000u);
  m_MoneyShadow->SetRect(364.0f, 56.0f, 512.0f, 256.0f);
  m_MoneyText =
      AddText(m_BottomBar, kFont, "0", 64.0f, 64.0f, cText::kLeft, -0.02f, 0.0f, 0xCFFFFF00u, 0xFF804000u);
  m_MoneyText->SetRect(352.0f, 64.0f, 512.0f, 256.0f);
  m_StartButton = AddButton(m_BottomBar, GetText("GUI_START"), half - 161.0f, 16.0f);

  m_InfoTitle = AddText(this, kFont, cString(), 56.0f, 56.0f, cText::kLeft, -0.02f, 0.0f, 0xFFFFFFC0u, 0xFFFFC080u);
  m_InfoTitle->SetRect(0.0f, 0.0f, 512.0f, 512.0f);
  m_InfoText = AddText(this, kFont, cString(), 40.0f, 40.0f, cText::kLeft, 0.01f, -0.3f, 0xFFFFFFC0u, 0xFFFFC080u);
  m_InfoText->SetRect(0.0f, 0.0f, 512.0f, 768.0f);

  // The same x positions that ShowOrderIcons works out for three icons: half - 128, half - 32 and
  // half + 64.
  for (int32_t i = 0; i < kOrderIcons; ++i) {
    const float x = half - 96.0f + 96.0f * i - 32.0f;
    m_OrderIconShadows[i] = AddImage(this, "gui/main/flower_icon_01_a", x, 200.0f);
    m_OrderIconShadows[i]->SetColor(kClear);
    m_OrderIconShadows[i]->SetHidden(true);
    m_OrderIcons[i] = AddImage(this, "gui/main/flower_icon_01_a", x, 200.0f);
    m_OrderIcons[i]->SetColor(kClearWhite);
    m_OrderIcons[i]->SetHidden(true);
  }
}

// Copies the current mode into the property when it is asked for, so m_Mode stays the one place
// where the mode is kept. Both the id and the name must match; anything else goes to the base
// class.
void cGameInterface::UpdateProperty(cProperty* property) {
  if (property->GetId() == kPropertyMode && property->GetRegisteredName().Equals("Mode"))
    property->SetValue(0, static_cast<float>(m_Mode));
  else
    cInterfaceObject::UpdateProperty(property);
}

// Leaving for the idle mode ends a running cut-scene and pauses the world if there is one. It
// starts slides and fades on the widgets, so it has to run here, before the base class is torn
// down. In the idle mode already, SetMode returns at once.
cGameInterface::~cGameInterface() {
  SetMode(kModeIdle);
  m_CurrentMessage.Clear();
  m_WaitingMessage.Clear();
}

// Makes a panel, hands it to the parent and returns the pointer for later moves; nothing here
// deletes it. SetImage gives the panel the texture's size, so a caller that wants another size
// must set it afterwards, and one that passes a null picture gets no size from here.
ciImagePanel* cGameInterface::AddImage(cInterfaceObject* parent, const char* picture, float x, float y) {
  auto* panel = TNEW ciImagePanel();
  if (picture) panel->SetImage(picture);
  panel->SetIPosition(x, y);
  parent->AddChild(panel);
  return panel;
}

// Note the different order of the arguments: SetStyle wants the top colour straight after the
// alignment, and the bottom colour between the letter and the line spacing.
cText* cGameInterface::AddText(cInterfaceObject* parent, const char* font, const cString& text, float glyphWidth,
                               float glyphHeight, int32_t alignment, float letterSpacing, float lineSpacing,
                               uint32_t top, uint32_t bottom) {
  auto* widget = TNEW cText();
  widget->SetFont(font);
  widget->SetText(text);
  widget->SetStyle(alignment, top, glyphWidth, glyphHeight, letterSpacing, bottom, lineSpacing);
  parent->AddChild(widget);
  return widget;
}

// The HUD is the handler of each button made here, so their clicks arrive in OnEvent, which tells
// them apart by the sender's pointer.
cButton* cGameInterface::AddButton(cInterfaceObject* parent, const cString& caption, float x, float y) {
  auto* button = TNEW cButton();
  button->Setup(caption, kFont, 56.0f, cButton::kPicture, cButton::kPush, kCaptionTop, kCaptionBottom, 0.0f);
  button->SetImage(kButtonPicture);
  button->SetIPosition(x, y);
  button->SetEventHandler(this);
  parent->AddChild(button);
  return button;
}

// Stacks the slots down the right edge. Each panel is 256 high but the step is 192, so neighbours
// overlap by 64: the second slot runs from 192 to 448. The pieces of a slot are sprites laid over
// one another in its panel, and m_PieceSprites keeps them all in one flat list, slot by slot.
void cGameInterface::BuildSlots(float vw) {
  for (int32_t s = 0; s < kSlots; ++s) {
    m_SlotGlows[s] = AddImage(this, "gui/main/hidden_hud_glow", vw - 256.0f, 192.0f * s);
    m_SlotGlows[s]->SetColor(kClearWhite);
    ciImagePanel* panel = AddImage(this, nullptr, vw - 256.0f, 192.0f * s);
    panel->SetSize(256.0f, 256.0f);
    panel->SetColor(kClearWhite);
    panel->SetEventHandler(this);
    m_SlotPanels[s] = panel;
    for (int32_t p = 0; p < kPieces; ++p) {
      auto* piece = TNEW cSprite();
      piece->SetColor(kClearWhite);
      piece->SetFrame(-1);
      piece->SetAllMaterials("SYSTEM/blendedgui");
      piece->SetSize(256.0f, 256.0f);
      piece->SetPosition(0.0f, 0.0f, 0.0f);
      piece->Rebuild();
      panel->AddModel(piece);
      m_PieceSprites[s * kPieces + p] = piece;
    }
  }
}

// All portraits are made in advance and lie clear in the frame, so changing the speaker is only a
// matter of fades and loads nothing during a message. The index i is the same portrait number that
// Talk takes.
void cGameInterface::BuildMessageBox(float vw) {
  m_SpeechBox = AddImage(m_BottomBar, "gui/main/queen_text", vw - 1344.0f, -128.0f);
  m_SpeechBox->SetColor(kClearWhite);
  m_MessageText = AddText(m_SpeechBox, kMessageFont, cString(), 52.0f, 52.0f, cText::kLeft, -0.02f, -0.3f,
                          kMessageTopClear, kMessageBottomClear);
  m_MessageText->SetRect(240.0f, 64.0f, 528.0f, 384.0f);

  // Off the right edge until a mode brings it in.
  m_PortraitFrame = AddImage(m_BottomBar, "gui/main/queen_frame", vw + 16.0f, -320.0f);
  m_PortraitLight = AddImage(m_PortraitFrame, "gui/main/queen_light", 32.0f, 40.0f);
  m_PortraitLight->SetColor(kClear);
  for (int32_t i = 0; i < kPortraits; ++i) {
    ciImagePanel* portrait;
    if (i < kFacePortraits) {
      portrait = AddImage(m_PortraitFrame, kPortraitPictures[i], 32.0f, 40.0f);
    } else {
      // Trophy 1-8 in bronze, silver and gold.
      const int32_t trophy = (i - kFacePortraits) % kTrophies + 1, grade = (i - kFacePortraits) / kTrophies + 1;
      // Portrait 17 with eight faces and eight trophies: 17 - 8 = 9, 9 % 8 + 1 = 2 and 9 / 8 + 1 =
      // 2, which gives "gui/main/trophy_02_02".
      const cString picture =
          "gui/main/trophy_0" + cString::FromInt(trophy, 1) + "_0" + cString::FromInt(grade, 1);
      portrait = AddImage(m_PortraitFrame, picture.GetText(), 160.0f, 168.0f);
      portrait->SetSize(192.0f, 192.0f);
    }
    portrait->SetColor(kClear);
    m_Portraits[i] = portrait;
  }
  // -1 stands for no portrait at all, both for the one on show and for the one asked for.
  m_ShownPortrait = m_RequestedPortrait = -1;
  m_MessageState = kMessageIdle;
  m_MessageTimer = 0.0f;
}

// Turns a number kept as a float into a valid kind: 2.9 gives 2 and -0.5 gives 0, while values out
// of range become kNoPowerUp. The finite test has to come first, because NaN or infinity has no
// defined conversion to an integer.
int32_t cGameInterface::PowerUpKind(float type) {
  if (!std::isfinite(type)) return kNoPowerUp;
  const int32_t kind = TruncateToInt(type);
  return kind < 0 || kind > kNoPowerUp ? kNoPowerUp : kind;
}

// Returns null for kNoPowerUp and for anything out of range, so the result must be tested before
// it is joined to a picture's name.
const char* cGameInterface::PowerUpWord(int32_t kind) {
  return kind >= 0 && kind < kNoPowerUp ? kPowerUpWords[kind] : nullptr;
}

// The coins earned are the money's share of the expert amount, rounded down: 250 of 1000 gives a
// quarter of kCoins. The negated test turns away NaN as well as zero and negative amounts, and
// capping the share before the conversion keeps a huge one from overflowing the integer.
int32_t cGameInterface::CoinsFor(float money, float moneyExpert) {
  if (!(moneyExpert > 0.0f)) return 0;
  const float share = money / moneyExpert * kCoins;
  if (!std::isfinite(share) || share <= 0.0f) return 0;
  return share >= kCoins ? kCoins : TruncateToInt(share);
}

// ---- Modes ----

void cGameInterface::PutBarAway() {
  SlideAndPark(m_BottomBar, 0.0f, kBarAwayY, kSlide);
  Slide(m_FeederBase, -256.0f, -64.0f, kSlide);
  Slide(m_FeederTop, -256.0f, -320.0f, kSlide);
  Slide(m_CoinLight, -256.0f, -192.0f, kSlide);
  Slide(m_PortraitFrame, Width() + 16.0f, -320.0f, kSlide);
}

// The counterpart of PutBarAway: a widget that is added to one of them needs its slide in the
// other, or it stays behind at the next change.
void cGameInterface::BringBarBack() {
  Slide(m_BottomBar, 0.0f, kBarShownY, kSlide);
  Slide(m_FeederBase, 0.0f, -64.0f, kSlide);
  Slide(m_FeederTop, 0.0f, -320.0f, kSlide);
  Slide(m_CoinLight, 0.0f, -192.0f, kSlide);
  Slide(m_PortraitFrame, Width() - 447.0f, -320.0f, kSlide);
}

void cGameInterface::PutShopTitleAway() {
  SlideAndPark(m_ShopTitle, -256.0f, 12.0f, kSlide);
  SlideAndPark(m_ShopTitleShadow, -244.0f, 4.0f, kSlide);
}

// Leaves the portrait and its light alone, because each caller also slides their frame off the
// screen; ClearPortraits removes them before the next message. The message's state and timer run
// on untouched.
void cGameInterface::FadeMessageBoxOut() {
  m_SpeechBox->FadeToColor(kClearWhite, 1.0f);
  m_MessageText->FadeColors(kMessageTopClear, kMessageBottomClear, 1.0f);
}

// Does the entry work of a mode. Asking for the current mode again does nothing, so entry work is
// never repeated by accident. Game, world, level and profile may each be absent, and the steps
// that need them are then left out.
void cGameInterface::SetMode(int32_t mode) {
  if (mode == m_Mode) return;
  cGame* game = cGame::Get();
  switch (mode) {
    case kModeIdle:
    case kModeDayOver:
      // Has to come before PutBarAway: ending a cut-scene during the day brings the panels back,
      // and the slides below must replace those.
      SetMovieMode(false, false);
      // A transition on its way is dropped.
      m_ModeTimer = 0.0f;
      m_PendingMode = m_Mode;
      SetHintTitle(cString());
      if (cGameWorld* world = game ? game->GetWorld() : nullptr) world->SetPaused(true);
      PutBarAway();
      PutShopTitleAway();
      FadeMessageBoxOut();
      break;
    case kModeStart:
      // The way to the day: 2 s here, 1 s of introduction, then kModeDay. UpdateModeTimer counts
      // both, and stands still while the world is paused.
      m_PendingMode = kModeIntroduction;
      m_ModeTimer = 2.0f;
      // The first update after this only records the trophies.
      for (int32_t& seen : m_TrophySeen) seen = -1;
      m_MessageState = kMessageIdle;
      m_MessageTimer = 0.0f;
      m_ShownPortrait = m_RequestedPortrait = -1;
      m_WaitingMessage.Clear();
      m_CurrentMessage.Clear();
      // The frame comes back for the new day without the last day's face.
      ClearPortraits(-1);
      SetHintTitle(cString());
      PreloadPowerUpPictures();
      break;
    case kModeIntroduction:
      m_PendingMode = kModeDay;
      m_ModeTimer = 1.0f;
      break;
    case kModeDay:
      EnterDay(game ? game->GetLevel() : nullptr);
      break;
    case kModeEndOfDay:
      m_PendingMode = kModeDayOver;
      // The usual wait before the day-over mode; UpdateEndOfDayHold stretches it while a won day's
      // script is still busy.
      m_ModeTimer = 8.0f;
      break;
    case kModeShop:
      EnterShop(game ? game->GetProfile() : nullptr);
      break;
    default:
      break;
  }
  // Written last, so the steps above, SetMovieMode among them, still see the mode that is being
  // left.
  m_Mode = mode;
}

void cGameInterface::PreloadPowerUpPictures() {
  // Loaded now, while the level starts, rather than when a slot first shows.
  for (const char* word : kPowerUpWords) {
    // The first slot's panel serves as the loader, and each name replaces the one before. "rain_"
    // with "point_01" asks for "gui/main/hidden_rain_point_01".
    for (const char* suffix : kPowerUpSuffixes)
      m_SlotPanels[0]->SetImage(cString("gui/main/hidden_") + word + suffix);
  }
}

void cGameInterface::EnterDay(cLevel* level) {
  const float half = Half();
  // If the day begins inside a cut-scene the bar stays away; SetMovieMode brings it back when the
  // scene ends, as the mode is kModeDay by then.
  if (!m_MovieMode) BringBarBack();
  // The money display waits below the bar's visible part until money is earned.
  Slide(m_CoinIcon, 288.0f, 192.0f, kSlide);
  Slide(m_MoneyText, 352.0f, 192.0f, kSlide);
  Slide(m_MoneyShadow, 364.0f, 184.0f, kSlide);
  m_DayWon = false;
  // All the coins go back to one waiting place, unseen, in step with m_CoinsDropped being set to 0
  // below. PutAt also ends a move that is still running.
  for (ciImagePanel* coin : m_Coins) {
    PutAt(coin, 64.0f, -72.0f);
    coin->SetColor(kClearWhite);
  }
  PutAt(m_GoalArrow, -16.0f, 392.0f);
  m_LabelTimer = 4.0f;
  if (level) {
    // A level loaded from a save keeps the money already earned in it; a fresh one starts from
    // nothing.
    if (!level->IsLoadedFromSave()) level->SetProperty("LevelMoney", 0.0f);
    const float goal = level->GetProperty("MoneyGoal"), expert = level->GetProperty("MoneyExpert");
    // Without a positive expert amount the arrow keeps its start.
    if (expert > 0.0f) {
      // The arrow stands at 392 for a goal of 0 and at 192 for a goal equal to the expert amount.
      // A goal of 600 with an expert amount of 1000 gives 392 - 120 = 272.
      const float target = 392.0f - goal * 200.0f / expert;
      if (std::isfinite(target)) Slide(m_GoalArrow, -16.0f, target, 2.0f, 1.0f);
    }
    m_GoalLabel->SetText(GetText("GUI_GOAL") + ":\n#Ca#ca$" + cString::FromInt(TruncateToInt(goal), 1));
    m_ExpertLabel->SetText(GetText("GUI_EXPERT") + ":\n#Ca#ca$" + cString::FromInt(TruncateToInt(expert), 1));
  }
  m_ShownMoney = 0.0f;
  m_CoinsDropped = 0;
  m_CoinTimer = 0.0f;
  PutShopTitleAway();
  // Shown, but below the bar's visible part.
  Slide(m_StartButton, half - 161.0f, 256.0f, kSlide);
}

void cGameInterface::EnterShop(cProfile* profile) {
  const float half = Half();
  // First, for the same reason as in SetMode: leaving a cut-scene in the day mode slides the
  // feeder and the portrait frame in, and the slides below must have the last word.
  SetMovieMode(false, false);
  // The display starts at the player's money.
  if (profile) m_ShownMoney = profile->GetProperty("TotalMoney");
  Slide(m_BottomBar, 0.0f, kBarShownY, 2.0f);
  Slide(m_ShopTitle, 32.0f, 12.0f, kSlide);
  Slide(m_ShopTitleShadow, 44.0f, 4.0f, kSlide);
  Slide(m_FeederBase, -256.0f, -64.0f, kSlide);
  Slide(m_FeederTop, -256.0f, -320.0f, kSlide);
  Slide(m_CoinLight, -256.0f, -192.0f, kSlide);
  Slide(m_StartButton, half - 161.0f, 16.0f, kSlide);
  Slide(m_PortraitFrame, Width() + 16.0f, -320.0f, kSlide);
  FadeMessageBoxOut();
  Slide(m_CoinIcon, 288.0f, 64.0f, kSlide);
  Slide(m_MoneyText, 352.0f, 64.0f, kSlide);
  Slide(m_MoneyShadow, 364.0f, 56.0f, kSlide);
}

// Brings the cinema bars in or takes them out, either at once or by slides and fades. A call that
// asks for the present state changes nothing, not even when it asks for it immediately.
void cGameInterface::SetMovieMode(bool on, bool immediately) {
  cGame* game = cGame::Get();
  cLevel* level = game ? game->GetLevel() : nullptr;
  const bool special = level && level->GetStringProperty("OriginalName").Equals(kNoSkipLevel);
  if (on == m_MovieMode) return;
  m_MovieMode = on;
  const float skipX = Width() - 384.0f;
  // At the end of the day and on the level named by kNoSkipLevel the skip button is not moved, so
  // a cut-scene there does not raise it.
  const bool skipMoves = m_Mode != kModeEndOfDay && !special;
  if (on && immediately) {
    // Shown as well: a bar that last faded out clear is parked.
    SetBarNow(m_TopCinemaBar, -8.0f, kBarColor);
    SetBarNow(m_BottomCinemaBar, 1072.0f, kBarColor);
    if (skipMoves) Slide(m_SkipButton, skipX, 0.0f, 2.0f, 2.0f);
  } else if (on) {
    Slide(m_TopCinemaBar, 0.0f, -8.0f, 2.0f);
    Slide(m_BottomCinemaBar, 0.0f, 1072.0f, 2.0f);
    m_TopCinemaBar->FadeToColor(kBarColor, 2.0f);
    m_BottomCinemaBar->FadeToColor(kBarColor, 2.0f);
    // The bar needs 2 s to arrive, so the button rises half a second after it is in place.
    if (skipMoves) Slide(m_SkipButton, skipX, 0.0f, 2.0f, 2.5f);
  } else if (immediately) {
    SetBarNow(m_TopCinemaBar, -144.0f, kClear);
    SetBarNow(m_BottomCinemaBar, 1216.0f, kClear);
    if (skipMoves) PutAt(m_SkipButton, skipX, 144.0f);
  } else {
    // A 1 s delay and a 2 s slide end together with the 3 s fade below, which hides the bar at its
    // end.
    Slide(m_TopCinemaBar, 0.0f, -144.0f, 2.0f, 1.0f);
    Slide(m_BottomCinemaBar, 0.0f, 1216.0f, 2.0f, 1.0f);
    m_TopCinemaBar->FadeToColor(kClear, 3.0f);
    m_BottomCinemaBar->FadeToColor(kClear, 3.0f);
    if (skipMoves) Slide(m_SkipButton, skipX, 144.0f, 2.0f);
  }
  if (m_Mode != kModeDay) return;
  // The day's panels step aside for the cut-scene and come back after it;
  // the speech box stays faded until the next message.
  if (on) {
    PutBarAway();
    FadeMessageBoxOut();
  } else {
    BringBarBack();
  }
}

void cGameInterface::Fade(uint32_t color, float seconds) {
  if (seconds == 0.0f) {
    // At once, over a fade still on its way; a cover that last faded out
    // clear is parked, and would not show.
    m_FadePanel->StopFade();
    // Stays hidden only if it was hidden and the new colour is clear as well. A hidden cover given
    // 0xFF000000 is shown, and one already on show stays so even when it is made clear.
    m_FadePanel->SetHidden((color >> 24) == 0 && m_FadePanel->IsHidden());
    m_FadePanel->SetColor(color);
  } else {
    m_FadePanel->FadeToColor(color, seconds);
  }
}

// Shows up to three kinds, with -1 for an empty place. The kinds are moved together first, so -1,
// 4, 2 shows two icons, 4 and 2, centred as a pair.
void cGameInterface::ShowOrderIcons(int32_t a, int32_t b, int32_t c) {
  int32_t kinds[kOrderIcons] = {-1, -1, -1};
  int32_t n = 0;
  for (int32_t kind : {a, b, c}) {
    if (kind != -1) kinds[n++] = kind;
  }
  const float half = Half();
  for (int32_t i = 0; i < kOrderIcons; ++i) {
    ciImagePanel* icon = m_OrderIcons[i];
    ciImagePanel* shadow = m_OrderIconShadows[i];
    if (i >= n) {
      icon->SetHidden(true);
      shadow->SetHidden(true);
      continue;
    }
    // Pictures count from 1, so kind 0 takes "flower_icon_01_a". The leading zero is fixed, which
    // gives a two-digit number for kinds 0 to 8 only.
    const cString picture = "gui/main/flower_icon_0" + cString::FromInt(kinds[i] + 1, 1) + "_a";
    // Side by side about the middle, 96 apart; each shadow a little to the right and lower.
    const float x = half - 32.0f + 96.0f * i - 48.0f * (n - 1);
    // For two icons the x positions are half - 80 and half + 16, and a single one stands at half -
    // 32.
    icon->SetImage(picture);
    icon->SetHidden(false);
    // Sets the fade's starting colour, so a second order shown soon after the first fades in from
    // clear again.
    icon->SetColor(kClearWhite);
    icon->FadeToColor(kWhite, 2.0f);
    icon->SetIPosition(x, 224.0f);
    shadow->SetImage(picture);
    shadow->SetHidden(false);
    shadow->SetColor(kClear);
    shadow->FadeToColor(0x80000000u, 2.0f);
    shadow->SetIPosition(x + 6.0f, 228.0f);
    // Then they fly to the jars at the lower left.
    SlideAndPark(icon, 64.0f, 850.0f, 2.0f, 5.5f);
    SlideAndPark(shadow, 64.0f, 850.0f, 2.0f, 5.5f);
  }
  // UpdateOrderIcons starts the fade-out after 4.7 s. The flight starts at 5.5 s and would end at
  // 7.5 s, but the icons are clear by about 6.7 s, so they vanish on the way.
  m_OrderIconTimer = 4.7f;
}

// ---- Messages ----

void cGameInterface::Talk(const cString& textId, int32_t portrait) {
  m_WaitingMessage = textId;
  m_RequestedPortrait = portrait;
}

// With nothing waiting, a message shown for 15 s counts as talking for its first 7 s, and one
// shown for 10 s after a swap for its first 2 s. An idle box is not talking, even in the moment
// between Talk and the update that takes the text.
bool cGameInterface::IsTalking() const {
  return m_MessageState != kMessageIdle && (!m_WaitingMessage.IsEmpty() || m_MessageTimer >= kTalkingTime);
}

// Reads m_ShownPortrait to choose between a trophy's text and a plain one, so the portrait must be
// set before this is called.
void cGameInterface::ShowMessageText() {
  if (m_CurrentMessage.IsEmpty()) {
    m_MessageText->SetText(cString());
  } else {
    m_MessageText->SetText(m_ShownPortrait >= kFacePortraits ? TrophyMessage(m_ShownPortrait, m_CurrentMessage)
                                                             : GetText(m_CurrentMessage));
  }
}

// Makes all portraits except the given one clear at once; -1 clears every one and the light too.
// The light stays if the kept number is a portrait, since it belongs to that one.
void cGameInterface::ClearPortraits(int32_t keep) {
  const auto clear = [](ciImagePanel* panel) {
    // The target is tested as well as the colour: a face that has only just begun to fade in is
    // still clear but would appear later.
    if ((panel->GetSprite()->GetColor() >> 24) == 0 && (panel->GetFadeTarget() >> 24) == 0) return;
    panel->StopFade();
    panel->SetColor(kClearWhite);
  };
  for (int32_t i = 0; i < kPortraits; ++i) {
    if (i != keep) clear(m_Portraits[i]);
  }
  if (!IsPortrait(keep)) clear(m_PortraitLight);
}

// The box goes from idle through fading in (2 s) to showing (15 s). Then it either closes (2 s)
// and is idle again, or, with a message waiting, fades out (1 s), swaps and shows the new one for
// 10 s. One step at most is taken in an update, and the states hand over when m_MessageTimer
// reaches 0.
void cGameInterface::UpdateMessageBox(float t) {
  const float before = m_MessageTimer;
  if (m_MessageTimer != 0.0f) {
    m_MessageTimer -= t;
    // Held at exactly 0, because the states below compare with 0 to see that their time is up.
    if (m_MessageTimer <= 0.0f) m_MessageTimer = 0.0f;
  }
  const bool waiting = !m_WaitingMessage.IsEmpty();
  switch (m_MessageState) {
    case kMessageIdle:
      if (!waiting) break;
      m_MessageState = kMessageFadingIn;
      m_MessageTimer = kFadeInTime;
      m_CurrentMessage = m_WaitingMessage;
      m_WaitingMessage.Clear();
      // The request is taken over and reset, so a portrait is used for one message only. This must
      // happen before ShowMessageText, which depends on the shown portrait.
      m_ShownPortrait = m_RequestedPortrait;
      m_RequestedPortrait = -1;
      ShowMessageText();
      // A face still fading from the last message, or left over from a mode
      // that slid the frame away, goes before the new one comes.
      ClearPortraits(m_ShownPortrait);
      m_SpeechBox->FadeToColor(kWhite, 1.0f);
      m_MessageText->FadeColors(kMessageTop, kMessageBottom, 2.0f);
      if (IsPortrait(m_ShownPortrait)) {
        m_Portraits[m_ShownPortrait]->FadeToColor(kPortraitColor, 2.0f);
        m_PortraitLight->FadeToColor(kLightColor, 2.0f);
      }
      break;
    case kMessageFadingIn:
      if (m_MessageTimer == 0.0f) {
        m_MessageState = kMessageShowing;
        m_MessageTimer = kShowTime;
      }
      break;
    case kMessageShowing:
      if (m_MessageTimer != 0.0f) {
        // The light pulses, one beat in 2 s.
        const int32_t alpha = 159 - TruncateToInt(-96.0f * std::cos(kPi * m_RunningTime));
        // The alpha swings between 159 - 96 = 63 and 159 + 96 = 255, so it just fits the byte that
        // WhiteWithAlpha fills.
        m_PortraitLight->SetColor(WhiteWithAlpha(alpha));
        // Cuts the show short: with the timer at 0 the next update takes the fade-out branch
        // below. From 15 s, that is once 13 s or less are left.
        if (waiting && m_MessageTimer <= kShowTime - kShortestShow) m_MessageTimer = 0.0f;
      } else if (!waiting) {
        m_MessageState = kMessageClosing;
        m_MessageTimer = kCloseTime;
        // The text, the face and the light leave with the box: no empty box
        // stays behind the text, and no face outlasts the box into the next message.
        m_SpeechBox->FadeToColor(kClearWhite, kCloseTime);
        m_MessageText->FadeColors(kMessageTopClear, kMessageBottomClear, kCloseTime);
        if (IsPortrait(m_ShownPortrait)) {
          m_Portraits[m_ShownPortrait]->FadeToColor(kClearWhite, kCloseTime);
          m_PortraitLight->FadeToColor(kClearWhite, kCloseTime);
        }
      } else {
        m_MessageState = kMessageFadingOut;
        m_MessageTimer = kSwapTime;
        // When the same speaker goes on, the face and the light stay and only the text changes.
        if (m_RequestedPortrait != m_ShownPortrait && IsPortrait(m_ShownPortrait)) {
          m_Portraits[m_ShownPortrait]->FadeToColor(kClearWhite, 1.0f);
          m_PortraitLight->FadeToColor(kClearWhite, 1.0f);
        }
      }
      break;
    case kMessageFadingOut:
      // True in the one update that crosses the 0.25 s mark, for example from 0.27 to 0.24, so the
      // fade starts once. Its length is what is left of the swap, but at least one update's time,
      // so a long update that jumps to 0 does not ask for a fade of no length.
      if (before > kTextTurn && m_MessageTimer <= kTextTurn)
        m_MessageText->FadeColors(kMessageTopClear, kMessageBottomClear, std::max(m_MessageTimer, t));
      if (m_MessageTimer != 0.0f) break;
      m_MessageState = kMessageSwapping;
      // Taken only now, at the end of the swap, so a Talk during the fade-out still decides which
      // text comes next.
      m_CurrentMessage = m_WaitingMessage;
      m_WaitingMessage.Clear();
      m_MessageText->FadeColors(kMessageTop, kMessageBottom, kTextTurn);
      if (m_RequestedPortrait != m_ShownPortrait) {
        // The old face faded during the swap; one that did not (the next
        // message changed its portrait meanwhile) goes now, not across the new.
        ClearPortraits(m_RequestedPortrait);
        if (IsPortrait(m_RequestedPortrait)) {
          m_Portraits[m_RequestedPortrait]->FadeToColor(kPortraitColor, 1.0f);
          m_PortraitLight->FadeToColor(kLightColor, 1.0f);
        }
        m_ShownPortrait = m_RequestedPortrait;
      }
      m_RequestedPortrait = -1;
      ShowMessageText();
      break;
    case kMessageSwapping:
      // The timer is already 0 on entry, so this state lasts until the next update, which starts
      // the 10 s of showing.
      if (m_MessageTimer == 0.0f) {
        m_MessageState = kMessageShowing;
        m_MessageTimer = kShowAfterSwapTime;
      }
      break;
    case kMessageClosing:
      // A message that arrives while the box closes is left waiting, and the idle state picks it
      // up in the update after this.
      if (m_MessageTimer == 0.0f) {
        m_MessageState = kMessageIdle;
        m_MessageText->SetText(cString());
      }
      break;
    default:
      break;
  }
}

// ---- Update ----

void cGameInterface::UpdateOrderIcons(float t) {
  if (m_OrderIconTimer == 0.0f) return;
  m_OrderIconTimer -= t;
  if (m_OrderIconTimer > 0.0f) return;
  // 0 marks the timer as off, so the fades below are started once for each order.
  m_OrderIconTimer = 0.0f;
  for (int32_t i = 0; i < kOrderIcons; ++i) {
    m_OrderIcons[i]->FadeToColor(kClearWhite, 2.0f);
    m_OrderIconShadows[i]->FadeToColor(kClear, 1.5f);
  }
}

// When fewer than 3 s are left and the script is still busy, the timer goes back to 4 s, again and
// again. Once the script is done, the day-over mode therefore follows within 4 s of unpaused time.
void cGameInterface::UpdateEndOfDayHold(cLevel* level) {
  // A won day's closing lines still run: the day-over mode waits for them,
  // with the panels put away.
  if (m_Mode != kModeEndOfDay || !m_DayWon || !level->IsScriptBusy() || m_ModeTimer >= 3.0f) return;
  m_ModeTimer = 4.0f;
  PutBarAway();
  PutShopTitleAway();
  FadeMessageBoxOut();
}

// The caption changes every quarter of a second: a running time of 1.3 s gives 5, which is odd, so
// it is lit. It stays lit under the pointer, and the colours are set only when they differ from
// the present ones.
void cGameInterface::UpdateStartBlink() {
  if (m_Mode != kModeShop) return;
  const int32_t k = TruncateToInt(m_RunningTime * 4.0f);
  const bool dim = k % 2 == 0 && !m_StartButton->IsHovered();
  const uint32_t top = dim ? kCaptionDimTop : kCaptionTop, bottom = dim ? kCaptionDimBottom : kCaptionBottom;
  if (m_StartButton->GetColor() != top || m_StartButton->GetTextColor() != bottom)
    m_StartButton->SetColors(top, bottom);
}

void cGameInterface::UpdateModeTimer(float t, const cGameWorld* world) {
  if (world->IsPaused() || m_ModeTimer == 0.0f) return;
  m_ModeTimer -= t;
  if (m_ModeTimer > 0.0f) return;
  // Cleared before SetMode and not after it, because the mode entered may start a countdown of its
  // own, as the introduction does.
  m_ModeTimer = 0.0f;
  SetMode(m_PendingMode);
}

// The face drifts by up to 16 each way around (32, 40), in 14 s sideways and 6 s up and down, so
// the whole path repeats after 42 s. The light follows it, and goes back to its place for a
// portrait that stands still or for none.
void cGameInterface::UpdatePortraitWobble() {
  if (m_ShownPortrait >= 0 && m_ShownPortrait <= kLastWobblingPortrait) {
    const float x = 32.0f + 16.0f * std::sin(kPi * m_RunningTime / 7.0f);
    const float y = 40.0f + 16.0f * std::sin(kPi * m_RunningTime / 3.0f);
    m_Portraits[m_ShownPortrait]->SetIPosition(x, y);
    m_PortraitLight->SetIPosition(x, y);
  } else {
    m_PortraitLight->SetIPosition(32.0f, 40.0f);
  }
}

void cGameInterface::UpdateCoinLight() {
  // One pulse in 4 s.
  const int32_t alpha = 159 - TruncateToInt(-96.0f * std::sin(kPi * m_RunningTime * 0.5f));
  // Swings between 63 and 255, starting from 159. It is set anew in each full update, so any other
  // tint given to this light would last no longer than that.
  m_CoinLight->SetColor(WhiteWithAlpha(alpha));
}

const char* cGameInterface::DetailPicture(int32_t i) { return i >= 0 && i < kDetails ? kDetailPictures[i] : nullptr; }

// Runs the HUD's steps in a fixed order. UpdateMessageBox comes before UpdatePortraitWobble, so a
// new face is moved in the same update in which it is chosen. The order icons' timer is outside
// the test below and runs without a level too.
void cGameInterface::Update(float t, float dt) {
  UpdateOrderIcons(t);
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  cLevel* level = game ? game->GetLevel() : nullptr;
  // Without a world, a level and a player only the widgets move.
  if (cProfile* profile = game ? game->GetProfile() : nullptr; world && level && profile) {
    UpdateEndOfDayHold(level);
    UpdateStartBlink();
    WatchTrophies(profile, level);
    UpdateDayClock(level);
    UpdateDayEnd(level, profile);
    UpdateGoalLabels(level, world, t);
    UpdateSlots(level, t);
    UpdateMessageBox(t);
    UpdateMoney(level, profile, t);
    UpdateCoins(level, t);
    cVector pointer;
    if (cInterface* ui = cInterface::GetInterface()) ui->GetMousePosition(&pointer);
    UpdateDragIcon(world, pointer);
    // May change the mode in the middle of the update: the steps after it see the new mode at
    // once, the ones before it only next time.
    UpdateModeTimer(t, world);
    // The clock behind the pulses, the blink and the wobble; it stands still while there is no
    // world, level or profile.
    m_RunningTime += t;
    UpdateCoinLight();
    UpdatePortraitWobble();
    UpdateInfoPanel(t, world, level, pointer);
  }
  // Comes last, so the slides and fades started above are already in place when the widgets are
  // updated.
  cInterfaceObject::Update(t, dt);
}

// Receives what the slot panels and buttons report, as the HUD is set as their handler. What a
// click means depends on the mode: START counts only in the shop, slots and the skip button only
// during the day.
void cGameInterface::OnEvent(cInterfaceObject* sender, int32_t code, int32_t, float x, float y, intptr_t arg) {
  cGame* game = cGame::Get();
  switch (code) {
    case kEventMouseDown:
    case kEventMouseUp: {
      // Presses over the slots still reach the field below, while the day runs.
      cGameWorld* world = game ? game->GetWorld() : nullptr;
      if (m_Mode != kModeDay || !world) break;
      for (ciImagePanel* slot : m_SlotPanels) {
        // Passes the press on with its own code and position, so the world can tell down from up.
        // Clicks on a slot are handled separately below.
        if (sender == slot) world->OnEvent(sender, code, 0, x, y, arg);
      }
      break;
    }
    case kEventClick:
      if (m_Mode == kModeShop) {
        // Goes straight to the day, without the countdowns of the start and the introduction.
        if (sender == m_StartButton) SetMode(kModeDay);
      } else if (m_Mode == kModeDay) {
        cLevel* level = game ? game->GetLevel() : nullptr;
        // Gets each click of the day whoever sent it, the skip button included, so picking out the
        // slots is left to ClickSlot.
        if (level) ClickSlot(sender, level);
        if (sender == m_SkipButton && level) level->StartSkip();
      }
      break;
    default:
      break;
  }
}
