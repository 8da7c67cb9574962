/*
 * Checks the rasterizer of the outline font at two levels: its steps alone on bare crossing lists,
 * and whole glyphs drawn into small images. A step records where an outline crosses the integer
 * columns and rows; sorted crossings taken in pairs then become coverage in a byte map, where 255
 * means untouched and 0 fully covered. CrossingLists stands in for the rasterizer's working
 * memory. The curve code is also compared, bit for bit, with a plain solution of every line, over
 * fuzz corpus points and seeded random curves. The drawing tests load their fonts from a resource
 * file, and each holds its font before it draws.
 */
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/SmNavigator.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/framework/imaging/text/FontBuilder.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace fonttest;

namespace {

// A W x H map with its crossing lists, as the rasterizer lays them out, for the steps alone.
class CrossingLists {
public:
    CrossingLists(uint32_t w, uint32_t h)
        : m_block(w * h)
        , m_area(0, 0, int32_t(h), int32_t(w))
        , m_colStore(size_t(w) * COutlineFont::kMaxCrossings)
        , m_rowStore(size_t(h) * COutlineFont::kMaxCrossings)
        , colCounts(w)
        , rowCounts(h)
    {
        EXPECT_TRUE(m_block.Hold());
        // Every cell starts at 255, the value for no coverage; the scan steps lower it.
        std::memset(m_block.Get(), 255, w * h);
        // The navigator is made only after Hold has succeeded in pinning the block, because it
        // works on the memory held there.
        map = std::make_unique<CSmNavigator>(&m_block, 1, w, &m_area, w);
        // Each list is a fixed slice of one store. The stores are not resized after construction,
        // so these pointers stay valid.
        for (uint32_t i = 0; i < w; ++i)
            colLists.push_back(m_colStore.data() + size_t(i) * COutlineFont::kMaxCrossings);
        for (uint32_t j = 0; j < h; ++j)
            rowLists.push_back(m_rowStore.data() + size_t(j) * COutlineFont::kMaxCrossings);
    }
    ~CrossingLists()
    {
        // The navigator goes before the block is released, in the reverse of the order they were
        // set up.
        map.reset();
        m_block.Release();
    }

    void Line(float x0, float y0, float x1, float y1)
    {
        COutlineFont::AddLine(
            *map, x0, y0, x1, y1, colCounts.data(), colLists.data(), rowCounts.data(), rowLists.data());
    }
    void Quad(float x0, float y0, float cx, float cy, float x1, float y1)
    {
        COutlineFont::AddQuad(*map, x0, y0, cx, cy, x1, y1, colCounts.data(), colLists.data(),
            rowCounts.data(), rowLists.data());
    }
    void Clear()
    {
        // Setting the counts to 0 is enough: the old values stay in the stores, but the readers
        // stop at the count.
        std::fill(colCounts.begin(), colCounts.end(), uint8_t(0));
        std::fill(rowCounts.begin(), rowCounts.end(), uint8_t(0));
    }
    // Returns just the recorded part of the list, in the order of recording unless SortSolns has
    // run.
    std::vector<float> Row(uint32_t j) const { return {rowLists[j], rowLists[j] + rowCounts[j]}; }
    std::vector<float> Column(uint32_t i) const { return {colLists[i], colLists[i] + colCounts[i]}; }
    // R_() is the distance between two rows, so y * R_() + x is the cell's offset.
    uint8_t Cell(uint32_t x, uint32_t y) const { return uint8_t(map->B_()[y * map->R_() + x]); }

private:
    CSpoolMem m_block;
    CiRect m_area;
    std::vector<float> m_colStore;
    std::vector<float> m_rowStore;

public:
    std::unique_ptr<CSmNavigator> map;
    std::vector<uint8_t> colCounts;
    std::vector<uint8_t> rowCounts;
    std::vector<float*> colLists;
    std::vector<float*> rowLists;
};

} // namespace

