/*
 * Builds a plantable place, gives it a kind by script, keeps its live state in step with its saved
 * properties, and takes the bees' deliveries. A change of kind goes through SetFlowerIndex, either
 * at once or as a job that comes back through OnJob. It runs the kind's script first, because
 * LoadStateModels reads the properties the script sets. On a restore the kind has to be committed
 * before the rest of the live state, since loading a weed overwrites state, needs and timers.
 * BuildModel must have made the state models beforehand, as loading only fills models that exist.
 */
#include "entities/ceFlower.h"

#include "app/cTesk.h"
#include "base/Numbers.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceItem.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "platform/api/cPlatform.h"
#include "sound/cSoundManager.h"

namespace {
constexpr int32_t kSetFlowerIndexJob = 0;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kModelDim = 0x0E808080u;

cGameWorld* World() {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

// The world's direct child of that name; null without a world or such a child.
cBody* WorldChild(const cString& name) {
  // An empty name is turned down before the search, so a saved ID of "" restores as no bee or no
  // drop.
  cGameWorld* world = World();
  return world && !name.IsEmpty() ? dynamic_cast<cBody*>(world->FindChild(name)) : nullptr;
}

cLock* FrameLock() {
  cTesk* app = cTesk::GetApplication();
  return app ? app->GetFrameLock() : nullptr;
}

// The caller has to hand the new sprite to the body with AddModel; nothing here keeps hold of it.
cSprite* MakeSprite(uint32_t color, const char* material, const cString& texture, float size, bool billboard,
                    const cVector& at) {
  auto* sprite = TNEW cSprite();
  sprite->SetColor(color);
  sprite->SetAllMaterials(material);
  sprite->SetAllTextures(texture, 0);
  sprite->SetBillboard(billboard);
  sprite->SetSize(size, size);
  sprite->SetPosition(at.x, at.y, at.z);
  sprite->Rebuild();
  return sprite;
}
}  // namespace

// The tuning values start at zero or empty and get their content from the flower script. The
// "Save_" properties mirror live members instead: UpdateProperty fills them from the members and
// CommitProperty writes them back.
ceFlower::ceFlower() : m_Seed(PlatformTickCount()) {
  m_Type = "FLOWER";
  RegisterCommands();
  RegisterProperty("ScaleFactor", kScaleFactor, 0.0f, 0);
  RegisterStringProperty("Model", kModel, cString(), 0);
  RegisterStringProperty("PostModel", kPostModel, cString(), 0);
  RegisterStringProperty("NameText", kNameText, cString(), 0);
  RegisterStringProperty("DescText", kDescText, cString(), 0);
  RegisterStringProperty("DescTextB", kDescTextB, cString(), 0);
  RegisterStringProperty("Icon", kIcon, cString(), 0);
  RegisterStringProperty("Color", kColor, cString(), 0);
  RegisterProperty("CompostNeed", kCompostNeed, 0.0f, 0);
  RegisterProperty("WaterNeed", kWaterNeed, 0.0f, 0);
  RegisterProperty("RewaterNeed", kRewaterNeed, 0.0f, 0);
  RegisterProperty("Nectars", kNectars, 0.0f, 0);
  RegisterProperty("ExtraSeedChance", kExtraSeedChance, 0.0f, 0);
  RegisterProperty("Value", kValue, 0.0f, 0);
  RegisterProperty("GrowTime", kGrowTime, 0.0f, 0);
  RegisterProperty("WaterTime", kWaterTime, 0.0f, 0);
  RegisterProperty("WaterMidTime", kWaterMidTime, 0.0f, 0);
  RegisterProperty("NectarMidTime", kNectarMidTime, 0.0f, 0);
  RegisterProperty("Bloomings", kBloomings, 0.0f, 0);
  RegisterProperty("Save_State", kSaveState, 0.0f, 0);
  // Written first, so a save restores the kind before the live state.
  RegisterProperty("Save_FlowerIndex", kSaveFlowerIndex, 0.0f, 100);
  RegisterProperty("Save_WateringsLeft", kSaveWateringsLeft, 0.0f, 0);
  RegisterProperty("Save_CompostLeft", kSaveCompostLeft, 0.0f, 0);
  RegisterProperty("Save_WaterMidTimer", kSaveWaterMidTimer, 0.0f, 0);
  RegisterProperty("Save_WaterTimerMax", kSaveWaterTimerMax, 0.0f, 0);
  RegisterProperty("Save_WaterTimer", kSaveWaterTimer, 0.0f, 0);
  RegisterProperty("Save_GrowTimer", kSaveGrowTimer, 0.0f, 0);
  RegisterProperty("Save_NectarsLeft", kSaveNectarsLeft, 0.0f, 0);
  RegisterProperty("Save_NectarMidTimer", kSaveNectarMidTimer, 0.0f, 0);
  RegisterProperty("Save_BloomingsLeft", kSaveBloomingsLeft, 0.0f, 0);
  RegisterProperty("Save_InstantIndex", kSaveInstantIndex, 0.0f, 0);
  RegisterProperty("Save_ReloadTimer", kSaveReloadTimer, 0.0f, 0);
  RegisterStringProperty("Save_WorkerBeeID", kSaveWorkerBeeID, cString(), 0);
  RegisterStringProperty("Save_NectarID", kSaveNectarID, cString(), 0);
}

ceFlower::~ceFlower() {
  // A change of kind still queued must not run on what is left of the flower.
  CancelJobs();
  m_Sparks.DetachAll();
}

cBody* ceFlower::Spawn(const cString& name) { return SpawnOf<ceFlower>(name); }

// Each part is made only where its pointer is still null, so a second call adds no duplicates. It
// does put the place back to kEmpty, whatever state it was in.
void ceFlower::BuildModel() {
  m_State = kEmpty;
  for (cAnimatedObject*& model : m_StateModels) {
    if (model) continue;
    model = TNEW cAnimatedObject();
    // The models are left out of a save because Save_FlowerIndex is enough to load them again.
    model->SetSaveable(false);
    AddChild(model);
  }
  for (cSprite*& bubble : m_Bubbles) {
    if (bubble) continue;
    bubble = TNEW cSprite();
    // Drawn without the depth test: with it, the window's device shows
    // nothing of the ripple over its plot.
    bubble->SetAllMaterials("SYSTEM/zblended");
    if (cResourceManager* resources = cResourceManager::Get())
      bubble->SetSubsetTexture(0, 0, resources->GetTexture("Particles/bubble_01", true));
    bubble->SetBillboard(false);
    bubble->SetSize(5.0f, 5.0f);
    bubble->SetPosition(0.0f, 0.0f, -1.0f);
    bubble->Rebuild();
    bubble->SetColor(0x00FFFFFFu);
    bubble->SetVisible(true);
    AddModel(bubble);
  }
  // Both tables follow the order of eIcon: entry 4, the pipe texture with colour 0xA0FFFFFF,
  // becomes m_Icons[kBeePipe].
  static const char* const kIconTextures[kIcons] = {"gui/main/drop_a_b", "gui/main/drop_a_a", "gui/main/compost_sp_a",
                                                    "gui/main/drop_a_c", "gui/main/drop_a_pipe"};
  static const uint32_t kIconColors[kIcons] = {0xCFFFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu, 0xA0FFFFFFu};
  for (int32_t i = 0; i < kIcons; ++i) {
    if (m_Icons[i]) continue;
    m_Icons[i] = MakeSprite(kIconColors[i], "SYSTEM/yblended", kIconTextures[i], 5.0f, true, {-1.0f, 0.0f, -11.0f});
    m_Icons[i]->SetVisible(false);
    AddModel(m_Icons[i]);
  }
  if (!m_Gizmo) {
    m_Gizmo = MakeSprite(0xC0FFFFFFu, "SYSTEM/blended", "gui/gizmos/instant_01", 5.0f, false, {0.0f, 0.0f, -0.8f});
    AddModel(m_Gizmo);
  }
  if (cGameWorld* world = World()) {
    static const char* const kNames[2] = {"MouseDetector", "MouseDetectorB"};
    static const float kRadii[2] = {3.5f, 2.5f};
    for (int32_t i = 0; i < 2; ++i) {
      if (m_Detectors[i]) continue;
      auto* sphere = dynamic_cast<ceMouseDetectorSphere*>(world->SpawnEntity(kNames[i], "MOUSEDETECTORSPHERE"));
      // A sphere that could not be spawned leaves its reference null, and the next BuildModel
      // tries again. Users of m_Detectors therefore have to test for null, as IsHovered does.
      if (!sphere) continue;
      sphere->SetPosition(GetPosition());
      sphere->SetRadius(kRadii[i]);
      sphere->SetOwner(this);
      m_Detectors[i] = sphere;
    }
    // The emitter is borrowed from a holder the world owns, and only if none is held yet. The rate
    // of zero set below stops a steady stream.
    if (!m_Sparks.GetHolder()) m_Sparks.Borrow(dynamic_cast<ceParticleHolder*>(world->FindEntity("ps_gravityspark")));
    m_Sparks.SetRate(0.0f);
    m_Sparks.SetFrameRange0To3();
  }
  SetSuspended(false);
  JoinGroup("Flowers");
}

bool ceFlower::IsHovered() const {
  for (const cEntityRef<ceMouseDetectorSphere>& sphere : m_Detectors)
    if (sphere && sphere->IsHovered()) return true;
  return false;
}

void ceFlower::SetNectar(ceCollectible* nectar) { m_Nectar = nectar; }

// Counts one watering off and starts the next round. With 2 waterings left, 1 remains, and
// NeedsWater stays false until the WaterMidTime pause has run down to exactly zero. With none left
// the timers stay as they are, but the bee is let go all the same.
void ceFlower::DeliverWater() {
  if (m_WateringsLeft != 0) {
    --m_WateringsLeft;
    m_WaterMidTimer = GetProperty("WaterMidTime");
    m_WaterTimer = m_WaterTimerMax = GetProperty("WaterTime");
  }
  m_WorkerBee = nullptr;
}

// Works like DeliverWater on the compost count. Both needs share the same pause and water timers,
// and NeedsWater holds back while compost is still owed, so compost is served first.
void ceFlower::DeliverCompost() {
  if (m_CompostLeft != 0) {
    --m_CompostLeft;
    m_WaterMidTimer = GetProperty("WaterMidTime");
    m_WaterTimer = m_WaterTimerMax = GetProperty("WaterTime");
  }
  m_WorkerBee = nullptr;
}

// Hands the drop over alive, where Reset kills it. The pointer is copied before the reference is
// cleared, and the pause before another drop is loaded only if nectars are left.
ceCollectible* ceFlower::TakeNectar() {
  ceCollectible* nectar = m_Nectar;
  m_Nectar = nullptr;
  m_WorkerBee = nullptr;
  if (cAnimatedObject* model = CurrentModel()) model->PlayAnimation(0);
  if (m_NectarsLeft != 0) m_NectarMidTimer = GetProperty("NectarMidTime");
  return nectar;
}

void ceFlower::ReleaseWorkerBee() {
  // For a planned place only the flower's side is undone, and the return comes before
  // CancelTarget, so the bee hears nothing from here.
  if (m_State == kPlanned) {
    m_State = kEmpty;
    m_MarkerFade = 0.0f;
    m_WorkerBee = nullptr;
    m_WaterTimerMax = m_WaterTimer = 0.0f;
    return;
  }
  ceBug* bee = m_WorkerBee;
  if (!bee) return;
  bee->CancelTarget(this, false);
  m_WorkerBee = nullptr;
}

// Clears the life of the plant but keeps m_Kind and m_InstantIndex, so a bonus spot outlasts the
// plant that stood on it. With both water timers at zero and no compost owed, neither need is
// reported.
void ceFlower::Reset() {
  if (ceCollectible* nectar = m_Nectar) nectar->Kill();
  m_Nectar = nullptr;
  m_State = kEmpty;
  m_MarkerFade = 0.0f;
  m_CompostLeft = m_WateringsLeft = 0;
  m_WaterTimer = m_WaterTimerMax = 0.0f;
  m_WorkerBee = nullptr;
}

// The change is posted as a job, so the state can still read kEmpty after this returns; it becomes
// kSeedling once the job has loaded the weed.
void ceFlower::BecomeWeed() {
  if (m_State == kEmpty) SetFlowerIndex(kWeed, true);
}

// States count from 1 and models from 0: kPlanned (1) gives model 0, the post, and kBlooming (4)
// gives model 3. An empty place, or a restored state outside 1 to 6, has no model and gives null,
// so callers must test for it.
cAnimatedObject* ceFlower::CurrentModel() const {
  return m_State >= kPlanned && m_State <= kWithered ? m_StateModels[m_State - 1] : nullptr;
}

// Copies the live member into its property before the property is read. A new saved member needs a
// case here and its counterpart in CommitProperty, or the two directions drift apart.
void ceFlower::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kColor:
      property->SetString(cString::FromHex(m_Color));
      return;
    case kSaveState:
      property->SetValue(0, static_cast<float>(m_State));
      return;
    case kSaveFlowerIndex:
      property->SetValue(0, static_cast<float>(m_Kind));
      return;
    case kSaveWateringsLeft:
      property->SetValue(0, static_cast<float>(m_WateringsLeft));
      return;
    case kSaveCompostLeft:
      property->SetValue(0, static_cast<float>(m_CompostLeft));
      return;
    case kSaveWaterMidTimer:
      property->SetValue(0, m_WaterMidTimer);
      return;
    case kSaveWaterTimerMax:
      property->SetValue(0, m_WaterTimerMax);
      return;
    case kSaveWaterTimer:
      property->SetValue(0, m_WaterTimer);
      return;
    case kSaveGrowTimer:
      property->SetValue(0, m_GrowTimer);
      return;
    case kSaveNectarsLeft:
      property->SetValue(0, static_cast<float>(m_NectarsLeft));
      return;
    case kSaveNectarMidTimer:
      property->SetValue(0, m_NectarMidTimer);
      return;
    case kSaveBloomingsLeft:
      property->SetValue(0, static_cast<float>(m_BloomingsLeft));
      return;
    case kSaveInstantIndex:
      property->SetValue(0, static_cast<float>(m_InstantIndex));
      return;
    case kSaveReloadTimer:
      property->SetValue(0, m_ReloadTimer);
      return;
    case kSaveWorkerBeeID:
      // References are stored as names, since pointers mean nothing in a later session; no bee is
      // stored as "".
      property->SetString(m_WorkerBee ? m_WorkerBee->GetName() : cString());
      return;
    case kSaveNectarID:
      property->SetString(m_Nectar ? m_Nectar->GetName() : cString());
      return;
    default:
      break;
  }
  // The kind's other tuning values stay in the properties themselves.
  if (property->GetId() >= kNameText && property->GetId() <= kBloomings) return;
  cpSphere::UpdateProperty(property);
}

