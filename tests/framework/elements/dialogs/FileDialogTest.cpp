// The drawn open and save dialog through a person's keys and clicks on the offscreen driver, over a
// scratch folder: what it lists and in which order, acceptance and cancelling, folders entered and
// left, the messages that keep it open, the replace question, the name field's limit, and the
// queued answers of callers' tests that bypass it.
#include "framework/elements/dialogs/FileDialog.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxString.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/framework/elements/dialogs/FileDialogSession.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using dialogtest::CSession;

namespace {

// Labels and patterns alternate, each closed by a null, and the literal's own null after the last
// written one ends the list. Index 0 is "Scenes" and index 1 is "All". Pass the array as it is: a
// std::string built from it would stop after the first label.
const char kScenes[] = "Scenes\0*.qv5;*.qvc\0All\0*.*\0";

// While it lives, the calling thread's file access is checked by the permission bits even for root:
// the capabilities that pass them by leave its effective set (they stay permitted, and come back at
// the end). Capabilities belong to a thread, so other threads keep theirs.
class CFolderChecksApply {
public:
    CFolderChecksApply()
    {
        // The kernel reads the version first to know the layout of the data, so it has to be set
        // before either call.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        // On failure m_lowered stays false, so the destructor does not write back a set that was
        // never read.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32, so their bits are in the first word. Each of
        // the two lets a thread read a folder against its mode bits, so clearing only one would
        // leave the folder readable.
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        // The permitted set is passed on unchanged, which is what allows the thread to raise the
        // same bits again later. For a thread that did not have them in effect, the call changes
        // nothing.
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    // Has to run on the thread that ran the constructor, since the call acts on whichever thread
    // makes it.
    ~CFolderChecksApply()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would write the saved set back a second time, perhaps while another instance still
    // relies on the lowered one.
    CFolderChecksApply(const CFolderChecksApply&) = delete;
    CFolderChecksApply& operator=(const CFolderChecksApply&) = delete;

private:
    // The zeroed pid means the calling thread in both system calls.
    __user_cap_header_struct m_header {};
    // Version 3 carries 64 capability bits as two 32-bit words, so the kernel fills two of these
    // structs and a single one would be overrun.
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

// Gives each test a fresh folder with a known content, and the arguments that GetFile and PutFile
// read and write. A test lays out a CSession first and then calls Open or Save, which returns when
// the dialog has ended.
class FileDialog : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        appl = CPlatform::Appl();
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_NE(appl, nullptr);
        ASSERT_TRUE(appl->HasVideo());
        // The answers and the file type are static and outlast a test. A leftover answer would be
        // taken in place of the dialog, and a leftover type would open it on another filter.
        CPlatform::ClearFileAnswers();
        CPlatform::SetFileType(0);
        folderPath = scratch.Path();
        // Two names match "Scenes", "c.txt" shows under "All" alone, and ".hidden" is expected
        // under neither. With "sub" that makes three entries at first and four under "All".
        for (const char* name : {"a.qv5", "b.qvc", "c.txt", ".hidden"})
            std::ofstream(folderPath + "/" + name) << "x";
        fs::create_directory(folderPath + "/sub");
        static_cast<void>(folder.Set((folderPath + "/").c_str()));
        start = fs::current_path();
    }
    void TearDown() override
    {
        // Browsing must not move the process's working directory, whatever folder the dialog ended
        // in.
        EXPECT_EQ(fs::current_path(), start);
        sdltest::LayerTest::TearDown();
    }

    // Keeps the dialog's order, so tests can check the sorting as well as the content.
    std::vector<std::string> Names(const CFileDialog& d) const
    {
        std::vector<std::string> names;
        for (const CFileDialog::SEntry& e : d.Entries())
            names.push_back(e.name);
        return names;
    }
    // The session is not touched here. Its constructor has already set the turn hook that feeds
    // the dialog's loop, and asking for one as an argument keeps a test from opening a dialog that
    // nobody would close.
    int32_t Open(CSession&) { return appl->GetFile(result, folder, kScenes, nullptr, nullptr); }
    // A name given here is what the dialog opens with in its field; with null the tests type into
    // an empty one.
    int32_t Save(CSession&, const char* name = nullptr)
    {
        return appl->PutFile(result, exists, folder, kScenes, nullptr, name);
    }

