// The document window's plug-in commands with the test plug-ins: the image export's record, rows
// and progress, a failing row that leaves no file, the object export of a terrain (and of nothing
// else), and the import: a cancel that leaves the scene as it was, and the marks the import
// callbacks leave turned into selection and imported flags.
#include "application/objects/primitives/3dSphere.h"
#include "application/plugins/PluginProgress.h"
#include "application/plugins/PluginResults.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/ui/IOProgress.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"
#include "tests/application/docoutput/DocOutputFixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// The save dialog: what it was asked with, and the answer.
std::string s_askedName;
// The path the next dialog returns. While it is empty the dialog counts as cancelled, which is the
// state SetUp leaves for each test.
std::string s_answer;
int32_t AnswerSave(const CPlatform::SFileAsk& ask, CFileSp& result, CFileSp& folder, uint32_t&)
{
    s_askedName = ask.fileName != nullptr ? ask.fileName : "";
    if (s_answer.empty())
        return kErrCancelled;
    if (const int32_t r = result.Set(s_answer.c_str()); r != kErrNone)
        return r;
    // The folder is the answer up to and including its last slash: "/a/out/island.bmp" gives
    // "/a/out/".
    return folder.Set(s_answer.substr(0, s_answer.rfind('/') + 1).c_str());
}

class ExportImportTest : public DocOutputTest {
protected:
    void SetUp() override
    {
        DocOutputTest::SetUp();
        s_askedName.clear();
        s_answer.clear();
        // The provider is global to the platform, so the one found here is put back in TearDown;
        // otherwise later tests would be answered by AnswerSave.
        m_previous = CPlatform::FileDialogProviderInstalled();
        CPlatform::SetFileDialogProvider(&AnswerSave);
    }
    void TearDown() override
    {
        CPlatform::SetFileDialogProvider(m_previous);
        DocOutputTest::TearDown();
    }

    // Makes a sphere, registers it with the document's object system and rebuilds the document's
    // tables once it has its defaults and name. The tests keep the returned pointer for comparison
    // and don't delete it. The import test also calls this from inside the plug-in's call, so it
    // has to work while ImportObjects is running.
    C3dObject* AddSphere(const char* name)
    {
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        EXPECT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->SetName(name);
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return sphere;
    }

private:
    CPlatform::FileDialogProvider m_previous = nullptr;
};

} // namespace

TEST_F(ExportImportTest, TheImageExportSendsTheRecordAndEveryRowThenTheWholePercentage)
{
    Add("shots.qvi");
    Doc().SetTitle("Island.at.noon.qv5");
    s_answer = out + "island.bmp";
    ASSERT_EQ(window->ExportImage(), kErrNone);
    // The default name is the document's up to its first dot, with the extension of the first
    // format by name; the answer takes the format's extension.
    EXPECT_EQ(s_askedName, "Island.bmp");
    const auto rows = Rows();
    // One write for each row of the fixture's 64 x 48 document, numbered from 0 to 47 in order.
    ASSERT_EQ(rows.size(), 48u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->row, int32_t(i));
        EXPECT_EQ(rows[i]->resolution, 72.0f);
        EXPECT_EQ(rows[i]->bitsPerPixel, 32);
        EXPECT_EQ(rows[i]->width, 64);
        EXPECT_EQ(rows[i]->height, 48);
    }
    const std::string written = FileText(out + "island.bmp");
    EXPECT_EQ(written.rfind("row 0 ", 0), 0u);
    EXPECT_NE(written.find("row 47 "), std::string::npos);
}

TEST_F(ExportImportTest, AnImageOfOneRowSendsOneRowAndThenReportsAHundredPercent)
{
    Add("shots.qvi");
    const C2iVector view(64, 48);
    // The view keeps its 48 rows while the image has one, so a single write shows that the export
    // goes by the image's size and not the view's.
    const C2iVector image(64, 1);
    ASSERT_EQ(window->NewDocument(&view, &image, false), 0);
    s_answer = out + "line.bmp";
    ASSERT_EQ(window->ExportImage(), kErrNone);
    ASSERT_EQ(Rows().size(), 1u);
    ASSERT_NE(IOProgressDialog(), nullptr);
    ASSERT_NE(IOProgressDialog()->Status(), nullptr);
    // The text counts rows from one, whereas the record's row index starts at 0. The bar holds the
    // same percentage as a number in its kUser0 slot.
    EXPECT_STREQ(IOProgressDialog()->Status()->TxString(), "100% complete (row:1)");
    EXPECT_EQ(IOProgressDialog()->StatusBar()->UserData(CExObject::kUser0), 100);
}

