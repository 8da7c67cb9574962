/*
 * Saves scenes to real files in a scratch folder, opens or merges them again and compares what
 * comes back with what was there. The fixture gives a test a window with a small scene and answers
 * the file dialog with the path in gChosen, so a helper or test sets that path before a save that
 * asks for a name. Round trips read the file into a second window; failure tests look for state in
 * the first window that should not have moved. Preferences, the family table, the global picture
 * list and the current document are shared by the windows, so SetUp and TearDown reset the first
 * three, and tests with two windows call MakeCurrent where the document matters.
 */
#include "application/editing/undo/DeleteAction.h"
#include "application/files/FileDialog.h"
#include "application/files/ImageIO.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkySettings.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/shell/OpenFailure.h"
#include "application/shell/PrefsBlock.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/files/Win2Bytes.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include "framework/windowing/application/Platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Width and height differ on purpose of the checks: a swapped pair gives a wrong image or region.
// The 24 x 16 size also keeps a full render down to 384 pixels.
constexpr int32_t kWidth = 24;
constexpr int32_t kHeight = 16;

// A scene object whose record cannot be written.
class CUnwritableObject : public CSceneTestObject {
public:
    const char* ResTypeName() const override { return "CUnwritable"; }
    // Fails without touching the environment, so a save that reaches this object stops with
    // kErrDiskFull whatever room the disk has. Registering one is how a test makes a write fail
    // midway.
    int32_t WriteResource(CResourceEnv*, CSubscriber&) override { return kErrDiskFull; }
};

// The path that the next dialog answers with. It keeps its value from one call to the next, so set
// it before a call that asks for a name.
CFileSp gChosen;
int32_t AnswerWithChosen(const SFileDialogRequest&, CFileSp& chosen)
{
    chosen = gChosen;
    return kErrNone;
}

