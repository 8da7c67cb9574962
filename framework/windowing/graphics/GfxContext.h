// The toolkit's abstract drawing interface: a canvas lends one, paint code draws through it and the
// canvas takes it back (Create, drawing, Destroy, delete). The base keeps what does not depend on the
// back end: the canvas, the selected pen, brush and font with the font colour, a transform with its
// scaling (kept for callers, applied by no back end), and one stack per attribute for PushAttrib and
// PopAttrib. Its drawing operations answer 1 (not supported). Results: 0, 1 failure, 6 type not
// found, 16 missing argument.
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/3Vector.h"
#include "framework/foundation/44Matrix.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/Rect.h"
#include "framework/windowing/graphics/GfxColor.h"
#include "framework/windowing/graphics/GfxFont.h"
#include "framework/windowing/graphics/GfxSolidBrush.h"
#include "framework/windowing/graphics/GfxStaticPen.h"
#include "framework/windowing/graphics/XPSmartPtr.h"

#include <cstdint>
#include <vector>

class CCanvas;
class CGfxBitmap;

class CGfxContext : public CBaseObject {
public:
    // Bits of PushAttrib and PopAttrib, visited in this order.
    enum : uint32_t {
        kAttrPen = 1,
        kAttrBrush = 2,
        kAttrOrigin = 4,
        kAttrClipRect = 8,
        kAttrTransform = 16,
        kAttrFont = 32,
        kAttrAll = 63,
    };

    CGfxContext() = default;
    CGfxContext(const CGfxContext&) = delete;
    CGfxContext& operator=(const CGfxContext&) = delete;
    // Releases the selections and every stacked reference; does not call Destroy.
    ~CGfxContext() override = default;

    // Binds the canvas and sets the valid flag; 16 for null.
    [[nodiscard]] virtual int32_t Create(CCanvas* canvas);
    // Unbinds the canvas and clears the valid flag; selections and stacks stay; 0.
    [[nodiscard]] virtual int32_t Destroy();
    // Pens, brushes and fonts go to their Select operation; 16 for null, 1 for anything else.
    [[nodiscard]] virtual int32_t SelectObject(CGfxObject* object);
    // Type 2 the pen, 3 the brush (no reference added); out null and 6 for any other type.
    [[nodiscard]] virtual int32_t GetObject(const uint32_t& type, CGfxObject*& out);
    // Type 2 or 3 releases and clears that selection; 6 for any other type.
    [[nodiscard]] virtual int32_t RemoveObject(const uint32_t& type);
    // Stop at the first failing attribute with 1; what was handled before stays.
    [[nodiscard]] virtual int32_t PushAttrib(uint32_t mask);
    [[nodiscard]] virtual int32_t PopAttrib(uint32_t mask);
    [[nodiscard]] virtual int32_t SetPixel(const C2Vector& point);
    [[nodiscard]] virtual int32_t Line(const C2Vector& from, const C2Vector& to);
    [[nodiscard]] virtual int32_t FrameRect(const CRect& rect);
    [[nodiscard]] virtual int32_t FillRect(const CRect& rect);
    [[nodiscard]] virtual int32_t FrameEllipse(const CRect& rect);
    [[nodiscard]] virtual int32_t DrawBitmap(
        const CGfxBitmap& bitmap, const CRect& source, const CRect& destination);
    [[nodiscard]] virtual int32_t DrawTextA(const C2Vector& position, const char* text);
    [[nodiscard]] virtual int32_t GetClippingRect(CRect& out);
    [[nodiscard]] virtual int32_t SetClippingRect(const CRect& rect);
    [[nodiscard]] virtual int32_t GetOrigin(C2Vector& out);
    [[nodiscard]] virtual int32_t SetOrigin(const C2Vector& point);
    // The matrix to the identity; the scaling stays.
    [[nodiscard]] virtual int32_t ResetTransform();
    // R x T, R the rotation by the degrees (exact for quarter and half turns).
    [[nodiscard]] virtual int32_t AddRotation(float degrees);
    [[nodiscard]] virtual int32_t AddTranslation(const C2Vector& t);
    [[nodiscard]] virtual int32_t AddScaling(const C2Vector& s);
    [[nodiscard]] virtual int32_t SetFontColor(const CGfxColor& color);

    CCanvas* Canvas() const { return m_canvas; }
    uint8_t IsValid() const { return m_valid; }
    const CGfxColor& FontColor() const { return m_fontColor; }
    const C44Matrix& Transform() const { return m_transform; }
    const C3Vector& Scaling() const { return m_scaling; }
    // The pen drawing code uses when none is selected: mid grey.
    static CGfxStaticPen& DefaultPen();

protected:
    virtual CGfxPen* Pen() const { return m_pen.Get(); }
    virtual CGfxBrush* Brush() const { return m_brush.Get(); }
    virtual CGfxFont* Font() const { return m_font.Get(); }
    // Hold the new object (null selects none), release the old one and record the version; 0.
    [[nodiscard]] virtual int32_t SelectPen(CGfxPen* pen);
    [[nodiscard]] virtual int32_t SelectBrush(CGfxBrush* brush);
    [[nodiscard]] virtual int32_t SelectFont(CGfxFont* font);
    [[nodiscard]] virtual int32_t PushPen();
    [[nodiscard]] virtual int32_t PopPen();
    [[nodiscard]] virtual int32_t PushBrush();
    [[nodiscard]] virtual int32_t PopBrush();
    [[nodiscard]] virtual int32_t PushOrigin();
    [[nodiscard]] virtual int32_t PopOrigin();
    [[nodiscard]] virtual int32_t PushClipRect();
    [[nodiscard]] virtual int32_t PopClipRect();
    [[nodiscard]] virtual int32_t PushTransform();
    [[nodiscard]] virtual int32_t PopTransform();
    [[nodiscard]] virtual int32_t PushFont();
    [[nodiscard]] virtual int32_t PopFont();

    uint32_t PenVersion() const { return m_penVersion; }
    uint32_t BrushVersion() const { return m_brushVersion; }
    C44Matrix& Transform() { return m_transform; }
    C3Vector& Scaling() { return m_scaling; }
    [[nodiscard]] int32_t SetValid(uint8_t valid)
    {
        m_valid = valid;
        return 0;
    }

private:
    CCanvas* m_canvas = nullptr;
    uint8_t m_valid = 0;
    CXPSmartPtr<CGfxPen> m_pen;
    uint32_t m_penVersion = 0;
    CXPSmartPtr<CGfxBrush> m_brush;
    uint32_t m_brushVersion = 0;
    CXPSmartPtr<CGfxFont> m_font;
    CGfxColor m_fontColor {0.5f, 0.5f, 0.5f, 1.0f};
    C44Matrix m_transform;
    C3Vector m_scaling {1.0f, 1.0f, 1.0f};
    std::vector<CXPSmartPtr<CGfxPen>> m_penStack;
    std::vector<CXPSmartPtr<CGfxBrush>> m_brushStack;
    std::vector<C2Vector> m_originStack;
    std::vector<CRect> m_clipStack;
    std::vector<C44Matrix> m_transformStack;
    std::vector<C3Vector> m_scalingStack;
    std::vector<CXPSmartPtr<CGfxFont>> m_fontStack;
    std::vector<CGfxColor> m_fontColorStack;
};
