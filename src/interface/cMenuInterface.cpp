// The menu's widget tree, built once and whole by the constructor, and the
// widgets that come later: the map's mission markers and the chooser's
// player buttons.

#include "interface/cMenuInterface.h"

#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cProfile.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"

// The cabinet shows the HUD's trophies.
static_assert(cMenuInterface::kTrophyCount == cGameInterface::kTrophies);

namespace {

constexpr const char* kMenuFont = "menufont_01";
constexpr const char* kTextFont = "menufont_02";
// Colours are written as alpha, red, green, blue from the top byte down, so 0x8FFFFF40 is a little
// over half opaque.
constexpr uint32_t kWelcomeTop = 0x8FFFFF40u, kWelcomeBottom = 0x8FFF8000u;
// White with zero alpha. A widget that starts with it is unseen yet already has its full colour,
// so raising the alpha alone brings it in.
constexpr uint32_t kClear = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The flowers' places, from the right edge: x = VW - 500 + dx - 128.
constexpr float kFlowerDx[cMenuInterface::kFlowerCount] = {-105.0f, 125.0f, 205.0f, -175.0f, 10.0f};
constexpr float kFlowerY[cMenuInterface::kFlowerCount] = {482.0f, 482.0f, 697.0f, 697.0f, 842.0f};
// The three flower tables share one index. Reordering a caption without its dx and y moves that
// button to another flower's place.
constexpr const char* kFlowerCaptions[cMenuInterface::kFlowerCount] = {"GUI_PLAY", "GUI_CHALLENGES", "GUI_OPTIONS",
                                                                       "GUI_TROPHIES", "GUI_QUIT"};
// The padlocks over the paths to worlds 2, 3 and 4.
constexpr float kLockPlaces[cMenuInterface::kLockCount][2] = {{1282.0f, 630.0f}, {530.0f, 115.0f}, {1282.0f, 102.0f}};

// The style arguments of cText::SetStyle, grouped by use rather than in that call's order; AddText
// puts them in order. Both spacings default to zero, so an initialiser may stop after glyphHeight.
struct sStyle {
  int32_t alignment;
  uint32_t top, bottom;
  float glyphWidth, glyphHeight;
  float letterSpacing = 0.0f;
  float lineSpacing = 0.0f;
};

// The parent takes the panel as a child, and the returned pointer is for later access. A null
// picture leaves the panel without an image, as the brand logo needs until the constructor finds
// its texture.
ciImagePanel* AddImage(cInterfaceObject* parent, const char* picture, float x, float y, uint32_t color) {
  auto* panel = TNEW ciImagePanel();
  if (picture) panel->SetImage(picture);
  panel->SetIPosition(x, y);
  panel->SetColor(color);
  parent->AddChild(panel);
  return panel;
}

// For panels that wait for their state. The panel is suspended after it has been added, and
// whoever brings it in has to lift the suspension.
ciImagePanel* AddParkedImage(cInterfaceObject* parent, const char* picture, float x, float y, uint32_t color) {
  ciImagePanel* panel = AddImage(parent, picture, x, y, color);
  panel->SetSuspended(true);
  return panel;
}

cText* AddText(cInterfaceObject* parent, const char* font, const cString& text, float x, float y, float w, float h,
               const sStyle& style) {
  auto* widget = TNEW cText();
  widget->SetFont(font);
  widget->SetText(text);
  widget->SetRect(x, y, w, h);
  widget->SetStyle(style.alignment, style.top, style.glyphWidth, style.glyphHeight, style.letterSpacing, style.bottom,
                   style.lineSpacing);
  parent->AddChild(widget);
  return widget;
}

// Member order matters because the looks are built by position. offsetX, offsetY and kind may be
// left out, which gives an uncentred shift of zero and a push button.
struct sButtonLook {
  float fontSize;
  uint32_t color, secondColor;
  float letterSpacing;
  const char* picture;
  float offsetX = 0.0f, offsetY = 0.0f;
  int32_t kind = cButton::kPush;
};

// The handler is separate from the parent: most buttons hang on a panel or bar, yet their events
// go to the menu itself.
cButton* AddButton(cInterfaceObject* parent, cEventHandler* handler, const cString& caption, const sButtonLook& look,
                   float x, float y) {
  auto* button = TNEW cButton();
  button->Setup(caption, kMenuFont, look.fontSize, cButton::kPicture, look.kind, look.color, look.secondColor,
                look.letterSpacing);
  button->SetImage(look.picture);
  button->SetIPosition(x, y);
  button->SetCaptionOffset(look.offsetX, look.offsetY, 0.0f);
  button->SetEventHandler(handler);
  parent->AddChild(button);
  return button;
}

// The look shared by most of the panels' buttons: white over dark grey.
sButtonLook Plain(float fontSize, const char* picture, float offsetY, float letterSpacing = 0.0f) {
  return {fontSize, 0xFFFFFFFFu, 0xFF404040u, letterSpacing, picture, 0.0f, offsetY};
}

// A bottom bar: its picture repeats every 512 units along the screen's width.
ciImagePanel* AddBar(cInterfaceObject* parent, int32_t vw) {
  ciImagePanel* bar = AddImage(parent, "gui/main/bottom_bar", 0.0f, 1216.0f, 0xC0FFFFFFu);
  // The bar is one unit wider than the virtual screen, and the UV range below uses the same width,
  // so the picture repeats without being stretched.
  bar->SetSize(static_cast<float>(vw + 1), 128.0f);
  // U runs past 1 as soon as the bar is wider than 512 units, so the sprite needs the wrapping
  // material to repeat its picture.
  bar->GetSprite()->SetAllMaterials("SYSTEM/blendedguiwrap");
  // With vw = 2047 the bar is 2048 units wide and U ends at 4, which gives four repeats. V starts
  // at 0.05, leaving out a thin strip at one edge of the picture.
  bar->GetSprite()->SetUVRect(0.0f, 0.05f, static_cast<float>(vw + 1) / 512.0f, 1.0f);
  return bar;
}

}  // namespace