// A file that cannot be opened gives an empty string, just as an empty file does. A test that
// compares contents therefore has to make sure that the first reading was not empty.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stored record of an element, as the object system writes it, with its cached bounds brought
// up to date first.
std::string RecordOf(C3dBase& element)
{
    // The cast gives null for elements that are not scene objects, such as materials; they have no
    // world bounds to refresh and are written as they stand.
    if (auto* object = dynamic_cast<C3dObject*>(&element))
        object->WorldBounds();
    CMemBlock block(element.RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    EXPECT_EQ(element.WriteRecord(block, offset), 0) << element.Name();
    // WriteRecord moves offset on past what it wrote, so the string is cut to the written length
    // and not to the size of the block.
    return std::string(static_cast<const char*>(block.Get()), offset);
}

// Every element of the system by family, class and name.
std::map<std::string, C3dBase*> ElementsOf(C3dBaseSys& system)
{
    // The pointers in the map are borrowed from the system: they hold as long as the document
    // keeps those elements. Two elements with equal family, class and name share a key, and the
    // later one replaces the earlier.
    std::map<std::string, C3dBase*> out;
    CHolder hold(&system);
    EXPECT_TRUE(hold.IsHeld());
    for (uint32_t i = 0; i < system.Count(); ++i) {
        C3dBase* element = system.Entries()[i].object;
        const uint32_t tags[2] = {element->FamilyTag(), element->ClassTag()};
        // The key is the two four-byte tags as raw bytes followed by the name, so key.substr(8)
        // gives the name back. The raw tags make part of a key unprintable, which is why traces
        // show the name alone.
        out[std::string(reinterpret_cast<const char*>(tags), sizeof tags) + element->Name()] = element;
    }
    return out;
}

class DocWindowFiles : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        // Made here and not as a plain member, so that the guard begins after the base fixture is
        // set up and ends before the base is torn down.
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        CFamilyTable::ResetDefaults();
        ResetPrefsBlock();
        window = MakeWindow();
        ASSERT_NE(window, nullptr);
        // Put in place last, once the window exists. A test that wants the platform's own dialog
        // takes it out again with nullptr.
        SetFileDialogAnswerer(AnswerWithChosen);
    }
    void TearDown() override
    {
        SetFileDialogAnswerer(nullptr);
        // The window goes before the picture guard, the reverse of SetUp: its scene may hold
        // materials whose textures show pictures from the guarded list.
        window.reset();
        m_pictures.reset();
        CFamilyTable::ResetDefaults();
        ResetPrefsBlock();
        ResourceEnvTest::TearDown();
    }

    // A window with a new scene: cameras, sky, sun, the default ground, a small render image.
    static std::unique_ptr<CDocWindow> MakeWindow()
    {
        auto made = std::make_unique<CDocWindow>(nullptr, nullptr);
        CTelmo3dDocument& doc = made->Document();
        doc.Initialize();
        SDocSettingsData& settings = doc.DocSettings()->Data();
        // The size is stored as width, height, but the far corner of the region as height, width:
        // renderSize is 24, 16 while elements 2 and 3 of renderRegion are 16, 24. Swapping either
        // pair would make the region disagree with the image.
        settings.renderSize[0] = kWidth;
        settings.renderSize[1] = kHeight;
        settings.renderRegion[2] = kHeight;
        settings.renderRegion[3] = kWidth;
        // The settings are mere numbers, so the image itself is resized to match them. These
        // checks are EXPECT because a function that returns a value cannot use ASSERT, which
        // returns without one.
        EXPECT_TRUE(doc.RenderImage()->Resize(kWidth, kHeight, 0));
        EXPECT_EQ(made->AddDefaultGround(false), 0);
        return made;
    }
    CTelmo3dDocument& Doc() { return window->Document(); }

    // Makes an element, names it, registers it with the document's object system and rebuilds the
    // object tables. The result is null when the factory gives nothing and also when the element
    // is no C3dObject, so callers that use the pointer directly rely on a factory for objects.
    C3dObject* Add(C3dNewProc make, const char* name)
    {
        C3dBase* element = make();
        EXPECT_NE(element, nullptr) << name;
        // EXPECT_NE reports a null but goes on, so this return is what keeps SetName from being
        // called through it.
        if (element == nullptr)
            return nullptr;
        element->SetName(name);
        EXPECT_EQ(Doc().ObjectSystem()->Register(element), 0);
        EXPECT_EQ(Doc().RebuildObjectTables(false), 0);
        return dynamic_cast<C3dObject*>(element);
    }
    C3dObject* AddSphere(const char* name)
    {
        return Add(SceneFactoryFor(C3dBase::kFamObject, kClassSphere), name);
    }

    int32_t SaveAs(const std::string& name, bool copyOnly = false)
    {
        // The name may come with or without the extension: "every" ends up as every.qv5, and
        // "sky.qv5" stays sky.qv5. The answer has to be set before SaveDocument, which asks for it
        // while it runs.
        gChosen = CFileSp(PathOf(name).c_str());
        return window->SaveDocument({.saveAs = true, .copyOnly = copyOnly});
    }
    int32_t Open(const std::string& name) { return window->OpenDocument(CFileSp(PathOf(name).c_str())); }
    void Write(const std::string& name, const std::string& bytes)
    {
        ScratchFolder::Write(PathOf(name), bytes);
    }
    // Names in the scratch folder that a save left behind as temporary files.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> out;
        // The iterator does not go down into subfolders, so a temporary file is found here if it
        // lies beside the scenes saved directly in the scratch folder.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().extension() == ".tmp")
                out.push_back(entry.path().filename());
        return out;
    }
    // Deletes an object in the way that can be undone: RemoveObject records the removal in the
    // action, and the ring then takes the action. Tests use it to have something in the ring whose
    // survival or loss can be seen. A failed ASSERT in here leaves this helper but not the calling
    // test.
    void PushDeleteOf(C3dObject* object)
    {
        auto* action = new CDeleteAction(Doc().ObjectSystem());
        ASSERT_TRUE(action->IsValid());
        Doc().RemoveObject(action, object, true, 0);
        ASSERT_EQ(Doc().UndoRing().Push(action), 0);
    }
    C3dBase* Find(const char* name, uint32_t family, uint32_t classTag)
    {
        C3dBase* element = nullptr;
        // Turns the result code into a null pointer, so a test can ask whether an element exists
        // with one comparison. The name alone is not enough, family and class must match too.
        return Doc().ObjectSystem()->FindByName(name, family, classTag, element) == 0 ? element : nullptr;
    }
    uint32_t ObjectsOfFamily(uint32_t family)
    {
        uint32_t n = 0;
        for (const auto& [key, element] : ElementsOf(*Doc().ObjectSystem()))
            n += element->FamilyTag() == family ? 1 : 0;
        return n;
    }
    // The render image filled with colour, every pixel, or a pattern of two colours.
    void Paint(uint32_t colour, uint32_t other)
    {
        CImage* image = Doc().RenderImage();
        const CiRect all = image->TotalArea();
        // The write flags matter here: PixelAt opens its navigator without them because it just
        // reads.
        CImNavigator nav(image, &all, {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        // A pixel whose x + y divides by 3 takes the second colour, the others the first: (0, 0)
        // gets other, (1, 0) gets colour. Passing the same value twice gives a flat image.
        for (int32_t y = 0; y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                nav.Row(uint32_t(y))[x] = CImVector((x + y) % 3 == 0 ? other : colour);
    }
    uint32_t PixelAt(int32_t x, int32_t y)
    {
        CImage* image = Doc().RenderImage();
        const CiRect all = image->TotalArea();
        const CImNavigator nav(image, &all);
        // When the image cannot be read the answer is a value that no test here paints or expects,
        // so the comparison fails instead of passing by chance.
        return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0xDEADBEEF;
    }

    // Tests may replace or swap this window; Doc(), Find, Paint and PixelAt follow whichever one
    // it holds at the moment, so plain element pointers from the former window must not be used
    // afterwards.
    std::unique_ptr<CDocWindow> window;
    std::optional<PictureListGuard> m_pictures;
};

} // namespace

// Goes round twice. The first reading is compared with the scene by names, positions, parents and
// settings; a second save and reading is then compared with the first reading record by record,
// where even one differing byte fails.
TEST_F(DocWindowFiles, ASceneOfEveryClassComesBackEqualWithItsSettings)
{
    // One object of every class the object system makes, a key, a material with a procedural and
    // a picture texture, and a changed sky.
    const std::pair<uint32_t, uint32_t> kinds[] = {{C3dBase::kFamObject, kClassBlob},
        {C3dBase::kFamObject, kClassCircle}, {C3dBase::kFamObject, kClassCone},
        {C3dBase::kFamObject, kClassCube}, {C3dBase::kFamObject, kClassCylinder},
        {C3dBase::kFamObject, kClassHeightField}, {C3dBase::kFamObject, kClassPathTag},
        {C3dBase::kFamObject, kClassPyramid}, {C3dBase::kFamObject, kClassSlab},
        {C3dBase::kFamObject, kClassSquare}, {C3dBase::kFamObject, kClassSymmetric},
        {C3dBase::kFamObject, kClassTriMesh}, {C3dBase::kFamObject, kClassTorus},
        {C3dBase::kFamObject, kClassTreeTag}, {C3dBase::kFamLight, kClassCone},
        {C3dBase::kFamLight, kClassCube}, {C3dBase::kFamLight, kClassCylinderLight},
        {C3dBase::kFamLight, kClassPyramidLight}, {C3dBase::kFamLight, kClassSphere}};
    int n = 0;
    for (const auto& [family, classTag] : kinds) {
        // The nineteen objects are named "object 0" to "object 18", so that no two share a key in
        // ElementsOf and a failure names the one concerned.
        const std::string name = "object " + std::to_string(n++);
        C3dObject* object = Add(SceneFactoryFor(family, classTag), name.c_str());
        ASSERT_NE(object, nullptr) << name;
        // A terrain is stored with its elevations.
        if (classTag == kClassHeightField || classTag == kClassSymmetric) {
            // Both classes go through the same cast, so what the factory makes for kClassSymmetric
            // has to be a C3dHeightField as well. Without a grid size there would be no elevations
            // to compare.
            ASSERT_EQ(static_cast<C3dHeightField*>(object)->SetGridSize(16), 0);
        }
    }
    C3dObject* ball = AddSphere("ball");
    C3dObject* member = AddSphere("member");
    C3dObject* group = Add(SceneFactoryFor(C3dBase::kFamObject, kClassGroupTag), "group");
    ASSERT_NE(group, nullptr);
    // Gives one object a parent other than the scene's default, so that the comparison after
    // reading has a link to check.
    ASSERT_EQ(member->LinkTo(group, {.keepKeys = true}), 0);
    // AddKey records the place the ball has at that moment, so the position is set before the key
    // is added. This gives 1, 2, 3 at time 0 and 4, 5, 6 at time 2.
    ball->SetLinkPosition(C3dVector(1, 2, 3), false);
    bool changed = false;
    ASSERT_EQ(ball->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    ball->SetLinkPosition(C3dVector(4, 5, 6), false);
    ASSERT_EQ(ball->AddKey(2, changed, C3dObject::kTrackLocation), 0);
    // The scene as it stands at its current time, which is how it is opened again.
    const double now = Doc().Clock().CurrentScaledTime();
    // The ball was last moved by hand to 4, 5, 6. Setting the time puts the keyed values in place,
    // which is what the reader will get; without it the two positions could differ though nothing
    // was lost.
    ASSERT_EQ(Doc().SetTime(&now, true), 0);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    ball->SetMaterial(material);
    C3dCImage* picture = nullptr;
    ASSERT_EQ(CPictTexture::CImageList::Global()->AddImage(picture, 4, 2), 0);
    ASSERT_EQ(picture->SetPictureName("rock"), 0);
    CPictTexture* pictureTexture = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(pictureTexture, picture), 0);
    material->SetChannelTexture(pictureTexture, 2, 1);
    auto* procedural = static_cast<CBaseTexture*>(SceneFactoryFor(C3dBase::kFamTexture, kClassProcTexture)());
    ASSERT_NE(procedural, nullptr);
    material->SetChannelTexture(procedural, 1, 1);
    Doc().Sky()->SetName(C3dDocument::kSkyName);
    // A rate set by the test, so that finding 24 in the stored settings shows that it came through
    // the save.
    ASSERT_EQ(Doc().Clock().SetFrameRate(24), 0);
    ASSERT_EQ(Doc().RebuildObjectTables(false), 0);

    ASSERT_EQ(SaveAs("every"), 0);
    const std::string path = PathOf("every.qv5");
    EXPECT_EQ(Doc().FileSpec(), CFileSp(path.c_str()));
    EXPECT_STREQ(Doc().Title(), "every");
    EXPECT_EQ(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_TRUE(window->EnableSaveOnChange());
    // The file is a scene document holding both settings resources.
    {
        // Opens the file on its own, read only and with the expected creator and type, and not
        // through the window. The block ends before the reader opens the same path, so this
        // environment is closed by then.
        CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
            CDocWindow::kDocCreator, CDocWindow::kDocType, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
        ASSERT_TRUE(env.IsValid());
        for (const char* type : {"telmodocset", "telmofamset"}) {
            CResRef ref(type, 0);
            EXPECT_TRUE(env.IsInEntry(ref)) << type;
        }
        CDocSettings stored(CSuCreation(&env, 0));
        ASSERT_EQ(stored.ReadFrom(&env), 0);
        EXPECT_EQ(stored.Data().interfaceValues, CDocWindow::kWriterVersion);
        EXPECT_FLOAT_EQ(stored.Data().frameRate, 24);
    }

    const std::map<std::string, C3dBase*> before = ElementsOf(*Doc().ObjectSystem());
    // A copy taken after the save, so it holds the values as the save left them and cannot change
    // with the document later.
    const SDocSettingsData settings = Doc().DocSettings()->Data();

    auto reader = MakeWindow();
    ASSERT_EQ(reader->OpenDocument(CFileSp(path.c_str())), 0);
    CTelmo3dDocument& read = reader->Document();
    // The same elements, each where it was, under the same parent.
    const std::map<std::string, C3dBase*> after = ElementsOf(*read.ObjectSystem());
    // Equal counts together with each key of the first map being found in the second mean that
    // nothing was lost and nothing was added.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [key, element] : before) {
        SCOPED_TRACE(key.substr(8));
        ASSERT_EQ(after.count(key), 1u);
        auto* original = dynamic_cast<C3dObject*>(element);
        auto* copy = dynamic_cast<C3dObject*>(after.at(key));
        // Both elements must be scene objects or neither. The rest are skipped, since position,
        // parent and material are asked of C3dObject.
        ASSERT_EQ(original == nullptr, copy == nullptr);
        if (original == nullptr)
            continue;
        C3dVector a;
        C3dVector b;
        original->WorldPosition(a);
        copy->WorldPosition(b);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        EXPECT_NEAR(a.z, b.z, 1e-9);
        EXPECT_EQ(original->Parent() == nullptr, copy->Parent() == nullptr);
        if (original->Parent() != nullptr && copy->Parent() != nullptr) {
            // Parents are compared by name because the two documents have their own elements, so
            // the pointers differ even when the links agree.
            EXPECT_STREQ(original->Parent()->Name(), copy->Parent()->Name());
        }
        EXPECT_EQ(original->Material() == nullptr, copy->Material() == nullptr);
    }
    // The block is compared as a whole, so a setting added to the structure later is covered
    // without a new line here.
    EXPECT_EQ(std::memcmp(&read.DocSettings()->Data(), &settings, sizeof settings), 0);
    EXPECT_STREQ(read.Title(), "every");
    // Saved and read once more, every element's stored record is the same, byte for byte (records
    // are taken while their document is the current one).
    gChosen = CFileSp(PathOf("again").c_str());
    ASSERT_EQ(reader->SaveDocument({.saveAs = true}), 0);
    std::map<std::string, std::string> firstRecords;
    // These records are taken now, while the second document is still the current one and before
    // the third window is made.
    for (const auto& [key, element] : after)
        firstRecords[key] = RecordOf(*element);
    auto again = MakeWindow();
    ASSERT_EQ(again->OpenDocument(CFileSp(PathOf("again.qv5").c_str())), 0);
    const std::map<std::string, C3dBase*> third = ElementsOf(*again->Document().ObjectSystem());
    EXPECT_EQ(third.size(), after.size());
    for (const auto& [key, first] : firstRecords) {
        SCOPED_TRACE(key.substr(8));
        ASSERT_EQ(third.count(key), 1u);
        const std::string second = RecordOf(*third.at(key));
        EXPECT_EQ(first.size(), second.size());
        const auto differs = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
        // Comparing the offset of the first difference with the length tells where two records
        // part, which is of more use than two binary strings printed in full. The sizes are
        // compared before, as the search stops at the shorter one.
        EXPECT_EQ(differs.first - first.begin(), std::ptrdiff_t(first.size()));
    }
    again.reset();
    // The third window is gone, so the second document is made current again before it is asked
    // for its ball and keys.
    read.MakeCurrent();
    C3dBase* readBall = nullptr;
    ASSERT_EQ(read.ObjectSystem()->FindByName("ball", C3dBase::kFamObject, kClassSphere, readBall), 0);
    EXPECT_EQ(static_cast<C3dObject*>(readBall)->TimelineKeyCount(C3dObject::kTrackLocation), 2u);
    ASSERT_NE(static_cast<C3dObject*>(readBall)->Material(), nullptr);
    EXPECT_TRUE(reader->EnableSaveOnChange());
    EXPECT_EQ(read.UndoRing().TopAction(), nullptr);
}

TEST_F(DocWindowFiles, AFailedWriteKeepsTheTargetAndTheUndoRingAndLeavesNoTemporaryFile)
{
    // A good save first, so that there is a file to protect and the document has a name and no
    // change mark.
    ASSERT_EQ(SaveAs("kept"), 0);
    const std::string path = PathOf("kept.qv5");
    const std::string original = ReadAll(path);
    ASSERT_FALSE(original.empty());

    // Leaves an entry in the undo ring. A successful save empties the ring, so the entry still
    // being there afterwards shows that the failure stopped before that step.
    PushDeleteOf(AddSphere("doomed"));
    auto* bad = new CUnwritableObject;
    bad->SetName("bad");
    ASSERT_EQ(Doc().ObjectSystem()->Register(bad), 0);
    // Sets the change mark, which a successful save would clear and a failed one has to leave.
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, false);
    ASSERT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);

    // Over the existing file, and as a new one.
    EXPECT_EQ(window->SaveDocument({.saveAs = false}), kErrDiskFull);
    // The old file must be the same byte for byte, so unfinished output may not be written
    // straight over the target.
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(SaveAs("fresh"), kErrDiskFull);
    EXPECT_FALSE(std::filesystem::exists(PathOf("fresh.qv5")));
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_FALSE(window->EnableSaveOnChange());
    EXPECT_NE(Doc().UndoRing().TopAction(), nullptr);
    // The failed save under a new name must not have given the document that name: it still
    // belongs to kept.qv5.
    EXPECT_EQ(Doc().FileSpec(), CFileSp(path.c_str()));

    // Once the object can be written the save succeeds and empties the ring.
    ASSERT_EQ(Doc().ObjectSystem()->Remove(bad, {.destroy = true}), 0);
    ASSERT_EQ(window->SaveDocument({.saveAs = false}), 0);
    EXPECT_NE(ReadAll(path), original);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(DocWindowFiles, ACopyOnlySaveChangesNothingOfTheDocument)
{
    // A normal save would empty the ring, clear the change mark and set the file. The first two
    // are filled here so that their survival can be told from their never having been set.
    PushDeleteOf(AddSphere("doomed"));
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, false);
    ASSERT_EQ(SaveAs("copy", true), 0);
    EXPECT_TRUE(std::filesystem::exists(PathOf("copy.qv5")));
    EXPECT_TRUE(Doc().FileSpec().IsEmpty());
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_NE(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathOf("copy.bmp")));
}