TEST(OutlineFontRaster, VertexOnAScanLineMovesBy1Over64)
{
    // A coordinate on a scan line moves up by 1/64. One just short of it, 2.999, moves as well and
    // ends beyond 3, while 3.5 is far enough away to stay.
    EXPECT_EQ(COutlineFont::OffScanLine(3.0f), 3.0f + 1.0f / 64);
    EXPECT_EQ(COutlineFont::OffScanLine(3.5f), 3.5f);
    EXPECT_EQ(COutlineFont::OffScanLine(2.999f), 2.999f + 1.0f / 64);
    // Passing through row 2 at a vertex adds one crossing; turning back there adds two.
    CrossingLists through(8, 8);
    // The shared vertex moves to y = 2 + 1/64. The first segment therefore crosses row 2 and the
    // second starts past it, giving one crossing where two would upset the pairing of spans.
    through.Line(1.5f, 1.5f, 2.5f, 2.0f);
    through.Line(2.5f, 2.0f, 3.5f, 2.5f);
    EXPECT_EQ(through.Row(2).size(), 1u);
    CrossingLists back(8, 8);
    // Both segments now reach past row 2, one going and one coming back, so the count stays even.
    back.Line(1.5f, 1.5f, 2.5f, 2.0f);
    back.Line(2.5f, 2.0f, 3.5f, 1.5f);
    EXPECT_EQ(back.Row(2).size(), 2u);
}

TEST(OutlineFontRaster, QuadraticWithoutCurvatureInXIsItsChord)
{
    CrossingLists quad(8, 8);
    // Here 1.5 + 3.5 - 2 * 2.5 = 0, so x has no quadratic term. The chord is taken even though the
    // control point at y = 5.5 lies far off it.
    COutlineFont::AddQuad(*quad.map, 1.5f, 1.5f, 2.5f, 5.5f, 3.5f, 2.5f, quad.colCounts.data(),
        quad.colLists.data(), quad.rowCounts.data(), quad.rowLists.data());
    CrossingLists chord(8, 8);
    COutlineFont::AddLine_(*chord.map, 1.5f, 1.5f, 3.5f, 2.5f, chord.colCounts.data(), chord.colLists.data(),
        chord.rowCounts.data(), chord.rowLists.data());
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(quad.Column(i), chord.Column(i)) << i;
        EXPECT_EQ(quad.Row(i), chord.Row(i)) << i;
    }
    // The chord rises 1 over 2 columns, so at x = 2 it has climbed 0.25 from 1.5.
    EXPECT_EQ(quad.Column(2), std::vector<float>({1.75f}));
}

TEST(OutlineFontRaster, CurvedQuadraticCrossesWhereItsPolynomialDoes)
{
    // From (1.5, 1.5) over (4.5, 6.5) to (2.5, 1.5): x(t) = -5 t t + 6 t + 1.5, y(t) = -10 t t + 10 t + 1.5,
    // which reaches y = 4 and x = 3.3 at the most.
    CrossingLists quad(8, 8);
    COutlineFont::AddQuad(*quad.map, 1.5f, 1.5f, 4.5f, 6.5f, 2.5f, 1.5f, quad.colCounts.data(),
        quad.colLists.data(), quad.rowCounts.data(), quad.rowLists.data());
    // Setting y(t) = 3 gives t * t - t + 0.15 = 0, with the roots (1 - sqrt(0.4)) / 2 and (1 +
    // sqrt(0.4)) / 2 listed below.
    ASSERT_EQ(quad.Row(3).size(), 2u);
    const double roots[2] = {0.1837722, 0.8162278}; // y(t) = 3
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(quad.Row(3)[size_t(i)], 1.5 + 6 * roots[i] - 5 * roots[i] * roots[i], 1e-4);
    // Touching row 4 is no crossing.
    EXPECT_EQ(quad.Row(4).size(), 0u);
    // The curve turns back at x = 3.3, so it passes column 3 twice and does not reach column 4.
    EXPECT_EQ(quad.Column(4).size(), 0u);
    EXPECT_EQ(quad.Column(3).size(), 2u);
}