cMenuInterface::cMenuInterface() {
  SetSortKey(kSortKey);
  m_Type = "MENUINTERFACE";
  m_Name = "MenuInterface";
  m_Kind = "MenuInterface";
  m_ClickThrough = false;
  SetEventHandler(this);
  const cRenderer* renderer = cRenderer::Get();
  // Read before the builders run, since they place widgets by the width. Without a renderer it is
  // 0, and places counted from the right edge turn negative: the first flower would land at x =
  // -733.
  m_VirtualWidth = renderer ? renderer->GetVirtualWidth() : 0;

  // The order matters: BuildStartScreens makes m_MainBar, on which BuildMainMenu hangs the welcome
  // texts and the change-player button. It also sets the order of the menu's children.
  BuildStartScreens();
  BuildMap();
  BuildTrophies();
  BuildMapBar();
  BuildMainMenu();
  BuildPlayerScreens();
  BuildPauseMenu();
  BuildOptions();
  BuildPopupAndPanels();

  // The brand logo is there only when the resource manager found it at its start.
  cResourceManager* resources = cResourceManager::Get();
  // The pointer decides two things: whether the logo panel gets a picture and which state comes
  // first. A missing resource manager counts as a missing logo.
  cTexture* brand = resources ? resources->GetTexture("brandlogo", false) : nullptr;
  if (brand) {
    // BuildStartScreens made this panel without a picture, so the texture goes straight onto its
    // sprite and the size has to be given by hand. At 1024 wide it is centred, because its left
    // edge is at half - 512.
    m_BrandLogo->GetSprite()->SetSubsetTexture(0, 0, brand);
    m_BrandLogo->SetSize(1024.0f, 768.0f);
  }
  // The first state is chosen here but not entered: only the next state is set.
  m_NextState = brand ? kStateBrand : kStateLegal;

  // The zeros and the empty string are starting values; UpdateProperty supplies the current ones.
  // An id and name registered here must match a branch there, or the property falls through to the
  // base class.
  RegisterProperty("State", kPropertyState, 0.0f, 0);
  RegisterProperty("AtRest", kPropertyAtRest, 0.0f, 0);
  RegisterStringProperty("TypedName", kPropertyTypedName, cString(), 0);
  RegisterProperty("Clock", kPropertyClock, 0.0f, 0);
  // Read only: a state is entered through SetState.
  for (const char* name : {"State", "AtRest", "TypedName", "Clock"}) LockProperty(name);
}

cMenuInterface::~cMenuInterface() = default;

namespace {
// A widget on its way somewhere, or one below it. A hidden widget's own move
// still runs out, its children's wait: they are not counted.
bool IsGliding(const cModule* module) {
  // A child need not be a widget. For one that is not, the cast gives null, both widget tests are
  // skipped and its children are still searched.
  const auto* widget = dynamic_cast<const cInterfaceObject*>(module);
  // Tested before the hidden check, so a hidden widget that is itself moving still counts, while
  // movement below a hidden widget at rest does not.
  if (widget && widget->IsMoving()) return true;
  if (widget && widget->IsHidden()) return false;
  for (int32_t i = 0; i < module->GetChildCount(); ++i)
    if (IsGliding(module->GetChild(i))) return true;
  return false;
}
}  // namespace

// Answers whether the menu has settled: no map zoom, no marker fade, no unfinished flower fade in
// the main menu, and no child gliding. The cheap tests come first, before the walk through the
// widget tree.
bool cMenuInterface::IsAtRest() const {
  if (m_ZoomDirection != 0.0f || m_MarkerFadeRate != 0.0f) return false;
  // The main menu's flowers fade in after they have come.
  if (m_State == kStateMain && m_MenuFade < 1.0f) return false;
  // The walk starts at the children, so a move of the menu object itself is not looked at.
  for (int32_t i = 0; i < GetChildCount(); ++i)
    if (IsGliding(GetChild(i))) return false;
  return true;
}

