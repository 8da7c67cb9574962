/*
 * Checks honeycomb_ against a separate model of the same picture. WalkedPeriod finds the repeat
 * vector by exhaustive search, Expected turns a row and column into a point in space and samples
 * CRandom::honeycomb_ there, and Grey packs the sample into a pixel. Filled images are compared
 * with the model for exact equality, so the arithmetic in Expected must keep its order: another
 * rounding could tip a sample into the next grey. The remaining tests cover the model's own
 * periodicity, the active area and the refused inputs.
 */
#include "framework/imaging/HoneycombImage.h"

#include "framework/foundation/3iVector.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"
#include "framework/imaging/SharedImages.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/framework/imaging/ImageListSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using imagetest::MakeImage;
using imagetest::Pixels;

// The period vector by the plain walk over every (1, b, a).
C3iVector WalkedPeriod(float size)
{
    const int32_t n = int32_t(double(size)) + 1;
    // The squared length has to reach this floor. Size 2.5 gives n = 3 and t = 7, and the shortest
    // candidate that qualifies is (1, 2, 2) with 9.
    const int64_t t = int64_t(double(size) * double(size)) + 1;
    int64_t best = 0;
    C3iVector period;
    for (int32_t b = 1; b <= n; ++b)
        for (int32_t a = n; a >= b; --a) {
            const int64_t length = 1 + int64_t(b) * b + int64_t(a) * a;
            // Because of the <=, the later candidate wins a tie: size 7 gives t = 50, and (1, 5,
            // 5) replaces (1, 1, 7), both of squared length 51.
            if (length >= t && (best == 0 || length <= best)) {
                best = length;
                period = C3iVector(1, b, a);
            }
        }
    return period;
}

// The sample point of pixel (row i, column j) of a width x height picture around (x, y, z), and
// the honeycomb value there. Column width is the point one period further than column 0.
float Expected(uint32_t i, uint32_t j, uint32_t width, uint32_t height, double x, double y, double z,
    const C3iVector& period)
{
    const double b = period.y;
    const double a = period.z;
    const double l = (a * a + b * b) + 1.0;
    const double k = CMath::sqrtinv_(l);
    const double length = k * l;
    const double u[3] = {k, k * b, k * a};
    const double s = CMath::sqrtinv_(u[1] * u[1] + u[0] * u[0]);
    // p is perpendicular to the period direction u and lies in the xy plane; w, their cross
    // product, completes the frame. The root above is defined because u[0] = k is greater than
    // zero.
    const double p[3] = {u[1] * s, -u[0] * s, 0.0};
    const double w[3] = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
    const double r = double(height) * length * 0.15915494309188485 / double(width);
    const double theta = (double(i) * (1.0 / double(height))) * 6.28318530718;
    double sine = 0.0;
    double cosine = 0.0;
    CMath::sincos_(theta, sine, cosine);
    // The squares of cp and cw add up to 2 * r * r at each angle, so the rows of one column lie on
    // a circle around the axis u.
    const double cp = r * cosine + r * sine;
    const double cw = r * cosine - r * sine;
    const double t = (double(j) * (1.0 / double(width))) * length;
    return CRandom::honeycomb_(x + (cp * p[0] + cw * w[0]) + t * u[0], y + (cp * p[1] + cw * w[1]) + t * u[1],
        z + (cp * p[2] + cw * w[2]) + t * u[2], period);
}

uint32_t Grey(float v)
{
    // Truncates, so 0.5 gives 127 and 1.0 gives 255. The product copies the byte into red, green
    // and blue and leaves alpha 0. v must not be negative, as its conversion to unsigned would be
    // undefined.
    return uint32_t(255.9 * double(v)) * 0x010101u;
}

class HoneycombImageSizes : public testing::TestWithParam<float> { };

