#include "framework/windowing/toolkit/XTModulesMgr.h"

#include "tests/framework/windowing/TestTargets.h"

#include <gtest/gtest.h>

namespace {

// Starts the classes at a given point, as if that many had been handed out.
class CModulesAt : public CXTModulesMgr {
public:
    void SetNextClass(uint32_t next) { m_nextClass = next; }
};

CXTModulesMgr::SRegisterInfo Module(uint32_t n)
{
    return CXTModulesMgr::SRegisterInfo {TestID(n)};
}

uint32_t ClassOf(CXTModulesMgr& mgr, uint32_t n)
{
    CXTModulesMgr::SModuleInfo info {0xDEAD, 0xBEEF};
    EXPECT_EQ(mgr.RegisterModule(Module(n), info), 0);
    EXPECT_EQ(info.data, 0u);
    return info.msgClass;
}

} // namespace

TEST(XTModulesMgr, ModulesGetClassesFromThreeAndKeepThem)
{
    CXTModulesMgr mgr;
    EXPECT_EQ(ClassOf(mgr, 1), 3u);
    EXPECT_EQ(ClassOf(mgr, 2), 4u);
    EXPECT_EQ(ClassOf(mgr, 1), 3u);
    EXPECT_EQ(ClassOf(mgr, 3), 5u);
}

TEST(XTModulesMgr, UnregisteringAnswersOneForAnUnknownModule)
{
    CXTModulesMgr mgr;
    EXPECT_EQ(mgr.UnregisterModule(Module(1)), 1);
    EXPECT_EQ(ClassOf(mgr, 1), 3u);
    EXPECT_EQ(mgr.UnregisterModule(Module(1)), 0);
    EXPECT_EQ(mgr.UnregisterModule(Module(1)), 1);
    // Before the classes run out, a freed class is not handed out again.
    EXPECT_EQ(ClassOf(mgr, 1), 4u);
}

TEST(XTModulesMgr, AfterTheLastClassComesThree)
{
    CModulesAt mgr;
    mgr.SetNextClass(0x0FFFFFFF);
    EXPECT_EQ(ClassOf(mgr, 1), 0x0FFFFFFFu);
    EXPECT_EQ(ClassOf(mgr, 2), 3u);
    EXPECT_EQ(ClassOf(mgr, 3), 4u);
}

TEST(XTModulesMgr, AfterTheWrapClassesInUseArePassedOver)
{
    CModulesAt mgr;
    EXPECT_EQ(ClassOf(mgr, 1), 3u);
    EXPECT_EQ(ClassOf(mgr, 2), 4u);
    EXPECT_EQ(ClassOf(mgr, 3), 5u);
    mgr.SetNextClass(0x0FFFFFFF);
    EXPECT_EQ(ClassOf(mgr, 4), 0x0FFFFFFFu);
    ASSERT_EQ(mgr.UnregisterModule(Module(2)), 0);
    EXPECT_EQ(ClassOf(mgr, 5), 4u);
    EXPECT_EQ(ClassOf(mgr, 6), 6u);
    // Round the cycle again: 0x0FFFFFFF is still taken, 3 has just been freed.
    ASSERT_EQ(mgr.UnregisterModule(Module(1)), 0);
    mgr.SetNextClass(0x0FFFFFFF);
    EXPECT_EQ(ClassOf(mgr, 7), 3u);
}
