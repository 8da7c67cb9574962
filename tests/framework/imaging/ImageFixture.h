// Images in a temporary spool environment, filled and read back pixel by pixel, for the image tests.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/imaging/RowPixels.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace imagetest {

inline CSpoolEnv*& EnvSlot()
{
    static CSpoolEnv* env = nullptr;
    return env;
}

// One spool environment for a whole test program: images subscribe to it, so they can be purged.
inline CSpoolEnv& Env()
{
    if (!EnvSlot()) {
        const pool_failures::CSetUpScope setUp;
        EnvSlot() = new CSpoolEnv();
    }
    return *EnvSlot();
}

// Closes the environment (and deletes its temporary file) while the memory pool still exists.
class EnvCleanup : public testing::Environment {
public:
    void TearDown() override
    {
        delete EnvSlot();
        EnvSlot() = nullptr;
    }
};

inline testing::Environment* const kEnvCleanup = testing::AddGlobalTestEnvironment(new EnvCleanup);

inline std::unique_ptr<CImage> MakeImage(uint32_t width, uint32_t height)
{
    const pool_failures::CSetUpScope setUp;
    return std::make_unique<CImage>(CImCreation(&Env(), width, height), CImParms());
}

// Pixels in row order over the whole grid.
inline std::vector<uint32_t> Pixels(CImage& image)
{
    const CiRect all = image.TotalArea();
    CImNavigator nav(&image, &all);
    EXPECT_TRUE(nav.IsValid());
    return nav.IsValid() ? RowPixels(nav) : std::vector<uint32_t>();
}

inline void Fill(CImage& image, const std::vector<uint32_t>& pixels)
{
    const pool_failures::CSetUpScope setUp;
    const CiRect all = image.TotalArea();
    CImNavigator nav(&image, &all, {.changed = true});
    ASSERT_TRUE(nav.IsValid());
    size_t i = 0;
    for (uint32_t y = 0; y < nav.TotalRows(); ++y)
        for (uint32_t x = 0; x < nav.TotalX(); ++x)
            nav.Row(y)[x] = pixels[i++];
}

// A pixel that names its own grid position (x, y < 4096).
inline uint32_t Tag(uint32_t x, uint32_t y)
{
    return 0xFF000000u | y << 12 | x;
}

// A w x h image whose every pixel is the Tag of its position.
inline std::unique_ptr<CImage> Tagged(uint32_t w, uint32_t h)
{
    auto image = MakeImage(w, h);
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixels.push_back(Tag(x, y));
    Fill(*image, pixels);
    return image;
}

// Reproducible pixels with every alpha class present: transparent, opaque and partial.
inline std::vector<uint32_t> Pattern(size_t n, uint32_t seed)
{
    std::vector<uint32_t> out(n);
    uint32_t state = seed;
    for (size_t i = 0; i < n; ++i) {
        state = state * 214013 + 2531011;
        uint32_t p = state ^ (state >> 13) * 2654435761u;
        if (i % 5 == 0)
            p &= 0x00FFFFFF;
        else if (i % 5 == 1)
            p |= 0xFF000000;
        out[i] = p;
    }
    return out;
}

} // namespace imagetest
