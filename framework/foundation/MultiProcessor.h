// The number of processors of the machine, taken once on first use; at least 1.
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
