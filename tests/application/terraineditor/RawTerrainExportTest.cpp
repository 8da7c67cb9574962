/*
 * Tests the export of terrain elevations to a raw file, both as a direct write and through the
 * save dialog. A scripted dialog replaces the real one: it records the request it gets and answers
 * with a prepared code and path. A fault hook makes one chosen write fail with a given system
 * error. The fixture points the per-user store to a scratch folder, so the remembered export
 * folder starts empty and can be read back after each export.
 */
#include "application/terraineditor/RawTerrainExport.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/SpoolTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the scripted save dialog was asked, and what it answers.
struct SDialogScript {
    int calls = 0;
    std::string filter;
    std::string name;
    std::string startFolder;
    // Stays -1 when the dialog was not called or no command function was set.
    int32_t modalityLevel = -1;
    bool pointerBusy = false;
    int32_t answer = kErrNone;
    std::string chosen;
};
// The dialog answerer is a plain function and reaches the running fixture through these pointers.
// ScriptedDialog() uses gScript unchecked, so it may be installed only between SetUp() and
// TearDown().
SDialogScript* gScript = nullptr;
CUICmFunction* gCommands = nullptr;

int32_t ScriptedDialog(const SFileDialogRequest& request, CFileSp& chosen)
{
    // The filter holds a description and a pattern, each ended by a zero byte, so the pattern
    // starts one character after the end of the first string.
    ++gScript->calls;
    // The pattern of the first description and pattern pair.
    gScript->filter = request.filter ? request.filter + std::strlen(request.filter) + 1 : "";
    gScript->name = request.initialName ? request.initialName : "";
    gScript->startFolder = request.startFolder ? request.startFolder->Name() : "";
    gScript->modalityLevel = gCommands ? gCommands->ModalityLevel() : -1;
    gScript->pointerBusy = CAppl::Appl()->PointerBusy();
    // On any other answer the caller's file is left as it was, as after a cancelled dialog.
    if (gScript->answer == kErrNone)
        chosen = CFileSp(gScript->chosen.c_str());
    return gScript->answer;
}

// Number of the write to fail, counted from 0, where 0 is the size words and k is the k-th row
// written; -1 lets every write pass.
int gFailAt = -1;
int gFailErrno = 0;
int FailOneWrite(int32_t write)
{
    return write == gFailAt ? gFailErrno : 0;
}

// A per-user store of its own (so "Telmo55 persis" starts missing), the scripted dialog and an
// interface command function whose modality level the export raises.
class RawTerrainExport : public TerrainTest {
protected:
    void SetUp() override
    {
        // The value is copied at once, since the setenv() below may invalidate the pointer. A
        // variable that was unset leaves the optional empty, so TearDown() can tell it from one
        // set to an empty string.
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        setenv("XDG_DATA_HOME", store.Path().c_str(), 1);
        gScript = &script;
        gCommands = &commands;
        SetFileDialogAnswerer(ScriptedDialog);
    }
    void TearDown() override
    {
        SetFileDialogAnswerer(nullptr);
        SetRawWriteFault(nullptr);
        gScript = nullptr;
        gCommands = nullptr;
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        const std::string text = ScratchFolder::Read(path);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // Joins two bytes with the low one first, so 0x20, 0 reads as 32. The caller must make sure
    // that at + 1 is inside the data.
    static uint16_t Word(const std::vector<uint8_t>& bytes, size_t at)
    {
        return uint16_t(bytes[at] | bytes[at + 1] << 8);
    }
    // Opens the preferences anew at each call, so it sees what the export saved and not an older
    // copy in memory.
    std::string RememberedFolder() const
    {
        CPersisFile prefs;
        return prefs.IsValid() ? prefs.Slot(CPersisFile::kSlotTerrainRawExport).Name() : "";
    }

    // Two folders keep the preferences apart from the exports, so out.Names() lists nothing but
    // what an export left there.
    ScratchFolder store;
    ScratchFolder out;
    SDialogScript script;
    CUICmFunction commands;

private:
    std::optional<std::string> m_savedStore;
};

} // namespace

