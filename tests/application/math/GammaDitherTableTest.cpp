// The gamma and dither table gives the bytes of the gamma's and the dither's own arithmetic for every
// float: every float of 0..1 has its gamma value within its group's range (so a group whose range
// dithers to one byte has that byte), the dithered byte never falls as the 16-bit value rises, and
// whole colours, the edges included, convert to the same pixels.
#include "application/math/GammaDitherTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace {

TEST(GammaDitherTable, EveryFloatOfZeroToOneLiesInItsGroupsRange)
{
    const CGammaDitherTable& table = CGammaDitherTable::Shared();
    // The groups in four stretches at once: the whole domain is a billion floats.
    constexpr uint32_t kStretches = 4;
    std::vector<uint32_t> outside(kStretches, 0);
    std::vector<uint32_t> firstOutside(kStretches, 0);
    std::vector<std::thread> threads;
    for (uint32_t s = 0; s < kStretches; ++s)
        threads.emplace_back([&, s] {
            const uint32_t begin = CGammaDitherTable::kGroups * s / kStretches;
            const uint32_t end = CGammaDitherTable::kGroups * (s + 1) / kStretches;
            for (uint32_t group = begin; group < end; ++group) {
                const uint32_t low = table.Low(group);
                const uint32_t high = table.High(group);
                for (uint32_t bits = group << CGammaDitherTable::kShift;
                     bits < (group + 1) << CGammaDitherTable::kShift; ++bits) {
                    const uint32_t v
                        = C3dColor::Channel16(C3dColor::RenderGammaChannel(std::bit_cast<float>(bits)));
                    if (v < low || v > high) {
                        if (outside[s]++ == 0)
                            firstOutside[s] = bits;
                    }
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (uint32_t s = 0; s < kStretches; ++s)
        EXPECT_EQ(outside[s], 0u) << "first at float bits 0x" << std::hex << firstOutside[s];
}

TEST(GammaDitherTable, TheDitheredByteNeverFallsAsTheValueRises)
{
    uint32_t falls = 0;
    for (uint32_t t = 0; t < 256; ++t)
        for (uint32_t v = 0; v < 65535; ++v)
            falls += C3dColor::DitherByte(v + 1, t) < C3dColor::DitherByte(v, t) ? 1 : 0;
    EXPECT_EQ(falls, 0u);
}

TEST(GammaDitherTable, ColoursConvertToTheGammasAndDithersPixels)
{
    const CGammaDitherTable& table = CGammaDitherTable::Shared();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> channels {0.0f, -0.0f, kNaN, -kNaN, kInf, -kInf, 1.0f, 1.5f, -0.25f,
        std::nextafter(1.0f, 0.0f), std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(), 1e-6f, 0.001f, 0.5f, 0.75f, 0.999f};
    // Every group's first and last float, and one between.
    for (uint32_t group = 0; group < CGammaDitherTable::kGroups; group += 97) {
        const uint32_t first = group << CGammaDitherTable::kShift;
        channels.push_back(std::bit_cast<float>(first));
        channels.push_back(std::bit_cast<float>(first + 4321));
        channels.push_back(std::bit_cast<float>(first + (1u << CGammaDitherTable::kShift) - 1));
    }
    size_t differing = 0;
    for (size_t i = 0; i < channels.size(); ++i)
        for (int32_t cell = 0; cell < 256; ++cell) {
            const C3dColor linear {channels[i], channels[(i * 7 + 3) % channels.size()],
                channels[(i * 13 + 5) % channels.size()]};
            C3dColor own = linear;
            own.ApplyRenderGamma();
            uint32_t expected = 0xAB000000u;
            own.ToImVector64(expected, cell / 16, cell % 16 + 32);
            uint32_t got = 0xAB000000u;
            table.ToImVector64(linear, got, cell / 16, cell % 16 + 32);
            differing += got != expected ? 1 : 0;
        }
    EXPECT_EQ(differing, 0u) << "of " << channels.size() * 256 << " pixels";
}

} // namespace
