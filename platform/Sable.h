// The real-time display kernel behind the interactive previews. Until the previews are built this is
// a null kernel: starting it succeeds and marks it running, stopping it clears the mark. Main thread
// only.
#pragma once

#include <cstdint>

class CSable {
public:
    // 0 on success; any other value is the start-up's failure.
    static int32_t Initialize(int32_t mode);
    static void Terminate();
    static bool IsRunning();
    // How often Initialize was called since the program started.
    static uint32_t StartCount();
};