TEST_F(DocWindowFiles, ACancelledDialogWritesNothing)
{
    SetFileDialogAnswerer(nullptr);
    // Without an answerer the platform's dialog answers: a person cancelling it.
    CPlatform::QueueFileAnswer(nullptr);
    // A document without a file asks for a name even though saveAs is false, which is how the
    // cancelled dialog is reached here. The folder began empty, so a stray file of any kind would
    // show.
    EXPECT_EQ(window->SaveDocument({.saveAs = false}), kErrCancelled);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(DocWindowFiles, ProposedNamesCountUpAndTheExtensionIsForced)
{
    struct SName {
        const char* name;
        const char* proposed;
    };
    // Digits at the end are counted up: "a099" gives 100, and "x007" gives 8 because leading zeros
    // are dropped. A name without digits is kept as it is. The twenty nines exceed the largest
    // 64-bit integer, so the carry has to be done on the digits and not in a number of that size.
    for (const SName& c : {SName {"scene9", "scene10.qv5"}, SName {"scene", "scene.qv5"},
             SName {"a099", "a100.qv5"}, SName {"x007", "x8.qv5"}, SName {"", ".qv5"},
             SName {"99999999999999999999", "100000000000000000000.qv5"}}) {
        char out[64] = {};
        CDocWindow::ProposedSaveName(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.proposed) << c.name;
    }
    struct SPath {
        const char* path;
        const char* forced;
    };
    // The extension begins at the last dot of the file's own name. The dot in the folder "v1.2"
    // does not count, and "c.d.e" loses just ".e".
    for (const SPath& c :
        {SPath {"/tmp/v1.2/scene", "/tmp/v1.2/scene.qv5"}, SPath {"/tmp/dir/scene.txt", "/tmp/dir/scene.qv5"},
            SPath {"/tmp/a.b/c.d.e", "/tmp/a.b/c.d.qv5"}}) {
        CFileSp spec(c.path);
        ASSERT_EQ(CDocWindow::ReplaceFileExtension(spec, ".qv5"), 0);
        EXPECT_STREQ(spec.Name(), c.forced);
    }
    // With the four characters of ".qv5" the 252 letters make a name of 256 characters, 261 with
    // "/tmp/". It is answered with an error and not cut short, since a cut name could mean a
    // different file.
    CFileSp spec((std::string("/tmp/") + std::string(252, 'n')).c_str());
    EXPECT_EQ(CDocWindow::ReplaceFileExtension(spec, ".qv5"), kErrTooMany);
}

TEST_F(DocWindowFiles, AMissingFileAnswersItsErrorBeforeAnythingChanges)
{
    AddSphere("mine");
    // A successful open would replace the scene and title and empty the ring, so all three are
    // given something to lose before the missing file is asked for.
    PushDeleteOf(AddSphere("doomed"));
    Doc().SetTitle("mine");
    EXPECT_EQ(Open("absent.qv5"), kErrFileNotFound);
    EXPECT_NE(Find("mine", C3dBase::kFamObject, kClassSphere), nullptr);
    EXPECT_NE(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_STREQ(Doc().Title(), "mine");
    EXPECT_EQ(window->OpenOrMergeDocument({.merge = true}), kErrFileNotFound);
    SetFileDialogAnswerer(nullptr);
    // With the answerer taken out the dialog takes this queued answer; null stands for a cancel,
    // which the window passes on as kErrCancelled and not as a file error.
    CPlatform::QueueFileAnswer(nullptr); // the person cancels the drawn dialog
    EXPECT_EQ(window->OpenOrMergeDocument({.merge = false}), kErrCancelled);
    EXPECT_NE(Find("mine", C3dBase::kFamObject, kClassSphere), nullptr);
}

TEST_F(DocWindowFiles, OlderFormsSetSaveAsPendingAndAreNamedAfterTheirFile)
{
    // A second-format file named in capitals.
    {
        // The qualified name is needed because the fixture's own Open, which opens a document,
        // hides the base's, which opens an environment. The block closes the file before the
        // window reads it.
        auto env = ResourceEnvTest::Open("A.QVC");
        win2test::SObject cube;
        cube.name = "Block";
        cube.offset = C34Matrix();
        ASSERT_EQ(Store(env.get(), CResRef("C3dCube", 7), win2test::ObjectRecord(cube)), 0);
        ASSERT_EQ(Store(env.get(), CResRef("C3dBaseSky", 1), std::string(376, '\0')), 0);
    }
    ASSERT_EQ(Open("A.QVC"), 0);
    EXPECT_NE(Find("Block", C3dBase::kFamObject, kClassCube), nullptr);
    // The title comes from the file, yet the document still counts as untitled, so that a plain
    // save does not write the present form over the older file.
    EXPECT_NE(window->Flags() & CDocWindow::kFlagUntitled, 0u);
    EXPECT_STREQ(Doc().Title(), "A");

    // A flat file of the oldest form goes to its reader.
    oldtest::SFile flat;
    flat.document = true;
    const oldtest::Bytes bytes = oldtest::FileOf(flat);
    Write("flat.qv5", std::string(bytes.begin(), bytes.end()));
    // The new window is built before the assignment destroys the old one, so for a moment two
    // documents exist. The second case then starts from a fresh scene.
    window = MakeWindow();
    ASSERT_EQ(Open("flat.qv5"), 0);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagUntitled, 0u);
    EXPECT_STREQ(Doc().Title(), "flat");
}

// A file that cannot be read, opened or merged, changes nothing the person had: the scene, its
// name and file, the change mark, the undo ring, the picture, the time and the render's resume
// state; the failure says in words what was wrong with which file.
TEST_F(DocWindowFiles, AFileThatCannotBeReadLeavesTheWindowAsItWas)
{
    AddSphere("whole");
    ASSERT_EQ(SaveAs("whole"), 0);
    const std::string scene = ReadAll(PathOf("whole.qv5"));
    // Makes sure the cuts below fall inside real content: a third of the file is then at least
    // 1000 bytes, and taking off the last 40 leaves nearly everything.
    ASSERT_GT(scene.size(), 3000u);
    const uint32_t third = uint32_t(scene.size() / 3);
    // Cut to its first third, a file of 6000 bytes keeps bytes 0 to 1999, and the damage is
    // reported at 2000, the first byte that is missing.
    Write("cut.qv5", scene.substr(0, third));
    Write("cut late.qv5", scene.substr(0, scene.size() - 40));
    // The right extension with the wrong contents, and below it a wrong extension. They give
    // different codes, kErrInvalidFormat and kErrGeneric, but the same reason and wording.
    Write("notes.qv5", "These are just some notes, not a scene.\n");
    Write("notes.txt", "A scene's name ends in .qv5.\n");

    struct SCase {
        const char* name;
        int32_t code;
        COpenFailure::EReason reason;
        // For a file that is not damaged this is kNoDamage, so that a position from an earlier
        // failure cannot pass unnoticed.
        uint32_t damagedAt;
        std::string words;
        // A merge reads the objects alone: damage in the settings does not stop it.
        bool mergeFails = true;
    };
    const SCase cases[] = {
        {"cut.qv5", kErrDamaged, COpenFailure::kDamaged, third,
            "\"cut.qv5\" is damaged at byte " + std::to_string(third) + ";"},
        {"cut late.qv5", kErrDamaged, COpenFailure::kDamaged, uint32_t(scene.size() - 40),
            "\"cut late.qv5\" is damaged at byte " + std::to_string(scene.size() - 40) + ";", false},
        {"notes.qv5", kErrInvalidFormat, COpenFailure::kNotAScene, COpenFailure::kNoDamage,
            "\"notes.qv5\" is not a scene file;"},
        {"notes.txt", kErrGeneric, COpenFailure::kNotAScene, COpenFailure::kNoDamage,
            "\"notes.txt\" is not a scene file;"},
        {"absent.qv5", kErrFileNotFound, COpenFailure::kNotFound, COpenFailure::kNoDamage,
            "The file \"absent.qv5\" was not found;"},
    };
    // Opened, merged, and merged with the option (which takes the file's sky and deselects first).
    for (const int mode : {0, 1, 2})
        for (const SCase& c : cases) {
            // Mode 0 opens, 1 and 2 merge. Five files in three modes, less the two merges of "cut
            // late.qv5" that would succeed, make thirteen runs.
            const bool merge = mode != 0;
            if (merge && !c.mergeFails)
                continue;
            SCOPED_TRACE(std::string(c.name)
                + (mode == 0        ? " opened"
                        : mode == 1 ? " merged"
                                    : " merged with the option"));
            // A fresh window for each run, so that the outcome of one case cannot hide or cause a
            // change in the next.
            window = MakeWindow();
            C3dObject* mine = AddSphere("mine");
            ASSERT_EQ(Doc().Selection().Add(mine, true), 0);
            PushDeleteOf(AddSphere("doomed"));
            ASSERT_EQ(SaveAs("mine"), 0);
            // The save just before emptied the ring, so this second deletion is the entry that top
            // points at below.
            PushDeleteOf(AddSphere("doomed too"));
            window->SetStateBits(CDocWindow::kFlagChanged, true);
            // The picture, the time and the resume state are set after the save. They are not in
            // mine.qv5, so a failed open that dropped them could not get them back by reading that
            // file again.
            Paint(0x00123456, 0x00654321);
            const double time = 2.5;
            Doc().Clock().SetCurrentScaledTime(&time, false);
            C3dRaytraceParm* parms = Doc().RaytraceParms();
            const int32_t resume[6] = {3, 0, 8, 0, 0, 0};
            std::copy(std::begin(resume), std::end(resume), parms->m_resume);
            parms->m_nRenderState = 4;
            // Taken last, once the whole state is set up, so that the later comparison covers what
            // the window held just before the attempt.
            const uint32_t flags = window->Flags();
            CUndoableAction* top = Doc().UndoRing().TopAction();
            ASSERT_NE(top, nullptr);
            const uint32_t objects = Doc().ObjectSystem()->Count();

            const CFileSp file(PathOf(c.name).c_str());
            // With spec given no dialog is asked. The option key is set in mode 2 alone, where the
            // merge would deselect before reading: the selection must still come through a
            // failure.
            EXPECT_EQ(
                window->OpenOrMergeDocument({.merge = merge, .spec = &file, .optionKey = mode == 2}), c.code);
            EXPECT_EQ(Doc().Selection().Count(), 1u);
            // Compares the pointer and not the name: it has to be the very same object, not an
            // equal one made again from a file.
            EXPECT_EQ(Doc().Selection().First(), mine);

            EXPECT_NE(Find("mine", C3dBase::kFamObject, kClassSphere), nullptr);
            EXPECT_EQ(Doc().ObjectSystem()->Count(), objects);
            EXPECT_STREQ(Doc().Title(), "mine");
            EXPECT_STREQ(Doc().FileSpec().Name(), PathOf("mine.qv5").c_str());
            EXPECT_EQ(window->Flags(), flags);
            EXPECT_EQ(Doc().UndoRing().TopAction(), top);
            EXPECT_EQ(PixelAt(1, 0), 0x00123456u);
            EXPECT_EQ(PixelAt(0, 0), 0x00654321u);
            // Exact comparison is sound here, as 2.5 has an exact binary form and the time should
            // not have been computed anew.
            EXPECT_EQ(Doc().Clock().CurrentScaledTime(), time);
            EXPECT_EQ(parms->m_nRenderState, 4);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(parms->m_resume[i], resume[i]) << i;

            const COpenFailure& failure = window->OpenFailure();
            EXPECT_EQ(failure.Code(), c.code);
            EXPECT_EQ(failure.Reason(), c.reason);
            EXPECT_EQ(failure.DamagedAt(), c.damagedAt);
            EXPECT_TRUE(failure.Kept());
            const std::string text = failure.Text(COpenFailure::kInWindow);
            EXPECT_NE(text.find(c.words), std::string::npos) << text;
            EXPECT_NE(
                text.find("nothing was opened and the scene in the window is as it was."), std::string::npos)
                << text;
        }
    // A file that reads clears what a failure told.
    const CFileSp whole(PathOf("whole.qv5").c_str());
    // The window is the one left by the last case, so it still holds a failure that this
    // successful open has to clear.
    ASSERT_EQ(window->OpenOrMergeDocument({.spec = &whole}), 0);
    EXPECT_FALSE(window->OpenFailure().Failed());
}

TEST_F(DocWindowFiles, AMergeLeavesSaveEnabledAndOpeningEmptiesTheRing)
{
    auto source = MakeWindow();
    // The source document is made current before elements are created for it and before it is
    // saved. After it is gone the fixture's document is made current in the same way.
    source->Document().MakeCurrent();
    {
        C3dBase* ball = SceneFactoryFor(C3dBase::kFamObject, kClassSphere)();
        ball->SetName("merged");
        ASSERT_EQ(source->Document().ObjectSystem()->Register(ball), 0);
    }
    gChosen = CFileSp(PathOf("other").c_str());
    ASSERT_EQ(source->SaveDocument({.saveAs = true}), 0);
    source.reset();
    Doc().MakeCurrent();

    ASSERT_EQ(SaveAs("mine"), 0);
    ASSERT_TRUE(window->EnableSaveOnChange());
    const CFileSp other(PathOf("other.qv5").c_str());
    ASSERT_EQ(window->OpenOrMergeDocument({.merge = true, .spec = &other}), 0);
    EXPECT_NE(Find("merged", C3dBase::kFamObject, kClassSphere), nullptr);
    // Merged elements are not in mine.qv5, so the document is changed and no longer as saved,
    // though it keeps its title.
    EXPECT_FALSE(window->EnableSaveOnChange());
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_STREQ(Doc().Title(), "mine");

    // Opening (and reverting) over a ring that holds a deletion: the ring goes before the scene.
    C3dObject* target = AddSphere("target");
    C3dObject* aimer = AddSphere("aimer");
    // The aimer tracks target and the member is linked to it, and both are then deleted, while
    // target stays in the scene. The ring thus holds objects that refer to a live one. If the
    // scene went first, emptying the ring would deal with links to an object already destroyed.
    ASSERT_EQ(aimer->SetTrackObject(target), 0);
    C3dObject* member = AddSphere("member");
    ASSERT_EQ(member->LinkTo(target, {.keepKeys = true}), 0);
    PushDeleteOf(aimer);
    PushDeleteOf(member);
    // A deleted object whose material shows a picture of the scene's picture list, which the open
    // replaces.
    C3dObject* pictured = AddSphere("pictured");
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    pictured->SetMaterial(material);
    C3dCImage* picture = nullptr;
    ASSERT_EQ(CPictTexture::CImageList::Global()->AddImage(picture, 4, 2), 0);
    CPictTexture* texture = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(texture, picture), 0);
    material->SetChannelTexture(texture, 2, 1);
    PushDeleteOf(pictured);
    ASSERT_EQ(window->OpenOrMergeDocument({.spec = &other}), 0);
    // A real open gives the document a file of its own, so neither mark may remain, unlike after
    // the merge above.
    EXPECT_EQ(window->Flags() & (CDocWindow::kFlagChanged | CDocWindow::kFlagUntitled), 0u);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_TRUE(window->EnableSaveOnChange());
    EXPECT_STREQ(Doc().Title(), "other");
    PushDeleteOf(static_cast<C3dObject*>(Find("merged", C3dBase::kFamObject, kClassSphere)));
    // Opens the same file again, as reverting does. The deleted object must come back from the
    // file, because the ring that could have restored it is empty.
    ASSERT_EQ(window->OpenDocument(other), 0);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_NE(Find("merged", C3dBase::kFamObject, kClassSphere), nullptr);
}

