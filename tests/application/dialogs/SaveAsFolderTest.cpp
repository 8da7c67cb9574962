// The folder of saving a scene under a new name is kept in the preferences file of the per-user
// store: the next save dialog starts there, with the scene filter of "system.dat".
#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/dialogs/ScratchStore.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Saves one scene under a new name twice and compares what the second dialog is asked with. The
// first save takes the path queued with CPlatform, which puts the scratch folder on record. Only
// then is Cancel installed as the answerer: it copies the request into gAsked and returns
// kErrCancelled, so the second save writes no scene. The test finally looks for the preferences
// file itself, under the store's folder.
struct SAsked {
    std::string startFolder;
    std::string filter[2];
};
SAsked gAsked;

int32_t Cancel(const SFileDialogRequest& request, CFileSp&)
{
    gAsked.startFolder = request.startFolder ? request.startFolder->Name() : "";
    if (request.filter) {
        gAsked.filter[0] = request.filter;
        // The filter is two strings back to back, a label and a pattern, each closed by a zero.
        // The label "Telmo55 Scenes (*.qv5)" has 22 characters, so the pattern starts at offset
        // 23.
        gAsked.filter[1] = request.filter + std::strlen(request.filter) + 1;
    }
    return kErrCancelled;
}

class SaveAsFolderTest : public PaletteManagerTest {
protected:
    void TearDown() override
    {
        SetFileDialogAnswerer(nullptr);
        CPlatform::ClearFileAnswers();
        PaletteManagerTest::TearDown();
    }

    // Built with the fixture object, so XDG_DATA_HOME already names the scratch folder when SetUp
    // runs.
    ScratchStore store;
    ScratchFolder scenes;
};

} // namespace

TEST_F(SaveAsFolderTest, TheNextSaveAsDialogStartsInTheFolderLastChosen)
{
    CFileSp beside;
    ASSERT_EQ(CAppl::appl_->ResolveApplRelative(CPersisFile::kName, beside), kErrNone);
    // A file left here by an earlier run would prove nothing about this save, so the last check is
    // made only when there was none.
    const bool hadBeside = std::filesystem::exists(beside.Name());

    CPlatform::QueueFileAnswer((scenes / "valley.qv5").c_str());
    ASSERT_EQ(manager->DocWindow()->SaveDocument({.saveAs = true}), 0);
    EXPECT_TRUE(std::filesystem::exists(scenes / "valley.qv5"));

    SetFileDialogAnswerer(Cancel);
    EXPECT_EQ(manager->DocWindow()->SaveDocument({.saveAs = true}), kErrCancelled);
    EXPECT_EQ(gAsked.startFolder, scenes.Path() + "/");
    EXPECT_EQ(gAsked.filter[0], "Telmo55 Scenes (*.qv5)");
    EXPECT_EQ(gAsked.filter[1], "*.qv5");

    CFileSp kept;
    ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, kept), kErrNone);
    EXPECT_EQ(std::string(kept.Name()).rfind(store.Path() + "/", 0), 0u) << kept.Name();
    EXPECT_EQ(std::filesystem::file_size(kept.Name()), CPersisFile::kRecordBytes);
    if (!hadBeside) {
        EXPECT_FALSE(std::filesystem::exists(beside.Name())) << "nothing is written beside the program";
    }
}
