/*
 * Sets up the platform, then the default progress table, and drops the table at the end.
 */
#include "framework/windowing/application/PelixApp.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/Progress.h"

#include <chrono>
#include <thread>

CPelixApp::CPelixApp(const CApplParms& parms)
{
    static_cast<void>(CPlatform::Create(parms));
    if (!CProgress::InitializeDefaultThread(64, CDynParms(4, 4)))
        Fatality_(__FILE__, __LINE__, "Default thread initialization failed.");
}

CPelixApp::~CPelixApp()
{
    CProgress::TerminateDefaultThread();
}

void CPelixApp::Process()
{
    // With the default of 10 ms a background loop turns at most about 100 times a second.
    const uint32_t ms = !IsFrontProcess() || Minimized() ? m_backgroundSleep : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