TEST_F(RawTerrainExport, RowsRunFromTheLastToTheFirstLowByteFirst)
{
    auto terrain = MakeTerrain(32, false, [](int32_t c, int32_t r) { return uint16_t(1000 * r + c); });
    ASSERT_TRUE(terrain);
    const std::string path = out / "terrain.raw";
    ASSERT_EQ(WriteRawElevations(*terrain, CFileSp(path.c_str())), kErrNone);
    const std::vector<uint8_t> bytes = Bytes(path);
    // Two size words take 4 bytes and the elevations 2 * 32 * 32 = 2048.
    ASSERT_EQ(bytes.size(), 2052u);
    EXPECT_EQ(
        (std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t> {0x20, 0, 0x20, 0}));
    // A file row is 64 bytes long and file row k holds terrain row 31 - k, so the first elevation
    // in the file is 1000 * 31 = 31000.
    for (int k = 0; k < 32; ++k)
        for (int c = 0; c < 32; ++c)
            ASSERT_EQ(Word(bytes, 4 + 64 * k + 2 * c), 1000 * (31 - k) + c)
                << "file row " << k << ", column " << c;
    // The finished file stands alone; a temporary file left behind would be listed too.
    EXPECT_EQ(out.Names(), std::vector<std::string> {"terrain.raw"});
}

TEST_F(RawTerrainExport, ElevationsAreWrittenUnscaledWhateverTheBandAndClipLevels)
{
    auto terrain = MakeTerrain(
        8, false, [](int32_t c, int32_t r) { return uint16_t((c + r) % 2 ? 65535 : 0); }, 0.25, 0.5);
    ASSERT_TRUE(terrain);
    const std::string path = out / "checker.raw";
    ASSERT_EQ(WriteRawElevations(*terrain, CFileSp(path.c_str())), kErrNone);
    const std::vector<uint8_t> bytes = Bytes(path);
    ASSERT_EQ(bytes.size(), 4u + 2 * 64);
    // The rows are reversed here too: file row 0 is terrain row 7, so its first value is 65535 and
    // not 0.
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(Word(bytes, 4 + 16 * k + 2 * c), ((7 - k) + c) % 2 ? 65535 : 0);
}

TEST_F(RawTerrainExport, TheDialogStartsWhereTheLastExportChose)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t r) { return uint16_t(r * 16 + c); });
    ASSERT_TRUE(terrain);
    // Both are taken before any export and compared at the end, after two cancelled and two
    // successful ones.
    const int32_t level = commands.ModalityLevel();
    const bool busy = CAppl::Appl()->PointerBusy();

    // Cancelled: nothing written, nothing remembered.
    script.answer = kErrCancelled;
    EXPECT_EQ(ExportRawTerrain(*terrain, &commands), kErrCancelled);
    EXPECT_EQ(script.filter, "*.raw");
    EXPECT_EQ(script.name, "terrain.raw");
    EXPECT_EQ(script.startFolder, "");
    // The dialog must open while the export holds the modality level one step up.
    EXPECT_EQ(script.modalityLevel, level + 1);
    EXPECT_TRUE(out.Names().empty());
    EXPECT_EQ(RememberedFolder(), "");

    script.answer = kErrNone;
    script.chosen = out / "first.raw";
    ASSERT_EQ(ExportRawTerrain(*terrain, &commands), kErrNone);
    EXPECT_EQ(std::filesystem::file_size(script.chosen), 516u);
    // The folder alone is remembered, without the file name and with a closing slash.
    EXPECT_EQ(RememberedFolder(), out.Path() + "/");

    ScratchFolder other;
    script.chosen = other / "second.raw";
    ASSERT_EQ(ExportRawTerrain(*terrain, &commands), kErrNone);
    EXPECT_EQ(script.startFolder, out.Path() + "/");
    EXPECT_EQ(RememberedFolder(), other.Path() + "/");

    // Cancelling again keeps the folder chosen last.
    script.answer = kErrCancelled;
    EXPECT_EQ(ExportRawTerrain(*terrain, &commands), kErrCancelled);
    EXPECT_EQ(script.startFolder, other.Path() + "/");
    EXPECT_EQ(RememberedFolder(), other.Path() + "/");
    EXPECT_EQ(commands.ModalityLevel(), level);
    EXPECT_EQ(CAppl::Appl()->PointerBusy(), busy);
}