// The reverse of UpdateProperty. Counts travel as floats and are cut back to whole numbers, while
// timers keep their fraction.
void ceFlower::CommitProperty(cProperty* property) {
  const float value = property->GetValue(0);
  const int32_t whole = TruncateToInt(value);
  switch (property->GetId()) {
    case kColor:
      m_Color = ParseHex(property->GetString().GetText());
      return;
    case kSaveState:
      m_State = whole;
      return;
    case kSaveFlowerIndex:
      m_Kind = whole;
      // Loads at once, not through a job, so the models and tuning values are there when the next
      // properties are committed. For a weed this also sets a fresh seedling state, which the
      // saved values then replace. A kind outside 0 to 8 is stored but loads nothing.
      if (m_Kind >= 0 && m_Kind <= kWeed) SetFlowerIndex(m_Kind, false);
      return;
    case kSaveWateringsLeft:
      m_WateringsLeft = whole;
      return;
    case kSaveCompostLeft:
      m_CompostLeft = whole;
      return;
    case kSaveWaterMidTimer:
      m_WaterMidTimer = value;
      return;
    case kSaveWaterTimerMax:
      m_WaterTimerMax = value;
      return;
    case kSaveWaterTimer:
      m_WaterTimer = value;
      return;
    case kSaveGrowTimer:
      m_GrowTimer = value;
      return;
    case kSaveNectarsLeft:
      m_NectarsLeft = whole;
      return;
    case kSaveNectarMidTimer:
      m_NectarMidTimer = value;
      return;
    case kSaveBloomingsLeft:
      m_BloomingsLeft = whole;
      return;
    case kSaveInstantIndex:
      m_InstantIndex = whole;
      // A saved -1 means no bonus spot and is only stored. A valid index goes through
      // SetInstantIndex to get the gizmo's texture back, and this also shows the bonus text again.
      if (whole >= 0 && whole < cGame::kFlowerKinds) SetInstantIndex(whole, true);
      return;
    case kSaveReloadTimer:
      m_ReloadTimer = value;
      return;
    case kSaveWorkerBeeID:
      // The bee is looked up by name among the world's children, so it must already exist at this
      // moment; otherwise the reference becomes null. Without a world the reference is left alone.
      if (World()) m_WorkerBee = dynamic_cast<ceBug*>(WorldChild(property->GetString()));
      return;
    case kSaveNectarID:
      if (World()) m_Nectar = dynamic_cast<ceCollectible*>(WorldChild(property->GetString()));
      return;
    default:
      break;
  }
  // Ids 26 to 44 are this class's tuning values, which stay in their properties and are kept from
  // the base class. The range test relies on the enum's numbering: a tuning id added outside it
  // would be passed on to cpSphere.
  if (property->GetId() >= kNameText && property->GetId() <= kBloomings) return;
  cpSphere::CommitProperty(property);
}

