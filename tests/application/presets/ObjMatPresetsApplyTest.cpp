/*
 * Drives the preset palette against a live document and checks what reaches the scene, the
 * selection, the undo ring, the picture list and the dialogs. An object preset goes through two
 * stages: loading leaves a root with the palette, and applying hands it to the document and clears
 * the palette's hold on it. A material preset is applied from the palette's work material to the
 * selected objects and to the window's default material. The remaining tests cover what adding and
 * deleting refuse, the texts used when the interface file lacks its lists, and the path from a
 * click in the grid to the scene.
 */
#include "tests/application/presets/ObjMatPresetsDocumentFixture.h"

#include "application/editing/MaterialAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dCube.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CmFile.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResTypeTable.h"
#include "platform/WindowSystem.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <optional>

namespace {

// Positions are computed in floating point, so each component may differ by less than 1e-6:
// 2.0000001 matches 2, while 2.00001 does not.
bool Near(const C3dVector& a, const C3dVector& b)
{
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

} // namespace

TEST_F(
    ObjMatPresetsDocumentTest, AnObjectPresetLandsAheadOfTheCameraOrOnTheGroundBecomesTheSelectionAndUndoes)
{
    palette->SetKind(kObjectPresets);
    OpenUserCollection();
    // The source sphere is registered with an object system of its own, which keeps it out of the
    // document's object counts.
    CTelmo3dBaseSys objects(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    auto* sphere = dynamic_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(objects.Register(sphere), 0);
    sphere->SetDefaults();
    sphere->SetSize(C3dVector(2, 4, 2));
    sphere->SetLinkPosition(C3dVector(5, 6, 7), false);
    const C3dBox stored = sphere->WorldBounds();
    // Half the stored height is how far the centre must be raised for the object to rest on y = 0.
    // Bounds from y = 4 to y = 8, for example, give 2. The stored position (5, 6, 7) must not show
    // up in the result.
    const double half = (stored.max.y - stored.min.y) / 2;
    palette->SetTarget(sphere);
    // With the kind set to object presets, this helper stores the palette's target, not a
    // material. The target is cleared right after, so the later steps work from the stored preset
    // alone.
    AddMaterials(1, "Ball");
    palette->SetTarget(nullptr);
    int32_t identity = 0;
    int32_t mark = 0;
    ASSERT_TRUE(palette->PresetAt(0, identity, mark));

    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead);
        PrefsBlock().objectsInView = ahead ? 1 : 0;
        // The ground case expects the origin raised by half the height. The other case asks the
        // window for the point, and does so before applying, while the view is as the command will
        // find it.
        C3dVector expected(0, half, 0);
        if (ahead) {
            ASSERT_EQ(window->PointInFrontOfCamera(expected), 0);
        }
        // The selection is emptied so that the single entry found later can only come from this
        // round.
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        // Counted anew in each round, because the redo at the end of the first round leaves its
        // preset in the document.
        const uint32_t before = Doc().ObjectSystem()->Count();
        palette->m_chosen = identity;
        ASSERT_EQ(palette->LoadObjectPreset(), 0);
        // The root is remembered here because applying resets LoadedRoot to null. The pointer is
        // then used to find the same object in the document.
        C3dObject* root = palette->LoadedRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsSelected());
        ASSERT_EQ(palette->ApplyObjectPreset(), 0);
        EXPECT_EQ(palette->LoadedRoot(), nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Count(), before + 1);
        bool found = false;
        ASSERT_EQ(Doc().ObjectSystem()->Contains(root, found), 0);
        EXPECT_TRUE(found);
        C3dVector at;
        root->LinkPosition(at);
        EXPECT_TRUE(Near(at, expected)) << at.x << " " << at.y << " " << at.z;
        // The preset's root alone is the selection.
        ASSERT_EQ(Doc().SelectedList().Count(), 1u);
        EXPECT_EQ(Doc().SelectedList()[0], root);
        // One undo step takes the placed preset out again, its redo puts it back.
        ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        EXPECT_EQ(Doc().ObjectSystem()->Count(), before);
        // The count alone could be right with the wrong object removed, so the membership of this
        // very root is checked too.
        ASSERT_EQ(Doc().ObjectSystem()->Contains(root, found), 0);
        EXPECT_FALSE(found);
        ASSERT_EQ(Doc().UndoRing().Redo(), 0);
        EXPECT_EQ(Doc().ObjectSystem()->Count(), before + 1);
        ASSERT_EQ(Doc().ObjectSystem()->Contains(root, found), 0);
        EXPECT_TRUE(found);
    }
    // Nothing read: nothing to apply.
    EXPECT_EQ(palette->ApplyObjectPreset(), 0);
}

