// A device context by the window system's drawing rules, in our own pixel code: it draws on an ARGB
// surface (a window's) or, as a memory context, on the section selected into it. Logical points move
// by the viewport origin to device pixels; one clip rectangle in device pixels limits every drawing.
// Pens are solid: a thin pen's lines leave out their end point, a wide pen's are trails of round dots
// ending on both points; rectangles exclude their right and bottom edges; frames lie inside their
// rectangle. Drawing writes opaque pixels.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/WinGeometry.h"

#include <cstdint>
#include <vector>

class CArgbSurface;

// How AlphaBlend combines: the source over the destination, the source's colour already multiplied
// by its alpha; constant alpha scales the whole source.
struct BLENDFUNCTION {
    uint8_t BlendOp = 0;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0;
};

namespace px {

inline constexpr uint8_t kAcSrcOver = 0;
inline constexpr uint8_t kAcSrcAlpha = 1;
// Stretch modes; every mode here takes the nearest source pixel.
inline constexpr int32_t kColorOnColor = 3;
// Answers of GetClipRect.
inline constexpr int32_t kNoClip = 0;
inline constexpr int32_t kHasClip = 1;

} // namespace px

class CGdiDC {
public:
    // Draws on the surface, which is not owned and must outlive the context. Initially the stock
    // black pen and white brush are selected.
    explicit CGdiDC(CArgbSurface* surface);
    // A memory context that draws nowhere until a section is selected; null when memory runs out.
    static CGdiDC* CreateCompatible(const CGdiDC* like);
    CGdiDC(const CGdiDC&) = delete;
    CGdiDC& operator=(const CGdiDC&) = delete;

    // Stock objects, never deleted.
    static CGdiPen* BlackPen();
    static CGdiBrush* WhiteBrush();
    static CGdiBrush* NullBrush();

    // Each answers the object it replaces; null selects nothing and answers null.
    CGdiPen* SelectPen(CGdiPen* pen);
    CGdiBrush* SelectBrush(CGdiBrush* brush);
    // Only on a memory context; the section's pixels become the target.
    CGdiSection* SelectBitmap(CGdiSection* section);
    CGdiPen* Pen() const { return m_pen; }
    CGdiBrush* Brush() const { return m_brush; }
    CArgbSurface* Surface() const { return m_surface; }
    CGdiSection* Bitmap() const { return m_section; }
    // Pixels of the target (0 without one).
    int32_t Width() const;
    int32_t Height() const;
    // The target pixel at device (x, y); 0 outside.
    uint32_t PixelAt(int32_t x, int32_t y) const;

    // Every drawing call answers false only when there is no target to draw on.
    bool MoveToEx(int32_t x, int32_t y, tagPOINT* previous);
    bool LineTo(int32_t x, int32_t y);
    bool SetPixelV(int32_t x, int32_t y, px::COLORREF color);
    bool FrameRect(const tagRECT& rect, const CGdiBrush* brush);
    bool FillRect(const tagRECT& rect, const CGdiBrush* brush);
    // Outline with the pen, inside with the brush, fitted in the rectangle less its right and bottom.
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The rectangle less its right and bottom with corners rounded by quarters of a width x height
    // ellipse (cut to the rectangle's size), outlined with the pen and filled with the brush.
    bool RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);

    // Null removes clipping; a rectangle is normalised and kept in device pixels.
    void SelectClipRect(const tagRECT* rect);
    // kHasClip with the rectangle, or kNoClip.
    int32_t GetClipRect(tagRECT& out) const;
    tagPOINT ViewportOrg() const { return m_origin; }
    void SetViewportOrg(int32_t x, int32_t y, tagPOINT* previous);
    int32_t StretchBltMode() const { return m_stretchMode; }
    // Answers the previous mode.
    int32_t SetStretchBltMode(int32_t mode);

    // Copies opaque (nearest pixel when the sizes differ) what of the source's rectangle lies in the
    // source; false when none of it does, when either size is not positive or there is no target.
    bool BitBlt(int32_t dx, int32_t dy, int32_t w, int32_t h, const CGdiDC& source, int32_t sx, int32_t sy);
    bool StretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CGdiDC& source, int32_t sx,
        int32_t sy, int32_t sw, int32_t sh);
    // Blends the source's rectangle over this one's (nearest pixel); the rectangle must lie wholly in
    // the source.
    bool AlphaBlend(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CGdiDC& source, int32_t sx,
        int32_t sy, int32_t sw, int32_t sh, const BLENDFUNCTION& blend);

    // The device clip for outside code drawing straight on the surface: the clip rectangle within
    // the target.
    tagRECT DeviceClip() const;

private:
    CGdiDC() = default;
    uint32_t* Row_(int32_t y) const;
    // Writes one device pixel when it lies inside the clip.
    void Plot_(int32_t x, int32_t y, uint32_t argb);
    void Span_(int32_t y, int32_t x0, int32_t x1, uint32_t argb);
    void FillDevice_(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t argb);
    // One pen-wide round dot centred on the device pixel.
    void Dot_(int32_t x, int32_t y, int32_t width, uint32_t argb);
    // Rows of spans from row t down: outline where a span's pixels touch the outside, brush inside.
    void OutlineSpans_(int32_t t, const std::vector<int32_t>& x0, const std::vector<int32_t>& x1);
    bool HasTarget_() const { return m_surface || m_section; }
    template<class Combine>
    bool Transfer_(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CGdiDC& source, int32_t sx,
        int32_t sy, int32_t sw, int32_t sh, bool strict, Combine combine);

    CArgbSurface* m_surface = nullptr;
    CGdiSection* m_section = nullptr;
    CGdiPen* m_pen = BlackPen();
    CGdiBrush* m_brush = WhiteBrush();
    tagPOINT m_position;
    tagPOINT m_origin;
    tagRECT m_clip;
    bool m_clipped = false;
    int32_t m_stretchMode = 1;
};
