// Makes the program-wide picture list when there is none and deletes it again with the guard; a
// list that was there before is left as it is.
#pragma once

#include "application/materials/picture/PictTexture.h"

class PictureListGuard {
public:
    PictureListGuard()
        : m_made(CPictTexture::CImageList::Global() == nullptr && CPictTexture::CImageList::Create() == 0)
    {
    }
    ~PictureListGuard()
    {
        if (m_made)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
    }
    PictureListGuard(const PictureListGuard&) = delete;
    PictureListGuard& operator=(const PictureListGuard&) = delete;

    static bool Ready() { return CPictTexture::CImageList::Global() != nullptr; }

private:
    bool m_made;
};
