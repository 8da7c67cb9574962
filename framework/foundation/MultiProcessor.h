// The number of processors this process may use (its affinity mask), taken once when the library loads;
// at least 1.
#pragma once

#include <cstdint>

class CMultiProcessor {
public:
    CMultiProcessor();
    CMultiProcessor& operator=(const CMultiProcessor&) { return *this; }

    static uint32_t GetNumberOfProcessors() { return m_nNumberOfProcessors; }

private:
    static uint32_t m_nNumberOfProcessors;
    static bool m_fInitialized;
};

// The library's instance, constructed when it loads.
extern CMultiProcessor m_Multipro;
