// A kernel geometry: a vertex array (owned or lent) and primitives indexing it, or a build callback
// that the kernel calls each time the geometry is drawn, with the callback's user datum, so that its
// owner draws what the geometry stands for (from the geometry's own primitives or otherwise): a node
// then sets the context's world matrix to its placement, binds its texture and leaves the drawing to
// the callback. Primitive types: 1 lines, 4 triangles, 6 a triangle strip.
#pragma once

#include "platform/sable/VertexArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CContextBase;
class COptGeometry;

// Answers 0, or the error that ends the node's drawing.
using GeoBuildCallback = int32_t (*)(void* datum, CContextBase* context, COptGeometry* geometry);

class COptGeometry {
public:
    enum : int32_t { kLines = 1, kTriangles = 4, kTriStrip = 6 };

    struct Primitive {
        int32_t type = kTriangles;
        std::vector<int32_t> indices;
    };

    COptGeometry() = default;
    COptGeometry(const COptGeometry&) = delete;
    COptGeometry& operator=(const COptGeometry&) = delete;

    // A unit shape of ours scaled by the sizes, or null for a type the kernel does not make:
    // 3 and 17 a plane of tessellation x tessellation squares on z = 0 across [-1/2, 1/2] in x and y,
    // facing -z, with texture coordinates 0 to 1 along x and y;
    // 4 and 18 the cube [-1, 1]; 5 and 19 a pyramid on the base [-1, 1] at y = -1 to its apex at
    // y = 1; 6 and 20 the sphere of radius 1; 8 and 22 a cone of radius 1 from y = -1/2 to its apex
    // at y = 1/2; 9 and 23 a closed cylinder of radius 1 from y = -1/2 to 1/2; 15 a disc sector on
    // z = 0 facing -z of radius size x sweeping size y radians from +x toward +y; 16 the plane of
    // one square; 25 a torus in the xz plane, ring radius size x, tube radius size y.
    // Round shapes take max(tessellation, 3) segments around (0 reads as 8).
    static COptGeometry* CreateFixed(int32_t type, int32_t tessellation, float sx, float sy, float sz);

    // The geometry draws from the array (not owned); null goes back to its own vertices.
    void SetVertexOpt(CVertexArray* array) { m_lent = array; }
    const CVertexArray* Vertices() const { return m_lent ? m_lent : &m_own; }
    CVertexArray* Vertices() { return m_lent ? m_lent : &m_own; }
    // A primitive over the vertex indices (copied); false for an unknown type.
    bool AddOptimizedPrimitive(int32_t type, const int32_t* indices, int32_t count);
    const std::vector<Primitive>& Primitives() const { return m_primitives; }
    // Primitive i, to refill its indices in place; i < Primitives().size().
    Primitive& PrimitiveAt(size_t i) { return m_primitives[i]; }
    void ClearPrimitives() { m_primitives.clear(); }
    // A triangle strip's completion: each vertex it takes gets the mean of the unit normals of the
    // strip's triangles that meet there, a triangle (a, b, c) facing along (b - a) x (c - a) with
    // every second one turned, so the strip faces one way. Other types are left as they are.
    void CompletePrimitive(size_t i);
    // The winding call: the normals of primitive i's vertices turned round, once for each time the
    // primitive takes a vertex.
    void ReverseWinding(size_t i);

    void SetBuildCallback(GeoBuildCallback callback, void* datum)
    {
        m_callback = callback;
        m_datum = datum;
    }
    GeoBuildCallback BuildCallback() const { return m_callback; }
    void* UserDatum() const { return m_datum; }
    // Ends a round of changes; the geometry may be drawn afterwards.
    void Finish() { m_finished = true; }
    bool IsFinished() const { return m_finished; }

    // Its own vertices, made anew (for the fixed shapes and constructTorusVertices).
    void SetOwnVertices(std::vector<CSVertex> vertices);
    // The fixed type it was made as (0 for others) and its segments around.
    int32_t FixedType() const { return m_fixedType; }
    int32_t Tessellation() const { return m_tessellation; }

private:
    CVertexArray m_own {0};
    CVertexArray* m_lent = nullptr;
    std::vector<Primitive> m_primitives;
    GeoBuildCallback m_callback = nullptr;
    void* m_datum = nullptr;
    bool m_finished = false;
    int32_t m_fixedType = 0;
    int32_t m_tessellation = 0;
};

// Rebuilds a torus geometry's vertices (type 25) for the ring and tube radii, keeping its
// tessellation and primitives; false for another geometry.
bool constructTorusVertices(COptGeometry* geometry, float ringRadius, float tubeRadius);