void ceFlower::OnJob(cJob* job) {
  // Passing false makes the job do the loading itself instead of posting another one.
  if (job->GetId() == kSetFlowerIndexJob) SetFlowerIndex(job->GetArgInt(0), false);
}

// The asynchronous branch only suspends the body and posts the job. Without a job handler, or when
// already on the job thread, the work is done right here even if asynchronous was asked for.
void ceFlower::SetFlowerIndex(int32_t kind, bool asynchronous) {
  cJobHandler* jobs = cJobHandler::GetInstance();
  if (asynchronous && jobs && !jobs->IsJobThread()) {
    SetSuspended(true);
    m_Seed = PlatformTickCount();
    // Under the frame lock: the script and the loads share the interpreter
    // and the resources with the main thread.
    jobs->AddJob(this, kSetFlowerIndexJob, "SetFlowerIndex " + cString::FromInt(kind, 0), FrameLock());
    // The sound belongs to the posting branch, so a weed restored from a save comes back silently.
    if (kind == kWeed) {
      if (cSoundManager* sound = cSoundManager::GetSoundManager())
        sound->Play("sfx/gui_plant", 1.0f, 0.0f, 1.5f, false);
    }
    return;
  }
  // Down for the whole load and raised as the very last step, so IsReady never reports a flower
  // whose script or models are half done.
  m_Ready = false;
  m_Kind = kind;
  // A kind no script belongs to loads nothing.
  if (kind >= 0 && kind <= kWeed) {
    for (int32_t i = 0; i < kStateModels; ++i) {
      // The node pointers lead into the model about to be cleared, so they are dropped first.
      m_TopNodes[i] = nullptr;
      cAnimatedObject* model = m_StateModels[i];
      if (!model) continue;
      model->Clear();
      model->SetSaveable(false);
    }
    // The number in the script's name is the kind plus one: kind 0 runs "flower_01" and the weed,
    // kind 8, "flower_09".
    RunScript(this, "Scripts/Flowers/flower_" + cString::FromInt(kind + 1, -2));
    LoadStateModels();
    SetDirection({1.0f, 0.0f, 0.0f});
    // Only the weed starts growing by itself. The other kinds keep the state they had, and Plant
    // moves them on. The values read here are those the script has just set.
    if (kind == kWeed) {
      m_State = kSeedling;
      if (m_StateModels[kSeedling - 1]) m_StateModels[kSeedling - 1]->PlayAnimation(0);
      m_WateringsLeft = TruncateToInt(GetProperty("WaterNeed"));
      m_CompostLeft = 0;
      m_WaterMidTimer = GetProperty("WaterMidTime");
      m_WaterTimer = m_WaterTimerMax = GetProperty("WaterTime");
      m_WorkerBee = nullptr;
      m_GrowTimer = GetProperty("GrowTime");
    }
  }
  SetSuspended(false);
  m_Ready = true;
}

