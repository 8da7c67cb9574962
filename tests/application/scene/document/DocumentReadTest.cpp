/*
 * Writes scene files into a scratch folder, opens or merges them into a live document and checks
 * what that document holds afterwards. Most tests build a second document, save it, drop it and
 * read the file back into the fixture's document, whose one sphere "old" tells by its presence
 * whether the old scene was replaced or kept. The current document, the family table and the
 * picture list are shared between documents, so the helpers and the fixture put them back after
 * use. A plain success gives 0, a successful read of an older format gives kOlderForm, and the
 * error codes tested here come with an unchanged scene.
 */
#include "application/editing/undo/DeleteAction.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dCamera.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/files/Win2Bytes.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/scene/document/DocumentFixture.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/PoolFailures.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A document set up as a new one: its standard cameras, memory dots, sky and sun.
template<typename Document> std::unique_ptr<Document> NewDocument()
{
    const pool_failures::CSetUpScope setUp;
    auto doc = std::make_unique<Document>();
    doc->Initialize();
    // EXPECT rather than ASSERT: a gtest ASSERT returns without a value, which a function that
    // returns a pointer can't do.
    EXPECT_EQ(doc->PrepareLoadedScene({}), 0);
    return doc;
}

// Registers a new sphere, links it under parent if one is given, and rebuilds the tables last, so
// that ObjectCount and the table lookups already include it when the caller gets the pointer. The
// object system owns the sphere; callers must not delete it.
C3dObject* AddSphere(C3dDocument& doc, const char* name, C3dObject* parent = nullptr)
{
    const pool_failures::CSetUpScope setUp;
    auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
    sphere->SetName(name);
    EXPECT_EQ(doc.ObjectSystem()->Register(sphere), 0);
    if (parent != nullptr) {
        EXPECT_EQ(sphere->LinkTo(parent, {.keepKeys = true}), 0);
    }
    EXPECT_EQ(doc.RebuildObjectTables(false), 0);
    return sphere;
}

// Any result code but 0 gives null, so callers can't tell a missing element from a failed lookup.
C3dBase* Find(const C3dDocument& doc, const char* name, uint32_t family, uint32_t classTag = kClassBase)
{
    C3dBase* element = nullptr;
    return doc.ObjectSystem()->FindByName(name, family, classTag, element) == 0 ? element : nullptr;
}

// The lookup is limited to the sphere class, so an object of another class with the same name,
// such as a cube, is not found. A null result passes through the cast as null.
C3dObject* FindObject(const C3dDocument& doc, const char* name)
{
    return static_cast<C3dObject*>(Find(doc, name, C3dBase::kFamObject, kClassSphere));
}

uint32_t CountOf(const C3dDocument& doc, uint32_t family, uint32_t classTag)
{
    uint32_t count = 0;
    EXPECT_EQ(doc.ObjectSystem()->CountOfKind(family, classTag, count), 0);
    return count;
}