TEST_F(ExportImportTest, AFailingRowLeavesNoFileAndTheOneBeforeIntact)
{
    Add("shots.qvi");
    {
        std::ofstream before(out + "kept.bmp");
        before << "before";
    }
    // The third write fails after the hook has recorded it, so Rows() has three entries, the
    // failed one included. The old file must still read "before", and it must be the only entry in
    // the folder, so a partly written file under another name would fail the test too.
    outputtest::Control().failAtWrite = 3;
    s_answer = out + "kept.bmp";
    EXPECT_NE(PluginResultToError(window->ExportImage()), kErrNone);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(FileText(out + "kept.bmp"), "before");
    // Nothing else was left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 1);
    // The same failure without an earlier file: the very first write fails, and the target name
    // must not appear at all.
    s_answer = out + "fresh.bmp";
    outputtest::Control().failAtWrite = 1;
    EXPECT_NE(window->ExportImage(), kErrNone);
    EXPECT_FALSE(Exists(out + "fresh.bmp"));
}

TEST_F(ExportImportTest, ACancelledImageExportIsNoError)
{
    Add("shots.qvi");
    // s_answer is still empty, so AnswerSave returns kErrCancelled. ExportImage turns that into
    // kErrNone, unlike ImportObjects, which passes the cancel on to its caller.
    EXPECT_EQ(window->ExportImage(), kErrNone);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ExportImportTest, ObjectExportOfSpheresAnswers6WithoutLoadingPlugins)
{
    // An object exporter is available in the folder, so the refusal comes from the selection and
    // not from a lack of plug-ins. The empty call list shows that not even a query reached it,
    // both with two spheres selected and with nothing selected.
    Add("objects.qvb");
    C3dObject* a = AddSphere("a");
    C3dObject* b = AddSphere("b");
    ASSERT_EQ(Doc().Selection().Add(a, true), 0);
    ASSERT_EQ(Doc().Selection().Add(b, false), 0);
    EXPECT_EQ(window->ExportObject(), kErrNotFound);
    EXPECT_TRUE(outputtest::Calls().empty());
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(window->ExportObject(), kErrNotFound);
    EXPECT_TRUE(outputtest::Calls().empty());
}

TEST_F(ExportImportTest, TheFirstSelectedTerrainIsExportedWithItsOwnAddress)
{
    Add("objects.qvb");
    C3dObject* ball = AddSphere("ball");
    ASSERT_EQ(window->CreateTerrain(), kErrNone);
    // CreateTerrain leaves the new terrain selected, which is how the test gets hold of it.
    C3dObject* terrain = Doc().Selection().First();
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->ClassTag(), C3dHeightField::kClassPlain);
    terrain->SetName("Hills");
    // The sphere is added ahead of the terrain, so the export has to pass over a selected object
    // of the wrong kind before it finds the one to send.
    ASSERT_EQ(Doc().Selection().Add(ball, true), 0);
    ASSERT_EQ(Doc().Selection().Add(terrain, false), 0);
    const void* sent = nullptr;
    const void* geometry = nullptr;
    std::string name;
    // The fields are copied while the write call is in progress, since the record belongs to the
    // caller. The name goes into a std::string, so its text remains; the two addresses are only
    // compared and never followed.
    outputtest::OnCall() = [&](const SOutputCall& call, void* record) {
        if (call.selector != QV_SEL_WRITE)
            return;
        const auto* object = static_cast<const QVObjectExportRecord*>(record);
        sent = object->object;
        geometry = object->geometry;
        name = object->name;
    };
    s_answer = out + "hills.msh";
    ASSERT_EQ(window->ExportObject(), kErrNone);
    // The object and its description go through full-width address slots.
    EXPECT_EQ(sent, terrain);
    EXPECT_NE(geometry, nullptr);
    EXPECT_EQ(name, "Hills");
    EXPECT_TRUE(Exists(out + "hills.msh"));
}

TEST_F(ExportImportTest, ACancelledImportAnswers24AndLeavesTheScene)
{
    Add("reader.qvo");
    C3dObject* ball = AddSphere("ball");
    ASSERT_EQ(Doc().Selection().Add(ball, true), 0);
    const uint32_t objects = Doc().ObjectCount();
    // The flag is set beforehand so that the check at the end can tell whether a cancelled import
    // leaves it on.
    window->SetFlags(window->Flags() | CDocWindow::kFlagLiveNotices);
    // No answer: the open dialog is cancelled.
    EXPECT_EQ(window->ImportObjects(), kErrCancelled);
    EXPECT_EQ(Doc().ObjectCount(), objects);
    EXPECT_TRUE(ball->IsSelected());
    EXPECT_EQ(Doc().Selection().Count(), 1u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagLiveNotices, 0u);
}