    probes::CSpoolScope spool;
    CPlatform* appl = nullptr;
    ScratchFolder scratch;
    std::string folderPath;
    // A path no test chooses, so a cancelled dialog can be seen to have left it alone.
    CFileSp result {"/nowhere/before.qv5"};
    CFileSp folder;
    uint8_t exists = false;
    fs::path start;
};

} // namespace

TEST_F(FileDialog, ListsFoldersThenMatchingFilesAndAllAddsTheRest)
{
    // Differs from "a.qv5" in case alone, which tests the pattern and the sorting at once.
    std::ofstream(folderPath + "/A.QV5") << "x";
    std::vector<std::string> scenes;
    std::vector<std::string> all;
    CSession session;
    // The steps run later, inside Open, and write through references, so what they capture is
    // declared before the session.
    session.Then([&](CFileDialog& d) { scenes = Names(d); })
        .ClickButton(CFileDialog::kButtonFilter)
        .Then([&](CFileDialog& d) {
            all = Names(d);
            EXPECT_EQ(d.FilterIndex(), 1u);
        })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    // Sorted by the user's collation, which does not tell "a" from "A" first; "A.QV5" matches
    // "*.qv5" either way.
    ASSERT_EQ(scenes.size(), 4u);
    // Only the two ends are pinned. Positions 1 and 2 belong to "a.qv5" and "A.QV5" in either
    // order, so those are searched for instead.
    EXPECT_EQ(scenes[0], "sub");
    EXPECT_EQ(scenes[3], "b.qvc");
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "A.QV5"), scenes.end());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "a.qv5"), scenes.end());
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4], "c.txt");
    for (const auto& list : {scenes, all})
        EXPECT_EQ(std::find(list.begin(), list.end(), ".hidden"), list.end());
}

TEST_F(FileDialog, TheFilterListsSubThenTheScenesInOrder)
{
    std::vector<std::string> scenes;
    std::string title;
    CSession session;
    session
        .Then([&](CFileDialog& d) {
            scenes = Names(d);
            title = d.Folder();
        })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    // Comparing the whole list also shows that "c.txt" and ".hidden" are absent.
    EXPECT_EQ(scenes, (std::vector<std::string> {"sub", "a.qv5", "b.qvc"}));
    EXPECT_EQ(title, folderPath);
}

TEST_F(FileDialog, ATypedNameAndReturnAcceptsAndEscapeLeavesAllAsItWas)
{
    CSession typed;
    typed.Type("a.qv5").Key(SDLK_RETURN);
    ASSERT_EQ(Open(typed), kErrNone);
    EXPECT_EQ(std::string(result.Name()), folderPath + "/a.qv5");
    EXPECT_EQ(std::string(folder.Name()), folderPath + "/");
    EXPECT_EQ(CPlatform::FileType(), 0u);

    // Copies taken after the accepted run, so the cancelled runs below are measured against real
    // values and not the fixture's first ones.
    const CFileSp before = result;
    const CFileSp place = folder;
    // Each dialog needs its own session, as a session's steps are used up once. The newest one
    // sets the turn hook anew, so the earlier ones, still alive, get no further turns.
    CSession cancelled;
    cancelled.Type("b.qvc").Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(cancelled), kErrCancelled);
    EXPECT_STREQ(result.Name(), before.Name());
    EXPECT_STREQ(folder.Name(), place.Name());

    // Cancel and the window's close answer the same.
    CSession button;
    button.ClickButton(CFileDialog::kButtonCancel);
    EXPECT_EQ(Open(button), kErrCancelled);
    CSession closed;
    closed.Then(
        [](CFileDialog& d) { sdltest::PushWindowEvent(px::Window(d.DestWindow()), SDL_WINDOWEVENT_CLOSE); });
    EXPECT_EQ(Open(closed), kErrCancelled);
    EXPECT_STREQ(result.Name(), before.Name());
}

