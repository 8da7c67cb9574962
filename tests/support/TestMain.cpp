// The main of every test program: starts the framework, sets up the memory pool and the application object
// once, so that every test runs inside the framework as the program does. With T55_POOL_LIMIT_ZERO=1 the
// pool's limit is 0 and every allocation runs memory recovery, which shows pointers kept past Release;
// with T55_POOL_FAIL_AT or T55_POOL_FAIL_EVERY each test case meets refused requests (PoolFailures.h).
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/RndSeed.h"
#include "framework/windowing/application/Platform.h"
#include "tests/support/PoolFailures.h"
#include "tests/support/StartupPages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

// Mesa's off-screen library keeps the buffers a context was bound to until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

// The sanitizer's own record of the dynamic thread-local blocks that __tls_get_addr hands out goes
// stale once the X display's GL libraries unload, and the leak check at exit then reads a range that
// is no longer there and dies (a screenshot test that passed fails). The leak check still scans each
// thread's static TLS and the heap, from which glibc's blocks are reached.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace {

void BeforeStaticObjects(int, char**, char**)
{
    StartupPages::GatherProgramPages();
}

// A test that quits stops the application object; the tests after it in the same process (a shard
// runs many) find it running again, as each finds it in a process of its own.
struct CRunningAgain : CAppl {
    static void Restore()
    {
        if (CAppl* appl = CAppl::Appl())
            (appl->*(&CRunningAgain::SetRunning_))(true);
    }
};

class CRunAgainAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { CRunningAgain::Restore(); }
};

// Each test case counts the pool's requests from its own start; what runs between cases (the
// listeners, the printing of results) is never refused.
class CRefuseRequestsInEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { pool_failures::Arm(); }
    void OnTestEnd(const testing::TestInfo&) override { pool_failures::Disarm(); }
};

} // namespace

// Runs before any static object is made (after the sanitizer's own start).
__attribute__((section(".preinit_array"), used)) static void (*const beforeStaticObjects)(int, char**, char**)
    = BeforeStaticObjects;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // No display anywhere: windows run on SDL's offscreen driver unless a run names another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Mesa's software rasterizer draws on the calling thread: its worker threads, still winding down
    // when the leak checker stops the process at exit, now and then crashed the checker.
    setenv("LP_NUM_THREADS", "0", 0);
    // Preferences and other per-user files go to a folder of this process's own, not the user's: test
    // programs run side by side, and one removing the preferences file another has just written made
    // tests fail now and then.
    std::string data = (std::filesystem::temp_directory_path() / "t55-tests-XXXXXX").string();
    if (!mkdtemp(data.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    // Start-up seeds the shared stream from the clock; tests start from seed 0 so they repeat.
    CRandom::gs = CRndSeed(0u);
    const char* zero = std::getenv("T55_POOL_LIMIT_ZERO");
    CApplParms parms = CApplParms::Default("Telmo55 tests");
    if (zero && std::strcmp(zero, "1") == 0)
        parms.SetDataPoolSize(0);
    if (!CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        std::fprintf(stderr, "memory pool could not be set up\n");
        return 1;
    }
    CPlatform* appl = new CPlatform;
    int result = 1;
    if (appl && appl->Create(parms)) {
        testing::UnitTest::GetInstance()->listeners().Append(new CRunAgainAfterEachTest);
        if (pool_failures::Wanted())
            testing::UnitTest::GetInstance()->listeners().Append(new CRefuseRequestsInEachTest);
        result = RUN_ALL_TESTS();
    } else
        std::fprintf(stderr, "application object could not be created\n");
    delete appl;
    CMemPool::Terminate();
    static_cast<void>(PelixSysTerminate_(0));
    std::error_code error;
    std::filesystem::remove_all(data, error);
    return result;
}
