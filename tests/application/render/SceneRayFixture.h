// A small scene for the set-up, accelerator and boolean tests: an object table in a spool system of
// the test's own, objects placed by world matrices, one render worker and rays drawn from it.
#pragma once

#include "application/math/34Matrix.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/render/3dRay.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dGroup.h"
#include "tests/application/render/RenderTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

inline C34Matrix ScaledAt(double x, double y, double z, double sx, double sy, double sz)
{
    C34Matrix m;
    m.m[0] = sx;
    m.m[4] = sy;
    m.m[8] = sz;
    m.SetTranslation(x, y, z);
    return m;
}

class SceneRayTest : public AppSpoolTest {
protected:
    static constexpr double kInf = std::numeric_limits<double>::infinity();

    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        AppSpoolTest::SetUp();
        m_table = std::make_unique<C3dObjectSpoolTable>();
    }
    void TearDown() override
    {
        m_objects.clear();
        m_table.reset();
        AppSpoolTest::TearDown();
    }

    // A new object of class T placed by world, listed in the table unless left out.
    // The scene a test walks is its set-up: made and listed with every request granted.
    template<typename T> T& Add(const C34Matrix& world, bool listed = true)
    {
        const pool_failures::CSetUpScope setUp;
        auto* object = static_cast<T*>(T::New());
        m_objects.emplace_back(object);
        object->SetLinkMatrix(world);
        if (listed)
            List(*object);
        return *object;
    }
    C3dGroup& AddGroup(bool listed = true)
    {
        const pool_failures::CSetUpScope setUp;
        auto* group = static_cast<C3dGroup*>(C3dGroup::Create());
        m_objects.emplace_back(group);
        if (listed)
            List(*group);
        return *group;
    }
    void List(C3dObject& object)
    {
        ASSERT_TRUE(m_table->Hold());
        C3dBase* element = &object;
        ASSERT_TRUE(m_table->Append(&element));
        m_table->Release(true);
    }
    // member joins group with the boolean role bits.
    static void Join(C3dGroup& group, C3dObject& member, uint32_t mode)
    {
        ASSERT_EQ(group.AddChild(&member), 0);
        member.SetFlags2(mode, true);
    }
    void MarkBooleans() { ASSERT_TRUE(MarkBooleanGroups(*m_table)); }

    std::unique_ptr<C3dRay> Ray(const C3dVector& origin, const C3dVector& direction, double far = kInf)
    {
        auto ray = std::make_unique<C3dRay>(
            m_worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0.0, far, -1);
        ray->m_pStats = &m_stats;
        return ray;
    }

    std::unique_ptr<C3dObjectSpoolTable> m_table;
    std::vector<std::unique_ptr<C3dObject>> m_objects;
    CRenderWorker m_worker;
    CRenderStats m_stats;
};
