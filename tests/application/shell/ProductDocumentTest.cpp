/*
 * Drives a document through the palette manager's window and checks what reaches the palettes, the
 * window's flags and the scene. A listener on the manager's command function logs the messages it
 * gets into heard, which tests clear just before the step under test and then search with Heard.
 * The later tests save scenes into scratch folders with SaveAs, change the document, read the file
 * back and look objects up with Named. Their file dialogs are answered from a queue on CPlatform
 * or by RecordAndCancel, and TearDown resets both. A test that makes a second document ends by
 * making the fixture's document current again.
 */
#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/dialogs/ScratchStore.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One message as the listener got it. The name and group are copied into strings, so an entry
// stays readable after the message itself is gone.
struct SHeard {
    std::string name;
    std::string group;
    intptr_t par0;
};

// The palette manager's document window, current while the test runs, with a listener on its
// command function that answers "update time palette" with 26.
class ProductDocument : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        ASSERT_EQ(CurrentDocWindow(), manager->DocWindow());
        // The fixture's address serves twice: it is the key of the target, and it comes back to
        // Listen as self. TearDown has to pass the same value to take the target off again.
        ASSERT_TRUE(manager->CmdFunction().AddTarget(intptr_t(this), Listen));
    }
    // The target goes before the base tears down, while manager can still be used. Left in place,
    // it would keep the address of a fixture that no longer exists.
    void TearDown() override
    {
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        PaletteManagerTest::TearDown();
    }

    // Static, so that it can be a plain callback; self carries the fixture. The message is logged
    // before it is answered, so it counts as heard whatever the answer is.
    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<ProductDocument*>(self)->heard.push_back({m.m_name, m.m_group, m.Par0()});
        // Only the time palette's update is taken. That gives SetTime a result that cannot be
        // mistaken for plain success, so a test can tell that the listener's answer came all the
        // way back.
        return std::string(m.m_name) == "update time palette" ? kUITaken : kErrNone;
    }

    // Searches the whole log, so neither order nor repeats matter. A negative par0, the default,
    // matches any value; one of zero or more must match exactly.
    bool Heard(const std::string& name, const std::string& group, intptr_t par0 = -1) const
    {
        for (const SHeard& h : heard)
            if (h.name == name && h.group == group && (par0 < 0 || h.par0 == par0))
                return true;
        return false;
    }

    // Puts a finished sphere into the document: registered first, then given its defaults and a
    // material, and the window's tables rebuilt last, when the object is complete. Callers use the
    // returned pointer without deleting it.
    C3dObject* AddSphere()
    {
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        EXPECT_NE(sphere, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->SetMaterial(C3dMaterial::CreateDefault());
        EXPECT_EQ(manager->DocWindow()->RebuildDocumentTables(true), 0);
        return sphere;
    }

    // Grows for the whole test, setup steps included, which is why tests clear it right before the
    // call they check.
    std::vector<SHeard> heard;
};

TEST_F(ProductDocument, RemovalsAndPastesTellThePalettes)
{
    C3dObject* sphere = AddSphere();
    // CopySelection works on the selection, so the sphere must be selected first. The copy with
    // true is the removal here, and the Paste below uses what it left.
    ASSERT_EQ(Doc().Selection().Add(sphere, true), 0);
    heard.clear();
    ASSERT_EQ(Doc().CopySelection(true), 0);
    EXPECT_TRUE(Heard("objinfochanged", "control palette", CDocWindow::kInfoObjects));
    heard.clear();
    ASSERT_EQ(Doc().Paste(), 0);
    EXPECT_TRUE(Heard("objinfochanged", "control palette", CDocWindow::kInfoObjects));
    heard.clear();
    // Called directly, without a paste, it has to send the same message and return 0.
    EXPECT_EQ(Doc().ObjectsAdded(), 0);
    EXPECT_TRUE(Heard("objinfochanged", "control palette", CDocWindow::kInfoObjects));
}

