// Gives the application a spool environment of its own for the length of a test, so that spooled
// tables (path vertex tables) can be made.
#pragma once

#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>
#include <memory>

class AppSpoolFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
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

private:
    CSpoolEnv* m_previous = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
};