// The fixture's doc is the target of the opens and merges; scenes to be read come from short-lived
// source documents or from bytes written by hand.
class DocumentRead : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        const pool_failures::CSetUpScope setUp;
        // The guard is set up before the document is made and dropped after it, so it covers the
        // document's whole life.
        m_pictures.emplace();
        // If this fails, SetUp ends with doc still null. gtest then skips the test body but still
        // runs TearDown, whose resets accept an empty pointer.
        ASSERT_TRUE(PictureListGuard::Ready());
        // The family table is reached through a static accessor, so names and colours set by one
        // test would show in the next; it is reset before and after each test.
        CFamilyTable::ResetDefaults();
        doc = NewDocument<TestDocument>();
        AddSphere(*doc, "old");
    }
    void TearDown() override
    {
        doc.reset();
        m_pictures.reset();
        CFamilyTable::ResetDefaults();
        ResourceEnvTest::TearDown();
    }

    // Writes source's scene as name; doc stays the current document.
    void Save(C3dDocument& source, const std::string& name)
    {
        const pool_failures::CSetUpScope setUp;
        source.MakeCurrent();
        {
            // The inner block ends the environment's life before Save returns, so a test never
            // opens the file while it is still held for writing.
            auto env = Open(name);
            ASSERT_TRUE(env->IsValid());
            ASSERT_EQ(source.WriteScene(env.get()), 0);
        }
        doc->MakeCurrent();
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        ScratchFolder::Write(PathOf(name), bytes);
    }
    // Hands back the result code unjudged, since tests expect 0, kOlderForm or an error. With the
    // defaults the file replaces the scene; takeSky is used here only together with merge.
    int32_t OpenFile(C3dDocument& target, const std::string& name, bool merge = false, bool takeSky = false)
    {
        return target.OpenScene(CFileSp(PathOf(name).c_str()), {.takeSky = takeSky, .merge = merge});
    }
    // The document still holds its scene: its object, cameras, sky and sun, and evaluates; its undo
    // ring still holds the last action.
    void ExpectSceneKept(C3dDocument& target, C3dObject* old, const CUndoableAction* top)
    {
        // Compares the pointer and not just the name: it has to be the very object the document
        // held before the open.
        EXPECT_EQ(FindObject(target, "old"), old);
        EXPECT_NE(target.ActiveCamera(), nullptr);
        EXPECT_NE(target.Sky(), nullptr);
        // A sky left over from a half-read scene would belong to another object system.
        EXPECT_EQ(target.Sky()->System(), target.ObjectSystem());
        bool changed = false;
        // Evaluating goes through the scene's elements, so the scene is checked for use and not
        // only for its pointers.
        EXPECT_EQ(target.EvaluateAt(changed), 0);
        EXPECT_EQ(target.UndoRing().TopAction(), top);
    }
    // An empty delete action is enough to make the ring non-empty. Tests then tell a cleared ring,
    // whose top is null, from an untouched one, whose top is this action. It is not deleted here:
    // once pushed it belongs to the ring.
    void PushAnAction(C3dDocument& target)
    {
        const pool_failures::CSetUpScope setUp;
        auto* action = new CDeleteAction(target.ObjectSystem());
        ASSERT_TRUE(action->IsValid());
        ASSERT_EQ(target.UndoRing().Push(action), 0);
        ASSERT_NE(target.UndoRing().TopAction(), nullptr);
    }

    // A second-format file with one cube, its sky and, unless short, its whole record.
    void WriteQvc(const std::string& name, bool damaged)
    {
        auto env = Open(name);
        win2test::SObject cube;
        cube.name = "Block";
        cube.offset = C34Matrix();
        std::string record = win2test::ObjectRecord(cube);
        // The cut leaves 100 bytes of the object record, and opening such a file ends in
        // kErrInvalidFormat. The sky is stored in both cases, so the two files differ in the
        // cube's record alone.
        if (damaged)
            record.resize(100);
        ASSERT_EQ(Store(env.get(), CResRef("C3dCube", 7), record), 0);
        ASSERT_EQ(Store(env.get(), CResRef("C3dBaseSky", 1), std::string(376, '\0')), 0);
    }

    // Members are destroyed in reverse order of declaration, which would drop m_pictures before
    // doc; the explicit resets in TearDown keep the needed order.
    std::unique_ptr<TestDocument> doc;
    std::optional<PictureListGuard> m_pictures;
};

} // namespace