void cMenuInterface::UpdateProperty(cProperty* property) {
  const cString& name = property->GetRegisteredName();
  // Both id and name must match. An inherited property that happens to share one of these ids
  // therefore still reaches the base class.
  if (property->GetId() == kPropertyState && name.Equals("State")) {
    property->SetValue(0, static_cast<float>(m_State));
  } else if (property->GetId() == kPropertyAtRest && name.Equals("AtRest")) {
    property->SetValue(0, IsAtRest() ? 1.0f : 0.0f);
  } else if (property->GetId() == kPropertyTypedName && name.Equals("TypedName")) {
    property->SetString(m_TypedName);
  } else if (property->GetId() == kPropertyClock && name.Equals("Clock")) {
    property->SetValue(0, m_MenuClock);
  } else {
    cInterfaceObject::UpdateProperty(property);
  }
}

void cMenuInterface::BuildStartScreens() {
  const float vw = static_cast<float>(VirtualWidth()), half = static_cast<float>(HalfWidth());
  // Spans the whole width so that centred text lies in the middle of the screen. It starts clear,
  // as do the two logos.
  m_LegalText = AddText(this, kMenuFont, GetText("GAME_LEGAL"), 0.0f, 1152.0f, vw, 256.0f,
                        {cText::kCentred, kClear, kClear, 40.0f, 48.0f, 0.03f, 0.0f});
  m_MainBar = AddBar(this, VirtualWidth());
  m_CompanyLogo = AddImage(this, "gui/menu/company_logo_01", half - 256.0f, 344.0f, kClear);
  m_BrandLogo = AddImage(this, nullptr, half - 512.0f, 216.0f, kClear);
}

void cMenuInterface::BuildMap() {
  const float half = static_cast<float>(HalfWidth());
  // Asked once, so the background and the path drawn over it come from the same resolution set.
  const bool high = IsHighResolution();
  m_MapBackground =
      AddParkedImage(this, high ? "gui/map/map_bg_hires" : "gui/map/map_bg_lowres", half - 800.0f, 24.0f, kClear);
  m_MapPath =
      AddParkedImage(m_MapBackground, high ? "gui/map/map_path_01" : "gui/map/map_path_01_lowres", 0.0f, 0.0f, kClear);
  // The locks are children of the background, so kLockPlaces are positions on the map picture, not
  // on the screen. Index 0 is the lock for world 2.
  for (int32_t i = 0; i < kLockCount; ++i)
    m_MapLocks[i] = AddImage(m_MapBackground, "gui/map/map_loc_lock", kLockPlaces[i][0], kLockPlaces[i][1], kWhite);
}

void cMenuInterface::BuildTrophies() {
  const float half = static_cast<float>(HalfWidth());
  m_TrophyCabinet = AddImage(this, "gui/main/trophy_bg", half - 512.0f, 152.0f, kClear);
  for (int32_t i = 0; i < kTrophyCount; ++i) {
    // Pictures and titles are numbered from 1: i = 0 gives "gui/main/trophy_01_00" and
    // "TROPHY_NAME_01". The zero before the number is fixed text, so this pattern yields two
    // digits for the first nine trophies.
    const cString n = cString::FromInt(i + 1, 0);
    // The places come from the HUD's table, so the cabinet and the HUD share one layout. The
    // static_assert above keeps this index within both.
    const cGameInterface::sTrophy& place = cGameInterface::kTrophyTable[i];
    ciImagePanel* trophy =
        AddImage(m_TrophyCabinet, ("gui/main/trophy_0" + n + "_00").GetText(), place.x, place.y, kClear);
    trophy->SetHintTitle(GetText("TROPHY_NAME_0" + n));
    trophy->SetHintTitleColors(0xCFFFFFC0u, 0xCFFFC080u);
    // Hovering a trophy shows its title.
    trophy->SetClickThrough(false);
    m_Trophies[i] = trophy;
  }
}

void cMenuInterface::BuildMapBar() {
  const float vw = static_cast<float>(VirtualWidth());
  m_MapBar = AddBar(this, VirtualWidth());
  // Its place is relative to the bar: 16 units below the bar's top and 384 in from the right edge.
  m_StartButton =
      AddButton(m_MapBar, this, GetText("GUI_START"),
                {56.0f, 0xFFFFC000u, 0xFF800000u, 0.0f, "gui/menu/menu_popup_button_dir"}, vw - 384.0f, 16.0f);
  // The shadow is a second copy of the title, set 12 units right and 10 up from it. Its top colour
  // is clear and its bottom colour half-opaque black.
  m_MapTitleShadow = AddText(m_MapBar, kMenuFont, GetText("GUI_MAP"), 44.0f, 4.0f, 512.0f, 256.0f,
                             {cText::kLeft, 0x00000000u, 0x80000000u, 128.0f, 128.0f, -0.02f});
  m_MapTitle = AddText(m_MapBar, kMenuFont, GetText("GUI_MAP"), 32.0f, 14.0f, 1024.0f, 128.0f,
                       {cText::kLeft, 0x8FFFFF40u, 0x8F80FF00u, 128.0f, 128.0f});
  // This button and m_MapStatus start at the same place above the top edge, and are not suspended.
  // They have to be moved apart before both can be used.
  m_MapMenu =
      AddButton(this, this, GetText("GUI_MENU"), Plain(48.0f, "gui/menu/menu_popup_button", -4.0f), -32.0f, -128.0f);
  m_MapStatus =
      AddButton(this, this, GetText("GUI_STATUS"), Plain(48.0f, "gui/menu/menu_popup_button", -4.0f), -32.0f, -128.0f);
}

