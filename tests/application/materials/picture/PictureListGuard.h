// Gives the test a program-wide picture list of its own: whatever list was there is set aside and
// comes back with the guard's end, when the list then in place (the guard's, or one a scene read
// put there) is emptied and deleted. So pictures made in one test never outlive its resources in
// another test's list.
#pragma once

#include "application/materials/picture/PictTexture.h"

class PictureListGuard {
public:
    PictureListGuard()
        : m_previous(CPictTexture::CImageList::ExchangeGlobal(nullptr))
    {
        // Ready tells whether it was made.
        static_cast<void>(CPictTexture::CImageList::Create());
    }
    ~PictureListGuard()
    {
        if (CPictTexture::CImageList* list = CPictTexture::CImageList::ExchangeGlobal(m_previous)) {
            list->DropAll();
            delete list;
        }
    }
    PictureListGuard(const PictureListGuard&) = delete;
    PictureListGuard& operator=(const PictureListGuard&) = delete;

    static bool Ready() { return CPictTexture::CImageList::Global() != nullptr; }

private:
    CPictTexture::CImageList* m_previous;
};