TEST_F(ExportImportTest, ImportedObjectsAreSelectedByTheirMarkWhenTheyHaveNoParent)
{
    Add("reader.qvo");
    {
        std::ofstream file(out + "scene.rdo");
        file << "objects";
    }
    C3dObject* before = AddSphere("before");
    ASSERT_EQ(Doc().Selection().Add(before, true), 0);
    C3dObject* marked = nullptr;
    C3dObject* plain = nullptr;
    C3dObject* member = nullptr;
    C3dObject* group = nullptr;
    // The plug-in's import makes the objects as the callbacks do: registered, marked.
    outputtest::OnCall() = [&](const SOutputCall& call, void*) {
        if (call.selector != QV_SEL_IMPORT)
            return;
        marked = AddSphere("marked");
        plain = AddSphere("plain");
        member = AddSphere("member");
        C3dObject* other = AddSphere("other");
        ASSERT_EQ(Doc().Selection().Add(member, true), 0);
        ASSERT_EQ(Doc().Selection().Add(other, false), 0);
        // Grouping gives member and other a parent. Of the two only member is marked, which makes
        // it the case of a marked object that must not be selected by itself.
        ASSERT_EQ(window->GroupSelection({.outGroup = &group, .name = "pair"}), 0);
        ASSERT_NE(group, nullptr);
        // Three objects carry both bits, 0x280 together, and plain carries 0x200 alone. Afterwards
        // marked and group are selected, member isn't because it is in the group, and plain isn't
        // because it lacks 0x80. That makes a selection of two, and the earlier selection of
        // before is gone.
        marked->SetFlags3(0x80 | 0x200, true);
        member->SetFlags3(0x80 | 0x200, true);
        group->SetFlags3(0x80 | 0x200, true);
        plain->SetFlags3(0x200, true);
    };
    s_answer = out + "scene.rdo";
    ASSERT_EQ(window->ImportObjects(), kErrNone);
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->IsSelected());
    EXPECT_TRUE(group->IsSelected());
    EXPECT_FALSE(member->IsSelected());
    EXPECT_FALSE(plain->IsSelected());
    EXPECT_FALSE(before->IsSelected());
    EXPECT_EQ(Doc().Selection().Count(), 2u);
    // Selected or not, all four lose both marks and gain 0x800000 in Flags2. The sphere that was
    // there before the import must not gain it.
    for (C3dObject* object : {marked, plain, member, group}) {
        EXPECT_EQ(object->Flags3() & (0x80 | 0x200), 0u) << object->Name();
        EXPECT_NE(object->Flags2() & 0x800000, 0u) << object->Name();
    }
    EXPECT_EQ(before->Flags2() & 0x800000, 0u);
}

TEST_F(ExportImportTest, ThePluginListShowsEachKindWithItsPlugins)
{
    Add("shots.qvi");
    Add("reader.qvo");
    const uint32_t beeps = px::BeepCount();
    // The list is read from the standard error stream, where the boxes' text arrives in this
    // setup. The unchanged beep count shows that no box sounded.
    testing::internal::CaptureStderr();
    CPaletteManager::ShowPluginList();
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(px::BeepCount(), beeps);
    // One box a kind in order: the import reader, no object exporter, the image exporter, no movie.
    const size_t reader = shown.find("reader (1.0.1.0)");
    // This finds the first such message, which must lie between the two plug-ins. If it were
    // absent, find would give npos, the largest size_t, and the comparison with shots would fail.
    // The later search starts at shots, so it needs a second message for the last kind.
    const size_t none = shown.find("No plug-ins available!");
    const size_t shots = shown.find("shots (1.0.1.0)");
    ASSERT_NE(reader, std::string::npos) << shown;
    ASSERT_NE(shots, std::string::npos) << shown;
    EXPECT_LT(reader, none);
    EXPECT_LT(none, shots);
    EXPECT_NE(shown.find("No plug-ins available!", shots), std::string::npos);
    // A missing folder lists nothing and is no failure.
    CDocWindow::SetPluginFolder((root + "none/").c_str());
    testing::internal::CaptureStderr();
    CPaletteManager::ShowPluginList();
    const std::string empty = testing::internal::GetCapturedStderr();
    EXPECT_EQ(px::BeepCount(), beeps);
    EXPECT_EQ(empty.find("(1.0.1.0)"), std::string::npos);
}
