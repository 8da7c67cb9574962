// Terrains for the tests: a terrain of a chosen size filled by a height function, with identity
// placement so that object space is world space, and rays on a render worker of the test.
#pragma once

#include "application/math/3dColor.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline testing::AssertionResult VectorNear(const C3dVector& a, const C3dVector& b, double tolerance = 1e-12)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                       << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

using HeightFunction = std::function<uint16_t(int32_t column, int32_t row)>;

class TerrainTest : public testing::Test {
protected:
    // The fixture's spool and render worker are made with every request granted.
    TerrainTest() { m_setUp.End(); }

    std::unique_ptr<C3dHeightField> MakeTerrain(int32_t n, bool symmetric, const HeightFunction& height,
        double clipMin = C3dHeightField::kClipLow, double clipMax = C3dHeightField::kClipHigh)
    {
        // The terrains a test examines are its set-up: made with every request granted.
        const pool_failures::CSetUpScope setUp;
        C3dHeightField* made = nullptr;
        EXPECT_EQ(C3dHeightField::CreateWithSize(made, n), 0);
        if (made == nullptr)
            return nullptr;
        std::unique_ptr<C3dHeightField> terrain(made);
        terrain->m_Symmetric = symmetric ? 1 : 0;
        terrain->m_ClipMin = clipMin;
        terrain->m_ClipMax = clipMax;
        C3dHeightField::CMemHolder hold(*terrain, true);
        EXPECT_TRUE(hold.IsHeld());
        uint16_t* e = terrain->Elevations();
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c)
                e[c + r * n] = height(c, r);
        terrain->UpdateBounds();
        EXPECT_EQ(terrain->RebuildCellGrid(true, clipMin, clipMax), 0);
        return terrain;
    }

    std::unique_ptr<C3dRay> MakeRay(
        const C3dVector& origin, const C3dVector& direction, double nearLimit = 0, double farLimit = 1e30)
    {
        const pool_failures::CSetUpScope setUp;
        return std::make_unique<C3dRay>(
            m_worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, nearLimit, farLimit, -1);
    }

private:
    pool_failures::CSetUpScope m_setUp;

protected:
    CSceneSpoolScope m_spool;
    CRenderWorker m_worker;
};
