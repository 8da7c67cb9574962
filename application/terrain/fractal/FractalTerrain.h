// "New fractal" of the terrain editor: fills the result terrain with a copy of the working terrain
// overwritten by a generated landscape, the editor's subdivision fractal, the ridged multifractal or one
// of the fractal engine's 25 terrain types, and with the crop square shown blends it into the working
// terrain inside the square only, with a soft border and only where the working terrain lies within
// the band. The working terrain is never changed.
#pragma once

#include "framework/foundation/Rand15.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dHeightField;
class CTextureEngine;

// What the editor hands the generator.
struct SFractalRequest {
    C3dHeightField* work = nullptr;
    C3dHeightField* result = nullptr;
    // 'cm00' .. 'cm26'; any other code generates nothing.
    uint32_t kind = 0;
    // The options 'rext', 'rpos', 'rchr' and the tile step ('test', 'twst', 'tnth', 'tsth' or 0).
    bool newExtent = false;
    bool newPosition = false;
    bool newChar = false;
    uint32_t tileStep = 0;
    // The elevation band, fractions of the full height.
    double bandLow = 0.0;
    double bandHigh = 1.0;
    // The crop square in 2D-preview pixels, when shown, over a preview of previewWidth x previewHeight.
    bool cropShown = false;
    CiRect crop;
    int32_t previewWidth = 0;
    int32_t previewHeight = 0;
    CTextureEngine* engine = nullptr;
    // The subdivision fractal's draws.
    CRand15* rng = &CRand15::gs;
};

// The generator of a kind code.
enum class EFractalKind : int32_t { kNone, kSubdivision, kRidged, kEngine };
struct SFractalKind {
    EFractalKind kind = EFractalKind::kNone;
    // The engine's type for kEngine.
    int32_t engineType = -1;
};
SFractalKind FractalKindOf(uint32_t code);

// 0; the copy's error, 9 when elevations cannot be held, 16 when a terrain or the engine a kind needs
// is missing, or the engine's error. An unknown kind changes nothing and answers 0.
[[nodiscard]] int32_t GenerateFractal(const SFractalRequest& request);

// The crop square in grid cells of an n-cell terrain (rows counted up from the preview's bottom), the
// square first clipped to the W x H preview.
CiRect CropCells(const CiRect& square, int32_t W, int32_t H, int32_t n);

// Outside the open rectangle of cells, and where the working value lies outside the band, the result
// takes the working value; inside, the outer fifth of the rectangle on each side fades from the
// generated value to the working one, along the axis of the nearer edge in the corners.
void BlendIntoCrop(
    uint16_t* result, const uint16_t* work, int32_t n, const CiRect& cells, double bandLow, double bandHigh);
