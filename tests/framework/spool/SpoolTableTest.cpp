#include "framework/spool/SpoolTable.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/StCreation.h"
#include "framework/spool/StScanner.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct SRow {
    uint32_t id;
    uint32_t value;
    char tag[8];
};

using CRowTable = CSpoolDynTable<SRow>;

SRow Row(uint32_t id)
{
    SRow row {id, id * 10, {}};
    std::memcpy(row.tag, "row", 3);
    return row;
}

// The ids of the used entries, read under a hold of its own.
std::vector<uint32_t> Ids(CRowTable& table)
{
    CHolder holder(&table);
    std::vector<uint32_t> ids;
    if (holder.IsHeld())
        for (uint32_t i = 0; i < table.Count(); ++i)
            ids.push_back(table.Entries()[i].id);
    return ids;
}

class SpoolTable : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.IsValid()); }

    // A table of rows in the environment; filled with ids first .. first + n - 1.
    std::unique_ptr<CRowTable> Make(uint32_t prealloc, uint32_t step, uint32_t n = 0, uint32_t first = 0)
    {
        auto table = std::make_unique<CRowTable>(
            CSdtCreation<SRow>(&env, CDynParms(prealloc, step)), CSdtParms<SRow>());
        EXPECT_TRUE(table->IsValid());
        CHolder holder(table.get(), true);
        EXPECT_TRUE(holder.IsHeld());
        for (uint32_t i = 0; i < n; ++i) {
            const SRow row = Row(first + i);
            EXPECT_TRUE(table->Append(&row));
        }
        return table;
    }

    // Replaces the table's persistency entry by the given bytes.
    void WriteHeader(CRowTable& table, const std::vector<uint8_t>& bytes)
    {
        CCmFile* file = env.Storage();
        const uint32_t pers = table.SpoolFRef().PersR();
        ASSERT_EQ(file->AllocateEntry(pers, uint32_t(bytes.size())), 0);
        ASSERT_EQ(file->WriteEntry(pers, reinterpret_cast<const char*>(bytes.data())), 0);
    }

    static std::vector<uint8_t> Header(uint32_t unit, uint32_t total, uint32_t step, uint32_t count)
    {
        std::vector<uint8_t> bytes(32, 0);
        const uint32_t words[4] = {unit, total, step, count};
        for (int i = 0; i < 4; ++i) {
            const uint32_t be = PelixByteFlip_(words[i]);
            std::memcpy(bytes.data() + 4 * i, &be, 4);
        }
        return bytes;
    }

    CSpoolEnv env;
};

} // namespace

TEST(StCreation, SizeIsUnitsTimesUnitSizeAndRefusesWhatDoesNotFit32Bits)
{
    CStCreation creation(nullptr, 16, 10);
    EXPECT_EQ(creation.Size(), 160u);
    creation.SetTotalUnits(0x10000000);
    EXPECT_EQ(creation.SizeResult(), 22);
    EXPECT_EQ(creation.Size(), 0u);
    creation.SetBytesPerUnit(8);
    EXPECT_EQ(creation.SizeResult(), 0);
    EXPECT_EQ(creation.Size(), 0x80000000u);
}

TEST_F(SpoolTable, AnOverflowingShapeGivesAnInvalidUnsubscribedTable)
{
    CSpoolTable table(CStCreation(&env, 0x10000, 0x10000), CSdtParms<SRow>());
    EXPECT_FALSE(table.IsValid());
    EXPECT_FALSE(table.DoesSubscribe());
    EXPECT_FALSE(table.IsLinked());
    EXPECT_EQ(table.SmResult(), 22);
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.TotalUnits(), 0u);

    CSpoolTable small(CStCreation(&env, 4, 4), CSdtParms<SRow>());
    ASSERT_TRUE(small.IsValid());
    EXPECT_FALSE(small.Resize(0x10000, 0x10001, {.keep = true}));
    EXPECT_EQ(small.SmResult(), 22);
    EXPECT_EQ(small.Size(), 16u);
    EXPECT_EQ(small.TotalUnits(), 4u);
}

