// The terrain editor's fast software 3D view: a square grid of 16-bit elevations seen obliquely
// from a camera that turns (heading) and tilts, drawn into 32-bit 0x00RRGGBB pixels front to back as
// vertical columns over the projected ground square (a floating-horizon renderer), lit by the slope
// to the left neighbour, optionally shadowed along the scan line, over two darkened copies of its
// footprint. Each preview keeps its own rasteriser state; colour mode, once switched on by a palette
// entry or a colour image, stays on for that preview. Main thread only.
#pragma once

#include "application/math/3dVector.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <vector>

class CiRect;

// How CTerrain3dPreview::Draw draws the terrain: shadowed with shadows, the drop shadows twice as
// far with longDropShadow, and with raised the ground's centre drawn lower in the view, by the tilt
// (as over a background picture).
struct STerrainLook {
    bool shadows = false;
    bool longDropShadow = false;
    bool raised = false;
};

class CTerrain3dPreview : public CBaseObject {
public:
    // The widest viewport the column tables hold.
    static constexpr int32_t kMaxWidth = 1024;

    // A polygon vertex: screen x and y in 16.16 fixed point, texture coordinates and homogeneous w.
    struct SVertex {
        int32_t x = 0;
        int32_t y = 0;
        double u = 0;
        double v = 0;
        double w = 1;
    };

    CTerrain3dPreview();
    ~CTerrain3dPreview() override;

    // Entry index (0..255; others are ignored) becomes the colour; the colour image is dropped and
    // colour mode switched on.
    void SetPaletteEntry(int32_t index, uint32_t colour);
    // A private copy of an m x m image becomes the colour image (none when pixels is null, m < 1 or
    // the copy cannot be had); colour mode is switched on in every case.
    void SetColorImage(const uint32_t* pixels, int32_t m);
    // Draws the n x n elevations into the viewport of the buffer (rows pitch pixels apart): the two
    // drop shadows, then the terrain, as look says. low and high are the lowest
    // elevation drawn and the cap. False, nothing written, for a missing buffer or terrain, a
    // viewport that is empty or wider than kMaxWidth, or a pitch below its width; false when a pass
    // fails.
    bool Draw(uint32_t* pixels, int32_t pitch, const CiRect* viewport, const uint16_t* elevations, int32_t n,
        int32_t low, int32_t high, const STerrainLook& look);
    // Projects the mapped ground square's four corners about (cx, cy) and scans it with the span
    // routine of mode 0 (lit), 1 (lit with shadows) or 2 (drop shadow). The target and terrain must be set.
    bool DrawQuad(const C3dVector* corners, double focal, int32_t cx, int32_t cy, int32_t n, int32_t mode);

    // The rasteriser.
    void RasterSetTarget(uint32_t* pixels, int32_t pitch, int32_t height, int32_t width);
    void RasterSetColorImage(const uint32_t* pixels, int32_t m);
    // S: column height in pixels per 8-bit elevation times 2^17; TL and TH the low and high thresholds
    // on the inverted elevation 255 - (e >> 8).
    void RasterSetTerrain(
        const uint16_t* elevations, int32_t n, int32_t S, int32_t TL, int32_t TH, const uint32_t* palette);
    // Scans the polygon from its bottom row up; false for fewer than three vertices.
    bool RasterFillPolygon(const SVertex* vertices, int32_t count, int32_t mode);
    // Span routines: x and y in 16.16 fixed point, the rest as the vertices carry them.
    void SpanFlat(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double wRight, double uLeft,
        double uRight, double vLeft, double vRight);
    void SpanLit(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double wRight, double uLeft,
        double uRight, double vLeft, double vRight);
    void SpanLitShadowed(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double wRight, double uLeft,
        double uRight, double vLeft, double vRight);
    void SpanDropShadow(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double wRight, double uLeft,
        double uRight, double vLeft, double vRight);

    bool ColorMode() const { return m_colorMode; }
    int32_t HeightScaleS() const { return m_S; }

    uint32_t m_palette[256];
    double m_heightScale = 1.5;
    double m_zoom = 0.55;
    double m_heading = 0.7;
    double m_tilt = 0.4;

private:
    using SpanProc = void (CTerrain3dPreview::*)(
        int32_t, int32_t, int32_t, double, double, double, double, double, double);

    template<bool Shadowed>
    void SpanLit_(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double uLeft, double uRight,
        double vLeft, double vRight);
    template<bool Shadow>
    void SpanCells_(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double uLeft, double uRight,
        double vLeft, double vRight);
    // The colour of a lit sample at cell (c, g) with capped elevation e and brightness V.
    uint32_t Shade_(int32_t c, int32_t g, int32_t e, int32_t V) const;

    // Target.
    uint32_t* m_pixels = nullptr;
    int32_t m_pitch = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // Terrain.
    const uint16_t* m_elevations = nullptr;
    int32_t m_n = 0;
    int32_t m_S = 0;
    int32_t m_TL = 0;
    int32_t m_TH = 0;
    const uint32_t* m_rasterPalette = nullptr;
    // Colour image and mode, kept between draws.
    std::vector<uint32_t> m_colorImage;
    int32_t m_colorSide = 0;
    bool m_colorMode = false;
    // Column tables and the polygon's limits.
    int32_t m_horizon[kMaxWidth] = {};
    int32_t m_lastElevation[kMaxWidth] = {};
    int32_t m_rowLimit = 0;
    int32_t m_baseHeight = 0;
};
