/*
 * Blurs pixels in place: SoftenImage clips the region and runs SoftenLine over the rows and then
 * over the columns, so the columns work on what the rows wrote. SoftenLine moves the shares in a
 * buffer and writes the line back at the end, which keeps the old words readable while shares are
 * worked out.
 */
#include "application/render/passes/SoftenImage.h"

#include "application/render/3dRaytraceParm.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

uint32_t& Word(const CImNavigator& nav, int32_t x, int32_t y)
{
    return *reinterpret_cast<uint32_t*>(nav.AtAbs(uint32_t(x), uint32_t(y)));
}

} // namespace

void SoftenLine(CImNavigator& nav, int32_t line, int32_t first, int32_t last, bool alongRow)
{
    if (last < first)
        return;
    const auto at
        = [&](int32_t i) -> uint32_t& { return alongRow ? Word(nav, i, line) : Word(nav, line, i); };
    const size_t n = size_t(last - first) + 1;
    std::vector<int32_t> channels;
    try {
        channels.resize(n * 3);
    } catch (const std::bad_alloc&) {
        // Without memory for the buffer the line stays as it was.
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t word = at(first + int32_t(i));
        for (int32_t c = 0; c < 3; ++c)
            channels[i * 3 + size_t(c)] = int32_t((word >> (16 - 8 * c)) & 0xFF);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t word = at(first + int32_t(i));
        for (int32_t c = 0; c < 3; ++c) {
            // The share comes from the untouched word, not the buffer: 200 gives 200 * 3 / 100 = 6
            // to each side, and 33 or less gives 0.
            const int32_t share = int32_t((word >> (16 - 8 * c)) & 0xFF) * 3 / 100;
            const auto give = [&](size_t to) {
                channels[i * 3 + size_t(c)] -= share;
                int32_t& gain = channels[to * 3 + size_t(c)];
                gain = std::min(gain + share, 255);
            };
            if (i > 0)
                give(i - 1);
            if (i + 1 < n)
                give(i + 1);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        uint32_t& word = at(first + int32_t(i));
        uint32_t colour = 0;
        for (int32_t c = 0; c < 3; ++c)
            colour |= uint32_t(std::clamp(channels[i * 3 + size_t(c)], 0, 255)) << (16 - 8 * c);
        word = (word & 0xFF000000u) | colour;
    }
}

void SoftenImage(const C3dRaytraceParm& parm, CImNavigator& nav, const CiRect& region)
{
    // The arguments run top, left, bottom, right, so the row count comes third.
    const CiRect r
        = CiRect::Intersection(region, CiRect(0, 0, int32_t(nav.TotalRows()), int32_t(nav.TotalX())));
    if (r.Empty())
        return;
    // The offsets count from the clipped corner, and a negative resume word counts as 0.
    const int32_t left = r.left + std::max(parm.m_resume[3], 0);
    const int32_t top = r.top + std::max(parm.m_resume[4], 0);
    for (int32_t y = top; y < r.bottom; ++y)
        SoftenLine(nav, y, left, r.right - 1, true);
    for (int32_t x = left; x < r.right; ++x)
        SoftenLine(nav, x, top, r.bottom - 1, false);
}
