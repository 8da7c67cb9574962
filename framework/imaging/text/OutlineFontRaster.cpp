// The outline glyph rasterizer. Pixel (x, y) has its centre at the point (x, y); every segment is cut
// with the horizontal and vertical lines through the pixel centres, crossings pair up into inside
// spans (even-odd), and two passes build an 8-bit map of 255 minus coverage with 1/256-pixel
// precision, which is then blended into the image. All memory is the seven shared work buffers.
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/SmNavigator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Map, column counts, column storage, column list pointers, row counts, row storage, row list
// pointers.
enum EBuffer : size_t { kMap, kColCounts, kColStore, kColLists, kRowCounts, kRowStore, kRowLists, kBuffers };

std::array<CSpoolMem*, kBuffers> buffers {};

uint64_t BufferBytes(size_t which, uint64_t w, uint64_t h)
{
    switch (which) {
    case kMap:
        return w * h;
    case kColCounts:
        return w;
    case kColStore:
        return (w + 3) * COutlineFont::kListBytes;
    case kColLists:
        return w * sizeof(float*);
    case kRowCounts:
        return h;
    case kRowStore:
        return (h + 3) * COutlineFont::kListBytes;
    default:
        return h * sizeof(float*);
    }
}

uint8_t* Bytes(size_t which)
{
    return reinterpret_cast<uint8_t*>(buffers[which]->Get());
}

// Truncation toward zero of a map position in 1/256 pixel, kept within what an int32 holds.
int32_t Fixed256(float v)
{
    const double d = double(v) * 256.0;
    if (!(d == d))
        return INT32_MIN;
    return int32_t(std::trunc(std::clamp(d, -2147483392.0, 2147483392.0)));
}

} // namespace

// Work buffers ---------------------------------------------------------------------------------------

bool COutlineFont::Initialize()
{
    bool ok = true;
    for (CSpoolMem*& b : buffers) {
        if (!b && PoolCreate(b, 0) != kErrNone)
            ok = false;
        ok = ok && b && b->IsValid();
    }
    return ok;
}

void COutlineFont::Terminate()
{
    for (CSpoolMem*& b : buffers) {
        delete b;
        b = nullptr;
    }
}

bool COutlineFont::HoldBuffers(uint32_t width, uint32_t height)
{
    for (size_t i = 0; i < kBuffers; ++i) {
        const uint64_t need = BufferBytes(i, width, height);
        if (!buffers[i] || need > 0xFFFFFFFFu)
            return false;
        if (buffers[i]->Size() < need && !buffers[i]->Resize(uint32_t(need), {.keep = true}))
            return false;
    }
    for (size_t i = 0; i < kBuffers; ++i) {
        if (!buffers[i]->Hold()) {
            ReleaseBuffers();
            return false;
        }
        if (i == kMap)
            std::memset(Bytes(kMap), 255, size_t(width) * height);
        else if (i == kColLists)
            std::memset(Bytes(kColCounts), 0, width);
        else if (i == kRowLists)
            std::memset(Bytes(kRowCounts), 0, height);
    }
    return true;
}

void COutlineFont::ReleaseBuffers()
{
    for (CSpoolMem* b : buffers)
        if (b && b->IsHeld())
            static_cast<void>(b->Release());
}

// Segments -------------------------------------------------------------------------------------------

float COutlineFont::OffScanLine(float v)
{
    const double d = v;
    if (std::trunc(d - 1.0 / 256) != std::trunc(d + 1.0 / 256))
        return float(d + 1.0 / 64);
    return v;
}

void COutlineFont::AddLine(const CSmNavigator& map, float x0, float y0, float x1, float y1,
    uint8_t* colCounts, float** colLists, uint8_t* rowCounts, float** rowLists)
{
    AddLine_(map, OffScanLine(x0), OffScanLine(y0), OffScanLine(x1), OffScanLine(y1), colCounts, colLists,
        rowCounts, rowLists);
}

