// Waiting for input without spinning. WaitForInput returns once an event reaches SDL's queue (it
// stays there for the window layer to take) or the time is up; at once without video. The main loop
// waits with WaitForEvents when a whole pass did nothing: until an event, a window timer falls due,
// another thread wakes it (WakeMainLoop) or the longest wait is over.
#pragma once

#include <cstdint>

namespace px {

void WaitForInput(uint32_t milliseconds);
// Counts what the window layer did (records posted and dispatched, windows invalidated and shown);
// a pass of the main loop that leaves it unchanged was idle.
uint64_t Activity();
void NoteActivity();
// Waits at most the given time, less when a timer falls due sooner; at once while records wait in
// the queue, a window waits to be painted, or without a real display (tests drive the loop with a
// clock of their own).
void WaitForEvents(uint32_t longestMilliseconds);
// Ends a wait from any thread.
void WakeMainLoop();

} // namespace px