// Model 0 is the post, with a fixed scale and its own name. Models 1 to 5 take the base name and a
// number: "Model" set to "rose" would load "rose_01" to "rose_05", the bloom being "rose_03".
void ceFlower::LoadStateModels() {
  const cString base = GetStringProperty("Model");
  const float scale = GetProperty("ScaleFactor");
  cResourceManager* resources = cResourceManager::Get();
  cMaterial* material = resources ? resources->GetMaterial("SYSTEM/blendedlightedbright", true) : nullptr;
  for (int32_t i = 0; i < kStateModels; ++i) {
    cAnimatedObject* model = m_StateModels[i];
    if (!model) continue;
    if (i == 0) {
      const cString post = GetStringProperty("PostModel");
      model->LoadModel(0.7f, 0xFFFFFFFFu, post);
      model->LoadAnimation(0, false, 2.0f, post);
    } else {
      const cString name = base + "_" + cString::FromInt(i, -2);
      model->LoadModel(scale, 0xFFFFFFFFu, name);
      model->LoadAnimation(0, false, 2.0f, name);
      // The shooting kinds' blooms have a second track for the shot.
      if (m_Kind >= kCactus && i == kBlooming - 1) model->LoadAnimation(1, false, 2.0f, name + "_shoot");
      // Model 0 never gets here, so its entry in m_TopNodes stays null.
      m_TopNodes[i] = model->FindNode("top");
      cMatrix local;
      // A quarter turn about x, then the flower's own spin about y; the post gets neither.
      MatrixSetEuler(local, -kPi / 2.0f, 0.0f, 0.0f);
      MatrixRotateY(local, m_Spin);
      model->SetLocalMatrix(local);
    }
    if (material) model->ApplyMaterial(material);
    model->ReplaceMaterial("shadow", "SYSTEM/blended");
    model->PlayAnimation(0);
    model->SetColor(kModelDim);
    // Each model is left suspended, the current state's included; nothing in this method wakes
    // one.
    model->SetSuspended(true);
    model->SetSaveable(false);
    // Up is -z in the flower's frame, so the weed stands one unit higher than the other kinds.
    model->SetPosition(0.0f, 0.0f, m_Kind == kWeed ? -1.0f : 0.0f);
  }
}

