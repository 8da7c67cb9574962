/*
 * Keeps the drawing state that back ends share and saves or restores it attribute by attribute.
 * PushAttrib and PopAttrib turn mask bits into calls of the virtual push and pop steps; pen,
 * brush, font and transform come from members, while origin and clip rectangle go through virtual
 * getters and setters. Those fail here, as the drawing operations do, so these two attributes need
 * a derived class that overrides them.
 */
#include "framework/windowing/graphics/GfxContext.h"

#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <new>

namespace {

// Takes the top entry off the stack; the entry is gone even when applying it then fails.
template<class T> T Pop(std::vector<T>& stack)
{
    // The stack must not be empty here; each pop step checks that before calling.
    T top = stack.back();
    stack.pop_back();
    return top;
}

} // namespace

CGfxStaticPen& CGfxContext::DefaultPen()
{
    static CGfxStaticPen sm_kPen(CGfxColor(0.5f, 0.5f, 0.5f, 1.0f));
    return sm_kPen;
}

int32_t CGfxContext::Create(CCanvas* canvas)
{
    if (!canvas)
        return kErrParam;
    m_canvas = canvas;
    m_valid = 1;
    return kErrNone;
}

int32_t CGfxContext::Destroy()
{
    m_canvas = nullptr;
    m_valid = 0;
    return kErrNone;
}

int32_t CGfxContext::SelectObject(CGfxObject* object)
{
    if (!object)
        return kErrParam;
    if (object->IsOfType(CGfxObject::kTypePen))
        return SelectPen(static_cast<CGfxPen*>(object));
    if (object->IsOfType(CGfxObject::kTypeBrush))
        return SelectBrush(static_cast<CGfxBrush*>(object));
    if (object->IsOfType(CGfxObject::kTypeFont))
        return SelectFont(static_cast<CGfxFont*>(object));
    return kErrGeneric;
}

int32_t CGfxContext::GetObject(const uint32_t& type, CGfxObject*& out)
{
    out = nullptr;
    // A font can be selected but is not reported here: its type takes the last branch.
    if (type == CGfxObject::kTypePen)
        out = m_pen.Get();
    else if (type == CGfxObject::kTypeBrush)
        out = m_brush.Get();
    else
        return kErrNotFound;
    return kErrNone;
}

int32_t CGfxContext::RemoveObject(const uint32_t& type)
{
    if (type == CGfxObject::kTypePen)
        m_pen = nullptr;
    else if (type == CGfxObject::kTypeBrush)
        m_brush = nullptr;
    else
        return kErrNotFound;
    return kErrNone;
}

