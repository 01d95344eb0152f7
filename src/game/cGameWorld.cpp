// The world's construction, properties and commands, its prototypes, and the
// spawning, removal and look-up of its entities.

#include "game/cGameWorld.h"

#include "base/Numbers.h"
#include "core/cCommand.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "editor/cEditor.h"
#include "editor/ceGrid.h"
#include "entities/ceAnimated.h"
#include "entities/ceBug.h"
#include "entities/ceCamera.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceFoliageControl.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceMouseRayCast.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceStart.h"
#include "entities/ceStatic.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "graphics/cFoliage.h"
#include "graphics/cLayer.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cRenderer.h"
#include "gui/cInterface.h"
#include "interface/cGameInterface.h"
#include "platform/api/cPlatform.h"
#include "scene/cPhysicsWorld.h"

namespace {
// Gives null when there is no interpreter, so callers test the group before they walk it.
cGroup* GroupNamed(const char* name) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetGroup(name) : nullptr;
}

// Guards the static_cast to cPhysicsEntity in SpawnEntity and RemoveEntity, so a body that is no
// cPhysicsEntity must stay out of this group.
bool IsPhysical(const cBody* body) { return body->IsInGroup("PhysicsEntities"); }
}  // namespace

// Sets up the HUD, the properties and the commands only. The layer, the physics world and the
// prototypes wait for CreateBodyClasses, which a world load calls if they are not built yet.
cGameWorld::cGameWorld() {
  // Set before the end of the constructor, where HasCommandsOf looks the commands up by this type.
  m_Type = "GAMEWORLD";
  m_Name = "GameWorld";

  // The interface only lists the HUD. The world owns it, and the destructor takes it off the list
  // before freeing it.
  m_HUD = TNEW cGameInterface();
  m_HUD->SetEventHandler(this);
  m_HUD->SetId(0);
  m_HUD->SetHidden(true);
  if (cInterface* interface = cInterface::GetInterface()) interface->AddObject(m_HUD);

  // The zeros here are placeholders: the live values sit in members. UpdateProperty copies them
  // into the records and CommitProperty copies them back, so a new property needs a case in both.
  RegisterProperty("FogType", kFogType, 0.0f, 0);
  RegisterStringProperty("FogColor", kFogColor, cString(), 0);
  RegisterProperty("FogStart", kFogStart, 0.0f, 0);
  RegisterProperty("FogEnd", kFogEnd, 0.0f, 0);
  RegisterProperty("Offset", kOffset, 0.0f, 0);
  RegisterProperty("Width", kWidth, 0.0f, 0);
  RegisterProperty("Height", kHeight, 0.0f, 0);
  RegisterProperty("FlyHeight", kFlyHeight, 0.0f, 0);
  RegisterProperty("MaxCamDistance", kMaxCamDistance, 0.0f, 0);
  RegisterProperty("MinCamDistance", kMinCamDistance, 0.0f, 0);
  RegisterProperty("MinAngle", kMinAngle, 0.0f, 0);
  RegisterProperty("MaxYaw", kMaxYaw, 0.0f, 0);
  RegisterStringProperty("AmbientSfx", kAmbientSfx, "sfx/ambient_field", 0);
  RegisterStringProperty("Ambient2Sfx", kAmbient2Sfx, "sfx/ambient_cicada", 0);
  // How far the field has been simulated, for a host that waits on it.
  RegisterProperty("Steps", kSteps, 0.0f, 0);
  // The step count is for reading only, and CommitProperty has no case that would store it.
  LockProperty("Steps");
  ResetFog();

  m_RandomState = PlatformTickCount();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // Commands are registered per type, not per object, so a second world finds them there and adds
  // nothing.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
}

cGameWorld::~cGameWorld() {
  Shutdown();
  if (m_HUD) {
    if (cInterface* interface = cInterface::GetInterface()) interface->RemoveObject(m_HUD);
    delete m_HUD;
    m_HUD = nullptr;
  }
  m_Lights.Clear();
}

// Uses the interpreter without a test; the constructor calls this only when there is one.
void cGameWorld::RegisterCommands() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  interpreter->AddCommand(this, kSpawnEntity, "SpawnEntity entity class");
  interpreter->AddCommand(this, kDespawnEntity, "DespawnEntity entity");
  interpreter->AddConstant(this, kFogNone, "fog_none");
  interpreter->AddConstant(this, kFogLinear, "fog_linear");
  interpreter->AddConstant(this, kFogExponential, "fog_exponential");
  cBody::RegisterCommands();
}

// Argument 0 is the entity's name and argument 1 its class, the order in which WorldText writes
// its SpawnEntity lines. Ids not handled here go on to cBody.
void cGameWorld::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kSpawnEntity:
      SpawnEntity(command->GetArgText(0), command->GetArgText(1));
      break;
    case kDespawnEntity:
      DespawnEntity(command->GetArgText(0));
      break;
    default:
      cBody::ExecuteCommand(command);
  }
}

