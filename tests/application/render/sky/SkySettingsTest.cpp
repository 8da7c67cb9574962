/*
 * Pins the stored image of CSkySettings, a block of kImageSize bytes, and the independence of its
 * copies. StoreImage fills the block, which is then read at fixed byte offsets, so a field that
 * moves fails here even if storing and loading still agree with each other. LoadImage brings the
 * block back, its flag telling whether the numbers in it are in the other byte order.
 */
#include "application/render/sky/SkySettings.h"
#include "application/scene/storage/StoredNumbers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

TEST(CSkySettings, ConstructionIsAllZeroAndACopySharesNothing)
{
    CSkySettings blank;
    std::vector<uint8_t> image(CSkySettings::kImageSize);
    blank.StoreImage(image.data());
    std::vector<uint8_t> zeros(CSkySettings::kImageSize, 0);
    // A new texture's settings store as zeros too.
    EXPECT_EQ(image, zeros);

    // The fields set here cover a plain number, a vector, a colour, arrays, and values nested
    // inside both textures, where a shared buffer would show up.
    CSkySettings source;
    source.m_hazeDensity = 8;
    source.m_sunDirection = {0.7428, 0.5571, -0.3714};
    source.m_cloudColor = 0xCCCCCCu;
    source.m_perspectiveColor[1] = 5;
    source.m_stratusTexture.count = 2;
    source.m_cumulusTexture.components[0].scale[2] = 4;
    source.m_reserved[7] = 1;
    CSkySettings copy(source);
    CSkySettings assigned;
    EXPECT_EQ(&assigned.Assign(source), &assigned);
    // Both ways of copying are first compared with the source and then overwritten. The source is
    // read only after both were changed, so storage shared with either copy would show as 3, 9, 2
    // or 0 below.
    for (CSkySettings* r : {&copy, &assigned}) {
        EXPECT_TRUE(*r == source);
        r->m_stratusTexture.count = 3;
        r->m_cumulusTexture.components[0].scale[2] = 9;
        r->m_reserved[7] = 2;
        r->m_cloudColor = 0;
    }
    EXPECT_EQ(source.m_stratusTexture.count, 2);
    EXPECT_EQ(source.m_cumulusTexture.components[0].scale[2], 4);
    EXPECT_EQ(source.m_reserved[7], 1);
    EXPECT_EQ(source.m_cloudColor.Get(), 0xCCCCCCu);
}

