/*
 * Loads the palette shadow pictures from a resource file, checks the masks they become, and shows
 * a palette that uses them over a plain window. The pictures are shared state reached through
 * PaletteShadow(), so the fixtures delete them after each test. They are looked up through the
 * CApplResEnv in force, which stands on a CResourceEnv and has to go before it. The show tests
 * load the pictures first, then show, repaint or hide the palette, and judge the result by its
 * size, its pixels, its saved screen and the update area of the window below.
 */
#include "application/ui/PaletteShadows.h"

#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/SdlEvents.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    // The navigator spans the whole image, so x and y count from the image's top-left corner; an
    // invalid navigator answers 0.
    const CiRect total = image.TotalArea();
    CImNavigator nav(&image, &total);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

class PaletteShadowsTest : public ResourceEnvTest {
protected:
    void TearDown() override
    {
        // The pictures belong to no fixture object and would otherwise still be loaded when the
        // next test starts. Some tests have deleted them already, so this call may find nothing
        // left.
        DeletePaletteShadows();
        ResourceEnvTest::TearDown();
    }
};

TEST_F(PaletteShadowsTest, ThePicturesOfSystemDatBecomeBlackMasks)
{
    CResourceEnv* system = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    {
        // The inner block ends the life of appEnv before the environment it was built on is
        // deleted below.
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
        // The masks are 8 x 8, so (7, 7) is the corner farthest from the palette. All four
        // channels must be 0 there, while (0, 0), next to the palette, is black with an alpha
        // above 200: the darkness sits in the alpha, not in the colour.
        EXPECT_EQ(PixelAt(corner, 7, 7), 0x00000000u);
        EXPECT_EQ(PixelAt(corner, 0, 0) & 0x00FFFFFFu, 0u);
        EXPECT_GT(PixelAt(corner, 0, 0) >> 24, 200u);
        // The right strip fades out to the right.
        CImage& right = *PaletteShadow(kShadowRight);
        // Both samples lie in row 3, so just the distance from the palette differs: column 0
        // touches it and column 6 is near the outer edge.
        EXPECT_GT(PixelAt(right, 0, 3) >> 24, PixelAt(right, 6, 3) >> 24);
        // Deleting also empties the slots, so a later PaletteShadow() answers null instead of a
        // dangling pointer.
        EXPECT_EQ(DeletePaletteShadows(), 0);
        EXPECT_EQ(PaletteShadow(kShadowLeft), nullptr);
    }
    delete system;
}

TEST_F(PaletteShadowsTest, AFileWithoutThePicturesAnswersTheLoadError)
{
    // A resource file of the test's own, without shadow pictures, becomes the application's
    // environment. The load has to report an error and leave the first and last pictures null.
    CResFile file;
    CApplResEnv appEnv(&file.Env());
    EXPECT_NE(CreatePaletteShadows(), 0);
    EXPECT_EQ(PaletteShadow(kShadowLeft), nullptr);
    EXPECT_EQ(PaletteShadow(kShadowBottom), nullptr);
}

TEST_F(PaletteShadowsTest, AMissingCornerStopsTheLoadWithTheFirstPicturesKept)
{
    // The entry is removed from a copy, because the other tests read system.dat itself.
    // Overwriting lets the test start even if an earlier run stopped before it removed its copy.
    const std::string folder = std::string(CWindowsEnv::ApplicationFolder()) + "data/";
    const char* name = "system-no-corner-test.dat";
    std::filesystem::copy_file(
        folder + "system.dat", folder + name, std::filesystem::copy_options::overwrite_existing);
    CResourceEnv* copy = nullptr;
    // Write permission is needed to remove the entry, unlike in the other tests, which open their
    // file for reading.
    ASSERT_EQ(CResourceEnv::CreateData(copy, name, CFile::kPermReadWrite), 0);
    ASSERT_TRUE(copy->RemoveResEntry(CImResRef("corner shadow", true)));
    {
        CApplResEnv appEnv(copy);
        EXPECT_NE(CreatePaletteShadows(), 0);
        // The checks pin the load order: left and top come before the corner and stay loaded,
        // right and bottom come after it and are not reached. A failed load therefore does not
        // roll back, and a caller has to expect a partial set.
        EXPECT_NE(PaletteShadow(kShadowLeft), nullptr);
        EXPECT_NE(PaletteShadow(kShadowTop), nullptr);
        EXPECT_EQ(PaletteShadow(kShadowCorner), nullptr);
        EXPECT_EQ(PaletteShadow(kShadowRight), nullptr);
        EXPECT_EQ(PaletteShadow(kShadowBottom), nullptr);
    }
    // The environment has the file open, so it is deleted before the file is removed from disk.
    delete copy;
    std::filesystem::remove(folder + name);
}

