// Printers for the value types of the renderer's tests, so that a failing row shows its inputs.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const C3dVector& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const C3dColor& c, std::ostream* os)
{
    *os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
}

inline testing::AssertionResult VectorNear(const C3dVector& a, const C3dVector& b, double tolerance = 1e-12)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
        << testing::PrintToString(a) << " is not within " << tolerance << " of " << testing::PrintToString(b);
}

// Gives the application a spool system of its own for the length of a test.
class AppSpoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = CAppl::appl_->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        ASSERT_TRUE(m_spool->IsValid());
        CAppl::appl_->SetSpoolEnv(m_spool.get());
    }
    void TearDown() override
    {
        CAppl::appl_->SetSpoolEnv(m_previous);
        m_spool.reset();
    }

    CSpoolEnv& Spool() { return *m_spool; }

private:
    CSpoolEnv* m_previous = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
};