void cMenuInterface::BuildMainMenu() {
  const float vw = static_cast<float>(VirtualWidth());
  m_BannerText = AddText(this, kMenuFont, cString(), 0.25f * vw, 0.0f, 0.5f * vw, 256.0f,
                         {cText::kCentred, 0x00FFFFC0u, 0x00FFC080u, 64.0f, 64.0f});

  // A white cover that the first entry to the main menu lifts.
  m_MenuFader = TNEW cFader();
  m_MenuFader->CreateVisuals();
  m_MenuFader->SetColor(kWhite);
  m_MenuFader->SetFull();
  AddChild(m_MenuFader);

  cResourceManager* resources = cResourceManager::Get();
  // Fetched once and shared by the flower sprites. If it is missing, the buttons and sprites are
  // still made, so m_Flowers and m_FlowerSprites hold no null entries.
  cTexture* flower = resources ? resources->GetTexture("gui/menu/flower_01", true) : nullptr;
  for (int32_t i = 0; i < kFlowerCount; ++i) {
    // With vw = 1600 the first flower lands at 1600 - 500 - 105 - 128 = 867, y = 482. The button's
    // own picture is a transparent one; the visible flower is the sprite added below.
    cButton* button = AddButton(this, this, GetText(kFlowerCaptions[i]),
                                {48.0f, 0xFFFFFF00u, 0xFF00CF00u, -0.05f, "gui/main/maingui_transparent", 0.0f, -2.0f},
                                vw - 500.0f + kFlowerDx[i] - 128.0f, kFlowerY[i]);
    button->SetPictureMode(2);
    // The flowers take the pointer only in the main menu.
    button->SetClickThrough(true);
    auto* sprite = TNEW cSprite();
    if (flower) sprite->SetSubsetTexture(0, 0, flower);
    sprite->SetAllMaterials("SYSTEM/blendedgui");
    sprite->SetColor(kWhite);
    sprite->SetSize(256.0f, 256.0f);
    sprite->SetPosition(128.0f, 128.0f, 0.0f);
    sprite->Rebuild();
    button->AddModel(sprite);
    // Button and sprite are stored under the same index, so m_FlowerSprites[i] is the picture on
    // m_Flowers[i].
    m_Flowers[i] = button;
    m_FlowerSprites[i] = sprite;
  }
  // Starts 32 units beyond the right edge of the main bar, so it has to slide in before it can be
  // seen.
  m_ChangePlayer = AddButton(m_MainBar, this, GetText("GUI_CHANGEPLAYER"),
                             {48.0f, 0xFFFFFFFFu, 0xFFCFCF00u, -0.05f, "gui/menu/menu_profile_button", 0.0f, -6.0f},
                             vw + 32.0f, 48.0f);
  m_ChangePlayer->SetPictureMode(0);

  m_FreeText = AddText(this, kMenuFont, cString(), 0.0f, 0.0f, 1024.0f, 512.0f,
                       {cText::kLeft, 0xCFFFFFC0u, 0xCFFFC080u, 48.0f, 48.0f});
  m_WelcomeShadow = AddText(m_MainBar, kTextFont, cString(), 44.0f, 4.0f, 512.0f, 256.0f,
                            {cText::kLeft, 0x00000000u, 0x80000000u, 128.0f, 128.0f, -0.02f});
  m_WelcomeText = AddText(m_MainBar, kTextFont, cString(), 32.0f, 14.0f, 1024.0f, 128.0f,
                          {cText::kLeft, kWelcomeTop, kWelcomeBottom, 128.0f, 128.0f});
  // Must follow the creation of both welcome texts, as it writes to them without a check. It also
  // replaces the sizes and glyph sizes given just above.
  SetWelcome();
  m_BeeLogo = AddImage(this, "gui/menu/bee_logo_v01", 128.0f, 0.0f, kClear);
}

