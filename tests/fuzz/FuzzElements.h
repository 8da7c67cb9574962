// What the fuzz targets that make scene elements do before each input: the elements' process-wide
// identifier counter starts again, so that an input draws the identifiers it drew in the run that
// found it, and every finding replays the same from its file alone.
#pragma once

#include "application/scene/elements/3dBase.h"

namespace fuzz {

inline void FreshElementCounter()
{
    C3dBase::RestartCounterForTests();
}

} // namespace fuzz
