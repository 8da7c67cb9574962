/*
 * Wraps a borrowed image pointer in a small heap object and takes it apart again through the
 * caller's own wrapper pointer.
 */
#include "application/files/imio/ImageQ_External.h"

#include "framework/foundation/ResultCodes.h"

#include <new>

int32_t CImageQ_External::Construct_CImageQ(CImageQ_External*& wrapper, CImage* image, int32_t, void*, void*)
{
    // A failed allocation gives a null wrapper and kErrMemory instead of an exception.
    wrapper = new (std::nothrow) CImageQ_External(image);
    return wrapper != nullptr ? kErrNone : kErrMemory;
}

CImage* CImageQ_External::HandOverMainImage_CImageQ(CImageQ_External* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    // Clearing the member makes a second call return null.
    CImage* image = wrapper->m_image;
    wrapper->m_image = nullptr;
    return image;
}

void CImageQ_External::Destruct_CImageQ(CImageQ_External*& wrapper)
{
    delete wrapper;
    wrapper = nullptr;
}
