// Scheduling priority of the calling thread, on the scale -15 (idle) .. 0 (normal) .. 2 (highest).
#pragma once

// Raising above normal needs privileges the process may not have; the thread then stays at normal.
void SysSetCurrentThreadPriority(int level);
