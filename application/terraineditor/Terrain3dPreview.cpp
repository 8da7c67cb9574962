#include "application/terraineditor/Terrain3dPreview.h"

#include "application/math/34Matrix.h"
#include "framework/foundation/iRect.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int32_t kNotStarted = 30000;
constexpr int32_t kDropShadowStrength = 200;
constexpr int32_t kLightShift = 4;
// Darkening of a shadowed sample by how far the caster rises above it (1..8, then more).
constexpr int32_t kShadowFactors[9] = {180, 165, 160, 155, 150, 145, 140, 135, 125};

// A projected coordinate in 16.16, kept inside 32 bits.
int32_t Fixed(double v)
{
    if (std::isnan(v))
        return 0;
    return int32_t(std::clamp(v * 65536.0, -2147483647.0, 2147483647.0));
}

// The columns a span covers, its first u and v in 16.16 and their steps per column.
struct SSpanWalk {
    int64_t x0;
    int64_t x1;
    int64_t u;
    int64_t v;
    int64_t du;
    int64_t dv;
    SSpanWalk(
        int32_t xLeft, int32_t xRight, double wLeft, double uLeft, double uRight, double vLeft, double vRight)
        : x0(int64_t(xLeft) >> 16)
        , x1((int64_t(xRight) + 0xFFFF) >> 16)
    {
        const double inv = wLeft != 0 ? 1 / wLeft : 0;
        const double span = double(x1 - x0);
        // The steps fall just short, so that the last column stays inside the span.
        const double k = span > 0 ? 65536.0 * 0.999999995904 / span : 0;
        u = int64_t(uLeft * inv * 65536.0);
        v = int64_t(vLeft * inv * 65536.0);
        du = int64_t((uRight - uLeft) * inv * k);
        dv = int64_t((vRight - vLeft) * inv * k);
    }
};

} // namespace

CTerrain3dPreview::CTerrain3dPreview()
{
    for (uint32_t k = 0; k < 256; ++k)
        m_palette[k] = (255 - k) * 0x010101u;
}

CTerrain3dPreview::~CTerrain3dPreview() = default;

void CTerrain3dPreview::SetPaletteEntry(int32_t index, uint32_t colour)
{
    if (index >= 0 && index <= 255)
        m_palette[index] = colour;
    RasterSetColorImage(nullptr, 0);
    m_colorMode = true;
}

void CTerrain3dPreview::SetColorImage(const uint32_t* pixels, int32_t m)
{
    RasterSetColorImage(pixels, m);
    m_colorMode = true;
}

void CTerrain3dPreview::RasterSetColorImage(const uint32_t* pixels, int32_t m)
{
    m_colorImage.clear();
    m_colorImage.shrink_to_fit();
    m_colorSide = 0;
    if (!pixels || m < 1)
        return;
    try {
        m_colorImage.assign(pixels, pixels + size_t(m) * size_t(m));
        m_colorSide = m;
    } catch (const std::bad_alloc&) {
        m_colorImage.clear();
    }
}

void CTerrain3dPreview::RasterSetTarget(uint32_t* pixels, int32_t pitch, int32_t height, int32_t width)
{
    m_pixels = pixels;
    m_pitch = pitch;
    m_height = height;
    m_width = width;
}

void CTerrain3dPreview::RasterSetTerrain(
    const uint16_t* elevations, int32_t n, int32_t S, int32_t TL, int32_t TH, const uint32_t* palette)
{
    m_elevations = elevations;
    m_n = n;
    m_S = S;
    m_TL = TL;
    m_TH = TH;
    m_rasterPalette = palette;
}

