#include "application/ui/FastFadeTransition.h"

#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "tests/framework/elements/RenderProbes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<CImage> Filled(uint32_t colour)
{
    auto image = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), 5, 4), CImParms());
    image->SetIVs(colour);
    return image;
}

uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    const CImNavigator nav(&image);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

class FastFadeTransitionTest : public ::testing::Test {
protected:
    probes::CSpoolScope spool;
    std::unique_ptr<CImage> from = Filled(0xFF102030u);
    std::unique_ptr<CImage> to = Filled(0xFFF0E005u);
    std::unique_ptr<CImage> work = Filled(0u);
};

TEST_F(FastFadeTransitionTest, StepsOutsideTheRangeChangeNothing)
{
    CFastFadeTransition fade(work.get(), from.get(), to.get());
    ASSERT_TRUE(fade.IsReady());
    ASSERT_EQ(fade.Blits().Count(), 1u);
    EXPECT_EQ(fade.Blits()[0].m_source, CBltRec::kWork);
    EXPECT_EQ(fade.Blits()[0].m_destRect, work->TotalArea());
    // The work picture starts as the from picture.
    EXPECT_EQ(PixelAt(*work, 2, 2), 0xFF102030u);
    const uint32_t parity = CFastFadeTransition::NextParity();
    for (const float t : {1.5f, -0.1f, std::nanf("")})
        EXPECT_EQ(fade.Step(t), 0);
    EXPECT_EQ(CFastFadeTransition::NextParity(), parity);
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(PixelAt(*work, 1, y), 0xFF102030u);
}

TEST_F(FastFadeTransitionTest, AStepComputesTheRowsOfOneParityInTurn)
{
    CFastFadeTransition fade(work.get(), from.get(), to.get());
    const uint32_t parity = CFastFadeTransition::NextParity();
    ASSERT_EQ(fade.Step(1.0f), 0);
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(PixelAt(*work, 3, y), uint32_t(y) % 2 == parity ? 0x00F0E005u : 0xFF102030u) << y;
    ASSERT_EQ(fade.Step(0.5f), 0);
    // Half way: each channel from + trunc(0.5 (to - from)).
    const uint32_t half = (0x10 + 0x70) << 16 | (0x20 + 0x60) << 8 | (0x30 - 0x15);
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(PixelAt(*work, 0, y), uint32_t(y) % 2 == parity ? 0x00F0E005u : half) << y;
}

} // namespace