TEST_F(FileDialog, DoubleClickEntersAFolderAndUpComesBack)
{
    std::ofstream(folderPath + "/sub/inner.qv5") << "x";
    std::vector<std::string> inside;
    std::string in;
    std::string back;
    CSession session;
    // Both clicks are pushed in one turn, close enough to count as a double-click. Row 0 is "sub",
    // as folders come first.
    session.ClickRow(0, 2)
        .Then([&](CFileDialog& d) {
            in = d.Folder();
            inside = Names(d);
        })
        .ClickButton(CFileDialog::kButtonUp)
        .Then([&](CFileDialog& d) { back = d.Folder(); })
        // A double-click on a file accepts it.
        .ClickRow(2, 2);
    ASSERT_EQ(Open(session), kErrNone);
    EXPECT_EQ(in, folderPath + "/sub");
    // The folder's list holds its file alone, with no entry for the parent; the Up button is the
    // way back.
    EXPECT_EQ(inside, (std::vector<std::string> {"inner.qv5"}));
    EXPECT_EQ(back, folderPath);
    // Back in the first folder the rows are "sub", "a.qv5" and "b.qvc", so row 2 is the file
    // accepted.
    EXPECT_EQ(std::string(result.Name()), folderPath + "/b.qvc");
}

TEST_F(FileDialog, KeysMoveTheSelectionAndEditTheName)
{
    std::string field;
    size_t caret = 0;
    // Neither a row nor -1, the value for no selection, so a step that did not run shows up.
    int32_t selected = -2;
    CSession session;
    // Selecting the file in row 1 puts "a.qv5" in the field. Home and Delete leave ".qv5", "z"
    // makes "z.qv5", End and Backspace leave "z.qv", and Left moves the caret from 4 to 3.
    session.Key(SDLK_DOWN)
        .Key(SDLK_DOWN)
        .Then([&](CFileDialog& d) {
            selected = d.Selected();
            field = d.Field();
        })
        .Key(SDLK_HOME)
        .Key(SDLK_DELETE)
        .Type("z")
        .Key(SDLK_END)
        .Key(SDLK_BACKSPACE)
        .Key(SDLK_LEFT)
        .Then([&](CFileDialog& d) {
            EXPECT_EQ(d.Field(), "z.qv");
            caret = d.Caret();
        })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(field, "a.qv5");
    EXPECT_EQ(caret, 3u);
}

TEST_F(FileDialog, AMissingNameKeepsTheOpenDialogWithItsMessage)
{
    std::string message;
    bool open = false;
    CSession session;
    // Return does not end the dialog here, so the next step still gets a turn and the closing
    // Escape is what gives kErrCancelled.
    session.Type("gone.qv5")
        .Key(SDLK_RETURN)
        .Then([&](CFileDialog& d) {
            message = d.Message();
            open = true;
        })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    EXPECT_TRUE(open);
    EXPECT_EQ(message, "The file \"gone.qv5\" cannot be found.");

    // A typed path through a folder that is not there.
    CSession path;
    path.Type("nothere/x.qv5")
        .Key(SDLK_RETURN)
        .Then([&](CFileDialog& d) { message = d.Message(); })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(path), kErrCancelled);
    // The message names the missing folder by its full path and not the file typed behind it.
    EXPECT_EQ(message, "The folder \"" + folderPath + "/nothere\" cannot be found.");
}