TEST_F(SpoolTable, GrowsByTheShortfallOrTheStepAndCompactsToTheCount)
{
    auto table = Make(0, 32);
    CHolder holder(table.get(), true);
    ASSERT_TRUE(holder.IsHeld());
    const SRow row = Row(7);
    ASSERT_TRUE(table->Append(&row, 100));
    EXPECT_EQ(table->TotalUnits(), 100u);
    EXPECT_EQ(table->Size(), 100 * sizeof(SRow));
    ASSERT_TRUE(table->Append(&row));
    EXPECT_EQ(table->TotalUnits(), 132u);
    EXPECT_EQ(table->Count(), 101u);
    EXPECT_EQ(table->Compact(), 31 * sizeof(SRow));
    EXPECT_EQ(table->TotalUnits(), 101u);
    EXPECT_EQ(table->Compact(), 0u);
    EXPECT_EQ(table->Entries()[100].id, 7u);
}

TEST_F(SpoolTable, WithoutAGrowthStepThePreallocationIsTheLimit)
{
    auto table = Make(4, 0, 4);
    CHolder holder(table.get(), true);
    ASSERT_TRUE(holder.IsHeld());
    const SRow row = Row(5);
    EXPECT_FALSE(table->Append(&row));
    EXPECT_EQ(table->SmResult(), 12);
    EXPECT_FALSE(table->InsertAt(0, &row));
    EXPECT_EQ(table->Count(), 4u);
    EXPECT_EQ(table->TotalUnits(), 4u);
    EXPECT_EQ(table->Entries()[0].id, 0u);
}

TEST_F(SpoolTable, InsertRemoveAndFillKeepTheOtherEntriesInOrder)
{
    auto table = Make(0, 8, 5);
    CHolder holder(table.get(), true);
    ASSERT_TRUE(holder.IsHeld());
    const SRow nine = Row(9);
    ASSERT_TRUE(table->InsertAt(1, &nine, 2));
    ASSERT_TRUE(table->InsertAt(table->Count(), &nine));
    EXPECT_EQ(Ids(*table), (std::vector<uint32_t> {0, 9, 9, 1, 2, 3, 4, 9}));
    ASSERT_TRUE(table->RemoveAt(1, 2));
    EXPECT_FALSE(table->RemoveAt(6));
    ASSERT_TRUE(table->RemoveAt(5, 100));
    EXPECT_EQ(Ids(*table), (std::vector<uint32_t> {0, 1, 2, 3, 4}));
    EXPECT_EQ(table->Fill(3, &nine, 10), 5u);
    EXPECT_EQ(table->Fill(7, &nine, 1), 7u);
    EXPECT_EQ(Ids(*table), (std::vector<uint32_t> {0, 1, 2, 9, 9}));
    ASSERT_TRUE(table->DeleteAll());
    EXPECT_EQ(table->Count(), 0u);
    EXPECT_EQ(table->TotalUnits(), 8u);
}

TEST_F(SpoolTable, FindSortAndWalks)
{
    auto table = Make(0, 8, 4, 10);
    CHolder holder(table.get(), true);
    ASSERT_TRUE(holder.IsHeld());
    table->Sort([](const void* a, const void* b) {
        const uint32_t x = static_cast<const SRow*>(a)->id;
        const uint32_t y = static_cast<const SRow*>(b)->id;
        return (x < y) - (x > y);
    });
    EXPECT_EQ(Ids(*table), (std::vector<uint32_t> {13, 12, 11, 10}));
    const uint32_t key = 11;
    uint32_t index = 99;
    const auto byId
        = [](const SRow* row, const void* k) { return row->id == *static_cast<const uint32_t*>(k) ? 0 : 1; };
    ASSERT_TRUE(table->Find(&key, index, byId));
    EXPECT_EQ(index, 2u);
    const uint32_t absent = 99;
    EXPECT_FALSE(table->Find(&absent, index, byId));
    EXPECT_EQ(table->ActiveWalks(), 0u);

    CIterator it;
    ASSERT_TRUE(table->First(it));
    EXPECT_EQ(table->ActiveWalks(), 1u);
    uint32_t steps = 0;
    while (table->Next(it))
        ++steps;
    EXPECT_EQ(steps, 3u);
    EXPECT_EQ(it.Index(), 3u);
    table->EndWalk();
    EXPECT_EQ(table->ActiveWalks(), 0u);
}

