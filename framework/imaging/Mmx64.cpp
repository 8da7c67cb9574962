#include "framework/imaging/Mmx64.h"

#include "framework/foundation/2iVector.h"
#include "framework/imaging/ImVector.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Constant-initialised, so that loops run from other libraries' start-up already see the switch;
// the switch starts as the capability.
constinit unsigned char mmx64::hasmmx_ = mmx64::HasMMX_();
constinit unsigned char mmx64::hasmmx = mmx64::HasMMX_();

namespace {

// The four neighbours of one bilinear sample and its 8-bit fractions (weights of the right column
// and of the lower row).
struct SQuad {
    uint32_t p00 = 0, p01 = 0, p10 = 0, p11 = 0;
    uint32_t fx = 0, fy = 0;
};

uint32_t Load32(const char* at)
{
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Reads the neighbours at `at0` (upper row) and `at1` (lower row); a neighbour whose weight is 0 is
// not read, so a sample on the last column or row never touches memory past the image.
SQuad Fetch(const char* at0, const char* at1, uint32_t fx, uint32_t fy)
{
    SQuad q;
    q.fx = fx;
    q.fy = fy;
    q.p00 = Load32(at0);
    q.p01 = fx ? Load32(at0 + 4) : q.p00;
    if (fy) {
        q.p10 = Load32(at1);
        q.p11 = fx ? Load32(at1 + 4) : q.p10;
    } else {
        q.p10 = q.p00;
        q.p11 = q.p01;
    }
    return q;
}

// The same within one image whose rows are rowBytes apart.
SQuad FetchIn(const char* at, size_t rowBytes, uint32_t fx, uint32_t fy)
{
    return Fetch(at, fy ? at + rowBytes : at, fx, fy);
}

// a + ((b - a) * f >> 8) on all four channels.
uint32_t Lerp4(uint32_t a, uint32_t b, uint32_t f)
{
    CImVector v(a);
    v.BlendARGB(f, b);
    return v.Get();
}

// Horizontal by fx on both rows, then vertical by fy.
uint32_t Bilinear1(const SQuad& q)
{
    return Lerp4(Lerp4(q.p00, q.p01, q.fx), Lerp4(q.p10, q.p11, q.fx), q.fy);
}

// Four samples at once. Each 16-bit lane holds a channel difference times its fraction modulo 2^16;
// its high byte added back modulo 256 is exactly the rounded-down blend, so this matches Bilinear1.
void Bilinear4(const SQuad* q, uint32_t* out)
{
#if defined(__SSE2__)
    alignas(16) uint32_t p00[4], p01[4], p10[4], p11[4];
    for (int k = 0; k < 4; ++k) {
        p00[k] = q[k].p00;
        p01[k] = q[k].p01;
        p10[k] = q[k].p10;
        p11[k] = q[k].p11;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    auto pair = [](uint32_t f0, uint32_t f1) {
        return _mm_set_epi16(
            short(f1), short(f1), short(f1), short(f1), short(f0), short(f0), short(f0), short(f0));
    };
    auto lerp = [low](__m128i a, __m128i b, __m128i f) {
        const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(b, a), f);
        return _mm_and_si128(_mm_add_epi16(a, _mm_srli_epi16(product, 8)), low);
    };
    const __m128i fx[2] = {pair(q[0].fx, q[1].fx), pair(q[2].fx, q[3].fx)};
    const __m128i fy[2] = {pair(q[0].fy, q[1].fy), pair(q[2].fy, q[3].fy)};
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(p00));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(p01));
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(p10));
    const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(p11));
    __m128i result[2];
    for (int h = 0; h < 2; ++h) {
        auto widen = [h, zero](__m128i v) {
            return h == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
        };
        const __m128i top = lerp(widen(a), widen(b), fx[h]);
        const __m128i bottom = lerp(widen(c), widen(d), fx[h]);
        result[h] = lerp(top, bottom, fy[h]);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(result[0], result[1]));
#else
    for (int k = 0; k < 4; ++k)
        out[k] = Bilinear1(q[k]);
#endif
}

// The sample of output pixel i of BiLine, whose source column is X (16.16).
SQuad BiLineSample(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t X)
{
    const uint32_t j = X >> 16;
    return Fetch(reinterpret_cast<const char*>(row0 + j), reinterpret_cast<const char*>(row1 + j),
        (X >> 8) & 0xFF, wy);
}

const char* TransAt(const char* src, uint32_t rowBytes, uint32_t u, uint32_t v)
{
    return src + size_t(v >> 12) * rowBytes + size_t(u >> 12) * 4;
}

SQuad TransSample(const char* src, uint32_t rowBytes, uint32_t u, uint32_t v)
{
    return FetchIn(TransAt(src, rowBytes, u, v), rowBytes, (u >> 4) & 0xFF, (v >> 4) & 0xFF);
}

// The 16 sample positions of a liquid tile, row by row, in 1/256 pixel.
struct STilePositions {
    int64_t x[16], y[16];
};