TEST(OutlineFontRaster, CoverageOfSpanEndsAndOutlineCrossings)
{
    // A span that starts a quarter pixel before the centre of pixel 3.
    CrossingLists span(10, 2);
    // Pixel 3 reaches from 2.5 to 3.5, and the span covers it from 2.75 on. A quarter stays
    // uncovered: 255 / 4 is about 64. The end at 6.5 is the far edge of pixel 6, so that pixel is
    // fully covered and pixel 7 not at all.
    span.rowLists[0][0] = 2.75f;
    span.rowLists[0][1] = 6.5f;
    span.rowCounts[0] = 2;
    COutlineFont::ScanAGlyphH(span.rowCounts.data(), span.rowLists.data(), *span.map);
    const std::array<uint8_t, 10> expected {255, 255, 255, 64, 0, 0, 0, 255, 255, 255};
    for (uint32_t x = 0; x < 10; ++x)
        EXPECT_EQ(span.Cell(x, 0), expected[x]) << x;
    // An unpaired last crossing is ignored.
    span.rowLists[1][0] = 4.0f;
    span.rowCounts[1] = 1;
    COutlineFont::ScanAGlyphH(span.rowCounts.data(), span.rowLists.data(), *span.map);
    EXPECT_EQ(span.Cell(4, 1), 255);

    CrossingLists outline(10, 2);
    // In outline mode a single crossing marks the two pixels beside it by nearness. At 3.25, pixel
    // 3 takes three quarters and keeps 64 of 255, pixel 4 takes one quarter and keeps 191.
    outline.rowLists[0][0] = 3.25f;
    outline.rowCounts[0] = 1;
    COutlineFont::MultAGlyphH(outline.rowCounts.data(), outline.rowLists.data(), *outline.map);
    EXPECT_EQ(outline.Cell(3, 0), 64);
    EXPECT_EQ(outline.Cell(4, 0), 191);
    EXPECT_EQ(outline.Cell(2, 0), 255);
}

TEST(OutlineFontRaster, CrossingListsDropWhatTheyCannotHold)
{
    CrossingLists lists(4, 4);
    // Only the first 32 values, 0 to 31, are kept and the rest are dropped. The row lists lie back
    // to back in one store, so a 33rd value would land in the list of row 2.
    for (int i = 0; i < 40; ++i)
        COutlineFont::AddCrossing(lists.rowCounts.data(), lists.rowLists.data(), 1, float(i));
    EXPECT_EQ(lists.rowCounts[1], COutlineFont::kMaxCrossings);
    EXPECT_EQ(lists.Row(1).back(), 31.0f);
    EXPECT_EQ(lists.rowCounts[2], 0u);
}

TEST(OutlineFontRaster, SortsEveryListAscending)
{
    CrossingLists lists(4, 4);
    for (const float v : {3.0f, -1.0f, 2.5f, 0.0f})
        COutlineFont::AddCrossing(lists.rowCounts.data(), lists.rowLists.data(), 0, v);
    // All four lists are sorted in one call, and the three empty ones must do no harm.
    COutlineFont::SortSolns(4, lists.rowCounts.data(), lists.rowLists.data());
    EXPECT_EQ(lists.Row(0), std::vector<float>({-1.0f, 0.0f, 2.5f, 3.0f}));
    float roots[2] = {};
    // The pair holds b and c of t * t + b * t + c = 0. For -3 and 2 the roots come out in
    // ascending order, 1 and 2.
    const float bc[2] = {-3.0f, 2.0f};
    ASSERT_TRUE(COutlineFont::SolveQuadN(bc, roots));
    EXPECT_EQ(roots[0], 1.0f);
    EXPECT_EQ(roots[1], 2.0f);
    // A double root means the curve touches the line without crossing it, so no solution is
    // reported.
    const float touching[2] = {-2.0f, 1.0f};
    EXPECT_FALSE(COutlineFont::SolveQuadN(touching, roots));
}

// Crossings of quadratics against every line solved --------------------------------------------------

