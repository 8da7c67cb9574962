/*
 * Checks the preferences block's byte layout and its way through the program's persistency file.
 * The plain tests turn blocks into bytes and back and compare them with fixed offsets, using small
 * byte helpers that do not rely on the block's own code. The fixture tests change the one block
 * shared through PrefsBlock(), store it, reset it and load it again, or put bad data in the store
 * first. As that block outlives a test, it is reset both before and after each one.
 */
#include "application/shell/PrefsBlock.h"

#include "application/shell/PersEnv.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using appltest::CApplScope;
using appltest::CUserFolder;

namespace {

using CBytes = std::vector<uint8_t>;

// The 0xEE filling makes a byte that Write skips stand out, where a zero could pass for a written
// value.
CBytes Written(const CPrefsBlock& block)
{
    CBytes bytes(CPrefsBlock::kSize, 0xEE);
    block.Write(bytes.data());
    return bytes;
}

// Puts the value together byte by byte, so the result does not depend on the host's byte order.
// Each byte is widened before its shift, which keeps the top one out of the sign bit of an int.
uint32_t Le32(const CBytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Lowest byte first: 100 becomes 64 00 00 00 in hexadecimal.
void PutLe32(CBytes& b, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A stored recent-file record at its place: volume, folder and path.
void PutRecent(CBytes& b, uint32_t place, uint16_t volume, uint32_t folder, const std::string& path)
{
    // A record takes 268 bytes: 2 for the volume, 4 for the folder and 262 for the path. Place 3
    // starts at 192 + 804 = 996 and ends just before 1264.
    const size_t at = 192 + 268 * size_t(place);
    // Cleared first, so a shorter path is followed by zeros and nothing of the earlier record
    // remains.
    std::fill(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + 268), 0);
    b[at] = uint8_t(volume);
    b[at + 1] = uint8_t(volume >> 8);
    PutLe32(b, at + 2, folder);
    // A path of 262 characters or more fills the whole field and leaves no terminator, which one
    // test below needs.
    std::memcpy(b.data() + at + 6, path.data(), std::min<size_t>(path.size(), 262));
}

// Every byte a different value, with valid recent-file records.
CBytes Pattern()
{
    CBytes b(CPrefsBlock::kSize);
    // Steps of 7 pass through all 256 byte values before they repeat, so a field read a few bytes
    // off its place gives other values.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(i * 7 + 3);
    // The raw pattern would not hold proper paths, and Read empties such places, so the bytes
    // would not come back the same. Volumes from 0x8001 up have the sign bit set, and the folder
    // numbers have differing bytes that show a wrong order.
    for (uint32_t place = 0; place < CPrefsBlock::kRecentFiles; ++place)
        PutRecent(b, place, uint16_t(0x8001 + place), 0x01020304u * (place + 1),
            "/home/user/scene" + std::to_string(place) + ".t55");
    return b;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An application whose persistency environment is the prefs file of the program.
class CPrefsAppl : public CPlatform {
public:
    static constexpr const char* kPrefsFile = "Telmo55 prefs";

    // Nulls env before anything can fail, so a path that cannot be resolved gives the error code
    // and no environment.
    int32_t PersAccess(CResourceEnv*& env) override
    {
        env = nullptr;
        CFileSp spec;
        if (const int32_t result = ResolvePersEnv(*this, kPrefsFile, spec))
            return result;
        return OpenPersEnv(spec, env);
    }
    // Resolves the file just as PersAccess does, so a test can write to the very file the store
    // opens; "" means it could not be resolved.
    std::string Path()
    {
        CFileSp spec;
        return ResolvePersEnv(*this, kPrefsFile, spec) == 0 ? spec.Name() : "";
    }
};

class PrefsStore : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.Create(appltest::Parms("Prefs test")));
        spool = std::make_unique<CSpoolEnv>();
        app.SetSpoolEnv(spool.get());
        ResetPrefsBlock();
    }
    void TearDown() override
    {
        ResetPrefsBlock();
        // Detached before the environment is destroyed, so the application does not keep a pointer
        // to a deleted object.
        app.SetSpoolEnv(nullptr);
        spool.reset();
    }

    // Stores bytes as the preferences atom.
    void PutAtom(const std::string& bytes)
    {
        CMemBlock block(bytes.size(), CMemPool::Data());
        std::memcpy(block.Get(), bytes.data(), bytes.size());
        ASSERT_EQ(app.PersAdd("t5prefs", "t5prefs", block), 0);
    }
    // Gives "" for a missing atom as well as an empty one. The block handed out is the caller's to
    // delete, once its bytes are copied.
    std::string Atom()
    {
        CMemBlock* read = nullptr;
        if (app.PersAtom("t5prefs", "t5prefs", read) != 0 || !read)
            return "";
        const std::string bytes(read->Get(), read->Size());
        delete read;
        return bytes;
    }

