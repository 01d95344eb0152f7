// The HUD's info panel and drag icon. The HUD covers the whole field, so each
// update it writes into its own hover title and body what it knows of the
// thing under the pointer; the panel then shows the hints of whatever widget
// the pointer rests on, follows the pointer and keeps clear of the edges.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Numbers.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cMatrix.h"
#include "entities/ceBug.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cLayer.h"
#include "graphics/cSprite.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"

namespace {
// Also serves as a mark: PlaceInfo takes a first icon whose fade target is exactly this value as a
// hidden row, so the details have to be faded out to this constant and no other clear colour.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kEmptyPortion = 0x80808080u;
constexpr uint32_t kFilledPortion = 0xCFFFFFFFu;
constexpr float kShowTime = 0.2f;
constexpr float kHideTime = 0.3f;
// WriteItemHint fills the counters above this time and ShowInfo keeps the details back up to and
// including it; the two comparisons have to stay complements, or the details would appear with old
// counters.
constexpr float kDetailsDelay = 0.7f;
constexpr float kSeedHeldLong = 10.0f;
// A jar's portions borrow the first five of the detail icons that a seed bag uses, so this may not
// exceed kDetails.
constexpr int32_t kPortionIcons = 5;
constexpr int32_t kFlowerDetail = 2;
constexpr int32_t kSeedsDetail = 4;
constexpr int32_t kMoneyDetail = 5;
constexpr const char* kMixJarIcon = "gui/main/flower_icon_00_a";

cString Text(const char* id) { return GetText(id); }
// The text of a module's text-id property; silent when the module has none.
cString TextOf(cModule* module, const char* property) {
  return module && module->HasStringProperty(property) ? GetText(module->GetStringProperty(property)) : cString();
}
cString Whole(float value) { return cString::FromInt(TruncateToInt(value), 0); }
// No flower kind gives an empty picture name.
cString IconOf(ceFlower* type) { return type ? type->GetStringProperty("Icon") : cString(); }

// A widget placed anew is laid out again: only when it moves.
void MoveWidget(cInterfaceObject* widget, float x, float y) {
  if (widget->GetX() != x || widget->GetY() != y) widget->SetIPosition(x, y);
}

cString TwoDigits(int32_t n) { return (n < 10 ? "0" : "") + cString::FromInt(n, 0); }
}  // namespace

// Tries places in a fixed order and takes the first that fits: at the pointer, above it, above one
// of the areas, beside one of them. The result is the anchor, not the corner of the block.
cGameInterface::sInfoPlace cGameInterface::PlaceInfoPanel(float px, float py, float right, float bottom, float vw,
                                                          const sInfoArea* keepClear, int32_t areas) {
  // The block starts 40 right of and 8 below its anchor, so an anchor may go as far as x = 8 - 40
  // = -32 and still leave the margin of 8 at the left edge.
  constexpr float kLeft = 40.0f, kTop = 8.0f, kMargin = 8.0f;
  // The right edge keeps 32 units clear, the others a margin.
  const auto inside = [&](float x) { return std::max(std::min(x, vw - 32.0f - right), kMargin - kLeft); };
  // On a width of 1600 with a reach of 348 the anchor stops at 1600 - 32 - 348 = 1220. For a block
  // wider than the screen the left limit wins.
  const float x = inside(px);
  const auto fitsAt = [&](float x, float y) {
    if (y + kTop < kMargin || y + bottom > cInterfaceObject::kHeight - kMargin) return false;
    for (int32_t i = 0; i < areas; ++i) {
      const sInfoArea& a = keepClear[i];
      // The comparisons are strict, so a block that only touches an area still fits.
      if (x + kLeft < a.x1 && x + right > a.x0 && y + kTop < a.y1 && y + bottom > a.y0) return false;
    }
    return true;
  };
  const auto fits = [&](float y) { return fitsAt(x, y); };
  if (fits(py)) return {x, py};
  // Above the pointer, the block's foot a margin over its tip; where a panel
  // is in the way there, above that panel, as near the pointer as fits.
  const auto above = [&](float foot) { return std::max(foot - kMargin - bottom, kMargin - kTop); };
  // With the pointer at 900 and a reach of 268 the anchor becomes 900 - 8 - 268 = 624, which puts
  // the foot at 892. The result is not allowed below 0, where the block's top keeps its margin.
  const float overPointer = above(py);
  if (fits(overPointer)) return {x, overPointer};
  bool found = false;
  float best = 0.0f;
  for (int32_t i = 0; i < areas; ++i) {
    const float y = above(keepClear[i].y0);
    // Only places higher than the one just refused are of interest, and the greatest y among them
    // is the nearest to the pointer. Each is tested against all the areas, since clearing one can
    // run into another.
    if (y < overPointer && (!found || y > best) && fits(y)) {
      best = y;
      found = true;
    }
  }
  if (found) return {x, best};
  // Beside a panel in the way, below or above the pointer: the side nearer the pointer.
  float bestX = 0.0f, bestY = 0.0f, bestShift = 0.0f;
  for (int32_t i = 0; i < areas; ++i) {
    // Right of an area that ends at 500 the anchor is 500 + 8 - 40 = 468, so the block begins at
    // 508; on the left the block ends 8 before the area.
    for (const float side : {keepClear[i].x1 + kMargin - kLeft, keepClear[i].x0 - kMargin - right}) {
      // Holding the place inside the screen can push it back over the area, which is why it still
      // has to pass the full test below.
      const float sx = inside(side);
      const float shift = std::abs(sx - x);
      if (found && shift >= bestShift) continue;
      // The pointer's own height is preferred; the place above it is tried only when that fails.
      for (const float y : {py, overPointer}) {
        if (!fitsAt(sx, y)) continue;
        bestX = sx, bestY = y, bestShift = shift;
        found = true;
        break;
      }
    }
  }
  if (found) return {bestX, bestY};
  // No room anywhere: as low as the bottom edge lets it, and not above the top.
  return {x, std::max(std::min(py, cInterfaceObject::kHeight - kMargin - bottom), kMargin - kTop)};
}