// Saves a scene with different active cameras and opens each file into doc. A plain open has to
// replace the whole scene, take the title from the file name and clear the undo ring.
TEST_F(DocumentRead, ASavedSceneOpensWithItsTitleItsActiveCameraAndNoUndo)
{
    struct SCase {
        const char* active; // the camera active when saving; null for none
        const char* expected;
    };
    // With no active camera at saving time the open falls back to "director", so the first and
    // third cases expect the same name by different routes.
    for (const SCase& c : {SCase {nullptr, "director"}, SCase {"top", "top"}, SCase {"director", "director"},
             SCase {"perspective", "perspective"}}) {
        SCOPED_TRACE(c.expected);
        auto source = NewDocument<TestDocument>();
        AddSphere(*source, "ball");
        source->SetActiveCamera(
            c.active ? static_cast<C3dCamera*>(Find(*source, c.active, C3dBase::kFamCamera)) : nullptr);
        ASSERT_EQ(source->Clock().SetFrameRate(24), 0);
        // The suffix keeps the two "director" cases in separate folders: "director unmarked" and
        // "director". The file itself is scene.qv5 in each, so the title must come out as "scene",
        // without folder or extension.
        const std::string folder = std::string(c.expected) + (c.active ? "" : " unmarked");
        std::filesystem::create_directories(PathOf(folder));
        Save(*source, folder + "/scene.qv5");
        // The source is gone before the file is read, so whatever is found below came from the
        // file.
        source.reset();
        doc->MakeCurrent();

        // Without an action in the ring, the null check after the open would prove nothing.
        PushAnAction(*doc);
        ASSERT_EQ(OpenFile(*doc, folder + "/scene.qv5"), 0);
        EXPECT_STREQ(doc->Title(), "scene");
        EXPECT_EQ(doc->FileSpec(), CFileSp(PathOf(folder + "/scene.qv5").c_str()));
        ASSERT_NE(doc->ActiveCamera(), nullptr);
        EXPECT_STREQ(doc->ActiveCamera()->Name(), c.expected);
        // The mark bit must be clear on the active camera once the scene is open, whichever case
        // it was saved from.
        EXPECT_EQ(doc->ActiveCamera()->Flags() & C3dDocument::kActiveCameraMark, 0u);
        EXPECT_EQ(doc->UndoRing().TopAction(), nullptr);
        EXPECT_EQ(FindObject(*doc, "old"), nullptr);
        C3dObject* ball = FindObject(*doc, "ball");
        ASSERT_NE(ball, nullptr);
        EXPECT_DOUBLE_EQ(doc->Clock().FrameRate(), 24);
        // The scene is tied to the document: its standard cameras, sky, sun and tables.
        for (uint32_t i = 0; i < C3dDocument::kStandardCameras; ++i)
            EXPECT_STREQ(doc->StandardCamera(i)->Name(), C3dDocument::kStandardCameraNames[i]);
        EXPECT_EQ(CountOf(*doc, C3dBase::kFamSky, kClassBase), 1u);
        EXPECT_EQ(doc->Sky(), Find(*doc, C3dDocument::kSkyName, C3dBase::kFamSky));
        EXPECT_EQ(doc->Sun(), Find(*doc, C3dDocument::kSunName, C3dBase::kFamLight, kClassSunLight));
        EXPECT_EQ(doc->ObjectCount(), 3u); // the ball, the sun and the perspective camera
        // The open dropped the fixture's sphere. It is put back so that the next round's check for
        // its absence means something again.
        AddSphere(*doc, "old");
    }
}

// Two older formats are read, and kOlderForm is checked to be a success: the title and the scene
// have changed by the time it is returned.
TEST_F(DocumentRead, OlderFormsGive700OnlyAfterASuccessfulRead)
{
    WriteQvc("scene.qvc", false);
    ASSERT_EQ(OpenFile(*doc, "scene.qvc"), C3dDocument::kOlderForm);
    EXPECT_STREQ(doc->Title(), "scene");
    EXPECT_NE(Find(*doc, "Block", C3dBase::kFamObject, kClassCube), nullptr);
    EXPECT_EQ(FindObject(*doc, "old"), nullptr);

    // A flat file of the oldest form, with its document record: the view and the render sizes
    // come from its two rectangles.
    oldtest::SFile flat;
    // A flat file without this document record can't be opened; it ends in kErrNotFound, as the
    // failed-open test shows with nodocument.qv5.
    flat.document = true;
    oldtest::Bytes bytes = oldtest::FileOf(flat);
    const size_t record = 88;
    // Each pair gives an offset within the record and four 16-bit values written two bytes apart.
    // The first rectangle fills offsets 5782 to 5789 and the second follows directly at 5790; in
    // the file the first starts at 88 + 5782 = 5870.
    for (const auto& [at, values] : {std::pair<size_t, std::array<uint32_t, 4>> {5782, {10, 20, 110, 220}},
             std::pair<size_t, std::array<uint32_t, 4>> {5790, {0, 0, 120, 160}}})
        for (size_t i = 0; i < 4; ++i)
            oldtest::Set16(bytes.data() + record + at + 2 * i, values[i]);
    Write("flat.qv5", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(OpenFile(*doc, "flat.qv5"), C3dDocument::kOlderForm);
    EXPECT_STREQ(doc->Title(), "flat");
    const SDocSettingsData& settings = doc->DocSettings()->Data();
    // Sizes are stored width first, while the rectangles hold their vertical value first. From
    // {10, 20, 110, 220} the width is 220 - 20 = 200 and the height 110 - 10 = 100; {0, 0, 120,
    // 160} gives a render size of 160 by 120.
    EXPECT_EQ(settings.viewSize[0], 200);
    EXPECT_EQ(settings.viewSize[1], 100);
    EXPECT_EQ(settings.renderSize[0], 160);
    EXPECT_EQ(settings.renderSize[1], 120);
    // The render region keeps the four values in the file's order, unlike the render size. The
    // extra parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ(std::vector<int32_t>(settings.renderRegion, settings.renderRegion + 4),
        (std::vector<int32_t> {0, 0, 120, 160}));
    ASSERT_NE(doc->RenderImage(), nullptr);
    // The render image has to follow the size read from the file: 160 units in a row and 120 rows.
    EXPECT_EQ(doc->RenderImage()->UnitsPerRow(), 160u);
    EXPECT_EQ(doc->RenderImage()->TotalRows(), 120u);
}

