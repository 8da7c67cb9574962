/*
 * Passes target queries and the pinning of one target straight to Highway, which keeps the choice
 * for the whole program.
 */
#include "framework/foundation/SimdTargets.h"

#include <hwy/targets.h>

std::vector<int64_t> CSimdTargets::Available()
{
    return hwy::SupportedAndGeneratedTargets();
}

const char* CSimdTargets::Name(int64_t target)
{
    return hwy::TargetName(target);
}

void CSimdTargets::Select(int64_t target)
{
    hwy::SetSupportedTargetsForTest(target);
}
