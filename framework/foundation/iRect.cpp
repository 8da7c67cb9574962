/*
 * Does rectangle arithmetic edge by edge, with the edges in the order top, left, bottom, right.
 * The aligning and centring methods move a rectangle without resizing it: they read the height or
 * width first, set one edge and derive the opposite one. Intersection is the base of ClippedLocal
 * and Difference, and its result may have crossed edges, which stands for no overlap.
 */
#include "framework/foundation/iRect.h"

#include <algorithm>
#include <ostream>

void CiRect::Get(int32_t& top_, int32_t& left_, int32_t& bottom_, int32_t& right_) const
{
    top_ = top;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
}

void CiRect::Set(int32_t top_, int32_t left_, int32_t bottom_, int32_t right_)
{
    top = top_;
    left = left_;
    bottom = bottom_;
    right = right_;
}

CiRect& CiRect::operator+=(const CiRect& o)
{
    Set(Add32_(top, o.top), Add32_(left, o.left), Add32_(bottom, o.bottom), Add32_(right, o.right));
    return *this;
}

CiRect& CiRect::operator-=(const CiRect& o)
{
    Set(Sub32_(top, o.top), Sub32_(left, o.left), Sub32_(bottom, o.bottom), Sub32_(right, o.right));
    return *this;
}

CiRect& CiRect::operator*=(const CiRect& o)
{
    Set(Mul32_(top, o.top), Mul32_(left, o.left), Mul32_(bottom, o.bottom), Mul32_(right, o.right));
    return *this;
}

CiRect& CiRect::operator/=(const CiRect& o)
{
    Set(Div32_(top, o.top), Div32_(left, o.left), Div32_(bottom, o.bottom), Div32_(right, o.right));
    return *this;
}

// The horizontal distance comes first here, although the edges are listed with top first.
void CiRect::Offset(int32_t dx, int32_t dy)
{
    Set(Add32_(top, dy), Add32_(left, dx), Add32_(bottom, dy), Add32_(right, dx));
}

void CiRect::Stretch(int32_t dx, int32_t dy)
{
    // Positive distances shrink the rectangle by that much on each side; negative ones enlarge it.
    Set(Add32_(top, dy), Add32_(left, dx), Sub32_(bottom, dy), Sub32_(right, dx));
}

void CiRect::Minimize(const CiRect& o)
{
    Set(min(top, o.top), min(left, o.left), min(bottom, o.bottom), min(right, o.right));
}

void CiRect::Maximize(const CiRect& o)
{
    Set(max(top, o.top), max(left, o.left), max(bottom, o.bottom), max(right, o.right));
}

void CiRect::AlignTop(const CiRect& o)
{
    // Must be read before top changes, since the height depends on it.
    const int32_t h = Height();
    top = o.top;
    bottom = Add32_(top, h);
}

void CiRect::AlignLeft(const CiRect& o)
{
    const int32_t w = Width();
    left = o.left;
    right = Add32_(left, w);
}

void CiRect::AlignBottom(const CiRect& o)
{
    const int32_t h = Height();
    bottom = o.bottom;
    top = Sub32_(bottom, h);
}

void CiRect::AlignRight(const CiRect& o)
{
    const int32_t w = Width();
    right = o.right;
    left = Sub32_(right, w);
}

void CiRect::CenterV(const CiRect& o)
{
    const int32_t h = Height();
    // For a height of 4 within top 0 and bottom 10, top is 0 + 5 - 2 = 3 and bottom becomes 7.
    top = Sub32_(Add32_(o.top, Div32_(o.Height(), 2)), Div32_(h, 2));
    bottom = Add32_(top, h);
}

void CiRect::CenterH(const CiRect& o)
{
    const int32_t w = Width();
    left = Sub32_(Add32_(o.left, Div32_(o.Width(), 2)), Div32_(w, 2));
    right = Add32_(left, w);
}

void CiRect::Center(const CiRect& o)
{
    CenterV(o);
    CenterH(o);
}

CiRect CiRect::Intersection(const CiRect& a, const CiRect& b)
{
    return {max(a.top, b.top), max(a.left, b.left), min(a.bottom, b.bottom), min(a.right, b.right)};
}

CiRect CiRect::Intersection(const CiRect& a, const CiRect& b, const CiRect& c)
{
    return Intersection(Intersection(a, b), c);
}

CiRect CiRect::Union(const CiRect& a, const CiRect& b)
{
    // The smallest rectangle around both, including area that belongs to neither.
    return {min(a.top, b.top), min(a.left, b.left), max(a.bottom, b.bottom), max(a.right, b.right)};
}

CiRect CiRect::ClippedLocal(const CiRect& a, const CiRect& b)
{
    // Takes a's size with its corner moved to 0, 0, so b is read in coordinates relative to a's
    // top left.
    return Intersection(CiRect(0, 0, a.Height(), a.Width()), b);
}

// Cuts the part of a outside b into at most four bands that do not overlap, and returns their
// number. out needs room for four and must not point at a, which is still read after the first
// band is written.
int32_t CiRect::Difference(const CiRect& a, const CiRect& b, CiRect* out)
{
    const CiRect i = Intersection(a, b);
    // a lies wholly within b, so nothing remains.
    if (i == a)
        return 0;
    if (i.Empty()) {
        out[0] = a;
        return 1;
    }
    // Band thicknesses in 64 bits, so that far-apart edges cannot wrap; a positive thickness puts the
    // band's inner edge on b's edge.
    const int64_t t = std::max<int64_t>(int64_t(b.top) - a.top, 0);
    const int64_t u = std::max<int64_t>(int64_t(a.bottom) - b.bottom, 0);
    const int64_t l = std::max<int64_t>(int64_t(b.left) - a.left, 0);
    const int64_t r = std::max<int64_t>(int64_t(a.right) - b.right, 0);
    const int32_t innerTop = int32_t(a.top + t);
    const int32_t innerBottom = int32_t(a.bottom - u);
    int32_t n = 0;
    if (t > 0)
        out[n++] = CiRect(a.top, a.left, innerTop, a.right);
    if (u > 0)
        out[n++] = CiRect(innerBottom, a.left, a.bottom, a.right);
    // The top and bottom bands took the full width, so the side bands run only between the inner
    // edges and no corner is covered twice.
    if (l > 0)
        out[n++] = CiRect(innerTop, a.left, innerBottom, int32_t(a.left + l));
    if (r > 0)
        out[n++] = CiRect(innerTop, int32_t(a.right - r), innerBottom, a.right);
    return n;
}

void PrintTo(const CiRect& r, std::ostream* os)
{
    *os << "(top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right " << r.right << ')';
}
