/*
 * Turns a four-character kind into a generator and runs it on a copy of the working terrain. The
 * result is copied and held first, then the crop square is converted to grid cells, one of three
 * generators overwrites the elevations, and with a crop shown the working terrain is blended back
 * over them. That blend comes last because it needs the generated values in the result and the
 * untouched originals in the working terrain.
 */
#include "application/terrain/fractal/FractalTerrain.h"

#include "application/noise/terrain/TextureEngine.h"
#include "application/terrain/fractal/GeneratedTerrains.h"
#include "application/terrain/fractal/RidgedMultifractal.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>

SFractalKind FractalKindOf(uint32_t code)
{
    // The upper two characters must match before the lower two are read as decimal digits.
    if ((code >> 16) != (FourCharCode("cm00") >> 16))
        return {};
    const int32_t tens = int32_t((code >> 8) & 0xFF) - '0';
    const int32_t ones = int32_t(code & 0xFF) - '0';
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9)
        return {};
    const int32_t index = tens * 10 + ones;
    if (index == 0)
        return {EFractalKind::kSubdivision, -1};
    if (index == 1)
        return {EFractalKind::kRidged, -1};
    // 'cm02' .. 'cm26': the engine's types 0, 24, 1, 2, ..., 21, 23, 22.
    if (index == 2)
        return {EFractalKind::kEngine, 0};
    if (index == 3)
        return {EFractalKind::kEngine, 24};
    // The direct run is shifted by three, since 0 and 24 were taken out of order above: 'cm04'
    // gives type 1 and 'cm24' gives type 21.
    if (index <= 24)
        return {EFractalKind::kEngine, index - 3};
    if (index == 25)
        return {EFractalKind::kEngine, 23};
    if (index == 26)
        return {EFractalKind::kEngine, 22};
    return {};
}

CiRect CropCells(const CiRect& square, int32_t W, int32_t H, int32_t n)
{
    // A preview without a size would divide by zero below, so the whole grid is taken.
    if (W <= 0 || H <= 0)
        return CiRect(0, 0, n, n);
    const double left = std::max(square.left, 0);
    const double top = std::max(square.top, 0);
    const double right = std::min(square.right, W);
    const double bottom = std::min(square.bottom, H);
    CiRect cells;
    cells.left = int32_t(left / W * n);
    cells.right = int32_t(right / W * n);
    // Preview rows count down and grid rows count up, so the square's bottom edge gives the lower
    // row. With H = 200, n = 100, top 50 and bottom 100, the rows run from 50 to 75. A square
    // wholly outside the preview ends up empty or reversed, and the blend then treats every cell
    // as outside.
    cells.top = int32_t((H - bottom) / H * n);
    cells.bottom = int32_t((H - top) / H * n);
    return cells;
}

void BlendIntoCrop(
    uint16_t* result, const uint16_t* work, int32_t n, const CiRect& cells, double bandLow, double bandHigh)
{
    const auto lo = int32_t(std::max(bandLow, 0.0) * 65535.0);
    const auto hi = int32_t(std::min(bandHigh, 1.0) * 65535.0);
    const int32_t w = cells.right - cells.left;
    const int32_t h = cells.bottom - cells.top;
    // A rectangle 50 cells wide gets a border of 10. Below 5 cells the border is 0, no cell counts
    // as lying in it, and the division by it further down is never reached.
    const auto fw = int32_t(0.2 * w);
    const auto fh = int32_t(0.2 * h);
    for (int32_t i = 0; i < n; ++i) {
        uint16_t* resultRow = result + size_t(i) * size_t(n);
        const uint16_t* workRow = work + size_t(i) * size_t(n);
        for (int32_t j = 0; j < n; ++j) {
            const int32_t wv = workRow[j];
            if (j <= cells.left || j >= cells.right || i <= cells.top || i >= cells.bottom || wv < lo
                || wv > hi) {
                resultRow[j] = uint16_t(wv);
                continue;
            }
            const int32_t cx = j - cells.left;
            const int32_t cy = i - cells.top;
            const bool leftSide = cx < fw;
            const bool rightSide = cx > w - fw;
            const bool nearSide = cy < fh;
            const bool farSide = cy > h - fh;
            const bool hasX = leftSide || rightSide;
            const bool hasY = nearSide || farSide;
            // The core keeps the generated value already in the result.
            if (!hasX && !hasY)
                continue;
            const int32_t dX = leftSide ? cx : w - cx;
            const int32_t dY = nearSide ? cy : h - cy;
            // In a corner the nearer edge wins; a tie goes to the rows on the left, to the columns on
            // the right.
            bool alongColumns = hasX;
            if (hasX && hasY)
                alongColumns = leftSide ? dX < dY : dX <= dY;
            const int32_t rv = resultRow[j];
            // The fade is the working terrain's share, falling to 0 at the inner end of the
            // border. With fw = 10 and dX = 5 it is 0.5, so a generated 10000 and a working 20000
            // give 15000.
            const double fade = alongColumns ? 1.0 - double(dX) / fw : 1.0 - double(dY) / fh;
            resultRow[j] = uint16_t(int32_t(rv + (wv - rv) * fade));
        }
    }
}

int32_t GenerateFractal(const SFractalRequest& request)
{
    // The kind is decoded before anything is touched, so an unknown code leaves the result and the
    // engine as they were.
    const SFractalKind kind = FractalKindOf(request.kind);
    if (kind.kind == EFractalKind::kNone)
        return kErrNone;
    if (request.work == nullptr || request.result == nullptr
        || (kind.kind == EFractalKind::kEngine && request.engine == nullptr))
        return kErrParam;
    if (kind.kind == EFractalKind::kEngine)
        request.engine->SetCurrentType(kind.engineType);

    C3dHeightField& result = *request.result;
    if (const int32_t code = result.CopyFrom(*request.work, false); code != kErrNone)
        return code;
    C3dHeightField::CMemHolder hold(result, true);
    if (!hold.IsHeld() || result.Elevations() == nullptr)
        return kErrMemory;
    // This size is used for the crop cells and the blend, though a generator may resample the
    // result in between.
    const int32_t n = result.GridSize();
    const CiRect cells = request.cropShown
        ? CropCells(request.crop, request.previewWidth, request.previewHeight, n)
        : CiRect(0, 0, n, n);

    switch (kind.kind) {
    case EFractalKind::kEngine:
        if (const int32_t code = request.engine->FillElevations(result.Elevations(), uint32_t(n), uint32_t(n),
                request.cropShown, &cells, float(request.bandLow), float(request.bandHigh), request.newExtent,
                request.newPosition, request.newChar, request.tileStep);
            code != kErrNone)
            return code;
        break;
    case EFractalKind::kSubdivision:
        if (const int32_t code = GenerateFractalElevations(result, *request.rng); code != kErrNone)
            return code;
        break;
    default:
        FillRidgedElevations(result.Elevations(), n,
            {request.newExtent, request.newPosition, request.newChar, request.tileStep});
        break;
    }

    if (request.cropShown) {
        C3dHeightField::CMemHolder workHold(*request.work);
        // The subdivision fractal resamples the result, so both sizes are compared with n again:
        // the blend walks the two grids with one row length.
        if (!workHold.IsHeld() || request.work->Elevations() == nullptr || request.work->GridSize() != n
            || result.GridSize() != n)
            return kErrMemory;
        BlendIntoCrop(
            result.Elevations(), request.work->Elevations(), n, cells, request.bandLow, request.bandHigh);
    }
    return kErrNone;
}
