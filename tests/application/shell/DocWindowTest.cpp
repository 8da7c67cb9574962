/*
 * Checks a document window from the outside: what a new document contains, which messages the
 * window posts, when it enables 'save', how image sizes, camera keys and cloud textures behave,
 * and what the resource files behind it must hold. The main fixture builds one window on the
 * shared interface files and registers itself on cf, so messages sent there land in a list that
 * the tests read back. Tests that count messages clear that list right before the action they
 * measure. The tests on resource files use a plainer fixture and build a window only where they
 * need one.
 */
#include "application/shell/DocWindow.h"

#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuBar.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes entries 9 to 11 as the offset, so the matrix is read as nine entries of rotation and scale
// followed by the translation vector.
C3dVector Translation(const C34Matrix& m)
{
    return {m.m[9], m.m[10], m.m[11]};
}

// Copy of one message. The texts are owned strings, so a test can still read them after the
// message itself is gone.
struct SHeard {
    int32_t kind;
    std::string name;
    std::string group;
    intptr_t par0;
    int32_t flags;
};

// A document window that counts how often it enabled 'save'.
class CountingWindow : public CDocWindow {
public:
    using CDocWindow::CDocWindow;
    int saveEnables = 0;

protected:
    // Does not call the base method, so with this window no menu bar is ever reached. The menu
    // path is tested with a plain CDocWindow instead.
    void EnableSaveCommand() override { ++saveEnables; }
};

// Holds one window per test and the messages heard on cf. The listener is registered before the
// window is built and removed after it is gone, so anything posted during construction or
// destruction has a live receiver.
class DocWindowTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        // The address of the fixture serves as the identity. Listen casts it back to reach the
        // list, and TearDown removes the entry by the same value.
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), Listen));
        window = std::make_unique<CountingWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
    }
    void TearDown() override
    {
        // The window goes first, because it was built on cf and on the interface files that the
        // base fixture tears down last.
        window.reset();
        cf.RemoveTarget(intptr_t(this));
        InterfaceFilesTest::TearDown();
    }

    // Static, so that it can be registered as a plain function; self brings the fixture back. The
    // cast to CUIMessage holds only as long as nothing but UI messages is sent through cf.
    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<DocWindowTest*>(self)->heard.push_back(
            {m.m_kind, m.m_name, m.m_group, m.Par0(), m.m_flags});
        return 0;
    }

    // Both sizes go by pointer, since NewDocument also accepts null for a size that is not given.
    // The result is its code, 0 on success.
    int32_t StartDocument(const C2iVector& view, const C2iVector& image)
    {
        return window->NewDocument(&view, &image, false);
    }
    CTelmo3dDocument& Doc() { return window->Document(); }

    // The objects of the scene's object table with that class tag.
    std::vector<C3dObject*> ObjectsOfClass(uint32_t classTag)
    {
        std::vector<C3dObject*> out;
        C3dObjectSpoolTable& table = Doc().ObjectTable();
        // The entries are read between Hold and Release only. The collected pointers are used
        // after that, so they are good for as long as the scene keeps its objects, which means not
        // across a further NewDocument.
        EXPECT_TRUE(table.Hold());
        for (uint32_t i = 0; i < table.Count(); ++i)
            if (auto* object = dynamic_cast<C3dObject*>(table.Entries()[i]); object->ClassTag() == classTag)
                out.push_back(object);
        table.Release();
        return out;
    }

    std::unique_ptr<CountingWindow> window;
    std::vector<SHeard> heard;
};

