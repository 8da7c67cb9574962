/*
 * Drives SaveList and LoadList with a scripted file dialog in place of the real one, against the
 * global picture list and real scratch folders. The answerer is a plain function, so it reaches
 * the running test's script through a global pointer that the fixture sets and clears. Each test
 * queues answers, runs the commands, then looks at the requests seen, the files on disk, the names
 * in the list and the counters that the two hooks raise. XDG_DATA_HOME points at a scratch folder
 * during a test and gets its earlier state back afterwards.
 */
#include "application/shell/PictureListCommands.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/framework/spool/SpoolTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using CImageList = CPictTexture::CImageList;

// Each request the scripted dialog saw, and the answers it gives in turn (a name, or "" to cancel).
struct SDialogs {
    // The request's text is copied into strings, since the tests read it after the command has
    // returned.
    struct SSeen {
        bool save;
        std::string firstPattern;
        std::string name;
        std::string title;
        std::string folder;
    };
    std::vector<SSeen> seen;
    // Taken by position, one for each request; a request past the end counts as cancelled.
    std::vector<std::string> answers;
};
// Must point at a script before Scripted runs, which uses it directly.
SDialogs* gDialogs = nullptr;

// Records the request first, then answers it; on a cancel, chosen is left as the caller passed it.
int32_t Scripted(const SFileDialogRequest& request, CFileSp& chosen)
{
    const char* filter = request.filter ? request.filter : "";
    // The filter holds a label, a null and then the pattern, so stepping over the label's length
    // plus one lands on the pattern, such as "*.lst".
    gDialogs->seen.push_back(
        {request.save, filter + std::strlen(filter) + 1, request.initialName ? request.initialName : "",
            request.title ? request.title : "", request.startFolder ? request.startFolder->Name() : ""});
    // The request just recorded is counted, so the first one has turn 0 and takes answers[0].
    const size_t turn = gDialogs->seen.size() - 1;
    if (turn >= gDialogs->answers.size() || gDialogs->answers[turn].empty())
        return kErrCancelled;
    chosen = CFileSp(gDialogs->answers[turn].c_str());
    return kErrNone;
}

class PictureListCommands : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        m_guard = std::make_unique<PictureListGuard>();
        // Copied, because the setenv below may invalidate the text getenv returned. The optional
        // keeps a variable that was unset apart from one set to an empty string.
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        setenv("XDG_DATA_HOME", store.Path().c_str(), 1);
        gDialogs = &dialogs;
        SetFileDialogAnswerer(Scripted);
        hooks.commands = &commands;
        hooks.forgetUndoPicture = [this] { ++forgotten; };
        hooks.refillGrid = [this] { ++refilled; };
    }
    void TearDown() override
    {
        // The answerer goes before the pointer it uses, so it is never installed without a script.
        SetFileDialogAnswerer(nullptr);
        gDialogs = nullptr;
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        m_guard.reset();
        ResourceEnvTest::TearDown();
    }

    static CImageList& List() { return *CImageList::Global(); }
    // A failed ASSERT here ends only this helper, not the test that called it.
    static void AddPicture(const char* name, uint32_t pixel)
    {
        C3dCImage* picture = nullptr;
        ASSERT_EQ(List().AddImage(picture, 2, 1), kErrNone);
        ASSERT_EQ(picture->SetPictureName(name), kErrNone);
        List().NavigatorFor(picture)->Row(0)[0] = pixel;
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < List().Count(); ++i)
            names.emplace_back(List()[i].picture->PictureName());
        return names;
    }
    // Opens the store anew on each call, so it sees what the command wrote. A store that is not
    // valid reads as "", just like an empty slot.
    static std::string Remembered(size_t slot)
    {
        CPersisFile prefs;
        return prefs.IsValid() ? prefs.Slot(slot).Name() : "";
    }

    ScratchFolder store;
    SDialogs dialogs;
    CUICmFunction commands;
    SPictureListHooks hooks;
    int forgotten = 0;
    int refilled = 0;

private:
    std::unique_ptr<PictureListGuard> m_guard;
    std::optional<std::string> m_savedStore;
};

} // namespace

TEST(PictureListName, TheExtensionAfterTheLastSeparatorBecomesLst)
{
    // Only a dot after the last separator starts an extension. In "maps.v2/relief" the dot belongs
    // to the folder, so ".lst" is appended rather than put in place of ".v2/relief".
    for (const auto& [chosen, final] :
        std::vector<std::pair<std::string, std::string>> {{"maps.v2/relief.png", "maps.v2/relief.lst"},
            {"maps.v2/relief", "maps.v2/relief.lst"}, {"/home/u/list.lst", "/home/u/list.lst"},
            {"/a.b/c.d/e", "/a.b/c.d/e.lst"}, {"plain", "plain.lst"}})
        EXPECT_EQ(ListFileName(chosen), final) << chosen;
}

