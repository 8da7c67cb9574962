// Rays, crossing tables and printers for the primitive tests.
#pragma once

#include "application/math/3dVector.h"
#include "application/objects/primitives/3dPrimitive.h"
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/scene/objects/3dObjectUI.h"
#include "framework/foundation/ApplCore.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>

inline void PrintTo(const C3dVector& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline testing::AssertionResult VectorNear(const C3dVector& a, const C3dVector& b, double tolerance = 1e-12)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
        << testing::PrintToString(a) << " is not within " << tolerance << " of " << testing::PrintToString(b);
}

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One worker with its statistics; rays drawn from it count into stats.
struct SRayBench {
    CRenderWorker worker;
    CRenderStats stats;

    // A ray without far limit (its best distance infinite) in the step from near to step, as a grid
    // walk sets it for one cell.
    std::unique_ptr<C3dRay> Ray(
        const C3dVector& origin, const C3dVector& direction, double near = 0, double step = kInfinity)
    {
        const pool_failures::CSetUpScope setUp;
        auto ray = std::make_unique<C3dRay>(
            worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, near, kInfinity, -1);
        ray->m_eFar = step;
        ray->m_pStats = &stats;
        return ray;
    }
};

// The application's spool environment replaced by a fresh one for the class-wide wireframe tables.
class SharedSpool : public testing::Test {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        m_previous = CApplCore::appl_->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        ASSERT_TRUE(m_spool->IsValid());
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
    }
    void TearDown() override
    {
        CApplCore::appl_->SetSpoolEnv(m_previous);
        m_spool.reset();
    }

private:
    CSpoolEnv* m_previous = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
};

// A primitive made by its New function, deleted at the end of the test. The primitives, rays and
// crossing tables a test makes are its set-up: made with every request granted.
template<typename T> std::unique_ptr<T> MakePrimitive()
{
    const pool_failures::CSetUpScope setUp;
    return std::unique_ptr<T>(static_cast<T*>(T::New()));
}

// A crossing table that grows by step (0: cannot grow).
inline std::unique_ptr<CHitTable> MakeHits(uint32_t step = 4)
{
    const pool_failures::CSetUpScope setUp;
    return std::make_unique<CHitTable>(CDynParms(0, step));
}

// While it lives, objects cannot attach their interface companion and so are never valid.
class CNoCompanions {
public:
    CNoCompanions()
        : m_saved(C3dObjectUI::DefaultCreator())
    {
        C3dObjectUI::SetDefaultCreator([]() -> C3dObjectUI* { return nullptr; });
    }
    CNoCompanions(const CNoCompanions&) = delete;
    CNoCompanions& operator=(const CNoCompanions&) = delete;
    ~CNoCompanions() { C3dObjectUI::SetDefaultCreator(m_saved); }

private:
    C3dObjectUICreator m_saved;
};

// Places a parentless object by its world matrix.
inline void Place(C3dObject& object, const C34Matrix& world)
{
    object.SetLinkMatrix(world);
}

inline C34Matrix Translation(double x, double y, double z)
{
    C34Matrix m;
    m.SetTranslation(x, y, z);
    return m;
}