// Shows the icon of the selected seed's flower at the pointer. No selection (-1), no game or an
// unknown kind all end as a null type and hide it.
void cGameInterface::UpdateDragIcon(const cGameWorld* world, const cVector& pointer) {
  const int32_t kind = world->GetSelectedSeedKind();
  cGame* game = cGame::Get();
  ceFlower* type = game && kind != -1 ? game->GetFlowerKind(kind) : nullptr;
  if (!type) {
    m_DragIcon->SetHidden(true);
    return;
  }
  const cString icon = IconOf(type);
  if (!m_DragIcon->GetImageName().Equals(icon)) m_DragIcon->SetImage(icon);
  // Moved before it is unhidden, so the icon does not appear for a moment where it was last
  // dropped.
  MoveWidget(m_DragIcon, pointer.x - 32.0f, pointer.y - 32.0f);
  m_DragIcon->SetHidden(false);
}

// The order matters: a finished fade-out is cleared away first, then the field's hints are
// written, then ShowInfo puts them into the widgets, and PlaceInfo comes last because it measures
// those texts.
void cGameInterface::UpdateInfoPanel(float t, cGameWorld* world, cLevel* level, const cVector& pointer) {
  cInterface* ui = cInterface::GetInterface();
  cInterfaceObject* under = ui ? ui->GetObjectAt(true) : nullptr;
  if (m_InfoFadeTimer != 0.0f) {
    m_InfoFadeTimer -= t;
    // The texts are emptied only when the fade has ended, so they stay readable while it runs. A
    // hint shown meanwhile is emptied as well, and ShowInfo puts it back in this same update
    // because the texts then differ.
    if (m_InfoFadeTimer <= 0.0f) {
      m_InfoFadeTimer = 0.0f;
      m_InfoTitle->SetText(cString());
      m_InfoText->SetText(cString());
      for (int32_t i = 0; i < kDetails; ++i) {
        m_DetailCounters[i]->SetHidden(true);
        m_DetailIcons[i]->SetHidden(true);
      }
    }
  }
  cBody* entity = world->GetHoveredEntity();
  // Only the HUD's own hints come from the field; another widget under the pointer brings its own,
  // which have to stay as they are.
  if (under == this) WriteFieldHint(entity, world, level);
  ShowInfo(under, entity, t);
  PlaceInfo(pointer);
}