TEST_F(
    ObjMatPresetsDocumentTest, AMaterialReachesTheGroupsMembersButNotTheCameraOrLinkedChildrenAsOneUndoStep)
{
    C3dObject* camera = Make<C3dCamera>("camera");
    C3dObject* a = Make<C3dSphere>("a");
    C3dObject* b = Make<C3dCube>("b");
    C3dObject* linked = Make<C3dCube>("linked");
    C3dGroup* group = GroupOf({a, b});
    // The child is linked to the group but is not one of its members. The flag check below
    // confirms the setup, as the test would prove nothing about linked children without it.
    ASSERT_EQ(linked->LinkTo(group, {.keepKeys = true}), 0);
    ASSERT_NE(linked->Flags2() & C3dObject::kLinkedChild, 0u);
    // Objects without a material are given one, so that names can be read further down without a
    // null material.
    for (C3dObject* object : {a, b, linked, camera})
        if (!object->Material()) {
            C3dMaterial* own = C3dMaterial::CreateDefault();
            object->SetMaterial(own);
        }
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    // The camera is selected directly and the group as a whole, so its members a and b have to be
    // reached through the group and the camera has to be skipped although it is selected.
    ASSERT_EQ(Doc().Selection().Add(camera, false), 0);
    ASSERT_EQ(Doc().Selection().Add(group, false), 0);
    const C3dMaterial* cameraMaterial = camera->Material();
    // Names are copied into strings, since the command may replace the materials they belong to. A
    // null name becomes "", because a std::string cannot be built from a null pointer.
    const std::string cameraName = cameraMaterial && cameraMaterial->Name() ? cameraMaterial->Name() : "";
    const std::string linkedName = linked->Material()->Name() ? linked->Material()->Name() : "";
    palette->WorkMaterial()->SetName("Granite");
    const CUndoableAction* undoBefore = Doc().UndoRing().TopAction();

    ASSERT_EQ(palette->ApplyMaterialPreset(), 0);
    EXPECT_STREQ(a->Material()->Name(), "Granite");
    EXPECT_STREQ(b->Material()->Name(), "Granite");
    EXPECT_EQ(std::string(linked->Material()->Name() ? linked->Material()->Name() : ""), linkedName);
    if (camera->Material()) {
        EXPECT_EQ(std::string(camera->Material()->Name() ? camera->Material()->Name() : ""), cameraName);
    }
    // The command also updates the window's default material, not just the selected objects.
    EXPECT_STREQ(window->DefaultMaterial()->Name(), "Granite");
    // The top action must be a new one and of the material kind; comparing with the earlier top
    // rules out an action left by the setup.
    ASSERT_NE(Doc().UndoRing().TopAction(), undoBefore);
    ASSERT_NE(dynamic_cast<const CMaterialAction*>(Doc().UndoRing().TopAction()), nullptr);

    // Undone in one step: both members get their materials back.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_STRNE(a->Material()->Name(), "Granite");
    EXPECT_STRNE(b->Material()->Name(), "Granite");
}

TEST_F(ObjMatPresetsDocumentTest, AMaterialWhoseUndoRecordIsRefusedChangesNothing)
{
    // Failing the first request proves something about the undo record only if no one else's
    // requests are counted before it.
    if (!pool_failures::CountsOnlyTheCallersRequests())
        GTEST_SKIP() << "the command's first request is its own only without a pool limit of 0";
    C3dObject* a = Make<C3dSphere>("a");
    if (!a->Material())
        a->SetMaterial(C3dMaterial::CreateDefault());
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    ASSERT_EQ(Doc().Selection().Add(a, false), 0);
    const std::string name = a->Material()->Name() ? a->Material()->Name() : "";
    const std::string current = window->DefaultMaterial()->Name() ? window->DefaultMaterial()->Name() : "";
    palette->WorkMaterial()->SetName("Granite");
    const CUndoableAction* undoBefore = Doc().UndoRing().TopAction();

    // The undo record is the command's first request.
    CMemPool::Data()->FailRequests(1, 0);
    EXPECT_EQ(palette->ApplyMaterialPreset(), kErrMemory);
    CMemPool::Data()->FailRequests(0, 0);
    // The object, the default material and the undo ring must all be as before. That holds only if
    // the undo record is obtained before the first material is changed.
    EXPECT_EQ(std::string(a->Material()->Name() ? a->Material()->Name() : ""), name);
    EXPECT_EQ(
        std::string(window->DefaultMaterial()->Name() ? window->DefaultMaterial()->Name() : ""), current);
    EXPECT_EQ(Doc().UndoRing().TopAction(), undoBefore);

    // With room the same command goes through.
    ASSERT_EQ(palette->ApplyMaterialPreset(), 0);
    EXPECT_STREQ(a->Material()->Name(), "Granite");
    EXPECT_NE(Doc().UndoRing().TopAction(), undoBefore);
}

