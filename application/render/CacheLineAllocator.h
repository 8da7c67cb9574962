// An allocator whose blocks start on a cache line and fill whole lines, so that what one render
// worker writes into its own tables never shares a line with another worker's data (small blocks
// made one after another on the calling thread would otherwise lie side by side).
#pragma once

#include <cstddef>
#include <new>

template<typename T> class CCacheLineAllocator {
public:
    using value_type = T;
    static constexpr std::size_t kLine = 64;

    CCacheLineAllocator() = default;
    template<typename U> CCacheLineAllocator(const CCacheLineAllocator<U>&) noexcept { }

    T* allocate(std::size_t n)
    {
        if (n > (std::size_t(-1) - kLine) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(::operator new(Bytes(n), std::align_val_t(kLine)));
    }
    // The unsized form: clang offers sized deallocation only with -fsized-deallocation.
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(kLine)); }

    template<typename U> bool operator==(const CCacheLineAllocator<U>&) const noexcept { return true; }

private:
    static std::size_t Bytes(std::size_t n) { return (n * sizeof(T) + kLine - 1) / kLine * kLine; }
};