TEST_F(FileDialog, ATypedPathIsTakenFromTheShownFolder)
{
    std::ofstream(folderPath + "/sub/deep.qvc") << "x";
    CSession session;
    session.Type("sub/deep.qvc").Key(SDLK_RETURN);
    ASSERT_EQ(Open(session), kErrNone);
    EXPECT_EQ(std::string(result.Name()), folderPath + "/sub/deep.qvc");
    // The folder handed back is the one the file lies in, not the one that was shown when the path
    // was typed.
    EXPECT_EQ(std::string(folder.Name()), folderPath + "/sub/");
}

TEST_F(FileDialog, SavingOverAnExistingNameAsksFirst)
{
    bool asked = false;
    bool back = false;
    CSession no;
    // "No" returns to the dialog and does not cancel it, so one more Escape is needed to leave.
    no.Type("a.qv5")
        .Key(SDLK_RETURN)
        .Then([&](CFileDialog& d) { asked = d.Confirming(); })
        .ClickButton(CFileDialog::kButtonNo)
        .Then([&](CFileDialog& d) { back = !d.Confirming(); })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Save(no), kErrCancelled);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(back);

    CSession replace;
    // The name is already in the field, so Return alone raises the question.
    replace.Key(SDLK_RETURN).ClickButton(CFileDialog::kButtonReplace);
    ASSERT_EQ(Save(replace, "a.qv5"), kErrNone);
    EXPECT_TRUE(exists);
    EXPECT_EQ(std::string(result.Name()), folderPath + "/a.qv5");

    CSession fresh;
    fresh.Type("new.qv5").Key(SDLK_RETURN);
    ASSERT_EQ(Save(fresh), kErrNone);
    // The run before left this true, so false here proves that the dialog writes it for a new name
    // too.
    EXPECT_FALSE(exists);
    EXPECT_EQ(std::string(result.Name()), folderPath + "/new.qv5");
    // PutFile only settles the name; creating the file is left to its caller.
    EXPECT_FALSE(fs::exists(folderPath + "/new.qv5"));
}

TEST_F(FileDialog, TheSaveDialogHandsBackTheChosenFilter)
{
    // The stored type picks the filter the dialog opens with, here "All". One click on the filter
    // button goes past the last of the two and back to 0, and accepting stores that index again.
    CPlatform::SetFileType(1);
    uint32_t shown = 9;
    CSession session;
    session.Then([&](CFileDialog& d) { shown = d.FilterIndex(); })
        .ClickButton(CFileDialog::kButtonFilter)
        .Type("x")
        .Key(SDLK_RETURN);
    ASSERT_EQ(Save(session), kErrNone);
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(CPlatform::FileType(), 0u);
}

TEST_F(FileDialog, AnUnreadableFolderShowsAnEmptyListAndAMessage)
{
    const std::string locked = folderPath + "/sub";
    // With no mode bits left, even the folder's owner cannot list it.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // Root (as in CI) reads every folder through its capabilities: this thread, which runs the
    // dialog, puts them down meanwhile.
    std::optional<CFolderChecksApply> checks;
    checks.emplace();
    std::error_code error;
    // Checks the premise on this same thread. If the folder could still be read, an empty list
    // would prove nothing, since "sub" holds no files.
    fs::directory_iterator probe(locked, error);
    EXPECT_TRUE(error) << "the folder can still be read";
    static_cast<void>(folder.Set((locked + "/").c_str()));
    std::string message;
    // Starts off zero, so the expected 0 can only come from the step.
    size_t count = 1;
    CSession session;
    session
        .Then([&](CFileDialog& d) {
            message = d.Message();
            count = d.Entries().size();
        })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    checks.reset();
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(message, "The folder \"" + locked + "\" cannot be read.");
}

TEST_F(FileDialog, TheNameFieldTakesNo260thCharacter)
{
    size_t length = 0;
    CSession session;
    // 150 and 110 make 260 characters, typed over two turns. The test has force only while
    // kMaxName is below 260, because otherwise the field would hold everything without a limit.
    session.Type(std::string(150, 'n')).Type(std::string(110, 'n')).Then([&](CFileDialog& d) {
        length = d.Field().size();
    });
    session.Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    EXPECT_EQ(length, CFileDialog::kMaxName);
}