void cMenuInterface::BuildPlayerScreens() {
  const float vw = static_cast<float>(VirtualWidth());
  const sButtonLook small = Plain(48.0f, "gui/menu/menu_profilecreate_button", -4.0f);
  // Like the create panel, it waits 200 units beyond the right edge. Its height on the screen is
  // already the final one in this layout, so a sideways move is enough.
  m_ChooserPanel = AddParkedImage(this, "gui/menu/menu_profile_panel", vw + 200.0f, 250.0f, 0xC0FFFFFFu);
  m_ChooserTitle = AddText(m_ChooserPanel, kMenuFont, GetText("GUI_CHOOSEPLAYER"), 0.0f, 80.0f, 800.0f, 120.0f,
                           {cText::kCentred, 0xCFFFFFFFu, 0xCFCFCF00u, 48.0f, 64.0f});
  // A child of the menu rather than of the create panel, so it does not travel with that panel. It
  // is both hidden and of zero alpha: showing it takes a visible flag and a colour.
  m_NameWarning = AddText(this, kTextFont, GetText("GUI_EXISTS"), vw - 660.0f, 700.0f, 500.0f, 128.0f,
                          {cText::kCentred, 0x00FF8040u, 0x00FF0000u, 64.0f, 72.0f, -0.02f});
  m_NameWarning->SetVisible(false);
  m_ChooserBack = AddButton(m_ChooserPanel, this, GetText("GUI_BACK"), small, 272.0f, 692.0f);

  m_CreatePanel = AddParkedImage(this, "gui/menu/menu_profilecreate_panel", vw + 200.0f, 250.0f, 0xCFFFFFFFu);
  m_CreateTitle = AddText(m_CreatePanel, kMenuFont, GetText("GUI_ENTERNAME"), 0.0f, 96.0f, 800.0f, 72.0f,
                          {cText::kCentred, 0xCFFFFFFFu, 0xCFCFCF00u, 48.0f, 64.0f});
  m_NameEntry = AddText(m_CreatePanel, kTextFont, cString(), 0.0f, 192.0f, 800.0f, 72.0f,
                        {cText::kCentred, 0xFFFFFFFFu, 0xFFCFCF00u, 48.0f, 48.0f});
  m_CreateOk = AddButton(m_CreatePanel, this, GetText("GUI_OK"), small, 168.0f, 256.0f);
  m_CreateBack = AddButton(m_CreatePanel, this, GetText("GUI_BACK"), small, 392.0f, 256.0f);
  m_ProfileButtonCount = 0;
  m_TypedName.Clear();
}

// Builds row k of a slider block, 96 units below the row before, and stores its parts at index k
// of the caller's arrays. The pause and options panels share it, so a change here alters both. In
// the pause panel, row 1 has its bar at y = 232 + 96 = 328.
void cMenuInterface::BuildSlider(cInterfaceObject* parent, int32_t k, float barX, float barY, float labelX,
                                 float labelY, ciImagePanel** bars, ciImagePanel** fills, cText** labels) {
  const float step = 96.0f * static_cast<float>(k);
  bars[k] = AddImage(parent, "gui/main/maingui_basebar_small", barX, barY + step, 0x80808080u);
  // The same picture at the same place as the bar: the half-opaque grey one is the track, the
  // green one the filled part.
  fills[k] = AddImage(parent, "gui/main/maingui_basebar_small", barX, barY + step, 0xFF60FF30u);
  // Both parts must take the pointer, since a press can land on the filled or the unfilled
  // stretch.
  for (ciImagePanel* part : {bars[k], fills[k]}) {
    part->SetClickThrough(false);
    part->SetEventHandler(this);
  }
  // Any row other than kSliderEffects is labelled as music, so a third slider would need its own
  // case here.
  labels[k] = AddText(parent, kMenuFont, GetText(k == kSliderEffects ? "GUI_SFX" : "GUI_MUSIC"), labelX, labelY + step,
                      112.0f, 72.0f, {cText::kLeft, 0xCFFFFFFFu, 0xCFFFFFFFu, 48.0f, 64.0f});
}

void cMenuInterface::BuildPauseMenu() {
  const float half = static_cast<float>(HalfWidth());
  // Waits centred above the top edge, at y = -900, and drops in from there.
  m_PausePanel = AddParkedImage(this, "gui/menu/menu_pause_panel", half - 400.0f, -900.0f, 0xE0FFFFFFu);
  m_PauseTitle = AddText(m_PausePanel, kMenuFont, GetText("GUI_PAUSED"), 0.0f, 112.0f, 800.0f, 72.0f,
                         {cText::kCentred, 0xCFFFFFC0u, 0xCFFFC080u, 48.0f, 64.0f});
  const sButtonLook look = Plain(42.0f, "gui/menu/menu_pause_button", -4.0f);
  m_Continue = AddButton(m_PausePanel, this, GetText("GUI_CONTINUEGAME"), look, 140.0f, 400.0f);
  m_Abort = AddButton(m_PausePanel, this, GetText("GUI_ABORT"), look, 140.0f, 480.0f);
  m_SaveQuit = AddButton(m_PausePanel, this, GetText("GUI_SAVEQUIT"), look, 140.0f, 560.0f);
  for (int32_t k = 0; k < kSliderCount; ++k)
    BuildSlider(m_PausePanel, k, 344.0f, 232.0f, 200.0f, 208.0f, m_PauseBars, m_PauseFills, m_PauseLabels);
}