TEST_F(ObjMatPresetsDocumentTest, TheMaterialPreviewStartsFromTheTargetsMaterialElseTheCurrentOne)
{
    window->DefaultMaterial()->SetName("Current");
    C3dObject* a = Make<C3dSphere>("a");
    C3dObject* b = Make<C3dCube>("b");
    C3dGroup* group = GroupOf({a, b});
    C3dMaterial* own = C3dMaterial::CreateDefault();
    own->SetName("Own");
    a->SetMaterial(own);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    palette->SetKind(kMaterialPresets);
    // With nothing selected the window's default material is the source. For the group the name
    // "Own" can only come from its member a, the one object given that material.
    const struct {
        C3dObject* selected;
        const char* source;
    } cases[] = {
        {nullptr, "Current"},
        {group, "Own"},
        {a, "Own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        if (c.selected) {
            ASSERT_EQ(Doc().Selection().Add(c.selected, false), 0);
        }
        // The name is overwritten before each round. Without this the third case would pass on the
        // "Own" left behind by the second.
        palette->WorkMaterial()->SetName("Work");
        ASSERT_EQ(palette->PrepareMaterialKind(), 0);
        EXPECT_STREQ(palette->WorkMaterial()->Name(), c.source);
    }
    // Without a document window and a selection the work material stays as it is.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    // Both sources are now gone: the selection was emptied while the window was still attached,
    // and the window takes the default material with it. The call still returns 0.
    palette->SetDocWindow(nullptr);
    palette->WorkMaterial()->SetName("Work");
    ASSERT_EQ(palette->PrepareMaterialKind(), 0);
    EXPECT_STREQ(palette->WorkMaterial()->Name(), "Work");
}

TEST_F(ObjMatPresetsDocumentTest, AMaterialWhosePicturesAreListedAlreadyAddsNone)
{
    std::optional<PictureListGuard> pictures;
    pictures.emplace();
    ASSERT_TRUE(PictureListGuard::Ready());
    CPictTexture::CImageList& list = *CPictTexture::CImageList::Global();
    C3dCImage* listed = nullptr;
    ASSERT_EQ(list.AddImage(listed, 2, 2), 0);
    ASSERT_EQ(listed->SetPictureName("bark"), 0);
    // A picture of the same name in the work material.
    C3dCImage* same = nullptr;
    // The second picture is put into the list so that AddImage creates it, and is taken out once
    // the work material's texture uses it. That leaves one listed "bark" and a separate, unlisted
    // picture of the same name in the material.
    ASSERT_EQ(list.AddImage(same, 2, 2), 0);
    ASSERT_EQ(same->SetPictureName("bark"), 0);
    CPictTexture* texture = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(texture, same), 0);
    palette->WorkMaterial()->SetChannelTexture(texture, 0, 0);
    ASSERT_EQ(list.Remove(same), 0);
    // Counted after the removal, so an unchanged count means that the listed picture was matched
    // by name, although it is a different object.
    const uint32_t count = list.Count();
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_EQ(palette->ApplyMaterialPreset(), 0);
    EXPECT_EQ(list.Count(), count);
    // Nothing selected: no undo step.
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    // Another name is added once.
    ASSERT_EQ(same->SetPictureName("moss"), 0);
    ASSERT_EQ(palette->ApplyMaterialPreset(), 0);
    EXPECT_EQ(list.Count(), count + 1);
    ASSERT_EQ(palette->ApplyMaterialPreset(), 0);
    EXPECT_EQ(list.Count(), count + 1);
    // The palette belongs to the fixture and outlives the local guard, so the work material lets
    // go of the test's texture first.
    palette->WorkMaterial()->SetChannelTexture(nullptr, 0, 0);
}

