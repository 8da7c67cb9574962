/*
 * Checks the starting values of the render set-up and the life of its accumulation grid, which is
 * created, filled through a navigator, replaced and released. The grid needs the application's
 * spool system; creation answers 0 on success and 9 on failure.
 */
#include "application/render/3dRenderParm.h"

#include "tests/application/render/RenderTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

class C3dRenderParmTest : public AppSpoolTest { };

} // namespace

TEST(C3dRenderParm, StartsAsOnePartWithoutGridOrRecords)
{
    const C3dRenderParm parm;
    EXPECT_EQ(parm.m_nPartCount, 1);
    EXPECT_EQ(parm.m_nPartIndex, 0);
    EXPECT_EQ(parm.m_nPartsPerSide, 1);
    EXPECT_EQ(parm.m_pEnv, nullptr);
    EXPECT_EQ(parm.m_pObjects, nullptr);
    EXPECT_EQ(parm.m_pAccumGrid, nullptr);
    EXPECT_EQ(parm.m_pAccumNav, nullptr);
    EXPECT_EQ(parm.m_objectsById.Count(), 0u);
    EXPECT_EQ(parm.m_objectsById.ExpandF(), 32u);
}

TEST_F(C3dRenderParmTest, AccumulationGridHoldsOneColourPerPixel)
{
    C3dRenderParm parm;
    ASSERT_EQ(parm.CreateAccumulationGrid(5, 3), 0);
    ASSERT_NE(parm.m_pAccumGrid, nullptr);
    ASSERT_NE(parm.m_pAccumNav, nullptr);
    EXPECT_EQ(parm.m_pAccumGrid->UnitsPerRow(), 5u);
    EXPECT_EQ(parm.m_pAccumGrid->TotalRows(), 3u);
    // A colour is three floats of 4 bytes, so five pixels take 60 bytes.
    EXPECT_EQ(parm.m_pAccumGrid->BytesPerRow(), 60u);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            *parm.m_pAccumNav->AtAbs(x, y) = C3dColor {float(x), float(y), 1};
    EXPECT_EQ(*parm.m_pAccumNav->AtAbs(4, 2), (C3dColor {4, 2, 1}));
    // The navigator and the grid reach the same cells, so what was written through one is read
    // through the other.
    EXPECT_EQ(*parm.m_pAccumGrid->At(3, 1), (C3dColor {3, 1, 1}));

    // A second grid replaces the first.
    ASSERT_EQ(parm.CreateAccumulationGrid(2, 2), 0);
    EXPECT_EQ(parm.m_pAccumGrid->UnitsPerRow(), 2u);
    EXPECT_EQ(parm.ReleaseAccumulationGrid(), 0);
    EXPECT_EQ(parm.m_pAccumGrid, nullptr);
    EXPECT_EQ(parm.m_pAccumNav, nullptr);
}

TEST_F(C3dRenderParmTest, AGridTooLargeAnswers9AndIsReleasedLater)
{
    C3dRenderParm parm;
    // 0x10000 times 0x10000 is 2^32 pixels, one more than 32 bits can count. Releasing after the
    // failure must still succeed.
    EXPECT_EQ(parm.CreateAccumulationGrid(0x10000, 0x10000), 9);
    EXPECT_EQ(parm.ReleaseAccumulationGrid(), 0);
    EXPECT_EQ(parm.m_pAccumGrid, nullptr);
}

TEST(C3dRenderParm, NoApplicationSpoolSystemMeansNoGrid)
{
    CSpoolEnv* const previous = CAppl::appl_->SpoolEnv();
    CAppl::appl_->SetSpoolEnv(nullptr);
    C3dRenderParm parm;
    EXPECT_EQ(parm.CreateAccumulationGrid(2, 2), 9);
    EXPECT_EQ(parm.m_pAccumGrid, nullptr);
    // The application object is shared, so later tests need its spool system back.
    CAppl::appl_->SetSpoolEnv(previous);
}