int32_t CGfxContext::PushAttrib(uint32_t mask)
{
    // The index in the table is the bit number, so the order must follow the kAttr values: mask 5
    // runs PushPen (bit 0) and PushOrigin (bit 2). The calls are virtual, so overrides are
    // reached.
    int32_t (CGfxContext::*const push[])()
        = {&CGfxContext::PushPen, &CGfxContext::PushBrush, &CGfxContext::PushOrigin,
            &CGfxContext::PushClipRect, &CGfxContext::PushTransform, &CGfxContext::PushFont};
    try {
        // With kAttrAll on this base class, pen and brush are stacked, then PushOrigin fails and
        // the call ends with 1, leaving those two entries in place.
        for (uint32_t bit = 0; bit < 6; ++bit)
            if ((mask & (1u << bit)) && (this->*push[bit])() != kErrNone)
                return kErrGeneric;
    } catch (const std::bad_alloc&) {
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CGfxContext::PopAttrib(uint32_t mask)
{
    // Pops run in the same order as pushes, not reversed, which works because each attribute has
    // its own stack.
    int32_t (CGfxContext::*const pop[])()
        = {&CGfxContext::PopPen, &CGfxContext::PopBrush, &CGfxContext::PopOrigin, &CGfxContext::PopClipRect,
            &CGfxContext::PopTransform, &CGfxContext::PopFont};
    for (uint32_t bit = 0; bit < 6; ++bit)
        if ((mask & (1u << bit)) && (this->*pop[bit])() != kErrNone)
            return kErrGeneric;
    return kErrNone;
}

int32_t CGfxContext::SetPixel(const C2Vector&)
{
    return kErrGeneric;
}

int32_t CGfxContext::Line(const C2Vector&, const C2Vector&)
{
    return kErrGeneric;
}

int32_t CGfxContext::FrameRect(const CRect&)
{
    return kErrGeneric;
}

int32_t CGfxContext::FillRect(const CRect&)
{
    return kErrGeneric;
}

int32_t CGfxContext::FrameEllipse(const CRect&)
{
    return kErrGeneric;
}

int32_t CGfxContext::DrawBitmap(const CGfxBitmap&, const CRect&, const CRect&)
{
    return kErrGeneric;
}

int32_t CGfxContext::DrawTextA(const C2Vector&, const char*)
{
    return kErrGeneric;
}

int32_t CGfxContext::GetClippingRect(CRect&)
{
    return kErrGeneric;
}

int32_t CGfxContext::SetClippingRect(const CRect&)
{
    return kErrGeneric;
}

int32_t CGfxContext::GetOrigin(C2Vector&)
{
    return kErrGeneric;
}

int32_t CGfxContext::SetOrigin(const C2Vector&)
{
    return kErrGeneric;
}

int32_t CGfxContext::ResetTransform()
{
    // AddTranslation goes on dividing by the scaling that stays.
    m_transform.Identity();
    return kErrNone;
}

int32_t CGfxContext::AddRotation(float degrees)
{
    const float radians = float(double(float(M_PI)) * double(degrees) * 0.005555555555555556);
    // For 90 degrees the rounded angle gives a cosine near -4.4e-8 rather than 0, which is why the
    // branches below replace it; 270 matches none of them and keeps the computed values.
    float c = float(std::cos(double(radians)));
    float s = float(std::sin(double(radians)));
    // Quarter and half turns are exact, so turning back restores the matrix bit for bit.
    if (degrees == 90.0f) {
        c = 0.0f;
        s = 1.0f;
    } else if (degrees == -90.0f) {
        c = 0.0f;
        s = -1.0f;
    } else if (degrees == 180.0f || degrees == -180.0f) {
        c = -1.0f;
        s = 0.0f;
    }
    C44Matrix r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    m_transform = r * m_transform;
    return kErrNone;
}

int32_t CGfxContext::AddTranslation(const C2Vector& t)
{
    C44Matrix b;
    // b is the transform's 2x2 part with its off-diagonal entries swapped, which for a pure
    // rotation is the inverse, and its diagonal divided by the scaling, which must not be zero.
    // After a 90 degree turn at scaling 1, t (10, 0) becomes r (0, 10), and the product below
    // turns that back into an offset of (10, 0). Unrotated at scaling 2, an x of 10 becomes 5.
    b.m[0][0] = m_transform.m[0][0] / m_scaling.x;
    b.m[0][1] = m_transform.m[1][0];
    b.m[1][0] = m_transform.m[0][1];
    b.m[1][1] = m_transform.m[1][1] / m_scaling.y;
    const C3Vector r = C3Vector(t.x, t.y, 0.0f) * b;
    C44Matrix move;
    move.m[3][0] = r.x;
    move.m[3][1] = r.y;
    m_transform = move * m_transform;
    return kErrNone;
}

int32_t CGfxContext::AddScaling(const C2Vector& s)
{
    m_scaling.x *= s.x;
    m_scaling.y *= s.y;
    return kErrNone;
}

int32_t CGfxContext::SetFontColor(const CGfxColor& color)
{
    m_fontColor = color;
    return kErrNone;
}

int32_t CGfxContext::SelectPen(CGfxPen* pen)
{
    m_pen = pen;
    // The version is the one at selection time; later changes to the pen leave the recorded number
    // as it is.
    m_penVersion = pen ? pen->Version() : 0;
    return kErrNone;
}

int32_t CGfxContext::SelectBrush(CGfxBrush* brush)
{
    m_brush = brush;
    m_brushVersion = brush ? brush->Version() : 0;
    return kErrNone;
}

int32_t CGfxContext::SelectFont(CGfxFont* font)
{
    m_font = font;
    return kErrNone;
}

int32_t CGfxContext::PushPen()
{
    m_penStack.push_back(m_pen);
    return kErrNone;
}

int32_t CGfxContext::PopPen()
{
    if (m_penStack.empty())
        return kErrGeneric;
    // The local holder keeps the pen alive until SelectPen has taken its own reference, since the
    // stack entry may have been the last one. The version recorded is the pen's current one, not
    // that at the push.
    const CXPSmartPtr<CGfxPen> pen = Pop(m_penStack);
    return SelectPen(pen.Get());
}

int32_t CGfxContext::PushBrush()
{
    m_brushStack.push_back(m_brush);
    return kErrNone;
}

int32_t CGfxContext::PopBrush()
{
    if (m_brushStack.empty())
        return kErrGeneric;
    const CXPSmartPtr<CGfxBrush> brush = Pop(m_brushStack);
    return SelectBrush(brush.Get());
}

int32_t CGfxContext::PushOrigin()
{
    C2Vector origin;
    if (GetOrigin(origin) != kErrNone)
        return kErrGeneric;
    m_originStack.push_back(origin);
    return kErrNone;
}

int32_t CGfxContext::PopOrigin()
{
    if (m_originStack.empty())
        return kErrGeneric;
    return SetOrigin(Pop(m_originStack));
}

int32_t CGfxContext::PushClipRect()
{
    CRect clip;
    if (GetClippingRect(clip) != kErrNone)
        return kErrGeneric;
    m_clipStack.push_back(clip);
    return kErrNone;
}

int32_t CGfxContext::PopClipRect()
{
    if (m_clipStack.empty())
        return kErrGeneric;
    return SetClippingRect(Pop(m_clipStack));
}

int32_t CGfxContext::PushTransform()
{
    m_transformStack.push_back(m_transform);
    m_scalingStack.push_back(m_scaling);
    return kErrNone;
}

int32_t CGfxContext::PopTransform()
{
    // Matrix and scaling are pushed as a pair, so both stacks are checked before either is
    // touched.
    if (m_transformStack.empty() || m_scalingStack.empty())
        return kErrGeneric;
    m_transform = Pop(m_transformStack);
    m_scaling = Pop(m_scalingStack);
    return kErrNone;
}

int32_t CGfxContext::PushFont()
{
    m_fontStack.push_back(m_font);
    m_fontColorStack.push_back(m_fontColor);
    return kErrNone;
}

int32_t CGfxContext::PopFont()
{
    if (m_fontStack.empty() || m_fontColorStack.empty())
        return kErrGeneric;
    const CXPSmartPtr<CGfxFont> font = Pop(m_fontStack);
    const CGfxColor color = Pop(m_fontColorStack);
    static_cast<void>(SelectFont(font.Get()));
    static_cast<void>(SetFontColor(color));
    return kErrNone;
}
