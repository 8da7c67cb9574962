// A scope of multimedia-extension work: the outermost guard's end empties the extension state
// (mmx64::EMMS) so that floating-point code may follow. Guards belong to the main thread.
#pragma once

#include <cstdint>

class CMMXContext {
public:
    CMMXContext();
    CMMXContext(const CMMXContext&) = delete;
    // Assignment changes no depth.
    CMMXContext& operator=(const CMMXContext&) { return *this; }
    ~CMMXContext();

    // The nesting depth of live guards and grouped blends.
    static int32_t refcount;
};
