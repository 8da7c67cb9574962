/*
 * One flag, set by the handler and never cleared, carries a signal to the polling caller.
 */
#include "platform/StopSignal.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t s_stopRequested = 0;

extern "C" void MarkStop(int)
{
    s_stopRequested = 1;
}

} // namespace

namespace px {

void InstallStopSignals()
{
    // The zeroed flags omit SA_RESTART, so a signal may end a blocking call with EINTR.
    struct sigaction action { };
    action.sa_handler = MarkStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool StopRequested()
{
    return s_stopRequested != 0;
}

} // namespace px
