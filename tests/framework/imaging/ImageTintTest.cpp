/*
 * Checks that tinting replaces a pixel's colour with the gradient table entry chosen by its green
 * byte and keeps its alpha. A gradient can be passed directly, or a single colour, which needs the
 * application's spool environment and must give the same pixels as a gradient colorized with it.
 * The failure tests take away that environment or damage a stored gradient, and then expect a
 * false return and untouched pixels. A scope guard changes the application-wide environment and
 * puts it back, so tests do not affect one another.
 */
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/GradResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/ResEntry.h"
#include "tests/framework/imaging/GradientFixture.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Sets the application's spool environment for one test.
class CAppSpoolEnv {
public:
    // The old environment is read in the initializer list, before the body replaces it. In the
    // other order the guard would save its own value and restore nothing.
    explicit CAppSpoolEnv(CSpoolEnv* env)
        : m_saved(CApplCore::appl_->SpoolEnv())
    {
        CApplCore::appl_->SetSpoolEnv(env);
    }
    // A copy would restore the environment a second time, possibly after another guard has set a
    // new one.
    CAppSpoolEnv(const CAppSpoolEnv&) = delete;
    CAppSpoolEnv& operator=(const CAppSpoolEnv&) = delete;
    ~CAppSpoolEnv() { CApplCore::appl_->SetSpoolEnv(m_saved); }

private:
    // Only remembered, not owned: the destructor hands it back and frees nothing.
    CSpoolEnv* m_saved = nullptr;
};

// Pixels with every green level once and alphas of every class.
std::vector<uint32_t> Greens()
{
    // As 37 is odd, g * 37 % 256 takes every alpha once. Red and blue differ from green for nearly
    // all levels, so using the wrong byte as index shows up. Level 1 gives 0x25FE0107. The 256
    // pixels fill a 16 x 16 image exactly.
    std::vector<uint32_t> px;
    for (uint32_t g = 0; g < 256; ++g)
        px.push_back((g * 37 % 256) << 24 | ((255 - g) << 16) | (g << 8) | (g * 7 % 256));
    return px;
}

} // namespace

TEST(ImageTint, ColourComesFromTheTableEntryOfTheGreenAndAlphaStays)
{
    auto g = gradtest::Make();
    gradtest::Write(*g, gradtest::Random(30));
    CImVector table[256];
    // The table is taken from the gradient before tinting, so the expected colours do not depend
    // on the code under test in TintIVs.
    ASSERT_TRUE(g->CvtTo256x32(table));
    auto image = imagetest::MakeImage(16, 16);
    const std::vector<uint32_t> before = Greens();
    imagetest::Fill(*image, before);
    ASSERT_TRUE(image->TintIVs(*g));
    const std::vector<uint32_t> after = imagetest::Pixels(*image);
    for (size_t i = 0; i < before.size(); ++i) {
        const uint32_t green = (before[i] >> 8) & 0xFF;
        // For 0x25FE0107 the green byte is 1: the result keeps alpha 0x25 and takes the other
        // three bytes from table[1]. The entry's own alpha is masked off.
        ASSERT_EQ(after[i], (before[i] & 0xFF000000) | (table[green].Get() & 0x00FFFFFF)) << i;
    }
    // Green 0 takes entry 0.
    EXPECT_EQ(after[0] & 0x00FFFFFF, table[0].Get() & 0x00FFFFFF);
}

TEST(ImageTint, OnlyTheActiveAreaIsTinted)
{
    auto g = gradtest::Make();
    ASSERT_TRUE(g->Linearize());
    // The black pixels have green 0, so only entry 0 matters here; after full brightening it is
    // white, which makes a tinted pixel easy to tell from an untouched one.
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kBrighten, 1.0f));
    auto image = imagetest::MakeImage(4, 4);
    imagetest::Fill(*image, std::vector<uint32_t>(16, 0x80000000));
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 1, 2, 3)));
    ASSERT_TRUE(image->TintIVs(*g));
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    for (uint32_t i = 0; i < 16; ++i) {
        // The area (1, 1, 2, 3) is row 1, columns 1 and 2: indexes 1 * 4 + 1 = 5 and 6.
        const bool inside = i == 5 || i == 6;
        ASSERT_EQ(px[i], inside ? 0x80FFFFFFu : 0x80000000u) << i;
    }
}

