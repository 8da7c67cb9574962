/*
 * Computes float rectangles edge by edge: arithmetic, moves that keep the size, and set
 * operations. Edges are not put back in order, so a result may be inverted, and Empty is how
 * callers tell. Difference builds on Intersection to cut what is left of one rectangle into bands
 * that do not overlap.
 */
#include "framework/foundation/Rect.h"

#include "framework/foundation/Int32Arith.h"

#include <ostream>

// Every edge computed from more than one operation is formed in double and rounded to float once.

CRect::CRect(const tagRECT& r)
    : top(float(r.top))
    , left(float(r.left))
    , bottom(float(r.bottom))
    , right(float(r.right))
{
}

CRect::operator tagRECT() const
{
    // tagRECT lists left before top and right before bottom, the reverse of this class, so the
    // edges are reordered here.
    return {Trunc32_(left), Trunc32_(top), Trunc32_(right), Trunc32_(bottom)};
}

void CRect::Get(float& top_, float& left_, float& bottom_, float& right_) const
{
    top_ = top;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
}

void CRect::Set(float top_, float left_, float bottom_, float right_)
{
    // The arguments arrive by value, so the compound operators have read every old edge before the
    // first is overwritten, even when o is this rectangle.
    top = top_;
    left = left_;
    bottom = bottom_;
    right = right_;
}

CRect& CRect::operator+=(const CRect& o)
{
    Set(top + o.top, left + o.left, bottom + o.bottom, right + o.right);
    return *this;
}

CRect& CRect::operator-=(const CRect& o)
{
    Set(top - o.top, left - o.left, bottom - o.bottom, right - o.right);
    return *this;
}

CRect& CRect::operator*=(const CRect& o)
{
    Set(top * o.top, left * o.left, bottom * o.bottom, right * o.right);
    return *this;
}

CRect& CRect::operator/=(const CRect& o)
{
    Set(top / o.top, left / o.left, bottom / o.bottom, right / o.right);
    return *this;
}

C2Vector CRect::Center() const
{
    return {float((double(left) + right) * 0.5), float((double(top) + bottom) * 0.5)};
}

void CRect::Offset(float dx, float dy)
{
    Set(top + dy, left + dx, bottom + dy, right + dx);
}

void CRect::Stretch(float dx, float dy)
{
    // Each side moves by the full amount: dx = 2 narrows the width by 4, and a dx above half the
    // width inverts the rectangle.
    Set(top + dy, left + dx, bottom - dy, right - dx);
}

void CRect::Minimize(const CRect& o)
{
    Set(min(top, o.top), min(left, o.left), min(bottom, o.bottom), min(right, o.right));
}

void CRect::Maximize(const CRect& o)
{
    Set(max(top, o.top), max(left, o.left), max(bottom, o.bottom), max(right, o.right));
}

void CRect::AlignTop(const CRect& o)
{
    const double h = double(bottom) - top;
    top = o.top;
    bottom = float(top + h);
}

void CRect::AlignLeft(const CRect& o)
{
    const double w = double(right) - left;
    left = o.left;
    right = float(left + w);
}

void CRect::AlignBottom(const CRect& o)
{
    // The height must be read before bottom is replaced: top 2, bottom 6 aligned to a bottom of 20
    // gives top 16.
    const double h = double(bottom) - top;
    bottom = o.bottom;
    top = float(bottom - h);
}

void CRect::AlignRight(const CRect& o)
{
    const double w = double(right) - left;
    right = o.right;
    left = float(right - w);
}

void CRect::CenterV(const CRect& o)
{
    const double h = double(bottom) - top;
    // Middle of o less half the height: a height of 4 centred on 10 ... 20 gives 13 and 17.
    const double t = o.top + (double(o.bottom) - o.top) * 0.5 - h * 0.5;
    top = float(t);
    bottom = float(t + h);
}

void CRect::CenterH(const CRect& o)
{
    const double w = double(right) - left;
    const double l = o.left + (double(o.right) - o.left) * 0.5 - w * 0.5;
    left = float(l);
    right = float(l + w);
}

void CRect::Center(const CRect& o)
{
    CenterV(o);
    CenterH(o);
}

CRect CRect::Lerp(const CRect& t, const CRect& a, const CRect& b)
{
    return {float(a.top + (double(b.top) - a.top) * t.top),
        float(a.left + (double(b.left) - a.left) * t.left),
        float(a.bottom + (double(b.bottom) - a.bottom) * t.bottom),
        float(a.right + (double(b.right) - a.right) * t.right)};
}

CRect CRect::Intersection(const CRect& a, const CRect& b)
{
    return {max(a.top, b.top), max(a.left, b.left), min(a.bottom, b.bottom), min(a.right, b.right)};
}

CRect CRect::Intersection(const CRect& a, const CRect& b, const CRect& c)
{
    return Intersection(Intersection(a, b), c);
}

CRect CRect::Union(const CRect& a, const CRect& b)
{
    // An empty input is not skipped: a default rectangle at the origin still pulls the union out
    // to 0, 0.
    return {min(a.top, b.top), min(a.left, b.left), max(a.bottom, b.bottom), max(a.right, b.right)};
}

CRect CRect::ClippedLocal(const CRect& a, const CRect& b)
{
    // b is read in coordinates relative to a's top-left corner, so a's own position has no effect.
    // With a 50 high and 100 wide, b = (-5, 10, 40, 200) gives (0, 10, 40, 100).
    return Intersection(CRect(0.0f, 0.0f, a.Height(), a.Width()), b);
}

int32_t CRect::Difference(const CRect& a, const CRect& b, CRect* out)
{
    const CRect i = Intersection(a, b);
    // Tested before the empty case, so an empty a lying within b yields 0 bands and leaves out
    // untouched.
    if (i == a)
        return 0;
    // Rectangles that only share an edge also come here, as their intersection has no thickness.
    if (i.Empty()) {
        out[0] = a;
        return 1;
    }
    // Thicknesses stay in double, so a band's inner edge lands on b's edge.
    const double t = max(double(b.top) - a.top, 0.0);
    const double u = max(double(a.bottom) - b.bottom, 0.0);
    const double l = max(double(b.left) - a.left, 0.0);
    const double r = max(double(a.right) - b.right, 0.0);
    const float innerTop = float(a.top + t);
    const float innerBottom = float(a.bottom - u);
    int32_t n = 0;
    // For a = (0, 0, 10, 10) and b = (2, 3, 8, 20), t = 2, u = 2, l = 3 and r = 0, which gives (0,
    // 0, 2, 10), (8, 0, 10, 10) and (2, 0, 8, 3). a is still read after the first band is stored,
    // so out must not overlap it.
    if (t > 0.0)
        out[n++] = CRect(a.top, a.left, innerTop, a.right);
    if (u > 0.0)
        out[n++] = CRect(innerBottom, a.left, a.bottom, a.right);
    if (l > 0.0)
        out[n++] = CRect(innerTop, a.left, innerBottom, float(a.left + l));
    if (r > 0.0)
        out[n++] = CRect(innerTop, float(a.right - r), innerBottom, a.right);
    return n;
}

void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right " << r.right << ')';
}
