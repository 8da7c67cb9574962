/*
 * Checks that the vertex, edge and face tables start with no storage and grow by a shared step,
 * and that the whole is valid only if all three tables are.
 */
#include "application/scene/GeometryTables.h"
#include "framework/foundation/ApplCore.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>

using GeometryTables = ResourceEnvTest;

TEST_F(GeometryTables, TablesStartEmptyWithTheSharedGrowthAndEntrySizes)
{
    CGeometryTables shape(CApplCore::appl_->SpoolEnv());
    ASSERT_TRUE(shape.IsValid());
    EXPECT_EQ(shape.Vertices().Count(), 0u);
    EXPECT_EQ(shape.Vertices().TotalUnits(), 0u);
    EXPECT_EQ(shape.Vertices().GrowthStep(), 512u);
    EXPECT_EQ(shape.Edges().GrowthStep(), 512u);
    EXPECT_EQ(shape.Faces().GrowthStep(), 512u);
    EXPECT_EQ(shape.Vertices().BytesPerUnit(), 24u);
    EXPECT_EQ(shape.Edges().BytesPerUnit(), 8u);
    EXPECT_EQ(shape.Faces().BytesPerUnit(), 20u);

    // The table is held around the append and released afterwards.
    ASSERT_TRUE(shape.Vertices().Hold());
    const SVertex v {1, 2, 3};
    ASSERT_TRUE(shape.Vertices().Append(&v));
    // One appended vertex takes the total from 0 to a whole growth step of 512 units, not to 1.
    EXPECT_EQ(shape.Vertices().TotalUnits(), 512u);
    shape.Vertices().Release(true);
}

TEST_F(GeometryTables, IsInvalidWhenOneTableCannotBeSetUp)
{
    // No spool system: no table can join one.
    CGeometryTables none(nullptr);
    EXPECT_FALSE(none.IsValid());
    // A system whose subscriber list holds two blocks and cannot grow: the face table is left out.
    CSpoolEnv two(nullptr, nullptr, CDynParms(2, 0), CSpoolSys::kSortByAccess, false);
    ASSERT_TRUE(two.IsValid());
    // The vertex and edge tables take the two subscriber places, so the third to join, the face
    // table, finds none.
    CGeometryTables shape(&two);
    EXPECT_TRUE(shape.Vertices().IsValid());
    EXPECT_TRUE(shape.Edges().IsValid());
    EXPECT_FALSE(shape.Faces().IsValid());
    EXPECT_FALSE(shape.IsValid());
}