TEST_F(ObjMatPresetsDocumentTest, AddingRefusesCamerasAndWritesNothing)
{
    palette->SetKind(kObjectPresets);
    OpenUserCollection();
    C3dObject* camera = Make<C3dCamera>("camera");
    C3dObject* ball = Make<C3dSphere>("ball");
    C3dGroup* group = GroupOf({ball});
    // The camera hangs below ball, which is itself a member of the group. Refusing the group
    // therefore takes a search through linked children, not just through the members.
    ASSERT_EQ(camera->LinkTo(ball, {.keepKeys = true}), 0);
    struct SCase {
        C3dObject* target;
        const char* told;
    };
    // With the list the interface file's entries, the camera by entry 1.
    for (const SCase& c : {SCase {camera, "A camera cannot be saved as a preset."},
             SCase {group, "A group or hierarchy holding a camera cannot be saved as a preset."}}) {
        palette->SetTarget(c.target);
        // The refusal is read from the error output, so the capture encloses just this call and
        // starts afresh for each case.
        testing::internal::CaptureStderr();
        EXPECT_EQ(palette->StartAdd(), 26);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_NE(written.find(c.told), std::string::npos) << written;
        EXPECT_FALSE(add->Visible());
        EXPECT_EQ(palette->PresetCount(), 0u);
    }
    // The search is also checked directly, with a lone cube as the negative case.
    EXPECT_TRUE(CObjMatPresets::ContainsCamera(group));
    EXPECT_FALSE(CObjMatPresets::ContainsCamera(Make<C3dCube>("alone")));
}

TEST_F(ObjMatPresetsDocumentTest, WithoutItsListsAddingFallsBackToTheBuiltInTexts)
{
    // The interface file without its "errors" and "names" lists.
    const std::string copy = m_scratch / "bare.dat";
    {
        // The environment is opened only to learn the file's path. It is deleted before the copy
        // is opened for writing, and the entries are removed from the copy, so the original keeps
        // its lists.
        CResourceEnv* built = nullptr;
        ASSERT_EQ(CResourceEnv::CreateData(built, "objmatpresets.dat", CFile::kPermRead), 0);
        std::filesystem::copy_file(CFileSp(built->Storage()->FileSpec()).Name(), copy);
        delete built;
    }
    m_paletteData = std::make_unique<CResourceEnv>(CFileSp(copy.c_str()), CFile::kPermReadWrite,
        CResourceEnv::kDfFormat, CResourceEnv::kDfCreator, CResourceEnv::kDfType);
    CResourceEnv* bare = m_paletteData.get();
    ASSERT_TRUE(bare->IsValid());
    for (const int32_t list : {3, 4})
        ASSERT_TRUE(bare->RemoveResEntry(CResRef("ixtx", list)));
    // The existing palette is destroyed before its replacement is built on the reduced file. The
    // new one starts without dialogs, roots or window, so they are connected again here.
    palette.reset();
    palette = std::make_unique<CObjMatPresets>(&cf, bare);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    palette->SetDialogs(add.get(), remove.get());
    palette->SetRoots(Installed(), User());
    palette->SetDocWindow(window.get());

    palette->SetKind(kObjectPresets);
    OpenUserCollection();
    C3dObject* ball = Make<C3dSphere>("ball");
    C3dObject* camera = Make<C3dCamera>("camera");
    ASSERT_EQ(camera->LinkTo(ball, {.keepKeys = true}), 0);
    // Ball is no camera but has one linked below it, which calls for the hierarchy text. The
    // camera as target calls for the other one. Both differ from the wording kept in the interface
    // file.
    palette->SetTarget(ball);
    testing::internal::CaptureStderr();
    EXPECT_EQ(palette->StartAdd(), 26);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Groups/hierarchies with cameras cannot be saved into a preset!"),
        std::string::npos);
    palette->SetTarget(camera);
    testing::internal::CaptureStderr();
    EXPECT_EQ(palette->StartAdd(), 26);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cameras cannot be saved into a preset!"),
        std::string::npos);
    EXPECT_EQ(palette->PresetCount(), 0u);
    palette->SetTarget(nullptr);

    // Twelve materials: the built-in proposal, unless the work material has a name.
    palette->SetKind(kMaterialPresets);
    OpenUserCollection();
    AddMaterials(12);
    palette->WorkMaterial()->SetName("");
    // With twelve presets stored the proposed number is 12, not 13. A name on the work material
    // takes precedence over the numbered proposal.
    EXPECT_EQ(palette->ProposedName(), "Material Preset 12");
    palette->WorkMaterial()->SetName("Basalt");
    EXPECT_EQ(palette->ProposedName(), "Basalt");
    palette->WorkMaterial()->SetName("");
    // StartAdd returns the same 26 as for the refusals above, so it is the dialog's visibility
    // that shows the request was accepted.
    ASSERT_EQ(palette->StartAdd(), 26);
    EXPECT_TRUE(add->Visible());
    static_cast<void>(add->LeaveModality());
    static_cast<void>(add->Hide());
    // The collection is closed and the palette destroyed before the resource data it was built on
    // is released. A palette on the fixture's own file then takes its place, so the fixture ends
    // with a valid one.
    palette->SetDocWindow(nullptr);
    static_cast<void>(palette->CloseCollection());
    palette.reset();
    m_paletteData.reset();
    palette = std::make_unique<CObjMatPresets>(&cf, m_paletteFile);
}