TEST_F(ProductDocument, ANewTimeAndAKeyTellTheTimePalette)
{
    heard.clear();
    const double time = 1.5;
    // The time palette's answer is the result.
    EXPECT_EQ(Doc().SetTime(&time, true), kUITaken);
    EXPECT_TRUE(Heard("update time palette", "time palette"));
    // The window is marked for a redraw.
    manager->DocWindow()->SetRedrawFlags(0);
    // The redraw flags were zeroed just before, so any bit found afterwards was set by this call,
    // even with false as its second argument.
    EXPECT_EQ(Doc().SetTime(&time, false), kUITaken);
    EXPECT_NE(manager->DocWindow()->RedrawFlags(), 0u);
    heard.clear();
    Doc().KeyAdded();
    EXPECT_TRUE(Heard("added key", "time palette"));
}

// The second document belongs to no window. Its SetTime therefore returns 0 and not the listener's
// kUITaken, and the log stays empty although the listener is still attached.
TEST_F(ProductDocument, AnotherDocumentTellsNobody)
{
    CTelmo3dDocument other;
    other.Initialize();
    heard.clear();
    const double time = 1.5;
    EXPECT_EQ(other.SetTime(&time, true), 0);
    other.KeyAdded();
    other.ObjectsRemoved();
    EXPECT_TRUE(heard.empty());
    // The fixture's document becomes current again while the other one still exists, so the
    // teardown finds its own document in place.
    Doc().MakeCurrent();
}

TEST_F(ProductDocument, OldestFormatScenesOpenWithDefaultNames)
{
    oldtest::SFile f;
    f.document = true;
    f.chunks = {oldtest::SChunk(5), oldtest::SChunk(4)};
    const oldtest::Bytes bytes = oldtest::FileOf(f);
    const std::string path = PathOf("old scene");
    {
        // The stream lives in a block of its own, so it is flushed and closed before OpenScene
        // reads the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The successful result for this old format is 700, not 0. The names looked up below are not
    // put in by the test; they are given to the objects during the read.
    ASSERT_EQ(Doc().OpenScene(CFileSp(path.c_str()), {}), 700);
    for (const char* name : {"Sphere 1", "Cube 1"}) {
        C3dBase* found = nullptr;
        EXPECT_EQ(Doc().ObjectSystem()->FindFirstByName(name, found, false), 0) << name;
    }
}

} // namespace

namespace {

TEST_F(ProductDocument, StandardCamerasAndTheSunTakeTheirFamilies)
{
    for (uint32_t i = 0; i < C3dDocument::kStandardCameras; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Doc().ResetCamera(i), 0);
        EXPECT_EQ(Doc().StandardCamera(i)->Family(), 16);
    }
    // The count is also the first index out of range: the loop covers 0 to kStandardCameras - 1,
    // and the count itself is refused.
    EXPECT_EQ(Doc().ResetCamera(C3dDocument::kStandardCameras), kErrGeneric);
    ASSERT_EQ(Doc().CreateSun(), 0);
    ASSERT_NE(Doc().Sun(), nullptr);
    EXPECT_EQ(Doc().Sun()->Family(), 0);
    // The family table is reached by a static call and not through the document, so it is put back
    // to its defaults for the tests that follow.
    CFamilyTable::ResetDefaults();
}

} // namespace

namespace {

TEST_F(ProductDocument, ADocumentOfNoCurrentWindowReadsOldScenesWithTheBaseReader)
{
    oldtest::SFile f;
    f.document = true;
    f.chunks = {oldtest::SChunk(5)};
    const oldtest::Bytes bytes = oldtest::FileOf(f);
    const std::string path = PathOf("old scene");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    CTelmo3dDocument other;
    other.Initialize();
    ASSERT_EQ(other.OpenScene(CFileSp(path.c_str()), {}), 700);
    uint32_t spheres = 0;
    // Two checks tell the readers apart. The sphere of SChunk(5) is there, so the file was read,
    // but it is not called "Sphere 1", the name it gets when the current window's document opens
    // such a chunk.
    ASSERT_EQ(other.ObjectSystem()->CountOfKind(C3dBase::kFamObject, kClassSphere, spheres), 0);
    EXPECT_EQ(spheres, 1u);
    C3dBase* named = nullptr;
    EXPECT_EQ(other.ObjectSystem()->FindFirstByName("Sphere 1", named, false), kErrNotFound);
    Doc().MakeCurrent();
}

} // namespace