TEST_F(DocWindowFiles, TheKeptImageTravelsWithTheSceneAndItsResumeState)
{
    SDocSettingsData& settings = Doc().DocSettings()->Data();
    Paint(0x00123456, 0x00654321);
    C3dRaytraceParm* parms = Doc().RaytraceParms();
    const int32_t resume[6] = {3, 0, 8, 0, 0, 0};
    // The resume values and state go in before the save and are looked for in the reader, so they
    // have to travel with the file.
    std::copy(std::begin(resume), std::end(resume), parms->m_resume);
    parms->m_nRenderState = 4;
    ASSERT_EQ(SaveAs("pictured"), 0);
    ASSERT_TRUE(std::filesystem::exists(PathOf("pictured.bmp")));
    std::copy(std::begin(resume), std::end(resume), settings.renderProgress);

    auto reader = MakeWindow();
    ASSERT_EQ(reader->OpenDocument(CFileSp(PathOf("pictured.qv5").c_str())), 0);
    // Puts the reader in the fixture's place, so that Doc() and PixelAt look at the opened
    // document; the reset then destroys the old window.
    window.swap(reader);
    reader.reset();
    EXPECT_EQ(PixelAt(1, 0), 0x00123456u);
    EXPECT_EQ(PixelAt(0, 0), 0x00654321u);
    EXPECT_NE(window->ViewState() & 0x4, 0u);
    EXPECT_EQ(window->ViewState() & 0x1, 0u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Doc().RaytraceParms()->m_resume[i], resume[i]) << i;
    EXPECT_EQ(window->RenderFlags() & CDocWindow::kRenderSceneChanged, 0u);
    EXPECT_TRUE(window->SceneExportPending());
    EXPECT_EQ(std::string(window->SceneExportPath()), PathOf("pictured.vok"));

    // A companion that cannot be read: a white image and no resume state.
    Write("pictured.bmp", "not a picture");
    // The unreadable companion does not make the open fail: the scene is read and just the picture
    // and its progress are given up.
    ASSERT_EQ(window->OpenDocument(CFileSp(PathOf("pictured.qv5").c_str())), 0);
    EXPECT_EQ(PixelAt(1, 0), 0x00FFFFFFu);
    // (1, 0) had the first colour of the pattern and (5, 7) the second, as 12 divides by 3. Both
    // have to be white now, so no part of the former picture may remain.
    EXPECT_EQ(PixelAt(5, 7), 0x00FFFFFFu);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Doc().RaytraceParms()->m_resume[i], 0) << i;
    EXPECT_EQ(Doc().RaytraceParms()->m_nRenderState, C3dRaytraceParm::kStateRestart);
}