void cGameInterface::WriteFieldHint(cBody* entity, const cGameWorld* world, const cLevel* level) {
  // The hints are rebuilt from nothing on every update. Whatever path below leaves the title empty
  // makes ShowInfo hide the panel, so no old hint outlives its entity.
  SetHintTitle(cString());
  SetHintText(cString());
  SetHintTextColors(0xCFFFFF80u, 0xCFFFFFFFu);
  cGame* game = cGame::Get();
  if (!entity) {
    // With nothing under the pointer, a seed carried for more than 10 seconds brings the reminder
    // of how to put it away.
    if (world->GetSelectedSeedKind() != -1 && world->GetSeedSelectionTimer() > kSeedHeldLong) {
      SetHintTitleColors(0xFFFFFFC0u, 0xFFFFC080u);
      SetHintTitle(Text("GUI_RIGHTCLICKSEED"));
    }
  } else if (auto* jar = dynamic_cast<ceJar*>(entity)) {
    m_DetailsWanted = false;
    // Leaves with the title empty, so a waiting jar shows no panel.
    if (jar->GetState() == ceJar::kWaiting) return;
    const int32_t kind = jar->GetFlowerIndex();
    ceFlower* type = game->GetFlowerKind(kind);
    SetHintTitle(Text("ITEM_JAR"));
    SetHintTitleColors(0xFFFFFF40u, 0xFFC08000u);
    SetHintText(kind == -1 ? Text("JARFOR_MIXED")
                           : GetText("JARFOR_" + (type ? type->GetStringProperty("NameText") : cString())));
    // An empty portion is shown greyed, with the picture of the flower the jar asks for, or a
    // general picture for a mixed jar; a filled one has the picture of the flower its honey came
    // from.
    const cString empty = kind == -1 ? cString(kMixJarIcon) : IconOf(type);
    for (int32_t i = 0; i < kPortionIcons; ++i) {
      const int32_t portion = jar->GetHoneyIndex(i);
      const cString icon = portion == -1 ? empty : IconOf(game->GetFlowerKind(portion));
      ciImagePanel* panel = m_DetailIcons[i];
      if (!panel->GetImageName().Equals(icon)) panel->SetImage(icon);
      // A seed bag's hint leaves one of these shared icons on a single frame of its picture, so
      // the frame is set again for each portion.
      panel->GetSprite()->SetFrame(-1);
      // The fade is asked for here as well as in ShowInfo, which returns early while the texts are
      // unchanged: a portion filled under a resting pointer is coloured only through this call.
      panel->FadeToColor(portion == -1 ? kEmptyPortion : kFilledPortion, kShowTime);
    }
  } else if (dynamic_cast<ceBug*>(entity)) {
    m_DetailsWanted = false;
    SetHintTitle(TextOf(entity, "NameText"));
    SetHintTitleColors(0xFFFFFF80u, 0xFFFF8000u);
  } else if (auto* flower = dynamic_cast<ceFlower*>(entity)) {
    m_DetailsWanted = false;
    // An empty flower entity is a planting spot and has no flower name or state to show.
    if (flower->GetState() != ceFlower::kEmpty) {
      SetHintTitle(TextOf(flower, "NameText"));
      SetHintTitleColors(0xFFC0FFC0u, 0xFF00C000u);
      SetHintText(flower->GetStateText());
    } else {
      SetHintTitle(Text("ITEM_SPOT"));
      SetHintTitleColors(0xFFFFC040u, 0xFF804000u);
    }
  } else if (auto* item = dynamic_cast<ceItem*>(entity)) {
    WriteItemHint(item, level);
  }
}