// One bad coordinate discards the whole size: 0 x 600 gives the default width and the default
// height, not an image 600 high. 1 x 1 is still taken as it stands.
TEST_F(DocWindowTest, ANewDocumentTakesTheDefaultSizeForASizeBelowOne)
{
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    // The expected default depends on the screen the test runs on. A desktop of 1920 by 1080 gives
    // 1760 by 922.
    const C2iVector standard(desktop.Width() - 160, desktop.Height() - 158);
    struct SCase {
        C2iVector requested;
        C2iVector expected;
    };
    const SCase cases[] = {
        {{0, 600}, standard},
        {{600, 0}, standard},
        {{1, 1}, {1, 1}},
        {{48, 30}, {48, 30}},
    };
    // The cases share one window, so from the second one on each case also replaces the document
    // and the images of the case before it.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested.x) + " x " + std::to_string(c.requested.y));
        ASSERT_EQ(StartDocument(c.requested, c.requested), 0);
        const SDocSettingsData& settings = Doc().DocSettings()->Data();
        EXPECT_EQ(settings.viewSize[0], c.expected.x);
        EXPECT_EQ(settings.viewSize[1], c.expected.y);
        EXPECT_EQ(settings.renderSize[0], c.expected.x);
        EXPECT_EQ(settings.renderSize[1], c.expected.y);
        // The height comes before the width in the region: a document of 48 by 30 must store 0, 0,
        // 30, 48.
        const int32_t region[4] = {0, 0, c.expected.y, c.expected.x};
        EXPECT_EQ(std::memcmp(settings.renderRegion, region, sizeof region), 0);
        ASSERT_NE(window->ViewImage(), nullptr);
        EXPECT_EQ(window->ViewImage()->UnitsPerRow(), uint32_t(c.expected.x));
        EXPECT_EQ(window->ViewImage()->TotalRows(), uint32_t(c.expected.y));
        CImage* image = Doc().RenderImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->UnitsPerRow(), uint32_t(c.expected.x));
        EXPECT_EQ(image->TotalRows(), uint32_t(c.expected.y));
        EXPECT_EQ(window->ImageShownSize(), c.expected);
    }
    // Without sizes at all the default is taken too.
    ASSERT_EQ(window->NewDocument(nullptr, nullptr, false), 0);
    EXPECT_EQ(Doc().DocSettings()->Data().viewSize[0], standard.x);
}

TEST_F(DocWindowTest, ANewDocumentHasAWhiteImageSixteenCamerasAndTheGround)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    // An ASSERT in the loop stops at the first wrong pixel, where an EXPECT could report all 432
    // of a 24 by 18 image.
    for (const uint32_t pixel : imagetest::Pixels(*Doc().RenderImage()))
        ASSERT_EQ(pixel, 0xFFFFFFu);
    EXPECT_STREQ(Doc().Title(), "Untitled");
    EXPECT_STREQ(CDocWindow::DefaultPictureName(), "Picture");
    EXPECT_STREQ(Doc().Clock().FrameFormat(), "Frame: ");

    // Indexed by camera number, eight named views and then eight dots. The loop below runs to
    // kViewCameras, so the array must grow together with that constant.
    const char* names[] = {"perspective", "top", "right", "front", "left", "back", "bottom", "director",
        "dot0", "dot1", "dot2", "dot3", "dot4", "dot5", "dot6", "dot7"};
    for (uint32_t i = 0; i < CDocWindow::kViewCameras; ++i) {
        ASSERT_NE(Doc().ViewCamera(i), nullptr) << i;
        EXPECT_STREQ(Doc().ViewCamera(i)->Name(), names[i]);
        EXPECT_EQ(Doc().ViewCamera(i)->System(), Doc().ObjectSystem());
    }
    EXPECT_EQ(Doc().ActiveCamera(), Doc().StandardCamera(C3dDocument::kDirector));
    EXPECT_EQ(Doc().CameraTable().Count(), CDocWindow::kViewCameras);

    const std::vector<C3dObject*> planes = ObjectsOfClass(kClassPlane);
    ASSERT_EQ(planes.size(), 1u);
    C3dObject* ground = planes[0];
    C3dVector position;
    C3dVector angles;
    C3dVector size;
    C3dVector shear;
    ground->GetPlacement(position, angles, size, shear);
    EXPECT_DOUBLE_EQ(size.x, 16);
    EXPECT_DOUBLE_EQ(size.z, 16);
    // The height is read from the link matrix, where the plane sits a thousandth above zero rather
    // than exactly on it.
    const C3dVector link = Translation(ground->Placement().LinkMatrix());
    EXPECT_DOUBLE_EQ(link.x, 0);
    EXPECT_DOUBLE_EQ(link.y, 0.001);
    EXPECT_DOUBLE_EQ(link.z, 0);
    // Entry 2 of "object names", made unique counting on from the number it prints.
    EXPECT_STREQ(ground->Name(), "Plane 1");
    EXPECT_EQ(window->NameCounter(CDocWindow::kNamePlane), 1);
    EXPECT_EQ(ground->Family(), 0);
    EXPECT_NE(ground->Material(), nullptr);
    EXPECT_EQ(Doc().Sky()->System(), Doc().ObjectSystem());
    EXPECT_NE(Doc().Sun(), nullptr);
    EXPECT_NE(window->DefaultMaterial(), nullptr);
    EXPECT_NE(window->MaterialFiles(), nullptr);
    // Comparing the masked value with the constant itself demands every bit of it, which stays
    // right if the constant spans several bits.
    EXPECT_EQ(window->ViewState() & CDocWindow::kViewShown, CDocWindow::kViewShown);
    // Building the default scene must not count as a change. PostObjInfoChanged is what sets this
    // flag in a later test.
    EXPECT_EQ(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_EQ(Doc().OptimizerCode(), C3dDocument::kOptimizerGrid);
}

