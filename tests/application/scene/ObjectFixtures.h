// A scene object for the group, path and traversal tests: a solid box in its own frame that answers
// containment of points in that frame, and a table of scene objects in the application's spool
// environment.
#pragma once

#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>

// Only Contains, ShapeBox and CalcBounds depend on the box held here; ray and surface queries give
// fixed answers, so a test can't use this object to check hits.
class TestBox : public C3dObject {
public:
    explicit TestBox(const C3dBox& box = C3dBox {{0, 0, 0}, {1, 1, 1}})
        : m_box(box)
    {
    }

    // Makes the default unit box, so an object made through FactoryProc doesn't take over the size
    // of the one it was asked from.
    static C3dBase* Create() { return new TestBox; }
    uint32_t ClassTag() const override { return FourCharCode("tbox"); }
    const char* ResTypeName() const override { return "C3dTestBox"; }

    bool PointToUV(const C3dVector&, int32_t, double&, double&) override { return false; }
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return false; }
    void Normal(const CHitRecord&, C3dVector& normal) override { normal.Clear(); }
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 6; }
    bool Intersect(C3dRay&) override { return false; }
    bool AllCrossings(C3dRay&, CHitTable&) override { return false; }
    double InsideDepth(const C3dVector&) override { return 0; }
    double ReservedWeight() override { return 0; }
    bool IsRayInside(const C3dRay&) override { return false; }
    bool Contains(const C3dVector& p) override
    {
        // Both limits count as inside: with the default box (1, 1, 1) is contained and (1.01, 1,
        // 1) is not.
        return p.x >= m_box.min.x && p.x <= m_box.max.x && p.y >= m_box.min.y && p.y <= m_box.max.y
            && p.z >= m_box.min.z && p.z <= m_box.max.z;
    }
    bool IsClosed() override { return true; }
    bool KeepsCrossingCount() override { return true; }
    bool IsUnbounded() override { return unbounded; }
    bool IsSolid() override { return true; }
    // Two triangles for each of the six sides.
    int32_t TriangleCount() override { return 12; }
    const C3dBox& ShapeBox() override { return m_box; }
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override
    {
        C3dBox mapped;
        TransformBox(mapped, m_box, matrix);
        // Grows the caller's box instead of replacing it, so bounds of several objects can be
        // gathered in one box; what it held before stays part of the result.
        ExtendBoxByBox(box, mapped);
    }
    C3dNewProc FactoryProc() const override { return &Create; }

    // Public so that a test can make the object report itself as unbounded; the box and its bounds
    // stay as they are.
    bool unbounded = false;

private:
    C3dBox m_box;
};

// A table of the objects given, in that order.
inline void FillTable(C3dBaseSpoolTable& table, std::initializer_list<C3dObject*> objects)
{
    // A failed assertion leaves only this function, so the calling test goes on with a table that
    // may be empty or partly filled.
    ASSERT_TRUE(table.Hold());
    for (C3dObject* object : objects) {
        // Append is given the address of a base pointer, and the address of a derived pointer
        // doesn't convert to that, hence the copy.
        C3dBase* element = object;
        ASSERT_TRUE(table.Append(&element));
    }
    table.Release(true);
}
