// An application base for programs built on the window toolkit: two static calls set the framework
// up and tear it down, and CreateApp creates the application from its module with the parameters
// Parms_ builds from the pools that exist.
#pragma once

#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformParms.h"

#include <cstdint>

class CXTBaseApp : public CPlatform {
public:
    CXTBaseApp() = default;
    CXTBaseApp(const CXTBaseApp& other);
    CXTBaseApp& operator=(const CXTBaseApp& other);
    ~CXTBaseApp() override = default;

    // The framework and a memory pool of 6 MiB, 1 and half the physical memory; 1 when the pool
    // cannot be set up.
    [[nodiscard]] static int32_t XTInit();
    [[nodiscard]] static int32_t XTTerminate();

    // 0 when the application was created, 1 when not.
    [[nodiscard]] virtual int32_t CreateApp(void* instance);
    virtual const char* AppName() = 0;

protected:
    virtual CPlatformParms Parms_(void* instance);
};
