// The largest block the C heap hands out while a watch is open, as AddressSanitizer's allocator
// reports every allocation to the hooks it lets a program install. Readers show with it that they
// refuse a file before they allocate what its header declares. Without that runtime (a build
// without the sanitizer) nothing is watched and Available() is false.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
    void (*onFree)(const volatile void*)) __attribute__((weak));

namespace alloctest {

inline std::atomic<bool> gWatching {false};
inline std::atomic<size_t> gLargest {0};

inline void OnMalloc(const volatile void*, size_t size)
{
    if (!gWatching.load(std::memory_order_relaxed))
        return;
    size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
}

inline void OnFree(const volatile void*) { }

// Watches from construction to destruction; watches do not nest.
class CLargestAllocation {
public:
    CLargestAllocation()
    {
        // The runtime keeps hooks for the life of the process: installed once.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr
            && __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        m_available = installed;
        gLargest = 0;
        gWatching = true;
    }
    CLargestAllocation(const CLargestAllocation&) = delete;
    CLargestAllocation& operator=(const CLargestAllocation&) = delete;
    ~CLargestAllocation() { gWatching = false; }

    bool Available() const { return m_available; }
    // Bytes of the largest block asked for since construction or the last Restart.
    size_t Largest() const { return gLargest.load(std::memory_order_relaxed); }
    void Restart() { gLargest = 0; }

private:
    bool m_available = false;
};

} // namespace alloctest