// No document is started here, so EnsureSetUp has to work on a bare window. A null element tree is
// refused with an error, not quietly accepted.
TEST_F(DocWindowTest, TheWindowSetsUpWithoutAnElementTree)
{
    EXPECT_EQ(window->EnsureSetUp(), 0);
    EXPECT_TRUE(window->IsSetUp());
    EXPECT_EQ(window->SetupElements(nullptr), kErrParam);
}

// The heartbeat entries of the window's own subscriber.
size_t WindowBeats(const CDocWindow& window)
{
    // Identity and procedure must both match. The canvas subscribes under the same identity, so
    // counting by identity alone would include its entry too. Each match adds 1, since the
    // condition converts to 0 or 1.
    size_t count = 0;
    CCmFunction* list = CAppl::Appl()->HeartbeatCF();
    for (uint32_t i = 0; i < list->Count(); ++i)
        count += (*list)[i].Identity() == intptr_t(&window)
            && (*list)[i].Procedure() == &CDocWindow::OnHeartbeat;
    return count;
}

// Starts the same document twice and compares. Leftovers of the first scene would show as a second
// heartbeat entry, a second plane, a higher object count or a plane whose name counted on past 1.
TEST_F(DocWindowTest, ANewDocumentReplacesTheOldScene)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    EXPECT_EQ(WindowBeats(*window), 1u);
    // The canvas keeps its own heartbeat entry beside the window's.
    EXPECT_TRUE(CAppl::Appl()->IsHCFSubscriber(intptr_t(window.get())));
    const uint32_t objects = Doc().ObjectCount();
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    EXPECT_EQ(WindowBeats(*window), 1u);
    EXPECT_STREQ(ObjectsOfClass(kClassPlane)[0]->Name(), "Plane 1");
    EXPECT_EQ(Doc().ObjectCount(), objects);
    EXPECT_EQ(ObjectsOfClass(kClassPlane).size(), 1u);
    EXPECT_EQ(Doc().CameraTable().Count(), CDocWindow::kViewCameras);
    // Only the address is kept, for comparing with identities; it is not dereferenced after the
    // reset. No entry may carry it any longer, the canvas's included, since the next heartbeat
    // would call into a destroyed object.
    const CDocWindow* gone = window.get();
    window.reset();
    size_t left = 0;
    CCmFunction* list = CAppl::Appl()->HeartbeatCF();
    for (uint32_t i = 0; i < list->Count(); ++i)
        left += (*list)[i].Identity() == intptr_t(gone);
    EXPECT_EQ(left, 0u);
}

