/*
 * Checks the growable table of hit records: inserting, appending, overwriting, removing and the
 * growth of its storage. Filled builds tables that are exactly full at capacity 3, so the next
 * record has to grow the table or be refused. Distances reduces a table to one number per record
 * for comparing order.
 */
#include "application/render/HitTable.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

CHitRecord Hit(double distance)
{
    // Several fields depend on the distance, so comparing whole records also catches one that was
    // only partly copied or moved.
    CHitRecord r;
    r.m_eDistance = distance;
    r.m_point = C3dVector(distance, 2 * distance, 3 * distance);
    r.m_eU = distance / 10;
    return r;
}

std::vector<double> Distances(const CHitTable& table)
{
    std::vector<double> out;
    for (uint32_t i = 0; i < table.Count(); ++i)
        out.push_back(table[i].m_eDistance);
    return out;
}

// A table holding distances 1, 2, 3 with the given capacity and growth step.
CHitTable Filled(uint32_t capacity, uint32_t growth)
{
    CHitTable table {CDynParms(capacity, growth)};
    for (const double d : {1.0, 2.0, 3.0}) {
        const CHitRecord r = Hit(d);
        EXPECT_TRUE(table.Append(&r));
    }
    return table;
}

} // namespace

TEST(CHitRecord, StartsZeroedAndVisible)
{
    const CHitRecord r;
    EXPECT_EQ(r.m_point, C3dVector());
    EXPECT_EQ(r.m_surfPointB, C3dVector());
    EXPECT_EQ(r.m_pObject, nullptr);
    EXPECT_EQ(r.m_bVisible, 1);
    CHitRecord copy;
    copy = Hit(4);
    EXPECT_EQ(copy, Hit(4));
}

TEST(CHitTable, InsertAppendsAtTheCountAndOpensPlacesBelowIt)
{
    CHitTable table = Filled(3, 4);
    const CHitRecord four = Hit(4);
    EXPECT_TRUE(table.Insert(3, &four));
    EXPECT_EQ(Distances(table), (std::vector<double> {1, 2, 3, 4}));
    // An index past the count is taken as the count, so both copies land at the end without a gap.
    EXPECT_TRUE(table.Insert(99, &four, 2));
    EXPECT_EQ(Distances(table), (std::vector<double> {1, 2, 3, 4, 4, 4}));

    const CHitRecord half = Hit(0.5);
    EXPECT_TRUE(table.Insert(1, &half, 2));
    EXPECT_EQ(Distances(table), (std::vector<double> {1, 0.5, 0.5, 2, 3, 4, 4, 4}));
    EXPECT_EQ(table[2], half);
    EXPECT_EQ(table[3], Hit(2));

    // A null record opens the places and leaves them to the caller.
    EXPECT_TRUE(table.Insert(0, nullptr, 1));
    EXPECT_EQ(table.Count(), 9u);
    EXPECT_EQ(table[1], Hit(1));
}

TEST(CHitTable, GrowsByTheLargerOfStepAndShortfall)
{
    // One more record needs 4 places, a shortfall of 1, so the step of 2 wins and gives 5. Six
    // more on top of 4 need 10, a shortfall of 5, which beats the step.
    CHitTable table = Filled(3, 2);
    const CHitRecord r = Hit(9);
    EXPECT_TRUE(table.Append(&r));
    EXPECT_EQ(table.Capacity(), 5u);
    EXPECT_TRUE(table.Append(&r, 6));
    EXPECT_EQ(table.Capacity(), 10u);
    EXPECT_EQ(table.Count(), 10u);
}

TEST(CHitTable, AFullTableWithoutGrowthRefusesAndStaysAsItWas)
{
    CHitTable table = Filled(3, 0);
    const std::vector<double> before = Distances(table);
    const CHitRecord r = Hit(9);
    // A refused insert must not have shifted any records before it finds that there is no room.
    EXPECT_FALSE(table.Insert(3, &r));
    EXPECT_FALSE(table.Insert(0, &r));
    EXPECT_FALSE(table.Append(&r));
    EXPECT_EQ(Distances(table), before);
    EXPECT_EQ(table.Capacity(), 3u);
    EXPECT_EQ(table[0], Hit(1));
    // Nothing to add needs no room.
    EXPECT_TRUE(table.Append(&r, 0));
}

TEST(CHitTable, SetAndRemoveRangeStopAtTheCount)
{
    CHitTable table = Filled(3, 4);
    const CHitRecord r = Hit(7);
    // Set only overwrites existing records: of the ten asked for, places 1 and 2 are written and
    // the table does not grow.
    table.Set(1, r, 10);
    EXPECT_EQ(Distances(table), (std::vector<double> {1, 7, 7}));
    table.Set(5, r, 1);
    EXPECT_EQ(table.Count(), 3u);

    // A start at or past the count removes nothing and reports false, while a count that runs too
    // far is cut at the end.
    EXPECT_FALSE(table.RemoveRange(3, 1));
    EXPECT_TRUE(table.RemoveRange(1, 10));
    EXPECT_EQ(Distances(table), (std::vector<double> {1}));
    EXPECT_TRUE(table.RemoveRange(0, table.Count()));
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_FALSE(table.RemoveRange(0, 1));
}