TEST_F(ObjMatPresetsDocumentTest, DeleteWithNothingMarkedBeepsAndOpensNothing)
{
    // StartDelete returns 26 whether it refuses or opens the dialog, so the beep count and the
    // dialog's visibility tell the outcomes apart. This first call runs before the test opens a
    // collection.
    uint32_t beeps = px::BeepCount();
    EXPECT_EQ(palette->StartDelete(), 26);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    OpenUserCollection();
    AddMaterials(2);
    // Marks are cleared explicitly, so the result does not depend on how newly added presets are
    // marked.
    for (uint32_t i = 0; i < 2; ++i)
        ASSERT_TRUE(palette->SetMark(i, 0));
    beeps = px::BeepCount();
    EXPECT_EQ(palette->StartDelete(), 26);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_FALSE(remove->Visible());
    // One marked preset out of two is enough to open the dialog.
    ASSERT_TRUE(palette->SetMark(1, 1));
    EXPECT_EQ(palette->StartDelete(), 26);
    EXPECT_TRUE(remove->Visible());
    static_cast<void>(remove->LeaveModality());
    static_cast<void>(remove->Hide());
}

TEST_F(ObjMatPresetsDocumentTest, AClickedObjectPresetIsReadUnderItsNameAndOkPutsItIntoTheScene)
{
    palette->SetKind(kObjectPresets);
    OpenUserCollection();
    CTelmo3dBaseSys objects(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    auto* cube = dynamic_cast<C3dObject*>(C3dCube::New());
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(objects.Register(cube), 0);
    cube->SetDefaults();
    // The object's own name differs from the preset's, so finding "Crate" on the loaded root shows
    // that loading gives it the preset's name.
    cube->SetName("stored");
    palette->SetTarget(cube);
    AddMaterials(1, "Crate");
    palette->SetTarget(nullptr);
    // Scrolling to the top and drawing the grid come first, so that cell 0 stands for the only
    // preset and its location can be used.
    palette->m_firstVisible = 0;
    ASSERT_EQ(palette->DrawGrid(), 0);
    const CElement* e = palette->Cell(0);
    // The click is given in desktop coordinates, so the cell's local rectangle is converted before
    // its middle is taken. Edges at 10 and 50, for example, give 30.
    const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
    const CUIMessage click(CUIMessage::kCommand, palette->Grid(),
        C2iVector((at.left + at.right) / 2, (at.top + at.bottom) / 2), C2iVector(0, 0), 0);
    ASSERT_EQ(palette->ClickGrid(click), 0);
    C3dObject* root = palette->LoadedRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "Crate");
    // Counted after the click, so the increase belongs to Close alone: loading reads the preset,
    // and closing with true puts it into the scene and lets go of the collection.
    const uint32_t before = Doc().ObjectSystem()->Count();
    EXPECT_EQ(palette->Close(true), 26);
    EXPECT_EQ(Doc().ObjectSystem()->Count(), before + 1);
    EXPECT_EQ(palette->Collection(), nullptr);
}