TEST_F(DocWindowTest, TheSkyTakesBothCloudTexturesOfTheCloudFile)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->CloudTexture(0), nullptr);
    ASSERT_NE(sky->CloudTexture(1), nullptr);
    EXPECT_STREQ(sky->CloudTexture(0)->Name(), "high cloud texture");
    EXPECT_STREQ(sky->CloudTexture(1)->Name(), "low cloud texture");
    // Different settings show that the two names led to two textures and not to the same one
    // loaded twice.
    EXPECT_FALSE(C3dTexture::SameSettings(sky->CloudTexture(0)->Data(), sky->CloudTexture(1)->Data()));
    EXPECT_EQ(window->LoadCloudTextures(nullptr), kErrParam);
    // Loading again copies into the textures the sky holds.
    C3dTexture* high = sky->CloudTexture(0);
    EXPECT_EQ(window->LoadCloudTextures(sky), 0);
    // The pointer has to stay the same, so that code which kept the texture's address goes on
    // working after a reload.
    EXPECT_EQ(sky->CloudTexture(0), high);
}

TEST_F(DocWindowTest, ObjInfoChangedGoesToTheControlPaletteWithItsCode)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    heard.clear();
    window->PostObjInfoChanged(CDocWindow::kInfoSelection, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, 3);
    EXPECT_EQ(heard[0].name, "objinfochanged");
    EXPECT_EQ(heard[0].group, "control palette");
    EXPECT_EQ(heard[0].par0, CDocWindow::kInfoSelection);
    EXPECT_EQ(heard[0].flags & CUIMessage::kBroadcast, CUIMessage::kBroadcast);
    // The one call has two effects on the window's own state beside the message: a render flag for
    // the changed scene and the changed flag of the document.
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderSceneChanged, 0u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);

    heard.clear();
    EXPECT_EQ(window->PostAddedKey(), 0);
    EXPECT_EQ(window->PostRefreshTimePalette(), 0);
    EXPECT_EQ(window->PostCancelSelectedViewDot(), 0);
    // The messages are compared by position, so each call must post exactly one message, and must
    // do so before it returns.
    ASSERT_EQ(heard.size(), 3u);
    const char* expected[][2] = {{"added key", "time palette"}, {"refresh palette", "time palette"},
        {"cancel selected view dot", "control palette"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i].kind, CUIMessage::kCommand);
        EXPECT_EQ(heard[i].name, expected[i][0]);
        EXPECT_EQ(heard[i].group, expected[i][1]);
    }
}

// EnableSaveOnChange is a switch that works once. While it is off, a change leaves 'save' alone.
// Once set, the first change calls EnableSaveCommand and turns the switch off, so the camera
// change after it adds nothing and the count stays at 1.
TEST_F(DocWindowTest, TheFirstChangeAfterAnOpenOrASaveEnablesSaveOnce)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    EXPECT_EQ(window->saveEnables, 0);
    window->SetEnableSaveOnChange(true);
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    window->PostObjInfoChanged(CDocWindow::kInfoCamera, true);
    EXPECT_EQ(window->saveEnables, 1);
    EXPECT_FALSE(window->EnableSaveOnChange());
}

