// Small scene objects for the stored-scene tests: a plain object, a group and a sun light, each with
// its own tags and resource type, and an object system whose factory makes them.
#pragma once

#include "application/scene/3dBox.h"
#include "application/scene/3dObject.h"
#include "application/scene/C3dBaseSys.h"
#include "application/scene/SceneFactories.h"
#include "framework/foundation/ApplCore.h"
#include "framework/spool/SpoolEnv.h"

#include <cstdint>

template<uint32_t FamilyCode, uint32_t Class> class CStoreTestObjectT : public C3dObject {
public:
    static constexpr uint32_t kDefaultsMark = 0x5EED;

    uint32_t FamilyTag() const override { return FamilyCode; }
    uint32_t ClassTag() const override { return Class; }
    bool IsOfFamily(uint32_t family) const override { return family == FamilyCode || family == kFamObject; }
    const char* ResTypeName() const override
    {
        if constexpr (Class == FourCharCode("sunl"))
            return "C3dSunLight";
        else if constexpr (Class == FourCharCode("grou"))
            return "C3dGroupType";
        else
            return "CTestObject";
    }
    void SetDefaults() override { SetAttributes(kDefaultsMark); }
    C3dNewProc FactoryProc() const override { return NewSceneElement<CStoreTestObjectT>; }

    bool PointToUV(const C3dVector&, int32_t, double&, double&) override { return false; }
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return false; }
    void Normal(const CHitRecord&, C3dVector&) override { }
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 0; }
    bool Intersect(C3dRay&) override { return false; }
    bool AllCrossings(C3dRay&, CHitTable&) override { return false; }
    bool ReservedQuery() override { return false; }
    void ReservedHookA() override { }
    void ReservedHookB() override { }
    double ReservedMeasure() override { return 0; }
    double InsideDepth(const C3dVector&) override { return 0; }
    double ReservedWeight() override { return 0; }
    bool IsRayInside() override { return false; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsClosed() override { return false; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override { return 0; }
    const C3dBox& ShapeBox() override { return m_box; }
    void CalcBounds(C3dBox& box, const C34Matrix&) override { box = m_box; }

private:
    C3dBox m_box {{-1, -1, -1}, {1, 1, 1}};
};

inline constexpr uint32_t kTestClass = FourCharCode("test");
using CStoreTestObject = CStoreTestObjectT<C3dBase::kFamObject, kTestClass>;
using CStoreTestGroup = CStoreTestObjectT<C3dBase::kFamObject, FourCharCode("grou")>;
using CStoreTestSun = CStoreTestObjectT<C3dBase::kFamLight, FourCharCode("sunl")>;

// Makes the test kinds and answers the base table for every other pair.
class CStoreTestSys : public C3dBaseSys {
public:
    CStoreTestSys()
        : C3dBaseSys(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()))
    {
    }
    C3dNewProc FactoryFor(uint32_t family, uint32_t classTag) const override
    {
        if (family == C3dBase::kFamObject && classTag == kTestClass)
            return NewSceneElement<CStoreTestObject>;
        if (family == C3dBase::kFamObject && classTag == FourCharCode("grou"))
            return NewSceneElement<CStoreTestGroup>;
        if (family == C3dBase::kFamLight && classTag == FourCharCode("sunl"))
            return NewSceneElement<CStoreTestSun>;
        return C3dBaseSys::FactoryFor(family, classTag);
    }
};
