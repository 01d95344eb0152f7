/*
 * Keeps the named materials, textures, shared model files and spawned generators of the graphics
 * system, and runs the script commands that make and destroy them. Lookups go by name and can load
 * what is missing; models then record themselves as holders, and an unforced destroy or a garbage
 * sweep spares what is held. Methods that change the lists work under one lock, which they take
 * again as they call each other. Init builds the built-in materials from a table, Shutdown empties
 * the lists again, and the destructor also clears up a manager that was never initialised.
 */
#include "graphics/cResourceManager.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "core/EditorLink.h"
#include "core/Log.h"
#include "core/cCommand.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "platform/api/cFileService.h"
#include "platform/api/cPlatform.h"

namespace {
// Holds the manager constructed last. The constructor stores it as its final step, and the
// destructor clears it if it still names the manager being destroyed.
std::atomic<cResourceManager*> g_Manager{nullptr};

const char* const kBrandLogo = "screenbranding\\loading.jpg";

// Each value is also an index into kTemplates: the constructor registers template number id under
// that id, and ExecuteCommand switches on it. A new command needs its entry at the same position
// in both lists, or commands would run each other's code.
enum eCommand {
  kLoadMaterial,
  kCreateMaterial,
  kDestroyMaterial,
  kDestroyAllMaterials,
  kCreateTexture,
  kLoadTexture,
  kCopyTexture,
  kClearTexture,
  kDestroyTexture,
  kDestroyAllTextures,
  kSpawn,
  kDespawn,
  kDespawnAll,
  kCopyChannel,
  kClearChannel,
};

// The first word is the command; the words after it show the argument positions that
// ExecuteCommand reads, counted from 0. In "CreateTexture null 256 argb32 mipmapped 0" the name is
// argument 0, the size 1, the format 2, the kind 3 and the planes flag 4.
const char* const kTemplates[] = {
    "LoadMaterial null",
    "CreateMaterial null",
    "DestroyMaterial null",
    "DestroyAllMaterials",
    "CreateTexture null 256 argb32 mipmapped 0",
    "LoadTexture null mipmapped 0",
    "CopyTexture null null off",
    "ClearTexture null FF000000",
    "DestroyTexture null",
    "DestroyAllTextures",
    "Spawn null null",
    "Despawn null",
    "DespawnAll",
    "CopyChannel null a null a off",
    "ClearChannel null a 0",
};

struct sConstant {
  const char* name;
  int32_t value;
};
// Words a script may write in place of numbers. Formats, kinds, channels and filters share this
// one list, so a value can repeat ("normal", "a" and "off" are all 0) but a word has to stay
// unique. ConstantOf turns a word into its number, which goes unchanged into the texture calls.
const sConstant kConstants[] = {
    {"a8", 1}, {"argb32", 3}, {"normal", 0}, {"mipmapped", 1}, {"temporary", 5}, {"a", 0},     {"r", 1},
    {"g", 2},  {"b", 3},      {"c", 4},      {"all", 5},       {"off", 0},       {"point", 1}, {"linear", 2},
};

// What a built-in material changes in a new one; zero and false leave the
// new material's value.
struct sBuiltIn {
  const char* name;
  bool blend = false;  // alpha blend 1
  bool noZWrite = false;
  bool noZ = false;
  bool lighting = false;
  bool wrap = false;  // address U and V: wrap
  uint32_t alphaRef = 0;
  uint32_t destBlend = 0;
  uint32_t textureFactor = 0;
  uint32_t diffuse = 0;
  uint32_t ambient = 0;
  uint32_t emissive = 0;
  uint32_t specular = 0;
  float power = 0.0f;
  uint32_t stage0ColorOp = 0;
  uint32_t stage0AlphaArg2 = 0;
  int reflection = 0;  // 1 or 2: "glass_reflection_0n" on stage 1, sphere-mapped
  uint32_t stage1ColorOp = 0;
  uint32_t stage1AlphaOp = 0;
  bool stage1AlphaCurrent = false;  // stage 1 alpha argument 1 := current
  bool hidden = false;
  bool twoSided = false;
};

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRedGlow = 0xFF040100u;

// Designated initialisers have to follow the order in which sBuiltIn declares its fields. The
// "SYSTEM/" prefix matters as well: CollectGarbage spares materials whose names begin with it, so
// an entry without it would be swept as soon as nothing held it. Several names share the same
// settings, yet each gets a material of its own.
const sBuiltIn kBuiltIns[] = {
    {.name = "SYSTEM/default"},
    {.name = "SYSTEM/blended", .blend = true, .noZWrite = true},
    {.name = "SYSTEM/blendedgui", .blend = true, .noZWrite = true, .hidden = true},
    {.name = "SYSTEM/blendedguiwrap", .blend = true, .noZWrite = true, .wrap = true, .hidden = true},
    {.name = "SYSTEM/a_blended", .blend = true, .noZWrite = true},
    {.name = "SYSTEM/xblended", .blend = true, .noZWrite = true},
    {.name = "SYSTEM/xblendedlighted",
     .blend = true,
     .noZWrite = true,
     .lighting = true,
     .diffuse = kWhite,
     .ambient = 0xFF404040,
     .stage0ColorOp = 5},
    {.name = "SYSTEM/b_creek_01",
     .blend = true,
     .noZWrite = true,
     .lighting = true,
     .wrap = true,
     .diffuse = kWhite,
     .ambient = 0xFF404040,
     .stage0ColorOp = 5},
    {.name = "SYSTEM/yblended", .blend = true, .alphaRef = 64},
    {.name = "SYSTEM/yblendednormal", .blend = true, .noZWrite = true},
    {.name = "SYSTEM/zblended", .blend = true, .noZWrite = true, .noZ = true},
    {.name = "SYSTEM/yblendednotexture",
     .blend = true,
     .noZWrite = true,
     .lighting = true,
     .textureFactor = 0x80FFFFFF,
     .diffuse = kWhite,
     .ambient = 0xFF101010,
     .stage0ColorOp = 6,
     .stage0AlphaArg2 = 3},
    {.name = "SYSTEM/xadditive", .blend = true, .noZWrite = true, .destBlend = 2, .twoSided = true},
    {.name = "SYSTEM/zadditive", .blend = true, .noZWrite = true, .destBlend = 2, .twoSided = true},
    {.name = "SYSTEM/lighted", .lighting = true, .diffuse = kWhite, .ambient = 0xFF303030, .stage0ColorOp = 5},
    {.name = "SYSTEM/lightedwrap",
     .lighting = true,
     .wrap = true,
     .diffuse = kWhite,
     .ambient = 0xFF303030,
     .stage0ColorOp = 5},
    {.name = "SYSTEM/a_conveyor_01",
     .lighting = true,
     .wrap = true,
     .diffuse = kWhite,
     .ambient = 0xFF303030,
     .stage0ColorOp = 5},
    {.name = "SYSTEM/lightedbright",
     .lighting = true,
     .diffuse = kWhite,
     .ambient = 0xFF404040,
     .power = 50,
     .stage0ColorOp = 5},
    {.name = "SYSTEM/lightedbright_red",
     .lighting = true,
     .diffuse = kWhite,
     .ambient = 0xFF404040,
     .emissive = kRedGlow,
     .power = 50,
     .stage0ColorOp = 5},
    {.name = "SYSTEM/blendedlighted",
     .blend = true,
     .lighting = true,
     .alphaRef = 64,
     .diffuse = kWhite,
     .stage0ColorOp = 5,
     .twoSided = true},
    {.name = "SYSTEM/blendedlightedbright",
     .blend = true,
     .lighting = true,
     .alphaRef = 64,
     .diffuse = kWhite,
     .ambient = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 6,
     .twoSided = true},
    {.name = "SYSTEM/a_metal_01",
     .lighting = true,
     .textureFactor = 0xB0FFFFFF,
     .diffuse = kWhite,
     .reflection = 1,
     .stage1ColorOp = 7,
     .stage1AlphaOp = 2,
     .stage1AlphaCurrent = true},
    {.name = "SYSTEM/a_metal_02",
     .lighting = true,
     .textureFactor = 0xB0FFFFFF,
     .diffuse = kWhite,
     .specular = 0xFF101010,
     .stage0ColorOp = 5,
     .reflection = 2,
     .stage1ColorOp = 14,
     .stage1AlphaOp = 14,
     .stage1AlphaCurrent = true},
    {.name = "SYSTEM/a_plastic_01",
     .lighting = true,
     .textureFactor = 0xD0FFFFFF,
     .diffuse = kWhite,
     .stage0ColorOp = 5,
     .reflection = 2,
     .stage1ColorOp = 14,
     .stage1AlphaOp = 14,
     .stage1AlphaCurrent = true},
    {.name = "SYSTEM/a_metal_03",
     .lighting = true,
     .textureFactor = 0x80FFFFFF,
     .diffuse = kWhite,
     .ambient = 0xFF606060,
     .specular = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 5,
     .reflection = 1,
     .stage1ColorOp = 6,
     .stage1AlphaOp = 14,
     .stage1AlphaCurrent = true},
    {.name = "SYSTEM/b_metal_03",
     .blend = true,
     .lighting = true,
     .textureFactor = 0x80FFFFFF,
     .diffuse = kWhite,
     .ambient = 0xFF606060,
     .specular = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 5,
     .reflection = 1,
     .stage1ColorOp = 6,
     .stage1AlphaOp = 2,
     .stage1AlphaCurrent = true,
     .twoSided = true},
    {.name = "SYSTEM/z_metal_03",
     .blend = true,
     .lighting = true,
     .textureFactor = 0x80FFFFFF,
     .diffuse = kWhite,
     .ambient = 0xFF606060,
     .specular = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 5,
     .reflection = 1,
     .stage1ColorOp = 6,
     .stage1AlphaOp = 2,
     .stage1AlphaCurrent = true,
     .twoSided = true},
    {.name = "SYSTEM/a_glass_01",
     .lighting = true,
     .textureFactor = 0x80FFFFFF,
     .diffuse = kWhite,
     .specular = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 5,
     .reflection = 2,
     .stage1ColorOp = 5,
     .stage1AlphaOp = 14,
     .stage1AlphaCurrent = true},
    {.name = "SYSTEM/a_glass_02",
     .blend = true,
     .noZWrite = true,
     .lighting = true,
     .textureFactor = 0x80FFFFFF,
     .diffuse = kWhite,
     .specular = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 5,
     .reflection = 2,
     .stage1ColorOp = 5,
     .stage1AlphaOp = 14,
     .stage1AlphaCurrent = true,
     .twoSided = true},
    {.name = "SYSTEM/x_glass_01",
     .blend = true,
     .noZWrite = true,
     .lighting = true,
     .diffuse = kWhite,
     .specular = 0xFF202020,
     .power = 50,
     .stage0ColorOp = 5,
     .reflection = 2,
     .stage1ColorOp = 5,
     .stage1AlphaOp = 4,
     .twoSided = true},
    {.name = "SYSTEM/blendedlightedbright_red",
     .blend = true,
     .lighting = true,
     .alphaRef = 64,
     .diffuse = kWhite,
     .emissive = kRedGlow,
     .power = 50,
     .stage0ColorOp = 5,
     .twoSided = true},
    {.name = "SYSTEM/blendedlightedambient",
     .blend = true,
     .lighting = true,
     .alphaRef = 64,
     .diffuse = 0xFF020202,
     .ambient = 0xFF909090,
     .stage0ColorOp = 5,
     .twoSided = true},
};
}  // namespace