namespace {

// The quadratic's crossings as the rasterizer first found them: every line of the map solved, the
// constant counted down line by line.
void ReferenceSects(float step, float* bc, const float* k, uint32_t n, uint8_t* counts, float** lists)
{
    // Solves t * t + bc[0] * t + bc[1] = 0 for each line and puts each root into the polynomial k,
    // which gives the other coordinate of the crossing.
    for (uint32_t line = 0; line < n; ++line) {
        const double b = bc[0];
        const double d = b * b - 4.0 * bc[1];
        // Strictly greater, so a touching curve adds nothing. An undefined discriminant fails the
        // comparison too.
        if (d > 0) {
            const double s = std::sqrt(d);
            // The roots are narrowed to float before the range test, and the smaller one goes
            // first. Both matter: the lists are later compared unsorted and bit for bit.
            for (const auto t : {float((-b - s) / 2), float((s - b) / 2)})
                if (t > 0 && t < 1)
                    COutlineFont::AddCrossing(
                        counts, lists, line, float(((double(k[0]) * t + k[1]) * t + k[2]) * t + k[3]));
        }
        // Going one line further lowers the constant by 1 / a. The result is rounded to float
        // every time and the rounding adds up, so computing it directly from the line number could
        // change the last bits.
        bc[1] = float(double(bc[1]) - step);
    }
}

void ReferenceQuad(CrossingLists& l, float x0, float y0, float cx, float cy, float x1, float y1)
{
    // The end points move off the scan lines, but the control point stays where it is.
    x0 = COutlineFont::OffScanLine(x0);
    y0 = COutlineFont::OffScanLine(y0);
    x1 = COutlineFont::OffScanLine(x1);
    y1 = COutlineFont::OffScanLine(y1);
    // Along the curve x(t) = ax * t * t + bx * t + x0. For the curve from 1.5 over 4.5 to 2.5 this
    // gives ax = 4 - 9 = -5 and bx = 2 * 3 = 6.
    const auto ax = float(double(x0) + x1 - 2.0 * cx);
    const auto bx = float(2.0 * (double(cx) - x0));
    const auto ay = float(double(y0) + y1 - 2.0 * cy);
    const auto by = float(2.0 * (double(cy) - y0));
    // Too little curvature in either direction makes the whole curve its chord, which also keeps
    // the divisions below away from a divisor near 0. AddLine_ is used because the ends have
    // already been moved.
    if (std::fabs(ax) < 0.01f || std::fabs(ay) < 0.01f) {
        COutlineFont::AddLine_(*l.map, x0, y0, x1, y1, l.colCounts.data(), l.colLists.data(),
            l.rowCounts.data(), l.rowLists.data());
        return;
    }
    // Dividing by the curvature makes the leading factor 1. ReferenceSects counts the second value
    // down in place, so the array cannot be const or used again.
    float xc[2] = {float(double(bx) / ax), float(double(x0) / ax)};
    const float xk[4] = {0.0f, ay, by, y0};
    // Columns are solved in x and record y, hence the y polynomial in xk; the rows below do the
    // reverse. The leading 0 is the unused cubic term.
    ReferenceSects(float(1.0 / ax), xc, xk, l.map->TotalX(), l.colCounts.data(), l.colLists.data());
    float yc[2] = {float(double(by) / ay), float(double(y0) / ay)};
    const float yk[4] = {0.0f, ax, bx, x0};
    ReferenceSects(float(1.0 / ay), yc, yk, l.map->TotalY(), l.rowCounts.data(), l.rowLists.data());
}

struct SQuad {
    float x0, y0, cx, cy, x1, y1;
};

// Hexadecimal floats show a failing curve exactly, so it can be copied into a test without
// rounding.
void PrintTo(const SQuad& q, std::ostream* os)
{
    *os << std::hexfloat << "(" << q.x0 << ", " << q.y0 << ") (" << q.cx << ", " << q.cy << ") (" << q.x1
        << ", " << q.y1 << ")";
}

// The crossings as bit patterns, so that NaNs compare too.
std::vector<uint32_t> Bits(const std::vector<float>& v)
{
    // Comparing bits also tells 0.0 from -0.0, which == would not.
    std::vector<uint32_t> bits(v.size());
    // An empty vector may have a null data pointer, which must not be passed to memcpy.
    if (!v.empty())
        std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
    return bits;
}

// Every quadratic through the rasterizer and through the reference on a fresh w x h map: the same
// crossings, bit for bit, on every line. Answers the number of quadratics that differ.
size_t CountDifferences(uint32_t w, uint32_t h, const std::vector<SQuad>& quads)
{
    // Both maps serve all the curves, so their lists have to be cleared before each one.
    CrossingLists fast(w, h);
    CrossingLists slow(w, h);
    size_t differ = 0;
    for (const SQuad& q : quads) {
        fast.Clear();
        slow.Clear();
        fast.Quad(q.x0, q.y0, q.cx, q.cy, q.x1, q.y1);
        ReferenceQuad(slow, q.x0, q.y0, q.cx, q.cy, q.x1, q.y1);
        bool same = true;
        for (uint32_t i = 0; i < w; ++i)
            same = same && Bits(fast.Column(i)) == Bits(slow.Column(i));
        for (uint32_t j = 0; j < h; ++j)
            same = same && Bits(fast.Row(j)) == Bits(slow.Row(j));
        // The counter goes up for every curve that differs, but only the first five are printed.
        if (!same && ++differ <= 5)
            ADD_FAILURE() << testing::PrintToString(q) << " on " << w << " x " << h;
    }
    return differ;
}

float BigEndianFloat(const std::string& s, size_t at)
{
    uint32_t v = 0;
    // The most significant byte comes first, so 3F 80 00 00 reads as 1.0. The cast to uint8_t
    // stops a negative char from filling the upper bits. The caller must make sure that four bytes
    // are there.
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(s[at + i]);
    float f = 0;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// The points of a fuzz corpus input (a flag byte, the 68-byte header, then the data entry), as far
// as the input holds them.
std::vector<C2Vector> CorpusPoints(const std::string& input)
{
    std::vector<C2Vector> points;
    // A shorter input has no complete header and yields no points.
    if (input.size() < 69)
        return points;
    uint64_t p = 0;
    uint64_t g = 0;
    for (size_t i = 0; i < 4; ++i) {
        p = p << 8 | uint8_t(input[1 + 8 + i]);
        g = g << 8 | uint8_t(input[1 + 12 + i]);
    }
    // The points follow 256 bytes, 8 for each g and 1 for each p. With p = 3 and g = 1 they start
    // at 69 + 256 + 8 + 3 = 336. The counts come straight from the input, and 64 bits keep this
    // sum from overflowing even at their largest.
    const uint64_t glyf = 69 + 256 + 8 * g + p;
    // Stops at the stated count, at 3000 points or at the last complete point of a cut-off input,
    // whichever comes first.
    for (uint64_t i = 0; i < p && i < 3000 && glyf + 8 * i + 8 <= input.size(); ++i)
        points.push_back(C2Vector(
            BigEndianFloat(input, size_t(glyf + 8 * i)), BigEndianFloat(input, size_t(glyf + 8 * i + 4))));
    return points;
}

} // namespace

TEST(OutlineFontRaster, QuadraticCrossingsMatchSolvingEveryLine)
{
    // The fuzz corpus's fonts under the fuzz target's transforms and rotated, tiny and huge ones, at
    // the sizes the rasterizer's maps take: every three points in a row as a quadratic, also with
    // the midpoint of the last two as its end, as a contour of control points gives them.
    std::vector<std::vector<C2Vector>> fonts;
    for (const auto& file :
        std::filesystem::directory_iterator(std::string(T55_TEST_SOURCE_DIR) + "/fuzz/corpus/OutlineFont")) {
        std::ifstream in(file.path(), std::ios::binary);
        fonts.push_back(CorpusPoints(std::string(std::istreambuf_iterator<char>(in), {})));
    }
    // Guards against passing on an almost empty corpus directory.
    ASSERT_GE(fonts.size(), 8u);
    // The fixed seed makes every run draw the same numbers.
    std::mt19937 gen(63);
    std::uniform_real_distribution<float> unit(-1, 1);
    {
        // A grown font: hundreds of points, on and beside the glyph box.
        std::vector<C2Vector> grown;
        // Every seventh x and every fifth y may lie up to 40 away; the others stay within 1.5.
        for (int i = 0; i < 600; ++i)
            grown.push_back(C2Vector(unit(gen) * (i % 7 ? 1.5f : 40.0f), unit(gen) * (i % 5 ? 1.5f : 40.0f)));
        fonts.push_back(grown);
    }
    const struct {
        C22Matrix m;
        C2Vector at;
    } transforms[] = {{C22Matrix(12, 0, 0, 12), C2Vector(4, 18)}, {C22Matrix(9, 3, -2, 14), C2Vector(4, 18)},
        {C22Matrix(35.35f, -35.35f, 35.35f, 35.35f), C2Vector(60.25f, 40.5f)},
        {C22Matrix(0.01f, 0, 0, -0.01f), C2Vector(13, 13)}, {C22Matrix(1e6f, 0, 0, 1e6f), C2Vector(13, 13)},
        {C22Matrix(-7, 0.5f, 0, 7), C2Vector(20.5f, 3)}};
    const std::array<std::array<uint32_t, 2>, 3> maps {{{26, 26}, {2, 3}, {130, 90}}};
    size_t tried = 0;
    for (const auto& points : fonts)
        for (const auto& t : transforms) {
            std::vector<SQuad> quads;
            std::vector<C2Vector> p;
            for (const C2Vector& v : points)
                p.push_back(C2Vector(float(double(t.m.m[0][0]) * v.x + double(t.m.m[0][1]) * v.y + t.at.x),
                    float(double(t.m.m[1][0]) * v.x + double(t.m.m[1][1]) * v.y + t.at.y)));
            // Adding to i instead of subtracting from the unsigned size keeps fonts with fewer
            // than three points from wrapping round.
            for (size_t i = 0; i + 2 < p.size(); ++i) {
                quads.push_back({p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y});
                quads.push_back(
                    {p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, float((double(p[i + 1].x) + p[i + 2].x) / 2),
                        float((double(p[i + 1].y) + p[i + 2].y) / 2)});
            }
            for (const auto& [w, h] : maps)
                EXPECT_EQ(CountDifferences(w, h, quads), 0u);
            tried += quads.size();
        }
    // The grown font has 598 runs of three points, which make 2 * 598 * 6 = 7176 curves, so the
    // corpus has to supply at least 825 more.
    EXPECT_GT(tried, 8000u); // 7200 from the grown font
}

TEST(OutlineFontRaster, DrawnQuadraticsMatchSolvingEveryLine)
{
    // Quadratics from a seeded generator: across the map and far off every side, tiny ones, huge
    // ones, ones through pixel centres and scan lines, nearly straight ones (a curvature near the
    // 0.01 where a curve is taken as its chord), and ones with infinite or undefined points.
    std::mt19937 gen(6363);
    std::uniform_real_distribution<float> unit(0, 1);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto pick = [&](std::initializer_list<float> values) {
        return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(gen));
    };
    const uint32_t w = 40;
    const uint32_t h = 28;
    std::vector<SQuad> quads;
    for (int i = 0; i < 30000; ++i) {
        // Kinds 1 to 4 are altered below; the other half of the curves stay as drawn.
        const int kind = i % 8;
        const float span = pick({0.05f, 1.0f, 3.0f, 20.0f, 60.0f, 5e3f, 3e7f});
        const float cx = pick({-30.0f, -2.0f, 0.0f, 13.0f, 39.0f, 45.0f, 1e6f}) + unit(gen) * 40;
        const float cy = pick({-30.0f, -2.0f, 0.0f, 11.0f, 27.0f, 33.0f, -1e6f}) + unit(gen) * 28;
        // Moves c by up to half the span either way.
        const auto near = [&](float c) { return c + (unit(gen) - 0.5f) * span; };
        SQuad q {near(cx), near(cy), near(cx), near(cy), near(cx), near(cy)};
        if (kind == 1) {
            // Through whole and nearly whole coordinates.
            for (float* v : {&q.x0, &q.y0, &q.cx, &q.cy, &q.x1, &q.y1})
                *v = std::round(*v) + pick({0.0f, 1.0f / 512, -1.0f / 512, 0.5f});
        } else if (kind == 2) {
            // Nearly straight: the control point a little off the chord's middle.
            const float e = pick({0.004f, 0.005f, 0.0051f, 0.02f, 1e-4f});
            // An offset e makes the curvature -2 * e. So 0.004 gives 0.008 and falls under the
            // 0.01 limit, 0.0051 gives 0.0102 and stays a curve, and 0.005 lands right at the
            // limit.
            q.cx = float((double(q.x0) + q.x1) / 2 + e);
            q.cy = float((double(q.y0) + q.y1) / 2 - e);
        } else if (kind == 3) {
            // Degenerate: ends together, or every point the same.
            q.x1 = q.x0;
            q.y1 = q.y0;
            // Every other curve of this kind shrinks to a single point; the rest go out and come
            // back to their start.
            if (i % 16 == 3) {
                q.cx = q.x0;
                q.cy = q.y0;
            }
        } else if (kind == 4 && i % 40 == 4) {
            float* v[] = {&q.x0, &q.y0, &q.cx, &q.cy, &q.x1, &q.y1};
            *v[std::uniform_int_distribution<size_t>(0, 5)(gen)] = pick({inf, -inf, nan, 3e38f, -3e38f});
        }
        // One curve in 40 has had a single coordinate replaced by an extreme or undefined value,
        // 750 of the 30000 in all.
        quads.push_back(q);
    }
    EXPECT_EQ(CountDifferences(w, h, quads), 0u);
    EXPECT_EQ(CountDifferences(1, 1, quads), 0u);
}

