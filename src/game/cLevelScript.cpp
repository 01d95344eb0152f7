// The level's script queue, its states and skipping, the level commands, and
// the level's frame.

#include "core/cCommand.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCamera.h"
#include "entities/ceItem.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cRenderer.h"
#include "interface/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace {
// Pairs a command id with the line that RegisterCommands hands to the interpreter. The id is what
// ExecuteCommand later switches on, so a new command needs both a row in the table and a case
// there.
struct sTemplate {
  int32_t id;
  const char* line;
};
const sTemplate kTemplates[] = {
    {cLevel::kUnlockLevel, "UnlockLevel null"},
    {cLevel::kScript, "Script null"},
    {cLevel::kOrderSetup, "OrderSetup 0 -1 -1 -1 60 100 10 10"},
    {cLevel::kWait, "wait 1"},
    {cLevel::kWaitUntilMoney, "waituntilmoney 1"},
    {cLevel::kWaitUntilInteraction, "waituntilinteraction"},
    {cLevel::kSetOrder, "setorder 0 0"},
    {cLevel::kSetOrderWait, "setorderwait 60 60"},
    {cLevel::kAddHint, "addhint null null"},
    {cLevel::kRemoveHint, "removehint null"},
    {cLevel::kSetHintFreq, "sethintfreq 20"},
    {cLevel::kMenuMode, "menumode 1"},
    {cLevel::kSetLight, "setlight 0 ff000000 80808080 ffffffff 1 60 0 30 0"},
    {cLevel::kShopCommand, "shop"},
    {cLevel::kAddSeed, "addseed 0 1"},
    {cLevel::kStart, "start"},
    {cLevel::kMovie, "movie 1"},
    {cLevel::kWaitForLoad, "waitforload"},
    {cLevel::kFade, "fade 00000000 1.0"},
    {cLevel::kCam, "cam jump wp0 1 1 1"},
    {cLevel::kCamT, "camt jump wp0 1 1 1"},
    {cLevel::kActor, "actor flyto actor0 wp0 0 10"},
    {cLevel::kStartTimer, "starttimer"},
    {cLevel::kTalk, "talk 0 GUI_NONE"},
    {cLevel::kGuiText, "guitext 0 GUI_NONE 64 0 0 ffffffff ffffffff 5 0"},
    {cLevel::kChangeMusic, "changemusic none 1"},
    {cLevel::kUnlockItem, "unlockitem none"},
    {cLevel::kInitPowerUp, "initpowerup 0"},
    {cLevel::kAutoPowerUp, "autopowerup 10 15 100 0 0 0 0 0"},
    {cLevel::kSpawnPest, "spawnpest 0"},
    {cLevel::kAutoSpawnPests, "autospawnpests 10 15 100 0 0"},
    {cLevel::kBonusSpot, "bonusspot 1 0 -1"},
    {cLevel::kEndSkip, "endskip"},
    {cLevel::kSpawnWeed, "spawnweed 1"},
    {cLevel::kAutoSpawnWeed, "autospawnweed 20 30 1"},
    {cLevel::kRain, "rain"},
};
// The light's fog end when a "setlight" line gives none.
constexpr float kDefaultFogEnd = 1000.0f;

// Reads the layout the three automatic commands share: two times, then kWeights weights from the
// third argument on. "autospawnweed 20 30 1" gives earliest 20, latest 30 and weights[0] 1.
template <int32_t kWeights>
void ReadAutomatic(const cCommand& command, cLevel::sAutomatic<kWeights>& values) {
  values.earliest = command.GetArgNumber(0);
  values.latest = command.GetArgNumber(1);
  for (int32_t i = 0; i < kWeights; ++i) values.weights[i] = command.GetArgNumber(2 + i);
}
}  // namespace

// The interpreter's pointer is used without a check, so the interpreter must exist before a level
// registers.
void cLevel::RegisterCommands() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  for (const sTemplate& t : kTemplates) interpreter->AddCommand(this, t.id, t.line);
}