// Builds the body by the kind of item, then the title, and in the shop adds the price or the
// upgrade. Both are written into the HUD's hints at the end, over the empty ones set by
// WriteFieldHint.
void cGameInterface::WriteItemHint(ceItem* item, const cLevel* level) {
  cGame* game = cGame::Get();
  cString body;
  if (item->IsSeedBag()) {
    // For a seed bag the item's level is the index of its flower kind.
    if (ceFlower* type = game->GetFlowerKind(item->GetItemLevel())) {
      m_DetailsWanted = true;
      for (int32_t i = 0; i < kDetails; ++i) {
        const cString picture = i == kFlowerDetail ? IconOf(type) : cString(DetailPicture(i));
        ciImagePanel* panel = m_DetailIcons[i];
        if (!panel->GetImageName().Equals(picture)) panel->SetImage(picture);
      }
      m_DetailIcons[kSeedsDetail]->GetSprite()->SetFramesPerRow(2);
      m_DetailIcons[kSeedsDetail]->GetSprite()->SetFrame(0);
      // ShowInfo adds up the hover time after this method has run, so the update that first finds
      // it above the delay fills the counters here and then shows them.
      if (m_HoverTime > kDetailsDelay) {
        const auto number = [type](const char* name) { return type->GetProperty(name); };
        const float bloomings = number("Bloomings");
        // Water counts the first need and one more for each blooming: a need of 2, a rewater need
        // of 1 and 3 bloomings give "x5". The nectars are multiplied by the bloomings in the same
        // way.
        m_DetailCounters[0]->SetText("x" + Whole(number("WaterNeed") + number("RewaterNeed") * bloomings));
        m_DetailCounters[1]->SetText("x" + Whole(number("CompostNeed")));
        m_DetailCounters[2]->SetText("x" + Whole(bloomings));
        m_DetailCounters[3]->SetText("x" + Whole(bloomings * number("Nectars")));
        m_DetailCounters[4]->SetText(Whole(number("ExtraSeedChance")) + "%");
        m_DetailCounters[kMoneyDetail]->SetText(Whole(number("Value")) + Text("GUI_PERJAR"));
      }
      // The line breaks leave room for the icon rows that PlaceInfo lays over the text, with the
      // value's label just above the money row. Changing either layout needs the other changed
      // with it.
      body = "\n\n\n\n" + Text("GUI_VALUE") + "\n\n\n" + TextOf(type, "DescText") + "\n" + TextOf(type, "DescTextB");
    }
    SetHintTitleColors(0xFFFFFF80u, 0xFFFF8000u);
  } else if (item->IsClass("meter")) {
    m_DetailsWanted = false;
    // A maximum of 0 stands for no order under way. Otherwise the time left is written in minutes
    // and seconds: 65 seconds give "1:05".
    if (level && level->GetOrderTimeOutMax() != 0.0f) {
      const int32_t left = TruncateToInt(level->GetOrderTimeOut());
      body = cString::FromInt(left / 60, 0) + ":" + TwoDigits(left % 60) + "\n\n" + Text("SCORE_COMPLETIONBONUS") +
             ": $" + cString::FromInt(level->GetOrderBonus(), 0);
      // A time bonus of 0 gets no line at all.
      if (const int32_t bonus = level->GetTimeBonus(); bonus != 0)
        body += "\n+ " + Text("SCORE_TIMEBONUS") + ": $" + cString::FromInt(bonus, 0);
    } else {
      body = Text("GUI_NOORDERS");
    }
    SetHintTitleColors(0xFFFFFFC0u, 0xFFFFC080u);
  } else {
    m_DetailsWanted = false;
    SetHintTitleColors(0xFFFFFFC0u, 0xFFFFC080u);
  }
  cString title = TextOf(item, "NameText");
  // The number of free seeds is part of the title, so a change in it counts as a new hint for
  // ShowInfo.
  if (item->IsSeedBag()) {
    const int32_t free = item->GetFreeSeeds();
    title += free != 0 ? " #Cax" + cString::FromInt(free, 0) : cString(" #Crx0");
  }
  if (m_Mode == kModeShop) {
    const auto price = [&body](ceItem* of) { body += "#cy$" + Whole(of->GetProperty("Price")); };
    const auto verdict = [&body](bool affordable, const char* click) {
      body += affordable ? "\n\n#cg" + Text(click) : "\n\n#cr" + Text("GUI_NOTENOUGHMONEY");
    };
    // An item not owned shows its price; an owned one shows the name and price of its upgrade, if
    // one is offered and found, and otherwise adds nothing. The price comes before the line that
    // says whether the money is enough.
    if (!item->IsOwned()) {
      price(item);
      verdict(item->CanAfford(), "GUI_CLICKTOBUY");
    } else if (ceItem* upgrade = item->IsUpgradeOffered() ? item->FindUpgrade() : nullptr) {
      body += Text("GUI_UPGRADABLETO") + "\n#cy" + TextOf(upgrade, "NameText") + "\n";
      price(upgrade);
      verdict(item->CanAffordUpgrade(), "GUI_CLICKTOUPGRADE");
    }
  }
  SetHintTitle(title);
  SetHintText(body);
}

// Only fades: the icons and counters stay unhidden until the timer started by HideInfo runs out in
// UpdateInfoPanel.
void cGameInterface::FadeDetailsOut() {
  for (int32_t i = 0; i < kDetails; ++i) {
    m_DetailIcons[i]->FadeToColor(kClear, kHideTime);
    m_DetailCounters[i]->FadeColors(kClear, kClear, kHideTime);
  }
}