// A name longer than the field scrolls sideways with the caret: the caret and the name's end stay
// in view, the ink stays inside the field, Home and End scroll to either end, and the whole name
// is what the dialog hands back.
TEST_F(FileDialog, ALongNameScrollsToKeepTheCaretInViewAndIsTakenWhole)
{
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    CResourceEnv system(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid()) << system.ResResult();
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(&system);
    const std::string name
        = "the valley at dusk with the river, the old mill and both bridges, seen from the west.qv5";
    const CiRect field = CFileDialog::FieldRect();
    // Repaints first, so the pixels read belong to the present field and scroll position. It uses
    // EXPECT because a lambda that returns a value cannot hold an ASSERT.
    const auto surface = [](CFileDialog& d) {
        EXPECT_TRUE(d.Repaint(nullptr));
        return px::WinSurface(px::Window(d.DestWindow()));
    };
    // The column beside the field's left edge (the label's) and the paper right of the field.
    std::vector<uint32_t> besideBefore;
    // Collects the 11 columns from left - 12 to left - 2. The label may have ink there, so the
    // strip is compared with its own earlier state and not with a plain colour.
    const auto beside = [&](CArgbSurface* window) {
        std::vector<uint32_t> column;
        for (int32_t y = field.top; y < field.bottom; ++y)
            for (int32_t x = field.left - 12; x < field.left - 1; ++x)
                column.push_back(window->Pixel(x, y));
        return column;
    };
    // Counts dark pixels in at most 30 columns ending just before the given x, kept inside the
    // field and two rows off its top and bottom. For field.left + 40 these are the columns from
    // left + 10 to left + 39. The blue byte alone decides.
    const auto inkBefore = [&](CArgbSurface* window, int32_t right) {
        int32_t ink = 0;
        for (int32_t y = field.top + 2; y < field.bottom - 2; ++y)
            for (int32_t x = std::max(field.left + 1, right - 30); x < std::min(right, field.right); ++x)
                ink += (window->Pixel(x, y) & 0xFFu) < 128;
        return ink;
    };
    CSession session;
    // Taken before anything is typed, as the state the strip must still have once the name has
    // scrolled.
    session.Then([&](CFileDialog& d) { besideBefore = beside(surface(d)); })
        .Type(name)
        .Then([&](CFileDialog& d) {
            CArgbSurface* window = surface(d);
            ASSERT_NE(window, nullptr);
            EXPECT_GT(d.FieldScroll(), 0);
            const CiRect caret = d.CaretRect();
            EXPECT_GE(caret.left, field.left) << "the caret shows";
            EXPECT_LE(caret.right, field.right);
            EXPECT_GT(inkBefore(window, caret.left), 10) << "the name's end shows before the caret";
            EXPECT_EQ(beside(window), besideBefore) << "no ink left of the field";
            EXPECT_EQ(window->Pixel(field.right + 3, (field.top + field.bottom) / 2) & 0xFFFFFFu, 0xE8E9ECu)
                << "no ink right of the field";
        })
        .Key(SDLK_HOME)
        .Then([&](CFileDialog& d) {
            EXPECT_EQ(d.FieldScroll(), 0);
            // Unscrolled, the text starts 6 pixels inside the field, and Home puts the caret
            // there.
            EXPECT_EQ(d.CaretRect().left, field.left + 6);
            EXPECT_GT(inkBefore(surface(d), field.left + 40), 10) << "the name's start shows";
        })
        .Key(SDLK_END)
        .Then([&](CFileDialog& d) { EXPECT_GT(d.FieldScroll(), 0); })
        .Key(SDLK_RETURN);
    EXPECT_EQ(Save(session), kErrNone);
    // Scrolling is a matter of drawing: the part out of view is still in the name handed back.
    EXPECT_EQ(std::string(result.Name()), folderPath + "/" + name);
    // The environment is a local of this test, so the application must let go of it before it is
    // destroyed.
    CApplCore::appl_->SetResEnv(previous);
}