namespace {

struct SAsked {
    std::string startFolder;
    std::vector<std::string> filter;
};
// Global because the dialog answerer is a plain function that gets only the request and the file.
// It holds the latest request alone.
SAsked gAsked;

// The dialog's request kept, the dialog cancelled.
int32_t RecordAndCancel(const SFileDialogRequest& request, CFileSp&)
{
    // Emptied first, or the filter strings of an earlier dialog would stay in front of the new
    // ones.
    gAsked = {};
    gAsked.startFolder = request.startFolder != nullptr ? request.startFolder->Name() : "";
    // The filter is a run of zero-terminated strings closed by an empty one. Each step skips the
    // text and its zero: for "ab", "c" and the closing empty string, p moves by 3, then by 2, and
    // stops with two entries. A null filter gives none.
    for (const char* p = request.filter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1)
        gAsked.filter.emplace_back(p);
    return kErrCancelled;
}

// Scenes read into the current window, with the preferences file in a store of the test's own.
class ProductDocumentFiles : public ProductDocument {
protected:
    // The answerer and any unused queued answers are held outside the fixture. If they stayed,
    // they would answer the dialogs of a later test.
    void TearDown() override
    {
        SetFileDialogAnswerer(nullptr);
        CPlatform::ClearFileAnswers();
        ProductDocument::TearDown();
    }

    CDocWindow& Window() { return *manager->DocWindow(); }
    // The scene saved through the save dialog under path (".qv5" forced).
    void SaveAs(const std::string& path)
    {
        // The answer has to wait in the queue before SaveDocument asks for it. A failed ASSERT
        // here leaves only this helper; the calling test goes on.
        CPlatform::QueueFileAnswer(path.c_str());
        ASSERT_EQ(Window().SaveDocument(true, false), 0);
    }
    // Hands over the file directly, so no dialog is involved. Tests of the dialog path call
    // OpenOrMergeDocument with a null file instead.
    int32_t Read(const std::string& path, bool merge)
    {
        const CFileSp file(path.c_str());
        return Window().OpenOrMergeDocument(merge, &file, false);
    }
    // Any failed lookup gives null, so callers can test for presence and absence alike.
    C3dBase* Named(const char* name)
    {
        C3dBase* found = nullptr;
        return Doc().ObjectSystem()->FindFirstByName(name, found, false) == kErrNone ? found : nullptr;
    }
    // The marker is added after the scene was saved, so it is in the document but not in the file.
    // It vanishes when an open replaces the document and survives a merge or a failed read.
    void AddMarker() { AddSphere()->SetName("marker"); }