void cGameInterface::HideInfo() {
  m_InfoTitle->FadeColors(kClear, kClear, kHideTime);
  m_InfoText->FadeColors(kClear, kClear, kHideTime);
  // Lasts as long as the fades, so the texts are emptied just when nothing of them can be seen.
  // While it runs, the panel counts as already leaving.
  m_InfoFadeTimer = kHideTime;
  FadeDetailsOut();
}

// Brings the panel in line with the hints of the widget under the pointer, and acts only on a
// difference from the texts already there.
void cGameInterface::ShowInfo(const cInterfaceObject* under, const cBody* entity, float t) {
  // False once a fade-out runs. Without this, HideInfo would be called on each update and start
  // its timer again, and the texts would never be emptied.
  const bool shown = !m_InfoTitle->GetText().IsEmpty() && m_InfoFadeTimer == 0.0f;
  if (!under) {
    // With no widget under the pointer only the details go; the title and the text stay.
    if (shown) FadeDetailsOut();
    m_HoverTime = 0.0f;
    return;
  }
  // Hints are shown for the HUD and its direct children only; a widget deeper in the tree or
  // outside it hides the panel.
  if (under != this && under->GetParent() != this) {
    if (shown) HideInfo();
    m_HoverTime = 0.0f;
    return;
  }
  const cString& title = under->GetHintTitle();
  const cString& body = under->GetHintText();
  // Equal texts mean the panel is up to date, and returning keeps the fades from being started
  // anew on every update.
  if (title.Equals(m_InfoTitle->GetText()) && body.Equals(m_InfoText->GetText())) return;
  if (title.IsEmpty()) {
    if (m_InfoFadeTimer == 0.0f) HideInfo();
    return;
  }
  m_InfoTitle->SetText(title);
  m_InfoTitle->FadeColors(under->GetHintTitleTopColor(), under->GetHintTitleBottomColor(), kShowTime);
  // The title shows at once. The body is held back and not stored, so the comparison above goes on
  // failing and brings each update here until the time has passed 0.7 seconds.
  if (m_HoverTime <= kDetailsDelay && m_DetailsWanted) {
    // The details wait until the pointer has rested a while.
    m_InfoText->FadeColors(kClear, kClear, kHideTime);
    FadeDetailsOut();
    m_HoverTime += t;
    return;
  }
  m_InfoText->SetText(body);
  const uint32_t top = under->GetHintTextTopColor(), bottom = under->GetHintTextBottomColor();
  m_InfoText->FadeColors(top, bottom, kShowTime);
  if (const auto* jar = dynamic_cast<const ceJar*>(entity)) {
    for (int32_t i = 0; i < kPortionIcons; ++i) {
      // The icons may have been hidden when an earlier panel finished fading, so they are unhidden
      // before they fade in.
      m_DetailIcons[i]->SetHidden(false);
      m_DetailIcons[i]->FadeToColor(jar->GetHoneyIndex(i) == -1 ? kEmptyPortion : kFilledPortion, kShowTime);
    }
  } else if (entity && m_DetailsWanted) {
    for (int32_t i = 0; i < kDetails; ++i) {
      m_DetailIcons[i]->SetHidden(false);
      m_DetailCounters[i]->SetHidden(false);
      m_DetailIcons[i]->FadeToColor(0xFFFFFFFFu, kShowTime);
      m_DetailCounters[i]->FadeColors(top, bottom, kShowTime);
    }
  } else {
    FadeDetailsOut();
  }
  // Starts the wait over, so the next seed bag has to be rested on again before its details show.
  m_HoverTime = 0.0f;
}

