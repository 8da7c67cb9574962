// The program as the command-level tests need it. T55_FAIL_STEP names a start-up step by its number
// (CTelmoApp::EStartupStep), which then fails with 13 as though it had failed itself. With
// T55_LINGER=1 a copy without a display keeps running once its file queue is empty, until a signal
// asks it to end, so that other copies can hand files over to it meanwhile.
#include "application/shell/TelmoApp.h"
#include "application/shell/TelmoMain.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/StopSignal.h"

#include <cstdlib>
#include <cstring>

namespace {

class CTestTelmoApp : public CTelmoApp {
public:
    explicit CTestTelmoApp(const CPlatformParms& parms)
        : CTelmoApp(parms)
    {
        if (const char* step = std::getenv("T55_FAIL_STEP"))
            m_failing = std::atoi(step);
        const char* linger = std::getenv("T55_LINGER");
        m_linger = linger && std::strcmp(linger, "1") == 0;
    }

    void StopNow() override
    {
        if (!m_linger || !StartedUp() || px::StopRequested())
            CTelmoApp::StopNow();
    }

protected:
    int32_t FailStartupStep(EStartupStep step) override
    {
        return int32_t(step) == m_failing ? kErrCreation : kErrNone;
    }

private:
    int32_t m_failing = 0;
    bool m_linger = false;
};

CTelmoApp* MakeTestTelmo(const CPlatformParms& parms)
{
    return new CTestTelmoApp(parms);
}

} // namespace

int main(int argc, char** argv)
{
    return TelmoMain(argc, argv, MakeTestTelmo);
}