TEST_F(SpoolTable, EntriesAndShapeSurviveAPurgeAndARestoreFromTheHeader)
{
    auto table = Make(2, 16, 20);
    ASSERT_TRUE(table->Update());
    EXPECT_EQ(env.Storage()->EntrySize(table->SpoolFRef().PersR()), 32u);

    // With a pool limit of 0 the preserve above may have purged it already.
    ASSERT_TRUE(!table->IsAllocated() || table->Purge());
    EXPECT_FALSE(table->IsAllocated());
    EXPECT_EQ(Ids(*table).size(), 20u);
    EXPECT_EQ(Ids(*table).back(), 19u);

    // Entries appended after the last preserve are not in the header: a restore goes back to it.
    {
        CHolder holder(table.get(), true);
        ASSERT_TRUE(holder.IsHeld());
        const SRow row = Row(99);
        ASSERT_TRUE(table->Append(&row, 20));
    }
    ASSERT_TRUE(table->Write());
    EXPECT_EQ(table->TotalUnits(), 50u);
    ASSERT_TRUE(table->Restore());
    EXPECT_FALSE(table->IsAllocated());
    EXPECT_EQ(table->Count(), 20u);
    EXPECT_EQ(table->TotalUnits(), 34u);
    EXPECT_EQ(table->GrowthStep(), 16u);
    EXPECT_EQ(table->Size(), 34 * sizeof(SRow));
    const std::vector<uint32_t> ids = Ids(*table);
    ASSERT_EQ(ids.size(), 20u);
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(ids[i], i);
}

TEST_F(SpoolTable, ARestoredGrowthStepBeyondTheLargestStoredIsLoweredAndTheEntriesKept)
{
    // A damaged header's step of 0xF0000000 rows would make the next row added ask for 60 GB.
    const struct {
        uint32_t stored;
        uint32_t kept;
    } cases[] = {
        {0xF0000000u, CRowTable::kMaxStoredGrowthStep},
        {0x10000u, CRowTable::kMaxStoredGrowthStep},
        {0xFFFFu, 0xFFFFu},
        {16, 16},
        {0, 0},
    };
    for (const auto& c : cases) {
        auto table = Make(2, 16, 20);
        ASSERT_TRUE(table->Update());
        WriteHeader(*table, Header(sizeof(SRow), 20, c.stored, 20));
        ASSERT_TRUE(table->Restore()) << c.stored;
        ASSERT_EQ(table->GrowthStep(), c.kept) << c.stored;
        const std::vector<uint32_t> ids = Ids(*table);
        ASSERT_EQ(ids.size(), 20u);
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(ids[i], i);
        CHolder holder(table.get(), true);
        ASSERT_TRUE(holder.IsHeld());
        const SRow row = Row(20);
        EXPECT_EQ(table->Append(&row), c.kept != 0) << c.stored;
        EXPECT_EQ(table->TotalUnits(), 20 + c.kept) << c.stored;
    }
}

TEST_F(SpoolTable, TheHeaderIsBigEndianShapeThenZeros)
{
    auto table = Make(3, 5, 2);
    ASSERT_TRUE(table->Preserve());
    std::vector<uint8_t> bytes(32);
    ASSERT_EQ(env.Storage()->ReadEntry(table->SpoolFRef().PersR(), reinterpret_cast<char*>(bytes.data())), 0);
    EXPECT_EQ(bytes, Header(sizeof(SRow), 3, 5, 2));
}

TEST_F(SpoolTable, ABadHeaderFailsTheRestoreAndLeavesAnEmptyTable)
{
    struct SCase {
        std::vector<uint8_t> header;
        int32_t result;
    };
    const SCase cases[] = {
        {Header(sizeof(SRow) + 4, 10, 8, 2), 16},
        {Header(sizeof(SRow), 10, 8, 11), 16},
        {Header(sizeof(SRow), 0x40000000, 8, 2), 22},
        {std::vector<uint8_t>(20, 0), 2},
        {std::vector<uint8_t>(33, 0), 2},
    };
    for (const SCase& c : cases) {
        auto table = Make(4, 8, 3);
        WriteHeader(*table, c.header);
        EXPECT_FALSE(table->Restore());
        EXPECT_EQ(table->SmResult(), c.result);
        EXPECT_EQ(table->Count(), 0u);
        EXPECT_EQ(table->TotalUnits() * sizeof(SRow), table->Size());
        CHolder holder(table.get(), true);
        ASSERT_TRUE(holder.IsHeld());
        const SRow row = Row(1);
        EXPECT_TRUE(table->Append(&row));
    }
}

TEST_F(SpoolTable, AScannerWalksTheUnitsUnderItsOwnHold)
{
    auto table = Make(0, 4, 3, 40);
    CStScannerT<SRow> scanner(table.get());
    ASSERT_TRUE(scanner.IsValid());
    EXPECT_EQ(scanner.SpoolTable(), table.get());
    EXPECT_TRUE(table->IsHeld());
    EXPECT_EQ(scanner.Total(), 4u);
    EXPECT_EQ(scanner.AtAbs(2)->id, 42u);
}