void COutlineFont::AddLine_(const CSmNavigator& map, float x0, float y0, float x1, float y1,
    uint8_t* colCounts, float** colLists, uint8_t* rowCounts, float** rowLists)
{
    const uint32_t w = map.TotalX();
    const uint32_t h = map.TotalY();
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return;
    if (x1 != x0) {
        const double step = 1.0 / (double(x1) - x0);
        const uint32_t first = uint32_t(std::clamp(std::floor(std::min(x0, x1)), 0.0f, float(w)));
        const uint32_t last = uint32_t(std::clamp(std::ceil(std::max(x0, x1)), 0.0f, float(w)));
        for (uint32_t i = first; i < last; ++i) {
            const double t = (double(i) - x0) * step;
            if (t > 0 && t < 1)
                AddCrossing(colCounts, colLists, i, float(y0 + t * (double(y1) - y0)));
        }
    }
    if (y1 != y0) {
        const double step = 1.0 / (double(y1) - y0);
        const uint32_t first = uint32_t(std::clamp(std::floor(std::min(y0, y1)), 0.0f, float(h)));
        const uint32_t last = uint32_t(std::clamp(std::ceil(std::max(y0, y1)), 0.0f, float(h)));
        for (uint32_t j = first; j < last; ++j) {
            const double t = (double(j) - y0) * step;
            if (t > 0 && t < 1)
                AddCrossing(rowCounts, rowLists, j, float(x0 + t * (double(x1) - x0)));
        }
    }
}

void COutlineFont::AddQuad(const CSmNavigator& map, float x0, float y0, float cx, float cy, float x1,
    float y1, uint8_t* colCounts, float** colLists, uint8_t* rowCounts, float** rowLists)
{
    x0 = OffScanLine(x0);
    y0 = OffScanLine(y0);
    x1 = OffScanLine(x1);
    y1 = OffScanLine(y1);
    const auto ax = float(double(x0) + x1 - 2.0 * cx);
    const auto bx = float(2.0 * (double(cx) - x0));
    const auto ay = float(double(y0) + y1 - 2.0 * cy);
    const auto by = float(2.0 * (double(cy) - y0));
    if (std::fabs(ax) < 0.01f || std::fabs(ay) < 0.01f) {
        AddLine_(map, x0, y0, x1, y1, colCounts, colLists, rowCounts, rowLists);
        return;
    }
    // The curve lies within its control points' hull, so no column below the least x is crossed.
    {
        const float bc[2] = {float(double(bx) / ax), float(double(x0) / ax)};
        const float k[4] = {0.0f, ay, by, y0};
        CalcXSects2(
            float(1.0 / ax), bc, std::min(x0, std::min(cx, x1)), k, map.TotalX(), colCounts, colLists);
    }
    {
        const float bc[2] = {float(double(by) / ay), float(double(y0) / ay)};
        const float k[4] = {0.0f, ax, bx, x0};
        CalcYSects2(
            float(1.0 / ay), bc, std::min(y0, std::min(cy, y1)), k, map.TotalY(), rowCounts, rowLists);
    }
}

namespace {

float Cubic(const float* k, double t)
{
    return float(((double(k[0]) * t + k[1]) * t + k[2]) * t + k[3]);
}

bool Roots(float bf, float c, float* roots)
{
    const double b = bf;
    const double d = b * b - 4.0 * c;
    if (!(d > 0))
        return false;
    const double s = std::sqrt(d);
    roots[0] = float((-b - s) / 2);
    roots[1] = float((s - b) / 2);
    return true;
}

// What solving one line shows of the lines whose constant is at least (kNoneAbove) or at most
// (kNoneBelow) its own. With b fixed, every step of Roots is monotone in c and rounds monotonically,
// so the smaller root never falls and the larger never rises as c grows, and the discriminant never
// grows: once the roots miss (0, 1) on one side or there are none, a larger c has none in it either;
// once they straddle [0, 1], a smaller c straddles it too.
enum class ELine { kUnknown, kNoneAbove, kNoneBelow };

ELine SolveLine(float b, float c, const float* k, uint32_t line, uint8_t* counts, float** lists)
{
    float roots[2];
    if (!Roots(b, c, roots))
        return ELine::kNoneAbove;
    bool crossed = false;
    for (const float t : roots)
        if (t > 0 && t < 1) {
            COutlineFont::AddCrossing(counts, lists, line, Cubic(k, t));
            crossed = true;
        }
    if (crossed)
        return ELine::kUnknown;
    if (roots[0] >= 1 || roots[1] <= 0)
        return ELine::kNoneAbove;
    return roots[0] <= 0 && roots[1] >= 1 ? ELine::kNoneBelow : ELine::kUnknown;
}

} // namespace