// One lock serves every manager, since it is static to this function. Methods here call one
// another while holding it, as DestroyMaterialByName does with DestroyMaterial, so it has to let
// the thread that owns it enter again.
cLock& cResourceManager::GetLock() {
  // Never destroyed: a texture deleted during the program's exit still takes it.
  alignas(cLock) static unsigned char storage[sizeof(cLock)];
  // The initialiser runs once, on the first call, even when several threads arrive together.
  // Placement new into static storage registers no destructor, which is what keeps the lock usable
  // during exit.
  static cLock* lock = ::new (storage) cLock();
  return *lock;
}

// Commands and constants are registered for the type, not for each manager: when the interpreter
// already has commands of this type, both loops are skipped. The type name must therefore be set
// before the question is asked. Without an interpreter the manager still works, but has no
// commands.
cResourceManager::cResourceManager() {
  m_Name = "ResourceManager";
  m_Type = "RESOURCEMANAGER";
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) {
    for (int32_t id = 0; id < static_cast<int32_t>(sizeof kTemplates / sizeof kTemplates[0]); ++id)
      interpreter->AddCommand(this, id, kTemplates[id]);
    for (const sConstant& constant : kConstants) interpreter->AddConstant(this, constant.value, constant.name);
  }
  // Published last, so that Get does not hand out a manager whose name, type and commands are
  // still being set up.
  g_Manager = this;
}

