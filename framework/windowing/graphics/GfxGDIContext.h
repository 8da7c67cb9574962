// The context of graphics interface 1: draws by GDI's rules into one device context, either the
// canvas's (borrowed through DrawingDest and given back by Destroy) or one handed to Create, which it
// never gives back. The selected pen and brush become device pens and brushes, rebuilt when their
// version changes; text is rendered with the outline fonts into a scratch image, the text cache, and
// copied as a bitmap. Drawing answers 1 on a context that is not valid.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/windowing/graphics/GfxContext.h"
#include "platform/GdiObjects.h"

#include <cstdint>

class CGdiDC;
class CGfxGDIBitmap;
class CImage;
struct tagRECT;

class CGfxGDIContext : public CGfxContext {
public:
    CGfxGDIContext() = default;
    // Deletes the text cache; a device context still held is cleaned up as Destroy does.
    ~CGfxGDIContext() override;

    // The canvas's device context: 16 for null, 1 when the canvas gives none.
    [[nodiscard]] int32_t Create(CCanvas* canvas) override;
    // The given device context, which stays the caller's: 16 for a null one or a null canvas.
    [[nodiscard]] virtual int32_t Create(CGdiDC* dc, CCanvas* canvas);
    // Puts the device context's own pen and brush back, deletes the ones made here and gives a
    // borrowed device context back to its canvas; 0.
    [[nodiscard]] int32_t Destroy() override;
    [[nodiscard]] int32_t SetPixel(const C2Vector& point) override;
    [[nodiscard]] int32_t Line(const C2Vector& from, const C2Vector& to) override;
    [[nodiscard]] int32_t FrameRect(const CRect& rect) override;
    [[nodiscard]] int32_t FillRect(const CRect& rect) override;
    [[nodiscard]] int32_t FrameEllipse(const CRect& rect) override;
    // Only GDI bitmaps (16 for others), copied opaque.
    [[nodiscard]] int32_t DrawBitmap(
        const CGfxBitmap& bitmap, const CRect& source, const CRect& destination) override;
    // Green text on black through a GDI bitmap; the font colour plays no part here.
    [[nodiscard]] int32_t DrawTextA(const C2Vector& position, const char* text) override;
    // Without a clip the canvas's local rectangle at (0, 0); clip rectangles are device pixels.
    [[nodiscard]] int32_t GetClippingRect(CRect& out) override;
    // The canvas's own local rectangle removes clipping.
    [[nodiscard]] int32_t SetClippingRect(const CRect& rect) override;
    [[nodiscard]] int32_t GetOrigin(C2Vector& out) override;
    [[nodiscard]] int32_t SetOrigin(const C2Vector& point) override;

    CGdiDC* DeviceContext() const { return m_dc; }
    CImage* TxCache() const { return m_txCache; }

protected:
    [[nodiscard]] int32_t SelectPen(CGfxPen* pen) override;
    [[nodiscard]] int32_t SelectBrush(CGfxBrush* brush) override;
    // The cache when at least the rectangle's size, else a new one of exactly that size; 1 for an
    // empty rectangle or when no image can be made.
    [[nodiscard]] virtual int32_t GetTxCache(const CiRect& rect, CImage*& out);
    virtual void ReleaseTxCache();

    // Toward zero, saturated at the ends of the range (NaN gives 0).
    [[nodiscard]] static int32_t Trunc_(float v);
    // The low 8 bits of the channel times 255, truncated toward zero.
    static uint32_t Channel_(float c);
    [[nodiscard]] static int32_t GfxColorToCOLORREF(const CGfxColor& color, px::COLORREF& out);
    [[nodiscard]] static int32_t GfxBrushToGDIBrush(const CGfxBrush* brush, CGdiBrush*& out);
    [[nodiscard]] static int32_t GfxCRectToRECT(const CRect& rect, tagRECT& out);

    // The attached image blitted straight onto the device: 1 without an image or a surface.
    [[nodiscard]] int32_t BlitAttached_(
        const CGfxBitmap& bitmap, const CRect& source, const CRect& destination);
    // The bitmap's section in a memory context for a transfer; null when it has none or no context
    // can be made.
    CGdiDC* SectionDC_(const CGfxGDIBitmap& bitmap) const;
    // Text bounds, the cache prepared for them and a bitmap of the interface made and drawn at the
    // position; fill is the cache's pixel before the glyphs.
    [[nodiscard]] int32_t DrawText_(
        const C2Vector& position, const char* text, uint32_t gfxInterface, bool boxAtZero, uint32_t fill);

private:
    // Re-selects the pen (brush) when it changed since it was selected.
    void FreshenPen_();
    void FreshenBrush_();
    // Records the device's own pen and brush, builds the selected ones and becomes valid.
    void Adopt_();
    void ReleaseDevice_();

    CGdiDC* m_dc = nullptr;
    uint8_t m_notOwed = 1;
    CGdiDC* m_canvasDC = nullptr;
    CGdiPen* m_createdPen = nullptr;
    CGdiPen* m_initialPen = nullptr;
    CGdiBrush* m_createdBrush = nullptr;
    CGdiBrush* m_initialBrush = nullptr;
    CImage* m_txCache = nullptr;
};