// Line n solves t t + b t + (c - n step) = 0, the constant dropping by one step per line and
// rounded to float each time. The constant is monotone in n (falling for a positive step), so no
// line before one that shows none on that side is crossed, and none after one that shows none on
// the other. The constants of the lines well below low are counted off unsolved; when the first
// line solved does not show that they are clear, they are solved as well. Solving stops at the
// first line past the curve.
void COutlineFont::CalcXSects2(
    float step, const float* bc, float low, const float* k, uint32_t n, uint8_t* counts, float** lists)
{
    const float b = bc[0];
    float c = bc[1];
    const auto next = [step](float v) { return float(double(v) - step); };
    if (!(std::isfinite(b) && std::isfinite(c) && std::isfinite(step))) {
        for (uint32_t line = 0; line < n; ++line, c = next(c))
            SolveLine(b, c, k, line, counts, lists);
        return;
    }
    const ELine before = step >= 0 ? ELine::kNoneAbove : ELine::kNoneBelow;
    const ELine after = step >= 0 ? ELine::kNoneBelow : ELine::kNoneAbove;
    uint32_t line = 0;
    if (n > 1 && low >= 2) {
        const uint32_t first = low < float(n) ? uint32_t(low) - 1 : n - 1;
        for (; line < first; ++line)
            c = next(c);
        const ELine shown = SolveLine(b, c, k, line, counts, lists);
        if (shown != before) {
            float e = bc[1];
            for (uint32_t early = 0; early < first; ++early, e = next(e))
                if (SolveLine(b, e, k, early, counts, lists) == after)
                    return;
        }
        if (shown == after)
            return;
        ++line;
        c = next(c);
    }
    for (; line < n; ++line, c = next(c))
        if (SolveLine(b, c, k, line, counts, lists) == after)
            return;
}

bool COutlineFont::SolveQuadN(const float* bc, float* roots)
{
    return Roots(bc[0], bc[1], roots);
}

void COutlineFont::CalcXSects1(
    float step, float start, const float* k, uint32_t n, uint8_t* counts, float** lists)
{
    for (uint32_t line = 0; line < n; ++line) {
        const double t = double(line) * step - start;
        if (t > 0 && t < 1)
            AddCrossing(counts, lists, line, Cubic(k, t));
    }
}

void COutlineFont::SortSolns(uint32_t n, uint8_t* counts, float** lists)
{
    for (uint32_t line = 0; line < n; ++line) {
        float* v = lists[line];
        const uint32_t c = counts[line];
        for (uint32_t i = 0; i + 1 < c; ++i) {
            uint32_t least = i;
            for (uint32_t j = i + 1; j < c; ++j)
                if (v[j] < v[least])
                    least = j;
            std::swap(v[i], v[least]);
        }
    }
}

// Coverage -------------------------------------------------------------------------------------------