// Glyphs drawn into images -------------------------------------------------------------------------

namespace {

class OutlineFontDrawing : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("drawn.res");
        ASSERT_TRUE(env->IsValid());
        SFontSpec s;
        // Glyph 0: a square whose edges lie halfway between pixel centres (x 1.5..5.5, y -4.5..-0.5).
        s.glyphs.push_back({Square(-4.5f, 1.5f, -0.5f, 5.5f), 6});
        s.glyphs.push_back(Empty());
        s.cmap = {{'A', 0}, {' ', 1}};
        // The same glyphs are stored as a one-byte and as a two-byte font, so a test can demand
        // the same picture from both.
        for (const bool twoByte : {false, true}) {
            s.twoByte = twoByte;
            auto built = Build(s);
            ASSERT_TRUE(built);
            ASSERT_EQ(StoreFont(env.get(), *built, twoByte ? "two" : "one"), kErrNone);
        }
        one = LoadFont(env.get(), "one");
        two = LoadFont(env.get(), "two");
    }
    void TearDown() override
    {
        // The fonts were loaded from env and go before it; the base class cleans up last.
        // GoogleTest calls TearDown even if SetUp failed, and resetting an empty pointer does
        // nothing.
        one.reset();
        two.reset();
        env.reset();
        ResourceEnvTest::TearDown();
    }

    static std::unique_ptr<CImage> Image(uint32_t fill)
    {
        auto image = imagetest::MakeImage(8, 8);
        imagetest::Fill(*image, std::vector<uint32_t>(64, fill));
        return image;
    }

    // Declared before the fonts, so it would also be destroyed after them.
    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<COutlineFont> one;
    std::unique_ptr<COutlineFont> two;
};

} // namespace