    // As members, both are made before SetUp runs and are destroyed after TearDown, so the
    // preferences and scenes exist for the whole test.
    ScratchStore store;
    ScratchFolder scenes;
};

TEST_F(ProductDocumentFiles, OnlyNamesWithAQvExtensionOrNoneAreRead)
{
    AddSphere()->SetName("saved");
    SaveAs(scenes / "scene.qv5");
    // The copies have the same bytes, so only the name can make their results differ.
    for (const char* name : {"x.abc", "x.q", "x.QV5", "x", "x.qvX"})
        std::filesystem::copy_file(scenes / "scene.qv5", scenes / name);
    struct SCase {
        const char* name;
        int32_t expected;
    };
    // The extension must start with qv in either case, and the character after it is free: "x.QV5"
    // and "x.qvX" are read. "x.q" is too short, while no extension at all is accepted.
    const SCase cases[]
        = {{"x.abc", kErrGeneric}, {"x.q", kErrGeneric}, {"x.QV5", 0}, {"x", 0}, {"x.qvX", 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Added anew in each round, because a successful open in an earlier round threw the last
        // marker away.
        AddMarker();
        Doc().SetTitle("before");
        if (c.expected != 0) {
            EXPECT_EQ(Read(scenes / c.name, false), c.expected);
            EXPECT_EQ(Read(scenes / c.name, true), c.expected);
            // The third way in, after the direct open and the direct merge: a name chosen in the
            // dialog is held to the same rule. Only after all three are the marker and the title
            // checked.
            CPlatform::QueueFileAnswer((scenes / c.name).c_str());
            EXPECT_EQ(Window().OpenOrMergeDocument(false, nullptr, false), c.expected);
            EXPECT_NE(Named("marker"), nullptr);
            EXPECT_STREQ(Doc().Title(), "before");
            continue;
        }
        EXPECT_EQ(Read(scenes / c.name, false), 0);
        EXPECT_EQ(Named("marker"), nullptr);
        EXPECT_NE(Named("saved"), nullptr);
        // The title is the file's name without its extension, so "x.QV5" gives "x".
        EXPECT_STREQ(Doc().Title(), "x");
    }
}

TEST_F(ProductDocumentFiles, AnOpenShowsItsSettingsAndTellsThePalettesTheirLayout)
{
    // A reference into the document's settings. The test writes the crop through it before the
    // save and reads through it what the open left there.
    SDocSettingsData& data = Doc().DocSettings()->Data();
    const int32_t width = data.renderSize[0];
    const int32_t height = data.renderSize[1];
    Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kTop));
    struct SCrop {
        CiRect stored;
        CiRect shown;
    };
    // The order is top, left, bottom, right, so height comes before width.
    const CiRect whole(0, 0, height, width);
    // A crop inside the picture is kept. One that is a row too tall (height + 1) or starts above
    // the top (-1) is replaced by the whole picture, not trimmed to fit.
    const SCrop crops[] = {
        {CiRect(2, 3, 10, 12), CiRect(2, 3, 10, 12)},
        {CiRect(0, 0, height + 1, width), whole},
        {CiRect(-1, 5, 10, 12), whole},
    };
    for (size_t i = 0; i < std::size(crops); ++i) {
        // Only the second round has a full window, so both layout messages are seen, and each
        // round also checks that the other one was not sent.
        const bool zoomed = i == 1;
        SCOPED_TRACE(i);
        const CiRect& crop = crops[i].stored;
        data.renderRegion[0] = crop.top;
        data.renderRegion[1] = crop.left;
        data.renderRegion[2] = crop.bottom;
        data.renderRegion[3] = crop.right;
        const std::string file = scenes / ("layout" + std::to_string(i) + ".qv5");
        SaveAs(file);
        // The file was saved with the top camera active. Switching to the director now means that
        // "top" can only come back from the file.
        Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kDirector));
        Window().SetStateBits(CDocWindow::kFlagFullWindow, zoomed);
        // Set on purpose, so that finding it clear afterwards shows that the open cleared it.
        Window().SetStateBits(CDocWindow::kFlagChanged, true);
        heard.clear();
        ASSERT_EQ(Read(file, false), 0);
        EXPECT_EQ(Heard("zoom palettes", ""), zoomed);
        EXPECT_EQ(Heard("reset palettes", ""), !zoomed);
        EXPECT_EQ(Window().Flags() & CDocWindow::kFlagChanged, 0u);
        EXPECT_EQ(
            CiRect(data.renderRegion[0], data.renderRegion[1], data.renderRegion[2], data.renderRegion[3]),
            crops[i].shown);
        EXPECT_EQ(Window().ImageSourceRect(), whole);
        ASSERT_NE(Doc().ActiveCamera(), nullptr);
        EXPECT_STREQ(Doc().ActiveCamera()->Name(), "top");
    }
    Window().SetStateBits(CDocWindow::kFlagFullWindow, false);
}