namespace {

// The ends of one span in 1/256 pixel along a line of n cells, or false when it lies off the line.
struct SSpan {
    int32_t ca, fa, cb, fb;
};

bool SpanOf(float a, float b, uint32_t n, SSpan& s)
{
    int32_t A = Fixed256(a);
    int32_t B = Fixed256(b);
    const int64_t last = 256 * int64_t(n) - 1;
    if (B < 0 || A > last)
        return false;
    A = std::max(A, -256);
    B = int32_t(std::min<int64_t>(B, 256 * int64_t(n) + 255));
    s = {A >> 8, A & 0xFF, B >> 8, B & 0xFF};
    return true;
}

uint8_t& Cell(CSmNavigator& map, int32_t x, int32_t y)
{
    return *reinterpret_cast<uint8_t*>(map.B_() + size_t(y) * map.R_() + size_t(x));
}

void Lower(uint8_t& cell, int32_t v)
{
    cell = uint8_t(std::min<int32_t>(cell, v));
}

// How much of the unit interval around centre c (in 1/256 pixel) the span from a to b covers, 0 to 256.
int32_t Overlap(int32_t a, int32_t b, int32_t c)
{
    const int32_t lo = std::max(a, c * 256 - 128);
    const int32_t hi = std::min(b, c * 256 + 128);
    return std::clamp(hi - lo, 0, 256);
}

// Adds coverage (0 to 256) to a map cell, which holds 255 minus coverage with 255 standing for none.
void Cover(uint8_t& cell, int32_t coverage)
{
    if (coverage > 0)
        cell = uint8_t(std::clamp((cell == 255 ? 256 : int32_t(cell)) - coverage, 0, 255));
}

// A cell's coverage raised to at least, or lowered to at most, the given one (0 to 255).
void Raise255(uint8_t& cell, int32_t coverage)
{
    cell = uint8_t(std::min<int32_t>(cell, 255 - coverage));
}

void Lower255(uint8_t& cell, int32_t coverage)
{
    cell = uint8_t(std::max<int32_t>(cell, 255 - coverage));
}

// Whether a span end in the next column, over the rows inner and outer, ends what the row pass
// filled in column c too: c's centre line runs clear of the shape there and the row pass left the
// outer row of c empty.
bool EndsBeside(CSmNavigator& map, const uint8_t* counts, const float* const* lists, int32_t c, int32_t inner,
    int32_t outer)
{
    if (outer >= 0 && outer < int32_t(map.TotalY()) && Cell(map, c, outer) != 255)
        return false;
    const float top = float(std::min(inner, outer)) - 0.5f;
    const float bottom = float(std::max(inner, outer)) + 0.5f;
    uint32_t above = 0;
    for (uint32_t p = 0; p < counts[c]; ++p) {
        const float v = lists[c][p];
        if (v >= top && v <= bottom)
            return false;
        above += v < top;
    }
    return above % 2 == 0;
}

} // namespace

// The row pass gives every pixel its exact share of each span along the row through its centre; the
// shares of spans that meet in one pixel add up. A thin stem thus keeps its width: a span one pixel
// wide lying across two pixels gives each only the part it covers.
void COutlineFont::ScanAGlyphH(const uint8_t* counts, float* const* lists, CSmNavigator& map)
{
    const auto w = int32_t(map.TotalX());
    const auto h = int32_t(map.TotalY());
    if (w < 2 || h < 2)
        return;
    for (int32_t r = 0; r < h; ++r) {
        for (uint32_t p = 0; p + 1 < counts[r]; p += 2) {
            SSpan s {};
            if (!SpanOf(lists[r][p], lists[r][p + 1], uint32_t(w), s))
                continue;
            const int32_t a = s.ca * 256 + s.fa;
            const int32_t b = s.cb * 256 + s.fb;
            for (int32_t c = std::max(s.ca, 0); c <= std::min(s.cb + 1, w - 1); ++c)
                Cover(Cell(map, c, r), Overlap(a, b, c));
        }
    }
}

