#include "application/ui/PaletteShadows.h"

#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    const CiRect total = image.TotalArea();
    CImNavigator nav(&image, &total);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

class PaletteShadowsTest : public ResourceEnvTest {
protected:
    void TearDown() override
    {
        DeletePaletteShadows();
        ResourceEnvTest::TearDown();
    }
};

TEST_F(PaletteShadowsTest, ThePicturesOfSystemDatBecomeBlackMasks)
{
    CResourceEnv* system = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    {
        CApplResEnv appEnv(system);
        ASSERT_EQ(CreatePaletteShadows(), 0);
        for (int i = 0; i < kShadowCount; ++i) {
            CImage* mask = PaletteShadow(EPaletteShadow(i));
            ASSERT_NE(mask, nullptr) << i;
            EXPECT_EQ(mask->TotalArea().Width(), 8);
            EXPECT_EQ(mask->TotalArea().Height(), 8);
        }
        // The corner is a quarter disc: white beyond it gives a clear pixel, its centre is dark.
        CImage& corner = *PaletteShadow(kShadowCorner);
        EXPECT_EQ(PixelAt(corner, 7, 7), 0x00000000u);
        EXPECT_EQ(PixelAt(corner, 0, 0) & 0x00FFFFFFu, 0u);
        EXPECT_GT(PixelAt(corner, 0, 0) >> 24, 200u);
        // The right strip fades out to the right.
        CImage& right = *PaletteShadow(kShadowRight);
        EXPECT_GT(PixelAt(right, 0, 3) >> 24, PixelAt(right, 6, 3) >> 24);
        EXPECT_EQ(DeletePaletteShadows(), 0);
        EXPECT_EQ(PaletteShadow(kShadowLeft), nullptr);
    }
    delete system;
}

TEST_F(PaletteShadowsTest, AFileWithoutThePicturesAnswersTheLoadError)
{
    CResFile file;
    CApplResEnv appEnv(&file.Env());
    EXPECT_NE(CreatePaletteShadows(), 0);
    EXPECT_EQ(PaletteShadow(kShadowLeft), nullptr);
    EXPECT_EQ(PaletteShadow(kShadowBottom), nullptr);
}

} // namespace
