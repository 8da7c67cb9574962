// Two-dimensional lines into a map of 32-bit ARGB pixels: one-pixel lines, anti-aliased lines
// blended by coverage with an optional dash pattern, and the clipping that keeps both inside the
// map. All stepping is in signed 16.16 fixed point. The draw operations do not clip: callers pass
// only what ClipLine kept, which lies within columns 1 .. width - 2 and rows 1 .. height - 2 (and
// below kMaxInner), so the smooth spans may write the neighbour below or to the right; a segment
// with an end outside that rectangle is not drawn. A plain value; the map is not owned.
#pragma once

#include <cstdint>

class CImNavigator;

class CLineRaster {
public:
    static constexpr uint32_t kDefaultColor = 0xFFFF2020;
    static const float s_fixedScale;
    static const float s_fixedScaleInv;
    // The last column and row a line may reach: the largest whole 16.16 value is 32767.
    static constexpr int64_t kMaxInner = 32766;

    CLineRaster() = default;

    // Binds the map (its base, row length and size are read again at every draw) and resets the
    // colour.
    void SetTarget(CImNavigator* target);
    CImNavigator* Target() const { return m_pTarget; }

    // Clips the segment in place to the inner rectangle 1 .. width - 2, 1 .. height - 2; false when
    // nothing is left, after eight clipping steps, for an end that is not a finite number, and for a
    // map without an inner rectangle (narrower or lower than 3). The ends may come back exchanged.
    bool ClipLine(float& x0, float& y0, float& x1, float& y1) const;
    // One-pixel line in m_color; coordinates are truncated, not rounded. The dash mask is ignored.
    void DrawLine(float x0, float y0, float x1, float y1);
    // Anti-aliased line blended in m_color, dashed by m_dashMask in its interior.
    void DrawLineSmooth(float x0, float y0, float x1, float y1);

    // The inner loops; every argument 16.16.
    void SpanXMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t xEnd);
    void SpanYMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t yEnd);
    void SmoothSpanXMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t xEnd);
    void SmoothSpanYMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t yEnd);

    // Every channel of old moved toward color by weight / 256 (0 keeps old, 256 gives color).
    static uint32_t Blend(uint32_t old, uint32_t color, uint32_t weight);

    uint32_t m_color = kDefaultColor;
    uint32_t m_dashMask = 0;
    int32_t m_rowPixels = 0;

private:
    // The inner rectangle's last column and row; false without a map or an inner rectangle.
    bool InnerBounds_(double& xmax, double& ymax) const;
    uint32_t* PixelAt_(int32_t column, int32_t row) const;
    // The set-up both line kinds share: the major axis, the order of the ends and the span.
    template<bool smooth> void Draw_(float x0, float y0, float x1, float y1);

    CImNavigator* m_pTarget = nullptr;
};
