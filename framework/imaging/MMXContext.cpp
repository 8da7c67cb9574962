/*
 * Counts guards and, where MMX exists, clears its state at count zero.
 */
#include "framework/imaging/MMXContext.h"

#include "framework/imaging/Mmx64.h"

int32_t CMMXContext::refcount = 0;

CMMXContext::CMMXContext()
{
    ++refcount;
}

CMMXContext::~CMMXContext()
{
    if (--refcount == 0 && mmx64::HasMMX())
        mmx64::EMMS();
}