constexpr const char* kUnderClass = "palette shadow test";
// Opaque, with three different channels of 0x80, 0xC0 and 0xF0, so a darkened pixel can be checked
// channel by channel. Their sum is 128 + 192 + 240 = 560.
constexpr uint32_t kUnder = 0xFF80C0F0u;

int32_t UnderProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

class CShadowedPalette : public CUIHostCanvas {
public:
    explicit CShadowedPalette(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
        // Asks for the shadow; whether strips really appear also depends on the pictures being
        // loaded when the palette shows.
        m_hasShadow = 1;
    }
    int32_t SetupElements(CResourceEnv*) override { return 0; }
};

// A 60 x 40 palette at (100, 100) over another window of ours that covers its shadow.
class PaletteShadowShowTest : public PaletteShadowsTest {
protected:
    void SetUp() override
    {
        PaletteShadowsTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        appEnv = std::make_unique<CApplResEnv>(system);
        ASSERT_EQ(CreatePaletteShadows(), 0);
        ASSERT_TRUE(px::RegisterWindowClass(kUnderClass, &UnderProc));
        // Covers x 80 to 279 and y 80 to 229, which leaves room on all sides of the palette and
        // its strips, ending at (168, 148).
        under = px::CreateWin(kUnderClass, "under", 80, 80, 200, 150, true, true, px::kNoWindow);
        ASSERT_NE(under, px::kNoWindow);
        CArgbSurface* s = px::WinSurface(under);
        s->Fill(tagRECT {0, 0, s->Width(), s->Height()}, kUnder);
        palette = std::make_unique<CShadowedPalette>(&cf);
        ASSERT_TRUE(palette->IsValid());
        palette->Resize(C2iVector(60, 40), false);
        palette->MoveTo(C2iVector(100, 100));
    }
    void TearDown() override
    {
        // The palette goes first, while the window under it and the shadow pictures still exist.
        // appEnv likewise goes before the environment it refers to.
        palette.reset();
        px::DestroyWin(under);
        px::UnregisterWindowClass(kUnderClass);
        DeletePaletteShadows();
        appEnv.reset();
        delete system;
        sdltest::ResetLayer();
        PaletteShadowsTest::TearDown();
    }
    // Coordinates are relative to the palette's window, strips included: x 60 to 67 is the right
    // strip and y 40 to 47 the bottom one.
    uint32_t Shown(int32_t x, int32_t y) { return px::WinSurface(palette->DestWindow())->Pixel(x, y); }
    bool UnderInvalid()
    {
        // The rectangle itself is not used; the answer tells whether any part of the window waits
        // for repainting.
        tagRECT r;
        return px::UpdateRect(under, r);
    }
    static uint32_t Sum(uint32_t argb)
    {
        // Alpha is left out, so the sum measures brightness alone.
        return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
    }

    CResourceEnv* system = nullptr;
    std::unique_ptr<CApplResEnv> appEnv;
    CUICmFunction cf;
    px::Window under = px::kNoWindow;
    std::unique_ptr<CShadowedPalette> palette;
};

