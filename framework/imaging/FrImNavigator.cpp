/*
 * Turns fractional (u, v) positions into pixel values of the navigator's area, in two families.
 * The nearest look-ups scale the position, truncate it, apply an edge rule and copy one pixel. The
 * linear look-ups, generated by macros, scale the position, split it into a cell index and a
 * weight for each axis, and pass these to the Blend method of the same rule, which picks four
 * neighbours for blend4_. They share the scale factors set in the constructor and the constant
 * colour, and change neither. The caller supplies base and rowBytes, which must describe the area
 * this navigator holds.
 */
#include "framework/imaging/FrImNavigator.h"

#include "framework/imaging/Image.h"

namespace {

// Does no bounds check: x and y must already lie in the area, because a negative value would turn
// into a huge size_t offset. The edge rules below see to that first.
const CImVector* Pixel(char* const base, uint32_t rowBytes, int64_t x, int64_t y)
{
    // Rows are rowBytes apart and pixels 4 bytes: with rowBytes 1024, pixel (3, 2) lies at 2 *
    // 1024 + 3 * 4 = 2060.
    return reinterpret_cast<const CImVector*>(base + size_t(y) * rowBytes + size_t(x) * 4);
}

// limit is the last valid index, not the count: for 8 pixels it is 7, so 8 becomes 7 and -3
// becomes 0.
int64_t Clamp(int64_t i, int64_t limit)
{
    return i < 0 ? 0 : i > limit ? limit : i;
}

// Tiling index in 0..n - 1; n must not be 0.
int64_t Wrap(int64_t i, int64_t n)
{
    // The remainder takes the sign of i, so negative positions need the correction below: -1 % 8
    // is -1, which becomes 7, while -8 % 8 is 0 and stays 0.
    const int64_t r = i % n;
    return r < 0 ? r + n : r;
}

// One channel across a cell: the top and bottom pairs along x, then the two along y, each step
// rounding toward minus infinity.
int32_t Blend8(int32_t a, int32_t b, int32_t c, int32_t d, int32_t fx, int32_t fy)
{
    // The shift floors negative products too: from 10 to 13 at weight 128, 384 >> 8 adds 1 and
    // gives 11; from 13 to 10, -384 >> 8 adds -2 and also gives 11. As weights end at 255, b is
    // approached but not fully reached: 0 to 255 at 255 gives 254.
    const int32_t top = a + ((b - a) * fx >> 8);
    const int32_t bottom = c + ((d - c) * fx >> 8);
    return top + ((bottom - top) * fy >> 8);
}

// The same kept at 1/256 of a level: 0..65280.
int32_t Blend16(int32_t a, int32_t b, int32_t c, int32_t d, int32_t fx, int32_t fy)
{
    // The x step is exact here, as nothing is shifted out: 10 and 13 at weight 128 give 2560 + 384
    // = 2944, which is 11.5 levels, where Blend8 keeps 11.
    const int32_t top = 256 * a + (b - a) * fx;
    const int32_t bottom = 256 * c + (d - c) * fx;
    // The only rounding step. The largest product, 65280 * 255, still fits in 32 bits.
    return top + ((bottom - top) * fy >> 8);
}

} // namespace

// The base class takes hold of the area first; the scales are then derived from its size, so the
// look-ups need no division.
CFrImNavigator::CFrImNavigator(
    CImage* image, const CiRect* area, const SReleasing& release, CHolder::ErrorProc errorProc)
    : CImNavigator(image, area, release, errorProc)
{
    m_uSoft = float(TotalX());
    m_vSoft = float(TotalY());
    m_xSoft = 1.0f / m_uSoft;
    m_ySoft = 1.0f / m_vSoft;
    // For a dimension of 256 pixels the soft scale is 256 and the hard scale 255, so u = 1 lands
    // exactly on the last pixel. For a single pixel the hard scale is 0 and every finite u maps to
    // column 0 with weight 0.
    m_uHard = float(LimitX());
    m_vHard = float(LimitY());
    m_xHard = 1.0f / m_uHard;
    m_yHard = 1.0f / m_vHard;
}

// Nearest -------------------------------------------------------------------------------------------

