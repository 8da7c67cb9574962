/*
 * Shares by handing out this very instance; nothing is allocated or copied.
 */
#include "application/animation/engine/z3dCTimeEvalBase.h"

int32_t z3dCTimeEvalBase::Share(z3dCTimeEvalBase*& out)
{
    out = this;
    return 0;
}