// Runs one script line for the level. Cases that hold the script change m_ScriptState, which ends
// the loops in RunLoadScript and StepScript. Clearing m_Instant ends only the run during the load.
// Cases that need the player end a skip first, so that the screen is back when the player has to
// act.
void cLevel::ExecuteCommand(cCommand* command) {
  const cCommand& c = *command;
  cGameInterface* hud = GetHUD();
  switch (c.GetId()) {
    case kUnlockLevel:
      // These names are the level's prerequisites: cProfile::LevelCompleted unlocks this level
      // once each of them is completed.
      m_UnlockNames.Add(TNEW cString(c.GetArgText(0)));
      break;
    case kScript:
      // The queue holds its own heap copy, which RunFirstQueued deletes after running it. The line
      // goes to the end, behind those already waiting.
      m_Queue.Add(TNEW cString(c.GetArgText(0)));
      break;
    case kOrderSetup:
      OrderSetup(c.GetArgInt(0), c.GetArgInt(1), c.GetArgInt(2), c.GetArgInt(3), c.GetArgNumber(4), c.GetArgNumber(5),
                 c.GetArgInt(6), c.GetArgInt(7));
      break;
    case kWait:
      // Once a skip has lasted a second, the screen has had time to go black and waits are passed
      // over. A wait met earlier in the skip is still set, and StepScript cuts it when the timer
      // reaches 1.
      if (m_SkipTimer < 1.0f) {
        m_ScriptState = kTimedWait;
        m_WaitValue = c.GetArgNumber(0);
      }
      m_Instant = false;
      break;
    case kWaitUntilMoney:
      if (IsSkipping()) EndSkip();
      m_ScriptState = kWaitForMoney;
      // m_WaitValue is an amount of money here, not seconds; StepScript compares it with
      // "LevelMoney".
      m_WaitValue = c.GetArgNumber(0);
      m_Instant = false;
      break;
    case kWaitUntilInteraction:
      if (IsSkipping()) EndSkip();
      m_ScriptState = kWaitForInteraction;
      m_Instant = false;
      break;
    case kSetOrder: {
      const int32_t slot = c.GetArgInt(0);
      // A slot outside the limits is logged. One within them that has not been set up yet is
      // passed over silently.
      if (slot < 0 || slot >= kMaxOrderSlots) {
        Log("Cannot set order slot " + c.GetArgText(0) + ". Slots run from 0 to " +
                cString::FromInt(kMaxOrderSlots - 1, 0) + ".",
            2);
      } else if (slot < m_OrderSlots.GetCount()) {
        m_OrderSlots[slot]->share = c.GetArgNumber(1);
      }
      break;
    }
    case kSetOrderWait:
      m_OrderWaitMin = c.GetArgNumber(0);
      m_OrderWaitMax = c.GetArgNumber(1);
      break;
    case kAddHint: {
      const cString id = c.GetArgText(0);
      // The id "null" adds nothing, and an id already listed is not added twice, so one removehint
      // is enough to clear it.
      if (!id.Equals("null") && !m_Hints.Find(id)) m_Hints.AddNamed(TNEW cSearchable(), id);
      break;
    }
    case kRemoveHint:
      if (cSearchable* hint = m_Hints.Find(c.GetArgText(0))) {
        m_Hints.RemoveItem(hint);
        delete hint;
      }
      break;
    case kSetHintFreq:
      m_HintFrequency = c.GetArgNumber(0);
      break;
    case kMenuMode:
      m_MenuMode = c.GetArgNumber(0) != 0.0f;
      break;
    case kSetLight:
      SetLight(c);
      break;
    case kShopCommand:
      if (IsSkipping()) EndSkip();
      m_Instant = false;
      if (hud) hud->SetMode(cGameInterface::kModeShop);
      // StepScript leaves this state once the interface is out of its shop mode.
      m_ScriptState = kShop;
      break;
    case kStart:
      if (IsSkipping()) EndSkip();
      m_Instant = false;
      // From here StartSkip refuses to skip, until "movie 1" clears the flag, and Update steps the
      // hints outside the shop too.
      m_Started = true;
      break;
    case kMovie:
      Movie(c.GetArgNumber(0) != 0.0f);
      break;
    case kWaitForLoad:
      // Ends the run in RunLoadScript without changing the state, so the remaining lines start
      // with the first StepScript that finds the script running.
      m_Instant = false;
      break;
    case kFade:
      // Fades are dropped during a skip, or a scene's own fade would lift the black that StartSkip
      // laid over it.
      if (!IsSkipping() && hud) hud->Fade(static_cast<uint32_t>(c.GetArgHex(0)), c.GetArgNumber(1));
      break;
    case kStartTimer:
      if (IsSkipping()) EndSkip();
      m_TimerStarted = true;
      HintDone("GUI_CLICKTOBUY");
      HintDone("GUI_CLICKTOUPGRADE");
      break;
    case kTalk:
      if (!IsSkipping() && hud) hud->Talk(c.GetArgText(1), c.GetArgInt(0));
      break;
    case kChangeMusic:
      SetStringProperty("Music", c.GetArgText(0));
      if (cSoundManager* sound = cSoundManager::GetSoundManager())
        sound->PlayMusic("music/" + c.GetArgText(0), 1.0f, c.GetArgNumber(1), cSoundChannel::kTransitionCut, 0);
      break;
    case kUnlockItem: {
      cGame* game = cGame::Get();
      cProfile* profile = game ? game->GetProfile() : nullptr;
      const cString item = c.GetArgText(0);
      // Only a state below kItemOffered is raised, so running the line again takes nothing back
      // from the player.
      if (profile && profile->GetItemState(item) < cProfile::kItemOffered)
        profile->SetItemState(item, cProfile::kItemOffered);
      break;
    }
    case kAutoPowerUp:
      ReadAutomatic(c, m_AutoPowerUps);
      break;
    case kAutoSpawnPests:
      ReadAutomatic(c, m_AutoPests);
      m_PestTimer = 0.0f;
      break;
    case kAutoSpawnWeed:
      ReadAutomatic(c, m_AutoWeeds);
      break;
    case kEndSkip:
      if (IsSkipping()) EndSkip();
      break;
    case kRain:
      // Each line adds to the timer, so three "rain" lines add 0.3. A value other than 0 keeps
      // Update's weather branch running even when no light is changing.
      m_RainTimer += 0.1f;
      break;
    case kBonusSpot:
      BonusSpots(c.GetArgInt(0), c.GetArgNumber(1) != 0.0f, c.GetArgInt(2));
      break;
    case kCam:
    case kCamT:
      Camera(c, c.GetId() == kCam);
      break;
    case kActor:
      Actor(c);
      break;
    case kGuiText:
      GuiText(c);
      break;
    case kAddSeed: {
      const int32_t kind = c.GetArgInt(0);
      cGameWorld* world = GetWorld();
      if (ceItem* bag = world ? world->FindSeedItem(kind) : nullptr)
        bag->AddSeeds(c.GetArgInt(1));
      // The kind counts as available even when the world has no bag for it; the range check guards
      // the array.
      if (kind >= 0 && kind < kFlowerKinds) m_SeedAvailable[kind] = true;
      break;
    }
    case kInitPowerUp:
      InitPowerUps(c.GetArgInt(0));
      break;
    case kSpawnPest:
      SpawnPest(c.GetArgInt(0));
      break;
    case kSpawnWeed:
      SpawnWeed(c.GetArgInt(0));
      break;
    default:
      break;
  }
}