TEST_F(DocWindowFiles, BlankImagesCountAsNoImage)
{
    struct SCase {
        uint32_t colour;
        uint32_t other;
        bool content;
    };
    // The comparison takes in all 32 bits: 0xFFFFFFFF is white in its lower three bytes and still
    // counts as content. A second colour one step from white, on about a third of the pixels, is
    // enough as well.
    for (const SCase& c : {SCase {0x00FFFFFF, 0x00FFFFFF, false}, SCase {0x00336699, 0x00336699, true},
             SCase {0x00FFFFFF, 0x00FFFFFE, true}, SCase {0xFFFFFFFF, 0xFFFFFFFF, true}}) {
        SCOPED_TRACE(c.colour);
        Paint(c.colour, c.other);
        // Starts as the opposite of the expected answer, so the check fails if the function
        // returns without setting it.
        bool content = !c.content;
        ASSERT_EQ(CDocWindow::ImageHasContent(Doc().RenderImage(), content), 0);
        EXPECT_EQ(content, c.content);
    }
    bool none = true;
    // A null image is an error, but the answer is still written: none begins as true and must come
    // back false.
    EXPECT_EQ(CDocWindow::ImageHasContent(nullptr, none), kErrMemory);
    EXPECT_FALSE(none);

    // Opened with an all-white companion the window shows the scene.
    Paint(0x00FFFFFF, 0x00FFFFFF);
    ASSERT_EQ(SaveAs("blank"), 0);
    auto reader = MakeWindow();
    ASSERT_EQ(reader->OpenDocument(CFileSp(PathOf("blank.qv5").c_str())), 0);
    // The two view bits stand the other way round than after opening a scene with a real picture.
    EXPECT_NE(reader->ViewState() & 0x1, 0u);
    EXPECT_EQ(reader->ViewState() & 0x4, 0u);
}