// Everything is destroyed by force, whoever still holds it. The inner block lets go of the lock
// before the members and base classes are destroyed.
cResourceManager::~cResourceManager() {
  {
    cLockGuard guard(GetLock());
    // Returns at once if Init never ran or Shutdown was already called, which is why the destroy
    // calls are repeated below.
    Shutdown();
    // A manager that was never initialised may still hold what was made in it.
    DestroyAllMaterials(true);
    DestroyAllTextures(true);
    DespawnAll();
    // Materials refused a place in the list stay their makers'; they must not
    // point at a parent that is gone.
    for (int32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->SetParent(nullptr);
    m_Materials.RemoveAll();
    m_Textures.RemoveAll();
    m_GeneratorClasses.RemoveAll();
    m_SpawnedGenerators.RemoveAll();
    m_ModelFiles.DeleteAll();
    // The exchange clears the pointer only if it still names this manager. If A is made and then
    // B, destroying A leaves B in place. The call needs a variable it may write to, hence the copy
    // of this.
    cResourceManager* self = this;
    g_Manager.compare_exchange_strong(self, nullptr);
  }
}

// Reads the pointer without the lock. The result is null before the first manager is made and
// after the current one is destroyed, so callers have to test it.
cResourceManager* cResourceManager::Get() { return g_Manager.load(); }

// Does nothing when already initialised. Each table row becomes a new material, and a field is
// written only where the row has a value. "SYSTEM/yblended", for instance, gets alpha blending and
// an alpha reference of 64, while its depth writing stays as cMaterial set it up.
void cResourceManager::Init() {
  cLockGuard guard(GetLock());
  if (m_Initialised) return;
  for (const sBuiltIn& b : kBuiltIns) {
    auto* material = TNEW cMaterial();
    cRenderStateBlock& states = material->GetStates();
    cMaterialColors& colors = material->GetColors();
    if (b.blend) states.alphaBlend = 1;
    if (b.noZWrite) states.zWrite = 0;
    if (b.noZ) states.zEnable = 0;
    if (b.lighting) states.lighting = 1;
    if (b.wrap) states.addressU = states.addressV = eAddress::Wrap;
    if (b.alphaRef) states.alphaRef = b.alphaRef;
    if (b.destBlend) states.destBlend = b.destBlend;
    if (b.textureFactor) states.textureFactor = b.textureFactor;
    if (b.diffuse) colors.diffuse = b.diffuse;
    if (b.ambient) colors.ambient = b.ambient;
    if (b.emissive) colors.emissive = b.emissive;
    if (b.specular) colors.specular = b.specular;
    if (b.power != 0.0f) colors.power = b.power;
    cStageStateBlock& stage0 = material->GetStageStates(0);
    cStageStateBlock& stage1 = material->GetStageStates(1);
    if (b.stage0ColorOp) stage0.colorOp = b.stage0ColorOp;
    if (b.stage0AlphaArg2) stage0.alphaArg2 = b.stage0AlphaArg2;
    if (b.reflection) {
      // The first row that needs a reflection texture loads it; later rows find it by name in the
      // texture list and share it. Row value 1 picks the first texture, and any other value but
      // zero picks the second.
      material->AssignTexture(1, GetTexture(b.reflection == 1 ? "glass_reflection_01" : "glass_reflection_02", true));
      // Stage 1 looks the reflection up by sphere mapping and takes the result of stage 0 as its
      // first colour argument, so the reflection is combined with the surface and does not replace
      // it.
      stage1.texCoordIndex = eTexCoord::SphereMap;
      stage1.colorArg1 = eTextureArg::Current;
    }
    if (b.stage1ColorOp) stage1.colorOp = b.stage1ColorOp;
    if (b.stage1AlphaOp) stage1.alphaOp = b.stage1AlphaOp;
    if (b.stage1AlphaCurrent) stage1.alphaArg1 = eTextureArg::Current;
    if (b.hidden) material->Hide();
    if (b.twoSided) material->SetTwoSided(true);
    // Added once it is fully set up, as AddMaterial gives it its name and makes it visible to
    // lookups.
    AddMaterial(material, b.name);
  }

  // The brand logo lies beside the data, in the working folder itself.
  cFileService* files = GetPlatform().files;
  cString logo;
  // The logo is optional: if the path does not resolve or is not a file, Init carries on without
  // it and logs nothing.
  if (files && files->ResolvePath(cString(), kBrandLogo, logo) && files->Probe(logo).IsFile()) {
    Log("Loading brand logo.", 0);
    auto* texture = TNEW cTexture();
    texture->LoadJpeg(logo, "brandlogo");
    texture->SetName("brandlogo");
    // Put straight into the list and not passed through Register, so the logo is no child of the
    // manager. GetTexture finds it as "brandlogo".
    m_Textures.Add(texture);
  }
  Log("Initialized.", 0);
  m_Initialised = true;
}

// Frees the block that HoldModelFile took with MemAlloc; the two calls have to stay a pair.
cSharedModelFile::~cSharedModelFile() { MemFree(m_Data); }

// Gives out one copy of a model file's bytes to everyone who asks for that name. The first call
// reads the file, later ones just add a holder. Returns null, with no holder recorded, for an
// empty name, a missing or empty binary file, a failed allocation, or while a text form exists.
// Each successful call should be matched by one ReleaseModelFile with the same holder.
const cSharedModelFile* cResourceManager::HoldModelFile(const cString& name, const void* holder) {
  cLockGuard guard(GetLock());
  auto* shared = m_ModelFiles.FindAs<cSharedModelFile>(name);
  if (!shared) {
    cFileSystem* files = cFileSystem::GetInstance();
    if (!files || name.IsEmpty()) return nullptr;
    const cString base = "Models/" + name;
    // A text form is converted by the next load, which reads it instead.
    cFS_File* text = files->Open(base + ".t3dt");
    // The answer is kept in a variable so that the file can be closed before either way out.
    const bool converting = text->Exists();
    files->Close(text);
    if (converting) return nullptr;
    cFS_File* binary = files->Open(base + ".t3d");
    if (binary->Exists() && binary->GetSize() > 0) {
      auto* data = static_cast<uint8_t*>(MemAlloc(binary->GetSize(), "cResourceManager", __LINE__));
      if (data) {
        // The bytes are copied because the file is closed below, while the holders go on reading
        // them.
        std::memcpy(data, binary->GetData(), static_cast<size_t>(binary->GetSize()));
        shared = TNEW cSharedModelFile();
        shared->m_Data = data;
        shared->m_Size = binary->GetSize();
        shared->SetName(name);
        m_ModelFiles.Add(shared);
      }
    }
    files->Close(binary);
    if (!shared) return nullptr;
  }
  shared->m_Holders.Add(holder);
  return shared;
}

// Takes off one entry of this holder and ignores an unknown name or holder. The bytes stay in
// memory even when the last holder leaves, so a model loaded again soon after finds them;
// CollectGarbage frees them later.
void cResourceManager::ReleaseModelFile(const cString& name, const void* holder) {
  cLockGuard guard(GetLock());
  auto* shared = m_ModelFiles.FindAs<cSharedModelFile>(name);
  if (!shared) return;
  const int32_t at = shared->m_Holders.IndexOf(holder);
  if (at >= 0) shared->m_Holders.RemoveAt(at);
}

// Looks without becoming a holder. If nobody else holds the file, the next CollectGarbage deletes
// it, so the pointer should not be kept.
const cSharedModelFile* cResourceManager::FindModelFile(const cString& name) const {
  cLockGuard guard(GetLock());
  return m_ModelFiles.FindAs<cSharedModelFile>(name);
}

// Works only after Init. Materials go before textures, so that no material is left pointing at a
// deleted texture. Clearing the flag means a later Init builds the built-in materials again.
void cResourceManager::Shutdown() {
  cLockGuard guard(GetLock());
  if (!m_Initialised) return;
  m_ModelFiles.DeleteAll();
  DestroyAllMaterials(true);
  DestroyAllTextures(true);
  m_Initialised = false;
  m_ShutDown = true;
}

// Looks twice because LoadMaterial returns nothing: after a load, the list shows whether it
// worked. Null means the material is neither listed nor loadable, or load was false.
cMaterial* cResourceManager::GetMaterial(const cString& name, bool load) {
  cLockGuard guard(GetLock());
  cMaterial* material = m_Materials.FindAs<cMaterial>(name);
  if (!material && load) {
    LoadMaterial(name);
    material = m_Materials.FindAs<cMaterial>(name);
  }
  return material;
}

// Loads a missing texture from a file of the same name, as mipmapped and without planes. A missing
// file still yields an empty texture, so a result here does not prove that the file was read.
cTexture* cResourceManager::GetTexture(const cString& name, bool load) {
  cLockGuard guard(GetLock());
  cTexture* texture = m_Textures.FindAs<cTexture>(name);
  if (!texture && load) {
    LoadTexture(name, name, cTexture::kMipmapped, false);
    texture = m_Textures.FindAs<cTexture>(name);
    // Without this mark AllocateTexture would refuse the texture, and models could not hold it. A
    // texture that was already listed is returned as it is.
    if (texture) texture->SetManaged(true);
  }
  return texture;
}

// Records that a subset of a model uses the material, which protects it from unforced destruction
// and from CollectGarbage. Equal entries are not merged. Returns null for a null or unmanaged
// material, so the caller should use the result and not its own pointer.
cMaterial* cResourceManager::AllocateMaterial(cMaterial* material, cModel* model, int32_t subset) {
  if (!material) return nullptr;
  cLockGuard guard(GetLock());
  if (!material->IsManaged()) {
    Log("Cannot allocate material '" + material->GetName() + "'. Not managed.", 3);
    return nullptr;
  }
  sMaterialUse use{};
  use.model = model;
  use.subset = subset;
  material->GetHolders().Add(use);
  return material;
}

// Removes every entry for this model and subset, so one release undoes repeated allocations. The
// material itself stays, even with no holders left, until it is destroyed or collected.
void cResourceManager::ReleaseMaterial(cMaterial* material, cModel* model, int32_t subset) {
  if (!material) return;
  cLockGuard guard(GetLock());
  if (!material->IsManaged()) {
    Log("Cannot release material '" + material->GetName() + "'. Not managed.", 3);
    return;
  }
  cArray<sMaterialUse>& holders = material->GetHolders();
  bool found = false;
  // Runs from the end because RemoveAt moves later entries down. With subsets 0, 1, 0 of one
  // model, releasing subset 0 removes index 2, passes index 1, removes index 0 and leaves one
  // entry.
  for (int32_t i = holders.GetCount() - 1; i >= 0; --i) {
    if (holders[i].model == model && holders[i].subset == subset) {
      holders.RemoveAt(i);
      found = true;
    }
  }
  if (!found) Log("Releasing non-allocated material '" + material->GetName() + "'.", 3);
}

// Works as AllocateMaterial does, with the texture stage as part of the key: one subset that uses
// a texture on stages 0 and 1 holds it twice and has to release both.
cTexture* cResourceManager::AllocateTexture(cTexture* texture, cModel* model, int32_t subset, int32_t stage) {
  if (!texture) return nullptr;
  cLockGuard guard(GetLock());
  if (!texture->IsManaged()) {
    Log("Cannot allocate texture '" + texture->GetName() + "'. Not managed.", 3);
    return nullptr;
  }
  texture->GetModelHolders().Add({model, subset, stage});
  return texture;
}

void cResourceManager::ReleaseTexture(cTexture* texture, cModel* model, int32_t subset, int32_t stage) {
  // An unmanaged texture (a font's) takes no holders, so a model that used it
  // has nothing to give back.
  if (!texture || !texture->IsManaged()) return;
  cLockGuard guard(GetLock());
  cArray<sModelHolder>& holders = texture->GetModelHolders();
  bool found = false;
  for (int32_t i = holders.GetCount() - 1; i >= 0; --i) {
    // This refers into the array itself, so it must not be read again after RemoveAt in the same
    // pass.
    const sModelHolder& h = holders[i];
    if (h.model == model && h.subset == subset && h.stage == stage) {
      holders.RemoveAt(i);
      found = true;
    }
  }
  if (!found) Log("Releasing non-allocated texture '" + texture->GetName() + "'.", 3);
}

// Names the material and lists it, starting with no holders. A null or already managed material is
// ignored. If the name is taken, the material still becomes a child, but it is unmanaged and
// unlisted, and its maker keeps it.
void cResourceManager::AddMaterial(cMaterial* material, const cString& name) {
  if (!material || material->IsManaged()) return;
  cLockGuard guard(GetLock());
  material->SetName(name);
  material->SetManaged(true);
  material->GetHolders().SetCount(0);
  // Checked before AddChild, which may change the material's name; the test is about the name that
  // was asked for.
  const bool taken = m_Materials.Find(name) != nullptr;
  if (taken) {
    ::Log("ResourceManager: Cannot add material '" + name + "'. Name already exists.", 0);
    Log("Cannot add material '" + name + "'. Name already exists.", 3);
    material->SetManaged(false);
  }
  // A child first: the child list raises a name that a texture has, and the
  // material is listed under the name it ends up with.
  AddChild(material);
  if (!taken) m_Materials.Add(material);
}

// The lock is held from the name check to the listing, so no other thread can take the name in
// between. Null means that the name exists already.
cMaterial* cResourceManager::CreateMaterial(const cString& name) {
  cLockGuard guard(GetLock());
  if (m_Materials.Find(name)) {
    Log("Cannot create material '" + name + "'. Name already exists.", 3);
    return nullptr;
  }
  auto* material = TNEW cMaterial();
  AddMaterial(material, name);
  return material;
}

// Creates the material and lets its script fill it in. For "brick" it looks for
// "Materials/brick.tsc", then runs "Materials/brick" with the new material as the target. The file
// is opened first so that a missing script leaves no material behind. Once created, the material
// stays listed whatever the script did, and with no interpreter it keeps its starting values.
void cResourceManager::LoadMaterial(const cString& name) {
  cLockGuard guard(GetLock());
  if (m_Materials.Find(name)) {
    Log("Cannot load material '" + name + "'. Name already exists.", 3);
    return;
  }
  cFileSystem* files = cFileSystem::GetInstance();
  const cString script = "Materials/" + name;
  cFS_File* file = files ? files->Open(script + ".tsc") : nullptr;
  if (!file || !file->Exists()) {
    Log("Material '" + name + "' not found.", 3);
    if (file) files->Close(file);
    return;
  }
  cMaterial* material = CreateMaterial(name);
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (material && interpreter) interpreter->Run(script, material);
  files->Close(file);
}

// Force overrides the holders but not the managed check: an unmanaged material belongs to its
// maker and is refused either way. True means that the pointer is no longer valid.
bool cResourceManager::DestroyMaterial(cMaterial* material, bool force) {
  if (!material) return false;
  cLockGuard guard(GetLock());
  if (!material->IsManaged()) {
    Log("Cannot destroy material '" + material->GetName() + "'. Not managed.", 2);
    return false;
  }
  if (material->GetHolders().GetCount() > 0) {
    if (!force) {
      Log("Cannot destroy material '" + material->GetName() + "'. Still allocated.", 3);
      return false;
    }
    Log("Material '" + material->GetName() + "' still allocated. Destroying by force.", 2);
  }
  // Taken out of the child list and the material list before the delete, so that neither is left
  // with a dangling pointer.
  RemoveChild(material);
  m_Materials.RemoveItem(material);
  material->SetManaged(false);
  delete material;
  return true;
}

bool cResourceManager::DestroyMaterialByName(const cString& name, bool force) {
  cLockGuard guard(GetLock());
  cMaterial* material = m_Materials.FindAs<cMaterial>(name);
  if (!material) {
    Log("Cannot destroy material '" + name + "'. Material not found.", 2);
    return false;
  }
  return DestroyMaterial(material, force);
}

// Without force, held materials stay. Unlike CollectGarbage, this does not spare the "SYSTEM/"
// materials.
void cResourceManager::DestroyAllMaterials(bool force) {
  cLockGuard guard(GetLock());
  int32_t i = 0;
  while (i < m_Materials.GetCount()) {
    // The index moves on only after a refusal, because a removal brings the next material into the
    // same place. With three materials of which the second is held, the first goes, index 0 is
    // then refused, and index 1 destroys the third.
    if (!DestroyMaterial(m_Materials.GetAs<cMaterial>(i), force)) ++i;
  }
}

void cResourceManager::SendMaterialList() {
  cString text;
  {
    cLockGuard guard(GetLock());
    for (int32_t i = 0; i < m_Materials.GetCount(); ++i) {
      text += m_Materials.Get(i)->GetName();
      text += "\r\n";
    }
  }
  // Sent after the lock is released, so other threads do not wait on the editor. Each name ends in
  // a line break, the last one too, and an empty list sends a length of zero.
  NotifyEditor(text.GetLength(), "materiallist", text.GetText());
}

// Takes no lock of its own; CreateTexture and LoadTexture call it while holding it.
void cResourceManager::Register(cTexture* texture) {
  // A child first, as for materials: the texture is listed under the name
  // the child list leaves it.
  AddChild(texture);
  m_Textures.Add(texture);
}

// Replaces a texture of the same name if nobody holds it, and returns null if somebody does. The
// old texture is gone before the new one is built, so when Create fails, neither remains.
cTexture* cResourceManager::CreateTexture(const cString& name, int32_t width, int32_t height, int32_t format,
                                          int32_t kind, bool planes) {
  cLockGuard guard(GetLock());
  if (!MakeRoomFor(name, "create")) return nullptr;
  auto* texture = TNEW cTexture();
  if (!texture->Create(name, width, height, format, kind, planes)) {
    delete texture;
    return nullptr;
  }
  Register(texture);
  return texture;
}

// Replaces an unheld texture as CreateTexture does. Null means that the name is in use; a failed
// read does not return null.
cTexture* cResourceManager::LoadTexture(const cString& name, const cString& fileName, int32_t kind, bool planes) {
  cLockGuard guard(GetLock());
  if (!MakeRoomFor(name, "load")) return nullptr;
  auto* texture = TNEW cTexture();
  // A file that is missing or refused still leaves an empty texture of that
  // name, which draws as no texture.
  if (!texture->LoadCache(name, fileName, kind, planes)) texture->SetName(name);
  Register(texture);
  return texture;
}

cTexture* cResourceManager::LoadTextureNamed(const cString& name, int32_t kind, bool planes) {
  return LoadTexture(name, name, kind, planes);
}

// Frees a name for a new texture and returns true if it is free afterwards. The verb only
// completes the log message. The caller must hold the lock, or the name could be taken again
// before it is used.
bool cResourceManager::MakeRoomFor(const cString& name, const char* verb) {
  cTexture* texture = m_Textures.FindAs<cTexture>(name);
  if (!texture) return true;
  if (texture->IsHeld()) {
    Log(cString("Cannot ") + verb + " texture '" + name + "'. A texture of that name is in use.", 3);
    return false;
  }
  return DestroyTexture(texture, false);
}

// Has no managed check, unlike DestroyMaterial, so any texture can be destroyed here. Force skips
// the question whether it is held.
bool cResourceManager::DestroyTexture(cTexture* texture, bool force) {
  if (!texture) return false;
  cLockGuard guard(GetLock());
  if (!force && texture->IsHeld()) {
    Log("Cannot destroy texture '" + texture->GetName() + "'. Still in use.", 3);
    return false;
  }
  RemoveChild(texture);
  m_Textures.RemoveItem(texture);
  delete texture;
  return true;
}

void cResourceManager::DestroyTextureByName(const cString& name) {
  cLockGuard guard(GetLock());
  if (cTexture* texture = m_Textures.FindAs<cTexture>(name)) DestroyTexture(texture, false);
}

void cResourceManager::DestroyAllTextures(bool force) {
  cLockGuard guard(GetLock());
  // Last to first; what is refused stays where it is.
  for (int32_t i = m_Textures.GetCount() - 1; i >= 0; --i) {
    // The count is tested again in case deleting one texture took more than one entry off the
    // list, which would leave the index past its end.
    if (i < m_Textures.GetCount()) DestroyTexture(m_Textures.GetAs<cTexture>(i), force);
  }
}

// Takes the texture off both lists without deleting it; whoever calls this remains responsible for
// the object. ForgetMaterial does the same for materials.
void cResourceManager::ForgetTexture(cTexture* texture) {
  cLockGuard guard(GetLock());
  RemoveChild(texture);
  m_Textures.RemoveItem(texture);
}

void cResourceManager::ForgetMaterial(cMaterial* material) {
  cLockGuard guard(GetLock());
  RemoveChild(material);
  m_Materials.RemoveItem(material);
}

// Dynamic and render target textures give up their device objects but stay listed, so pointers to
// them remain valid. OnDeviceReset tests for the same two kinds; if the tests differed, a texture
// could be released and not prepared again.
void cResourceManager::OnDeviceLost() {
  cLockGuard guard(GetLock());
  for (int32_t i = 0; i < m_Textures.GetCount(); ++i) {
    cTexture* texture = m_Textures.GetAs<cTexture>(i);
    if (texture->GetKind() == cTexture::kDynamic || texture->GetKind() == cTexture::kRenderTarget)
      texture->ReleaseDevice();
  }
}

void cResourceManager::OnDeviceReset() {
  cLockGuard guard(GetLock());
  for (int32_t i = 0; i < m_Textures.GetCount(); ++i) {
    cTexture* texture = m_Textures.GetAs<cTexture>(i);
    if (texture->GetKind() == cTexture::kDynamic || texture->GetKind() == cTexture::kRenderTarget) texture->Prepare();
  }
}

// Deletes what has no holders left. Materials are swept before textures, so that a texture used by
// nothing but a swept material can go in the same call.
void cResourceManager::CollectGarbage() {
  cLockGuard guard(GetLock());
  // Each list is walked once; the place just emptied is looked at again.
  for (int32_t i = 0; i < m_ModelFiles.GetCount();) {
    auto* shared = m_ModelFiles.GetAs<cSharedModelFile>(i);
    if (shared->GetHolders().GetCount() == 0) {
      m_ModelFiles.RemoveItem(shared);
      delete shared;
      continue;
    }
    ++i;
  }
  for (int32_t i = 0; i < m_Materials.GetCount();) {
    cMaterial* material = m_Materials.GetAs<cMaterial>(i);
    // Compares the first 7 characters, the length of "SYSTEM/", and case matters. "SYSTEM/lighted"
    // stays even with no holders.
    const bool system = std::strncmp(material->GetName().GetText(), "SYSTEM/", 7) == 0;
    // DestroyMaterial stands last so that it runs only when the other tests pass. If it refuses,
    // the index moves on, which keeps the loop from trying the same material for ever.
    if (material->GetHolders().GetCount() == 0 && !system && DestroyMaterial(material, false)) continue;
    ++i;
  }
  for (int32_t i = 0; i < m_Textures.GetCount();) {
    cTexture* texture = m_Textures.GetAs<cTexture>(i);
    if (texture->GetModelHolders().GetCount() == 0 && texture->GetMaterialHolders().GetCount() == 0 &&
        !texture->IsKept()) {
      // Forced because the test above has already decided. A forced destroy of a listed texture is
      // not refused, so continuing at the same index cannot stall.
      DestroyTexture(texture, true);
      continue;
    }
    ++i;
  }
}

cModule* cResourceManager::Spawn(const cString&, const cString& className) {
  // Nothing in this system registers a generator class, so none is ever found.
  cLockGuard guard(GetLock());
  if (!m_GeneratorClasses.Find(className))
    Log("ResourceManager: Cannot spawn generator. Generator class '" + className + "' not found.", 3);
  return nullptr;
}

// An unknown name is ignored. The name passed in may be the generator's own, as when DespawnAll
// calls, so it must not be read after the delete.
void cResourceManager::Despawn(const cString& name) {
  cLockGuard guard(GetLock());
  cModule* generator = m_SpawnedGenerators.FindAs<cModule>(name);
  if (!generator) return;
  RemoveChild(generator);
  m_SpawnedGenerators.RemoveItem(generator);
  delete generator;
}

void cResourceManager::DespawnAll() {
  cLockGuard guard(GetLock());
  // The loop ends because each Despawn removes one entry, found by the name of the last one.
  // Should two generators share a name, the other may go first, but the count still drops.
  while (m_SpawnedGenerators.GetCount() > 0)
    Despawn(m_SpawnedGenerators.Get(m_SpawnedGenerators.GetCount() - 1)->GetName());
}

// Turns a word of the command into its number: "linear" as argument 2 of CopyTexture gives 2.
// Without an interpreter the result is -1.
int32_t cResourceManager::ConstantOf(const cCommand* command, int32_t argument) const {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->FindConstant(this, command->GetArgText(argument)) : -1;
}

// Reports a missing name in the log, so the commands that use it need only test for null.
cTexture* cResourceManager::FindForCommand(const cString& name) {
  cTexture* texture = m_Textures.FindAs<cTexture>(name);
  if (!texture) Log("'Texture '" + name + "' not found. ", 3);
  return texture;
}

// Holds the lock for the whole command, so a texture found by name cannot be destroyed by another
// thread before it is used. No command destroys by force: whatever is held stays. An unknown id
// does nothing.
void cResourceManager::ExecuteCommand(cCommand* command) {
  cLockGuard guard(GetLock());
  const cString name = command->GetArgText(0);
  switch (command->GetId()) {
    case kLoadMaterial:
      LoadMaterial(name);
      break;
    case kCreateMaterial:
      CreateMaterial(name);
      break;
    case kDestroyMaterial:
      DestroyMaterialByName(name, false);
      break;
    case kDestroyAllMaterials:
      DestroyAllMaterials(false);
      break;
    case kCreateTexture: {
      const int32_t size = command->GetArgInt(1);
      // The one size serves as both width and height. "CreateTexture sky 256 argb32 mipmapped 0"
      // asks for 256 by 256, format 3, kind 1 and no planes.
      CreateTexture(name, size, size, ConstantOf(command, 2), ConstantOf(command, 3),
                    command->GetArgInt(4) != 0);
      break;
    }
    case kLoadTexture:
      LoadTexture(name, name, ConstantOf(command, 1), command->GetArgInt(2) != 0);
      break;
    case kCopyTexture: {
      cTexture* destination = FindForCommand(name);
      // Both names are looked up before either is tested, so when both are missing, both are
      // logged.
      cTexture* source = FindForCommand(command->GetArgText(1));
      if (destination && source)
        destination->CopyChannel(source, cTexture::kAll, cTexture::kAll, ConstantOf(command, 2));
      break;
    }
    case kClearTexture:
      if (cTexture* texture = FindForCommand(name)) texture->ClearTexture(static_cast<uint32_t>(command->GetArgHex(1)));
      break;
    case kDestroyTexture:
      DestroyTextureByName(name);
      break;
    case kDestroyAllTextures:
      DestroyAllTextures(false);
      break;
    case kSpawn:
      Spawn(name, command->GetArgText(1));
      break;
    case kDespawn:
      Despawn(name);
      break;
    case kDespawnAll:
      DespawnAll();
      break;
    case kCopyChannel: {
      cTexture* destination = FindForCommand(name);
      cTexture* source = FindForCommand(command->GetArgText(2));
      // The words put the destination first, but the call takes the source channel first.
      // "CopyChannel mask a photo r off" copies from photo with channel 1, then channel 0, then
      // filter 0.
      if (destination && source)
        destination->CopyChannel(source, ConstantOf(command, 3), ConstantOf(command, 1), ConstantOf(command, 4));
      break;
    }
    case kClearChannel:
      // The value is a plane value, 0 to 1: it is not truncated.
      if (cTexture* texture = FindForCommand(name))
        texture->ClearChannel(ConstantOf(command, 1), command->GetArgNumber(2));
      break;
    default:
      break;
  }
}