// The column pass shapes the upper and lower ends of what the row pass filled. Along the column
// through a pixel's centre the span gives the part of the pixel's height it covers, the row pass gave
// the part of its width, and a pixel at an end keeps no more than both. A pixel beside that column
// whose own centre line misses the shape there (the other half of a stem one pixel wide) ends with
// the column: without that, such a stem would end half a pixel short or long on that side. A span
// that passes between two rows' centres (a hairline the rows miss) gives the two pixels the parts of
// their heights it covers.
void COutlineFont::ScanAGlyphV(const uint8_t* counts, float* const* lists, CSmNavigator& map)
{
    const auto w = int32_t(map.TotalX());
    const auto h = int32_t(map.TotalY());
    if (w < 2 || h < 2)
        return;
    for (int32_t c = 0; c < w; ++c) {
        for (uint32_t p = 0; p + 1 < counts[c]; p += 2) {
            SSpan s {};
            if (!SpanOf(lists[c][p], lists[c][p + 1], uint32_t(h), s))
                continue;
            const int32_t a = s.ca * 256 + s.fa;
            const int32_t b = s.cb * 256 + s.fb;
            const auto inRow = [h](int32_t r) { return r >= 0 && r < h; };
            if (s.ca == s.cb) {
                for (const int32_t r : {s.ca, s.ca + 1})
                    if (inRow(r))
                        Cover(Cell(map, c, r), Overlap(a, b, r));
                continue;
            }
            // The first and last rows the span fills and the rows just outside them.
            const int32_t inner[2] = {s.ca + 1, s.cb};
            const int32_t outer[2] = {s.ca, s.cb + 1};
            for (const int32_t k : {c, c - 1, c + 1}) {
                if (k < 0 || k >= w)
                    continue;
                // What the row pass gave at each end and one row further in, read before either end
                // changes it (they may share rows).
                int32_t filled[2] = {};
                int32_t deeper[2] = {-1, -1};
                for (int e = 0; e < 2; ++e) {
                    if (!inRow(inner[e])
                        || (k != c && !EndsBeside(map, counts, lists, k, inner[e], outer[e])))
                        continue;
                    filled[e] = 255 - Cell(map, k, inner[e]);
                    const int32_t next = inner[e] + (e == 0 ? 1 : -1);
                    if (s.cb - s.ca > 1 && inRow(next))
                        deeper[e] = 255 - Cell(map, k, next);
                }
                for (int e = 0; e < 2; ++e) {
                    if (filled[e] == 0)
                        continue;
                    if (inRow(outer[e]))
                        Raise255(Cell(map, k, outer[e]), filled[e] * Overlap(a, b, outer[e]) / 256);
                    // Where the shape keeps its width further in, its side is upright and the end
                    // a corner: the pixel takes the product of width and height. Elsewhere the
                    // side slants or curves through the pixel, and the smaller part is nearer.
                    const int32_t height = 255 * Overlap(a, b, inner[e]) / 256;
                    const bool upright = k != c || std::abs(deeper[e] - filled[e]) <= 8;
                    Lower255(Cell(map, k, inner[e]),
                        upright ? filled[e] * height / 255 : std::min(filled[e], height));
                }
            }
        }
    }
}

void COutlineFont::MultAGlyphH(const uint8_t* counts, float* const* lists, CSmNavigator& map)
{
    const auto w = int32_t(map.TotalX());
    const auto h = int32_t(map.TotalY());
    if (w < 2 || h < 2)
        return;
    for (int32_t r = 0; r < h; ++r)
        for (uint32_t p = 0; p < counts[r]; ++p) {
            const int32_t A = Fixed256(lists[r][p]);
            if (A < 0 || A > 256 * w - 257)
                continue;
            Lower(Cell(map, A >> 8, r), A & 0xFF);
            Lower(Cell(map, (A >> 8) + 1, r), 255 - (A & 0xFF));
        }
}

void COutlineFont::MultAGlyphV(const uint8_t* counts, float* const* lists, CSmNavigator& map)
{
    const auto w = int32_t(map.TotalX());
    const auto h = int32_t(map.TotalY());
    if (w < 2 || h < 2)
        return;
    for (int32_t c = 0; c < w; ++c)
        for (uint32_t p = 0; p < counts[c]; ++p) {
            const int32_t A = Fixed256(lists[c][p]);
            if (A < 0 || A > 256 * h - 257)
                continue;
            Lower(Cell(map, c, A >> 8), A & 0xFF);
            Lower(Cell(map, c, (A >> 8) + 1), 255 - (A & 0xFF));
        }
}

