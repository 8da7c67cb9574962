// A request from outside to end the program (the stand-in for the end of the session): SIGTERM,
// SIGINT and SIGHUP only mark the request, which the program's loop then takes as a quit, so that
// the teardown runs as after any other quit.
#pragma once

namespace px {

// Catches the three signals from now on.
void InstallStopSignals();
// A signal arrived since the start.
bool StopRequested();

} // namespace px