    // The order matters: the folder and the scope are built before the application and destroyed
    // after it.
    const CUserFolder user;
    const CApplScope scope;
    CPrefsAppl app;
    std::unique_ptr<CSpoolEnv> spool;
};

} // namespace

TEST(PrefsBlock, DefaultsLieAtTheirOffsets)
{
    CPrefsBlock block;
    // Changes fields at the front, in the recent files and in the tail, so Reset has to restore
    // the whole block.
    block.restoreState = 0;
    block.recentFiles[0].name[0] = 'x';
    block.reservedTail[5] = 9;
    block.Reset();
    const CBytes b = Written(block);
    struct SWord {
        size_t offset;
        uint32_t value;
    };
    // The words at 1280, 1284 and 1288 are the bits of the floats 0.2, 1.0 and 0.6.
    const SWord words[] = {{0, 1}, {8, 1}, {48, 100}, {52, 0xCACACA}, {56, 50}, {60, 4}, {64, 4}, {68, 5},
        {1264, 1}, {1268, 0}, {1272, 2}, {1276, 2}, {1280, 0x3E4CCCCD}, {1284, 0x3F800000},
        {1288, 0x3F19999A}, {1300, 6}};
    const size_t bytes[] = {18, 45, 47, 134, 1304, 1306};
    // Offsets not listed must be zero, so the comparison covers the whole block.
    CBytes expected(CPrefsBlock::kSize, 0);
    for (const SWord& w : words)
        PutLe32(expected, w.offset, w.value);
    for (size_t at : bytes)
        expected[at] = 1;
    for (size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(b[i], expected[i]) << "offset " << i;
}

TEST(PrefsBlock, FieldsReadFromTheirOffsetsInLittleEndianOrderAndWriteBackTheSameBytes)
{
    const CBytes stored = Pattern();
    CPrefsBlock block;
    ASSERT_EQ(block.Read(stored.data(), stored.size()), 0);
    EXPECT_EQ(uint32_t(block.objectsInView), Le32(stored, 4));
    EXPECT_EQ(block.controlFlags[3], stored[19]);
    EXPECT_EQ(block.controlCodes[5], Le32(stored, 40));
    EXPECT_EQ(block.backgroundColor, Le32(stored, 52));
    EXPECT_EQ(block.palettePlaced[5], stored[79]);
    EXPECT_EQ(uint32_t(block.paletteCorner[0].x), Le32(stored, 84));
    EXPECT_EQ(uint32_t(block.paletteCorner[5].y), Le32(stored, 128));
    EXPECT_EQ(block.editMode, stored[135]);
    EXPECT_EQ(block.gammaOption, stored[149]);
    EXPECT_EQ(uint32_t(block.projection), Le32(stored, 164));
    EXPECT_EQ(uint32_t(block.documentSetup[1].y), Le32(stored, 180));
    EXPECT_EQ(block.controlOptions[7], stored[191]);
    EXPECT_EQ(block.recentFiles[2].vRefNum, int16_t(0x8003));
    EXPECT_EQ(uint32_t(block.recentFiles[2].parID), 0x01020304u * 3);
    EXPECT_STREQ(block.recentFiles[3].name, "/home/user/scene3.t55");
    // Compared as bits, since the pattern need not make a float that equals itself.
    uint32_t floatBits = 0;
    std::memcpy(&floatBits, &block.terrainFloats[2], 4);
    EXPECT_EQ(floatBits, Le32(stored, 1288));
    EXPECT_EQ(block.terrainFlags, Le32(stored, 1300));
    EXPECT_EQ(block.netFlags[2], stored[1306]);
    EXPECT_EQ(block.reservedTail[CPrefsBlock::kReservedTail - 1], stored[3651]);
    // The round trip also covers the bytes that have no check of their own above.
    EXPECT_EQ(Written(block), stored);
}

TEST(PrefsBlock, BlocksOfAnotherSizeAreRefusedAndChangeNothing)
{
    const CBytes stored = Pattern();
    // 3651 and 3653 lie one byte to either side of the right size, 3652.
    for (size_t size : {size_t(0), size_t(3000), size_t(3651), size_t(3653)}) {
        SCOPED_TRACE(size);
        CBytes bytes(size, 0x11);
        CPrefsBlock block;
        const CBytes before = Written(block);
        EXPECT_EQ(block.Read(bytes.data(), bytes.size()), kErrInvalidFormat);
        EXPECT_EQ(Written(block), before);
    }
    CPrefsBlock block;
    // A null pointer is refused even with the right size.
    EXPECT_EQ(block.Read(nullptr, CPrefsBlock::kSize), kErrInvalidFormat);
}

TEST(PrefsBlock, RecentFilesWithoutATerminatedPathOfAFileSpecificationAreEmptyPlaces)
{
    CBytes stored = Pattern();
    // No terminator in the 262 bytes of text; a path of 260 characters; one of 259.
    PutRecent(stored, 0, 1, 2, std::string(262, 'a'));
    // With its terminator this path would fit in the 262 bytes, yet it is refused: 259 characters
    // plus a terminator is the most a place may hold.
    PutRecent(stored, 1, 1, 2, std::string(260, 'b'));
    PutRecent(stored, 2, 1, 2, std::string(259, 'c'));
    CPrefsBlock block;
    ASSERT_EQ(block.Read(stored.data(), stored.size()), 0);
    // A bad path empties its place, volume and folder included, but Read still succeeds and the
    // other places keep their records.
    for (int place : {0, 1}) {
        EXPECT_STREQ(block.recentFiles[place].name, "");
        EXPECT_EQ(block.recentFiles[place].vRefNum, 0);
        EXPECT_EQ(block.recentFiles[place].parID, 0);
    }
    EXPECT_EQ(std::string(block.recentFiles[2].name), std::string(259, 'c'));
    EXPECT_STREQ(block.recentFiles[3].name, "/home/user/scene3.t55");
}

TEST_F(PrefsStore, StoredBlockComesBackInTheNextRun)
{
    CPrefsBlock& block = PrefsBlock();
    block.restoreState = 0;
    block.paletteCorner[4] = C2iVector(-12, 640);
    block.terrainFloats[1] = 2.5f;
    for (uint32_t place = 0; place < CPrefsBlock::kRecentFiles; ++place)
        std::snprintf(
            block.recentFiles[place].name, sizeof block.recentFiles[place].name, "/scenes/%u.t55", place);
    const CBytes before = Written(block);
    ASSERT_EQ(StorePrefsBlock(app, false), 0);
    // Back to the defaults, so the values compared below must come from the store.
    ResetPrefsBlock();
    ASSERT_EQ(LoadPrefsBlock(app, {.load = true}), 0);
    EXPECT_TRUE(PrefsBlockTaken());
    EXPECT_EQ(Written(PrefsBlock()), before);
    EXPECT_STREQ(PrefsBlock().recentFiles[0].name, "/scenes/0.t55");
    EXPECT_STREQ(PrefsBlock().recentFiles[3].name, "/scenes/3.t55");
    // Without loading, or skipping, the block in memory stays as it is.
    PrefsBlock().depthCue = 7;
    EXPECT_EQ(LoadPrefsBlock(app, {.load = false}), 0);
    EXPECT_EQ(LoadPrefsBlock(app, {.load = true, .skip = true}), 0);
    EXPECT_EQ(PrefsBlock().depthCue, 7);
    // Skipping the store writes nothing.
    EXPECT_EQ(StorePrefsBlock(app, true), 0);
    // The block in memory now has depthCue 7, so an atom equal to the earlier bytes shows that the
    // skipped store wrote nothing.
    EXPECT_EQ(Atom(), std::string(before.begin(), before.end()));
}

TEST_F(PrefsStore, MissingOrShortBlocksGiveTheDefaultsAndLeaveTheStoreAlone)
{
    const CBytes defaults = Written(CPrefsBlock());
    // A value other than the default, so the check below shows that the failed load reset the
    // block.
    PrefsBlock().depthCue = 7;
    EXPECT_NE(LoadPrefsBlock(app, {.load = true}), 0);
    EXPECT_FALSE(PrefsBlockTaken());
    EXPECT_EQ(Written(PrefsBlock()), defaults);

    // An empty, a short and an overlong atom; each must give the defaults and stay in the store
    // byte for byte.
    for (size_t size : {size_t(0), size_t(3000), size_t(3653)}) {
        SCOPED_TRACE(size);
        const std::string stored(size, '\x5A');
        PutAtom(stored);
        PrefsBlock().depthCue = 7;
        EXPECT_EQ(LoadPrefsBlock(app, {.load = true}), kErrInvalidFormat);
        EXPECT_FALSE(PrefsBlockTaken());
        EXPECT_EQ(Written(PrefsBlock()), defaults);
        EXPECT_EQ(Atom(), stored);
    }
}

TEST_F(PrefsStore, ADamagedPrefsFileGivesTheDefaultsAndIsNotOverwritten)
{
    const std::string path = app.Path();
    ASSERT_FALSE(path.empty());
    std::string damaged(5000, '\0');
    for (size_t i = 0; i < damaged.size(); ++i)
        damaged[i] = char(i * 13 + 1);
    {
        // The inner scope closes the stream, so the bytes are in the file before the load opens
        // it.
        std::ofstream out(path, std::ios::binary);
        out.write(damaged.data(), std::streamsize(damaged.size()));
    }
    PrefsBlock().depthCue = 7;
    EXPECT_NE(LoadPrefsBlock(app, {.load = true}), 0);
    EXPECT_EQ(Written(PrefsBlock()), Written(CPrefsBlock()));
    // Storing fails too instead of starting a new file, so the damaged bytes remain as they were.
    EXPECT_NE(StorePrefsBlock(app, false), 0);
    EXPECT_EQ(FileBytes(path), damaged);
}
