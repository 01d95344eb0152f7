/*
 * Checks how the resource manager creates, finds, holds and destroys materials and textures, from
 * its built-in set to script commands and a second thread. The tests work on the manager that the
 * fixture's renderer brings up, and look at its sorted lists, its child count and the captured
 * log. Models, material stages, fonts and layers serve as users of a resource, and much of the
 * checking is about which of them protect it from collection or destruction. Several tests clear
 * the log just before the calls they measure, because the messages are compared as exact, ordered
 * lists. Two tests release the renderer and so the manager with it, after which pointers from
 * before are gone.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "JpegWriter.h"
#include "ResourceFixture.h"
#include "core/EditorLink.h"
#include "graphics/cLayer.h"
#include "graphics/cModel.h"
#include "graphics/cmatBlur.h"
#include "gui/cFont.h"

namespace {

class ResourceManagerTest : public ResourceTest {
 protected:
  // Looks in the manager's list and gives null when the name is absent. It does not load anything,
  // unlike GetMaterial with true, so a test can ask whether something exists without bringing it
  // about.
  cMaterial* Material(const char* name) const { return Manager()->GetMaterials().FindAs<cMaterial>(name); }
  cTexture* Texture(const char* name) const { return Manager()->GetTextures().FindAs<cTexture>(name); }
  // Keeps the list's own order, so comparing the result with a vector checks the sorting as well
  // as the content.
  std::vector<std::string> Names(const cSortedList& list) const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.Get(i)->GetName().GetText());
    return out;
  }
};

// Walks the whole built-in list for name order and ownership, then samples ten materials in detail
// and three with reflections. A new built-in material changes the counts 32 and 34 here and the 33
// in the collection test.
TEST_F(ResourceManagerTest, InitMakesTheBuiltInMaterialsInNameOrder) {
  const cSortedList& materials = Manager()->GetMaterials();
  ASSERT_EQ(materials.GetCount(), 32);
  for (int32_t i = 0; i < 32; ++i) {
    const auto* material = materials.GetAs<cMaterial>(i);
    EXPECT_EQ(material->GetName().Left(7), "SYSTEM/");
    EXPECT_TRUE(material->IsManaged());
    EXPECT_EQ(material->GetParent(), Manager());
    // Strictly less than the previous name, so a duplicate fails as well as a wrong order. The
    // comparison is by byte value, which puts capitals before small letters.
    if (i > 0) {
      EXPECT_LT(std::strcmp(materials.Get(i - 1)->GetName().GetText(), material->GetName().GetText()), 0);
    }
  }
  EXPECT_EQ(Manager()->GetName(), "ResourceManager");
  EXPECT_EQ(Manager()->GetParent(), &renderer);
  EXPECT_EQ(cResourceManager::Get(), Manager());

  // The fields follow the order of the checks in the loop below. One address value stands for both
  // U and V, and stage0Op is the colour operation of stage 0.
  struct sRow {
    const char* name;
    uint32_t blend, zWrite, zEnable, lighting, address, alphaRef, destBlend, factor;
    uint32_t diffuse, ambient, emissive, specular;
    float power;
    uint32_t stage0Op;
    bool hidden, twoSided;
  };
  const sRow rows[] = {
      {"SYSTEM/default", 0, 1, 1, 0, 3, 1, 6, 0xFFFFFFFF, 0xFF808080, 0xFF404040, 0, 0, 100, 4, false, false},
      {"SYSTEM/blendedguiwrap", 1, 0, 1, 0, 1, 1, 6, 0xFFFFFFFF, 0xFF808080, 0xFF404040, 0, 0, 100, 4, true, false},
      {"SYSTEM/yblended", 1, 1, 1, 0, 3, 64, 6, 0xFFFFFFFF, 0xFF808080, 0xFF404040, 0, 0, 100, 4, false, false},
      {"SYSTEM/zblended", 1, 0, 0, 0, 3, 1, 6, 0xFFFFFFFF, 0xFF808080, 0xFF404040, 0, 0, 100, 4, false, false},
      {"SYSTEM/yblendednotexture", 1, 0, 1, 1, 3, 1, 6, 0x80FFFFFF, 0xFFFFFFFF, 0xFF101010, 0, 0, 100, 6, false, false},
      {"SYSTEM/zadditive", 1, 0, 1, 0, 3, 1, 2, 0xFFFFFFFF, 0xFF808080, 0xFF404040, 0, 0, 100, 4, false, true},
      {"SYSTEM/b_creek_01", 1, 0, 1, 1, 1, 1, 6, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF404040, 0, 0, 100, 5, false, false},
      {"SYSTEM/lightedbright_red", 0, 1, 1, 1, 3, 1, 6, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF404040, 0xFF040100, 0, 50, 5, false,
       false},
      {"SYSTEM/blendedlightedambient", 1, 1, 1, 1, 3, 64, 6, 0xFFFFFFFF, 0xFF020202, 0xFF909090, 0, 0, 100, 5, false,
       true},
      {"SYSTEM/b_metal_03", 1, 1, 1, 1, 3, 1, 6, 0x80FFFFFF, 0xFFFFFFFF, 0xFF606060, 0, 0xFF202020, 50, 5, false, true},
  };
  for (const sRow& r : rows) {
    SCOPED_TRACE(r.name);
    cMaterial* m = Material(r.name);
    // Stops the test at a missing name, since the lines below go through the pointer.
    ASSERT_NE(m, nullptr);
    const cRenderStateBlock& s = m->GetStates();
    EXPECT_EQ(s.alphaBlend, r.blend);
    EXPECT_EQ(s.zWrite, r.zWrite);
    EXPECT_EQ(s.zEnable, r.zEnable);
    EXPECT_EQ(s.lighting, r.lighting);
    EXPECT_EQ(s.addressU, r.address);
    EXPECT_EQ(s.addressV, r.address);
    EXPECT_EQ(s.alphaRef, r.alphaRef);
    EXPECT_EQ(s.destBlend, r.destBlend);
    EXPECT_EQ(s.textureFactor, r.factor);
    const cMaterialColors& c = m->GetColors();
    EXPECT_EQ(c.diffuse, r.diffuse);
    EXPECT_EQ(c.ambient, r.ambient);
    EXPECT_EQ(c.emissive, r.emissive);
    EXPECT_EQ(c.specular, r.specular);
    EXPECT_FLOAT_EQ(c.power, r.power);
    EXPECT_EQ(m->GetStageStates(0).colorOp, r.stage0Op);
    EXPECT_EQ(m->IsHidden(), r.hidden);
    EXPECT_EQ(m->IsTwoSided(), r.twoSided);
  }
  // Stage 0 takes its second alpha argument from the texture factor, so the 0x80 in this
  // material's 0x80FFFFFF has a way into the result.
  EXPECT_EQ(Material("SYSTEM/yblendednotexture")->GetStageStates(0).alphaArg2, eTextureArg::TFactor);

  // Reflections: a shared, loaded texture on stage 1, sphere-mapped over the current colour.
  struct sReflection {
    const char* name;
    const char* texture;
    uint32_t colorOp, alphaOp, alphaArg1;
  };
  for (const sReflection& r : {sReflection{"SYSTEM/a_metal_01", "glass_reflection_01", 7, 2, 1},
                               sReflection{"SYSTEM/a_glass_02", "glass_reflection_02", 5, 14, 1},
                               sReflection{"SYSTEM/x_glass_01", "glass_reflection_02", 5, 4, 0}}) {
    SCOPED_TRACE(r.name);
    cMaterial* m = Material(r.name);
    // Compares pointers: the stage must use the very texture in the manager's list and not a
    // second copy with the same name. Two of these materials share glass_reflection_02 in this
    // way.
    EXPECT_EQ(m->GetStageTexture(1), Texture(r.texture));
    const cStageStateBlock& stage1 = m->GetStageStates(1);
    EXPECT_EQ(stage1.texCoordIndex, eTexCoord::SphereMap);
    EXPECT_EQ(stage1.colorArg1, eTextureArg::Current);
    EXPECT_EQ(stage1.colorOp, r.colorOp);
    EXPECT_EQ(stage1.alphaOp, r.alphaOp);
    EXPECT_EQ(stage1.alphaArg1, r.alphaArg1);
  }
  EXPECT_EQ(Names(Manager()->GetTextures()), (std::vector<std::string>{"glass_reflection_01", "glass_reflection_02"}));
  EXPECT_TRUE(Texture("glass_reflection_01")->IsManaged());
  // Four holder entries from the built-in materials alone, as the test has assigned nothing yet.
  // These entries are what later keeps the reflections through DestroyAllTextures.
  EXPECT_EQ(Texture("glass_reflection_01")->GetMaterialHolders().GetCount(), 4);
  // The 32 materials and the two reflection textures are children of the manager: 32 + 2 = 34.
  EXPECT_EQ(Manager()->GetChildCount(), 34);

  // A second Init must change nothing. If it tried to add the materials again, the names would be
  // refused with warnings, and the empty log rules that out too.
  Manager()->Init();
  EXPECT_EQ(materials.GetCount(), 32);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourceManagerTest, TheBrandLogoComesFromTheWorkingFolder) {
  // A file that is no picture lies beside the logo and must not be taken for it or disturb the
  // loading.
  work.Write("ScreenBranding/readme.txt", "");
  ASSERT_TRUE(WriteJpeg(work / "ScreenBranding/Loading.JPG", 300, 200, 3, std::vector<uint8_t>(300 * 200 * 3, 90)));
  // The fixture's manager was made before the folder had a picture. Releasing the renderer ends
  // that manager, and InitDevice below makes a new one that finds the logo.
  renderer.Release();
  EXPECT_EQ(cResourceManager::Get(), nullptr);
  log.Clear();
  sScreenRequest request;
  request.windowed = true;
  ASSERT_TRUE(renderer.InitDevice(request));
  cTexture* logo = Texture("brandlogo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetWidth(), 300);
  EXPECT_EQ(logo->GetUsedHeight(), 200);
  // Neither managed nor kept, and without a parent: nothing protects the logo, which is why the
  // collection at the end removes it.
  EXPECT_FALSE(logo->IsManaged() || logo->IsKept());
  EXPECT_EQ(logo->GetParent(), nullptr);
  const std::vector<std::string> messages = Messages();
  // Finds the logo message wherever it stands, then requires the closing message directly behind
  // it, so that a warning from the loading in between would fail the test.
  const auto loading = std::find(messages.begin(), messages.end(), "Loading brand logo.");
  ASSERT_NE(loading, messages.end());
  EXPECT_EQ(*(loading + 1), "Initialized.");
  // Nobody holds it: the first collection after a world load takes it.
  Manager()->CollectGarbage();
  EXPECT_EQ(Texture("brandlogo"), nullptr);
}

TEST_F(ResourceManagerTest, MaterialsComeByNameAndTheirScriptsRunOnThem) {
  // The script runs with the new material as current module. ClearStage therefore acts on the
  // material itself, while the leading ../ sends CreateTexture to its parent, the manager.
  work.Write("Data/Materials/Bugs/red.tsc",
             "echo painting\r\n../CreateTexture Bugs/red/skin 16 argb32 normal 0\r\nClearStage 0\r\n");
  // Gives the interpreter a known current module, so that the check after the load can tell that
  // it was put back and not left on the material.
  interpreter.SetCurrentModule(&renderer);
  // With false a name that is not in the list gives null even though its script exists; with true
  // the next line loads it.
  EXPECT_EQ(Manager()->GetMaterial("Bugs/red", false), nullptr);
  cMaterial* red = Manager()->GetMaterial("Bugs/red", true);
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(red->IsManaged());
  EXPECT_EQ(red->GetParent(), Manager());
  EXPECT_TRUE(Logged("painting"));
  EXPECT_NE(Texture("Bugs/red/skin"), nullptr);  // the script ran with the material current
  EXPECT_EQ(interpreter.GetCurrentModule(), &renderer);
  // The second request returns the same object, so holders of a name share one material.
  EXPECT_EQ(Manager()->GetMaterial("Bugs/red", true), red);

  log.Clear();
  // Four refusals follow: a script that does not exist, then an existing name given to load,
  // create and add. None of them may replace the material already listed.
  EXPECT_EQ(Manager()->GetMaterial("Bugs/none", true), nullptr);
  Manager()->LoadMaterial("Bugs/red");
  EXPECT_EQ(Manager()->CreateMaterial("Bugs/red"), nullptr);
  auto* twin = TNEW cMaterial();
  Manager()->AddMaterial(twin, "Bugs/red");
  // Five lines for four calls, because the refused add is told twice, once without the class tag
  // and once as a warning with it.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "ResourceManager[RESOURCEMANAGER]: Warning: Material 'Bugs/none' not found.",
                             "ResourceManager[RESOURCEMANAGER]: Warning: Cannot load material 'Bugs/red'. Name "
                             "already exists.",
                             "ResourceManager[RESOURCEMANAGER]: Warning: Cannot create material 'Bugs/red'. Name "
                             "already exists.",
                             "ResourceManager: Cannot add material 'Bugs/red'. Name already exists.",
                             "ResourceManager[RESOURCEMANAGER]: Warning: Cannot add material 'Bugs/red'. Name already "
                             "exists.",
                         }));
  // Refused a place in the list, it is still a child, under a raised name.
  EXPECT_FALSE(twin->IsManaged());
  EXPECT_EQ(twin->GetParent(), Manager());
  EXPECT_EQ(twin->GetName(), "Bugs/red1");
  EXPECT_EQ(Material("Bugs/red"), red);
  // The twin is not in the material list but still hangs on the manager as a child. Deleting it
  // must detach it, or the manager would keep a pointer to freed memory.
  delete twin;
  EXPECT_EQ(Manager()->FindChild("Bugs/red1"), nullptr);

  // A model falls back to the default material.
  cModel model;
  // GetMaterial gives null for this name, but the model does not pass that on: it puts
  // SYSTEM/default in the subset, so there is something to draw with.
  model.SetMaterial(0, "Bugs/none");
  EXPECT_EQ(model.GetSubsetMaterial(0), Material("SYSTEM/default"));
}

// Sets up one resource for each way of surviving a collection, and some with none, then tries
// mismatched releases and finally a forced destruction.
TEST_F(ResourceManagerTest, HoldersDecideWhatGarbageCollectionKeeps) {
  cModel model;
  model.SetMaterial(0, "SYSTEM/default");
  cMaterial* held = Manager()->CreateMaterial("held");
  model.SetSubsetMaterial(1, held);
  Manager()->CreateMaterial("mat7");
  Manager()->CreateMaterial("Bugs/red");
  model.SetTexture(0, 0, "wood");  // loaded, so managed and held
  cTexture* staged = Manager()->CreateTexture("staged", 4, 4, 3, 0, false);
  // A stage assignment files the material as a holder even though the texture is not managed. That
  // entry carries staged through the collection, as the material itself is held by the model.
  held->AssignTexture(0, staged);
  Manager()->CreateTexture("n1", 4, 4, 3, 0, false);
  Manager()->CreateTexture("n2", 4, 4, 3, 0, false);
  // Protected by Keep alone: no model or material uses it.
  Manager()->CreateTexture("kept", 4, 4, 3, 0, false)->Keep();

  Manager()->CollectGarbage();
  EXPECT_NE(Material("held"), nullptr);
  // No model holds this one, yet collection spares it. The DestroyAllMaterials command, tested
  // further down, does not spare unheld built-in materials.
  EXPECT_NE(Material("SYSTEM/lighted"), nullptr);
  EXPECT_EQ(Material("mat7"), nullptr);
  EXPECT_EQ(Material("Bugs/red"), nullptr);
  // The 32 built-in materials and held make 33; mat7 and Bugs/red had no holder and are gone.
  EXPECT_EQ(Manager()->GetMaterials().GetCount(), 33);
  EXPECT_EQ(Names(Manager()->GetTextures()),
            (std::vector<std::string>{"glass_reflection_01", "glass_reflection_02", "kept", "staged", "wood"}));

  // Holders come and go in pairs; what was never allocated or is not managed
  // is told, but for the release of an unmanaged texture, which held nothing.
  log.Clear();
  cTexture* wood = Texture("wood");
  // A holder entry is model, subset and slot together. The model has wood at 0, 0, so a release
  // for 0, 1 matches no entry and is told, and the real entry stays.
  Manager()->ReleaseTexture(wood, &model, 0, 1);
  // The same for materials: held sits on subset 1, so releasing it for subset 0 finds nothing.
  Manager()->ReleaseMaterial(held, &model, 0);
  // Made directly and not handed to the manager, so the calls below refuse it as not managed.
  cMaterial loose;
  EXPECT_EQ(Manager()->AllocateMaterial(&loose, &model, 0), nullptr);
  Manager()->ReleaseMaterial(&loose, &model, 0);
  EXPECT_EQ(Manager()->AllocateTexture(staged, &model, 0, 0), nullptr);
  Manager()->ReleaseTexture(staged, &model, 0, 0);
  EXPECT_FALSE(Manager()->DestroyMaterial(&loose, false));
  EXPECT_FALSE(Manager()->DestroyMaterialByName("nope", false));
  EXPECT_FALSE(Manager()->DestroyMaterial(held, false));
  // The material was given no name here, so the expected messages take whatever name it has by
  // itself.
  const std::string l = loose.GetName().GetText();
  // Nine calls, eight messages: the release of the unmanaged staged texture is the silent one.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Releasing non-allocated texture 'wood'.",
                            "Releasing non-allocated material 'held'.",
                            "Cannot allocate material '" + l + "'. Not managed.",
                            "Cannot release material '" + l + "'. Not managed.",
                            "Cannot allocate texture 'staged'. Not managed.",
                            "Cannot destroy material '" + l + "'. Not managed.",
                            "Cannot destroy material 'nope'. Material not found.",
                            "Cannot destroy material 'held'. Still allocated.",
                        }));
  // Neither the mismatched release nor the refused destruction may have touched the model's slot.
  EXPECT_EQ(model.GetSubsetMaterial(1), held);

  // By force it goes, and the model forgets it.
  log.Clear();
  EXPECT_TRUE(Manager()->DestroyMaterial(held, true));
  EXPECT_EQ(log.Only(),
            "ResourceManager[RESOURCEMANAGER]: Warning: Material 'held' still allocated. Destroying by force.");
  EXPECT_EQ(model.GetSubsetMaterial(1), nullptr);
  // A destroyed material gives back its stage textures, so staged lost its holder and the next
  // collection could take it.
  EXPECT_EQ(staged->GetMaterialHolders().GetCount(), 0);
  // Clear must release the texture and the default material through the manager; the empty holder
  // lists below show that it did.
  model.Clear();
  EXPECT_EQ(wood->GetModelHolders().GetCount(), 0);
  EXPECT_EQ(Material("SYSTEM/default")->GetHolders().GetCount(), 0);
}

TEST_F(ResourceManagerTest, DestroyedOrReplacedResourcesLeaveNoHolderPointingAtThem) {
  // Made on the heap so that it can be deleted in mid-test, while its resources are still alive.
  auto* model = TNEW cModel();
  // The same texture goes into two slots of one model and below onto a material stage, so a forced
  // destruction has three places to clear.
  model->SetTexture(0, 0, "wood");
  model->SetTexture(1, 2, "wood");
  cTexture* plain = Manager()->CreateTexture("plain", 4, 4, 3, 0, false);
  model->SetSubsetTexture(0, 1, plain);  // unmanaged: a user without a holder entry
  cMaterial* stone = Manager()->CreateMaterial("stone");
  stone->AssignTexture(0, Texture("wood"));
  model->SetSubsetMaterial(0, stone);
  model->SetSubsetMaterial(1, stone);

  // Destroyed by force while held, the texture is forgotten by every slot.
  EXPECT_TRUE(Manager()->DestroyTexture(Texture("wood"), true));
  EXPECT_EQ(model->GetSubsetTexture(0, 0), nullptr);
  EXPECT_EQ(model->GetSubsetTexture(1, 2), nullptr);
  EXPECT_EQ(stone->GetStageTexture(0), nullptr);
  // The name is free again after the destruction, so this makes a new texture that takes the old
  // one's place on the stage.
  cTexture* replaced = Manager()->LoadTexture("wood", "wood", cTexture::kMipmapped, false);
  stone->AssignTexture(0, replaced);

  // Collection does not see the unmanaged user; the model forgets it all the same.
  Manager()->CollectGarbage();
  EXPECT_EQ(Texture("plain"), nullptr);
  EXPECT_EQ(model->GetSubsetTexture(0, 1), nullptr);

  // Destroying the material releases its stage texture as well. That is why replaced can then be
  // destroyed without force.
  EXPECT_TRUE(Manager()->DestroyMaterial(stone, true));
  EXPECT_EQ(model->GetSubsetMaterial(0), nullptr);
  EXPECT_EQ(model->GetSubsetMaterial(1), nullptr);
  EXPECT_EQ(replaced->GetMaterialHolders().GetCount(), 0);
  EXPECT_TRUE(Manager()->DestroyTexture(replaced, false));

  // The renderer's release takes everything, held or not.
  model->SetMaterial(0, "SYSTEM/lighted");
  model->SetTexture(0, 0, "wood");
  log.Clear();
  // The model still holds a material and a texture here. Its destructor must release both in
  // matching pairs, as a wrong release would leave a message in the log.
  delete model;
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  // Outlives the manager on purpose. Its slots must be null after the release, since its
  // destructor runs later and could otherwise reach resources that no longer exist.
  cModel survivor;
  survivor.SetMaterial(0, "SYSTEM/lighted");
  survivor.SetTexture(0, 3, "bark");
  renderer.Release();
  EXPECT_EQ(cResourceManager::Get(), nullptr);
  EXPECT_EQ(survivor.GetSubsetMaterial(0), nullptr);
  EXPECT_EQ(survivor.GetSubsetTexture(0, 3), nullptr);
}

// Drives the manager through command lines, as a script would, and checks arguments, defaults,
// messages and the effect of each group of commands.
TEST_F(ResourceManagerTest, CommandsAndConstants) {
  struct sConstant {
    const char* name;
    int32_t value;
  };
  for (const sConstant& c :
       {sConstant{"a8", 1}, sConstant{"argb32", 3}, sConstant{"normal", 0}, sConstant{"mipmapped", 1},
        sConstant{"temporary", 5}, sConstant{"a", 0}, sConstant{"r", 1}, sConstant{"g", 2}, sConstant{"b", 3},
        sConstant{"c", 4}, sConstant{"all", 5}, sConstant{"off", 0}, sConstant{"point", 1}, sConstant{"linear", 2}})
    EXPECT_EQ(interpreter.FindConstant(Manager(), c.name), c.value) << c.name;

  // The arguments are name, edge length, format, kind and a flag that asks for channel planes at
  // once. With a8 there is just plane 0.
  Run(Manager(), "CreateTexture foo 64 a8 temporary 1");
  cTexture* foo = Texture("foo");
  ASSERT_NE(foo, nullptr);
  EXPECT_EQ(foo->GetWidth(), 64);
  EXPECT_EQ(foo->GetHeight(), 64);
  EXPECT_EQ(foo->GetFormat(), 1);
  EXPECT_EQ(foo->GetKind(), cTexture::kTemporary);
  EXPECT_NE(foo->GetChannelPlane(0), nullptr);
  EXPECT_EQ(foo->GetChannelPlane(1), nullptr);
  EXPECT_FALSE(foo->IsManaged());
  Run(Manager(), "ClearChannel foo a 0.5");
  // 64 x 64 gives 4096 values, so index 4095 is the last one and shows that the clear reached the
  // end of the plane.
  EXPECT_FLOAT_EQ(foo->GetChannelPlane(0)[4095], 0.5f);

  // With the rest left out, the format is 3, the kind is mipmapped and there are no channel
  // planes.
  Run(Manager(), "CreateTexture bar 2");
  cTexture* bar = Texture("bar");
  EXPECT_EQ(bar->GetFormat(), 3);
  EXPECT_EQ(bar->GetKind(), cTexture::kMipmapped);
  EXPECT_FALSE(bar->HasChannelData());
  // The colour is hexadecimal in the order alpha, red, green, blue, and the command makes the
  // missing planes. Alpha 0x80 is 128 / 256 = 0.5 and green 0x40 is 64 / 256 = 0.25; index 3 is
  // the last of the 2 x 2 values.
  Run(Manager(), "ClearTexture bar 80FF4000");
  EXPECT_FLOAT_EQ(bar->GetChannelPlane(0)[3], 0.5f);
  EXPECT_FLOAT_EQ(bar->GetChannelPlane(2)[3], 0.25f);
  // The target comes first, then the source. The sizes are 64 and 2, so the copy needs the
  // resampling word; green 0.25 of bar lands in the alpha of foo.
  Run(Manager(), "CopyChannel foo a bar g point");
  EXPECT_FLOAT_EQ(foo->GetChannelPlane(0)[0], 0.25f);
  // Had the copy happened, the alpha of bar would now be 0.25 from foo.
  Run(Manager(), "CopyTexture bar foo");  // sizes differ and no resampling: nothing changes
  EXPECT_FLOAT_EQ(bar->GetChannelPlane(0)[3], 0.5f);

  log.Clear();
  // Both names are looked up before the command gives up, so one line yields two messages.
  Run(Manager(), "CopyTexture nope none");
  Run(Manager(), "ClearChannel nope");
  Run(Manager(), "CreateTexture odd 8 r5g6b5");
  Run(Manager(), "Spawn x Anything");
  Run(Manager(), "Despawn x");
  Run(Manager(), "DespawnAll");
  // Six commands and five messages: two from CopyTexture, one each from ClearChannel,
  // CreateTexture and Spawn. Despawning what is not there says nothing.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "'Texture 'nope' not found. ",
                            "'Texture 'none' not found. ",
                            "'Texture 'nope' not found. ",
                            "Cannot create texture. Format -1 is not one of 1 to 3.",
                            "ResourceManager: Cannot spawn generator. Generator class 'Anything' not found.",
                        }));

  // A missing file still leaves a texture under that name, of temporary kind, so later lookups
  // find an object.
  Run(Manager(), "LoadTexture nofile");
  EXPECT_EQ(Texture("nofile")->GetKind(), cTexture::kTemporary);
  Run(Manager(), "DestroyTexture foo");
  EXPECT_EQ(Texture("foo"), nullptr);
  Run(Manager(), "DestroyAllTextures");  // but the reflections the built-in materials hold
  EXPECT_EQ(Names(Manager()->GetTextures()), (std::vector<std::string>{"glass_reflection_01", "glass_reflection_02"}));
  EXPECT_EQ(Material("SYSTEM/a_metal_01")->GetStageTexture(1), Texture("glass_reflection_01"));

  Run(Manager(), "CreateMaterial Rock");
  ASSERT_NE(Material("Rock"), nullptr);
  Run(Manager(), "DestroyMaterial Rock");
  EXPECT_EQ(Material("Rock"), nullptr);
  cModel model;
  // The model's hold is what makes SYSTEM/blended the one name left after DestroyAllMaterials.
  model.SetMaterial(0, "SYSTEM/blended");
  Run(Manager(), "DestroyAllMaterials");
  EXPECT_EQ(Names(Manager()->GetMaterials()), std::vector<std::string>{"SYSTEM/blended"});
}

// Fonts and layers point at their textures without a holder entry to clear:
// no command line may take a texture that anything holds, nor make another
// in its place.
TEST_F(ResourceManagerTest, ATextureInUseOutlivesEveryCommandThatWouldDestroyOrReplaceIt) {
  cFont font;
  font.Load("menufont_02");
  // The material gets its name from AddMaterial before Init makes its textures, which are listed
  // under that name as input, output and rt.
  auto* blur = TNEW cmatBlur();
  Manager()->AddMaterial(blur, "GAME/Blur");
  blur->Init();
  cLayer layer;
  layer.SetTarget(cMaterial::FindLocalTexture(blur, "rt"));
  cModel model;
  model.SetTexture(0, 0, "bark");
  cTexture* plain = Manager()->CreateTexture("plain", 4, 4, 3, 0, false);
  model.SetSubsetTexture(0, 1, plain);  // unmanaged: a user without a holder entry
  Manager()->CreateTexture("loose", 4, 4, 3, 0, false);
  // Written in the list's order. The positions are used below: 0 is the font's texture, 3 the
  // layer's target and 4 the model's bark.
  const std::vector<std::string> held = {"Fonts/menufont_02",
                                         "GAME/Blur/input",
                                         "GAME/Blur/output",
                                         "GAME/Blur/rt",
                                         "bark",
                                         "glass_reflection_01",
                                         "glass_reflection_02",
                                         "plain"};
  // Remembers the objects, not just the names, so a texture that was replaced by another of the
  // same name is noticed.
  std::vector<cTexture*> before;
  for (const std::string& name : held) before.push_back(Texture(name.c_str()));

  struct sLine {
    const char* line;
    const char* message;
  };
  for (const sLine& c : {
           sLine{"DestroyTexture Fonts/menufont_02", "Cannot destroy texture 'Fonts/menufont_02'. Still in use."},
           sLine{"DestroyTexture GAME/Blur/rt", "Cannot destroy texture 'GAME/Blur/rt'. Still in use."},
           sLine{"DestroyTexture plain", "Cannot destroy texture 'plain'. Still in use."},
           sLine{"CreateTexture Fonts/menufont_02 16",
                 "Cannot create texture 'Fonts/menufont_02'. A texture of that name is in use."},
           sLine{"CreateTexture bark 8", "Cannot create texture 'bark'. A texture of that name is in use."},
           sLine{"LoadTexture GAME/Blur/rt", "Cannot load texture 'GAME/Blur/rt'. A texture of that name is in use."},
           sLine{"DestroyAllTextures", "Cannot destroy texture 'plain'. Still in use."},
       }) {
    SCOPED_TRACE(c.line);
    log.Clear();
    Run(Manager(), c.line);
    const std::vector<std::string> messages = Messages();
    // Looks at the first message alone, since DestroyAllTextures writes more than one. No message
    // counts as an empty text and so fails the comparison.
    EXPECT_EQ(messages.empty() ? std::string() : messages[0], c.message);
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(Texture(held[i].c_str()), before[i]) << held[i];
  }
  // The log was last cleared before DestroyAllTextures, the final row, so this counts its
  // refusals: one for each of the eight held names. The unused loose went without a message.
  EXPECT_EQ(Messages().size(), held.size());
  EXPECT_EQ(Texture("loose"), nullptr);
  EXPECT_EQ(font.GetTexture(), before[0]);
  cFont twin;  // a second font of that name shares the texture
  twin.Load("menufont_02");
  EXPECT_EQ(twin.GetTexture(), before[0]);
  EXPECT_EQ(layer.GetTarget(), before[3]);
  EXPECT_EQ(model.GetSubsetTexture(0, 0), before[4]);
  EXPECT_EQ(model.GetSubsetTexture(0, 1), plain);

  // Let go, they go as any other.
  model.Clear();
  Run(Manager(), "DestroyTexture plain");
  // With the model cleared, nothing uses bark, so loading the name again may put a new texture in
  // the old one's place.
  Run(Manager(), "LoadTexture bark");
  EXPECT_EQ(Texture("plain"), nullptr);
  EXPECT_NE(Texture("bark"), before[4]);
}

// The file for this name does not exist, yet the texture is made, managed and listed. The second
// request returns it, and the single log entry shows that the file was not tried again.
TEST_F(ResourceManagerTest, LoadingATextureByNameHappensOnce) {
  cTexture* texture = Manager()->GetTexture("nofile", true);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsManaged());
  EXPECT_EQ(texture->GetKind(), cTexture::kTemporary);
  EXPECT_EQ(texture->GetParent(), Manager());
  EXPECT_EQ(Manager()->GetTexture("nofile", true), texture);
  EXPECT_EQ(log.Only(),
            "nofile[TEXTURE]: Warning: Cannot load texture file 'Textures/nofile.ttx'. File not found; the texture "
            "stays empty.");
  EXPECT_EQ(Manager()->GetTexture("other", false), nullptr);
}

TEST_F(ResourceManagerTest, TheMaterialListReachesTheHost) {
  // The renderer's manager has to go first, so that Get returns the local one made below.
  renderer.Release();
  // Init is not called, so the list holds just the two materials added here and the payload stays
  // short enough to compare in full.
  cResourceManager manager;
  EXPECT_EQ(cResourceManager::Get(), &manager);
  manager.AddMaterial(TNEW cmatBlur(), "GAME/Blur");
  manager.CreateMaterial("SYSTEM/default");
  // Set before the link is opened, so that there is a host to take the message.
  platform.GetHostLink().SetHostRunning(true);
  OpenEditorLink();
  manager.SendMaterialList();
  CloseEditorLink();
  const std::vector<sHostMessage> sent = platform.GetHostLink().GetSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].key, "materiallist");
  // Names come in list order, and the last one ends with a line break too.
  EXPECT_EQ(sent[0].payload, "GAME/Blur\r\nSYSTEM/default\r\n");
}

// Takes the device through loss and reset with one texture of each kind from 0 to 4. Kinds 2 and 3
// must give up their device texture; the others keep theirs.
TEST_F(ResourceManagerTest, TexturesInDeviceMemoryAreMadeAgainAfterAReset) {
  cTexture* kinds[5];
  for (int32_t kind = 0; kind < 5; ++kind) {
    kinds[kind] = Manager()->CreateTexture(("kind" + std::to_string(kind)).c_str(), 8, 8, 3, kind, false);
    kinds[kind]->Prepare();
  }
  // Remembered to show at the end that kind 0 went through the reset with the same device texture
  // and was not merely made again.
  cDeviceTexture* normal = kinds[0]->GetD3DTexture();
  Device()->SetStatus(eDeviceStatus::Lost);
  EXPECT_FALSE(renderer.CheckDevice());
  for (int32_t kind = 0; kind < 5; ++kind)
    EXPECT_EQ(kinds[kind]->GetD3DTexture() == nullptr, kind == 2 || kind == 3) << kind;
  Device()->SetStatus(eDeviceStatus::NeedsReset);
  // This call does the reset and makes the textures again but still returns false, so a caller
  // cannot take the return value as a sign that nothing was restored.
  EXPECT_FALSE(renderer.CheckDevice());
  for (cTexture* texture : kinds) EXPECT_NE(texture->GetD3DTexture(), nullptr);
  EXPECT_EQ(kinds[0]->GetD3DTexture(), normal);
}

TEST_F(ResourceManagerTest, TexturesMadeOnAnotherThreadWhileTheMaterialsAreWalked) {
  std::atomic<bool> done{false};
  std::thread loader([&] {
    // Seven texture names and five material names come round again and again. Passes 1 and 2 leave
    // job/m1 and job/m2, pass 3 destroys its own job/m3 by force, and pass 4 collects the rest, as
    // nothing holds them. The walk therefore meets lists that grow and shrink.
    for (int i = 0; i < 300; ++i) {
      const cString texture = ("job/t" + std::to_string(i % 7)).c_str();
      const cString material = ("job/m" + std::to_string(i % 5)).c_str();
      cTexture* t = Manager()->CreateTexture(texture, 8, 8, 3, cTexture::kNormal, false);
      cMaterial* m = Manager()->GetMaterial(material, false);
      if (!m) m = Manager()->CreateMaterial(material);
      m->AssignTexture(i % 8, t);
      if (i % 3 == 0) Manager()->DestroyMaterial(m, true);
      if (i % 4 == 0) Manager()->CollectGarbage();
    }
    done = true;
  });
  int walks = 0;
  int64_t seen = 0;
  // The second condition gives at least one walk even if the loader finishes first. Reflection
  // textures on built-in stages then make seen greater than zero.
  while (!done || walks == 0) {
    // Held for the whole walk, because the loader may destroy a material or texture whose plain
    // pointer is in use here. It is let go at the end of each round, so the loader can get on.
    cLockGuard guard(cResourceManager::GetLock());
    const cSortedList& materials = Manager()->GetMaterials();
    for (int32_t i = 0; i < materials.GetCount(); ++i) {
      cMaterial* material = materials.GetAs<cMaterial>(i);
      material->Update(0.0f);
      for (int32_t stage = 0; stage < cMaterial::kStages; ++stage)
        if (cTexture* texture = material->GetStageTexture(stage))
          seen += texture->GetWidth() + texture->GetName().GetLength();
    }
    ++walks;
  }
  // The thread uses the manager and the locals done and renderer state by reference, so it must
  // end before the test does.
  loader.join();
  EXPECT_GT(walks, 0);
  EXPECT_GT(seen, 0);
  // Every listed texture of the job is still reachable through its stage or collectable.
  cLockGuard guard(cResourceManager::GetLock());
  for (int32_t i = 0; i < Manager()->GetMaterials().GetCount(); ++i) {
    cMaterial* material = Manager()->GetMaterials().GetAs<cMaterial>(i);
    for (int32_t stage = 0; stage < cMaterial::kStages; ++stage)
      if (cTexture* texture = material->GetStageTexture(stage)) {
        // Finding the name must give the same object: a stage left pointing at a destroyed or
        // replaced texture would fail here.
        EXPECT_EQ(Manager()->GetTextures().Find(texture->GetName()), texture);
      }
  }
}

}  // namespace