TEST(CSkySettings, TheImagePlacesEveryFieldAndReadsBackInEitherOrder)
{
    // Nearly every field gets a value of its own, and the rest stay zero, so a value at the wrong
    // offset is noticed.
    CSkySettings r;
    r.m_shadowIntensity = 90;
    r.m_cloudAmplitude = 100;
    r.m_sunUp = 1;
    r.m_sunDirection = {0.25, 0.5, -0.75};
    r.m_customLeftColor = 0xFFFFFFu;
    r.m_sunColor = 0x123456u;
    r.m_cloudSphereOn = 1;
    r.m_skyMode = 0x736f6674;
    r.m_illusionA = 30;
    r.m_secondaryRingsOn = 1;
    r.m_starCount = 2000;
    r.m_cometCount = -3;
    r.m_perspectiveColor[2] = 25;
    r.m_atmosQuality = 50;
    r.m_perspectiveOn = 1;
    r.m_celestialSeed = -1;
    r.m_softShadowOn = 1;
    r.m_diskIntensity2 = 100;
    r.m_celestialDirection = {0, 1, 0};
    r.m_applyCumulus = 1;
    r.m_stratusTexture.count = 3;
    r.m_stratusTexture.blendMode3 = 2;
    r.m_cumulusTexture.spare[4] = 77;
    r.m_reserved[111] = 0x5a;
    std::vector<uint8_t> image(CSkySettings::kImageSize);
    r.StoreImage(image.data());
    const uint8_t* b = image.data();
    EXPECT_EQ(GetF(b + 0, false), 90);
    EXPECT_EQ(GetF(b + 28, false), 100);
    EXPECT_EQ(b[32], 1);
    EXPECT_EQ(GetD(b + 36, false), 0.25);
    EXPECT_EQ(GetD(b + 52, false), -0.75);
    EXPECT_EQ(Get32(b + 60, false), 0xFFFFFFu);
    EXPECT_EQ(Get32(b + 96, false), 0x123456u);
    EXPECT_EQ(b[105], 1);
    // Read as one 32-bit number, not as four characters, which is why the mode is among the words
    // flipped further down.
    EXPECT_EQ(Get32(b + 120, false), 0x736f6674u);
    EXPECT_EQ(GetF(b + 128, false), 30);
    EXPECT_EQ(b[133], 1);
    EXPECT_EQ(int32_t(Get32(b + 172, false)), 2000);
    EXPECT_EQ(int32_t(Get32(b + 184, false)), -3);
    EXPECT_EQ(b[214], 25);
    EXPECT_EQ(int32_t(Get32(b + 236, false)), 50);
    EXPECT_EQ(b[243], 1);
    EXPECT_EQ(int32_t(Get32(b + 248, false)), -1);
    EXPECT_EQ(b[254], 1);
    EXPECT_EQ(GetF(b + 268, false), 100);
    // The middle of three doubles starting at 272, so this is the 1 in {0, 1, 0}.
    EXPECT_EQ(GetD(b + 280, false), 1);
    EXPECT_EQ(b[297], 1);
    EXPECT_EQ(Get32(b + 300, false), 3u);
    EXPECT_EQ(Get32(b + 300 + 12, false), 2u);
    // The second texture starts at 1380, 1080 bytes after the first at 300. Its spare[4] is the
    // last word, at 1076 inside it.
    EXPECT_EQ(Get32(b + 1380 + 1076, false), 77u);
    // The reserved bytes follow that texture at 1380 + 1080 = 2460, so index 111 lies at 2571.
    EXPECT_EQ(b[2571], 0x5a);

    CSkySettings back;
    back.LoadImage(image.data(), false);
    EXPECT_TRUE(back == r);
    EXPECT_EQ(back.m_cometCount, -3);

    // The other byte order: each field swapped by its width, bytes as they stand.
    std::vector<uint8_t> swapped = image;
    // Reverses one field in place: for a width of 4, byte 0 trades with 3 and byte 1 with 2.
    const auto flip = [&swapped](uint32_t at, uint32_t width) {
        for (uint32_t i = 0; i < width / 2; ++i)
            std::swap(swapped[at + i], swapped[at + width - 1 - i]);
    };
    // Only the words given a value above are listed, since a zero reads the same in both orders. A
    // new non-zero field in r needs its offset here or in the list of doubles.
    for (uint32_t at : {0u, 28u, 60u, 96u, 120u, 128u, 172u, 184u, 236u, 248u, 268u, 300u, 312u, 2456u})
        flip(at, 4);
    for (uint32_t at : {36u, 44u, 52u, 272u, 280u, 288u})
        flip(at, 8);
    CSkySettings other;
    other.LoadImage(swapped.data(), true);
    EXPECT_EQ(other.m_shadowIntensity, 90);
    EXPECT_EQ(other.m_sunDirection, (C3dVector {0.25, 0.5, -0.75}));
    EXPECT_EQ(other.m_sunColor.Get(), 0x123456u);
    EXPECT_EQ(other.m_skyMode, 0x736f6674u);
    EXPECT_EQ(other.m_cometCount, -3);
    EXPECT_EQ(other.m_celestialDirection, (C3dVector {0, 1, 0}));
    EXPECT_EQ(other.m_stratusTexture.count, 3);
    EXPECT_EQ(other.m_stratusTexture.blendMode3, 2);
    EXPECT_EQ(other.m_cumulusTexture.spare[4], 77u);
    EXPECT_EQ(other.m_perspectiveColor[2], 25);
    EXPECT_EQ(other.m_reserved[111], 0x5a);
}