ceItem* ceFlower::OwnedBin() const {
  cGame* game = cGame::Get();
  if (!game || !game->GetProfile()) return nullptr;
  cGroup* items = FindGroup("Items");
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    if (item && item->IsClass("bin") && item->IsOwned()) return item;
  }
  return nullptr;
}

// Clearing with -1 changes the index alone and leaves the gizmo's texture as it was. Any other
// index is used unchecked to name a texture, 0 giving "instant_01", so callers keep it within the
// flower kinds.
void ceFlower::SetInstantIndex(int32_t index, bool announce) {
  if (index == -1) {
    m_InstantIndex = -1;
    return;
  }
  if (m_Gizmo) m_Gizmo->SetAllTextures("gui/gizmos/instant_0" + cString::FromInt(index + 1, 0), 0);
  cGameWorld* world = World();
  if (announce && world) {
    if (auto* text = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"))) {
      // Its place, not its world matrix: a load sets the spot before the
      // first transform has made that.
      cVector at = GetPosition();
      at.z -= 7.0f;
      text->Show(true, 2, 1.0f, 1.0f, 1.0f, true, at, GetText("GUI_BONUSSPOT"), 2.5f, 0x9080C0FFu, 0xCFFFFFFFu);
      text->SetVelocity({0.0f, 0.0f, 1.0f});
    }
  }
  m_InstantIndex = index;
}
