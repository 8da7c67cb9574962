/*
 * Builds the fixed shapes and keeps the vertex normals of index-based geometries. CreateFixed lets
 * a shape function fill a Builder with unit-size vertices and triangle indices, scales them where
 * the sizes are not already used up by the shape, and moves them into a new COptGeometry as one
 * triangle list. CompletePrimitive and ReverseWinding work on whichever array Vertices() answers,
 * so with a lent array they write into the lender's vertices. The torus vertices come from one
 * function for both creation and rebuilding, which keeps the old indices fitting.
 */
#include "platform/sable/OptGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Collects the mesh of one shape. Plane, Sphere and Torus number their vertices from 0 and so need
// an empty Builder; Side, Disc, Sector and Face work from the indices in use and can follow other
// parts, as the cone and cylinder do.
struct Builder {
    std::vector<CSVertex> vertices;
    std::vector<int32_t> indices;

    int32_t Add(double x, double y, double z, double nx, double ny, double nz, double u = 0.0, double v = 0.0)
    {
        CSVertex vertex;
        vertex.pos = CPosition(float(x), float(y), float(z));
        vertex.normal = CVector(float(nx), float(ny), float(nz));
        vertex.u = float(u);
        vertex.v = float(v);
        vertices.push_back(vertex);
        return int32_t(vertices.size()) - 1;
    }
    void Tri(int32_t a, int32_t b, int32_t c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // The corners go in order around the quad, which is cut along the diagonal from a to c.
    void Quad(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat face of four corners (in order around it) with its normal.
    void Face(const double (&p)[4][3], double nx, double ny, double nz)
    {
        const int32_t a = Add(p[0][0], p[0][1], p[0][2], nx, ny, nz, 0, 0);
        const int32_t b = Add(p[1][0], p[1][1], p[1][2], nx, ny, nz, 1, 0);
        const int32_t c = Add(p[2][0], p[2][1], p[2][2], nx, ny, nz, 1, 1);
        const int32_t d = Add(p[3][0], p[3][1], p[3][2], nx, ny, nz, 0, 1);
        Quad(a, b, c, d);
    }
};

void Cube(Builder& b)
{
    const double faces[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
        {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
    };
    const double normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        b.Face(faces[f], normals[f][0], normals[f][1], normals[f][2]);
}

void Plane(Builder& b, int32_t n, double half)
{
    for (int32_t r = 0; r <= n; ++r)
        for (int32_t c = 0; c <= n; ++c)
            b.Add(-half + 2 * half * c / n, -half + 2 * half * r / n, 0, 0, 0, -1, double(c) / n,
                double(r) / n);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // Each row holds n + 1 vertices, so the vertex above a is a + n + 1. With n = 2, the
            // square at r = 1, c = 0 has a = 3 and takes the corners 3, 4, 7 and 6.
            const int32_t a = r * (n + 1) + c;
            b.Quad(a, a + 1, a + n + 2, a + n + 1);
        }
}

void Sphere(Builder& b, int32_t n)
{
    // Half as many rings as segments, since phi covers half a turn: 8 segments give 4 rings. With
    // 3 segments n / 2 would be 1, joining pole to pole without any surface, hence the minimum of
    // 2.
    const int32_t rings = std::max(2, n / 2);
    for (int32_t r = 0; r <= rings; ++r) {
        const double phi = kPi * r / rings;
        // The last column lies on the first but has u = 1 instead of 0; sharing one vertex would
        // run the whole texture backwards across the last segment. At the poles a whole row falls
        // on one point, so one triangle of each quad there has no area.
        for (int32_t s = 0; s <= n; ++s) {
            const double theta = 2 * kPi * s / n;
            const double x = std::sin(phi) * std::cos(theta), y = std::cos(phi),
                         z = std::sin(phi) * std::sin(theta);
            b.Add(x, y, z, x, y, z, double(s) / n, 1.0 - double(r) / rings);
        }
    }
    for (int32_t r = 0; r < rings; ++r)
        for (int32_t s = 0; s < n; ++s) {
            const int32_t a = r * (n + 1) + s;
            b.Quad(a, a + 1, a + n + 2, a + n + 1);
        }
}

// A disc at height y facing up or down.
void Disc(Builder& b, int32_t n, double y, double ny, double sweep)
{
    const int32_t centre = b.Add(0, y, 0, 0, ny, 0, 0.5, 0.5);
    for (int32_t s = 0; s <= n; ++s) {
        const double t = sweep * s / n;
        b.Add(std::cos(t), y, std::sin(t), 0, ny, 0, 0.5 + 0.5 * std::cos(t), 0.5 + 0.5 * std::sin(t));
    }
    // A fan over the n + 1 rim vertices that follow the centre. With n = 8 the last triangle takes
    // centre + 8 and centre + 9, the latter repeating the first rim point when the sweep is a full
    // turn.
    for (int32_t s = 0; s < n; ++s)
        b.Tri(centre, centre + 1 + s, centre + 2 + s);
}

// A flat disc sector on z = 0 facing -z.
void Sector(Builder& b, int32_t n, double radius, double sweep)
{
    const int32_t centre = b.Add(0, 0, 0, 0, 0, -1, 0.5, 0.5);
    for (int32_t s = 0; s <= n; ++s) {
        const double t = sweep * s / n;
        b.Add(radius * std::cos(t), radius * std::sin(t), 0, 0, 0, -1, 0.5 + 0.5 * std::cos(t),
            0.5 + 0.5 * std::sin(t));
    }
    for (int32_t s = 0; s < n; ++s)
        b.Tri(centre, centre + 1 + s, centre + 2 + s);
}

// The side of a cone (top radius 0) or a cylinder (top radius 1) from y = -1/2 to 1/2.
void Side(Builder& b, int32_t n, double top)
{
    // The radius shrinks by this much over the height of 1, so the outward normal is (cos t,
    // slope, sin t) made unit length. A cylinder has slope 0 and level normals; a cone has slope 1
    // and normals tilted up by 45 degrees.
    const double slope = 1.0 - top;
    for (int32_t s = 0; s <= n; ++s) {
        const double t = 2 * kPi * s / n;
        const double len = std::sqrt(1.0 + slope * slope);
        const double nx = std::cos(t) / len, ny = slope / len, nz = std::sin(t) / len;
        b.Add(std::cos(t), -0.5, std::sin(t), nx, ny, nz, double(s) / n, 0);
        // Bottom and top vertices alternate. A cone's apex is repeated for every step, so that
        // each copy can carry the normal of its own direction.
        b.Add(top * std::cos(t), 0.5, top * std::sin(t), nx, ny, nz, double(s) / n, 1);
    }
    for (int32_t s = 0; s < n; ++s) {
        // Counts back from the end over the 2 * (n + 1) vertices just added, so nothing may be
        // added between the two loops. With n = 8 and an empty Builder the pairs start at 0, 2, 4
        // and so on up to 14.
        const int32_t a = int32_t(b.vertices.size()) - 2 * (n + 1) + 2 * s;
        b.Quad(a, a + 1, a + 3, a + 2);
    }
}

void Pyramid(Builder& b)
{
    const double base[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const double bottom[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    b.Face(bottom, 0, -1, 0);
    for (int i = 0; i < 4; ++i) {
        const double* p = base[i];
        const double* q = base[(i + 1) % 4];
        // The outward normal of the side through (p, -1), (q, -1) and the apex (0, 1, 0).
        const double mx = (p[0] + q[0]) * 0.5, mz = (p[1] + q[1]) * 0.5;
        // The normal is (2 mx, m, 2 mz) with m = mx * mx + mz * mz, divided by its length. For the
        // side at x = 1 the midpoint is (1, 0), the length is the root of 5 and the normal about
        // (0.894, 0.447, 0), at right angles to the slope (-1, 2, 0) up to the apex.
        const double len = std::sqrt(4.0 * (mx * mx + mz * mz) + (mx * mx + mz * mz) * (mx * mx + mz * mz));
        const double nx = 2 * mx / len, ny = (mx * mx + mz * mz) / len, nz = 2 * mz / len;
        const int32_t a = b.Add(p[0], -1, p[1], nx, ny, nz, 0, 0);
        const int32_t c = b.Add(q[0], -1, q[1], nx, ny, nz, 1, 0);
        // Each side has its own apex and base corners, because a shared vertex could hold only one
        // normal and the sides would lose their flat look.
        const int32_t t = b.Add(0, 1, 0, nx, ny, nz, 0.5, 1);
        b.Tri(a, c, t);
    }
}

// The outer loop goes around the ring, the inner one around the tube, giving (n + 1) * (n + 1)
// vertices with both seams doubled for the texture. The first vertex lies on the outer rim: ring 2
// and tube 0.5 put it at (2.5, 0, 0).
void TorusVertices(std::vector<CSVertex>& out, int32_t n, double ring, double tube)
{
    out.clear();
    for (int32_t i = 0; i <= n; ++i) {
        const double a = 2 * kPi * i / n;
        for (int32_t j = 0; j <= n; ++j) {
            const double t = 2 * kPi * j / n;
            const double nx = std::cos(t) * std::cos(a), ny = std::sin(t), nz = std::cos(t) * std::sin(a);
            CSVertex v;
            v.pos = CPosition(float((ring + tube * std::cos(t)) * std::cos(a)), float(tube * std::sin(t)),
                float((ring + tube * std::cos(t)) * std::sin(a)));
            v.normal = CVector(float(nx), float(ny), float(nz));
            v.u = float(double(i) / n);
            v.v = float(double(j) / n);
            out.push_back(v);
        }
    }
}

void Torus(Builder& b, int32_t n, double ring, double tube)
{
    // Replaces whatever the Builder held, so a torus cannot be added to another shape.
    TorusVertices(b.vertices, n, ring, tube);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const int32_t a = i * (n + 1) + j;
            b.Quad(a, a + 1, a + n + 2, a + n + 1);
        }
}

} // namespace

COptGeometry* COptGeometry::CreateFixed(int32_t type, int32_t tessellation, float sx, float sy, float sz)
{
    // Zero and negative values become 8, while 1 and 2 become 3. The minimum holds for the plane
    // too: type 3 with a tessellation of 1 gets 3 x 3 squares, and type 16 gets its one square by
    // passing 1 itself.
    const int32_t n = tessellation <= 0 ? 8 : std::max(tessellation, 3);
    Builder b;
    bool scale = true;
    switch (type) {
    case 3:
    case 17:
        Plane(b, n, 0.5);
        break;
    case 4:
    case 18:
        Cube(b);
        break;
    case 5:
    case 19:
        Pyramid(b);
        break;
    case 6:
    case 20:
        Sphere(b, n);
        break;
    case 8:
    case 22:
        Side(b, n, 0.0);
        Disc(b, n, -0.5, -1, 2 * kPi);
        break;
    case 9:
    case 23:
        Side(b, n, 1.0);
        Disc(b, n, -0.5, -1, 2 * kPi);
        Disc(b, n, 0.5, 1, 2 * kPi);
        break;
    case 15:
        Sector(b, n, sx, sy);
        // The sizes already serve as radius and sweep, or as the two torus radii, and must not be
        // applied a second time.
        scale = false;
        break;
    case 16:
        Plane(b, 1, 0.5);
        break;
    case 25:
        Torus(b, n, sx, sy);
        scale = false;
        break;
    default:
        return nullptr;
    }
    if (scale) {
        for (CSVertex& v : b.vertices) {
            // The normals are not brought back to unit length here: with sx = 2 the normal (1, 0,
            // 0) becomes (0.5, 0, 0).
            v.pos = CPosition(v.pos.x * sx, v.pos.y * sy, v.pos.z * sz);
            // Normals go with the inverse scale; a zero size keeps the unit normal.
            v.normal = CVector(sx != 0.0f ? v.normal.x / sx : v.normal.x,
                sy != 0.0f ? v.normal.y / sy : v.normal.y, sz != 0.0f ? v.normal.z / sz : v.normal.z);
        }
    }
    auto* geometry = new (std::nothrow) COptGeometry;
    if (!geometry)
        return nullptr;
    geometry->SetOwnVertices(std::move(b.vertices));
    geometry->AddOptimizedPrimitive(kTriangles, b.indices.data(), int32_t(b.indices.size()));
    geometry->m_fixedType = type;
    geometry->m_tessellation = n;
    return geometry;
}

bool COptGeometry::AddOptimizedPrimitive(int32_t type, const int32_t* indices, int32_t count)
{
    if ((type != kLines && type != kTriangles && type != kTriStrip) || count < 0 || (count > 0 && !indices))
        return false;
    // The indices are not compared with the vertex array; CompletePrimitive and ReverseWinding
    // skip those outside it. A count of 0 adds an empty primitive, which can be filled later
    // through PrimitiveAt.
    m_primitives.push_back(Primitive {type, std::vector<int32_t>(indices, indices + count)});
    return true;
}

// Sums unit face normals for each place in the strip, then clears, adds up and normalises the
// vertices in separate passes. Earlier normals are overwritten, so a vertex shared by two strips
// keeps the result of the one completed last.
void COptGeometry::CompletePrimitive(size_t i)
{
    const Primitive& strip = m_primitives[i];
    if (strip.type != kTriStrip)
        return;
    CVertexArray& array = *Vertices();
    const std::vector<int32_t>& at = strip.indices;
    const auto valid = [&](int32_t k) { return k >= 0 && k < array.Count(); };
    std::vector<double> sums(at.size() * 3, 0.0);
    for (size_t t = 0; t + 2 < at.size(); ++t) {
        if (!valid(at[t]) || !valid(at[t + 1]) || !valid(at[t + 2]))
            continue;
        const CPosition& a = array[at[t]].pos;
        const CPosition& b = array[at[t + 1]].pos;
        const CPosition& c = array[at[t + 2]].pos;
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
        const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
        double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area, such as one with a repeated index, has no direction to give. It
        // still counts in t, so the turning of the later triangles stays in step.
        if (length == 0.0)
            continue;
        // In the strip 0 1 2 3 the second triangle is (1, 2, 3), which runs the other way round
        // from (0, 1, 2), so odd t flips the sign. Dividing by the length gives large and small
        // triangles equal weight.
        const double sign = (t & 1) != 0 ? -1.0 / length : 1.0 / length;
        for (size_t k = t; k < t + 3; ++k)
            for (int32_t d = 0; d < 3; ++d)
                sums[k * 3 + size_t(d)] += n[d] * sign;
    }
    // A vertex taken twice sums over both places.
    for (size_t k = 0; k < at.size(); ++k)
        if (valid(at[k]))
            array.Data()[at[k]].normal = CVector(0.0f, 0.0f, 0.0f);
    // Adding starts only after all the vertices are cleared. In the strip 0 1 2 3 0, clearing and
    // adding in one loop would wipe the share of place 0 on reaching place 4.
    for (size_t k = 0; k < at.size(); ++k)
        if (valid(at[k])) {
            CVector& n = array.Data()[at[k]].normal;
            n = CVector(n.x + float(sums[k * 3]), n.y + float(sums[k * 3 + 1]), n.z + float(sums[k * 3 + 2]));
        }
    for (size_t k = 0; k < at.size(); ++k)
        if (valid(at[k])) {
            CVector& n = array.Data()[at[k]].normal;
            // Where the normals cancel out, or only triangles without area meet, the sum is zero
            // and the normal stays (0, 0, 0) rather than being divided by zero.
            const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
            if (length > 0.0)
                n = CVector(float(n.x / length), float(n.y / length), float(n.z / length));
        }
}

// The index order stays as it is; only normals change. A vertex taken an even number of times ends
// with the normal it had before.
void COptGeometry::ReverseWinding(size_t i)
{
    CVertexArray& array = *Vertices();
    for (const int32_t k : m_primitives[i].indices)
        if (k >= 0 && k < array.Count()) {
            CVector& n = array.Data()[k].normal;
            n = CVector(-n.x, -n.y, -n.z);
        }
}

// Leaves the primitives alone, so their indices must fit the new vertices. While an array is lent,
// Vertices() goes on answering that one.
void COptGeometry::SetOwnVertices(std::vector<CSVertex> vertices)
{
    m_own = CVertexArray(int32_t(vertices.size()));
    for (int32_t i = 0; i < m_own.Count(); ++i)
        m_own.Data()[i] = vertices[size_t(i)];
}

bool constructTorusVertices(COptGeometry* geometry, float ringRadius, float tubeRadius)
{
    if (!geometry || geometry->FixedType() != 25)
        return false;
    std::vector<CSVertex> vertices;
    // The stored tessellation gives the same number and order of vertices as at creation, 81 for 8
    // segments, so the existing indices stay right.
    TorusVertices(vertices, geometry->Tessellation(), ringRadius, tubeRadius);
    geometry->SetOwnVertices(std::move(vertices));
    return true;
}
