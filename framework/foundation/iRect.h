#pragma once

#include "framework/foundation/2iVector.h"
#include "platform/WinGeometry.h"

#include <cstdint>
#include <iosfwd>

// An integer rectangle in the order top, left, bottom, right. It covers the columns left up to but not
// including right and the rows top up to but not including bottom; it is empty when top >= bottom or
// left >= right. The ordering operators mean containment.
class CiRect {
public:
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    CiRect() = default;
    explicit CiRect(int32_t v)
        : top(v)
        , left(v)
        , bottom(v)
        , right(v)
    {
    }
    CiRect(int32_t top_, int32_t left_, int32_t bottom_, int32_t right_)
        : top(top_)
        , left(left_)
        , bottom(bottom_)
        , right(right_)
    {
    }
    // The empty rectangle at a point.
    explicit CiRect(const C2iVector& p)
        : top(p.y)
        , left(p.x)
        , bottom(p.y)
        , right(p.x)
    {
    }
    // From the top-left corner a to the bottom-right corner b.
    CiRect(const C2iVector& a, const C2iVector& b)
        : top(a.y)
        , left(a.x)
        , bottom(b.y)
        , right(b.x)
    {
    }
    CiRect(const tagRECT& r)
        : top(r.top)
        , left(r.left)
        , bottom(r.bottom)
        , right(r.right)
    {
    }
    operator tagRECT() const { return {left, top, right, bottom}; }

    int32_t* Access() { return &top; }
    const int32_t* Access() const { return &top; }
    void Get(int32_t& top_, int32_t& left_, int32_t& bottom_, int32_t& right_) const;
    void Set(int32_t top_, int32_t left_, int32_t bottom_, int32_t right_);

    CiRect& operator+=(const CiRect& o);
    CiRect& operator-=(const CiRect& o);
    CiRect& operator*=(const CiRect& o);
    CiRect& operator/=(const CiRect& o);

    [[nodiscard]] int32_t Width() const { return Sub32_(right, left); }
    [[nodiscard]] int32_t Height() const { return Sub32_(bottom, top); }
    void SetWidth(int32_t width) { right = Add32_(left, width); }
    void SetHeight(int32_t height) { bottom = Add32_(top, height); }
    C2iVector TopLeft() const { return {left, top}; }
    C2iVector TopRight() const { return {right, top}; }
    C2iVector BottomLeft() const { return {left, bottom}; }
    C2iVector BottomRight() const { return {right, bottom}; }
    // The middle point, each coordinate's division truncating toward zero.
    C2iVector Center() const { return {Div32_(Add32_(left, right), 2), Div32_(Add32_(top, bottom), 2)}; }
    C2iVector Diagonal() const { return {Width(), Height()}; }
    bool Empty() const { return top >= bottom || left >= right; }
    bool NotEmpty() const { return !Empty(); }

    // Closed test: the right and bottom edges count as inside.
    bool Encloses(const C2iVector& p) const
    {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    // Open test: no edge counts as inside.
    bool Contains(const C2iVector& p) const { return left < p.x && p.x < right && top < p.y && p.y < bottom; }
    // Half-open test: the left and top edges are inside, the right and bottom edges outside.
    bool InOpenR(const C2iVector& p) const
    {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
    // The point tests applied to both the top-left and the bottom-right corner of r.
    bool Encloses(const CiRect& r) const { return Encloses(r.TopLeft()) && Encloses(r.BottomRight()); }
    bool Contains(const CiRect& r) const { return Contains(r.TopLeft()) && Contains(r.BottomRight()); }
    bool InOpenR(const CiRect& r) const { return InOpenR(r.TopLeft()) && InOpenR(r.BottomRight()); }

    void Offset(int32_t dx, int32_t dy);
    void Offset(const C2iVector& d) { Offset(d.x, d.y); }
    // Insets every edge: positive values shrink the rectangle, negative values grow it.
    void Stretch(int32_t dx, int32_t dy);
    void Stretch(const C2iVector& d) { Stretch(d.x, d.y); }
    // Per-edge minimum or maximum, not an intersection or union.
    void Minimize(const CiRect& o);
    void Maximize(const CiRect& o);

    // Movers: keep the size and bring one edge, or the middle, to the other rectangle's.
    void AlignTop(const CiRect& o);
    void AlignLeft(const CiRect& o);
    void AlignBottom(const CiRect& o);
    void AlignRight(const CiRect& o);
    void CenterV(const CiRect& o);
    void CenterH(const CiRect& o);
    void Center(const CiRect& o);

    // The result may be empty or inverted; it is not normalised.
    static CiRect Intersection(const CiRect& a, const CiRect& b);
    static CiRect Intersection(const CiRect& a, const CiRect& b, const CiRect& c);
    // Empty rectangles take part like any other.
    static CiRect Union(const CiRect& a, const CiRect& b);
    CiRect Intersect(const CiRect& o) { return *this = Intersection(*this, o); }
    CiRect Unite(const CiRect& o) { return *this = Union(*this, o); }
    // a's size placed at the origin, intersected with b.
    static CiRect ClippedLocal(const CiRect& a, const CiRect& b);
    // Writes to out (room for four) the bands of a outside b: top, bottom, left, right, each only when
    // it is not empty; the side bands fill the height between the top and bottom bands. Returns their
    // count: 0 when a lies inside b, 1 (a itself) when they do not overlap.
    [[nodiscard]] static int32_t Difference(const CiRect& a, const CiRect& b, CiRect* out);
};

inline CiRect operator+(CiRect a, const CiRect& b)
{
    return a += b;
}

inline CiRect operator-(CiRect a, const CiRect& b)
{
    return a -= b;
}

inline CiRect operator*(CiRect a, const CiRect& b)
{
    return a *= b;
}

inline CiRect operator/(CiRect a, const CiRect& b)
{
    return a /= b;
}

inline CiRect operator-(const CiRect& a)
{
    return {Neg32_(a.top), Neg32_(a.left), Neg32_(a.bottom), Neg32_(a.right)};
}

inline bool operator==(const CiRect& a, const CiRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline bool operator!=(const CiRect& a, const CiRect& b)
{
    return !(a == b);
}

// Containment: a < b when a lies strictly inside b, a <= b when shared edges are allowed.
inline bool operator<(const CiRect& a, const CiRect& b)
{
    return a.top > b.top && a.left > b.left && a.bottom < b.bottom && a.right < b.right;
}

inline bool operator<=(const CiRect& a, const CiRect& b)
{
    return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

inline bool operator>(const CiRect& a, const CiRect& b)
{
    return b < a;
}

inline bool operator>=(const CiRect& a, const CiRect& b)
{
    return b <= a;
}

void PrintTo(const CiRect& r, std::ostream* os);