// Moves the camera's eye for "cam" or its look-at point for "camt" to a named waypoint. The third
// argument depends on the mode: in "cam jump wp0 1" it is a flag to snap, in "cam pan wp0 4" it is
// 4 seconds. Without a world, a camera or the waypoint nothing moves.
void cLevel::Camera(const cCommand& c, bool eye) {
  cGameWorld* world = GetWorld();
  ceCamera* camera = world ? world->GetCamera() : nullptr;
  cBody* waypoint = camera ? world->FindEntity(c.GetArgText(1)) : nullptr;
  if (!waypoint) return;
  const cVector at = waypoint->GetPosition();
  const cString mode = c.GetArgText(0);
  if (mode.Equals("jump")) {
    const bool snap = c.GetArgNumber(2) != 0.0f;
    if (!eye) {
      camera->SetLookAt(at, snap);
      return;
    }
    camera->SetEye(at, snap);
    // Only a snapped jump of the eye stops the sway; a look-at jump has already returned above.
    if (snap) camera->SetSway(0.0f, 0.0f, 0.0f, 0.0f);
  } else if (mode.Equals("pan")) {
    // A skipped cut-scene pans in a second.
    const float seconds = m_SkipTimer >= 1.0f ? 1.0f : c.GetArgNumber(2);
    if (eye)
      camera->MoveTo(at, seconds);
    else
      camera->MoveLookAtTo(at, seconds);
  }
}