// A merge that brought something in is saved under a new name; one that failed before anything
// came in leaves the document named, unchanged, as it was.
TEST_F(ProductDocumentFiles, EveryMergeIsSavedUnderANewNameAndAFailedOneChangesNothing)
{
    // Saved before the marker is added, so the file holds "part" alone and the marker stands for
    // what the document had before the merge.
    AddSphere()->SetName("part");
    SaveAs(scenes / "part.qv5");
    // The extension is acceptable, so this file gets past the name check and fails on its
    // contents.
    ScratchFolder::Write(scenes / "bad.qv5", "These are notes, not a scene.\n");
    AddMarker();
    for (const char* name : {"bad.qv5", "part.qv5"}) {
        SCOPED_TRACE(name);
        const bool bad = std::string(name) == "bad.qv5";
        // Both flags are cleared in each round, so a bit found afterwards was set by that round's
        // merge and not by the one before.
        Window().SetStateBits(CDocWindow::kFlagUntitled | CDocWindow::kFlagChanged, false);
        const int32_t result = Read(scenes / name, true);
        if (bad)
            EXPECT_NE(result, 0);
        else
            EXPECT_EQ(result, 0);
        EXPECT_EQ(Window().Flags() & CDocWindow::kFlagUntitled, bad ? 0u : CDocWindow::kFlagUntitled);
        EXPECT_EQ(Window().Flags() & CDocWindow::kFlagChanged, bad ? 0u : CDocWindow::kFlagChanged);
        EXPECT_NE(Named("marker"), nullptr);
    }
}

TEST_F(ProductDocumentFiles, TheTimePaletteTakesAStoredTimeScaleThatIsNotTooSmall)
{
    CResourceEnv* made = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(made, "timepalette.dat", CFile::kPermRead), 0);
    const std::unique_ptr<CResourceEnv> env(made);
    {
        // The palette is given the resource file as a bare pointer. The inner block ends the
        // palette first, while env is still open.
        CTimePalette palette(&manager->CmdFunction(), env.get());
        ASSERT_TRUE(palette.IsValid());
        ASSERT_EQ(palette.EnsureSetUp(), 0);
        struct SCase {
            double stored;
            float shown;
        };
        // Only 0.002 is shown as stored. For 5e-7, which is too small, and for 1.0 and 4.0, the
        // palette stays at the 0.01 set before the read.
        const SCase cases[] = {{5e-7, 0.01f}, {0.002, 0.002f}, {1.0, 0.01f}, {4.0, 0.01f}};
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.stored);
            ASSERT_EQ(Doc().Clock().SetTimeScale(c.stored), 0);
            SaveAs(scenes / "scaled.qv5");
            // After the save, the clock and the palette are both set to known values, so a scale
            // of 0.002 seen after the read must have come from the file.
            ASSERT_EQ(Doc().Clock().SetTimeScale(1), 0);
            palette.SetSecondsPerPixel(0.01f);
            ASSERT_EQ(Read(scenes / "scaled.qv5", false), 0);
            EXPECT_FLOAT_EQ(palette.SecondsPerPixel(), c.shown);
        }
    }
}

TEST_F(ProductDocumentFiles, TheDialogsStartWhereTheLastOpenAndTheLastMergeLeft)
{
    ScratchFolder other;
    SaveAs(scenes / "one.qv5");
    std::filesystem::copy_file(scenes / "one.qv5", other / "two.qv5");
    CPlatform::QueueFileAnswer((scenes / "one.qv5").c_str());
    ASSERT_EQ(Window().OpenOrMergeDocument(false, nullptr, false), 0);
    // The open used one folder and the merge another, so the checks below can tell that each
    // remembers its own.
    CPlatform::QueueFileAnswer((other / "two.qv5").c_str());
    ASSERT_EQ(Window().OpenOrMergeDocument(true, nullptr, false), 0);

    SetFileDialogAnswerer(RecordAndCancel);
    EXPECT_EQ(Window().OpenOrMergeDocument(false, nullptr, false), kErrCancelled);
    // The remembered folder ends in a slash, which the scratch folder's path lacks.
    EXPECT_EQ(gAsked.startFolder, scenes.Path() + "/");
    const std::vector<std::string> filter
        = {"Telmo55 Scenes (*.qv5)", "*.qv5", "Telmo55 4 Scenes (*.qvc)", "*.qvc", "All Files (*.*)", "*.*"};
    EXPECT_EQ(gAsked.filter, filter);
    EXPECT_EQ(Window().OpenOrMergeDocument(true, nullptr, false), kErrCancelled);
    EXPECT_EQ(gAsked.startFolder, other.Path() + "/");
    EXPECT_EQ(gAsked.filter, filter);
    // Saving offers no "*.qvc" entry, unlike opening and merging.
    EXPECT_EQ(Window().SaveDocument(true, false), kErrCancelled);
    EXPECT_EQ(gAsked.filter,
        std::vector<std::string>({"Telmo55 Scenes (*.qv5)", "*.qv5", "All Files (*.*)", "*.*"}));
}