TEST_F(DocWindowTest, TheFirstChangeEnablesSaveOnTheMenuBarOnceOneIsSet)
{
    // Packs four characters into a command code with the first one in the highest byte; 's', 'a',
    // 'v', 'e' gives 0x73617665.
    constexpr uint32_t kSave = uint32_t('s') << 24 | uint32_t('a') << 16 | uint32_t('v') << 8 | 'e';
    // A plain window is needed here, because the override in CountingWindow would take the call
    // before it could reach a menu bar.
    CDocWindow plain(&cf, interface);
    ASSERT_TRUE(plain.IsValid());
    ASSERT_EQ(plain.NewDocument(nullptr, nullptr, false), 0);
    // Without a menu bar nothing happens.
    plain.SetEnableSaveOnChange(true);
    plain.PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    CMenuBar bar;
    auto* menu = new CMenu(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 2)), CMenuParms());
    ASSERT_EQ(menu->Build(), 0);
    ASSERT_TRUE(menu->AppendItem(CMenuItem("Save", kSave, CMenuItem::kItemDisabled, 's')));
    ASSERT_TRUE(bar.Append(&menu));
    plain.SetMenuBar(&bar);
    EXPECT_EQ(plain.MenuBar(), &bar);
    // Looks at the item afresh on each call, with the holder keeping the menu held while its
    // entries are read.
    const auto saveDisabled = [&] {
        const CHolder hold(menu);
        return (menu->Entries()[0].m_flags & CMenuItem::kItemDisabled) != 0;
    };
    // The change made before the bar was set has already used up the switch, so this one must
    // leave the item disabled. Only setting the switch again lets the next change enable it.
    plain.PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    EXPECT_TRUE(saveDisabled());
    plain.SetEnableSaveOnChange(true);
    plain.PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    EXPECT_FALSE(saveDisabled());
    // The bar is declared after the window and is therefore destroyed before it. Clearing the
    // pointer keeps the window from holding the address of a bar that is gone.
    plain.SetMenuBar(nullptr);
}

TEST_F(DocWindowTest, ImageSizesReplaceTheImagesAndTellThePalettes)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    SDocSettingsData& settings = Doc().DocSettings()->Data();
    // Plants a value other than zero, so that the zero expected below proves a reset by the new
    // sizes and not a field that was zero all along. The reference taken above is read again
    // afterwards, so the settings must be changed in place.
    settings.renderProgress[0] = 7;
    heard.clear();
    const C2iVector view(50, 40);
    const C2iVector image(20, 10);
    ASSERT_EQ(window->SetImageSizes(&view, &image), 0);
    EXPECT_EQ(window->ViewImage()->UnitsPerRow(), 50u);
    EXPECT_EQ(Doc().RenderImage()->UnitsPerRow(), 20u);
    EXPECT_EQ(Doc().RenderImage()->TotalRows(), 10u);
    for (const uint32_t pixel : imagetest::Pixels(*Doc().RenderImage()))
        ASSERT_EQ(pixel, 0xFFFFFFu);
    EXPECT_EQ(settings.renderSize[0], 20);
    EXPECT_EQ(settings.renderRegion[2], 10);
    EXPECT_EQ(settings.renderProgress[0], 0);
    // Height and width are the third and fourth number here as well, so an image of 20 by 10 gives
    // 0, 0, 10, 20.
    EXPECT_EQ(window->ImageSourceRect(), CiRect(0, 0, 10, 20));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, "reset palettes");
    EXPECT_EQ(heard[1].name, "update time palette");

    // The same sizes keep the images.
    CImage* kept = Doc().RenderImage();
    ASSERT_EQ(window->SetImageSizes(&view, &image), 0);
    EXPECT_EQ(Doc().RenderImage(), kept);
    // A single zero is enough to refuse the call, and the old image has to survive the refusal.
    // NewDocument treats such a size differently and takes the default.
    const C2iVector empty(0, 5);
    EXPECT_EQ(window->SetImageSizes(&view, &empty), kErrParam);
    EXPECT_EQ(Doc().RenderImage(), kept);
}