// Each read of a scene starts a fresh picture list that takes over the document's pictures on a
// merge: after merges into a document that holds several pictures each is listed once, and the
// next open frees each once.
TEST_F(DocumentRead, MergingTwiceListsEveryPictureOnceAndTheNextOpenFreesThem)
{
    oldtest::SFile flat;
    flat.document = true;
    const oldtest::Bytes bytes = oldtest::FileOf(flat);
    Write("flat.qv5", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(OpenFile(*doc, "flat.qv5"), C3dDocument::kOlderForm);
    // Fetched after the open, because each read puts a fresh list in place. This reference is used
    // only until the first merge below.
    CPictTexture::CImageList& first = *CPictTexture::CImageList::Global();
    for (uint32_t i = 0; i < 2; ++i) {
        C3dCImage* picture = nullptr;
        ASSERT_EQ(first.AddImage(picture, 2, 1), 0);
    }
    // The second round matters: it merges into a list that was itself made by a merge and already
    // holds pictures taken over once.
    for (int merge = 0; merge < 2; ++merge) {
        SCOPED_TRACE(merge);
        // The merge replaces this list, so its pictures are copied out before the open and the
        // reference is not used after it.
        const CPictTexture::CImageList& before = *CPictTexture::CImageList::Global();
        std::vector<C3dCImage*> pictures;
        for (uint32_t i = 0; i < before.Count(); ++i)
            pictures.push_back(before[i].picture);
        ASSERT_GE(pictures.size(), 2u);
        ASSERT_EQ(OpenFile(*doc, "flat.qv5", true), C3dDocument::kOlderForm);
        const CPictTexture::CImageList& after = *CPictTexture::CImageList::Global();
        std::vector<C3dCImage*> listed;
        std::vector<CImNavigator*> navigators;
        for (uint32_t i = 0; i < after.Count(); ++i) {
            listed.push_back(after[i].picture);
            navigators.push_back(after[i].navigator);
        }
        // A count of 0 means the merge lost a picture; 2 means it was entered twice and would be
        // freed twice later.
        for (C3dCImage* picture : pictures)
            EXPECT_EQ(std::count(listed.begin(), listed.end(), picture), 1);
        // Equal pointers become neighbours once sorted, so adjacent_find returns end only if no
        // picture is listed twice. This also covers pictures the merge brought in. The navigators
        // get the same check, since no two entries may share one.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
        std::sort(navigators.begin(), navigators.end());
        EXPECT_EQ(std::adjacent_find(navigators.begin(), navigators.end()), navigators.end());
    }
    // A plain open lets go of the document's pictures, including those taken over twice.
    ASSERT_EQ(OpenFile(*doc, "flat.qv5"), C3dDocument::kOlderForm);
}

// Tries files that fail at different points of reading, each first as an open and then as a merge,
// and compares the document with its state before the attempt.
TEST_F(DocumentRead, AFailedOpenLeavesTheSceneClockAndSettingsAsTheyWere)
{
    // A scene document without family settings, written by hand.
    {
        auto source = NewDocument<TestDocument>();
        AddSphere(*source, "ball");
        source->MakeCurrent();
        auto env = Open("nofamilies.qv5");
        // WriteScene is bypassed and the parts are written one by one, which leaves the family
        // settings out. The settings take over the clock before they are written, so the file
        // carries the source's clock values.
        ASSERT_EQ(source->ObjectSystem()->Save(env.get()), 0);
        source->DocSettings()->TakeFromClock(source->Clock());
        ASSERT_EQ(source->DocSettings()->WriteTo(env.get()), 0);
        doc->MakeCurrent();
    }
    WriteQvc("damaged.qvc", true);
    Write("junk.qv5", "this is not a scene of any form");
    oldtest::SFile noDocument;
    const oldtest::Bytes flat = oldtest::FileOf(noDocument);
    Write("nodocument.qv5", std::string(flat.begin(), flat.end()));

    struct SCase {
        const char* file;
        int32_t expected;
    };
    C3dObject* old = FindObject(*doc, "old");
    // The frame rate and the title are set by hand to recognisable values, so a failed open that
    // had already taken the file's would show.
    ASSERT_EQ(doc->Clock().SetFrameRate(30), 0);
    doc->SetTitle("kept");
    // The base document refuses a scene without family settings on a plain open. The program's
    // document accepts the same lack, as the test after this one shows.
    for (const SCase& c : {SCase {"nofamilies.qv5", C3dDocument::kNoFamilySettings},
             SCase {"absent.qv5", kErrFileNotFound}, SCase {"damaged.qvc", kErrInvalidFormat},
             SCase {"junk.qv5", kErrInvalidFormat}, SCase {"nodocument.qv5", kErrNotFound}}) {
        SCOPED_TRACE(c.file);
        // Pushed anew in each round, because a merge that succeeds, as with the first file,
        // empties the ring.
        PushAnAction(*doc);
        const CUndoableAction* top = doc->UndoRing().TopAction();
        EXPECT_EQ(OpenFile(*doc, c.file), c.expected);
        ExpectSceneKept(*doc, old, top);
        EXPECT_STREQ(doc->Title(), "kept");
        EXPECT_DOUBLE_EQ(doc->Clock().FrameRate(), 30);
        // The three are the sphere "old", the sun and the perspective camera.
        EXPECT_EQ(doc->ObjectCount(), 3u);
        // A failed merge changes nothing either.
        EXPECT_EQ(
            OpenFile(*doc, c.file, true), c.expected == C3dDocument::kNoFamilySettings ? 0 : c.expected);
        // Merging doesn't need family settings, so this file's sphere does come in. It is removed
        // again to bring the count back to 3 for the files after it. The next round's title check
        // also shows that a successful merge keeps the title "kept".
        if (c.expected == C3dDocument::kNoFamilySettings) {
            ASSERT_NE(FindObject(*doc, "ball"), nullptr);
            doc->RemoveObject(FindObject(*doc, "ball"), true, 0);
        }
        EXPECT_EQ(doc->ObjectCount(), 3u);
    }
}

// Checks where the program's document gets its family table from: the file if it has one,
// otherwise the built-in table, with result 0 in both cases.
TEST_F(DocumentRead, TheProgramsDocumentTakesTheFilesFamiliesOrTheBuiltInOnes)
{
    auto product = NewDocument<CTelmo3dDocument>();
    // A name of 63 characters has to survive writing and reading in full.
    const std::string longName(63, 'r');
    {
        auto source = NewDocument<CTelmo3dDocument>();
        AddSphere(*source, "ball");
        CFamilyTable::Current().SetName(3, longName.c_str());
        CFamilyTable::Current().SetColour(3, 0x123456);
        source->MakeCurrent();
        auto env = Open("families.qv5");
        ASSERT_EQ(source->WriteScene(env.get()), 0);
        // Here the object system alone is stored, with neither document settings nor families, and
        // the open still has to succeed.
        auto bare = Open("nofamilies.qv5");
        ASSERT_EQ(source->ObjectSystem()->Save(bare.get()), 0);
    }
    product->MakeCurrent();
    // The source changed the shared table itself. Without this reset the checks below would pass
    // on the leftovers even if the file's families were never read.
    CFamilyTable::ResetDefaults();
    ASSERT_EQ(OpenFile(*product, "families.qv5"), 0);
    EXPECT_EQ(std::string(CFamilyTable::Current().Name(3)), longName);
    EXPECT_EQ(CFamilyTable::Current().Colour(3), 0x123456u);
    // Indices count from 0 and default names from 1, so index 4, which the source left alone,
    // reads "Family 5".
    EXPECT_STREQ(CFamilyTable::Current().Name(4), "Family 5");
    // The program's classes: its cameras and object system.
    EXPECT_NE(dynamic_cast<CTelmo3dCamera*>(product->StandardCamera(C3dDocument::kDirector)), nullptr);
    // The program puts its own factory in place for cameras, while spheres still come from the
    // general class.
    EXPECT_EQ(product->ObjectSystem()->FactoryFor(C3dBase::kFamCamera, kClassBase), &CTelmo3dCamera::New);
    EXPECT_EQ(product->ObjectSystem()->FactoryFor(C3dBase::kFamObject, kClassSphere), &C3dSphere::New);

    ASSERT_EQ(OpenFile(*product, "nofamilies.qv5"), 0);
    // The table held the first file's families until this open, so equality with the built-in one
    // shows that they were replaced and not just left alone.
    EXPECT_TRUE(CFamilyTable::Current() == CFamilyTable::BuiltIn());
    EXPECT_NE(FindObject(*product, "ball"), nullptr);
    // Other failures are passed on.
    testing::internal::CaptureStderr();
    // The capture keeps whatever the failed open writes to standard error out of the test output;
    // its text is not checked.
    EXPECT_EQ(OpenFile(*product, "absent.qv5"), kErrFileNotFound);
    testing::internal::GetCapturedStderr();
    // The product is dropped while it is the current document, so doc has to be made current again
    // before TearDown.
    product.reset();
    doc->MakeCurrent();
}

// A scene opened with each of its requests refused in turn: every refusal to the reader ends in a
// result code and leaves the document's own scene, sky and undo ring as they were; the open after
// them all reads the scene.
TEST_F(DocumentRead, AnOpenWithItsRequestsRefusedEndsInAClearErrorAndKeepsTheScene)
{
    {
        auto source = NewDocument<TestDocument>();
        AddSphere(*source, "ball");
        Save(*source, "refused.qv5");
    }
    C3dObject* old = FindObject(*doc, "old");
    bool opened = false;
    // Round n has the nth request refused, so each failed open gets a little further than the
    // last. Once n is larger than the number of requests an open makes, nothing is refused and the
    // open succeeds. The limit of 3000 only stops a run that never gets there, which the last
    // check reports.
    for (uint32_t n = 1; n < 3000 && !opened; ++n) {
        PushAnAction(*doc);
        const CUndoableAction* top = doc->UndoRing().TopAction();
        CMemPool::Data()->FailRequests(n, 0);
        const int32_t code = OpenFile(*doc, "refused.qv5");
        const uint64_t refused = CMemPool::Data()->RefusedRequests();
        const uint64_t refusedToTheReader = pool_failures::RefusedToTheCaller();
        // Refusing is switched off before the checks, which make requests of their own.
        CMemPool::Data()->FailRequests(0, 0);
        if (code == kErrNone) {
            // Two counts are used because not every refusal has to reach the reader. A successful
            // open may have had refusals that were dealt with below it, but none that were handed
            // to the reader.
            EXPECT_EQ(refusedToTheReader, 0u) << "request " << n << " was refused and the open succeeded";
            EXPECT_NE(FindObject(*doc, "ball"), nullptr) << "request " << n;
            opened = true;
        } else {
            // An open that fails with nothing refused has failed for some other reason, and trying
            // further rounds would prove nothing.
            ASSERT_NE(refused, 0u) << "request " << n << ": nothing was refused and the open failed";
            ASSERT_NO_FATAL_FAILURE(ExpectSceneKept(*doc, old, top)) << "request " << n;
        }
    }
    EXPECT_TRUE(opened);
}

TEST_F(DocumentRead, AChangeToTheActiveCameraIsMarkedForTheView)
{
    auto product = NewDocument<CTelmo3dDocument>();
    auto* camera = static_cast<CTelmo3dCamera*>(CTelmo3dCamera::New());
    ASSERT_EQ(product->ObjectSystem()->Register(camera), 0);
    EXPECT_EQ(camera->FactoryProc(), &CTelmo3dCamera::New);
    // Cleared first, since the set-up may already have marked a change.
    product->ClearCameraChanged();
    // The camera is registered but not active yet, so its notice must leave the document unmarked.
    // The same call after SetActiveCamera has to mark it.
    camera->Notify();
    EXPECT_FALSE(product->CameraChanged());
    product->SetActiveCamera(camera);
    camera->Notify();
    EXPECT_TRUE(product->CameraChanged());
    product.reset();
    doc->MakeCurrent();
}

// Merges one file twice: first keeping the document's sky and sun, then taking only these two from
// the file.
TEST_F(DocumentRead, MergingKeepsOrTakesTheSkyAndSelectsTheMergedTopLevelObjects)
{
    {
        auto source = NewDocument<TestDocument>();
        // "below" hangs under "merged", so the selection check can tell a top-level object from a
        // child that came with it.
        C3dObject* top = AddSphere(*source, "merged");
        AddSphere(*source, "below", top);
        Save(*source, "merge.qv5");
    }
    C3dSky* sky = doc->Sky();
    C3dLight* sun = doc->Sun();
    const uint32_t cameras = doc->CameraTable().Count();
    PushAnAction(*doc);
    ASSERT_EQ(OpenFile(*doc, "merge.qv5", true), 0);
    // A successful merge empties the undo ring, just as a plain open does.
    EXPECT_EQ(doc->UndoRing().TopAction(), nullptr);
    EXPECT_EQ(doc->Sky(), sky);
    EXPECT_EQ(doc->Sun(), sun);
    EXPECT_EQ(CountOf(*doc, C3dBase::kFamSky, kClassBase), 1u);
    EXPECT_EQ(CountOf(*doc, C3dBase::kFamLight, kClassSunLight), 1u);
    // The file has standard cameras of its own; an unchanged count shows that they were not added
    // beside the document's.
    EXPECT_EQ(doc->CameraTable().Count(), cameras);
    C3dObject* merged = FindObject(*doc, "merged");
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->IsSelected());
    EXPECT_FALSE(FindObject(*doc, "below")->IsSelected());
    EXPECT_FALSE(FindObject(*doc, "old")->IsSelected());
    EXPECT_EQ(doc->Selection().Count(), 1u);
    EXPECT_EQ(doc->Selection().First(), merged);

    // Mode 2 takes the file's sky and sun alone.
    ASSERT_EQ(OpenFile(*doc, "merge.qv5", true, true), 0);
    EXPECT_NE(doc->Sky(), sky);
    EXPECT_NE(doc->Sun(), sun);
    // The count stays at 1 while the pointers differ: the file's sky and sun replace the old ones
    // instead of joining them.
    EXPECT_EQ(CountOf(*doc, C3dBase::kFamSky, kClassBase), 1u);
    EXPECT_EQ(CountOf(*doc, C3dBase::kFamLight, kClassSunLight), 1u);
    EXPECT_EQ(doc->Sky(), Find(*doc, C3dDocument::kSkyName, C3dBase::kFamSky));
    // The spheres are "old", "merged" and "below". Had the second merge brought objects too, there
    // would be 5.
    EXPECT_EQ(CountOf(*doc, C3dBase::kFamObject, kClassSphere), 3u);
    EXPECT_EQ(doc->CameraTable().Count(), cameras);
}

