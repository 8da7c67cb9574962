#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void SysSetCurrentThreadPriority(int level)
{
    // Linux keeps a nice value per thread: idle is the weakest (19), each step toward normal a band of 5.
    int nice = 0;
    if (level <= -15)
        nice = 19;
    else if (level < 0)
        nice = 5;
    else if (level > 0)
        nice = -5 * (level > 2 ? 2 : level);
    const auto tid = id_t(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, tid, nice) != 0 && nice < 0)
        setpriority(PRIO_PROCESS, tid, 0);
}
