// The preset library beside its add dialog on a real (virtual) display: a folder of three
// categories, eight presets in the grid and the dialog asking for the next one's name. The capture
// lands in screenshots/ of the build folder; without a display the test skips.
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <set>

namespace {

class PresetsScreenshot : public ObjMatPresetsTest { };

} // namespace

TEST_F(PresetsScreenshot, ALibraryOfEightPresetsAndTheAddDialog)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    const std::string folder = Folder(User(), "Stones");
    for (const char* name : {"Cliffs", "Pebbles", "Quarry"}) {
        const CFileSp spec((folder + "/" + name + ".mat").c_str());
        ASSERT_EQ(palette->OpenCollection(&spec.FileSpec(), true, CFile::kPermReadWrite), 0);
    }
    UseFolder(folder);
    palette->SetCategory(1);
    ASSERT_EQ(palette->FillCategories(false), 0);
    ASSERT_EQ(palette->SelectCategory("category text1"), 0);
    // The preview shows the work material on its sphere, ray-traced whole, so that each thumbnail
    // holds it.
    CPreviewObject* preview = palette->Preview();
    preview->ForEachObject(palette->WorkMaterial());
    const CiRect area = palette->PreviewRect();
    ASSERT_EQ(preview->UpdateView(C2iVector(area.Width(), area.Height())), 0);
    ASSERT_TRUE(preview->m_preview.ResetShadowCache());
    preview->m_preview.Restart(1);
    ASSERT_EQ(preview->DrawPreview(nullptr, CiRect(0, 0, area.Height(), area.Width()), 0), 0);
    AddMaterials(8, "Pebble");
    ASSERT_EQ(add->SetPreview(preview), 0);
    palette->MoveTo(C2iVector(40, 40));
    palette->Show(true);
    ASSERT_TRUE(add->SetName("Flint"));
    add->MoveTo(C2iVector(540, 120));
    add->Open(palette.get());
    presettest::Settle({palette.get(), add.get()});

    const shottest::CCapture shot = shottest::CaptureForTest();
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    // The category texts have ink, the grid shows its thumbnails, and the dialog's "ok" has blue ink.
    const auto ink = [&](const CElement* e) {
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        std::set<uint32_t> colours;
        for (int32_t y = at.top; y < at.bottom; ++y)
            for (int32_t x = at.left; x < at.right; ++x)
                colours.insert(shot.Pixel(x, y));
        return colours.size();
    };
    EXPECT_GT(ink(palette->CategoryText(1)), 2u);
    EXPECT_GT(ink(palette->Cell(0)->Parent()), 1u);
    CElement* ok = FindChildElement(add->HoElement(), "ok");
    const CiRect at = ok->LocalToPelixDesktop(ok->LocalLocation());
    int32_t blue = 0;
    for (int32_t y = at.top; y < at.bottom; ++y)
        for (int32_t x = at.left; x < at.right; ++x) {
            const uint32_t p = shot.Pixel(x, y);
            blue += (p & 0xFF) > (p >> 16 & 0xFF) + 0x40 ? 1 : 0;
        }
    EXPECT_GT(blue, 10);
}

TEST_F(PresetsScreenshot, ThePaletteOnFortyMaterialsTwoMarked)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    UseFolder(Folder(User(), "Stones"));
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    CPreviewObject* preview = palette->Preview();
    preview->ForEachObject(palette->WorkMaterial());
    const CiRect area = palette->PreviewRect();
    ASSERT_EQ(preview->UpdateView(C2iVector(area.Width(), area.Height())), 0);
    ASSERT_TRUE(preview->m_preview.ResetShadowCache());
    preview->m_preview.Restart(1);
    ASSERT_EQ(preview->DrawPreview(nullptr, CiRect(0, 0, area.Height(), area.Width()), 0), 0);
    AddMaterials(40, "Pebble");
    ASSERT_EQ(palette->PresetCount(), 40u);
    palette->PlacePopup({.show = true});
    // Two marked: a click on cell 4, then a Control-click on cell 9.
    for (auto [cell, control] : {std::pair {4u, false}, std::pair {9u, true}}) {
        px::HeadlessSetKeyDown(0x11, control);
        const CiRect at = palette->Cell(cell)->LocalToPelixDesktop(palette->Cell(cell)->LocalLocation());
        const CUIMessage click(CUIMessage::kCommand, palette->Cell(0)->Parent(),
            C2iVector(at.left + 5, at.top + 5), C2iVector(0, 0), 0);
        ASSERT_EQ(palette->ClickGrid(click), 0);
    }
    px::HeadlessSetKeyDown(0x11, false);
    ASSERT_EQ(preview->DrawPreview(nullptr, CiRect(0, 0, area.Height(), area.Width()), 0), 0);
    presettest::Settle({palette.get()});

    const shottest::CCapture shot = shottest::CaptureForTest();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The marked cells' frames are red on the screen, and the scroll bar is shown.
    int32_t red = 0;
    const CElement* grid = palette->Cell(0)->Parent();
    const CiRect at = grid->LocalToPelixDesktop(grid->LocalLocation());
    for (int32_t y = at.top; y < at.bottom; ++y)
        for (int32_t x = at.left; x < at.right; ++x) {
            const uint32_t p = shot.Pixel(x, y);
            red += (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x40 ? 1 : 0;
        }
    EXPECT_GT(red, 100);
    EXPECT_TRUE(palette->ScrollParent()->Visible());
    // The colour elements paint their fills: the scroll bar's thumb and track, the "ok" button's
    // blue and the "preview options" square.
    const auto centre = [&](const CElement* e) {
        const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
        return shot.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFFu;
    };
    EXPECT_EQ(centre(palette->Scroller()), 0x8A929Cu);
    const CiRect bar = palette->ScrollParent()->LocalToPelixDesktop(palette->ScrollParent()->LocalLocation());
    EXPECT_EQ(shot.Pixel(bar.left + 1, bar.bottom - 12) & 0xFFFFFFu, 0xB8BEC6u);
    const uint32_t ok
        = shot.Pixel(FindChildElement(palette->HoElement(), "ok")->LocalToPelixDesktop(C2iVector(2, 2)).x,
            FindChildElement(palette->HoElement(), "ok")->LocalToPelixDesktop(C2iVector(2, 2)).y);
    EXPECT_GT(ok & 0xFF, (ok >> 16 & 0xFF) + 0x40) << std::hex << ok;
    EXPECT_EQ(centre(FindChildElement(palette->HoElement(), "preview options")), 0x5A6470u);
}