// Two standard cameras are linked under a sphere in the file. The merge brings in the perspective
// camera with its parent and warns once, while the top camera is left out.
TEST_F(DocumentRead, APerspectiveCameraInAMergedHierarchyComesAlongWithOneWarning)
{
    {
        auto source = NewDocument<TestDocument>();
        C3dObject* holder = AddSphere(*source, "holder");
        auto* perspective = source->StandardCamera(C3dDocument::kPerspective);
        ASSERT_EQ(perspective->LinkTo(holder, {.keepKeys = true}), 0);
        ASSERT_EQ(source->StandardCamera(C3dDocument::kTop)->LinkTo(holder, {.keepKeys = true}), 0);
        Save(*source, "hierarchy.qv5");
    }
    CResourceEnv* system = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    // CreateData hands out a raw pointer; the owner takes it at once so that a failed ASSERT
    // further on still frees it.
    const std::unique_ptr<CResourceEnv> ownedSystem(system);
    {
        // The system file serves as the application's environment only inside this block, so the
        // scope ends before the environment it points to is destroyed.
        const CApplResEnv scope(system);
        const uint32_t cameras = doc->CameraTable().Count();
        testing::internal::CaptureStderr();
        const int32_t opened = OpenFile(*doc, "hierarchy.qv5", true);
        // The capture is ended before the result is asserted, so a failure can't leave standard
        // error captured.
        const std::string shown = testing::internal::GetCapturedStderr();
        ASSERT_EQ(opened, 0);
        // The first and the last occurrence are at the same place only if the warning appears at
        // most once. Both searches also agree when it is absent, which the next check rules out.
        EXPECT_EQ(shown.find(C3dDocument::kCameraInHierarchyWarning),
            shown.rfind(C3dDocument::kCameraInHierarchyWarning));
        EXPECT_NE(shown.find(C3dDocument::kCameraInHierarchyWarning), std::string::npos);
        // One more, not two: of the two cameras under the holder only the perspective one was
        // added.
        EXPECT_EQ(doc->CameraTable().Count(), cameras + 1);
        C3dObject* holder = FindObject(*doc, "holder");
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->ChildCount(), 1u);
        EXPECT_STREQ(holder->ChildAt(0)->Name(), "perspective");
        // The document's own perspective camera stays its standard camera.
        EXPECT_EQ(doc->StandardCamera(C3dDocument::kPerspective)->Parent(), nullptr);
    }
}