bool CTerrain3dPreview::Draw(uint32_t* pixels, int32_t pitch, const CiRect* viewport,
    const uint16_t* elevations, int32_t n, int32_t low, int32_t high, const STerrainLook& look)
{
    if (!pixels || !viewport || !elevations || n < 1)
        return false;
    const int32_t W = viewport->Width();
    const int32_t H = viewport->Height();
    if (W < 1 || W > kMaxWidth || H < 1 || pitch < W || viewport->left < 0 || viewport->top < 0)
        return false;
    RasterSetTarget(pixels + size_t(viewport->top) * size_t(pitch) + size_t(viewport->left), pitch, H, W);

    C34Matrix view;
    view.RotateY(-m_heading);
    view.RotateX(-m_tilt);
    view.SetTranslation(0, 0, 4.0 * W);
    const double t = W * m_zoom;
    const C3dVector square[4] = {{-t, 0, -t}, {t, 0, -t}, {t, 0, t}, {-t, 0, t}};
    C3dVector corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = PointTimesMatrix(square[k], view);

    const int32_t cx = W / 2;
    const int32_t cy = look.raised ? int32_t(H - (m_tilt / M_PI) * (H / 2) - 40) : H / 2;

    // The ground's unit normal: its part across the screen is how much of a column's height shows.
    const C3dVector a(corners[1].x - corners[0].x, corners[1].y - corners[0].y, corners[1].z - corners[0].z);
    const C3dVector b(corners[3].x - corners[0].x, corners[3].y - corners[0].y, corners[3].z - corners[0].z);
    C3dVector normal(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    double s = 0;
    if (length > 0) {
        normal = C3dVector(normal.x / length, normal.y / length, normal.z / length);
        s = std::sqrt(normal.x * normal.x + normal.y * normal.y) * m_heightScale * m_zoom * 65536.0;
    }
    const int32_t S = s > 0 ? int32_t(std::min(s, double(INT32_MAX >> 8))) : 0;
    RasterSetTerrain(elevations, n, S, 256 - (low >> 8), 256 - (high >> 8), m_palette);

    const int32_t far = look.longDropShadow ? 2 : 1;
    return DrawQuad(corners, t, cx, cy + 15 * far, n, 2) && DrawQuad(corners, t, cx + 5, cy + 10 * far, n, 2)
        && DrawQuad(corners, t, cx, cy, n, look.shadows ? 1 : 0);
}

bool CTerrain3dPreview::DrawQuad(
    const C3dVector* corners, double focal, int32_t cx, int32_t cy, int32_t n, int32_t mode)
{
    const double A = 1.0 - 1.0 / n;
    const double uv[4][2] = {{0.005, 0.005}, {A, 0.005}, {A, A}, {0.005, A}};
    SVertex vertices[4];
    for (int k = 0; k < 4; ++k) {
        const C3dVector& p = corners[k];
        const double f = p.z != 0 ? 5 * focal / p.z : 0;
        vertices[k].x = Fixed(f * p.x + cx);
        vertices[k].y = Fixed(f * p.y + cy);
        vertices[k].u = uv[k][0];
        vertices[k].v = uv[k][1];
        vertices[k].w = 1;
    }
    return RasterFillPolygon(vertices, 4, mode);
}

bool CTerrain3dPreview::RasterFillPolygon(const SVertex* vertices, int32_t count, int32_t mode)
{
    std::fill(std::begin(m_horizon), std::end(m_horizon), kNotStarted);
    std::fill(std::begin(m_lastElevation), std::end(m_lastElevation), 0);
    m_rowLimit = m_height + ((255 * m_S) >> 17);
    // The lowest drawn elevation is 255 - TL, and no lower than 0 (TL is 256 for low 0).
    m_baseHeight = (std::max(255 - m_TL, 0) * m_S) >> 17;
    SpanProc span = &CTerrain3dPreview::SpanDropShadow;
    if (mode != 2)
        span = m_S == 0 ? &CTerrain3dPreview::SpanFlat
            : mode == 1 ? &CTerrain3dPreview::SpanLitShadowed
                        : &CTerrain3dPreview::SpanLit;
    if (!vertices || count < 3 || !m_pixels || !m_elevations || m_n < 1)
        return false;

    int64_t yMin = INT64_MAX;
    int64_t yMax = INT64_MIN;
    for (int32_t i = 0; i < count; ++i) {
        yMin = std::min<int64_t>(yMin, vertices[i].y);
        yMax = std::max<int64_t>(yMax, vertices[i].y);
    }
    // Rows per step: a polygon seen at a grazing angle is still scanned on at least B lines.
    double A = 1;
    if (mode != 2) {
        const double B = mode == 0 ? std::min(m_n * 1.5, 192.0) : m_n * 1.75;
        const int64_t height = yMax - yMin;
        if (double(height >> 16) < B)
            A = height >= 65536 ? double(height) / (B * 65536.0) : 1 / B;
    }
    const int64_t step = std::max<int64_t>(int64_t(A * 65536.0), 1);

    struct SEdge {
        int64_t top;
        int64_t bottom;
        double x, u, v, w;
        double dx, du, dv, dw;
    };
    // The ground square needs four edges; only larger polygons take memory.
    SEdge local[8];
    std::vector<SEdge> more;
    if (count > 8) {
        try {
            more.resize(size_t(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    SEdge* const edges = count > 8 ? more.data() : local;
    for (int32_t i = 0; i < count; ++i) {
        const SVertex& p = vertices[(i + count - 1) % count];
        const SVertex& q = vertices[i];
        const SVertex& lower = p.y >= q.y ? p : q;
        const SVertex& upper = p.y >= q.y ? q : p;
        SEdge& e = edges[i];
        e.top = upper.y;
        e.bottom = lower.y;
        e.x = lower.x;
        e.u = lower.u * m_n;
        e.v = lower.v * m_n;
        e.w = lower.w;
        e.dx = e.du = e.dv = e.dw = 0;
        if (e.bottom > e.top) {
            const double k = A * 65536.0 / double(e.bottom - e.top);
            e.dx = std::trunc((double(upper.x) - lower.x) * k);
            e.du = (upper.u - lower.u) * m_n * k;
            e.dv = (upper.v - lower.v) * m_n * k;
            e.dw = (upper.w - lower.w) * k;
        }
    }

    // Each scan line takes the two edges that cross it: an edge holds the rows above its top end up
    // to and including its bottom end, so a line through a vertex meets one of the edges there, and
    // a horizontal edge none.
    for (int64_t y = yMax; y >= std::max<int64_t>(yMin, 0); y -= step) {
        SEdge* pair[2] = {nullptr, nullptr};
        int found = 0;
        for (int32_t i = 0; i < count && found < 2; ++i)
            if (edges[i].top < y && y <= edges[i].bottom)
                pair[found++] = &edges[i];
        if (found < 2)
            continue;
        if (pair[1]->x < pair[0]->x)
            std::swap(pair[0], pair[1]);
        const SEdge& l = *pair[0];
        const SEdge& r = *pair[1];
        (this->*span)(int32_t(l.x), int32_t(r.x), int32_t(y), l.w, r.w, l.u, r.u, l.v, r.v);
        for (SEdge* e : pair) {
            e->x += e->dx;
            e->u += e->du;
            e->v += e->dv;
            e->w += e->dw;
        }
    }
    return true;
}

uint32_t CTerrain3dPreview::Shade_(int32_t c, int32_t g, int32_t e, int32_t V) const
{
    if (!m_colorMode) {
        const uint32_t grey = uint32_t(std::min(255, (e * V) >> 8));
        return grey * 0x010101u;
    }
    uint32_t source = 0;
    if (m_colorSide > 0) {
        // The image covers the terrain whatever its side: cell (c, g) of n maps to the image's pixel
        // scaled by m / n, rows from the bottom.
        const int64_t m = m_colorSide;
        const int64_t col = int64_t(c) * m / m_n;
        const int64_t row = int64_t(m_n - 1 - g) * m / m_n;
        source = m_colorImage[size_t(row * m + col)];
    } else {
        source = m_rasterPalette[e];
    }
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t channel = int32_t((source >> shift) & 255);
        out |= uint32_t(std::min(255, (((channel * V) >> 8) * 255) >> 8)) << shift;
    }
    return out;
}

template<bool Shadowed>
void CTerrain3dPreview::SpanLit_(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double uLeft,
    double uRight, double vLeft, double vRight)
{
    const int64_t row = (int64_t(y) + 0x8000) >> 16;
    if (row >= m_rowLimit || row < 0)
        return;
    SSpanWalk walk(xLeft, xRight, wLeft, uLeft, uRight, vLeft, vRight);
    if (walk.x0 >= m_width || walk.x1 < 0)
        return;
    const int64_t last = std::min<int64_t>(walk.x1, m_width - 1);
    const int32_t r = int32_t(row);
    const int32_t n = m_n;
    const int32_t top = std::max<int32_t>(0, r - m_baseHeight);
    const int32_t start = std::min(m_height - 1, r - m_baseHeight);
    const int64_t firstColumn = std::max<int64_t>(walk.x0, 0);
    int64_t u = walk.u + (firstColumn - walk.x0) * walk.du;
    int64_t v = walk.v + (firstColumn - walk.x0) * walk.dv;
    [[maybe_unused]] int64_t reached = firstColumn;
    [[maybe_unused]] int64_t reachMax = INT64_MIN;
    for (int64_t xi = firstColumn; xi <= last; ++xi, u += walk.du, v += walk.dv) {
        const int32_t x = int32_t(xi);
        int32_t& horizon = m_horizon[x];
        if (horizon <= 0)
            continue;
        // Bilinear sample of the inverted elevations, in 16-bit fractions.
        const int32_t c = int32_t(std::clamp<int64_t>(u >> 16, 0, n - 1));
        const int32_t g = int32_t(std::clamp<int64_t>(v >> 16, 0, n - 1));
        const int32_t c1 = std::min(c + 1, n - 1);
        const int32_t g1 = std::min(g + 1, n - 1);
        const auto inv = [this](int32_t col, int32_t rw) {
            return int32_t((65535 - m_elevations[size_t(rw) * size_t(m_n) + size_t(col)]) >> 8);
        };
        const int32_t fu = int32_t(u & 0xFFFF);
        const int32_t fv = int32_t(v & 0xFFFF);
        const int32_t i00 = inv(c, g);
        const int32_t a = i00 + (((inv(c1, g) - i00) * fu) >> 16);
        const int32_t i01 = inv(c, g1);
        const int32_t b = i01 + (((inv(c1, g1) - i01) * fu) >> 16);
        int32_t I = a + (((b - a) * fv) >> 16);
        if (I > m_TL) {
            if (horizon != kNotStarted && horizon > top)
                horizon = std::min(top, m_height - 1);
            continue;
        }
        I = std::max(I, m_TH);
        const int32_t e = 255 - I;
        const int32_t T = std::max<int32_t>(0, r - ((e * m_S) >> 17));
        if (horizon == kNotStarted)
            horizon = start;
        if (horizon > T) {
            // The first column's left neighbour is the column itself.
            const int32_t P = x > 0 ? m_lastElevation[x - 1] : e;
            const int32_t L = std::clamp((I << kLightShift) - ((255 - P) << kLightShift), -64, 192);
            int32_t V = 255 - L;
            if constexpr (Shadowed) {
                // Columns left of x keep their last elevations for the rest of the span, so the
                // highest last elevation + column so far tells at once when no caster can exist.
                for (; reached <= int64_t(x) - 5; ++reached)
                    reachMax = std::max<int64_t>(reachMax, m_lastElevation[reached] + reached);
                const int64_t stop = std::max<int64_t>({walk.x0, 0, int64_t(x) - I});
                for (int64_t i = int64_t(x) - 5; i >= stop && reachMax > int64_t(x) + e; --i) {
                    const int64_t d = m_lastElevation[i] + i - x - e;
                    if (d > 0) {
                        V = (V * kShadowFactors[std::min<int64_t>(d, 9) - 1]) >> 8;
                        break;
                    }
                }
            }
            const uint32_t colour = Shade_(c, g, e, V);
            for (int32_t yy = std::min(horizon, m_height - 1); yy >= T; --yy)
                m_pixels[size_t(yy) * size_t(m_pitch) + size_t(x)] = colour;
            horizon = T;
        }
        m_lastElevation[x] = e;
    }
}

template<bool Shadow>
void CTerrain3dPreview::SpanCells_(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double uLeft,
    double uRight, double vLeft, double vRight)
{
    const int64_t row = (int64_t(y) + 0x8000) >> 16;
    if (row >= m_height || row < 0)
        return;
    SSpanWalk walk(xLeft, xRight, wLeft, uLeft, uRight, vLeft, vRight);
    const int64_t end = std::min<int64_t>(walk.x1, m_width);
    const int64_t first = std::max<int64_t>(walk.x0, 0);
    if (first >= end)
        return;
    int64_t u = walk.u + (first - walk.x0) * walk.du;
    int64_t v = walk.v + (first - walk.x0) * walk.dv;
    uint32_t* out = m_pixels + size_t(row) * size_t(m_pitch);
    const int64_t mask = m_n - 1;
    int64_t cell = -1;
    int32_t I = 0;
    for (int64_t x = first; x < end; ++x, u += walk.du, v += walk.dv) {
        const int64_t at = ((v >> 16) & mask) * m_n + ((u >> 16) & mask);
        if (at != cell) {
            cell = at;
            I = int32_t((65535 - m_elevations[size_t(at)]) >> 8);
        }
        if (I > m_TL)
            continue;
        if constexpr (Shadow) {
            uint32_t p = out[x];
            uint32_t darker = p & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t c = (p >> shift) & 255;
                darker |= (c - (c * kDropShadowStrength + 255) / 256) << shift;
            }
            out[x] = darker;
        } else {
            out[x] = m_rasterPalette[255 - std::max(I, m_TH)];
        }
    }
}

void CTerrain3dPreview::SpanFlat(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double, double uLeft,
    double uRight, double vLeft, double vRight)
{
    SpanCells_<false>(xLeft, xRight, y, wLeft, uLeft, uRight, vLeft, vRight);
}

void CTerrain3dPreview::SpanDropShadow(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double,
    double uLeft, double uRight, double vLeft, double vRight)
{
    SpanCells_<true>(xLeft, xRight, y, wLeft, uLeft, uRight, vLeft, vRight);
}

void CTerrain3dPreview::SpanLit(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double, double uLeft,
    double uRight, double vLeft, double vRight)
{
    SpanLit_<false>(xLeft, xRight, y, wLeft, uLeft, uRight, vLeft, vRight);
}

void CTerrain3dPreview::SpanLitShadowed(int32_t xLeft, int32_t xRight, int32_t y, double wLeft, double,
    double uLeft, double uRight, double vLeft, double vRight)
{
    SpanLit_<true>(xLeft, xRight, y, wLeft, uLeft, uRight, vLeft, vRight);
}