void cMenuInterface::BuildOptions() {
  const float vw = static_cast<float>(VirtualWidth());
  m_OptionsPanel = AddParkedImage(this, "gui/menu/menu_pause_panel", vw + 200.0f, 250.0f, 0xCFFFFFFFu);
  m_OptionsTitle = AddText(m_OptionsPanel, kMenuFont, GetText("GUI_OPTIONS"), 0.0f, 104.0f, 800.0f, 72.0f,
                           {cText::kCentred, 0xCFFFFFFFu, 0xCFCFCF00u, 48.0f, 64.0f});
  m_OptionsOk = AddButton(m_OptionsPanel, this, GetText("GUI_OK"), Plain(48.0f, "gui/menu/menu_popup_button", -6.0f),
                          220.0f, 528.0f);
  for (int32_t k = 0; k < kSliderCount; ++k)
    BuildSlider(m_OptionsPanel, k, 328.0f, 208.0f, 184.0f, 184.0f, m_OptionsBars, m_OptionsFills, m_OptionsLabels);

  // A copy of the plain look, changed to a toggle so that the button keeps an on or off state. The
  // caption stays empty because the label is a text of its own.
  sButtonLook check = Plain(48.0f, "gui/menu/check_out", 0.0f);
  check.kind = cButton::kToggle;
  // The table holds the addresses of the member pointers, so the loop fills the members
  // themselves. A further check box needs one more row, 60 units below the last.
  const struct {
    cButton** check;
    cText** label;
    const char* text;
    float y;
  } boxes[] = {{&m_FullScreenCheck, &m_FullScreenLabel, "GUI_FULLSCREEN", 352.0f},
               {&m_HighResolutionCheck, &m_HighResolutionLabel, "GUI_HIRES", 412.0f},
               {&m_CustomCursorCheck, &m_CustomCursorLabel, "GUI_CUSTOMC", 472.0f}};
  for (const auto& box : boxes) {
    *box.check = AddButton(m_OptionsPanel, this, cString(), check, 180.0f, box.y);
    (*box.check)->SetSize(48.0f, 48.0f);
    *box.label = AddText(m_OptionsPanel, kMenuFont, GetText(box.text), 261.0f, box.y - 2.0f, 400.0f, 72.0f,
                         {cText::kLeft, 0xCFFFFFFFu, 0xCFFFFFFFu, 32.0f, 48.0f});
  }
}

void cMenuInterface::BuildPopupAndPanels() {
  const float half = static_cast<float>(HalfWidth());
  // The popup, results and briefing panels share the start height y = 1300 and are centred by
  // their widths: half - 512 for 1024 units, half - 400 for 800.
  m_PopupPanel = AddParkedImage(this, "gui/menu/menu_popup_panel", half - 512.0f, 1300.0f, 0xE0FFFFFFu);
  m_PopupTitle = AddText(m_PopupPanel, kMenuFont, GetText("GUI_ABORT"), 0.0f, 80.0f, 1024.0f, 72.0f,
                         {cText::kCentred, 0xCFFFFFFFu, 0xCFCFCF00u, 48.0f, 64.0f});
  m_PopupQuestion = AddText(m_PopupPanel, kTextFont, GetText("GUI_ABORTSURE"), 210.0f, 152.0f, 604.0f, 96.0f,
                            {cText::kCentred, 0xCFFFFF00u, 0xCF00CF00u, 48.0f, 64.0f, 0.0f, -0.3f});
  const sButtonLook popup = Plain(48.0f, "gui/menu/menu_popup_button", -4.0f);
  m_Yes = AddButton(m_PopupPanel, this, GetText("GUI_YES"), popup, 154.0f, 296.0f);
  m_No = AddButton(m_PopupPanel, this, GetText("GUI_NO"), popup, 469.0f, 296.0f);
  // Uses the popup's look but hangs on the menu itself, so it does not come and go with the popup
  // panel.
  m_GameMenu = AddButton(this, this, GetText("GUI_MENU"), popup, -32.0f, -128.0f);

  m_ResultsPanel = AddParkedImage(this, "gui/menu/menu_profile_panel", half - 400.0f, 1300.0f, 0xE0FFFFFFu);
  m_ResultsTitle = AddText(m_ResultsPanel, kMenuFont, GetText("GUI_STATUS"), 0.0f, 96.0f, 800.0f, 72.0f,
                           {cText::kCentred, 0xCFFFFFC0u, 0xCFFFC080u, 40.0f, 50.0f});
  m_ResultsText = AddText(m_ResultsPanel, kTextFont, cString(), 120.0f, 192.0f, 560.0f, 700.0f,
                          {cText::kCentred, 0xCFFFFFC0u, 0xCFFFC080u, 48.0f, 48.0f, 0.0f, -0.3f});
  // A copy with tighter letters and a caption shifted 4 units left. TRY AGAIN is made second but
  // stands above OK, at y = 602 against 690.
  sButtonLook results = Plain(40.0f, "gui/menu/menu_pause_button", -2.0f, -0.05f);
  results.offsetX = -4.0f;
  m_ResultsOk = AddButton(m_ResultsPanel, this, GetText("GUI_OK"), results, 146.0f, 690.0f);
  m_TryAgain = AddButton(m_ResultsPanel, this, GetText("GUI_TRYAGAIN"), results, 146.0f, 602.0f);

  // Unlike the popup and results panels, this one is added without being suspended; its place at y
  // = 1300 is what sets it aside.
  m_BriefingPanel = AddImage(this, "gui/menu/menu_briefing_panel", half - 512.0f, 1300.0f, 0xE0FFFFFFu);
  m_BriefingTitle = AddText(m_BriefingPanel, kMenuFont, GetText("GUI_BRIEFING"), 0.0f, 0.0f, 1024.0f, 72.0f,
                            {cText::kCentred, 0xCFFFFFC0u, 0xCFFFC080u, 64.0f, 64.0f});
  m_BriefingText = AddText(m_BriefingPanel, kTextFont, cString(), 0.0f, 64.0f, 1024.0f, 600.0f,
                           {cText::kCentred, 0xCFFFFFC0u, 0xCFFFC080u, 64.0f, 64.0f, 0.0f, -0.3f});
}

