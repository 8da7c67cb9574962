/*
 * Writes terrains to records and resources, reads them back and compares the elevations, settings
 * and result codes. MakeTerrain builds a square grid from a height function, WriteRecord
 * serialises it, and ReadInto loads a record into a terrain that already has other contents, so
 * values that come back must have been read. Damage is made by changing a copy at byte offsets
 * counted from the start of the terrain part: grid size at 96, coding at 104, coded byte count at
 * 108, elevations from 260. Key resources have their own layout, which KeyBlock builds by hand,
 * and the oldest format is built by a lambda in its test.
 */
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/materials/texture/3dTexture.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/heightfield/HeightFieldCoding.h"
#include "application/terrain/heightfield/HeightFieldKeyData.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Height = std::function<uint16_t(int32_t column, int32_t row)>;

// Builds an n x n terrain whose elevation at column c, row r is height(c, r), stored row after row
// at index c + r * n. A failed creation is reported as a test failure and gives a null pointer,
// which callers dereference without a check.
std::unique_ptr<C3dHeightField> MakeTerrain(int32_t n, const Height& height)
{
    const pool_failures::CSetUpScope setUp;
    C3dHeightField* made = nullptr;
    EXPECT_EQ(C3dHeightField::CreateWithSize(made, n), 0);
    // Ownership is taken before the null test, so the early return and the normal one both leave a
    // single owner.
    std::unique_ptr<C3dHeightField> terrain(made);
    if (!terrain)
        return terrain;
    // The map must be held for as long as the pointer from Elevations() is used. The second
    // argument is given here, where the map is written, and left out in ElevationsOf, which reads
    // it.
    C3dHeightField::CMemHolder hold(*terrain, true);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            terrain->Elevations()[c + r * n] = height(c, r);
    terrain->UpdateBounds();
    return terrain;
}

// Copies the grid out, so that a later change of the terrain cannot alter a saved "before" state.
// A map that cannot be held gives an empty vector, and comparing that with a filled grid fails
// instead of reading through a bad pointer.
std::vector<uint16_t> ElevationsOf(const C3dHeightField& terrain)
{
    C3dHeightField::CMemHolder hold(terrain);
    const int32_t n = terrain.GridSize();
    if (!hold.IsHeld())
        return {};
    // Two pointers in braces select the vector's range constructor, because a pointer does not
    // convert to a uint16_t element. The result has n * n values.
    return {terrain.Elevations(), terrain.Elevations() + size_t(n) * size_t(n)};
}

// A written record together with the offsets that tests need to find and change its terrain part.
// The block is owned here, so pointers from Part end with the record.
struct SRecord {
    std::unique_ptr<CMemBlock> block;
    uint32_t part = 0; // offset of the terrain part
    // Offset just past the last byte written, which is also the length the reader needs.
    uint32_t end = 0;
};

// Serialises the terrain into a block sized beforehand by RecordSize(). The base class's size is
// asked for with a qualified call, which bypasses the override and so gives the length of the
// object part alone; that length is where the terrain part starts.
SRecord WriteRecord(const C3dHeightField& terrain)
{
    const pool_failures::CSetUpScope setUp;
    SRecord record;
    record.block = std::make_unique<CMemBlock>(terrain.RecordSize(), CMemPool::Data());
    // The offset goes in as the place to start and comes out as the place where writing stopped.
    uint32_t offset = 0;
    EXPECT_EQ(terrain.WriteRecord(*record.block, offset), 0);
    record.end = offset;
    record.part = offset;
    // The part follows the object part, whose size the base reports.
    record.part = uint32_t(terrain.C3dObject::RecordSize());
    return record;
}

char* Part(SRecord& record)
{
    return record.block->Get() + record.part;
}

// Reads a record from the start of the block and returns the reader's code. The link is deleted
// after a failed read as well as a good one, so the terrain is left without one in both cases.
int32_t ReadInto(C3dHeightField& terrain, CMemBlock& block)
{
    uint32_t offset = 0;
    const int32_t code = terrain.ReadRecord(block, offset);
    terrain.DeleteLink();
    return code;
}

// A copy of the record's first size bytes with the terrain part changed by edit.
std::unique_ptr<CMemBlock> Edited(SRecord& record, size_t size, const std::function<void(char*)>& edit)
{
    const pool_failures::CSetUpScope setUp;
    auto copy = std::make_unique<CMemBlock>(size, CMemPool::Data());
    // With a size below the record's the copy is a truncated record; the minimum keeps the copy
    // from reading past the source. An edit has to stay inside the shortened block, which is why
    // the rows that cut data in the tests below pass an edit that does nothing.
    std::memcpy(copy->Get(), record.block->Get(), std::min(size, record.block->Size()));
    edit(copy->Get() + record.part);
    return copy;
}

struct HeightFieldStorage : ResourceEnvTest { };