TEST_F(DocWindowFiles, CompanionNamesAndThePreferenceOff)
{
    const std::string folderWithDot = PathOf("v1.2");
    std::filesystem::create_directories(folderWithDot);
    // The folder's name has a dot and the file's has none. A search for the last dot in the whole
    // path would cut it at "v1".
    gChosen = CFileSp((folderWithDot + "/scene").c_str());
    Paint(0x00102030, 0x00102030);
    ASSERT_EQ(window->SaveDocument({.saveAs = true}), 0);
    EXPECT_TRUE(std::filesystem::exists(folderWithDot + "/scene.qv5"));
    EXPECT_TRUE(std::filesystem::exists(folderWithDot + "/scene.bmp"));
    EXPECT_EQ(std::string(window->SceneExportPath()), folderWithDot + "/scene.vok");

    // With the preference off an existing companion is neither read nor written.
    PrefsBlock().imageWithScene = 0;
    const std::string bmp = folderWithDot + "/scene.bmp";
    const std::string before = ReadAll(bmp);
    // A new colour, so that a companion written in spite of the preference would differ from the
    // bytes read before.
    Paint(0x00405060, 0x00405060);
    ASSERT_EQ(window->SaveDocument({.saveAs = false}), 0);
    EXPECT_EQ(ReadAll(bmp), before);
    auto reader = MakeWindow();
    CFileSp spec((folderWithDot + "/scene.qv5").c_str());
    // The spec is changed in place: it goes in as the scene's path and comes back as the
    // companion's, even though the preference stops the reading.
    EXPECT_EQ(reader->LoadKeptImage(spec), kErrCancelled);
    EXPECT_STREQ(spec.Name(), bmp.c_str());
    ASSERT_EQ(reader->OpenDocument(CFileSp((folderWithDot + "/scene.qv5").c_str())), 0);
    EXPECT_EQ(ReadAll(bmp), before);
    window.swap(reader);
    EXPECT_EQ(PixelAt(3, 3), 0x00FFFFFFu);
    EXPECT_EQ(Doc().RaytraceParms()->m_nRenderState, C3dRaytraceParm::kStateRestart);
}

TEST_F(DocWindowFiles, SettingsWithoutAnEnvironmentRewriteTheFileSafely)
{
    // Without an environment the settings go to the document's own file, so a document that has
    // none yet is answered with kErrFileNotFound.
    EXPECT_EQ(window->SaveDocSettings(nullptr), kErrFileNotFound);
    ASSERT_EQ(SaveAs("settings"), 0);
    // Changed after the save, so the reader can find 12 only if SaveDocSettings itself put it in
    // the file.
    ASSERT_EQ(Doc().Clock().SetFrameRate(12), 0);
    ASSERT_EQ(window->SaveDocSettings(nullptr), 0);
    EXPECT_TRUE(TemporaryFiles().empty());
    auto reader = MakeWindow();
    ASSERT_EQ(reader->OpenDocument(CFileSp(PathOf("settings.qv5").c_str())), 0);
    EXPECT_DOUBLE_EQ(reader->Document().Clock().FrameRate(), 12);

    // A file that is not a scene document stays as it was.
    Write("junk.qv5", "junk");
    // Points the document at the junk file without opening it, so that the rewriting meets
    // contents it cannot take.
    Doc().SetFileSpec(CFileSp(PathOf("junk.qv5").c_str()));
    EXPECT_NE(window->SaveDocSettings(nullptr), 0);
    EXPECT_EQ(ReadAll(PathOf("junk.qv5")), "junk");
    EXPECT_TRUE(TemporaryFiles().empty());
    // Unlike the document settings, the family settings do not fall back to the document's file
    // when the environment is null.
    EXPECT_EQ(window->SaveFamilySettings(nullptr), kErrParam);
}