void CFrImNavigator::NearestS_(
    CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const
{
    // Rounding can carry a wrapped position onto W itself; the clamp keeps it on the last pixel.
    const int64_t x = Clamp(trunc_(norm_(u, one) * m_uSoft), LimitX());
    // A negative v wraps from the far end: over 8 rows with one = 1, -0.25 becomes 0.75 and reads
    // row 6.
    const int64_t y = Clamp(trunc_(norm_(v, one) * m_vSoft), LimitY());
    *out = *Pixel(base, rowBytes, x, y);
}

// The period goes unused because nothing wraps. Truncating toward zero is enough, since any
// negative position ends on the first pixel either way. With 8 columns u = 1 gives 8, clamped to
// 7; NaN becomes INT32_MIN and reads index 0.
void CFrImNavigator::NearestR_(
    CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float) const
{
    const int64_t x = Clamp(trunc_(u * m_uSoft), LimitX());
    const int64_t y = Clamp(trunc_(v * m_vSoft), LimitY());
    *out = *Pixel(base, rowBytes, x, y);
}

void CFrImNavigator::NearestC_(
    CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const
{
    // Adding one first makes positions just left of or above the area fall outside instead of
    // truncating onto its first pixel.
    const int64_t i = trunc_(u * m_uSoft + one);
    const int64_t j = trunc_(v * m_vSoft + one);
    // The indices are one-based here, hence the - 1 below. With 8 columns and one = 1, u = 0 gives
    // 1 and reads column 0, u = -0.05 gives trunc(0.6) = 0 and u = 1 gives 9, both outside. NaN
    // and out-of-range values arrive as INT32_MIN and also take the constant.
    if (i >= 1 && i <= int64_t(TotalX()) && j >= 1 && j <= int64_t(TotalY()))
        *out = *Pixel(base, rowBytes, i - 1, j - 1);
    else
        *out = m_constant;
}

// Cell blends ---------------------------------------------------------------------------------------

void CFrImNavigator::blend4_(CImVector* out, const CImVector* a, const CImVector* b, const CImVector* c,
    const CImVector* d, uint32_t fx, uint32_t fy)
{
    const int32_t x = int32_t(fx), y = int32_t(fy);
    // The casts lose nothing: each blend stays between the smallest and largest of its four
    // inputs.
    out->Set(uint8_t(Blend8(a->R_(), b->R_(), c->R_(), d->R_(), x, y)),
        uint8_t(Blend8(a->G_(), b->G_(), c->G_(), d->G_(), x, y)),
        uint8_t(Blend8(a->B_(), b->B_(), c->B_(), d->B_(), x, y)));
}

void CFrImNavigator::blend4_(CImVector64* out, const CImVector* a, const CImVector* b, const CImVector* c,
    const CImVector* d, uint32_t fx, uint32_t fy)
{
    const int32_t x = int32_t(fx), y = int32_t(fy);
    out->Set(uint32_t(Blend16(a->A_(), b->A_(), c->A_(), d->A_(), x, y)),
        uint32_t(Blend16(a->R_(), b->R_(), c->R_(), d->R_(), x, y)),
        uint32_t(Blend16(a->G_(), b->G_(), c->G_(), d->G_(), x, y)),
        uint32_t(Blend16(a->B_(), b->B_(), c->B_(), d->B_(), x, y)));
}

namespace {

// The cell's four pixels under each rule, in the order (X, Y), (X + 1, Y), (X, Y + 1), (X + 1, Y + 1).
struct SQuad {
    // Points into the image's own memory, so a quad is usable only while the navigator holds the
    // area.
    const CImVector* p[4];
};

// Columns and rows come in separately because an edge rule may break up the cell: tiling 8 columns
// at x = 7 pairs column 7 with column 0.
SQuad Quad(char* const base, uint32_t rowBytes, int64_t x0, int64_t x1, int64_t y0, int64_t y1)
{
    return {{Pixel(base, rowBytes, x0, y0), Pixel(base, rowBytes, x1, y0), Pixel(base, rowBytes, x0, y1),
        Pixel(base, rowBytes, x1, y1)}};
}

} // namespace

// The rules differ only in how they find the four neighbours. S wraps each index and R clamps it.
// CS tests each neighbour alone, bit 0 of k choosing the column and bit 1 the row, so the border
// fades into the constant: at x = -1 the left pair is constant and the right pair comes from
// column 0. CH blends only if the whole cell lies inside; with 8 columns x = 6 passes and x = 7
// does not. The sum x + 1 is formed in 64 bits so that it cannot overflow.
#define T55_FRIM_BLENDS(Out)                                                                                 \
    void CFrImNavigator::BlendS_(                                                                            \
        Out* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base, uint32_t rowBytes) const \
    {                                                                                                        \
        const int64_t w = TotalX(), h = TotalY();                                                            \
        const SQuad q = Quad(                                                                                \
            base, rowBytes, Wrap(x, w), Wrap(int64_t(x) + 1, w), Wrap(y, h), Wrap(int64_t(y) + 1, h));       \
        blend4_(out, q.p[0], q.p[1], q.p[2], q.p[3], fx, fy);                                                \
    }                                                                                                        \
    void CFrImNavigator::BlendH_(                                                                            \
        Out* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base, uint32_t rowBytes) const \
    {                                                                                                        \
        /* The hard mapping keeps the cell inside; the clamp only matters for a one-pixel dimension, */      \
        /* whose second neighbour has weight 0. */                                                           \
        BlendR_(out, x, y, fx, fy, base, rowBytes);                                                          \
    }                                                                                                        \
    void CFrImNavigator::BlendR_(                                                                            \
        Out* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base, uint32_t rowBytes) const \
    {                                                                                                        \
        const int64_t lx = LimitX(), ly = LimitY();                                                          \
        const SQuad q = Quad(base, rowBytes, Clamp(x, lx), Clamp(int64_t(x) + 1, lx), Clamp(y, ly),          \
            Clamp(int64_t(y) + 1, ly));                                                                      \
        blend4_(out, q.p[0], q.p[1], q.p[2], q.p[3], fx, fy);                                                \
    }                                                                                                        \
    void CFrImNavigator::BlendCS(                                                                            \
        Out* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base, uint32_t rowBytes) const \
    {                                                                                                        \
        const int64_t w = TotalX(), h = TotalY();                                                            \
        const CImVector* p[4];                                                                               \
        for (int k = 0; k < 4; ++k) {                                                                        \
            const int64_t px = int64_t(x) + (k & 1), py = int64_t(y) + (k >> 1);                             \
            p[k] = px >= 0 && px < w && py >= 0 && py < h ? Pixel(base, rowBytes, px, py) : &m_constant;     \
        }                                                                                                    \
        blend4_(out, p[0], p[1], p[2], p[3], fx, fy);                                                        \
    }                                                                                                        \
    void CFrImNavigator::BlendCH(                                                                            \
        Out* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base, uint32_t rowBytes) const \
    {                                                                                                        \
        if (x >= 0 && int64_t(x) + 1 < int64_t(TotalX()) && y >= 0 && int64_t(y) + 1 < int64_t(TotalY())) {  \
            const SQuad q = Quad(base, rowBytes, x, int64_t(x) + 1, y, int64_t(y) + 1);                      \
            blend4_(out, q.p[0], q.p[1], q.p[2], q.p[3], fx, fy);                                            \
        } else {                                                                                             \
            *out = Out(m_constant);                                                                          \
        }                                                                                                    \
    }

// One set for each output type; overload resolution on out picks the matching blend4_, so edge
// handling is the same at both precisions.
T55_FRIM_BLENDS(CImVector)
T55_FRIM_BLENDS(CImVector64)
#undef T55_FRIM_BLENDS

// Bilinear look-ups ---------------------------------------------------------------------------------

// Soft and hard wraps leave a position in [0, size), so its plain fraction serves; the unwrapped
// rules take the fraction wrapped into [0, 1).
#define T55_FRIM_LINEAR(Out, Name, Blend, MapX, MapY, wrapFraction)                                          \
    void CFrImNavigator::Name(Out* out, float u, float v, char* const base, uint32_t rowBytes, float one)    \
        const                                                                                                \
    {                                                                                                        \
        const float x = MapX, y = MapY;                                                                      \
        const float fx = wrapFraction ? norm_(x, one) : frem_(x);                                            \
        const float fy = wrapFraction ? norm_(y, one) : frem_(y);                                            \
        Blend(out, flor_(x, one), flor_(y, one), uint32_(fx * 256.0f) & 0xFF, uint32_(fy * 256.0f) & 0xFF,   \
            base, rowBytes);                                                                                 \
    }

#define T55_FRIM_LINEARS(Out)                                                                                \
    T55_FRIM_LINEAR(Out, LinearS_, BlendS_, norm_(u, one) * m_uSoft, norm_(v, one) * m_vSoft, false)         \
    T55_FRIM_LINEAR(Out, LinearH_, BlendH_, norm_(u, one) * m_uHard, norm_(v, one) * m_vHard, false)         \
    T55_FRIM_LINEAR(Out, LinearR_, BlendR_, u* m_uHard, v* m_vHard, true)                                    \
    T55_FRIM_LINEAR(Out, LinearCS, BlendCS, u* m_uHard, v* m_vHard, true)                                    \
    T55_FRIM_LINEAR(Out, LinearCH, BlendCH, u* m_uHard, v* m_vHard, true)

T55_FRIM_LINEARS(CImVector)
T55_FRIM_LINEARS(CImVector64)
#undef T55_FRIM_LINEARS
#undef T55_FRIM_LINEAR
