/*
 * Answers from the image alone whether the pixels around one pixel differ enough to supersample
 * it, and changes nothing.
 */
#include "application/render/passes/NeighbourTest.h"

#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/AntiAlias.h"
#include "framework/imaging/ImNavigator.h"

namespace {

constexpr int32_t kEdge = 2;

uint32_t Word(const CImNavigator& nav, int32_t x, int32_t y)
{
    return *reinterpret_cast<const uint32_t*>(nav.AtAbs(uint32_t(x), uint32_t(y)));
}

} // namespace

bool NeighboursNeedSupersampling(const CImNavigator& nav, int32_t column, int32_t row)
{
    const int32_t width = int32_t(nav.TotalX());
    const int32_t height = int32_t(nav.TotalRows());
    // This test must precede the reads: at column 0 the left neighbour is -1, which the cast in
    // Word turns into a huge column. In a 10-pixel-wide image, columns 2 to 7 pass.
    if (column < kEdge || row < kEdge || column >= width - kEdge || row >= height - kEdge)
        return false;
    return C3dRaytraceParm::NeedsSupersampling(Word(nav, column, row - 1), Word(nav, column, row + 1),
        Word(nav, column - 1, row), Word(nav, column + 1, row), kAntiAliasThreshold);
}