namespace {
// Grows the area by what the model draws on the screen, in interface units,
// as the layer's camera shows it. False when none of it is in front of the camera.
bool AddDrawnArea(cLayer* layer, const cModel* model, float vw, cGameInterface::sInfoArea& area, bool grown) {
  // A missing model or one without vertices leaves the area as it was and passes `grown` through,
  // so the results of several models can be chained.
  const int32_t count = model ? model->GetVertexCount() : 0;
  if (count == 0) return grown;
  cMatrix toEye, toClip;
  // Positions are multiplied as rows from the left: model first, then view, then projection, with
  // the translation in elements 12 to 14. Swapping the factors would give wrong places.
  MatrixMultiply4x4(toEye, model->GetRenderMatrix(), layer->GetView());
  MatrixMultiply4x4(toClip, toEye, layer->GetProjection());
  const float* m = toClip.m;
  const int32_t stride = model->GetStride();
  const uint8_t* vertex = model->GetVertices();
  // The vertex pointer advances in the loop header, so a skipped vertex still moves on to the next
  // one.
  for (int32_t n = 0; n < count; ++n, vertex += stride) {
    // Every vertex form begins with its position.
    float p[3];
    // Copied out rather than read through a float pointer, as the byte buffer promises no
    // alignment for floats.
    std::memcpy(p, vertex, sizeof p);
    const float w = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
    // A point behind the camera would come out mirrored by the division. Written as a negation,
    // the test also drops a w that is not a number.
    if (!(w > 0.0f)) continue;
    // Maps -1 to 1 onto the width: 0 lands in the middle. The height below is turned over, since
    // clip space counts upward and the interface downward: 1 gives 0 and -1 gives the full height.
    const float x = ((p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12]) / w + 1.0f) * 0.5f * vw;
    const float y = (1.0f - (p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]) / w) * 0.5f * cInterfaceObject::kHeight;
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    // The first visible point starts the area; growing from a zeroed one would always include the
    // top left corner.
    if (!grown) area = {x, y, x, y};
    area = {std::min(area.x0, x), std::min(area.y0, y), std::max(area.x1, x), std::max(area.y1, y)};
    grown = true;
  }
  return grown;
}
}  // namespace

bool cGameInterface::TextArea(const ceTextHolder* holder, sInfoArea& area) const {
  if (!holder || holder->GetPhase() == ceTextHolder::kIdle || !holder->GetWidget()) return false;
  cText* text = holder->GetWidget();
  if (holder->IsInWorld()) {
    cGame* game = cGame::Get();
    cGameWorld* world = game ? game->GetWorld() : nullptr;
    if (!world || !world->GetLayer()) return false;
    const float vw = GetInterfaceWidth();
    // The outcome for the text is handed on to the arrow, so the area covers both, and either
    // alone is enough for a true result.
    bool grown = AddDrawnArea(world->GetLayer(), text->GetTextModel(), vw, area, false);
    if (holder->GetStyle() == ceTextHolder::kArrow)
      grown = AddDrawnArea(world->GetLayer(), holder->GetArrow(), vw, area, grown);
    return grown;
  }
  // A screen text is centred in its box, on the HUD.
  if (text->GetParent() != this || text->GetText().IsEmpty()) return false;
  // A text 400 wide in a box at 100 with a width of 1600 has its middle at 900 and covers 700 to
  // 1100, much less than its box.
  const float w = text->GetTextWidth(), middle = text->GetX() + text->GetWidth() / 2.0f;
  area = {middle - w / 2.0f, text->GetY(), middle + w / 2.0f, text->GetY() + text->GetTextHeight()};
  return true;
}

int32_t cGameInterface::InfoKeepClear(sInfoArea* areas) const {
  int32_t n = 0;
  const float vw = GetInterfaceWidth();
  const auto addPlace = [&](float x, float y, const cInterfaceObject* widget) {
    // Keeps only places that reach into the screen and stops at the array's size, so the caller
    // has to pass room for kInfoKeepClearAreas entries.
    if (n < kInfoKeepClearAreas && x < vw && x + widget->GetWidth() > 0.0f && y < kHeight &&
        y + widget->GetHeight() > 0.0f)
      areas[n++] = {x, y, x + widget->GetWidth(), y + widget->GetHeight()};
  };
  const auto shows = [](const ciImagePanel* panel) {
    // Either the present colour or the fade's target with some opacity is enough, so a panel
    // fading in or out is kept clear of already and still.
    return !panel->IsHidden() && ((panel->GetSprite()->GetColor() | panel->GetFadeTarget()) >> 24) != 0;
  };
  // The clock at the top, and the power-up slots while they offer something.
  if (!m_ClockPanel->IsHidden()) addPlace(m_ClockPanel->GetX(), m_ClockPanel->GetY(), m_ClockPanel);
  for (const ciImagePanel* slot : m_SlotPanels) {
    if (!slot->IsClickThrough() && shows(slot)) addPlace(slot->GetX(), slot->GetY(), slot);
  }
  const float barY = m_BottomBar->GetY();
  if (!m_BottomBar->IsHidden() && barY < kHeight) {
    // Written without a check of the count, which holds because at most the clock and three slots
    // come before it.
    areas[n++] = {0.0f, barY, vw, kHeight};
    // The bar's panels that stand on the screen: the message box while it is shown, the feeder and the portrait.
    if (shows(m_SpeechBox)) addPlace(m_SpeechBox->GetX(), barY + m_SpeechBox->GetY(), m_SpeechBox);
    addPlace(m_PortraitFrame->GetX(), barY + m_PortraitFrame->GetY(), m_PortraitFrame);
    addPlace(m_FeederTop->GetX(), barY + m_FeederTop->GetY(), m_FeederTop);
  }
  // The floating texts in the field and on the screen, the tutorial's hint
  // and its arrow among them: the panel leaves them to be read.
  cInterpreter* interpreter = cInterpreter::GetInstance();
  cGroup* texts = interpreter ? interpreter->GetGroup("TextHolders") : nullptr;
  // The texts come last and share what is left of the array: the panels above take at most 8 of
  // the 16 places, and texts beyond the end are not considered.
  for (int32_t i = 0; texts && i < texts->GetCount() && n < kInfoKeepClearAreas; ++i) {
    sInfoArea drawn{};
    if (TextArea(dynamic_cast<ceTextHolder*>(texts->GetMember(i)), drawn)) areas[n++] = drawn;
  }
  return n;
}