bool cMenuInterface::IsHighResolution() {
  const sDeviceCaps& caps = cRenderer::GetCaps();
  // Despite its name this is the smaller of the two limits, the side of the largest square
  // texture: 4096 by 2048 gives 2048, which still qualifies.
  const int32_t largest = caps.maxTextureWidth < caps.maxTextureHeight ? caps.maxTextureWidth : caps.maxTextureHeight;
  const cRenderer* renderer = cRenderer::Get();
  // Both conditions are needed: a card that takes 2048 textures still gets the small map on a
  // screen 1024 wide. Without a renderer the answer is false.
  return largest >= 2048 && renderer && renderer->GetScreenWidth() > 1024;
}

// Writes the greeting into the front text and its shadow, then measures the front text at full
// size and shrinks both to fit. It starts from the full glyph size on each call, so a long name's
// shrinking does not carry over to the next player.
void cMenuInterface::SetWelcome() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  const cString welcome = GetText("GUI_WELCOMEX");
  if (profile) {
    const cString name = profile->GetStringProperty("PlayerName");
    // The # codes around the name go to the front text alone; the shadow gets the same words
    // without them.
    m_WelcomeText->SetText(welcome + " #o4#O4" + name + "#o0#O0!");
    m_WelcomeShadow->SetText(welcome + " " + name + "!");
  } else {
    m_WelcomeText->SetText(welcome);
    m_WelcomeShadow->SetText(welcome);
  }
  // One line, left of CHANGE PLAYER: a long name is written smaller rather
  // than wrapped below the screen or run under the button.
  constexpr float kLine = 4096.0f, kGlyph = 128.0f;
  // 512 units are kept for the button's side and 48 as a margin: vw = 1600 leaves 1600 - 512 - 48
  // = 1040.
  const float room = static_cast<float>(VirtualWidth()) - 512.0f - 48.0f;
  // The box is made far wider than the screen so that the text stays on one line while it is
  // measured. It keeps this width afterwards; the glyph size does the fitting.
  m_WelcomeText->SetSize(kLine, kGlyph);
  m_WelcomeShadow->SetSize(kLine, 2.0f * kGlyph);
  m_WelcomeText->SetStyle(cText::kLeft, kWelcomeTop, kGlyph, kGlyph, 0.0f, kWelcomeBottom, 0.0f);
  // The width has to come from a layout made with the new text, box and style, so this call must
  // stay between SetStyle and GetTextWidth.
  m_WelcomeText->Layout();
  const float wide = m_WelcomeText->GetTextWidth();
  const float glyph = wide > room ? kGlyph * room / wide : kGlyph;
  m_WelcomeText->SetStyle(cText::kLeft, kWelcomeTop, glyph, glyph, 0.0f, kWelcomeBottom, 0.0f);
  // The shadow is not measured; it takes the front text's glyph size so that the two lines stay
  // together.
  m_WelcomeShadow->SetStyle(cText::kLeft, 0x00000000u, glyph, glyph, -0.02f, 0x80000000u, 0.0f);
}

// ---------------------------------------------------------------------------
// Markers and player buttons.