// Runs one action on a bug that plays a part in a scene. "create" is handled first because its
// name need not exist yet; the other actions look the name up and do nothing if no bug has it.
void cLevel::Actor(const cCommand& c) {
  cGameWorld* world = GetWorld();
  if (!world) return;
  const cString action = c.GetArgText(0);
  const cString name = c.GetArgText(1);
  if (action.Equals("create")) {
    // No bug is spawned during a skip. Later lines for that name then find no entity and return
    // quietly.
    if (IsSkipping()) return;
    if (ceBug* bug = world->SpawnBug(name, c.GetArgText(2), 0, c.GetArgText(3))) bug->SetActor(true);
    return;
  }
  cBody* body = world->FindEntity(name);
  // The type is compared before the cast, since static_cast itself would accept an entity of
  // another kind that happens to bear the name.
  auto* actor = body && body->GetType().Equals("BUG") ? static_cast<ceBug*>(body) : nullptr;
  if (!actor) return;
  if (action.Equals("dir")) {
    actor->SetFacingTarget(c.GetArgText(2));
  } else if (action.Equals("say")) {
    const float seconds = c.GetArgNumber(3);
    // The first time counts only above 3 seconds, otherwise the next argument is taken: "5 2"
    // shows the text for 5, while "3 6" shows it for 6.
    actor->Say(::GetText(c.GetArgText(2)), seconds > 3.0f ? seconds : c.GetArgNumber(4));
  } else if (action.Equals("flyto")) {
    actor->FlyToWayPoint(c.GetArgText(2), c.GetArgNumber(3));
  } else if (action.Equals("destroy")) {
    actor->Kill();
  } else if (action.Equals("noshadow")) {
    actor->HideShadow();
  } else if (action.Equals("hit")) {
    actor->Hit(c.GetArgNumber(3), false);
  }
}

// Shows a text on the screen in one of five styles. Other styles, a running skip or a missing
// world show nothing.
void cLevel::GuiText(const cCommand& c) {
  const int32_t style = c.GetArgInt(0);
  cGameWorld* world = GetWorld();
  if (IsSkipping() || style < 0 || style > 4 || !world) return;
  const cString text = ::GetText(c.GetArgText(1));
  const float size = c.GetArgNumber(2), x = c.GetArgNumber(3), y = c.GetArgNumber(4);
  const auto color = static_cast<uint32_t>(c.GetArgHex(5)), color2 = static_cast<uint32_t>(c.GetArgHex(6));
  const float seconds = c.GetArgNumber(7);
  const bool keepFont = c.GetArgInt(8) != 0;
  cRenderer* renderer = cRenderer::Get();
  // Shifts x, which is laid out around 800, to the middle of the actual screen. With a virtual
  // width of 1920 and x 100 the result is 960 + 100 - 800 = 260.
  const float left = static_cast<float>((renderer ? renderer->GetVirtualWidth() : 0) / 2) + x - 800.0f;
  // Spawns one holder for a line of text. Two styles meet here: holderStyle goes to the holder,
  // while the command's own style, captured from outside, decides the font. Styles 0 to 2 take the
  // menu font unless the last argument asks to keep the holder's.
  const auto show = [&](int32_t holderStyle, const cVector& at, const cString& line, float drift) {
    auto* holder = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"));
    if (!holder) return;
    holder->Show(false, holderStyle, 1.0f, seconds, 1.0f, true, at, line, size, color, color2);
    if (style <= 2 && !keepFont) holder->SetFont("menufont_02");
    if (drift != 0.0f) holder->SetVelocity({drift, 0.0f, 0.0f});
  };
  switch (style) {
    case 0:
      show(4, {left, y + 600.0f, 0.0f}, text, 8.0f);
      break;
    case 1:
      show(5, {left, y + 600.0f, 0.0f}, text, -8.0f);
      break;
    case 2: {
      // The halves slide toward each other; a text of one line comes whole.
      const int32_t feed = text.FindChar('\n');
      // Half the distance that a drift of 8 covers in seconds + 2: for 5 seconds, 7 * 4 = 28. The
      // first half starts that far to the left and the second that far to the right, and their
      // drifts have opposite signs.
      const float shift = (seconds + 2.0f) * 4.0f;
      show(4, {left - shift, y + 600.0f - size * 0.5f, 0.0f}, feed < 0 ? text : text.Left(feed), 8.0f);
      if (feed >= 0) show(5, {left + shift, y + 600.0f + size * 0.5f, 0.0f}, text.SubstringFrom(feed + 1), -8.0f);
      break;
    }
    case 3:
      show(1, {left, y + 600.0f, 0.0f}, text, 0.0f);
      break;
    default:
      show(2, {left, y + 600.0f, 0.0f}, text, 0.0f);
      break;
  }
}

