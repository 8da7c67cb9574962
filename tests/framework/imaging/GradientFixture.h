// Gradients in the image tests' spool environment, with their tables read and written whole.
#pragma once

#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/SpGradient.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>

// Both words equal.
inline bool operator==(const CImVector64& a, const CImVector64& b)
{
    return a.AR_() == b.AR_() && a.GB_() == b.GB_();
}

namespace gradtest {

using Table = std::array<CImVector64, CSpGradient::kEntries>;

// A new gradient subscribed to the test environment, so it can be purged and read back.
inline std::unique_ptr<CSpGradient> Make()
{
    auto g = std::make_unique<CSpGradient>(CGradCreation(&imagetest::Env()), CGradParms());
    EXPECT_TRUE(g->IsValid());
    return g;
}

inline Table Read(CSpGradient& g)
{
    Table t {};
    if (!g.Hold()) {
        ADD_FAILURE() << "gradient not held";
        return t;
    }
    std::copy(g.Entries(), g.Entries() + CSpGradient::kEntries, t.begin());
    g.Release();
    return t;
}

inline void Write(CSpGradient& g, const Table& t)
{
    ASSERT_TRUE(g.Hold());
    std::copy(t.begin(), t.end(), g.Entries());
    g.Release(true);
}

// Reproducible entries with every channel anywhere in 0..65535.
inline Table Random(uint32_t seed)
{
    std::mt19937 gen(seed);
    Table t;
    for (CImVector64& v : t)
        v.Set(uint32_t(gen()), uint32_t(gen()));
    return t;
}

// Channel c of an entry: 0 alpha, 1 red, 2 green, 3 blue.
inline uint32_t Channel(const CImVector64& v, int c)
{
    return c == 0 ? v.A_() : c == 1 ? v.R_() : c == 2 ? v.G_() : v.B_();
}

} // namespace gradtest