// Blending: the map's inner cells (the margin of one cell left out) over the image's pixels.
void COutlineFont::BlastColor(const CSmNavigator& map, CImNavigator& image, uint32_t color)
{
    const uint32_t alpha = CImVector::A_(color);
    const uint32_t w = std::min(map.TotalX() - 2, image.TotalX());
    const uint32_t h = std::min(map.TotalY() - 2, image.TotalY());
    for (uint32_t y = 0; y < h; ++y) {
        const auto* m = reinterpret_cast<const uint8_t*>(map.B_() + size_t(y + 1) * map.R_() + 1);
        CImVector* px = image.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            if (m[x] == 255)
                continue;
            const uint32_t weight = (((258u * m[x]) ^ 0xFFFFu) * (alpha + 1)) >> 8;
            const uint32_t old = px[x].Get();
            uint32_t out = old & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int64_t o = (old >> shift) & 0xFF;
                const int64_t c = (color >> shift) & 0xFF;
                const int64_t v = o + (((c - o) * int64_t(weight)) >> 16);
                out |= uint32_t(v & 0xFF) << shift;
            }
            px[x] = out;
        }
    }
}

void COutlineFont::BlastAlpha(const CSmNavigator& map, CImNavigator& image)
{
    const uint32_t w = std::min(map.TotalX() - 2, image.TotalX());
    const uint32_t h = std::min(map.TotalY() - 2, image.TotalY());
    for (uint32_t y = 0; y < h; ++y) {
        const auto* m = reinterpret_cast<const uint8_t*>(map.B_() + size_t(y + 1) * map.R_() + 1);
        CImVector* px = image.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t old = px[x].Get();
            const uint32_t a = std::max(old >> 24, 255u - m[x]);
            px[x] = (old & 0x00FFFFFFu) | a << 24;
        }
    }
}

// One glyph ------------------------------------------------------------------------------------------

namespace {

// The glyph's segments, walked contour by contour in map coordinates.
struct SContourWalk {
    const COutlineFont& font;
    const uint8_t* flags;
    const uint8_t* points;
    uint32_t n; // points of the glyph, the last one flagged kGlyphEnd
    const C22Matrix& m;
    double dx, dy;
    const CSmNavigator& map;
    uint8_t* colCounts;
    float** colLists;
    uint8_t* rowCounts;
    float** rowLists;

    C2Vector T(uint32_t k) const
    {
        const C2Vector p = COutlineFont::Point(points, k);
        return C2Vector(float(double(m.m[0][0]) * p.x + double(m.m[0][1]) * p.y + dx),
            float(double(m.m[1][0]) * p.x + double(m.m[1][1]) * p.y + dy));
    }
    bool On(uint32_t k) const { return (flags[k] & COutlineFont::kOnOutline) != 0; }
    // The glyph's last point ends its contour too, so no walk leaves the glyph.
    bool Ends(uint32_t k) const
    {
        return (flags[k] & (COutlineFont::kContourEnd | COutlineFont::kGlyphEnd)) != 0 || k + 1 >= n;
    }
    void Line(const C2Vector& a, const C2Vector& b) const
    {
        COutlineFont::AddLine(map, a.x, a.y, b.x, b.y, colCounts, colLists, rowCounts, rowLists);
    }
    void Quad(const C2Vector& a, const C2Vector& c, const C2Vector& b) const
    {
        COutlineFont::AddQuad(map, a.x, a.y, c.x, c.y, b.x, b.y, colCounts, colLists, rowCounts, rowLists);
    }
    static C2Vector Mid(const C2Vector& a, const C2Vector& b)
    {
        return C2Vector(float((double(a.x) + b.x) / 2), float((double(a.y) + b.y) / 2));
    }

    void Run() const
    {
        if (flags[0] & COutlineFont::kGlyphEnd)
            return;
        uint32_t k = 0;
        while (k < n) {
            const uint32_t last = Contour(k);
            if (flags[last] & COutlineFont::kGlyphEnd)
                return;
            k = last + 1;
        }
    }

