/*
 * Checks how the palette hands a preset to the sky lab, and what its grid image shows. A copy
 * writes the work sky and the preview sun into the lab's objects and reports what changed as bits
 * in a flag word. Opening from the lab links those objects to the palette, and closing ends the
 * link whether it is an ok or a cancel. The grid test reads single pixels around the cells to find
 * the frame and the empty places.
 */
#include "tests/application/presets/SkyFogPresetsFixture.h"

#include "application/materials/texture/3dTexture.h"
#include "framework/elements/Element.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <cstdint>
#include <memory>

namespace {

// The receiving side of a copy, owned by the test. The sun is only a typed view of the object in
// made, and members are initialised in declaration order, so made has to stay above it.
struct SLab {
    std::unique_ptr<C3dSky> sky {C3dSky::CreateDefault()};
    std::unique_ptr<C3dBase> made {C3dSunLight::New()};
    C3dSunLight* sun = dynamic_cast<C3dSunLight*>(made.get());
    int32_t flags = 0;
};

} // namespace

TEST_F(SkyFogPresetsTest, CopyingAPresetZeroesTheSunsChannelTenAndFlagsChangedCloudTextures)
{
    SLab lab;
    ASSERT_NE(lab.sky, nullptr);
    ASSERT_NE(lab.sun, nullptr);
    palette->WorkSky()->m_Settings.FogThick = 1.5;
    palette->PreviewSun()->m_Intensity = 0.375;
    palette->PreviewSun()->m_ShadowAmbience = 0.5;
    lab.sun->m_ShadowAmbience = 0.25;
    ASSERT_EQ(palette->CopyPresetTo(*lab.sky, *lab.sun, &lab.flags), 0);
    // Bit 1 comes back from both copies in this test, while 2 and 4 vanish once the two cloud
    // slots already hold the work sky's textures.
    EXPECT_EQ(lab.flags, 1 | 2 | 4);
    EXPECT_EQ(lab.sky->m_Settings.FogThick, 1.5);
    EXPECT_EQ(lab.sun->m_Intensity, 0.375);
    // Neither the preview sun's 0.5 nor the lab sun's own 0.25 survives: the copy writes zero
    // here.
    EXPECT_EQ(lab.sun->m_ShadowAmbience, 0.0);

    // The lab sky holding the work sky's textures: only the copy is flagged.
    for (int32_t slot = 0; slot < 2; ++slot)
        lab.sky->SetTexture(palette->WorkSky()->CloudTexture(slot), slot);
    lab.flags = 0;
    ASSERT_EQ(palette->CopyPresetTo(*lab.sky, *lab.sun, &lab.flags), 0);
    EXPECT_EQ(lab.flags, 1);
    // Both slots are emptied so that the lab sky no longer refers to the work sky's textures when
    // it is destroyed.
    for (int32_t slot = 0; slot < 2; ++slot)
        lab.sky->SetTexture(nullptr, slot);
}

TEST_F(SkyFogPresetsTest, OkFromTheSkyLabSendsItsTwoMessagesAndCancelSendsNothing)
{
    SLab lab;
    lab.sky->m_Settings.FogThick = 0.75;
    ASSERT_EQ(palette->OpenFromSkyLab("edit skyfog", lab.sky.get(), lab.sun, &lab.flags), 0);
    EXPECT_EQ(palette->WorkSky()->m_Settings.FogThick, 0.75);
    ASSERT_EQ(palette->OpenCollection(), 0);
    // Cleared after the opening, so that what is heard afterwards comes from the closing alone.
    heard.clear();
    EXPECT_EQ(palette->Close(false), 26);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(lab.flags, 0);
    EXPECT_EQ(palette->Collection(), nullptr);
    // The link went with the cancel: an "ok" now writes nothing into the lab.
    EXPECT_FALSE(palette->ApplyToSkyLab());

    ASSERT_EQ(palette->OpenFromSkyLab("edit skyfog", lab.sky.get(), lab.sun, &lab.flags), 0);
    palette->WorkSky()->m_Settings.FogThick = 1.25;
    heard.clear();
    EXPECT_EQ(palette->Close(true), 26);
    // The whole list is compared, which fixes the order too: the undo request goes out before the
    // message that announces the new sky.
    EXPECT_EQ(heard, (std::vector<std::string> {"edit skyfog/record undo", "skyfogpresets/edit skyfog"}));
    EXPECT_EQ(lab.sky->m_Settings.FogThick, 1.25);
    EXPECT_EQ(lab.flags & 1, 1);
    EXPECT_FALSE(palette->ApplyToSkyLab());
}

TEST_F(SkyFogPresetsTest, TheGridShowsThumbnailsAndFramesTheMarkedPresets)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(2);
    ASSERT_EQ(palette->DrawGrid(), 0);
    CImage* grid = palette->GridImage();
    ASSERT_NE(grid, nullptr);
    const CiRect first = palette->Cell(0)->Location();
    const CiRect second = palette->Cell(1)->Location();
    const CiRect empty = palette->Cell(2)->Location();
    CImNavigator nav(grid);
    ASSERT_TRUE(nav.IsValid());
    const auto at = [&nav](int32_t x, int32_t y) { return uint32_t(nav.Row(uint32_t(y))[x]); };
    // The new preset (the second) is marked: a red frame just outside its cell.
    EXPECT_EQ(at(second.left - 1, second.top + 3), 0x00FF0000u);
    // The same spot beside the first, unmarked cell is black, so the red belongs to the mark and
    // not to the grid's background.
    EXPECT_EQ(at(first.left - 1, first.top + 3), 0u);
    // Past the last preset the cell is empty.
    EXPECT_EQ(at(empty.left + 3, empty.top + 3), 0u);
}
