#pragma once

#include "framework/foundation/2Vector.h"
#include "platform/WinGeometry.h"

#include <iosfwd>

// A single-precision rectangle in the order top, left, bottom, right, with the edge rules of CiRect:
// empty when top >= bottom or left >= right; the ordering operators mean containment.
class CRect {
public:
    float top = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;

    CRect() = default;
    explicit CRect(float v)
        : top(v)
        , left(v)
        , bottom(v)
        , right(v)
    {
    }
    CRect(float top_, float left_, float bottom_, float right_)
        : top(top_)
        , left(left_)
        , bottom(bottom_)
        , right(right_)
    {
    }
    // The empty rectangle at a point.
    explicit CRect(const C2Vector& p)
        : top(p.y)
        , left(p.x)
        , bottom(p.y)
        , right(p.x)
    {
    }
    // From the top-left corner a to the bottom-right corner b.
    CRect(const C2Vector& a, const C2Vector& b)
        : top(a.y)
        , left(a.x)
        , bottom(b.y)
        , right(b.x)
    {
    }
    explicit CRect(const tagRECT& r);
    // Each edge truncated toward zero.
    explicit operator tagRECT() const;

    float* Access() { return &top; }
    const float* Access() const { return &top; }
    void Get(float& top_, float& left_, float& bottom_, float& right_) const;
    void Set(float top_, float left_, float bottom_, float right_);

    CRect& operator+=(const CRect& o);
    CRect& operator-=(const CRect& o);
    CRect& operator*=(const CRect& o);
    CRect& operator/=(const CRect& o);

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    void SetWidth(float width) { right = left + width; }
    void SetHeight(float height) { bottom = top + height; }
    C2Vector TopLeft() const { return {left, top}; }
    C2Vector TopRight() const { return {right, top}; }
    C2Vector BottomLeft() const { return {left, bottom}; }
    C2Vector BottomRight() const { return {right, bottom}; }
    C2Vector Center() const;
    C2Vector Diagonal() const { return {Width(), Height()}; }
    bool Empty() const { return top >= bottom || left >= right; }
    bool NotEmpty() const { return !Empty(); }

    // Closed test: the right and bottom edges count as inside.
    bool Encloses(const C2Vector& p) const
    {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    // Open test: no edge counts as inside.
    bool Contains(const C2Vector& p) const { return left < p.x && p.x < right && top < p.y && p.y < bottom; }
    // Half-open test: the left and top edges are inside, the right and bottom edges outside.
    bool InOpenR(const C2Vector& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    // The point tests applied to both the top-left and the bottom-right corner of r.
    bool Encloses(const CRect& r) const { return Encloses(r.TopLeft()) && Encloses(r.BottomRight()); }
    bool Contains(const CRect& r) const { return Contains(r.TopLeft()) && Contains(r.BottomRight()); }
    bool InOpenR(const CRect& r) const { return InOpenR(r.TopLeft()) && InOpenR(r.BottomRight()); }

    void Offset(float dx, float dy);
    void Offset(const C2Vector& d) { Offset(d.x, d.y); }
    // Insets every edge: positive values shrink the rectangle, negative values grow it.
    void Stretch(float dx, float dy);
    void Stretch(const C2Vector& d) { Stretch(d.x, d.y); }
    // Per-edge minimum or maximum, not an intersection or union.
    void Minimize(const CRect& o);
    void Maximize(const CRect& o);

    // Movers: keep the size and bring one edge, or the middle, to the other rectangle's.
    void AlignTop(const CRect& o);
    void AlignLeft(const CRect& o);
    void AlignBottom(const CRect& o);
    void AlignRight(const CRect& o);
    void CenterV(const CRect& o);
    void CenterH(const CRect& o);
    void Center(const CRect& o);

    // a + (b - a) * t per edge, with t a rectangle of per-edge factors.
    static CRect Lerp(const CRect& t, const CRect& a, const CRect& b);
    // The result may be empty or inverted; it is not normalised.
    static CRect Intersection(const CRect& a, const CRect& b);
    static CRect Intersection(const CRect& a, const CRect& b, const CRect& c);
    static CRect Union(const CRect& a, const CRect& b);
    CRect Intersect(const CRect& o) { return *this = Intersection(*this, o); }
    CRect Unite(const CRect& o) { return *this = Union(*this, o); }
    // a's size placed at the origin, intersected with b.
    static CRect ClippedLocal(const CRect& a, const CRect& b);
    // Writes to out (room for four) the bands of a outside b: top, bottom, left, right, each only when
    // it is thicker than 0; the side bands fill the height between the top and bottom bands. Returns
    // their count: 0 when a lies inside b, 1 (a itself) when they do not overlap.
    [[nodiscard]] static int32_t Difference(const CRect& a, const CRect& b, CRect* out);
};

inline CRect operator+(CRect a, const CRect& b)
{
    return a += b;
}

inline CRect operator-(CRect a, const CRect& b)
{
    return a -= b;
}

inline CRect operator*(CRect a, const CRect& b)
{
    return a *= b;
}

inline CRect operator/(CRect a, const CRect& b)
{
    return a /= b;
}

inline CRect operator-(const CRect& a)
{
    return {-a.top, -a.left, -a.bottom, -a.right};
}

// Exact comparison, without tolerance.
inline bool operator==(const CRect& a, const CRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline bool operator!=(const CRect& a, const CRect& b)
{
    return !(a == b);
}

// Containment: a < b when a lies strictly inside b, a <= b when shared edges are allowed.
inline bool operator<(const CRect& a, const CRect& b)
{
    return a.top > b.top && a.left > b.left && a.bottom < b.bottom && a.right < b.right;
}

inline bool operator<=(const CRect& a, const CRect& b)
{
    return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

inline bool operator>(const CRect& a, const CRect& b)
{
    return b < a;
}

inline bool operator>=(const CRect& a, const CRect& b)
{
    return b <= a;
}

void PrintTo(const CRect& r, std::ostream* os);