TEST_F(DocWindowTest, CameraKeysAreRecordedOnlyWithAutoKey)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    C3dCamera* scene = Doc().StandardCamera(C3dDocument::kPerspective);
    // Adds up the keys of all timelines of the camera, so a key on any track shows in the number.
    const auto keys = [scene] {
        uint32_t n = 0;
        for (int32_t track = 0; track < scene->TimelineCount(); ++track)
            n += scene->TimelineKeyCount(track);
        return n;
    };
    // A new document starts with auto-key on: the scene camera has its keys at time 0.
    const uint32_t first = keys();
    EXPECT_GT(first, 0u);
    Doc().Clock().SetAutoKey(false);
    // The clock moves away from time 0, where the camera already has keys. A key added at the same
    // time could fall together with an existing one and leave the count as it was.
    const double later = 2;
    Doc().Clock().SetCurrentScaledTime(&later, false);
    heard.clear();
    EXPECT_EQ(window->AddCameraKey(false), 0);
    EXPECT_EQ(window->AddKeysToSelection(), 0);
    EXPECT_EQ(keys(), first);
    EXPECT_TRUE(heard.empty());

    Doc().Clock().SetAutoKey(true);
    // Nothing has really moved the camera, so the change is marked by hand. Recording the key must
    // also clear the pending changes, which is checked two lines further down.
    scene->MarkChanged(C3dObject::kChangedLocation);
    EXPECT_EQ(window->AddCameraKey(false), 0);
    EXPECT_GT(keys(), first);
    EXPECT_EQ(scene->PendingChanges(), 0u);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "added key");
    // The list is not cleared in between, so a size of 2 means that this call posted one more
    // message.
    EXPECT_EQ(window->AddKeysToSelection(), 0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DocWindowTest, SpecialObjectsAreTheStandardCameras)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    // Starts with a known word, so that an answer of kErrNotFound that still wrote to the buffer
    // would be noticed.
    char name[256] = "unchanged";
    EXPECT_EQ(window->SpecialObjectNameOf(Doc().StandardCamera(C3dDocument::kDirector), name), 0);
    EXPECT_STREQ(name, "Director");
    std::strcpy(name, "unchanged");
    EXPECT_EQ(window->SpecialObjectNameOf(Doc().DotCamera(0), name), kErrNotFound);
    EXPECT_EQ(window->SpecialObjectNameOf(nullptr, name), kErrNotFound);
    // Index 8 is one past the end, as the list of special object names has the entries 0 to 7.
    EXPECT_EQ(window->SpecialObjectName(8, name), kErrNotFound);
    EXPECT_STREQ(name, "unchanged");
}

TEST_F(DocWindowTest, TheDirectorGoesBackToItsDefaults)
{
    ASSERT_EQ(StartDocument({40, 30}, {24, 18}), 0);
    C3dCamera* director = Doc().StandardCamera(C3dDocument::kDirector);
    // Field of view, position and a flag are moved off their defaults first; otherwise a reset
    // that did nothing could pass.
    director->SetFieldOfView(0.2);
    director->SetPosition(C3dVector(5, 5, 5), true);
    director->SetFlags(0x8000, true);
    window->ResetDirectorCamera();
    EXPECT_DOUBLE_EQ(director->FieldOfView(), 1.0471973419189453);
    const C3dVector at = Translation(director->Placement().WorldMatrix());
    // The position comes out of a computed world matrix, so it is compared with a small tolerance
    // instead of exactly.
    EXPECT_NEAR(at.x, 0, 1e-9);
    EXPECT_NEAR(at.y, 3, 1e-9);
    EXPECT_NEAR(at.z, -14.1421, 1e-9);
    EXPECT_EQ(director->Flags() & (0x4 | 0x2000 | 0x20000 | 0x8000000), 0x4u | 0x2000 | 0x20000 | 0x8000000);
    EXPECT_EQ(director->Flags2() & (0x8000 | 0x10000), 0u);
    EXPECT_STREQ(director->Name(), "director");
}

using DocWindowData = ResourceEnvTest;

// Construction must survive a missing environment and report it through IsValid, so whoever
// creates a window has to ask that before using it.
TEST_F(DocWindowData, AWindowWithoutItsResourcesIsNotValid)
{
    CUICmFunction cf;
    CDocWindow window(&cf, nullptr);
    EXPECT_FALSE(window.IsValid());
}