TEST_F(DocWindowFiles, ANewDocumentTakesTheCamerasSkySunAndClipboard)
{
    for (const bool copySky : {true, false}) {
        SCOPED_TRACE(copySky);
        PrefsBlock().copySky = copySky ? 1 : 0;
        auto old = MakeWindow();
        CTelmo3dDocument& from = old->Document();
        // Moves the top camera to a place that a new document would not be expected to have. The
        // cameras are carried over in both passes, whatever the sky preference says.
        from.StandardCamera(C3dDocument::kTop)->SetLinkPosition(C3dVector(7, 8, 9), false);
        C3dSky* sky = from.Sky();
        C3dLight* sun = from.Sun();
        ASSERT_NE(sky, nullptr);
        ASSERT_NE(sun, nullptr);
        C3dBase* clipped = SceneFactoryFor(C3dBase::kFamObject, kClassSphere)();
        ASSERT_EQ(from.Clipboard()->Register(clipped), 0);

        auto fresh = MakeWindow();
        CTelmo3dDocument& to = fresh->Document();
        // Remembered before the carry, because with the preference off this very sky has to
        // remain.
        C3dSky* ownSky = to.Sky();
        ASSERT_EQ(CDocWindow::CarrySkyToNewDocument(*old, *fresh), 0);
        C3dVector top;
        to.StandardCamera(C3dDocument::kTop)->WorldPosition(top);
        EXPECT_NEAR(top.x, 7, 1e-9);
        EXPECT_NEAR(top.z, 9, 1e-9);
        // The same pointer means that the sky is moved and not copied. It must then belong to the
        // new document's object system, or the old window would take it along when it is
        // destroyed.
        EXPECT_EQ(to.Sky(), copySky ? sky : ownSky);
        EXPECT_EQ(to.Sky()->System(), to.ObjectSystem());
        EXPECT_EQ(to.Sun() == sun, copySky);
        EXPECT_EQ(to.Sun()->System(), to.ObjectSystem());
        EXPECT_EQ(to.Clipboard()->Count(), 1u);
        // The clipboard's element is moved as well: one in the new document, none left in the old.
        EXPECT_EQ(from.Clipboard()->Count(), 0u);
        // The old window goes with nothing of the new one's.
        old.reset();
        to.MakeCurrent();
        bool changed = false;
        // Evaluating the scene after the old window is gone uses what was carried over, so a link
        // still leading into the old document would come to light here.
        EXPECT_EQ(to.EvaluateAt(changed), 0);
    }
}

TEST_F(DocWindowFiles, WritingTheKeptImageClearsTheCoverageMarksARenderWantsCleared)
{
    EXPECT_EQ(window->SaveKeptImage(), kErrParam) << "a document without a file has no companion name";
    ASSERT_EQ(SaveAs("marks"), 0);
    Paint(0x7F102030, 0x7F102030);
    ASSERT_EQ(window->SaveKeptImage(), 0);
    // With no change of the scene pending, the save leaves the top byte alone. After the change
    // below the same call turns 0x7F102030 into 0x00102030: the marks go and the colour stays.
    EXPECT_EQ(PixelAt(2, 2), 0x7F102030u);
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, false);
    ASSERT_NE(window->RenderFlags() & CDocWindow::kRenderSceneChanged, 0u);
    ASSERT_EQ(window->SaveKeptImage(), 0);
    EXPECT_EQ(PixelAt(2, 2), 0x00102030u);
    // The last pixel, at 23, 15, shows that the clearing reaches the far corner of the image.
    EXPECT_EQ(PixelAt(kWidth - 1, kHeight - 1), 0x00102030u);
}

TEST_F(DocWindowFiles, AReopenedSceneLooksThroughTheCameraItWasSavedWith)
{
    for (const char* name : {"perspective", "top", "director"}) {
        SCOPED_TRACE(name);
        auto* camera = static_cast<C3dCamera*>(Find(name, C3dBase::kFamCamera, kClassBase));
        ASSERT_NE(camera, nullptr);
        // Set before the save, so that the file names this camera. The loop takes three, so an
        // open that falls back on one fixed camera fails in at least two passes.
        Doc().SetActiveCamera(camera);
        const std::string file = std::string(name) + ".qv5";
        ASSERT_EQ(SaveAs(file), 0);
        // Another camera is active in between, so the open must take the file's.
        Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kDirector) == camera
                ? Doc().StandardCamera(C3dDocument::kPerspective)
                : Doc().StandardCamera(C3dDocument::kDirector));
        ASSERT_EQ(Open(file), 0);
        ASSERT_NE(Doc().ActiveCamera(), nullptr);
        // Compared by name, because opening replaces the scene and the old camera pointer is not
        // to be used any more.
        EXPECT_STREQ(Doc().ActiveCamera()->Name(), name);
    }
}