// The warning's stored text (its Macintosh bytes are read as Windows-1252) reaches the error box in
// the system's character set: its e acute is shown as one (UTF-8 on standard error).
TEST_F(DocumentRead, TheHierarchyWarningIsShownInTheSystemCharacterSet)
{
    {
        auto source = NewDocument<TestDocument>();
        C3dObject* holder = AddSphere(*source, "holder");
        ASSERT_EQ(source->StandardCamera(C3dDocument::kPerspective)->LinkTo(holder, {.keepKeys = true}), 0);
        Save(*source, "hierarchy.qv5");
    }
    // The list is one longer than the warning's index, which makes the last entry the warning; the
    // entries before it are only fillers.
    std::vector<std::string> texts(C3dDocument::kCameraInHierarchyText + 1, "-");
    // The accented letter is the single byte E9 here and has to come out as the two bytes C3 A9.
    // The escape ends at the "r", which is not a hexadecimal digit.
    texts.back() = "Cam\xE9ra";
    auto textsEnv = Open("texts.res");
    CResRef list("ixtx", 704);
    // The text is looked up in a list of this name; the test of the system file below opens its
    // list by the same name.
    ASSERT_EQ(list.SetName("special text"), 0);
    ASSERT_EQ(Store(textsEnv.get(), list, IxTextList(texts)), 0);
    // Declared after textsEnv, so it is destroyed first and never points to an environment that is
    // gone.
    const CApplResEnv scope(textsEnv.get());
    testing::internal::CaptureStderr();
    const int32_t opened = OpenFile(*doc, "hierarchy.qv5", true);
    const std::string shown = testing::internal::GetCapturedStderr();
    ASSERT_EQ(opened, 0);
    EXPECT_NE(shown.find("Cam\xC3\xA9ra"), std::string::npos) << shown;
}

