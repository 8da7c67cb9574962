/*
 * Checks that C3dEnv objects, global or local, are valid and that the cached processor count
 * matches CMultiProcessor's.
 */
#include "application/render/3dEnv.h"

#include "framework/foundation/MultiProcessor.h"

#include <gtest/gtest.h>

TEST(C3dEnv, CachesTheProcessorCountOfTheFramework)
{
    EXPECT_EQ(g3dEnv.m_fValid, 1);
    const C3dEnv local;
    EXPECT_EQ(local.m_fValid, 1);
    EXPECT_GE(C3dEnv::ProcessorCount(), 1);
    EXPECT_EQ(C3dEnv::ProcessorCount(), int32_t(CMultiProcessor::GetNumberOfProcessors()));
}
