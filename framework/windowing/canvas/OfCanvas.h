// A canvas that paints through a bitmap of its own size: a derived class paints a local rectangle in
// DoPaint into whatever WndDC holds, and the result is copied to the window in one step. The bitmap
// is a second ARGB surface with a clip rectangle, made on the first paint and remade when the
// canvas's size changes. When no bitmap can be had, painting goes straight into the window.
#pragma once

#include "framework/windowing/canvas/Canvas.h"

#include <cstdint>

class COfCanvas : public CCanvas {
public:
    COfCanvas(const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background,
        int32_t priority);
    ~COfCanvas() override;

    bool IsValid() const { return CCanvas::IsValid() && m_hasOffscreen; }

    // Paints the local rectangle into WndDC (with erase set, only the background), clipped to the
    // surface's clip rectangle (OffscreenClip while painting the bitmap).
    virtual bool DoPaint(bool erase, const CiRect* rect) = 0;
    // The bitmap (null before the first paint).
    virtual CArgbSurface* Offscreen() const { return m_bitmap; }
    // Whether the bitmap exists and matches the canvas's size.
    virtual bool ValidOfs() const;
    // Paint into the bitmap only, or copy the bitmap to the window.
    virtual bool RepaintOfs(const CiRect* rect);
    virtual bool EraseOfs(const CiRect* rect);
    virtual bool BlitOfs(const CiRect* rect);

    bool Repaint(const CiRect* rect) override;
    bool Erase(const CiRect* rect) override;

    // The clip of the paint running now, in local pixels.
    const CiRect& PaintClip() const { return m_clip; }

private:
    bool UpdateOfsBitmap_();
    bool Clip_(const CiRect* rect, CiRect& clip) const;
    // Paints the clip into the surface, held as WndDC and clipped for the paint.
    void PaintInto_(CArgbSurface* surface, bool erase, const CiRect& clip);
    // Copies the clip of the bitmap to the window and presents it.
    void Blit_(CArgbSurface* window, const CiRect& clip);
    // erase: paint the background first; blit: copy the painted clip to the window.
    struct SOffscreenPaint {
        bool erase = false;
        bool blit = false;
    };
    bool PaintOffscreen_(const CiRect* rect, const SOffscreenPaint& paint);
    bool PaintDirectly_(bool erase, const CiRect* rect);

    CArgbSurface* m_bitmap = nullptr;
    bool m_hasOffscreen = false;
    CiRect m_clip;
};