void cGameInterface::PlaceInfo(const cVector& p) {
  const float w = std::max(m_InfoTitle->GetTextWidth(), m_InfoText->GetTextWidth());
  // A jar's row counts as shown when no details are wanted and its first icon is not on its way to
  // kClear.
  const bool portions = !m_DetailsWanted && m_DetailIcons[0]->GetFadeTarget() != kClear;
  // The block's reach from its anchor: the texts, and the rows of icons and counters under the title.
  const float rowsRight = m_DetailsWanted ? 300.0f : portions ? 280.0f : 0.0f;
  // The reach downward follows the layout below: the money row at 204 with a counter 64 high ends
  // at 268, the portions at 104 with icons of 48 end at 152. Five portions from 40 at 48 each
  // likewise reach 280.
  const float rowsBottom = m_DetailsWanted ? 268.0f : portions ? 152.0f : 0.0f;
  const float right = std::max(48.0f + w, rowsRight);
  const float bottom = std::max(56.0f + m_InfoText->GetTextHeight(), rowsBottom);
  sInfoArea keepClear[kInfoKeepClearAreas];
  const int32_t areas = InfoKeepClear(keepClear);
  const sInfoPlace at = PlaceInfoPanel(p.x, p.y, right, bottom, GetInterfaceWidth(), keepClear, areas);
  MoveWidget(m_InfoTitle, at.x + 48.0f, at.y + 8.0f);
  MoveWidget(m_InfoText, at.x + 48.0f, at.y + 56.0f);
  const auto put = [](cInterfaceObject* widget, float x, float y, float w, float h) {
    MoveWidget(widget, x, y);
    // The size is set only when it differs, as with the position.
    if (widget->GetWidth() != w || widget->GetHeight() != h) widget->SetSize(w, h);
  };
  if (!m_DetailsWanted) {
    for (int32_t i = 0; i < kPortionIcons; ++i)
      put(m_DetailIcons[i], at.x + 40.0f + 48.0f * static_cast<float>(i), at.y + 104.0f, 48.0f, 48.0f);
    return;
  }
  for (int32_t i = 0; i < kDetails; ++i) {
    // Two needs in the first row, three yields in the second, the money alone in the third.
    const int32_t column = i < 2 ? i : i < 5 ? i - 2 : 0;
    float x = at.x + 40.0f + 84.0f * static_cast<float>(column);
    float y = at.y + (i < 2 ? 56.0f : i < 5 ? 104.0f : 204.0f);
    float counterX = x + 44.0f;
    // Recognised by the very text WriteItemHint writes, so the two have to agree on its form. Icon
    // and counter are both put off the screen, and the other need keeps its column.
    if (i < 2 && m_DetailCounters[i]->GetText().Equals("x0")) x = y = counterX = -128.0f;  // a need of none
    put(m_DetailIcons[i], x, y, 48.0f, 48.0f);
    // The money's counter says what a jar fetches in words, on one line.
    put(m_DetailCounters[i], counterX, y, i == kMoneyDetail ? 256.0f : 64.0f, 64.0f);
  }
}