// Guards the data that code looks up by entry number. An entry added or removed in the middle of a
// list would shift all later ones, so these lists are checked for their exact length.
TEST_F(DocWindowData, TheWindowsResourceFileHoldsItsListsAndTheCloudFile)
{
    CResourceEnv* env = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(env, "docwindow.dat", CFile::kPermRead), 0);
    // CreateData hands the environment back through the reference and the caller has to delete it,
    // hence the owner.
    const std::unique_ptr<CResourceEnv> owned(env);
    struct SList {
        const char* name;
        uint32_t entries;
    };
    for (const SList list : {SList {"doc text", 2}, SList {"Special object names", 8},
             SList {"cloud texture names", 3}, SList {"object names", 23}}) {
        CIxText texts(*env, list.name, CIxText::kNoIndex);
        ASSERT_EQ(texts.Result(), 0) << list.name;
        EXPECT_EQ(texts.Entries(), list.entries) << list.name;
    }
    // Every object name is a format with exactly one integer conversion.
    CIxText names(*env, "object names", CIxText::kNoIndex);
    // When find and rfind agree there is at most one percent sign, and finding %d shows that it is
    // there and converts an integer. A text without any percent sign passes the first check, where
    // both give npos, and fails the second.
    for (uint32_t i = 0; i < names.Entries(); ++i) {
        const std::string text = names.Text(i);
        EXPECT_EQ(text.find('%'), text.rfind('%')) << text;
        EXPECT_NE(text.find("%d"), std::string::npos) << text;
    }
    CIxText materials(*env, 101, CIxText::kNoIndex);
    ASSERT_EQ(materials.Result(), 0);
    EXPECT_GE(materials.Entries(), 10u);
    CIxImage frames(*env, "patch render", CIxImage::kNoIndex);
    ASSERT_EQ(frames.Result(), 0);
    ASSERT_EQ(frames.Entries(), 2u);
    EXPECT_NE(frames.Image(0u), nullptr);

    // The cloud file that entry 2 names holds both textures.
    CIxText clouds(*env, "cloud texture names", CIxText::kNoIndex);
    CFileSp spec;
    // Entries 0 and 1 are the names of the textures and entry 2 is the file that holds them, given
    // relative to the application. The stored lists of the cloud texture test below follow the
    // same layout.
    ASSERT_EQ(CAppl::Appl()->ResolveApplRelative(clouds.Text(2), spec), 0);
    CResourceEnv file(spec, CFile::kPermRead);
    ASSERT_TRUE(file.IsValid());
    for (uint32_t i = 0; i < 2; ++i) {
        CBaseTexture* texture = nullptr;
        ASSERT_EQ(ReadTextureByKind(C3dTexture::kClassTag, clouds.Text(i), &file, texture), 0)
            << clouds.Text(i);
        // The reader leaves the new texture to the caller, so it is owned here although only its
        // class tag is looked at.
        const std::unique_ptr<CBaseTexture> read(texture);
        EXPECT_EQ(texture->ClassTag(), C3dTexture::kClassTag);
    }

    CResourceEnv* system = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    const std::unique_ptr<CResourceEnv> ownedSystem(system);
    CIxText anim(*system, "anim_", CIxText::kNoIndex);
    ASSERT_EQ(anim.Result(), 0);
    // This is the text that a new document's clock answers as its frame format.
    EXPECT_STREQ(anim.Text(0), "Frame: ");
    CIxText warnings(*system, "warnings_", CIxText::kNoIndex);
    ASSERT_EQ(warnings.Result(), 0);
    EXPECT_GT(warnings.Entries(), 0u);
}

