/*
 * Asks the platform for the processor count in the first constructor run; later instances keep the
 * stored value.
 */
#include "framework/foundation/MultiProcessor.h"

#include "platform/SysInfo.h"

uint32_t CMultiProcessor::m_nNumberOfProcessors = 1;
bool CMultiProcessor::m_fInitialized = false;

CMultiProcessor::CMultiProcessor()
{
    if (!m_fInitialized) {
        m_nNumberOfProcessors = SysProcessorCount();
        m_fInitialized = true;
    }
}

CMultiProcessor m_Multipro;