// Each grid is written, its header fields and length are checked, and it is read back. A run costs
// four bytes (length and value) and the stream ends with a zero word, so coding pays only if
// neighbours repeat. Where they all differ, 256 elevations would need 1024 bytes of runs against
// 512 raw, and the coding word stays 0.
TEST_F(HeightFieldStorage, ElevationsAreCodedOnlyWhenRunsSaveSpace)
{
    struct Row {
        const char* what;
        int32_t n;
        Height height;
        uint32_t coding;
        // Expected coded bytes, closing word included, and 0 for raw data. One value on a 16 x 16
        // grid is one run of 256: 4 + 4 = 8. Two halves are two runs of 128: 2 x 4 + 4 = 12.
        uint32_t count;
    };
    const Row rows[] = {
        {"all neighbours differ", 16, [](int32_t c, int32_t r) { return uint16_t(c * 7 + r * 131); }, 0, 0},
        {"one value", 16, [](int32_t, int32_t) { return uint16_t(900); }, C3dHeightField::kCodingRuns, 8},
        // Runs of 65535 x 4 and one of 4, then the closing words: 5 x 4 + 4 bytes.
        {"flat 512", 512, [](int32_t, int32_t) { return uint16_t(32768); }, C3dHeightField::kCodingRuns, 24},
        {"two halves", 16, [](int32_t, int32_t r) { return uint16_t(r < 8 ? 5 : 6); },
            C3dHeightField::kCodingRuns, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto terrain = MakeTerrain(row.n, row.height);
        // Cleared before writing to show that the side mask does not come back from the record:
        // the terrain read from it must have all sides set.
        terrain->m_SideMask = 0;
        SRecord record = WriteRecord(*terrain);
        const char* part = Part(record);
        EXPECT_EQ(Get32(part, false), 1u);
        EXPECT_EQ(Get32(part + 104, false), row.coding);
        EXPECT_EQ(Get32(part + 108, false), row.count);
        // Raw data has no stored count, so its length follows from the grid: 16 x 16 x 2 = 512
        // bytes. Coded data takes exactly the count.
        const uint32_t data = row.coding == 0 ? uint32_t(row.n * row.n * 2) : row.count;
        EXPECT_EQ(record.end, record.part + C3dHeightField::kPartSize + data);
        EXPECT_EQ(record.block->Size(), record.end);
        // Unwritten bytes and the bytes after the closing zero word are zeros.
        EXPECT_EQ(Get32(part + 4, false), 0u);
        for (uint32_t i = 148; i < 260; ++i)
            ASSERT_EQ(part[i], 0) << i;
        // The closing word is the last four bytes of the coded data and is part of the count. For
        // the two halves it lies at 260 + 12 - 4 = 268. Raw data has none.
        if (row.coding != 0) {
            EXPECT_EQ(Get32(part + 260 + row.count - 4, false), 0u);
        }

        // The receiver differs in size and value from the stored grids, so a read that kept its
        // old map would be noticed.
        auto back = MakeTerrain(4, [](int32_t, int32_t) { return uint16_t(1); });
        ASSERT_EQ(ReadInto(*back, *record.block), 0);
        EXPECT_EQ(back->GridSize(), row.n);
        EXPECT_EQ(ElevationsOf(*back), ElevationsOf(*terrain));
        EXPECT_EQ(back->m_SideMask, C3dHeightField::kAllSides);
        // Half the grid plus a margin of 0.01, so 8.01 for 16 and 256.01 for 512. The receiver's
        // own 4 x 4 grid would give 2.01, so the read has to refresh the bounds.
        EXPECT_DOUBLE_EQ(back->ShapeBox().max.x, row.n / 2 + 0.01);
    }
}

// Settings are given values unlike the defaults, written, and read from the record as it is and
// from a copy with the terrain part in the opposite byte order. The object part in front keeps its
// order, so the terrain part has to be recognised by itself.
TEST_F(HeightFieldStorage, FieldsRoundTripInEitherByteOrder)
{
    auto terrain = MakeTerrain(8, [](int32_t c, int32_t r) { return uint16_t(c * 1000 + r * 3); });
    terrain->m_ClipMin = 0.25;
    terrain->m_ClipMax = 0.75;
    terrain->m_ClosedSides = C3dHeightField::kSideBottom | C3dHeightField::kSideLeft;
    terrain->m_Smooth = 0;
    terrain->m_BoxExtra = {1, 2, 3};
    terrain->m_SideMask = C3dHeightField::kAllSides;
    SRecord record = WriteRecord(*terrain);
    // The swap below treats the data as 64 separate two-byte elevations, which holds only for raw
    // storage. Neighbours differ by 1000 along a row, so no runs form; the check stops the test if
    // that changes.
    ASSERT_EQ(Get32(Part(record) + 104, false), 0u);

    // The other byte order: every field of the part and every elevation reversed.
    auto swapped = Edited(record, record.end, [](char* part) {
        // The field widths decide how bytes are reversed: two words at 0 and 4, eleven doubles
        // from 8 to 95, then 41 words from 96 to 259. A field given the wrong width here would
        // turn into a different value, not the same one in the other order.
        for (uint32_t at = 0; at < 8; at += 4)
            Put32(part + at, ByteFlip_(Get32(part + at, false)));
        for (uint32_t at = 8; at < 96; at += 8)
            PutD(part + at, ByteFlip_(GetD(part + at, false)));
        for (uint32_t at = 96; at < 260; at += 4)
            Put32(part + at, ByteFlip_(Get32(part + at, false)));
        // 8 x 8 elevations of two bytes are 128 bytes, and exchanging each pair reverses every
        // elevation.
        for (uint32_t at = 260; at < 260 + 128; at += 2)
            std::swap(part[at], part[at + 1]);
    });
    for (CMemBlock* block : {record.block.get(), swapped.get()}) {
        auto back = MakeTerrain(4, [](int32_t, int32_t) { return uint16_t(1); });
        ASSERT_EQ(ReadInto(*back, *block), 0);
        EXPECT_EQ(ElevationsOf(*back), ElevationsOf(*terrain));
        EXPECT_EQ(back->m_ClipMin, 0.25);
        EXPECT_EQ(back->m_ClipMax, 0.75);
        EXPECT_EQ(back->m_ClosedSides, terrain->m_ClosedSides);
        EXPECT_EQ(back->m_Smooth, 0);
        EXPECT_EQ(back->m_BoxExtra.z, 3);
        // Written again, the record has the same bytes as the first one.
        SRecord again = WriteRecord(*back);
        // Equal ends must be established first, since the comparison below reads that many bytes
        // from both blocks. It starts at the terrain part and leaves the object part out.
        ASSERT_EQ(again.end, record.end);
        EXPECT_EQ(std::memcmp(again.block->Get() + again.part, Part(record), record.end - record.part), 0);
    }
}

// Each row damages one good record in one way and reads it into a small terrain with known
// contents. The reader must return the same format error for all of them and must not have touched
// the grid or the clip limit, so it has to check everything before it changes anything.
TEST_F(HeightFieldStorage, DamagedRecordsAreRefusedAndChangeNothing)
{
    // Two sources are needed because the kinds of damage differ. The flat grid is stored as 8
    // coded bytes, the varied one as 512 raw bytes.
    auto flat = MakeTerrain(16, [](int32_t, int32_t) { return uint16_t(900); });
    SRecord runs = WriteRecord(*flat);
    auto varied = MakeTerrain(16, [](int32_t c, int32_t r) { return uint16_t(c * 7 + r * 131); });
    SRecord raw = WriteRecord(*varied);
    const size_t full = raw.end;
    // An 'prle' stream for a 16 x 16 grid (128 words a plane) whose first run is 129 bytes long.
    const auto planesOverflow = [](char* part) {
        Put32(part + 104, C3dHeightField::kCodingPlanes);
        Put32(part + 108, 2);
        part[260] = char(0x7f);
        part[261] = 0;
        part[262] = char(0x7f);
        part[263] = 0;
    };
    struct Row {
        const char* what;
        // Points at one of the two records above and does not own it; Edited copies from it, so
        // one row's damage does not reach the next.
        SRecord* record;
        size_t size;
        std::function<void(char*)> edit;
    };
    // Some rows contradict the stored length: a count of 200 where 8 bytes follow, or raw data one
    // byte short. Others break a limit, such as a grid size of 1 or of 5000, which is above the
    // maximum of 4096. A coded count of 512 for a 16 x 16 grid is refused too, since coded data
    // has to be smaller than the raw size.
    const Row rows[] = {
        {"coded count equal to the raw size", &runs, runs.end,
            [](char* part) { Put32(part + 108, 16 * 16 * 2); }},
        {"unknown coding", &raw, full, [](char* part) { Put32(part + 104, FourCharCode("abcd")); }},
        {"plane run overflows", &raw, full, planesOverflow},
        {"grid size 1", &raw, full, [](char* part) { Put32(part + 96, 1); }},
        {"grid size 5000", &raw, full, [](char* part) { Put32(part + 96, 5000); }},
        {"grid size negative", &raw, full, [](char* part) { Put32(part + 96, 0x80000010u); }},
        {"raw data cut short", &raw, full - 1, [](char*) {}},
        {"coded count past the record", &runs, runs.end, [](char* part) { Put32(part + 108, 200); }},
        {"runs that do not fill the grid", &runs, runs.end,
            [](char* part) {
                // Run lengths are big-endian, so the stored 256 is the bytes 01 00. Making them 00
                // 01 leaves a run of one elevation for a grid of 256. The next row sets the first
                // byte to 2, which gives 512 and overfills the grid.
                part[260] = 0;
                part[261] = 1;
            }},
        {"runs that overfill the grid", &runs, runs.end, [](char* part) { part[260] = 2; }},
        {"runs without their closing word", &runs, runs.end - 4, [](char*) {}},
        {"part cut short", &raw, raw.part + 100, [](char*) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto block = Edited(*row.record, row.size, row.edit);
        // Columns hold 40 to 43 and the clip limit is 0.5, so a partial change by the refused read
        // would show in the comparisons.
        auto terrain = MakeTerrain(4, [](int32_t c, int32_t) { return uint16_t(c + 40); });
        terrain->m_ClipMin = 0.5;
        const std::vector<uint16_t> before = ElevationsOf(*terrain);
        EXPECT_EQ(ReadInto(*terrain, *block), kErrInvalidFormat);
        EXPECT_EQ(terrain->GridSize(), 4);
        EXPECT_EQ(ElevationsOf(*terrain), before);
        EXPECT_EQ(terrain->m_ClipMin, 0.5);
        EXPECT_EQ(terrain->HeightFieldLink(), nullptr);
    }
}

// Calls the two codings directly on small buffers, without a terrain or a record, so that the
// bytes themselves can be checked.
TEST_F(HeightFieldStorage, BytePlanesAndRunPairsDecode)
{
    // Two words of a 2 x 2 grid: the planes of the most significant bytes first.
    const uint8_t planes[] = {0x82, 0x11, 0xa1, 0x82, 0x22, 0xb2, 0x02, 0x33, 0x01, 0x44, 0x01, 0xd4};
    uint32_t decoded[2] = {};
    // The third plane is one run of 0x33 for both words.
    EXPECT_EQ(DecodePlaneRuns32(planes, sizeof(planes), decoded, 2), 0);
    // Each plane gives one byte to each word. A first byte with the high bit set announces that
    // many literal bytes, so 82 11 a1 gives 11 and a1; without it the next byte is repeated, so 02
    // 33 gives 33 twice. The last plane is two runs of one, 44 and d4. The first word therefore
    // collects 11, 22, 33, 44.
    EXPECT_EQ(decoded[0], 0x11223344u);
    EXPECT_EQ(decoded[1], 0xa1b233d4u);
    // Without the last byte the final run has a length but no value, and the decoder must refuse
    // it rather than read past the input.
    EXPECT_EQ(DecodePlaneRuns32(planes, sizeof(planes) - 1, decoded, 2), kErrInvalidFormat);

    const uint16_t values[] = {7, 7, 7, 7, 7, 0xff09, 0xff09, 0xff09};
    // Room for the raw size plus the four-byte closing word.
    uint8_t coded[8 * 2 + 4];
    uint32_t length = 0;
    // The size argument is in bytes, 16 for eight values, not a number of elements. The coded
    // length comes back both as the result and through the last argument: two runs of four bytes
    // and the closing word make 12.
    EXPECT_EQ(PackRuns16(values, coded, sizeof(values), length), 12u);
    EXPECT_EQ(length, 12u);
    // Length and value are both big-endian: 00 05 00 07 is five times 7, and 00 03 ff 09 is three
    // times 0xff09.
    const uint8_t expected[] = {0, 5, 0, 7, 0, 3, 0xff, 0x09, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(coded, expected, sizeof(expected)), 0);
    // Runs that would not save space stop the encoder at the raw size.
    const uint16_t mixed[] = {1, 2, 3, 4};
    // Four different values would need four runs, 16 bytes against 8 raw. A result of at least the
    // raw size is how the encoder says that coding does not pay; callers must then not use the
    // coded bytes.
    EXPECT_GE(PackRuns16(mixed, coded, sizeof(mixed), length), uint32_t(sizeof(mixed)));
    uint16_t back[8] = {};
    // Packed again because the call before it used the same output buffer and length.
    ASSERT_EQ(PackRuns16(values, coded, sizeof(values), length), 12u);
    EXPECT_EQ(UnpackRuns16(coded, length, back, sizeof(back)), 0);
    EXPECT_EQ(std::memcmp(back, values, sizeof(values)), 0);
}

// Adds keys to four channels, writes the terrain as a resource, and checks which channels got a
// resource of their own, how the keyed elevations lie in the file, what comes back, and that
// removal takes the entries along.
TEST_F(HeightFieldStorage, ChannelsAreStoredAsKeyResources)
{
    auto env = Open("terrain.res");
    // The first two elevations are 0x0102 and 0x0103. Their bytes differ within a value, so the
    // order in the file can be told from single bytes further down.
    auto terrain = MakeTerrain(4, [](int32_t c, int32_t r) { return uint16_t(0x0102 + c + 16 * r); });
    bool added = false;
    ASSERT_EQ(terrain->AddKey(0, added, C3dHeightField::kTrackElevations), 0);
    ASSERT_EQ(terrain->AddKey(0, added, C3dHeightField::kTrackClipMin), 0);
    terrain->m_GradientShift = 12;
    ASSERT_EQ(terrain->AddKey(2, added, C3dHeightField::kTrackGradientShift), 0);
    // A colour-table channel with keys but no table.
    ASSERT_EQ(terrain->AddKey(0, added, C3dHeightField::kTrackGradient), 0);
    ASSERT_EQ(terrain->TimelineKeyCount(C3dHeightField::kTrackGradient), 1u);
    terrain->SetResourceId(41);
    // The temporary block made for the call lives until the end of the full statement, so the
    // reference passed on stays valid during the write.
    ASSERT_EQ(terrain->WriteResource(env.get(), *EmptyBlock(env.get())), 0);
    const int32_t elevations = terrain->ChannelRes(1);
    EXPECT_NE(elevations, 0);
    EXPECT_NE(terrain->ChannelRes(0), 0);
    EXPECT_NE(terrain->ChannelRes(3), 0);
    // Number 0 means that a channel has no resource. The colour-table channel has a key but no
    // table to store, so three of the four keyed channels get a number.
    EXPECT_EQ(terrain->ChannelRes(2), 0);
    EXPECT_EQ(terrain->ChannelRes(4), 0);

    // Keyed elevations are big-endian in the file, after the header and the 60-byte key record.
    const std::string stored = Load(env.get(), CResRef("HF_eHFMem", elevations));
    // One key of a 4 x 4 grid: a 148-byte header, a 60-byte key record and 16 x 2 = 32 bytes of
    // elevations.
    ASSERT_EQ(stored.size(), 148u + 60 + 32);
    EXPECT_EQ(uint8_t(stored[148 + 60]), 0x01);
    EXPECT_EQ(uint8_t(stored[148 + 60 + 1]), 0x02);
    EXPECT_EQ(uint8_t(stored[148 + 60 + 3]), 0x03);

    auto back = MakeTerrain(4, [](int32_t, int32_t) { return uint16_t(0); });
    ASSERT_EQ(back->ReadResource(env.get(), *EmptyBlock(env.get()), 41), 0);
    // No DeleteLink is called here, unlike in ReadInto: reading the whole resource has to dispose
    // of the link itself.
    EXPECT_EQ(back->HeightFieldLink(), nullptr);
    EXPECT_EQ(ElevationsOf(*back), ElevationsOf(*terrain));
    EXPECT_EQ(back->TimelineKeyCount(C3dHeightField::kTrackElevations), 1u);
    EXPECT_EQ(back->TimelineKeyCount(C3dHeightField::kTrackGradientShift), 1u);
    EXPECT_EQ(back->TimelineKeyCount(C3dHeightField::kTrackClipMin), 1u);
    // Nothing was stored for the key without a table, so the terrain read back has no such
    // timeline at all.
    EXPECT_EQ(back->Timelines().TimelineAt(C3dHeightField::kTrackGradient), nullptr);
    auto* keys
        = dynamic_cast<z3dCSpoolKeyTimeline*>(back->Timelines().TimelineAt(C3dHeightField::kTrackElevations));
    ASSERT_NE(keys, nullptr);
    // The block tag of a key's data is its grid size, and the key's contents have to equal the map
    // that the terrain shows after the read.
    EXPECT_EQ(keys->Key(0).value.BlockTag(), 4);
    EXPECT_TRUE(keys->Key(0).value.SameData(back->ElevationMem()));

    // Removing the terrain takes its channel entries with it.
    ASSERT_EQ(back->RemoveResource(*EmptyBlock(env.get()), 41), 0);
    CResEntry entry;
    // The lookup uses the number saved before the removal, since that number is what identifies
    // the keyed elevations in the file.
    EXPECT_FALSE(env->GetResEntry(CResRef("HF_eHFMem", elevations), entry));
}

// A spool-key block: header words, then per key its 60-byte record and big-endian elevations.
std::string KeyBlock(uint32_t version, const std::vector<std::pair<uint32_t, std::vector<uint16_t>>>& keys,
    int32_t lengthDelta = 0)
{
    // The header is zero except for three words: the version, a 1 and the number of keys. Header
    // and record fields are put in memory order, while the elevations further down are written
    // high byte first. Two keys of four values give 148 + 2 x (60 + 8) = 284 bytes.
    std::string bytes(148, '\0');
    Put32(bytes.data(), version);
    Put32(bytes.data() + 4, 1);
    Put32(bytes.data() + 8, uint32_t(keys.size()));
    // Keys are spaced 10 apart from 0, so a second key lies at time 10.
    double time = 0;
    for (const auto& [tag, values] : keys) {
        std::string record(60, '\0');
        PutD(record.data(), time);
        Put32(record.data() + 8, 2);
        // The stored length is in bytes, 8 for four values. A lengthDelta of 2 makes it claim 10
        // while 8 follow, which is how a length past the block is made.
        Put32(record.data() + 44, uint32_t(int32_t(values.size() * 2) + lengthDelta));
        Put32(record.data() + 56, tag);
        bytes += record;
        for (const uint16_t v : values)
            bytes += {char(v >> 8), char(v & 0xff)};
        time += 10;
    }
    return bytes;
}

// Stores hand-made key blocks and reads each into an elevation timeline, then covers two cases
// around the reference itself: writing under a number already in use and reading one that does not
// exist.
TEST_F(HeightFieldStorage, DamagedKeyResourcesAreRefused)
{
    auto env = Open("keys.res");
    const std::vector<uint16_t> four {0x0102, 0x0304, 0x0506, 0x0708};
    struct Row {
        const char* what;
        std::string bytes;
        int32_t code;
    };
    // The tag has to agree with the data: 3 stands for 3 x 3 elevations, 18 bytes, but 8 follow. A
    // tag of 1 does agree with its single value and is still refused, because a grid needs at
    // least 2. The two blocks cut from a good one end inside the elevations and right after the
    // header.
    const Row rows[] = {
        {"two keys", KeyBlock(1, {{2, four}, {2, four}}), 0},
        {"format word 2", KeyBlock(2, {{2, four}}), kErrInvalidFormat},
        {"tag that does not match the data", KeyBlock(1, {{3, four}}), kErrInvalidFormat},
        {"grid size 1", KeyBlock(1, {{1, {7}}}), kErrInvalidFormat},
        {"length past the block", KeyBlock(1, {{2, four}}, 2), kErrInvalidFormat},
        {"data cut short", KeyBlock(1, {{2, four}}).substr(0, 148 + 60 + 6), kErrInvalidFormat},
        {"header only with a key count", KeyBlock(1, {{2, four}}).substr(0, 148), kErrInvalidFormat},
        {"shorter than the header", std::string(100, '\0'), kErrInvalidFormat},
    };
    // Counted up before use, so the rows take 101 to 108 and do not meet the numbers 500 and 999
    // used later.
    int32_t number = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CResRef reference("HF_eHFMem", ++number);
        ASSERT_EQ(Store(env.get(), reference, row.bytes), 0);
        auto terrain = MakeTerrain(2, [](int32_t, int32_t) { return uint16_t(9); });
        // The timeline must exist before the read, which fills the one it is handed in the
        // parameters.
        ASSERT_EQ(terrain->CreateTimeline(C3dHeightField::kTrackElevations), 0);
        CTimelineResParms parms;
        parms.timeline = terrain->Timelines().TimelineAt(C3dHeightField::kTrackElevations);
        parms.environment = env.get();
        // Kept in a local variable because the parameters store a bare pointer to it, which has to
        // remain valid through the read.
        auto block = EmptyBlock(env.get());
        parms.block = block.get();
        parms.reference = reference;
        EXPECT_EQ(ReadHeightFieldData(parms, EHeightFieldData::Elevations), row.code);
        // A refused block leaves no keys to evaluate, so the rest applies to the good row.
        if (row.code != 0)
            continue;
        auto* keys = dynamic_cast<z3dCSpoolKeyTimeline*>(parms.timeline);
        ASSERT_EQ(keys->KeyCount(), 2u);
        bool changed = false;
        // Time 5 lies between the keys at 0 and 10. Both hold the same grid, so the expected
        // result does not depend on how they are weighted; it differs from the 9 the terrain
        // started with.
        ASSERT_EQ(terrain->EvaluateAt(5, changed, -1), 0);
        EXPECT_EQ(ElevationsOf(*terrain), (std::vector<uint16_t> {0x0102, 0x0304, 0x0506, 0x0708}));
    }
    // A number taken meanwhile: the keys go under a free one.
    {
        const CResRef taken("HF_eHFMem", 500);
        ASSERT_EQ(Store(env.get(), taken, "taken"), 0);
        auto keyed = MakeTerrain(2, [](int32_t, int32_t) { return uint16_t(9); });
        bool added = false;
        ASSERT_EQ(keyed->AddKey(0, added, C3dHeightField::kTrackElevations), 0);
        CTimelineResParms parms;
        parms.timeline = keyed->Timelines().TimelineAt(C3dHeightField::kTrackElevations);
        parms.environment = env.get();
        auto block = EmptyBlock(env.get());
        parms.block = block.get();
        parms.reference = taken;
        ASSERT_EQ(WriteHeightFieldData(parms, EHeightFieldData::Elevations), 0);
        // The writer changes the reference in the parameters to the number it chose, which is how
        // the caller learns where the keys went. The entry that held 500 must keep its contents.
        EXPECT_NE(parms.reference.Identity(), 500);
        EXPECT_EQ(Load(env.get(), taken), "taken");
        EXPECT_EQ(Load(env.get(), parms.reference).size(), 148u + 60 + 8);
    }
    CTimelineResParms missing;
    auto terrain = MakeTerrain(2, [](int32_t, int32_t) { return uint16_t(9); });
    ASSERT_EQ(terrain->CreateTimeline(C3dHeightField::kTrackElevations), 0);
    missing.timeline = terrain->Timelines().TimelineAt(C3dHeightField::kTrackElevations);
    missing.environment = env.get();
    auto block = EmptyBlock(env.get());
    missing.block = block.get();
    missing.reference = CResRef("HF_eHFMem", 999);
    // A number that was not stored has its own code, apart from the format error for damaged
    // blocks.
    EXPECT_EQ(ReadHeightFieldData(missing, EHeightFieldData::Elevations), kErrNotFound);
}

// Rows 0 to 29 hold 100 and the other 34 hold 200: runs of 1920 and 2176 elevations. Two runs and
// the closing word make the three four-byte units in the expected size.
TEST_F(HeightFieldStorage, CodedRecordsTravelThroughTheDocument)
{
    auto env = Open("flat.res");
    auto terrain = MakeTerrain(64, [](int32_t, int32_t r) { return uint16_t(r < 30 ? 100 : 200); });
    terrain->SetResourceId(43);
    ASSERT_EQ(terrain->WriteResource(env.get(), *EmptyBlock(env.get())), 0);
    const std::string stored = Load(env.get(), CResRef(terrain->ResTypeName(), 43));
    EXPECT_EQ(stored.size(), terrain->C3dObject::RecordSize() + 260 + 3 * 4);
    auto back = MakeTerrain(4, [](int32_t, int32_t) { return uint16_t(0); });
    ASSERT_EQ(back->ReadResource(env.get(), *EmptyBlock(env.get()), 43), 0);
    EXPECT_EQ(ElevationsOf(*back), ElevationsOf(*terrain));
}

// The limit itself has to survive a full write and read, and one step beyond it must be refused by
// every entry point tried here, without a change to the map.
TEST_F(HeightFieldStorage, TheLargestGridATerrainTakesTravelsThroughTheDocument)
{
    const int32_t n = C3dHeightField::kMaxGridSize;
    ASSERT_EQ(n, 4096);
    auto env = Open("large.res");
    // The sums exceed 16 bits and wrap, but neighbours still differ, so the grid does not shrink
    // to runs and about 32 MiB of elevations (4096 x 4096 x 2 bytes) go through the document.
    auto terrain = MakeTerrain(n, [](int32_t c, int32_t r) { return uint16_t(c * 7 + r * 131); });
    terrain->SetResourceId(44);
    ASSERT_EQ(terrain->WriteResource(env.get(), *EmptyBlock(env.get())), 0);
    auto back = MakeTerrain(4, [](int32_t, int32_t) { return uint16_t(0); });
    ASSERT_EQ(back->ReadResource(env.get(), *EmptyBlock(env.get()), 44), 0);
    EXPECT_EQ(back->GridSize(), n);
    EXPECT_TRUE(ElevationsOf(*back) == ElevationsOf(*terrain));

    // No terrain takes a grid its record could not bring back: each way to a larger one is refused
    // and leaves the terrain as it was.
    const std::vector<uint16_t> before = ElevationsOf(*back);
    EXPECT_EQ(back->SetGridSize(n + 1), kErrParam);
    EXPECT_EQ(back->Resample(n + 1), kErrParam);
    int32_t size = n;
    // Requests to ResampleTo are rounded, 79 to 64 for example, so this one goes 16 past the limit
    // and not just 1. The size is passed by reference and must keep its value on refusal.
    EXPECT_EQ(back->ResampleTo(size, n + 16), kErrParam);
    EXPECT_EQ(size, n);
    EXPECT_EQ(back->GridSize(), n);
    EXPECT_TRUE(ElevationsOf(*back) == before);
    C3dHeightField* made = nullptr;
    EXPECT_EQ(C3dHeightField::CreateWithSize(made, n + 1), kErrParam);
    EXPECT_EQ(made, nullptr);
}

TEST_F(HeightFieldStorage, OldestFormatMapsElevationsAndLimits)
{
    // Builds the old layout: four big-endian 16-bit words (grid size, low, 0, high) and then the
    // elevations. Going through uint16_t before the shift gives the bit pattern of negative
    // values, so -1024 becomes fc 00.
    const auto record = [](int16_t n, int16_t low, int16_t high, const std::vector<int16_t>& g) {
        std::vector<uint8_t> bytes;
        for (const int16_t w : {n, low, int16_t(0), high})
            bytes.insert(bytes.end(), {uint8_t(uint16_t(w) >> 8), uint8_t(w)});
        for (const int16_t v : g)
            bytes.insert(bytes.end(), {uint8_t(uint16_t(v) >> 8), uint8_t(v)});
        return bytes;
    };
    {
        // A plain terrain maps g to (g + 1024) x 32: -1024 gives 0, 1023 gives 2047 x 32 = 65504
        // and 0 gives 32768. At 1024 the product would be 65536, one more than fits, so the result
        // is held at 65535.
        C3dHeightField plain;
        const auto bytes = record(2, -1024, 1023, {-1024, 1023, 1024, 0});
        ASSERT_EQ(plain.ReadOldRecord(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(ElevationsOf(plain), (std::vector<uint16_t> {0, 65504, 65535, 32768}));
        EXPECT_DOUBLE_EQ(plain.m_ClipMax, (1023 + 1024) / 2048.0 + 0.0001);
        EXPECT_DOUBLE_EQ(plain.m_ClipMin, (-1024 + 1024) / 2048.0 - 0.0001);
        // One byte short of the 16 that a 2 x 2 record needs. The refused read leaves the grid
        // from the good read in place.
        EXPECT_EQ(plain.ReadOldRecord(bytes.data(), bytes.size() - 1), kErrInvalidFormat);
        EXPECT_EQ(plain.GridSize(), 2);
    }
    // Symmetric: k = trunc((g - 1024) (H - L) / 2048) + 1024, 65535 from 1024 up, 0 below 0, else k x 64.
    struct Row {
        int16_t low;
        int16_t high;
        int16_t g;
        uint16_t e;
    };
    // For limits 0 and 1024 and g = 1000, -24 x 1024 / 2048 = -12, so k = 1012. For limits -100
    // and 100 and g = -1024, -2048 x 200 / 2048 = -200, so k = 824 and the elevation is 52736.
    // With the full range, g = -1024 gives k = -1024, which is held at 0.
    const Row rows[] = {
        {-1024, 1024, 1024, 65535},
        {-1024, 1024, 1023, 1023 * 64},
        {-1024, 1024, 0, 0},
        {-1024, 1024, -1024, 0},
        {0, 1024, 512, 768 * 64},
        {0, 1024, 1000, 1012 * 64},
        {-100, 100, -1024, int32_t(-200 + 1024) * 64},
    };
    for (const Row& row : rows) {
        C3dHeightField symmetric;
        // Set before the read, because the kind of terrain decides which of the two mappings is
        // used.
        symmetric.m_Symmetric = 1;
        const auto bytes = record(2, row.low, row.high, {row.g, row.g, row.g, row.g});
        ASSERT_EQ(symmetric.ReadOldRecord(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(ElevationsOf(symmetric)[0], row.e) << row.low << " " << row.high << " " << row.g;
        EXPECT_DOUBLE_EQ(symmetric.m_ClipMax, (row.high + 1024) / 2048.0 + 0.0001);
        EXPECT_DOUBLE_EQ(symmetric.m_ClipMin, (row.low + 1024) / 2048.0 - 0.0001);
    }
}

} // namespace

// Each request of a read refused in turn, from the record alone and through the document: every
// refusal to the reader ends in a result code and leaves the terrain and the stored entry as they
// were (one to memory recovery may instead leave the read whole); the read after them all gives
// back the stored grid and texture.
TEST_F(HeightFieldStorage, ReadsWithTheirRequestsRefusedEndInAClearErrorAndChangeNothing)
{
    auto env = Open("refused.res");
    auto terrain = MakeTerrain(16, [](int32_t c, int32_t r) { return uint16_t(c * 7 + r * 131); });
    terrain->SetResourceId(47);
    // With a texture: a terrain without one makes it as it reads.
    ASSERT_EQ(terrain->SetTexture(nullptr), kErrNone);
    ASSERT_NE(terrain->Texture(), nullptr);
    ASSERT_EQ(terrain->WriteResource(env.get(), *EmptyBlock(env.get())), 0);
    // The stored bytes are kept for comparison after each attempt, whatever its result.
    const std::string stored = Load(env.get(), CResRef(terrain->ResTypeName(), 47));
    // Written after the resource, so that the record and the document are both compared with a
    // texture that has had its resource number assigned.
    SRecord record = WriteRecord(*terrain);
    for (const bool throughDocument : {false, true}) {
        SCOPED_TRACE(throughDocument ? "through the document" : "from the record");
        bool read = false;
        // Each pass arms the refusal one request later, on a fresh terrain. The loop ends when a
        // read succeeds with nothing refused, which means n has gone past the last request the
        // read makes; 400 is a bound against looping on.
        for (uint32_t n = 1; n < 400 && !read; ++n) {
            auto back = MakeTerrain(4, [](int32_t c, int32_t) { return uint16_t(c + 40); });
            back->m_ClipMin = 0.5;
            const std::vector<uint16_t> before = ElevationsOf(*back);
            auto block = EmptyBlock(env.get());
            // Armed after the terrain, the saved elevations and the block exist, so the counting
            // starts with the read and not with the preparation.
            CMemPool::Data()->FailRequests(n, 0);
            uint32_t offset = 0;
            const int32_t code = throughDocument ? back->ReadResource(env.get(), *block, 47)
                                                 : back->ReadRecord(*record.block, offset);
            // Both counters are fetched before the refusals are switched off, and the checks that
            // follow run with requests granted again.
            const uint64_t refused = CMemPool::Data()->RefusedRequests();
            const uint64_t refusedToTheReader = pool_failures::RefusedToTheCaller();
            CMemPool::Data()->FailRequests(0, 0);
            if (code == kErrNone) {
                EXPECT_EQ(refusedToTheReader, 0u) << "request " << n << " was refused and the read succeeded";
                EXPECT_EQ(ElevationsOf(*back), ElevationsOf(*terrain)) << "request " << n;
                ASSERT_NE(back->Texture(), nullptr) << "request " << n;
                EXPECT_EQ(back->Texture()->ResourceId(), terrain->Texture()->ResourceId());
                // A success in which some request was refused is accepted if the refusal did not
                // reach the reader, but it does not end the sweep: later requests still have to be
                // tried.
                read = refused == 0;
            } else {
                // A failure has to be explained by a refused request; without one it would be an
                // error of the read itself.
                ASSERT_NE(refused, 0u) << "request " << n << ": nothing was refused and the read failed";
                if (!throughDocument) {
                    // The record's reader changes the terrain only once nothing can fail.
                    EXPECT_EQ(back->GridSize(), 4) << "request " << n;
                    EXPECT_EQ(ElevationsOf(*back), before) << "request " << n;
                    EXPECT_EQ(back->m_ClipMin, 0.5) << "request " << n;
                    EXPECT_EQ(back->Texture(), nullptr) << "request " << n;
                }
            }
            EXPECT_EQ(Load(env.get(), CResRef(terrain->ResTypeName(), 47)), stored) << "request " << n;
        }
        // Fails if the bound was reached before a read went through undisturbed, since later
        // requests would then have gone untested.
        EXPECT_TRUE(read);
    }
}