TEST_F(DocWindowData, CloudTexturesThatCannotBeReadLeaveTheSkysOwn)
{
    struct SCase {
        const char* what;
        std::vector<std::string> names;
        // Zero does not mean success here. It stands for a case where some error is required but
        // its code is left open, as the check at the end of the loop shows.
        int32_t expected;
    };
    const SCase cases[] = {
        {"missing file", {"High clouds", "Low clouds", "data/NoSuchClouds.dat"}, kErrFileNotFound},
        {"short list", {"High clouds", "Low clouds"}, kErrNotFound},
        {"unknown texture", {"High clouds", "No such clouds", "data/Clouds.dat"}, 0},
        // The program itself lies beside the data folder, not in it.
        {"outside the data folder", {"High clouds", "Low clouds", "shell_tests"}, kErrParam},
        {"climbing out", {"High clouds", "Low clouds", "data/../shell_tests"}, kErrParam},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a resource file of its own, named after the case, so a list stored for
        // one case cannot be found by the next.
        auto env = Open(std::string(c.what) + ".res");
        ASSERT_TRUE(env->IsValid());
        // Stored under the name by which the window looks up its cloud list, so that it reads the
        // names of this case.
        CResRef list("ixtx", 3);
        ASSERT_EQ(list.SetName("cloud texture names"), 0);
        ASSERT_EQ(Store(env.get(), list, IxTextList(c.names)), 0);
        CUICmFunction cf;
        CDocWindow window(&cf, env.get());
        std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
        ASSERT_NE(sky, nullptr);
        sky->SetTexture(C3dTexture::CreateDefault(), 0);
        sky->SetTexture(C3dTexture::CreateDefault(), 1);
        // The marked names give away a replaced texture as well as one that was copied into.
        sky->CloudTexture(0)->SetName("kept high");
        sky->CloudTexture(1)->SetName("kept low");
        const int32_t code = window.LoadCloudTextures(sky.get());
        if (c.expected != 0)
            EXPECT_EQ(code, c.expected);
        else
            EXPECT_NE(code, 0);
        // Both slots are checked in every case, also where only the second name is wrong. A load
        // that fails halfway must not leave one slot new and the other old.
        EXPECT_STREQ(sky->CloudTexture(0)->Name(), "kept high");
        EXPECT_STREQ(sky->CloudTexture(1)->Name(), "kept low");
    }
}

TEST_F(DocWindowData, ThePictureStoreJoinsTheGlobalListWithItsAlphaInverted)
{
    using CImageList = CPictTexture::CImageList;
    // Takes the global list out for the length of the test and puts it back at the end, so the
    // test starts from a list of its own and other tests do not see its picture.
    CImageList* previous = CImageList::ExchangeGlobal(nullptr);
    ASSERT_EQ(CreateGlobalPictureList(), 0);
    CImageList& list = *CImageList::Global();
    {
        // Lives in a block of its own, so the environment that writes is closed before the same
        // file is opened for reading.
        auto env = Open("pictures.res");
        ASSERT_TRUE(env->IsValid());
        C3dCImage* picture = nullptr;
        ASSERT_EQ(list.AddImage(picture, 2, 1), 0);
        CImNavigator* nav = list.NavigatorFor(picture);
        nav->Row(0)[0] = 0x10203040u;
        nav->Row(0)[1] = 0xFF000000u;
        // This number is not expected back. After the read the picture's number must equal its
        // identity instead.
        picture->SetNumber(128);
        ASSERT_EQ(list.WriteImage(env.get(), picture), 0);
        // Emptied again, so that whatever the list holds after the read can only have come from
        // the file.
        ASSERT_EQ(list.Remove(picture), 0);
    }
    auto env = Open("pictures.res", CFile::kPermRead, true);
    ASSERT_EQ(list.Count(), 0u);
    ASSERT_EQ(ReadPictureStore(env.get()), 0);
    ASSERT_EQ(list.Count(), 1u);
    C3dCImage* read = list[0].picture;
    EXPECT_EQ(read->Number(), read->Identity());
    CImNavigator* nav = list.NavigatorFor(read);
    // Only the top byte is inverted, the other three stay: 0x10 becomes 0xFF - 0x10 = 0xEF, and in
    // the second pixel 0xFF becomes 0x00.
    EXPECT_EQ(nav->Row(0)[0].Get(), 0xEF203040u);
    EXPECT_EQ(nav->Row(0)[1].Get(), 0x00000000u);
    // A file without the store answers the read's error and adds nothing.
    auto empty = Open("empty.res");
    EXPECT_NE(ReadPictureStore(empty.get()), 0);
    EXPECT_EQ(ReadPictureStore(nullptr), kErrNotFound);
    EXPECT_EQ(list.Count(), 1u);
    // Has to come before the exchange, because it works on whichever list is the global one at
    // that moment. The reference taken at the start must not be used from here on.
    FreeGlobalPictureList();
    CImageList::ExchangeGlobal(previous);
}

} // namespace