TEST_F(PictureListCommands, SavedListsOpenAgainAndEachDialogRemembersItsFolder)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    AddPicture("grass", 0xFF00FF00);
    AddPicture("sand", 0xFFFFEE00);
    ScratchFolder lists;
    // In order: a cancelled save, a save, a cancelled load and two loads. An extra dialog from any
    // command would shift the later answers.
    dialogs.answers = {"", lists / "maps.png", "", lists / "maps.lst", lists / "maps.lst"};
    // A cancel also returns kErrNone, so the empty folder and slot are what show that nothing was
    // written.
    EXPECT_EQ(SaveList(hooks), kErrNone); // cancelled
    EXPECT_TRUE(lists.Names().empty());
    EXPECT_EQ(Remembered(CPersisFile::kSlotSavePictureList), "");
    ASSERT_EQ(SaveList(hooks), kErrNone);
    EXPECT_EQ(lists.Names(), std::vector<std::string> {"maps.lst"});
    EXPECT_EQ(Remembered(CPersisFile::kSlotSavePictureList), lists.Path() + "/");
    ASSERT_GE(dialogs.seen.size(), 2u);
    EXPECT_TRUE(dialogs.seen[1].save);
    EXPECT_EQ(dialogs.seen[1].firstPattern, "*.lst");
    EXPECT_EQ(dialogs.seen[1].name, "2DTexture.lst");

    EXPECT_EQ(LoadList(hooks), kErrNone); // cancelled
    EXPECT_EQ(forgotten + refilled, 0);
    EXPECT_EQ(Remembered(CPersisFile::kSlotLoadPictureList), "");
    ASSERT_EQ(LoadList(hooks), kErrNone);
    ASSERT_EQ(LoadList(hooks), kErrNone);
    // Loading appends and keeps duplicates: two pictures in memory plus two from each of the two
    // loads make six.
    EXPECT_EQ(Names(), (std::vector<std::string> {"grass", "sand", "grass", "sand", "grass", "sand"}));
    EXPECT_EQ(forgotten, 2);
    EXPECT_EQ(refilled, 2);
    EXPECT_EQ(dialogs.seen[3].title, "Open List");
    // Request 4 is the second completed load, so it starts in the folder the first one stored.
    EXPECT_EQ(dialogs.seen[4].folder, lists.Path() + "/");
    EXPECT_EQ(Remembered(CPersisFile::kSlotLoadPictureList), lists.Path() + "/");
    EXPECT_EQ(commands.ModalityLevel(), 0);
}

TEST_F(PictureListCommands, AnotherFileOfTheFinalNameIsAskedForAndKeptUntilReplaced)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    AddPicture("grass", 0xFF00FF00);
    ScratchFolder lists;
    const std::string old = "the older list";
    ScratchFolder::Write(lists / "relief.lst", old);
    // Chosen "relief.png": the dialog comes back for "relief.lst" and is cancelled.
    dialogs.answers = {lists / "relief.png", ""};
    // One SaveList call makes both requests; the cancel of the second still ends in kErrNone.
    EXPECT_EQ(SaveList(hooks), kErrNone);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].name, "relief.lst");
    EXPECT_EQ(dialogs.seen[1].folder, lists.Path() + "/");
    EXPECT_EQ(ScratchFolder::Read(lists / "relief.lst"), old);

    // A write that fails (the final name is a folder with something in it) leaves nothing behind.
    std::filesystem::create_directories(lists / "held.lst/inside");
    // Clears the requests seen as well as the answers, because the next answer is picked by the
    // number of requests seen.
    dialogs = {};
    // The name already ends in ".lst", so one answer must do: a second request would be cancelled
    // and SaveList would return kErrNone, failing the next check.
    dialogs.answers = {lists / "held.lst"};
    EXPECT_NE(SaveList(hooks), kErrNone);
    EXPECT_TRUE(std::filesystem::is_directory(lists / "held.lst/inside"));
    std::vector<std::string> names = lists.Names();
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"held.lst", "relief.lst"}));

    // Confirmed: the old file is replaced whole.
    dialogs = {};
    dialogs.answers = {lists / "relief.png", lists / "relief.lst"};
    ASSERT_EQ(SaveList(hooks), kErrNone);
    // Emptied so that the names checked below can come only from the file.
    List().DropAll();
    dialogs = {};
    dialogs.answers = {lists / "relief.lst"};
    ASSERT_EQ(LoadList(hooks), kErrNone);
    EXPECT_EQ(Names(), std::vector<std::string> {"grass"});
}

TEST_F(PictureListCommands, AFileThatIsNoListIsRefusedAndTold)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    ScratchFolder lists;
    ScratchFolder::Write(lists / "notes.lst", "plain text, no resource file");
    dialogs.answers = {lists / "notes.lst"};
    CTellCounter told(kErrInvalidFormat);
    EXPECT_EQ(LoadList(hooks), kErrInvalidFormat);
    EXPECT_EQ(told.count, 1);
    EXPECT_EQ(List().Count(), 0u);
    EXPECT_EQ(refilled, 0);
}

TEST_F(PictureListCommands, AStoreThatCannotBeWrittenDoesNotStopTheCommand)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    AddPicture("grass", 0xFF00FF00);
    CFileSp spec;
    ASSERT_EQ(CAppl::appl_->ResolvePersRelative(CPersisFile::kName, spec), kErrNone);
    // A folder now stands where the store's file belongs, so it cannot be opened for writing.
    std::filesystem::create_directories(spec.Name());
    ScratchFolder lists;
    dialogs.answers = {lists / "kept.lst", lists / "kept.lst"};
    testing::internal::CaptureStderr();
    ASSERT_EQ(SaveList(hooks), kErrNone);
    List().DropAll();
    ASSERT_EQ(LoadList(hooks), kErrNone);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(), std::vector<std::string> {"grass"});
    const std::string words
        = "The folder of \"kept.lst\" could not be remembered for the next time; the picture list is taken "
          "all the same.\n";
    // Told twice, once by the save and once by the load.
    EXPECT_EQ(told, words + words);
}
