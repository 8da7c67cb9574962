/*
 * Checks how a terrain bakes its channels into images and how a PICT file becomes its grid. A test
 * builds a terrain, fills a request table indexed by channel and passes it to RenderChannelMap,
 * which writes sizes and new images back into the same entries. The test then owns those images,
 * reads single pixels from them and frees them at the end. A cancelled bake has to leave no image
 * behind.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tests/application/files/PictBytes.h"
#include "tests/application/terrain/TerrainFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// A terrain whose user cancels at the third row.
class CCancelledTerrain : public C3dHeightField {
public:
    // Rows 0 and 1 pass and row 2 answers nonzero, so the bake is stopped after work has begun
    // rather than before it.
    int32_t CheckCancel(int32_t row, int32_t) override { return row == 2 ? 1 : 0; }
};

struct HeightFieldChannels : TerrainTest {
    using Requests = std::vector<C3dHeightField::SChannelRequest>;

    // RenderChannelMap gets a bare pointer, so the table needs an entry for each channel and not
    // just for those asked for.
    static Requests Ask(std::initializer_list<int32_t> channels, int32_t w, int32_t h, uint32_t flags = 0)
    {
        Requests table(C3dObject::kChannelCount);
        for (const int32_t c : channels) {
            table[size_t(c)].requested = 1;
            table[size_t(c)].width = w;
            table[size_t(c)].height = h;
            table[size_t(c)].flags = flags;
        }
        return table;
    }
    static uint32_t Pixel(CImage* image, uint32_t x, uint32_t y)
    {
        CImNavigator pixels(image);
        return pixels.Row(y)[x].Get();
    }
    // Entries without an image hold null, which delete accepts, so the whole table can be passed.
    // The height map's request lives outside the table and has to be handed over separately.
    static void Drop(Requests& table, C3dHeightField::SChannelRequest* heightMap = nullptr)
    {
        for (auto& r : table)
            delete r.image;
        if (heightMap != nullptr)
            delete heightMap->image;
    }
};

TEST_F(HeightFieldChannels, OnlyTexturedChannelsAreOfferedAtTheGridSize)
{
    auto terrain = MakeTerrain(32, false, [](int32_t, int32_t) { return uint16_t(30000); });
    EXPECT_EQ(terrain->MapChannels(nullptr), kErrParam);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    terrain->SetMaterial(material);
    std::vector<C3dObject::SChannelMap> maps(C3dObject::kChannelCount);
    // Set beforehand so that the loop below proves MapChannels clears a stale entry instead of
    // leaving it alone.
    maps[3].hasMap = 1;
    ASSERT_EQ(terrain->MapChannels(maps.data()), 0);
    for (const auto& map : maps)
        EXPECT_EQ(map.hasMap, 0);
    EXPECT_EQ(terrain->RenderChannelMap(nullptr, 0, nullptr), kErrParam);
}

TEST_F(HeightFieldChannels, BakedValuesFollowTheMaterialAndTheLimits)
{
    // The upper half of the rows lies above the high limit.
    auto terrain = MakeTerrain(
        16, false, [](int32_t, int32_t r) { return uint16_t(r < 8 ? 20000 : 60000); },
        C3dHeightField::kClipLow, 0.5);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    terrain->SetMaterial(material);
    C3dMaterial::SShadeParms parms;
    material->GetShadeParms(parms);
    Requests table = Ask({5, 0, 10}, 16, 16);
    C3dHeightField::SChannelRequest heightMap;
    heightMap.requested = 1;
    ASSERT_EQ(terrain->RenderChannelMap(table.data(), C3dHeightField::kLayoutBoth, &heightMap), 0);
    // A plain terrain bakes one layout only.
    EXPECT_EQ(table[5].width, 16);
    ASSERT_NE(table[5].image, nullptr);
    ASSERT_NE(heightMap.image, nullptr);
    EXPECT_EQ(table[3].image, nullptr);
    // Rows bottom-up: image row 15 is grid row 0, inside the limits.
    const uint32_t diffuse = uint32_t(std::trunc(parms.diffuse * 255));
    // Multiplying a grey byte by 0x010101 repeats it in the three colour bytes; 0xff000000 adds
    // full opacity.
    EXPECT_EQ(Pixel(table[5].image, 3, 15), 0xff000000u | diffuse * 0x010101u);
    EXPECT_EQ(Pixel(table[10].image, 3, 15), 0xff000000u | (255 - 128) * 0x010101u);
    // 20000 >> 8 is 78, so the height map shows grey 0x4e4e4e and the low byte of the elevation is
    // dropped.
    EXPECT_EQ(Pixel(heightMap.image, 3, 15), 0xff000000u | (20000 >> 8) * 0x010101u);
    // Outside the limits every image is transparent black.
    for (auto* image : {table[5].image, table[0].image, heightMap.image})
        EXPECT_EQ(Pixel(image, 3, 2), 0u);
    Drop(table, &heightMap);
}

TEST_F(HeightFieldChannels, TheDoubledLayoutReportsItsWidthAndACancelLeavesNothing)
{
    auto terrain = MakeTerrain(
        16, true, [](int32_t, int32_t) { return uint16_t(40000); }, 0.25, 1.00001);
    Requests table = Ask({6}, 8, 8, C3dHeightField::kMapTopDown);
    ASSERT_EQ(terrain->RenderChannelMap(table.data(), C3dHeightField::kLayoutBoth, nullptr), 0);
    // The request asked for 8 x 8. The two layouts lie side by side, so the width written back is
    // 2 x 8 = 16 while the height stays 8.
    EXPECT_EQ(table[6].width, 16);
    EXPECT_EQ(table[6].height, 8);
    ASSERT_NE(table[6].image, nullptr);
    EXPECT_EQ(table[6].image->UnitsPerRow(), 16u);
    // Both halves are baked (no material: zero values, opaque).
    EXPECT_EQ(Pixel(table[6].image, 2, 0), 0xff000000u);
    EXPECT_EQ(Pixel(table[6].image, 10, 0), 0xff000000u);
    Drop(table);

    // The derived class is set up by hand: size first, then the 16 x 16 = 256 elevations while the
    // memory is held, then the bounds once the hold has ended.
    CCancelledTerrain cancelled;
    ASSERT_EQ(cancelled.SetGridSize(16), 0);
    {
        C3dHeightField::CMemHolder hold(cancelled, true);
        std::fill_n(cancelled.Elevations(), 256, uint16_t(30000));
    }
    cancelled.UpdateBounds();
    Requests asked = Ask({5, 7}, 8, 8);
    EXPECT_EQ(cancelled.RenderChannelMap(asked.data(), C3dHeightField::kLayoutUpper, nullptr), kErrCancelled);
    for (const auto& r : asked)
        EXPECT_EQ(r.image, nullptr);
}

TEST_F(HeightFieldChannels, PictFilesFillTheGrid)
{
    picttest::SPict p;
    p.width = 20;
    p.height = 20;
    p.pixels.assign(400, 0xff404040u);
    p.pixels[0] = 0xffffffffu;
    const picttest::Bytes picture = picttest::Direct(p);
    // A PICT file starts with a 512-byte header ahead of the picture data; zeros are enough here.
    std::vector<char> file(512, 0);
    file.insert(file.end(), picture.begin(), picture.end());
    const std::string path = (std::filesystem::temp_directory_path() / "t55_terrain_pict.pct").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadPictFile opens it.
    std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(0); });
    ASSERT_EQ(terrain->LoadPictFile(path.c_str()), 0);
    // The 20 x 20 picture gives the power of two below its side, 16.
    EXPECT_EQ(terrain->GridSize(), 16);
    uint16_t e = 0;
    ASSERT_EQ(terrain->GetElevation(8, 8, e), 0);
    EXPECT_EQ(e, 0x4000);
    EXPECT_NE(terrain->LoadPictFile((path + ".missing").c_str()), 0);
    std::filesystem::remove(path);
}

} // namespace
