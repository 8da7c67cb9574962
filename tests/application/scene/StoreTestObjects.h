// Scene objects for the stored-scene tests: a plain object, a group and a sun light, each with its
// own tags and resource type, and an object system whose factory makes them.
#pragma once

#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>

template<uint32_t FamilyCode, uint32_t Class> class CStoreTestObjectT : public CSceneTestObject {
public:
    // What SetDefaults leaves in the attribute word.
    static constexpr uint32_t kDefaultsMark = 0x5EED;

    CStoreTestObjectT()
        : CSceneTestObject(Class, FamilyCode)
    {
    }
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

// A new element of kind T in the system, named: part of a test's set-up.
template<typename T> T* MakeNamed(C3dBaseSys& system, const char* name)
{
    const pool_failures::CSetUpScope setUp;
    C3dBase* element = nullptr;
    EXPECT_EQ(CreateSceneElement<T>(element, &system), 0);
    element->SetName(name);
    return static_cast<T*>(element);
}

// Every object of the system by name.
inline std::map<std::string, C3dObject*> ObjectsByName(C3dBaseSys& system)
{
    std::map<std::string, C3dObject*> objects;
    EXPECT_TRUE(system.Hold());
    for (uint32_t i = 0; i < system.Count(); ++i)
        if (auto* object = dynamic_cast<C3dObject*>(system.Entries()[i].object))
            objects[object->Name()] = object;
    static_cast<void>(system.Release());
    return objects;
}