// Changes the members only; the layer learns of it at the next Setup. A world load calls this
// before it runs the world file, so a file that sets no fog does not inherit the last world's.
void cGameWorld::ResetFog() {
  m_FogMode = kFogNone;
  m_FogColor = 0xFF000000u;
  m_FogStart = 0.0f;
  m_FogEnd = 1000.0f;
}

// The timer restarts even when the same kind is selected again. A kind of -1 selects nothing, as
// GetSelectedSeedItem reads it.
void cGameWorld::SelectSeedKind(int32_t kind) {
  m_SelectedSeedKind = kind;
  m_SeedSelectionTimer = 0.0f;
}

void cGameWorld::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kFogType:
      property->SetValue(0, static_cast<float>(m_FogMode));
      break;
    case kFogColor:
      // Written as hex because CommitProperty reads the string back with ParseHex.
      property->SetString(cString::FromHex(m_FogColor));
      break;
    case kFogStart:
      property->SetValue(0, m_FogStart);
      break;
    case kFogEnd:
      property->SetValue(0, m_FogEnd);
      break;
    case kOffset:
      property->SetVector(m_Offset);
      break;
    case kWidth:
      property->SetValue(0, m_Width);
      break;
    case kHeight:
      property->SetValue(0, m_Height);
      break;
    case kFlyHeight:
      property->SetValue(0, m_FlyHeight);
      break;
    case kMaxCamDistance:
      property->SetValue(0, m_MaxCamDistance);
      break;
    case kMinCamDistance:
      property->SetValue(0, m_MinCamDistance);
      break;
    case kMinAngle:
      property->SetValue(0, m_MinAngle);
      break;
    case kMaxYaw:
      property->SetValue(0, m_MaxYaw);
      break;
    case kAmbientSfx:
    case kAmbient2Sfx:
      break;  // the record holds the sound's name
    case kSteps:
      property->SetValue(0, static_cast<float>(m_Steps));
      break;
    default:
      cBody::UpdateProperty(property);
  }
}

// The reverse of UpdateProperty. While the world is active each commit ends in a Setup, whichever
// property it was.
void cGameWorld::CommitProperty(cProperty* property) {
  const float value = property->GetValue(0);
  switch (property->GetId()) {
    case kFogType:
      m_FogMode = TruncateToInt(value);
      break;
    case kFogColor:
      m_FogColor = ParseHex(property->GetString().GetText());
      break;
    case kFogStart:
      m_FogStart = value;
      break;
    case kFogEnd:
      m_FogEnd = value;
      break;
    case kOffset:
      m_Offset = property->GetVector();
      break;
    case kWidth:
      m_Width = value;
      break;
    case kHeight:
      m_Height = value;
      break;
    case kFlyHeight:
      m_FlyHeight = value;
      break;
    case kMaxCamDistance:
      m_MaxCamDistance = value;
      break;
    case kMinCamDistance:
      m_MinCamDistance = value;
      break;
    case kMinAngle:
      m_MinAngle = value;
      break;
    case kMaxYaw:
      m_MaxYaw = value;
      break;
    case kAmbientSfx:
    case kAmbient2Sfx:
      break;
    default:
      cBody::CommitProperty(property);
  }
  // Fog and lights reach the layer at once.
  if (m_Active) Setup();
}

// Runs its body once; later calls return at the flag, so the layer, the physics world and the
// prototypes are not made twice.
void cGameWorld::CreateBodyClasses() {
  if (m_PrototypesBuilt) return;
  m_Layer = TNEW cLayer();
  m_Layer->SetSortKey(kLayerSortKey);
  m_Layer->SetEnabled(false);
  if (cRenderer* renderer = cRenderer::Get()) renderer->AddLayer(m_Layer);
  m_PhysicsWorld = TNEW cPhysicsWorld();

  // kPrototypeCount must equal the number of entries, now 17. A larger value would leave null
  // pointers at the end, which the loop below would dereference.
  cBody* prototypes[kPrototypeCount] = {
      TNEW ceCamera(),
      TNEW ceParticleHolder(),
      TNEW ceLight(),
      TNEW ceGrid(),
      TNEW ceStatic(),
      TNEW ceAnimated(),
      TNEW ceMouseRayCast(),
      TNEW ceWayPoint(),
      TNEW ceStart(),
      TNEW ceCollectible(),
      TNEW ceBug(),
      TNEW ceItem(),
      TNEW ceFoliageControl(),
      TNEW ceMouseDetectorSphere(),
      TNEW ceFlower(),
      TNEW ceJar(),
      TNEW ceTextHolder(),
  };
  for (cBody* prototype : prototypes) {
    // SpawnEntity finds a prototype by its name, so the name has to be the type, and it is set
    // before the list takes the prototype.
    prototype->SetName(prototype->GetType());
    m_Prototypes.Add(prototype);
  }
  m_PrototypesBuilt = true;
  m_EntitiesChanged = true;
  // Scripts cannot move the world.
  LockProperty("Position");
  LockProperty("Direction");
}