// Sets a new light to blend to over the first argument's seconds. The old target becomes the
// start, so it has to be copied before the fields below overwrite it. Update then counts
// m_LightElapsed up to m_LightDuration.
void cLevel::SetLight(const cCommand& c) {
  m_StartLight = m_TargetLight;
  sLight& light = m_TargetLight;
  light.fogColor = static_cast<uint32_t>(c.GetArgHex(1));
  light.ambientColor = static_cast<uint32_t>(c.GetArgHex(2));
  light.lightColor = static_cast<uint32_t>(c.GetArgHex(3));
  light.intensity = c.GetArgNumber(4);
  for (int32_t i = 0; i < 3; ++i) light.angles[i] = c.GetArgNumber(5 + i);
  light.fogStart = c.GetArgNumber(8);
  // The fog end is an optional tenth argument; the registered line has nine and so gets 1000.
  light.fogEnd = c.GetArgumentCount() > 9 ? c.GetArgNumber(9) : kDefaultFogEnd;
  m_LightDuration = c.GetArgNumber(0);
  m_LightElapsed = 0.0f;
  // With no duration there is nothing to blend, so the start takes the new values at once.
  if (m_LightDuration == 0.0f) m_StartLight = m_TargetLight;
}

// Enters or leaves a cut-scene. m_Instant is passed on so that the interface can tell a switch
// made during the load from one made in play.
void cLevel::Movie(bool on) {
  cGameInterface* hud = GetHUD();
  if (on) {
    if (!hud) return;
    hud->SetMovieMode(true, m_Instant);
    m_Started = false;  // the new cut-scene can be skipped again
    return;
  }
  if (hud) {
    // The skip ends with the scene, so a skip never runs on into play.
    if (IsSkipping()) EndSkip();
    hud->SetMovieMode(false, m_Instant);
  }
  // Cleared even when there is no interface.
  SetProperty("ShowShopItems", 0.0f);
}

// Begins a skip unless one is running or play has started. The interface is faded directly, since
// a "fade" line could be dropped, and the small step away from 0 lets Update go on counting. About
// a second later the timer passes 1, as the fade to black finishes, and waits are cut.
void cLevel::StartSkip() {
  if (IsSkipping() || m_Started) return;
  if (cGameInterface* hud = GetHUD()) hud->Fade(0xFF000000u, 1.0f);
  m_SkipTimer += 0.01f;
}

void cLevel::EndSkip() {
  if (!IsSkipping()) return;
  // The scene's camera moves end where they were going.
  if (cGameWorld* world = GetWorld()) {
    if (ceCamera* camera = world->GetCamera()) camera->FinishMoves();
  }
  // The timer must be cleared before the line below, because the fade command does nothing while a
  // skip is running.
  m_SkipTimer = 0.0f;
  ExecuteLine(this, "fade 00000000 1.0");
}

