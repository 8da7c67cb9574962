/*
 * Builds a small application on CXTBaseApp and checks its creation parameters, its creation and
 * its fatal exit. The derived class supplies a name and makes Parms_ callable. Both tests set up
 * the scope object before the application.
 */
#include "framework/windowing/toolkit/XTBaseApp.h"
#include "framework/foundation/MemPool.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CToolApp : public CXTBaseApp {
public:
    const char* AppName() override { return "Tool app"; }
    using CXTBaseApp::Parms_;
};

} // namespace

TEST(XTBaseApp, CreatesItselfWithThePoolsThatExist)
{
    const appltest::CApplScope scope;
    CToolApp app;
    const CPlatformParms parms = app.Parms_(nullptr);
    EXPECT_STREQ(parms.Name(), "Tool app");
    EXPECT_EQ(parms.DataPoolSize(), CMemPool::Data()->Size());
    EXPECT_EQ(parms.Owner(), -1);
    EXPECT_EQ(parms.IconId(), 0);
    EXPECT_FALSE(parms.InstallMenu());
    EXPECT_EQ(app.CreateApp(nullptr), 0);
    EXPECT_TRUE(CApplCore::IsValid());
    EXPECT_STREQ(app.Name(), "Tool app");
}

TEST(XTBaseApp, TellFatalTellsAndEndsTheProgram)
{
    // The statement runs in a child process, so the exit does not end the test run. If CreateApp
    // failed, nothing would exit and the check would fail.
    EXPECT_EXIT(
        {
            const appltest::CApplScope scope;
            CToolApp app;
            if (app.CreateApp(nullptr) == 0)
                app.TellFatal(9);
        },
        testing::ExitedWithCode(1), "not enough memory");
}
