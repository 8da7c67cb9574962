/*
 * Counts processors in the first constructor run; s_nProcessors is constant-initialised, so it
 * precedes g3dEnv.
 */
#include "application/render/3dEnv.h"

#include "framework/foundation/MultiProcessor.h"

int32_t C3dEnv::s_nProcessors = -1;

C3dEnv::C3dEnv()
{
    if (s_nProcessors == -1)
        s_nProcessors = int32_t(CMultiProcessor::GetNumberOfProcessors());
    m_fValid = 1;
}

C3dEnv g3dEnv;