TEST_F(RawTerrainExport, AFailedWriteLeavesTheOldFileAndNoPartialOne)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t r) { return uint16_t(r + c); });
    ASSERT_TRUE(terrain);
    const std::string target = out / "kept.raw";
    const std::string old = "an older export, not to be lost";
    ScratchFolder::Write(target, old);
    struct SCase {
        const char* what;
        int failAt;
        int error;
        int32_t result;
    };
    // A 16-cell terrain takes 17 writes, 0 for the size words and 1 to 16 for the rows, so the
    // cases fail at the start, in the middle and at the very end. A full disk and an exhausted
    // quota give the same code; the other errors count as damaged media.
    for (const SCase& c : {SCase {"full disk on a row", 3, ENOSPC, kErrDiskFull},
             SCase {"quota on the size words", 0, EDQUOT, kErrDiskFull},
             SCase {"input/output error on the last row", 16, EIO, kErrDamagedMedia},
             SCase {"access refused", 1, EACCES, kErrDamagedMedia}}) {
        gFailAt = c.failAt;
        gFailErrno = c.error;
        SetRawWriteFault(FailOneWrite);
        script.chosen = target;
        const int32_t level = commands.ModalityLevel();
        EXPECT_EQ(ExportRawTerrain(*terrain, &commands), c.result) << c.what;
        EXPECT_EQ(ScratchFolder::Read(target), old) << c.what;
        // The old file must be the only one, so whatever had been written before the failure is
        // gone as well.
        EXPECT_EQ(out.Names(), std::vector<std::string> {"kept.raw"}) << c.what;
        EXPECT_EQ(commands.ModalityLevel(), level) << c.what;
    }
    // Without the hook, the failures below come from the missing folder and the empty terrain
    // themselves.
    SetRawWriteFault(nullptr);

    // A folder that does not exist: nothing is made.
    const std::string missing = out / "no such folder/terrain.raw";
    EXPECT_EQ(WriteRawElevations(*terrain, CFileSp(missing.c_str())), kErrDamagedMedia);
    EXPECT_EQ(out.Names(), std::vector<std::string> {"kept.raw"});

    // Elevations that cannot be held: nothing is written.
    std::unique_ptr<C3dBase> bare(C3dHeightField::New());
    ASSERT_TRUE(bare);
    EXPECT_EQ(WriteRawElevations(static_cast<C3dHeightField&>(*bare), CFileSp(target.c_str())), kErrMemory);
    EXPECT_EQ(ScratchFolder::Read(target), old);
    EXPECT_EQ(out.Names(), std::vector<std::string> {"kept.raw"});
}

TEST_F(RawTerrainExport, AStoreThatCannotBeWrittenStillExports)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t r) { return uint16_t(r * c); });
    ASSERT_TRUE(terrain);
    // A folder where the preferences file would be: the record can be neither read nor saved.
    CFileSp spec;
    ASSERT_EQ(CAppl::appl_->ResolvePersRelative(CPersisFile::kName, spec), kErrNone);
    // Makes the parent folders too, so this works although the store starts empty.
    std::filesystem::create_directories(spec.Name());
    CTellCounter told(kErrGeneric);
    script.chosen = out / "terrain.raw";
    EXPECT_EQ(ExportRawTerrain(*terrain, &commands), kErrNone);
    EXPECT_EQ(std::filesystem::file_size(script.chosen), 516u);
    // The user is told once about the preferences, while the export itself still reports success.
    EXPECT_EQ(told.count, 1);
}