// The stored texts must equal the constants in the code: the hierarchy test searches the output
// for the constant while the text shown is taken from system.dat.
TEST_F(DocumentRead, TheSystemFileHoldsTheDocumentsTexts)
{
    CResourceEnv* system = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    const std::unique_ptr<CResourceEnv> ownedSystem(system);
    {
        CIxText special(*system, "special text", CIxText::kNoIndex);
        ASSERT_EQ(special.Result(), 0);
        EXPECT_STREQ(
            special.Text(C3dDocument::kCameraInHierarchyText), C3dDocument::kCameraInHierarchyWarning);
        CIxText progress(*system, "progress reset load", CIxText::kNoIndex);
        ASSERT_EQ(progress.Result(), 0);
        EXPECT_STREQ(progress.Text(0), C3dDocument::kPrepareProgressFallback);
    }
}

// Two materials share one picture that is not yet in the global list, so collecting comes across
// it twice and has to enter it once.
TEST_F(DocumentRead, CollectingPicturesEntersEachPictureOfTheScenesMaterialsOnce)
{
    pool_failures::CSetUpScope setUp;
    // The picture is made in a separate list; made in the global one, it would already be there
    // before collecting.
    CPictTexture::CImageList* other = nullptr;
    ASSERT_EQ(CPictTexture::CImageList::CreateFor(other), 0);
    const std::unique_ptr<CPictTexture::CImageList> owned(other);
    C3dCImage* picture = nullptr;
    ASSERT_EQ(other->AddImage(picture, 2, 1), 0);
    ASSERT_EQ(picture->SetPictureName("rock"), 0);
    for (const char* name : {"first", "second"}) {
        C3dObject* object = AddSphere(*doc, name);
        C3dMaterial* material = C3dMaterial::CreateDefault();
        ASSERT_NE(material, nullptr);
        object->SetMaterial(material);
        CPictTexture* texture = nullptr;
        ASSERT_EQ(CPictTexture::CreateForImage(texture, picture), 0);
        material->SetChannelTexture(texture, 2, 1);
    }
    // Ends the set-up part by hand, because the calls under test follow while setUp is still in
    // scope.
    setUp.End();
    CPictTexture::CImageList& global = *CPictTexture::CImageList::Global();
    const uint32_t before = global.Count();
    ASSERT_EQ(doc->CollectPictures(), 0);
    ASSERT_EQ(global.Count(), before + 1);
    // New pictures go to the end of the list, so the new entry sits at the old count.
    EXPECT_EQ(global[before].picture, picture);
    // Collecting again finds the picture already listed and adds nothing.
    ASSERT_EQ(doc->CollectPictures(), 0);
    EXPECT_EQ(global.Count(), before + 1);
}
