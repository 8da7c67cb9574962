// A small scene object for the tests: a box from (-1, -1, -1) to (1, 1, 1) whose class tag (and
// family) the test chooses, so that it can stand in for a group, a path, a tree or a camera.
#pragma once

#include "application/math/34Matrix.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/spool/SpoolEnv.h"

#include <algorithm>
#include <cstdint>

// The application's spool environment for one test, in which the object systems and element tables
// live; declared before them so that it outlives them.
class CSceneSpoolScope {
public:
    CSceneSpoolScope()
        : m_previous(CApplCore::appl_->SpoolEnv())
    {
        CApplCore::appl_->SetSpoolEnv(&m_env);
    }
    ~CSceneSpoolScope() { CApplCore::appl_->SetSpoolEnv(m_previous); }
    CSceneSpoolScope(const CSceneSpoolScope&) = delete;
    CSceneSpoolScope& operator=(const CSceneSpoolScope&) = delete;

private:
    CSpoolEnv m_env;
    CSpoolEnv* m_previous;
};

class CSceneTestObject : public C3dObject {
public:
    static constexpr uint32_t kPlain = FourCharCode("tsto");

    explicit CSceneTestObject(
        uint32_t classTag = kPlain, uint32_t family = kFamObject, C3dObjectUICreator creator = nullptr)
        : C3dObject(creator)
        , m_class(classTag)
        , m_family(family)
    {
        m_box.min = {-1, -1, -1};
        m_box.max = {1, 1, 1};
    }

    static C3dBase* New() { return new CSceneTestObject; }

    uint32_t FamilyTag() const override { return m_family; }
    bool IsOfFamily(uint32_t family) const override { return family == m_family || family == kFamObject; }
    uint32_t ClassTag() const override { return m_class; }
    const char* ResTypeName() const override { return "CSceneTestObject"; }
    C3dNewProc FactoryProc() const override { return s_factory; }

    bool PointToUV(const C3dVector&, int32_t, double&, double&) override { return false; }
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return false; }
    void Normal(const CHitRecord&, C3dVector& normal) override { normal = {}; }
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay&) override { return false; }
    bool AllCrossings(C3dRay&, CHitTable&) override { return true; }
    double InsideDepth(const C3dVector&) override { return 0; }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsClosed() override { return true; }
    bool KeepsCrossingCount() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 12; }
    const C3dBox& ShapeBox() override { return m_box; }
    // The box's eight corners through matrix; counts the calls.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override
    {
        ++boundsCalls;
        for (int i = 0; i < 8; ++i) {
            const C3dVector corner((i & 1) ? m_box.max.x : m_box.min.x, (i & 2) ? m_box.max.y : m_box.min.y,
                (i & 4) ? m_box.max.z : m_box.min.z);
            C3dVector p;
            matrix.TransformPoint(corner, p);
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        }
    }

    int32_t PrepareRayTests() override
    {
        ++prepareCalls;
        return prepareResult;
    }

    // What FactoryProc answers for every test object (a test may make duplicates fail).
    static inline C3dNewProc s_factory = &CSceneTestObject::New;

    C3dBox m_box;
    int boundsCalls = 0;
    int prepareCalls = 0;
    int32_t prepareResult = 0;

private:
    uint32_t m_class;
    uint32_t m_family;
};
