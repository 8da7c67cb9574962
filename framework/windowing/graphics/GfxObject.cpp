/*
 * Counts references to dynamic objects from 0, deleting one when Release finds the count at 1;
 * static objects are skipped.
 */
#include "framework/windowing/graphics/GfxObject.h"

CGfxObject::CGfxObject(const CGfxObject& other)
    : CBaseObject(other)
    , m_storage(other.m_storage)
{
}

int32_t CGfxObject::AddRef()
{
    if (IsStatic())
        return 0;
    return ++m_refCount;
}

int32_t CGfxObject::Release()
{
    if (IsStatic())
        return 0;
    if (m_refCount == 1) {
        delete this;
        return 0;
    }
    return --m_refCount;
}