TEST_F(ProductDocumentFiles, AFolderThatCannotBeRememberedIsReportedAndTheFileStillOpens)
{
    AddSphere()->SetName("saved");
    SaveAs(scenes / "kept.qv5");
    CFileSp persis;
    ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, persis), kErrNone);
    // A folder in the place of the preferences file, under the same name, makes it impossible to
    // write the remembered folder there.
    std::filesystem::remove(persis.Name());
    std::filesystem::create_directories(persis.Name());
    AddMarker();
    CPlatform::QueueFileAnswer((scenes / "kept.qv5").c_str());
    // The message is expected on the error stream, so the capture must begin before the open and
    // end before the text is searched.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Window().OpenOrMergeDocument(false, nullptr, false), 0);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        shown.find("The folder of \"kept.qv5\" could not be remembered for the next time; the file is read "
                   "all the same."),
        std::string::npos)
        << shown;
    EXPECT_EQ(Named("marker"), nullptr);
    EXPECT_NE(Named("saved"), nullptr);
    EXPECT_STREQ(Doc().Title(), "kept");
}

TEST_F(ProductDocumentFiles, TheSkyResetNamesTheSkyAndItsCloudsAndKeysItNow)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    ASSERT_GE(sky->TimelineCount(), 56);
    for (const bool autoKey : {false, true}) {
        SCOPED_TRACE(autoKey);
        Doc().Clock().SetAutoKey(autoKey);
        // The rounds use different times, so a key from one round cannot pass for a key made now
        // in the other.
        const double now = autoKey ? 2.5 : 1.5;
        Doc().Clock().SetCurrentTime(&now, false);
        sky->SetName("renamed");
        ASSERT_EQ(Doc().SetupSky(), 0);
        EXPECT_STREQ(sky->Name(), C3dDocument::kSkyName);
        ASSERT_NE(sky->CloudTexture(0), nullptr);
        ASSERT_NE(sky->CloudTexture(1), nullptr);
        EXPECT_STREQ(sky->CloudTexture(0)->Name(), "high cloud texture");
        EXPECT_STREQ(sky->CloudTexture(1)->Name(), "low cloud texture");
        // Every channel that takes keys is keyed now, and only with auto-key.
        const double scaled = Doc().Clock().CurrentScaledTime();
        int32_t keyedNow = 0;
        for (int32_t channel = 0; channel < 56; ++channel) {
            double previous = 0;
            // The search starts half a unit past now, so that a key exactly at now lies before it.
            // Passing the channel twice limits the search to that one channel.
            sky->PreviousKeyTimeInRange(previous, scaled + 0.5, channel, channel);
            if (sky->TimelineKeyCount(channel) > 0 && autoKey) {
                EXPECT_EQ(previous, scaled) << "channel " << channel;
            }
            keyedNow += previous == scaled ? 1 : 0;
        }
        // The check inside the loop passes over channels without keys, so alone it would succeed
        // if nothing were keyed. More than 40 of the 56 must therefore have a key at this time.
        if (autoKey)
            EXPECT_GT(keyedNow, 40);
        else
            EXPECT_EQ(keyedNow, 0);
    }
}

TEST_F(ProductDocumentFiles, ARenderAfterObjectsChangedForgetsTheNumbersItGave)
{
    C3dObject* sphere = AddSphere();
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        // The 9 only has to differ from 0: it survives PrepareRender when nothing changed and
        // becomes 0 when the scene-changed flag is set.
        sphere->SetRenderObject(9);
        Window().SetRenderFlags(changed ? CDocWindow::kRenderSceneChanged : 0);
        ASSERT_EQ(Doc().PrepareRender(), 0);
        EXPECT_EQ(sphere->RenderObject(), changed ? 0 : 9);
        // Each PrepareRender is paired with an EndRender before the next round. Its result plays
        // no part in the test and is dropped openly.
        static_cast<void>(Doc().EndRender());
    }
}

} // namespace