// Takes the first line off the queue and runs it. The queue must not be empty. The line is removed
// before it runs, since it may itself add to the queue, and is deleted only afterwards because
// ExecuteLine still reads it.
void cLevel::RunFirstQueued() {
  cString* line = m_Queue[0];
  m_Queue.RemoveAt(0);
  ExecuteLine(this, *line);
  delete line;
}

// Runs the opening lines at load time, up to the first that waits. From "menumode 1", "wait 2",
// "talk 0 GUI_NONE" the first two run here, and the talk stays queued for StepScript.
void cLevel::RunLoadScript() {
  if (!GetWorld()) return;
  ApplyLight();
  m_Instant = true;
  m_ScriptState = kRunning;
  // Lines queued by the lines run here wait for the next step: a line that
  // queues itself again would otherwise hold the load for good.
  for (int32_t left = m_Queue.GetCount(); left > 0 && m_Queue.GetCount() > 0 && m_Instant && m_ScriptState == kRunning;
       --left)
    RunFirstQueued();
}

// Advances the script by one step a frame. A state that ends only sets kRunning, so the next lines
// run on the following call, not in the same one.
void cLevel::StepScript(float dt) {
  switch (m_ScriptState) {
    case kIdle:
      m_ScriptState = kRunning;
      break;
    case kTimedWait:
      // With a wait of 0.5 and steps of 0.25, the second call reaches 0 and the third runs the
      // queue.
      if (m_WaitValue != 0.0f) m_WaitValue -= dt;
      if (m_SkipTimer >= 1.0f) m_WaitValue = 0.0f;
      // A wait of 0 or less (a saved "wait 0.00") ends too, instead of holding the script for good.
      if (m_WaitValue <= 0.0f) {
        m_WaitValue = 0.0f;
        m_ScriptState = kRunning;
      }
      break;
    case kWaitForMoney:
      if (IsSkipping()) EndSkip();
      if (GetProperty("LevelMoney") >= m_WaitValue) m_ScriptState = kRunning;
      break;
    case kWaitForInteraction:
      // Nothing in this function ends the wait for an interaction; the state has to be changed
      // from elsewhere.
      if (IsSkipping()) EndSkip();
      break;
    case kShop:
      if (IsSkipping()) EndSkip();
      if (cGameInterface* hud = GetHUD(); hud && hud->GetMode() != cGameInterface::kModeShop) m_ScriptState = kRunning;
      break;
    case kRunning:
      // As in the load: what these lines queue runs from the next frame on.
      for (int32_t left = m_Queue.GetCount(); left > 0 && m_Queue.GetCount() > 0 && m_ScriptState == kRunning; --left)
        RunFirstQueued();
      break;
    default:
      break;
  }
}

// Advances the level by one frame. Skip, light and weather go on in each mode and even without an
// interface, while hazards, orders, the clock and the script stop outside the day.
void cLevel::Update(float dt) {
  if (IsSkipping()) m_SkipTimer += dt;
  if (m_LightDuration != 0.0f || m_RainTimer != 0.0f) {
    m_LightElapsed += dt;
    // With rain alone the duration is 0, so the elapsed time goes back to 0 each frame and start
    // and target stay equal.
    if (m_LightElapsed > m_LightDuration) {
      m_StartLight = m_TargetLight;
      m_LightElapsed = m_LightDuration = 0.0f;
    }
    UpdateWeather(dt);
    ApplyLight();
  }
  cGameInterface* hud = GetHUD();
  if (!hud) return;
  const int32_t mode = hud->GetMode();
  if (m_Started || mode == cGameInterface::kModeShop) StepHints(dt);
  const bool dayRuns = mode == cGameInterface::kModeDay;
  // At the end of the day the steps below go on only while the script still has work, so closing
  // lines can finish.
  const bool dayEnds = mode == cGameInterface::kModeEndOfDay && IsScriptBusy();
  // The shop returns here too, so a script held in kShop moves on in the first day frame after the
  // shop closes.
  if (!dayRuns && !dayEnds) return;
  UpdateAutomaticHazards(dt);
  UpdateOrders(dt);
  UpdateDayClock(dt);
  // The script steps last, so the hazards and orders its lines set up are first stepped in the
  // next frame.
  StepScript(dt);
}