TEST_P(HoneycombImageSizes, EveryPixelIsTheGreyOfItsSamplePoint)
{
    const float size = GetParam();
    const uint32_t width = 24;
    const uint32_t height = 10;
    auto image = MakeImage(width, height);
    // The greys have alpha 0, so a pixel that keeps this fill cannot pass the comparison.
    ASSERT_TRUE(image->SetIVs(0xFFFFFFFFu));
    ASSERT_TRUE(honeycomb_(image.get(), 0.25, -3.5, 7.0, size));
    const std::vector<uint32_t> pixels = Pixels(*image);
    const C3iVector period = WalkedPeriod(size);
    size_t greys = 0;
    for (uint32_t i = 0; i < height; ++i)
        for (uint32_t j = 0; j < width; ++j) {
            const uint32_t pixel = pixels[i * width + j];
            ASSERT_EQ(pixel, Grey(Expected(i, j, width, height, 0.25, -3.5, 7.0, period)))
                << "row " << i << " column " << j;
            // Counts pixels that differ from the first one, so that a flat picture fails.
            greys += pixel != pixels[0];
        }
    EXPECT_GT(greys, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HoneycombImageSizes,
    testing::Values(-0.5f, 0.0f, 1.0f, 2.5f, 3.7f, 7.3f, 12.0f, 40.6f, 300.2f, 1000.5f));

// Column width lies one period beyond column 0 and row height once round the circle from row 0:
// both edges continue the picture.
TEST(HoneycombImage, ThePictureContinuesAcrossBothEdges)
{
    const uint32_t width = 64;
    const uint32_t height = 48;
    const C3iVector period = WalkedPeriod(4.0f);
    int acrossColumns = 0;
    for (uint32_t i = 0; i < height; ++i)
        acrossColumns += std::abs(Expected(i, width, width, height, 1.0, 2.0, 3.0, period)
                             - Expected(i, 0, width, height, 1.0, 2.0, 3.0, period))
            < 1e-3f;
    int acrossRows = 0;
    for (uint32_t j = 0; j < width; ++j)
        acrossRows += std::abs(Expected(height, j, width, height, 1.0, 2.0, 3.0, period)
                          - Expected(0, j, width, height, 1.0, 2.0, 3.0, period))
            < 1e-3f;
    EXPECT_GE(acrossColumns, int(height) - 1);
    EXPECT_GE(acrossRows, int(width) - 1);
}

TEST(HoneycombImage, OnlyTheActiveAreaIsFilled)
{
    auto image = MakeImage(6, 5);
    ASSERT_TRUE(image->SetIVs(0xFF123456u));
    image->SetActiveArea(CiRect(1, 2, 4, 5));
    ASSERT_TRUE(honeycomb_(image.get(), 0.0, 0.0, 0.0, 2.0f));
    image->ResetActiveArea();
    const std::vector<uint32_t> pixels = Pixels(*image);
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            // CiRect takes top, left, bottom, right. The expected values use a 3 x 3 picture
            // counted from the area's corner, so the honeycomb is scaled to the active area and
            // not to the 6 x 5 grid.
            const bool inside = y >= 1 && y < 4 && x >= 2 && x < 5;
            const uint32_t pixel = pixels[y * 6 + x];
            if (inside)
                EXPECT_EQ(pixel, Grey(Expected(y - 1, x - 2, 3, 3, 0.0, 0.0, 0.0, WalkedPeriod(2.0f))));
            else
                EXPECT_EQ(pixel, 0xFF123456u);
        }
}

TEST(HoneycombImage, ANullImageOrABadSizeChangesNothing)
{
    EXPECT_FALSE(honeycomb_(nullptr, 0.0, 0.0, 0.0, 3.0f));
    auto image = MakeImage(4, 4);
    ASSERT_TRUE(image->SetIVs(0xFF00FF00u));
    // -0.5 is accepted in the size table above, while -1 is refused here. One image goes through
    // all five calls, so the single pixel check afterwards covers each of them.
    for (const float size : {-1.0f, -7.0f, 46340.0f, std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(honeycomb_(image.get(), 0.0, 0.0, 0.0, size)) << size;
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(16, 0xFF00FF00u));
}

// Pixels that cannot be read back from their damaged resource cannot be held.
TEST(HoneycombImage, AnImageThatCannotBeHeldIsRefused)
{
    CResFile file;
    ASSERT_TRUE(file.IsValid());
    ASSERT_EQ(imagelist::AddImage(file, 1, 4, 4), 0);
    CImage* image = nullptr;
    ASSERT_EQ(CreateImage(image, CImCreation(&file.Env(), 0, 0), CImParms(true, CImResRef(1, false))), 0);
    // Declared after file, so the image is destroyed before the resource file it was created from.
    std::unique_ptr<CImage> owned(image);
    ASSERT_FALSE(image->IsAllocated());
    CCmFile* storage = file.Env().Storage();
    const uint32_t data = image->SpoolFRef().DataR();
    // The entry is overwritten while the image is still unallocated; once the pixels were in
    // memory, the damage would no longer matter to honeycomb_.
    ASSERT_EQ(storage->AllocateEntry(data, 7), 0);
    ASSERT_EQ(storage->WriteEntry(data, "damaged"), 0);
    EXPECT_FALSE(honeycomb_(image, 0.0, 0.0, 0.0, 3.0f));
}

} // namespace