STilePositions TilePositions(uint32_t width, uint32_t tileRow, uint32_t tileColumn, uint32_t height,
    const int32_t* grid, uint32_t gridStride)
{
    const int64_t maxX = std::max<int64_t>(int64_t(width) * 256 - 257, 0);
    const int64_t maxY = std::max<int64_t>(int64_t(height) * 256 - 257, 0);
    const int64_t baseX = int64_t(tileColumn) * 1024;
    const int64_t baseY = int64_t(tileRow) * 1024;
    // Corners top left, top right, bottom left, bottom right; the grid holds displacements.
    const int32_t* corner[4] = {grid, grid + 2, grid + gridStride, grid + gridStride + 2};
    int64_t cx[4], cy[4];
    for (int k = 0; k < 4; ++k) {
        cx[k] = std::clamp<int64_t>(corner[k][0] + baseX + ((k & 1) ? 1024 : 0), 0, maxX);
        cy[k] = std::clamp<int64_t>(corner[k][1] + baseY + ((k & 2) ? 1024 : 0), 0, maxY);
    }
    // Quarter steps along the top edge and down the left edge, the cross term in sixteenths.
    const int64_t stepX = (cx[1] - cx[0]) >> 2, downX = (cx[2] - cx[0]) >> 2;
    const int64_t stepY = (cy[1] - cy[0]) >> 2, downY = (cy[2] - cy[0]) >> 2;
    const int64_t crossX = (cx[3] - cx[2] - cx[1] + cx[0]) >> 4;
    const int64_t crossY = (cy[3] - cy[2] - cy[1] + cy[0]) >> 4;
    STilePositions p;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Rounding the steps down can leave a position just outside the corners' range.
            p.x[i * 4 + j] = std::clamp<int64_t>(cx[0] + j * stepX + i * downX + i * j * crossX, 0, maxX);
            p.y[i * 4 + j] = std::clamp<int64_t>(cy[0] + j * stepY + i * downY + i * j * crossY, 0, maxY);
        }
    return p;
}

SQuad TileSample(const uint32_t* src, uint32_t width, int64_t x, int64_t y)
{
    const char* at = reinterpret_cast<const char*>(src + size_t(y >> 8) * width + size_t(x >> 8));
    return FetchIn(at, size_t(width) * 4, uint32_t(x & 0xFF), uint32_t(y & 0xFF));
}

} // namespace

int32_t mmx64::AlphaBlend(CImVector*, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

void mmx64::BiLine(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t x, uint32_t dx,
    uint32_t* dst, uint32_t n)
{
    if (hasmmx)
        BiLineMMX_(row0, row1, wy, x, dx, dst, n);
    else
        BiLineCPP_(row0, row1, wy, x, dx, dst, n);
}

void mmx64::BiLineMMX_(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t x, uint32_t dx,
    uint32_t* dst, uint32_t n)
{
    uint32_t i = 0;
    SQuad group[4];
    for (; i + 4 <= n; i += 4) {
        for (int k = 0; k < 4; ++k, x += dx)
            group[k] = BiLineSample(row0, row1, wy, x);
        Bilinear4(group, dst + i);
    }
    for (; i < n; ++i, x += dx)
        dst[i] = Bilinear1(BiLineSample(row0, row1, wy, x));
}

void mmx64::BiLineCPP_(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t x, uint32_t dx,
    uint32_t* dst, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i, x += dx)
        dst[i] = Bilinear1(BiLineSample(row0, row1, wy, x));
}

void mmx64::TransLine(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v, int32_t du,
    int32_t dv, uint32_t last)
{
    if (hasmmx)
        TransLineMMX_(dst, src, rowBytes, u, v, du, dv, last);
    else
        TransLineCPP_(dst, src, rowBytes, u, v, du, dv, last);
}

void mmx64::TransLineMMX_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
    int32_t du, int32_t dv, uint32_t last)
{
    const uint64_t count = uint64_t(last) + 1;
    uint64_t i = 0;
    SQuad group[4];
    for (; i + 4 <= count; i += 4) {
        for (int k = 0; k < 4; ++k, u += uint32_t(du), v += uint32_t(dv))
            group[k] = TransSample(src, rowBytes, u, v);
        Bilinear4(group, dst + i);
    }
    for (; i < count; ++i, u += uint32_t(du), v += uint32_t(dv))
        dst[i] = Bilinear1(TransSample(src, rowBytes, u, v));
}

void mmx64::TransLineCPP_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
    int32_t du, int32_t dv, uint32_t last)
{
    const uint64_t count = uint64_t(last) + 1;
    for (uint64_t i = 0; i < count; ++i, u += uint32_t(du), v += uint32_t(dv))
        dst[i] = Bilinear1(TransSample(src, rowBytes, u, v));
}