// The name the dialog opens with is selected, so a name typed replaces it; Control+A selects the
// whole name again, and a caret key ends a selection at its side.
TEST_F(FileDialog, TheGivenNameIsSelectedSoTypingReplacesIt)
{
    // Control goes down before A and up after it, all in one step, so the letter arrives while
    // Control is held and is not typed into the field.
    const auto controlA = [](CFileDialog& d) {
        const auto window = px::Window(d.DestWindow());
        sdltest::PushKey(window, SDLK_LCTRL, true);
        sdltest::PushKey(window, SDLK_a, true);
        sdltest::PushKey(window, SDLK_a, false);
        sdltest::PushKey(window, SDLK_LCTRL, false);
    };
    // The name's widths come from the system file's fonts.
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    CResourceEnv system(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid()) << system.ResResult();
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(&system);
    CSession session;
    session
        .Then([](CFileDialog& d) {
            EXPECT_EQ(d.SelectionStart(), 0u);
            // The end is one past the last selected character: for "Default.qv5" the range is 0 to
            // 11.
            EXPECT_EQ(d.SelectionEnd(), d.Field().size());
            const CiRect band = d.SelectionRect();
            ASSERT_FALSE(band.Empty());
            EXPECT_TRUE(d.Repaint(nullptr));
            CArgbSurface* window = px::WinSurface(px::Window(d.DestWindow()));
            ASSERT_NE(window, nullptr);
            // The band shows behind the name, under its top.
            EXPECT_EQ(window->Pixel(band.left + 1, band.top) & 0xFFFFFFu, 0xB8D3F0u);
        })
        .Type("mine.qv5")
        .Then([](CFileDialog& d) {
            EXPECT_EQ(d.Field(), "mine.qv5");
            EXPECT_TRUE(d.SelectionRect().Empty());
        })
        .Then(controlA)
        .Key(SDLK_LEFT)
        .Type("my ")
        .Then([](CFileDialog& d) { EXPECT_EQ(d.Field(), "my mine.qv5"); })
        .Then(controlA)
        .Key(SDLK_BACKSPACE)
        .Then([](CFileDialog& d) { EXPECT_EQ(d.Field(), ""); })
        .Type("kept.qv5")
        .Key(SDLK_RETURN);
    // The field goes from "Default.qv5" to "mine.qv5". Control+A and Left put the caret at the
    // start with nothing deleted, so "my " goes in front. Control+A and Backspace then empty it
    // for "kept.qv5", which Return accepts.
    EXPECT_EQ(Save(session, "Default.qv5"), kErrNone);
    EXPECT_EQ(std::string(result.Name()), folderPath + "/kept.qv5");
    CApplCore::appl_->SetResEnv(previous);
}

// Alt+F4, where no window manager takes the key, is the window's close: the dialog ends as on Cancel.
TEST_F(FileDialog, AltF4ClosesTheDialogAsCancel)
{
    CSession session;
    // A name that could be accepted is typed first, so the result shows that closing drops it. F4
    // is pressed and let go while Alt is held.
    session.Type("kept.qv5").Then([](CFileDialog& d) {
        const auto window = px::Window(d.DestWindow());
        sdltest::PushKey(window, SDLK_LALT, true);
        sdltest::PushKey(window, SDLK_F4, true);
        sdltest::PushKey(window, SDLK_F4, false);
        sdltest::PushKey(window, SDLK_LALT, false);
    });
    EXPECT_EQ(Save(session), kErrCancelled);
    EXPECT_EQ(std::string(result.Name()), "/nowhere/before.qv5");
}

