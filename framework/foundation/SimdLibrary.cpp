#include "framework/foundation/SimdLibrary.h"

#include "framework/foundation/Diagnostics.h"

#include <dlfcn.h>
#include <hwy/targets.h>

void* CSimdLibrary::Function(const char* name)
{
    // Local, so that its symbols never stand for ours.
    static void* const handle = dlopen(T55_HWY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void* const function = handle != nullptr ? dlsym(handle, name) : nullptr;
    if (function == nullptr)
        Fatality_(__FILE__, __LINE__, "The vector library " T55_HWY_LIBRARY " cannot be loaded.");
    return function;
}

// Each entry point resolves its target once (thread-safe static) and forwards to it.
#define T55_HWY_TARGET(function, mangled)                                                                    \
    static const auto forward = reinterpret_cast<decltype(&function)>(CSimdLibrary::Function(mangled))

namespace hwy {

int64_t SupportedTargets()
{
    T55_HWY_TARGET(SupportedTargets, "_ZN3hwy16SupportedTargetsEv");
    return forward();
}

void DisableTargets(int64_t disabled_targets)
{
    T55_HWY_TARGET(DisableTargets, "_ZN3hwy14DisableTargetsEl");
    forward(disabled_targets);
}

void SetSupportedTargetsForTest(int64_t targets)
{
    T55_HWY_TARGET(SetSupportedTargetsForTest, "_ZN3hwy26SetSupportedTargetsForTestEl");
    forward(targets);
}

ChosenTarget& GetChosenTarget()
{
    // Asked at every dispatch: the library's object is looked up once.
    static ChosenTarget& chosen = reinterpret_cast<decltype(&GetChosenTarget)>(
        CSimdLibrary::Function("_ZN3hwy15GetChosenTargetEv"))();
    return chosen;
}

} // namespace hwy