// Has the class's prototype spawn the body, builds its model, makes it a child and then enters it
// with the lights or the physics world. Gives null for an unknown class or when the prototype
// spawns nothing. What is registered here must be undone in RemoveEntity.
cBody* cGameWorld::SpawnEntity(const cString& name, const cString& bodyClass) {
  const int32_t index = m_Prototypes.FindIndex(bodyClass);
  // An index alone does not prove a match, so the name found there is compared with the class
  // asked for.
  if (index < 0 || index >= m_Prototypes.GetCount() || !m_Prototypes.Get(index)->GetName().Equals(bodyClass)) {
    Log("Cannot spawn entity. Body class '" + bodyClass + "' not found.", 3);
    return nullptr;
  }
  cBody* body = m_Prototypes.GetAs<cBody>(index)->Spawn(name);
  m_EntitiesChanged = true;
  if (!body) return nullptr;
  body->BuildModel();
  AddChild(body);
  // The list keeps the address of data inside the light entity, so the entry must go before the
  // entity is freed.
  if (body->GetType().Equals("LIGHT")) m_Lights.Add(&static_cast<ceLight*>(body)->GetLightData());
  if (IsPhysical(body) && m_PhysicsWorld) m_PhysicsWorld->Add(static_cast<cPhysicsEntity*>(body));
  return body;
}

// Undoes SpawnEntity, then frees the body: whatever still refers to it is cut off first, while it
// is whole. The caller's pointer is dead afterwards. A null body only marks the entities as
// changed.
void cGameWorld::RemoveEntity(cBody* body) {
  m_EntitiesChanged = true;
  if (!body) return;
  // Its editor objects go before it does.
  if (m_Editor) m_Editor->OnEntityRemoved(body);
  if (body->GetType().Equals("LIGHT")) m_Lights.RemoveValue(&static_cast<ceLight*>(body)->GetLightData());
  if (IsPhysical(body) && m_PhysicsWorld) m_PhysicsWorld->Remove(static_cast<cPhysicsEntity*>(body));
  // A preset's fields would go on pushing the particles of a freed system.
  if (auto* holder = dynamic_cast<ceParticleHolder*>(body)) {
    if (cParticleSystem* system = holder->GetParticleSystem()) {
      for (cpeField& field : m_Fields) field.Detach(system);
    }
  }
  // The work the bees would still do for it goes first: a bee that was
  // about it takes its next command.
  if (body->GetType().Equals("FLOWER") || body->GetType().Equals("ITEM") || body->GetType().Equals("WAYPOINT")) {
    if (cGroup* bugs = GroupNamed("Bugs")) {
      for (int32_t i = 0; i < bugs->GetCount(); ++i) {
        if (auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i))) bug->CancelTarget(body, false);
      }
    }
  }
  // Whatever pointed at it, the world's own fields included, points at nothing now.
  body->DropReferences();
  // Taken out of the children before the delete, so the list does not hold a freed body.
  RemoveChild(body);
  delete body;
}

// An unknown name is passed over without a log line.
void cGameWorld::DespawnEntity(const cString& name) {
  m_EntitiesChanged = true;
  if (cBody* body = FindEntity(name)) RemoveEntity(body);
}

// The count is read anew on each pass, so the loop holds even if one removal takes other children
// with it.
void cGameWorld::RemoveAllEntities() {
  while (GetChildCount() > 0) RemoveEntity(GetChildBody(GetChildCount() - 1));
}

cBody* cGameWorld::FindEntity(const cString& name) const { return m_Children.FindAs<cBody>(name); }

// Null when no entity has the name or when the one that has it is of another type.
cParticleSystem* cGameWorld::FindParticleHolder(const cString& name) const {
  cBody* body = FindEntity(name);
  if (!body || !body->GetType().Equals("PARTICLEHOLDER")) return nullptr;
  return static_cast<ceParticleHolder*>(body)->GetParticleSystem();
}

// A detector sphere stands in for its owner, so a pick on the sphere answers with the owner; other
// picks, or none, are returned as they are.
cBody* cGameWorld::GetHoveredEntity() const {
  if (m_HoveredPick && m_HoveredPick->GetType().Equals("MOUSEDETECTORSPHERE"))
    return static_cast<ceMouseDetectorSphere*>(m_HoveredPick.Get())->GetOwner();
  return m_HoveredPick;
}

