#include "tests/support/StartupPages.h"

#include <cstdint>
#include <sys/mman.h>

// The linker's marks: the start of the program's image, of its zero-filled data, and its end.
extern "C" char __executable_start[];
extern "C" char __bss_start[];
extern "C" char _end[];

namespace StartupPages {

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// Gathers the pages of a range into large pages now (Linux 6.1); older headers lack the name.
constexpr int kCollapse = 25;

uintptr_t Up(uintptr_t at, uintptr_t size)
{
    return (at + size - 1) & ~(size - 1);
}

uintptr_t Down(uintptr_t at, uintptr_t size)
{
    return at & ~(size - 1);
}

void Advise(uintptr_t from, uintptr_t to, int advice)
{
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, advice);
}

} // namespace

void GatherProgramPages()
{
    const uintptr_t from = Up(reinterpret_cast<uintptr_t>(__bss_start), kPage);
    uintptr_t to = Up(reinterpret_cast<uintptr_t>(_end), kPage);
    // The last large page is whole only if the mapping reaches its end: map the rest unless
    // something (the program break) is already there. The new memory joins the data's mapping.
    const uintptr_t tail = Up(to, kLargePage);
    if (tail > to) {
        void* want = reinterpret_cast<void*>(to);
        void* got = mmap(want, tail - to, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (got == want)
            to = tail;
        else if (got != MAP_FAILED)
            munmap(got, tail - to);
    }
    Advise(from, to, MADV_HUGEPAGE);
    Advise(Up(from, kLargePage), Down(to, kLargePage), kCollapse);
#if defined(__SANITIZE_ADDRESS__) && defined(__x86_64__)
    // x86-64 Linux: one shadow byte for 8 bytes at (address >> 3) + 0x7fff8000. The sanitizer maps the
    // shadow with small pages only; the globals' redzones are poisoned there as each file registers them.
    constexpr uintptr_t kShadowOffset = 0x7fff8000;
    const uintptr_t image = reinterpret_cast<uintptr_t>(__executable_start);
    Advise(Down((image >> 3) + kShadowOffset, kLargePage), Up((to >> 3) + kShadowOffset, kLargePage),
        MADV_HUGEPAGE);
#endif
}

} // namespace StartupPages