void mmx64::TransLineBlend(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
    int32_t du, int32_t dv, uint32_t last)
{
    if (hasmmx)
        TransLineBlendMMX_(dst, src, rowBytes, u, v, du, dv, last);
    else
        TransLineBlendCPP_(dst, src, rowBytes, u, v, du, dv, last);
}

void mmx64::TransLineBlendMMX_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
    int32_t du, int32_t dv, uint32_t last)
{
    TransLineBlendCPP_(dst, src, rowBytes, u, v, du, dv, last);
}

void mmx64::TransLineBlendCPP_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
    int32_t du, int32_t dv, uint32_t last)
{
    const uint64_t count = uint64_t(last) + 1;
    for (uint64_t i = 0; i < count; ++i, u += uint32_t(du), v += uint32_t(dv)) {
        CImVector d(dst[i]);
        d.Blend(Bilinear1(TransSample(src, rowBytes, u, v)));
        dst[i] = d.Get();
    }
}

void mmx64::LiquidTileAAI(uint32_t width, uint32_t* dst, const uint32_t* src, uint32_t tileRow,
    uint32_t tileColumn, uint32_t height, const int32_t* grid, uint32_t gridStride)
{
    if (hasmmx)
        LiquidTileMMX_(width, dst, src, tileRow, tileColumn, height, grid, gridStride);
    else
        LiquidTileCPP_(width, dst, src, tileRow, tileColumn, height, grid, gridStride);
}

void mmx64::LiquidTileMMX_(uint32_t width, uint32_t* dst, const uint32_t* src, uint32_t tileRow,
    uint32_t tileColumn, uint32_t height, const int32_t* grid, uint32_t gridStride)
{
    const STilePositions p = TilePositions(width, tileRow, tileColumn, height, grid, gridStride);
    SQuad group[4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            group[j] = TileSample(src, width, p.x[i * 4 + j], p.y[i * 4 + j]);
        Bilinear4(group, dst + size_t(i) * width);
    }
}

void mmx64::LiquidTileCPP_(uint32_t width, uint32_t* dst, const uint32_t* src, uint32_t tileRow,
    uint32_t tileColumn, uint32_t height, const int32_t* grid, uint32_t gridStride)
{
    const STilePositions p = TilePositions(width, tileRow, tileColumn, height, grid, gridStride);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            dst[size_t(i) * width + j] = Bilinear1(TileSample(src, width, p.x[i * 4 + j], p.y[i * 4 + j]));
}

void mmx64::LiquidBlend(const C2iVector* a, const C2iVector* b, const C2iVector* c, const C2iVector* d,
    C2iVector* out, int32_t wa, int32_t wb, int32_t wc, int32_t wd, uint32_t n)
{
    if (hasmmx)
        LiquidBlendMMX_(a, b, c, d, out, wa, wb, wc, wd, n);
    else
        LiquidBlendCPP_(a, b, c, d, out, wa, wb, wc, wd, n);
}

void mmx64::LiquidBlendMMX_(const C2iVector* a, const C2iVector* b, const C2iVector* c, const C2iVector* d,
    C2iVector* out, int32_t wa, int32_t wb, int32_t wc, int32_t wd, uint32_t n)
{
    // Each coordinate shifted right by 6 and each weight cut to a signed 16-bit lane; the four
    // products add up in 32 bits with wrap-around, as a multiply-add of 16-bit lanes does.
    auto lane = [](int32_t v) { return int32_t(int16_t(uint16_t(uint32_t(v)))); };
    const int32_t w[4] = {lane(wa), lane(wb), lane(wc), lane(wd)};
    auto sum = [&w, &lane](int32_t p, int32_t q, int32_t r, int32_t s) {
        const uint32_t total = uint32_t(lane(p >> 6) * w[0]) + uint32_t(lane(q >> 6) * w[1])
            + uint32_t(lane(r >> 6) * w[2]) + uint32_t(lane(s >> 6) * w[3]);
        return int32_t(total) >> 2;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t x = sum(a[i].x, b[i].x, c[i].x, d[i].x);
        const int32_t y = sum(a[i].y, b[i].y, c[i].y, d[i].y);
        out[i].Set(x, y);
    }
}

void mmx64::LiquidBlendCPP_(const C2iVector* a, const C2iVector* b, const C2iVector* c, const C2iVector* d,
    C2iVector* out, int32_t wa, int32_t wb, int32_t wc, int32_t wd, uint32_t n)
{
    // Signed 32-bit sums that wrap around, then an arithmetic shift.
    auto sum = [=](int32_t p, int32_t q, int32_t r, int32_t s) {
        const uint32_t total = uint32_t(p) * uint32_t(wa) + uint32_t(q) * uint32_t(wb)
            + uint32_t(r) * uint32_t(wc) + uint32_t(s) * uint32_t(wd);
        return int32_t(total) >> 8;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t x = sum(a[i].x, b[i].x, c[i].x, d[i].x);
        const int32_t y = sum(a[i].y, b[i].y, c[i].y, d[i].y);
        out[i].Set(x, y);
    }
}