// For a seed bag the item level is the seed kind. The first match in the group wins, and null
// means there is none.
ceItem* cGameWorld::FindSeedItem(int32_t kind) const {
  cGroup* items = GroupNamed("Items");
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    if (item && item->IsSeedBag() && item->GetItemLevel() == kind) return item;
  }
  return nullptr;
}

ceItem* cGameWorld::GetSelectedSeedItem() const {
  return m_SelectedSeedKind == -1 ? nullptr : FindSeedItem(m_SelectedSeedKind);
}

// An index outside 0 to kConveyorJars - 1, such as -1, gives the mix jar.
ceJar* cGameWorld::GetJar(int32_t i) const { return i >= 0 && i < kConveyorJars ? m_ConveyorJars[i] : m_MixJar; }

// Without a waypoint, or with one that is not found, the bug stays where its spawning put it. Null
// when the spawn fails.
ceBug* cGameWorld::SpawnBug(const cString& name, const cString& bugClass, int32_t playerId, const cString& wayPoint,
                            const cString& walkTo) {
  cBody* waypoint = wayPoint.IsEmpty() ? nullptr : FindEntity(wayPoint);
  auto* bug = dynamic_cast<ceBug*>(SpawnEntity(name, "BUG"));
  if (!bug) return nullptr;
  bug->SetPlayerID(playerId);
  if (waypoint) {
    bug->SetPosition(waypoint->GetPosition());
    bug->SetDirection(waypoint->GetDirection());
  }
  // Only these two classes are sent walking at once. With wayPoint "A" and no walkTo the goal is
  // "A" itself, where the bug was just placed.
  if (bugClass.Equals("runner") || bugClass.Equals("caterpillar"))
    bug->GoToWayPoint(walkTo.IsEmpty() ? wayPoint : walkTo);
  bug->SetBugClass(bugClass, true);
  return bug;
}

// Takes over the system whatever happens: on failure it is deleted here, so after a null result
// the caller must neither use nor free it.
ceParticleHolder* cGameWorld::SpawnParticleHolder(const cString& name, cParticleSystem* system) {
  auto* holder = dynamic_cast<ceParticleHolder*>(SpawnEntity(name, "PARTICLEHOLDER"));
  if (!holder) {
    // Nothing took the system over.
    delete system;
    return nullptr;
  }
  holder->SetParticleSystem(system);
  return holder;
}

// Rebuilds the blades from the controls in the FoliageControls group. Without a foliage body whose
// first model is a cFoliage it changes nothing.
void cGameWorld::BuildFoliage() {
  if (!m_FoliageBody || m_FoliageBody->GetModelCount() == 0) return;
  auto* foliage = dynamic_cast<cFoliage*>(m_FoliageBody->GetModel(0));
  if (!foliage) return;
  // Emptied first, so a repeated call replaces the blades instead of adding to them.
  foliage->Clear();
  cGroup* controls = GroupNamed("FoliageControls");
  for (int32_t i = 0; controls && i < controls->GetCount(); ++i) {
    auto* control = dynamic_cast<cBody*>(controls->GetMember(i));
    if (!control) continue;
    const cVector p = control->GetPosition();
    const cVector d = control->GetDirection();
    // Properties are floats; whole numbers are cut from them, so a Count of 12.7 gives 12.
    const int32_t shape = TruncateToInt(control->GetProperty("Shape"));
    const int32_t count = TruncateToInt(control->GetProperty("Count"));
    const int32_t tile = TruncateToInt(control->GetProperty("Slot"));
    const float minSize = control->GetProperty("MinSize");
    const float maxSize = control->GetProperty("MaxSize");
    const uint32_t color = ParseHex(control->GetStringProperty("Color").GetText());
    const int32_t function = TruncateToInt(control->GetProperty("Function"));
    const float extentX = control->GetProperty("ShapeParam0");
    const float extentY = control->GetProperty("ShapeParam1");
    if (shape == 0) {
      // The extents are full widths centred on the control: at x = 10 with an extent of 4 the
      // blades spread from 8 to 12.
      foliage->AddBladesInRect(count, tile, minSize, maxSize, color, function, p.x - extentX / 2.0f,
                               p.x + extentX / 2.0f, p.y - extentY / 2.0f, p.y + extentY / 2.0f, p.z, d);
    } else if (shape == 1) {
      // Here ShapeParam0 is the diameter, so 4 gives a radius of 2, and ShapeParam1 is not used. A
      // shape other than 0 or 1 adds no blades.
      foliage->AddBladesInCircle(count, tile, minSize, maxSize, color, function, p.x, p.y, p.z, extentX / 2.0f, d);
    }
  }
  // Sorted once, after the last control has added its blades.
  foliage->SortBlades();
}
