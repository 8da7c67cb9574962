// The disk errors the application has reported (a full disk, a file-size limit, damaged media),
// counted from every thread: each is a write or a read the program needed that failed, so that a run
// can end with a failure status even when no file of its own was refused.
#pragma once

#include <cstdint>

// Counts the code when it is a disk error.
void NoteDiskError(int32_t code);
uint32_t DiskErrorsTold();