// A scene keeps some of its values only as keys: the terrain's colour table and the ball's place
// between its two keys. Opened again, it is brought to its stored time, so its picture is the one
// the scene gave before it was saved.
TEST_F(DocWindowFiles, AReopenedSceneRendersAtItsStoredTime)
{
    auto* terrain
        = static_cast<C3dHeightField*>(Add(SceneFactoryFor(C3dBase::kFamObject, kClassHeightField), "hill"));
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->SetGridSize(17), 0);
    {
        // The elevations are touched within this block, while the memory is held for writing.
        // Afterwards the bounds are brought up to date first and then the cell grid is built, so
        // both match the new heights.
        C3dHeightField::CMemHolder hold(*terrain, true);
        ASSERT_TRUE(hold.IsHeld());
        for (int32_t r = 0; r < 17; ++r)
            for (int32_t c = 0; c < 17; ++c)
                terrain->Elevations()[c + r * 17] = uint16_t(30000 + 1500 * ((c + r) % 5));
        terrain->UpdateBounds();
        ASSERT_EQ(terrain->RebuildCellGrid(true, C3dHeightField::kClipLow, C3dHeightField::kClipHigh), 0);
    }
    // Twelve units wide about the origin, its heights squeezed to a gentle relief above the ground.
    C34Matrix place;
    // Seventeen cells of 12/17 make a side of 12 units. The full height range of 65535 becomes 4
    // units, and as the heights run from 30000 to 36000 the relief is 6000 * 4 / 65535, about 0.37
    // units.
    place.m[0] = place.m[8] = 12.0 / 17;
    place.m[4] = 4.0 / 65535;
    place.SetTranslation(0, 0.3, 0);
    terrain->SetLinkMatrix(place);
    C3dMaterial* grass = C3dMaterial::CreateDefault();
    ASSERT_NE(grass, nullptr);
    terrain->SetMaterial(grass);
    const std::vector<CImVector> red(256, CImVector(0x00FF2020u));
    ASSERT_EQ(terrain->SetColorTable(red.data()), 0);
    bool changed = false;
    // Records the red table as a key at time 0. The reopened terrain gets its colours back when
    // the scene is evaluated at its stored time.
    ASSERT_EQ(terrain->AddKey(0, changed, C3dHeightField::kTrackGradient), 0);
    C3dObject* ball = AddSphere("ball");
    // The keys put the ball at x = -2 at time 0 and x = 2 at time 2, so at time 1 it is halfway,
    // at 0. That place is in neither key, so the reader has to evaluate the track to find it.
    ball->SetLinkPosition(C3dVector(-2, 1.5, 0), false);
    ASSERT_EQ(ball->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    ball->SetLinkPosition(C3dVector(2, 1.5, 0), false);
    ASSERT_EQ(ball->AddKey(2, changed, C3dObject::kTrackLocation), 0);
    Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kDirector));
    Doc().EnvParms().m_nFlags &= ~C3dEnvParm::kAntiAlias;
    ASSERT_EQ(Doc().RebuildObjectTables(false), 0);
    const double second = 1;
    ASSERT_EQ(Doc().SetTime(&second, true), 0);
    C3dVector between;
    ball->WorldPosition(between);
    ASSERT_NEAR(between.x, 0, 1e-9);

    // Renders the whole image of a window and copies it out row by row. A pixel that cannot be
    // read counts as 0, and both windows go through the same steps, so the two lists can be
    // compared directly.
    const auto render = [](CDocWindow& w) {
        w.SetViewState(CDocWindow::kViewImage);
        // Every pixel again, whatever picture and resume state the file kept.
        w.Document().RaytraceParms()->MarkChanged();
        w.RequestRender(CDocWindow::kRenderPending | CDocWindow::kRenderSceneChanged);
        EXPECT_EQ(w.Render(), kErrNone);
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                CImage* image = w.Document().RenderImage();
                const CiRect all = image->TotalArea();
                const CImNavigator nav(image, &all);
                out.push_back(nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0);
            }
        return out;
    };
    const std::vector<uint32_t> before = render(*window);
    // A pixel counts when its red is more than twice its green plus 16. The table's colour passes,
    // 255 against 2 * 32 + 16 = 80, while white does not, 255 against 526.
    size_t reddish = 0;
    for (const uint32_t p : before)
        reddish += ((p >> 16) & 0xFF) > 2 * ((p >> 8) & 0xFF) + 16 ? 1 : 0;
    // A twentieth of 384 pixels is 19, so at least 20 must be reddish. Otherwise two pictures
    // without the terrain's colours could agree and prove nothing about the table.
    ASSERT_GT(reddish, before.size() / 20) << "the colour table is seen";

    ASSERT_EQ(SaveAs("keyed"), 0);
    auto reader = MakeWindow();
    ASSERT_EQ(reader->OpenDocument(CFileSp(PathOf("keyed.qv5").c_str())), 0);
    EXPECT_DOUBLE_EQ(reader->Document().Clock().CurrentScaledTime(), 1);
    // Both pictures through the director, whichever camera the file names.
    reader->Document().SetActiveCamera(reader->Document().StandardCamera(C3dDocument::kDirector));
    // The pictures must agree in every bit of every pixel, with no tolerance, so a small shift of
    // the ball or a lost table fails.
    EXPECT_TRUE(render(*reader) == before);
    // The reader is destroyed when the test ends, before TearDown, so the fixture's document is
    // made current again first.
    Doc().MakeCurrent();
}

// The sky lab's switches and values, given to an animated sky (every channel keyed, as a scene made
// with automatic keys has it) and saved: opened again, the sky reads back as it was given. A value
// changed while its group is off is the one the reopened scene's keys must not take back.
TEST_F(DocWindowFiles, TheSkyLabsSwitchesAndValuesComeBackFromTheSavedScene)
{
    struct SCase {
        const char* what;
        // Works on a record read from the sky, so a case sets just the values it is about and
        // leaves the others as they were. The second function looks at a record read after
        // reopening.
        void (*change)(CSkySettings&);
        void (*expect)(const CSkySettings&);
    };
    const SCase cases[] = {
        {"fog off after a typed density",
            [](CSkySettings& r) { r.m_fogOn = 1, r.m_fogDensity = 42, r.m_fogOn = 0; },
            [](const CSkySettings& r) {
                EXPECT_EQ(r.m_fogOn, 0);
                EXPECT_FLOAT_EQ(r.m_fogDensity, 42);
            }},
        {"haze off with a new density and height",
            [](CSkySettings& r) { r.m_hazeOn = 0, r.m_hazeDensity = 30, r.m_hazeHeight = 20; },
            [](const CSkySettings& r) {
                EXPECT_EQ(r.m_hazeOn, 0);
                EXPECT_FLOAT_EQ(r.m_hazeDensity, 30);
                EXPECT_NEAR(r.m_hazeHeight, 20, 1e-4);
            }},
        {"shadows off with a new intensity",
            [](CSkySettings& r) { r.m_shadowsOn = 0, r.m_shadowIntensity = 35; },
            [](const CSkySettings& r) {
                EXPECT_EQ(r.m_shadowsOn, 0);
                EXPECT_NEAR(r.m_shadowIntensity, 35, 1e-4);
            }},
        {"colour perspective off with a new colour",
            [](CSkySettings& r) {
                r.m_perspectiveOn = 0;
                r.m_perspectiveColor[0] = 20, r.m_perspectiveColor[1] = 40, r.m_perspectiveColor[2] = 60;
            },
            [](const CSkySettings& r) {
                EXPECT_EQ(r.m_perspectiveOn, 0);
                EXPECT_EQ(r.m_perspectiveColor[1], 40);
            }},
        {"fog and rainbows on, clouds off, a new cover",
            [](CSkySettings& r) {
                r.m_fogOn = 1, r.m_fogThickness = 25, r.m_rainbowsOn = 1, r.m_stratusOn = 0,
                r.m_cumulusOn = 0, r.m_cloudCover = 60;
            },
            [](const CSkySettings& r) {
                EXPECT_EQ(r.m_fogOn, 1);
                EXPECT_NEAR(r.m_fogThickness, 25, 1e-3);
                EXPECT_EQ(r.m_rainbowsOn, 1);
                // The two switches are added up, so a sum of 0 asks for both cloud layers to be
                // off in one check.
                EXPECT_EQ(r.m_stratusOn + r.m_cumulusOn, 0);
                EXPECT_NEAR(r.m_cloudCover, 60, 1e-4);
            }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fetched anew in each pass, because the open at the end of the pass before replaced the
        // scene and its sky. The cases build on one another: a pass begins with the values that
        // the last one saved.
        C3dSky* sky = Doc().Sky();
        ASSERT_NE(sky, nullptr);
        bool changed = false;
        // Keys the full range of channels at time 0, from 0 to kChannels - 1. On reopening these
        // keys are evaluated, so a change that went into the sky but not into its keys would be
        // overwritten.
        ASSERT_EQ(sky->AddKeysInRange(0, changed, 0, C3dSky::kChannels - 1), 0);
        CSkySettings record;
        bool sunChanged = false;
        ReadSkySettings(record, *sky, nullptr, sunChanged);
        // A copy from before the change: ApplySkySettings gets both records, the new one and what
        // it is to be measured against.
        const CSkySettings previous = record;
        c.change(record);
        ASSERT_EQ(ApplySkySettings(record, previous, *sky, nullptr, true, nullptr), 0);
        // Read after the settings are applied, as these are the flags that the file has to bring
        // back.
        const uint32_t flags = sky->Flags();

        ASSERT_EQ(SaveAs("sky.qv5"), 0);
        ASSERT_EQ(Open("sky.qv5"), 0);
        C3dSky* back = Doc().Sky();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Flags(), flags);
        CSkySettings read;
        ReadSkySettings(read, *back, nullptr, sunChanged);
        c.expect(read);
    }
}