TEST_F(PaletteShadowShowTest, TheStripsShowTheWindowUnderThemDarkened)
{
    palette->Show(true);
    ASSERT_TRUE(palette->Visible());
    // CiRect takes top, left, bottom, right. The strips add 8 pixels to the height and to the
    // width: 100 + 40 + 8 = 148 and 100 + 60 + 8 = 168.
    EXPECT_EQ(palette->Destination(), CiRect(100, 100, 148, 168));
    ASSERT_TRUE(palette->Repaint(nullptr));
    // Along the edges the shadow is darkest next to the window and fades out away from it; every
    // strip pixel is the window under it, darkened, never another colour.
    for (const auto& [x, y] : {std::pair {60, 20}, {61, 30}, {30, 40}, {45, 41}, {62, 44}}) {
        // The points cover the right strip, the bottom strip and, with (62, 44), the corner where
        // they meet.
        const uint32_t p = Shown(x, y);
        EXPECT_LT(Sum(p), Sum(kUnder)) << x << "," << y;
        EXPECT_LE((p >> 16) & 0xFF, 0x80u);
        EXPECT_LE((p >> 8) & 0xFF, 0xC0u);
        EXPECT_LE(p & 0xFF, 0xF0u);
    }
    EXPECT_LT(Sum(Shown(60, 20)), Sum(Shown(66, 20)));
    EXPECT_LT(Sum(Shown(30, 40)), Sum(Shown(30, 46)));
    // The far edges and the head of the right strip are nearly clear.
    for (const auto& [x, y] : {std::pair {67, 20}, {62, 0}, {30, 47}})
        EXPECT_GT(Sum(Shown(x, y)), Sum(kUnder) * 9 / 10) << x << "," << y;
    // The saved copy spans palette and strips, 68 x 48. Pixel (10, 10) lies under the palette's
    // own area, so it shows that the copy was taken before the palette was drawn.
    const CArgbSurface* saved = palette->SavedScreen();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Width(), 68);
    EXPECT_EQ(saved->Height(), 48);
    EXPECT_EQ(saved->Pixel(10, 10), kUnder);
}

TEST_F(PaletteShadowShowTest, ShowingTwiceEnlargesAndCapturesOnceHidingPaintsBack)
{
    palette->Show(true);
    const CArgbSurface* saved = palette->SavedScreen();
    palette->Show(true);
    EXPECT_EQ(palette->Destination(), CiRect(100, 100, 148, 168));
    // The same pointer means that the second Show() took no new copy, which would have caught the
    // palette itself.
    EXPECT_EQ(palette->SavedScreen(), saved);

    // Clears what is still waiting for repainting, so an update area found afterwards comes from
    // Hide().
    px::ValidateWin(under, nullptr);
    palette->Hide();
    EXPECT_FALSE(palette->Visible());
    EXPECT_TRUE(UnderInvalid());
    EXPECT_EQ(palette->SavedScreen(), nullptr);

    // Shown again it keeps its size.
    palette->Show(true);
    // The strips are already part of the size; adding them once more would give 156 and 176 as the
    // far edges.
    EXPECT_EQ(palette->Destination(), CiRect(100, 100, 148, 168));
    EXPECT_NE(palette->SavedScreen(), nullptr);
}

TEST_F(PaletteShadowShowTest, HidingBehindAnotherProgramPaintsNothingBack)
{
    palette->Show(true);
    ASSERT_NE(palette->SavedScreen(), nullptr);
    CPlatform* appl = CPlatform::Appl();
    // A wParam of 0 says that the application is being deactivated, so it stops being the front
    // process.
    CPlatformData suspend(appl->AppWindow(), px::kWmActivateApp, 0, 0);
    static_cast<void>(appl->DispatchSuspendResume(suspend));
    ASSERT_FALSE(appl->IsFrontProcess());
    px::ValidateWin(under, nullptr);
    palette->Hide();
    // The saved copy is dropped as in an ordinary hide, but the window below is not asked to
    // repaint.
    EXPECT_FALSE(UnderInvalid());
    EXPECT_EQ(palette->SavedScreen(), nullptr);
}

TEST_F(PaletteShadowShowTest, WithoutTheShadowPicturesThePaletteShowsPlain)
{
    // SetUp() loaded the pictures, so they are taken away before the first Show(). The palette
    // still has m_hasShadow set, yet it neither grows by strips nor saves the screen.
    DeletePaletteShadows();
    palette->Show(true);
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(palette->Destination(), CiRect(100, 100, 140, 160));
    EXPECT_EQ(palette->SavedScreen(), nullptr);
}

} // namespace
