// The render environment: caches, once per process, the number of processors the renderer may use.
// One instance lives from start-up to exit; each render of the document window makes one more.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class C3dEnv : public CBaseObject {
public:
    // The first construction takes the count from CMultiProcessor.
    C3dEnv();
    ~C3dEnv() override = default;

    // -1 until the first C3dEnv is constructed, then at least 1.
    static int32_t ProcessorCount() { return s_nProcessors; }

    uint8_t m_fValid = 0;

private:
    static int32_t s_nProcessors;
};

// The program-wide instance.
extern C3dEnv g3dEnv;
