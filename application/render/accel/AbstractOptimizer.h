// The interface of the acceleration structures that answer the nearest hit of a ray over the scene's
// objects: filled before a render (Clear, Reserve, Insert for every object, Build) and then queried
// for every ray. The query keeps the ray's accepted interval and nearest hit up to date; the objects'
// own intersections do the geometry. Everything a query changes lives in the ray or in the ray's
// render worker (the per-object stamps), so that several workers may query one built structure.
#pragma once

#include "application/render/Forward.h"
#include "application/scene/Forward.h"
#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/BaseObject.h"

#include <cstddef>
#include <cstdint>

// The coordinate of v along axis 0, 1 or 2.
inline double& AxisOf(C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
inline double AxisOf(const C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// One inserted object with its bounds, enlarged on insertion, and what its tests read of it
// (made by CAbstractOptimizer::Record).
struct SOptimizerObject {
    C3dObject* object = nullptr;
    C3dBox box;
    // The object is a light (its family).
    uint8_t light = 0;
    // A primitive, whose hits give u, v and the tangents only for the shading of a textured
    // material: the test asks for them only when its material is textured.
    uint8_t primitive = 0;
};

class CAbstractOptimizer : public CBaseObject {
public:
    // Second flag word bits the structures read.
    static constexpr uint32_t kHiddenFromRender = 0x400001;
    static constexpr uint32_t kLeftOut = 0x10000000;
    static constexpr uint32_t kNotPickable = 0x8000002;
    static constexpr uint32_t kSeenByCamera = 0x200;
    static constexpr uint32_t kOpenGroup = 0x10; // first flag word of a group

    CAbstractOptimizer() = default;
    ~CAbstractOptimizer() override = default;
    CAbstractOptimizer(const CAbstractOptimizer&) = delete;
    CAbstractOptimizer& operator=(const CAbstractOptimizer&) = delete;

    virtual bool IsValid() const { return m_fValid != 0; }
    // True when inserted or deliberately left out; false on failure.
    virtual bool Insert(C3dObject& object) = 0;
    // Empties the structure for a new round of inserts.
    virtual bool Clear() = 0;
    // Finishes the structure after the inserts.
    virtual bool Build() = 0;
    // Empties the bounded records and makes room for count of them.
    virtual bool Reserve(uint32_t count) = 0;
    // The nearest-hit search (Search), with the hit an object left owed settled (C3dRay::SettleHit);
    // whether an object test hit.
    bool Query(C3dRay& ray);
    virtual bool Search(C3dRay& ray) = 0;

    uint8_t m_fValid = 1;
    uint8_t m_fBoxTest = 1; // test each bounded object's box (or its cached distance) first

    // The record of object with its box.
    static SOptimizerObject Record(C3dObject& object, const C3dBox& box);
    // Whether the BSP tree and the grid take the object: not when it or an enclosing group (that
    // is not open) is hidden from rendering, or it is left out of the structures.
    static bool Admits(C3dObject& object);
    // Enlarges the box on every axis by 1% of its extent, or by 1e-7 where it has no thickness.
    static void Enlarge(C3dBox& box);
    // Whether the ray's line meets the box between its near end and its nearest hit so far (the
    // box test; unlike the cell and root tests it looks past the far end of the current stretch, so
    // that an object found to miss one stretch misses every later one).
    static bool BoxReachable(const C3dBox& box, const C3dRay& ray);
    // A metaball entering a structure forgets its neighbours.
    static void ForgetNeighbours(C3dObject& object);
    // Links every pair of metaballs among the records whose world bounds overlap as each other's
    // neighbours, and each metaball as its own, so that overlapping ones melt.
    static void LinkMetaballs(const SOptimizerObject* records, size_t count);

    // The test of one candidate: the ray's serial stamps (skips an object already found to miss the
    // ray), the box test when boxTest, the ray's filter (render or pick), the intersection; a hit
    // makes the hit distance the ray's far end and nearest distance.
    bool TestRecord(C3dRay& ray, const SOptimizerObject& record, bool boxTest) const;
};

// Whether the ray's filter lets it see the object: rendering rays skip objects hidden from
// rendering and lights other than visible ones (light rays every light); pick rays skip what
// cannot be picked, locked objects unless asked, and selected or unselected ones as asked.
bool RayAcceptsObject(const C3dRay& ray, C3dObject& object);
