// The program with one start-up step made to fail: T55_FAIL_STEP names the step by its number
// (CTelmoApp::EStartupStep), and the step then fails with 13 as though it had failed itself.
#include "application/shell/TelmoApp.h"
#include "application/shell/TelmoMain.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdlib>

namespace {

class CFaultyTelmoApp : public CTelmoApp {
public:
    explicit CFaultyTelmoApp(const CPlatformParms& parms)
        : CTelmoApp(parms)
    {
        if (const char* step = std::getenv("T55_FAIL_STEP"))
            m_failing = std::atoi(step);
    }

protected:
    int32_t FailStartupStep(EStartupStep step) override
    {
        return int32_t(step) == m_failing ? kErrCreation : kErrNone;
    }

private:
    int32_t m_failing = 0;
};

CTelmoApp* MakeFaulty(const CPlatformParms& parms)
{
    return new CFaultyTelmoApp(parms);
}

} // namespace

int main(int argc, char** argv)
{
    return TelmoMain(argc, argv, MakeFaulty);
}
