// For one scope, a palette's own picture list stands in for the picture list in use, so that the
// pictures of presets read, written or removed meanwhile gather there; at the end of the scope the
// list is emptied and the list in use before comes back.
#pragma once

#include "application/materials/picture/PictTexture.h"

class CPictureListScope {
public:
    // list null: the list in use is none for the scope.
    explicit CPictureListScope(CPictTexture::CImageList* list);
    CPictureListScope(const CPictureListScope&) = delete;
    CPictureListScope& operator=(const CPictureListScope&) = delete;
    ~CPictureListScope();

private:
    CPictTexture::CImageList* m_list;
    CPictTexture::CImageList* m_saved;
};
