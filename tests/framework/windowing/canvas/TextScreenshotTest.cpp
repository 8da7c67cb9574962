// Text of the interface faces on a real (virtual) display: DejaVu Sans at four sizes, a bold line
// and a wrapped, centred paragraph drawn into the image that an image canvas shows. The capture lands in
// screenshots/ of the build folder; without a display the test skips.
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 300;
constexpr uint32_t kPaper = 0xFFFFFFFFu;

class TextScreenshot : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The resource file lives in an application spool environment of the test's own.
        previous = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(&spool);
        const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
        system = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
        ASSERT_TRUE(system->IsValid()) << system->ResResult();
    }

    void TearDown() override
    {
        system.reset();
        CApplCore::appl_->SetSpoolEnv(previous);
        sdltest::LayerTest::TearDown();
    }

    CSpoolEnv spool;
    CSpoolEnv* previous = nullptr;
    std::unique_ptr<CResourceEnv> system;
};

// One piece of text, the style it is set in and where.
struct SLine {
    const char* face;
    float pixels;
    float jx;
    uint32_t wrap;
    C2Vector origin;
    const char* text;
};

// A pixel dark enough to be ink on the white paper.
bool Dark(uint32_t argb)
{
    return ((argb >> 16) & 0xFF) < 128 && ((argb >> 8) & 0xFF) < 128 && (argb & 0xFF) < 128;
}

bool Inside(const CiRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

TEST_F(TextScreenshot, ShowsDejaVuSansAtFourSizesABoldLineAndACentredParagraph)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    const SLine lines[] = {
        {"DejaVu Sans", 9, 0, 0, C2Vector(12, 10),
            "9 pixels: The quick brown fox jumps over the lazy dog. 0123456789"},
        {"DejaVu Sans", 12, 0, 0, C2Vector(12, 28),
            "12 pixels: The quick brown fox jumps over the lazy dog. 0123456789"},
        {"DejaVu Sans", 18, 0, 0, C2Vector(12, 50),
            "18 pixels: The quick brown fox jumps over the lazy dog."},
        {"DejaVu Sans", 36, 0, 0, C2Vector(12, 82), "36 pixels: Quick Wafting Zephyrs"},
        {"DejaVu Sans Bold", 18, 0, 0, C2Vector(12, 140),
            "Bold 18 pixels: Sphinx of black quartz, judge my vow!"},
        {"DejaVu Sans", 14, 0.5f, 420, C2Vector(kWidth / 2.0f, 190),
            "A wrapped paragraph, centred on the middle of the canvas: every line is broken before the "
            "word that would pass the wrap width, and each line is centred on its own. Spaces at the "
            "breaks are neither drawn nor measured, so the lines stay balanced about the middle."},
    };

    auto image = std::make_unique<CImage>(CImCreation(&imagetest::Env(), kWidth, kHeight), CImParms());
    ASSERT_TRUE(image->IsValid());
    imagetest::Fill(*image, std::vector<uint32_t>(size_t(kWidth) * kHeight, kPaper));
    std::vector<CiRect> bounds;
    for (const SLine& line : lines) {
        CFoStyle style(C22Matrix(line.pixels, 0, 0, line.pixels));
        ASSERT_EQ(style.SetFont(*system, line.face, 1), 0) << line.face;
        style.SetJust(C2Vector(line.jx, 0));
        style.SetWrapWidth(line.wrap);
        bounds.push_back(style.Bounds(line.text, line.origin, CIntlSupport::kSystem8Bit));
        ASSERT_EQ(style.Draw(line.text, line.origin, image.get(), CIntlSupport::kSystem8Bit), 0) << line.text;
    }
    // Each line has ink inside its bounds, and no pixel outside every bounds is ink.
    const std::vector<uint32_t> pixels = imagetest::Pixels(*image);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    std::vector<int32_t> inked(bounds.size(), 0);
    int32_t stray = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            if (!Dark(pixels[size_t(y) * kWidth + x]))
                continue;
            bool any = false;
            for (size_t i = 0; i < bounds.size(); ++i)
                if (Inside(bounds[i], x, y)) {
                    ++inked[i];
                    any = true;
                }
            stray += !any;
        }
    for (size_t i = 0; i < bounds.size(); ++i)
        EXPECT_GT(inked[i], 0) << lines[i].text;
    EXPECT_EQ(stray, 0);
    // The paragraph wraps into several lines centred on the middle.
    const CiRect& paragraph = bounds.back();
    EXPECT_GT(paragraph.bottom - paragraph.top, 3 * 14);
    // Bounds keep a pixel or two to spare on either side of the ink.
    EXPECT_LE(paragraph.right - paragraph.left, 420 + 4);
    EXPECT_NEAR((paragraph.left + paragraph.right) / 2.0, kWidth / 2.0, 3.0);

    const CImVector paper(kPaper);
    CImCanvas canvas(CiRect(40, 40, 40 + kHeight, 40 + kWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas.IsValid());
    ASSERT_EQ(canvas.SetImage(image.release(), 0, 1, 1), 0);
    ASSERT_TRUE(canvas.Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(canvas.DestWindow());
    ASSERT_NE(window, nullptr);
    // The window shows the image as drawn.
    for (int32_t y = 0; y < kHeight; y += 7)
        for (int32_t x = 0; x < kWidth; x += 5)
            ASSERT_EQ(window->Pixel(x, y) | 0xFF000000u, pixels[size_t(y) * kWidth + x]) << x << ", " << y;

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    const CiRect at = canvas.Destination();
    // The capture matches the window's surface at a few points: paper, and ink of every line.
    std::vector<C2iVector> points = {C2iVector(2, 2), C2iVector(kWidth - 3, kHeight - 3)};
    for (const CiRect& b : bounds)
        for (int32_t y = b.top; y < b.bottom && points.size() < 2 + 2 * bounds.size(); ++y)
            for (int32_t x = b.left; x < b.right; ++x)
                if (Dark(window->Pixel(x, y))) {
                    points.push_back(C2iVector(x, y));
                    y = b.bottom;
                    break;
                }
    EXPECT_GE(points.size(), 2 + bounds.size());
    for (const C2iVector& p : points)
        EXPECT_EQ(shot.Pixel(at.left + p.x, at.top + p.y), window->Pixel(p.x, p.y) | 0xFF000000u)
            << p.x << ", " << p.y;
}