void cMenuInterface::AddMissionMarker(const cString& type, const cString& level, float mapX, float mapY) {
  if (type.Equals("menu")) return;
  auto* marker = TNEW cButton();
  // The level is the marker's key: GetMissionMarker finds the button by this name.
  marker->SetName(level);
  marker->Setup(cString(), kMenuFont, 1.0f, cButton::kPicture, cButton::kPush, kWhite, kWhite, 0.0f);
  // Other types still get a working marker, but without this picture.
  if (type.Equals("normal")) marker->SetImage("gui/map/map_mission");
  // A new marker is out of use in three ways: invisible here, disabled, and tinted with zero alpha
  // further down. Each has to be undone before the player can see and press it.
  marker->SetVisible(false);
  // The levels' places are given on a map 1024 units high.
  marker->SetIPosition(mapX * cInterfaceObject::kHeight / 1024.0f, mapY * cInterfaceObject::kHeight / 1024.0f);
  // Both coordinates were scaled by the same factor, so the map keeps its proportions: 512 becomes
  // half of kHeight. As a child of the background, the marker is placed on the map, not on the
  // screen.
  m_MapBackground->AddChild(marker);
  marker->SetEventHandler(this);
  marker->SetEnabled(false);
  marker->Layout();
  marker->SetPictureTint(0x00808080u);

  // No member points to this mark or to the text below. They are reached through the marker by the
  // names given here, so those names must not change on their own.
  auto* mark = TNEW ciImagePanel();
  mark->SetName("CompletedX");
  mark->SetImage("gui/map/map_completed");
  mark->SetVisible(false);
  marker->AddChild(mark);
  // Starting at -77 with a width of 256, the centred text has its middle at x = 51 of the marker.
  cText* text = AddText(marker, kTextFont, cString(), -77.0f, 128.0f, 256.0f, 64.0f,
                        {cText::kCentred, 0xCFFFFFC0u, 0xCFFFC080u, 48.0f, 48.0f, 0.0f, -0.3f});
  text->SetName("CompletedText");
  text->SetVisible(false);
}

cButton* cMenuInterface::GetMissionMarker(const cString& level) const {
  // The cast gives null for a child of that name that is not a button. Levels of type "menu" were
  // given no marker, so a caller has to check the result.
  return dynamic_cast<cButton*>(m_MapBackground->FindChild(level));
}

// Puts a player's button into the next free slot, or the new-player button when profile is null.
// The new-player button does not raise the count, so it must be added last: a profile added after
// it would take the same slot and overwrite its pointer.
bool cMenuInterface::AddProfileButton(cProfile* profile) {
  const int32_t i = m_ProfileButtonCount;
  // The slots hold eight players: a ninth is left out, and with eight there is no new-player button.
  if (i >= kMaxProfileButtons) return false;
  auto* button = TNEW cButton();
  if (profile) {
    // The key is the profile's file name, while the button shows the player's name. Key, button
    // and delete button share index i.
    m_ProfileKeys[i] = profile->GetFileName();
    button->Setup(profile->GetStringProperty("PlayerName"), kMenuFont, 40.0f, cButton::kPicture, cButton::kPush,
                  0xFFFFFF00u, 0xFF00CF00u, -0.05f);
  } else {
    button->Setup(GetText("GUI_NEWPLAYER"), kMenuFont, 40.0f, cButton::kPicture, cButton::kPush, 0xFFFFFFFFu,
                  0xFFCFCF00u, 0.0f);
  }
  button->SetImage("gui/menu/menu_profile_button");
  // Rows are 68 units apart: slot 0 is at y = 166 and slot 7 at 642, above the BACK button at 692.
  button->SetIPosition(140.0f, 166.0f + 68.0f * static_cast<float>(i));
  button->SetCaptionOffset(-2.0f, -6.0f, 0.0f);
  button->SetEventHandler(this);
  m_ChooserPanel->AddChild(button);
  m_ProfileButtons[i] = button;
  // The new-player button ends here, with no key, no delete button and an unchanged count.
  if (!profile) return true;

  auto* remove = TNEW cButton();
  remove->Setup(" ", kMenuFont, 40.0f, cButton::kPicture, cButton::kPush, 0xFFFFFFFFu, 0xFFFFFFFFu, -0.05f);
  remove->SetPictureMode(1);
  remove->SetImage("gui/menu/menu_delete_button");
  remove->SetIPosition(412.0f, 6.0f);
  // As a child of the player's button it moves with it and is deleted with it, so it must not be
  // deleted separately.
  button->AddChild(remove);
  remove->SetEventHandler(this);
  m_DeleteButtons[i] = remove;
  // Raised last, so the count covers slots whose key, button and delete button are all set.
  ++m_ProfileButtonCount;
  return true;
}

// Empties the chooser so that the list can be built again from slot 0.
void cMenuInterface::ClearProfileButtons() {
  // Any of them may be under the pointer or held.
  if (cInterface* ui = cInterface::GetInterface()) ui->ClearMouseTargets();
  // The slot just after the players may hold the new-player button, so it is included: three
  // players mean slots 0 to 3. With eight players there is no such slot, and the last is 7.
  const int32_t last = m_ProfileButtonCount < kMaxProfileButtons ? m_ProfileButtonCount : kMaxProfileButtons - 1;
  for (int32_t i = 0; i <= last; ++i) {
    cButton* button = m_ProfileButtons[i];
    // The stored pointers are cleared before the delete, so no slot is left pointing at a freed
    // button.
    m_ProfileButtons[i] = nullptr;
    if (i < kMaxProfileButtons) m_DeleteButtons[i] = nullptr;
    // The slot after the players is empty when no new-player button was added.
    if (!button) continue;
    // Taken out of the panel first, or the panel would keep a freed button among its children.
    m_ChooserPanel->RemoveChild(button);
    // Its delete button, a child, goes with it.
    delete button;
  }
  // The file names stay in m_ProfileKeys until new players overwrite them, so the count is what
  // tells which keys are valid.
  m_ProfileButtonCount = 0;
}