TEST_F(OutlineFontDrawing, SquareBetweenCentresCoversWholePixelsInBothKinds)
{
    for (COutlineFont* font : {one.get(), two.get()}) {
        // Keeps the font's data held until the end of the loop body, which covers the drawing.
        CFontHolder hold(font);
        ASSERT_TRUE(hold.Held());
        auto image = Image(0x00336699);
        // Baseline at y = 6: the square covers rows 2 to 5 and columns 2 to 5.
        ASSERT_EQ(font->RasterizeChar('A', C2Vector(0, 6), C22Matrix(), image.get(), nullptr, false), 1);
        const std::vector<uint32_t> px = imagetest::Pixels(*image);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
                // Without a colour only alpha rises.
                EXPECT_EQ(px[y * 8 + x], inside ? 0xFF336699u : 0x00336699u) << x << "," << y;
            }
    }
}

TEST_F(OutlineFontDrawing, OpaqueColourAtFullCoverageReaches254AndKeepsAlpha)
{
    CFontHolder hold(one.get());
    auto image = Image(0x80000000);
    const CImVector white(0xFFFFFFFFu);
    ASSERT_EQ(one->RasterizeGlyph(0, C2Vector(0, 6), C22Matrix(), image.get(), &white, false), 1);
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    // The colour stops at 254 because 255 * 255 / 256, cut to a whole number, is 254. The alpha of
    // the image, 0x80, is not touched when a colour is given.
    EXPECT_EQ(px[3 * 8 + 3], 0x80FEFEFEu);
    EXPECT_EQ(px[0], 0x80000000u);
}