// Grey levels map through the tint ramp: black stays black, mid grey takes the colour, white goes
// toward white.
TEST(ImageTint, ColourTintsThroughItsRamp)
{
    const CAppSpoolEnv app(&imagetest::Env());
    auto image = imagetest::MakeImage(3, 1);
    imagetest::Fill(*image, {0xFF000000, 0x40808080, 0x00FFFFFF});
    ASSERT_TRUE(image->TintIVs(CImVector(0, 200, 100, 50)));
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    EXPECT_EQ(px[0], 0xFF000000u);
    // Entry 256: 255 times each byte, whose high byte is the byte less one.
    EXPECT_EQ(px[1], 0x40C76331u);
    EXPECT_EQ(px[2] >> 24, 0u);
    // The last entry only comes near white, so lower bounds are checked and not an exact 255.
    EXPECT_GE((px[2] >> 16) & 0xFF, 250u);
    EXPECT_GE(px[2] & 0xFF, 245u);

    auto g = gradtest::Make();
    ASSERT_TRUE(g->Colorize(CImVector(0, 200, 100, 50)));
    auto same = imagetest::MakeImage(3, 1);
    imagetest::Fill(*same, {0xFF000000, 0x40808080, 0x00FFFFFF});
    ASSERT_TRUE(same->TintIVs(*g));
    // The colour overload and an explicitly colorized gradient must agree bit for bit.
    EXPECT_EQ(imagetest::Pixels(*same), px);
}

TEST(ImageTint, ColourNeedsTheApplicationsSpoolEnvironment)
{
    // Without an environment the tint must fail before it writes a pixel.
    const CAppSpoolEnv none(nullptr);
    auto image = imagetest::MakeImage(2, 2);
    imagetest::Fill(*image, {1, 2, 3, 4});
    EXPECT_FALSE(image->TintIVs(CImVector(0, 1, 2, 3)));
    EXPECT_EQ(imagetest::Pixels(*image), (std::vector<uint32_t> {1, 2, 3, 4}));
}

class ImageTintResource : public ResourceEnvTest { };

// A gradient whose table cannot be read gives no table: the image stays as it was.
TEST_F(ImageTintResource, UnreadableGradientLeavesTheImage)
{
    auto env = Open("tint.res");
    ASSERT_TRUE(env->IsValid());
    CSpGradient built(CGradCreation(CApplCore::appl_->SpoolEnv()), CGradParms());
    ASSERT_TRUE(built.Linearize());
    // The gradient is stored whole first, so that its resource entry exists and can be found by
    // number below.
    ASSERT_EQ(CResourceEnv::AddResource(env.get(), &built, CGradParms(false, CGradResRef(5, false)), true),
        kErrNone);
    CResEntry entry;
    ASSERT_TRUE(env->GetResEntry(CGradResRef(5, false), entry));
    // The stored data is cut to two bytes behind the gradient's back, while the resource entry
    // still refers to it.
    ASSERT_EQ(env->Storage()->AllocateEntry(entry.DataR(), 2), kErrNone);
    ASSERT_EQ(env->Storage()->WriteEntry(entry.DataR(), "\x01\x02"), kErrNone);
    CSpGradient damaged {CGradCreation(env.get())};
    CGradParms parms(true, CGradResRef(5, false));
    // Loading succeeds even though the data is damaged. The error appears only when TintIVs needs
    // the table, and is then kept in SmResult.
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), damaged, parms, false), kErrNone);

    auto image = imagetest::MakeImage(2, 1);
    imagetest::Fill(*image, {0x11223344, 0x55667788});
    EXPECT_FALSE(image->TintIVs(damaged));
    EXPECT_EQ(damaged.SmResult(), kErrDamaged);
    EXPECT_EQ(imagetest::Pixels(*image), (std::vector<uint32_t> {0x11223344, 0x55667788}));
}