    // Adds the contour starting at point first and answers its last point.
    uint32_t Contour(uint32_t first) const
    {
        uint32_t e = first;
        while (!Ends(e))
            ++e;
        C2Vector s;
        // k is the index of the point before the next one visited.
        int64_t k = first;
        if (On(first)) {
            s = T(first);
            if (Ends(first))
                return first;
        } else {
            s = Mid(T(first), T(e));
            k = int64_t(first) - 1;
        }
        C2Vector cur = s;
        for (;;) {
            const auto a = uint32_t(++k);
            const C2Vector A = T(a);
            if (!On(a)) {
                if (Ends(a)) {
                    Quad(cur, A, s);
                    return a;
                }
                const auto b = uint32_t(++k);
                const C2Vector B = T(b);
                if (!On(b)) {
                    const C2Vector mid = Mid(A, B);
                    Quad(cur, A, mid);
                    cur = mid;
                    --k;
                    continue;
                }
                Quad(cur, A, B);
                cur = B;
                if (Ends(b)) {
                    Line(B, s);
                    return b;
                }
                continue;
            }
            Line(cur, A);
            cur = A;
            if (Ends(a)) {
                Line(A, s);
                return a;
            }
        }
    }
};

} // namespace

uint8_t COutlineFont::RasterizeGlyph(uint16_t g, const C2Vector& origin, const C22Matrix& m, CImage* image,
    const CImVector* color, bool outline) const
{
    if (!image)
        return 0;
    const uint32_t n = GlyphPoints(g);
    if (n == 0)
        return 1;
    const CiRect saved = image->ActiveArea();
    const CiRect area = CiRect::Intersection(GlyphIBounds(g, origin, m), image->LogicalActiveArea());
    if (area.Empty() || !image->SetLogicalActiveArea(area)) {
        image->SetActiveArea(saved);
        return 1;
    }
    uint8_t result = 1;
    {
        CImNavigator nav(image, {.changed = true});
        const uint32_t w = uint32_t(area.right - area.left) + 2;
        const uint32_t h = uint32_t(area.bottom - area.top) + 2;
        if (!nav.IsValid())
            result = 0;
        else if (!HoldBuffers(w, h))
            result = 0;
        else {
            const CiRect mapArea(0, 0, int32_t(h), int32_t(w));
            CSmNavigator map(buffers[kMap], 1, w, &mapArea, w, {.changed = true});
            auto* colCounts = Bytes(kColCounts);
            auto* rowCounts = Bytes(kRowCounts);
            auto** colLists = static_cast<float**>(static_cast<void*>(Bytes(kColLists)));
            auto** rowLists = static_cast<float**>(static_cast<void*>(Bytes(kRowLists)));
            for (uint32_t i = 0; i < w; ++i)
                colLists[i]
                    = static_cast<float*>(static_cast<void*>(Bytes(kColStore) + size_t(kListBytes) * i));
            for (uint32_t j = 0; j < h; ++j)
                rowLists[j]
                    = static_cast<float*>(static_cast<void*>(Bytes(kRowStore) + size_t(kListBytes) * j));
            const SContourWalk walk {*this, Flag(g), Glyf(g), n, m, double(origin.x) - area.left + 1,
                double(origin.y) - area.top + 1, map, colCounts, colLists, rowCounts, rowLists};
            walk.Run();
            SortSolns(w, colCounts, colLists);
            SortSolns(h, rowCounts, rowLists);
            if (outline) {
                MultAGlyphH(rowCounts, rowLists, map);
                MultAGlyphV(colCounts, colLists, map);
            } else {
                ScanAGlyphH(rowCounts, rowLists, map);
                ScanAGlyphV(colCounts, colLists, map);
            }
            if (color)
                BlastColor(map, nav, color->Get());
            else
                BlastAlpha(map, nav);
        }
        ReleaseBuffers();
    }
    image->SetActiveArea(saved);
    return result;
}