TEST_F(OutlineFontDrawing, OutlineModeDrawsOnlyTheContour)
{
    CFontHolder hold(one.get());
    auto image = Image(0);
    ASSERT_EQ(one->RasterizeGlyph(0, C2Vector(0, 6), C22Matrix(), image.get(), nullptr, true), 1);
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    // Edges at x = 1.5 share coverage between columns 1 and 2; the middle stays empty.
    EXPECT_EQ(px[3 * 8 + 1] >> 24, 127u);
    // The edge lies halfway between the two columns; their shares, 127 and 128, add up to 255.
    EXPECT_EQ(px[3 * 8 + 2] >> 24, 128u);
    EXPECT_EQ(px[3 * 8 + 3] >> 24, 0u);
}

TEST_F(OutlineFontDrawing, GlyphOutsideTheActiveAreaDrawsNothing)
{
    CFontHolder hold(one.get());
    auto image = Image(0);
    const CiRect area(0, 0, 4, 4);
    ASSERT_TRUE(image->SetActiveArea(area));
    const struct {
        C2Vector origin;
    } cases[] = {{C2Vector(40, 6)}, {C2Vector(-20, 6)}, {C2Vector(0, 60)}};
    // Right of the area, left of it and below it: each call reports success, and the active area
    // must be as it was before.
    for (const auto& c : cases) {
        EXPECT_EQ(one->RasterizeGlyph(0, c.origin, C22Matrix(), image.get(), nullptr, false), 1);
        EXPECT_EQ(image->ActiveArea().right, 4);
        EXPECT_EQ(image->ActiveArea().bottom, 4);
    }
    // The empty glyph draws nothing either.
    EXPECT_EQ(one->RasterizeChar(' ', C2Vector(0, 6), C22Matrix(), image.get(), nullptr, false), 1);
    for (const uint32_t p : imagetest::Pixels(*image))
        ASSERT_EQ(p, 0u);
    // Drawn partly inside, only the active area changes.
    EXPECT_EQ(one->RasterizeGlyph(0, C2Vector(0, 6), C22Matrix(), image.get(), nullptr, false), 1);
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    // The glyph covers columns 2 to 5, but the area ends before column 4, so of two neighbouring
    // pixels in row 3 one is filled and the other stays clear.
    EXPECT_EQ(px[3 * 8 + 3] >> 24, 255u);
    EXPECT_EQ(px[3 * 8 + 4], 0u);
    EXPECT_EQ(image->ActiveArea().right, 4);
    // A missing image is the one case here that returns 0.
    EXPECT_EQ(one->RasterizeGlyph(0, C2Vector(0, 6), C22Matrix(), nullptr, nullptr, false), 0);
}

TEST_F(OutlineFontDrawing, ScaledGlyphKeepsItsCoverageInsideItsBounds)
{
    CFontHolder hold(one.get());
    auto image = imagetest::MakeImage(40, 40);
    imagetest::Fill(*image, std::vector<uint32_t>(1600, 0));
    const C22Matrix m(3.3f, 0.4f, -0.2f, 2.7f);
    const C2Vector origin(3.2f, 30.7f);
    ASSERT_EQ(one->RasterizeGlyph(0, origin, m, image.get(), nullptr, false), 1);
    // The bounds are computed apart from the drawing, so this checks that the two agree on a
    // skewed glyph. Right and bottom are exclusive.
    const CiRect b = one->GlyphIBounds(0, origin, m);
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    uint32_t inked = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            if (px[size_t(y) * 40 + size_t(x)] >> 24) {
                ++inked;
                EXPECT_TRUE(x >= b.left && x < b.right && y >= b.top && y < b.bottom) << x << "," << y;
            }
    // The square has an area of 16 and the matrix a determinant of 3.3 * 2.7 + 0.4 * 0.2 = 8.99,
    // so about 144 pixels are expected. The limit of 100 rules out a glyph that is mostly missing.
    EXPECT_GT(inked, 100u);
}