TEST_F(FileDialog, AQueuedAnswerIsTakenWithoutADialog)
{
    // The hook runs on each turn of a dialog's loop, so it fails the test if one opens at all. No
    // session is made here, as its constructor would replace this hook.
    CFileDialog::SetTurnHook([](CFileDialog&) { ADD_FAILURE() << "a dialog was shown"; });
    // "c.txt" lies outside the "Scenes" filter, so the test also shows that a queued answer is not
    // held against the patterns.
    const std::string chosen = folderPath + "/c.txt";
    CPlatform::QueueFileAnswer(chosen.c_str());
    EXPECT_EQ(appl->GetFile(result, folder, kScenes, nullptr, nullptr), kErrNone);
    EXPECT_EQ(std::string(result.Name()), chosen);
    // A queued null stands for a cancelled dialog, which is not the same as an empty queue.
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(appl->PutFile(result, exists, folder, kScenes, nullptr, nullptr), kErrCancelled);
    // The hook is static, so left in place it would fail the next test that shows a dialog.
    CFileDialog::SetTurnHook(nullptr);
}

TEST(FileDialogTexts, TheSystemFileHoldsTheBuiltInTexts)
{
    probes::CSpoolScope spool;
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    CResourceEnv system(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid()) << system.ResResult();
    // The order is the numbering: "Open" is item 40 and the last text is item 51. A text added in
    // the middle moves the number of each one after it. "%s" is where the name or path goes.
    const char* const texts[] = {"Open", "Save", "Cancel", "Up", "File name:", "Files of type:", "Replace",
        "No", "\"%s\" already exists. Do you want to replace it?", "The file \"%s\" cannot be found.",
        "The folder \"%s\" cannot be found.", "The folder \"%s\" cannot be read."};
    uint32_t item = 40;
    for (const char* text : texts) {
        const CIxString listed("", item, nullptr, &system);
        // Stops at the first missing item, and the number in the message tells which one it was.
        ASSERT_NE(listed.List(), nullptr) << item;
        EXPECT_STREQ(listed.IxString(), text) << item;
        ++item;
    }
}

TEST_F(FileDialog, TheWheelAndPageKeysScrollALongList)
{
    // Counting from 100 gives each name three digits, so the order by name is also the order by
    // number. With "sub", "a.qv5" and "b.qvc" there are 33 entries.
    for (int i = 0; i < 30; ++i)
        std::ofstream(folderPath + "/s" + std::to_string(100 + i) + ".qv5") << "x";
    std::vector<int32_t> firsts;
    std::vector<int32_t> selections;
    const auto note = [&](CFileDialog& d) {
        firsts.push_back(d.FirstShown());
        selections.push_back(d.Selected());
    };
    CSession session;
    session.Then(note)
        .Then([](CFileDialog& d) { sdltest::PushWheel(px::Window(d.DestWindow()), -2); })
        .Then(note)
        .Then([](CFileDialog& d) { sdltest::PushWheel(px::Window(d.DestWindow()), 1); })
        .Then(note)
        .Key(SDLK_PAGEDOWN)
        .Then(note)
        .Key(SDLK_PAGEDOWN)
        .Key(SDLK_PAGEDOWN)
        .Key(SDLK_PAGEDOWN)
        .Then(note)
        .Key(SDLK_PAGEUP)
        .Then(note)
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(Open(session), kErrCancelled);
    // 33 entries, 12 rows: the list shows from 0 to 21.
    EXPECT_EQ(firsts, (std::vector<int32_t> {0, 6, 3, 3, 21, 20}));
    // The first Page Down selects row 12, already in view among 3 to 14, so the list stays. Three
    // more give 24, then 32 as the last row, and 32 again. Page Up goes back 12 to row 20, just
    // above the first shown, 21, so the list moves up by one.
    EXPECT_EQ(selections, (std::vector<int32_t> {-1, -1, -1, 12, 32, 20}));
}
