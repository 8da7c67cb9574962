/*
 * Exchanges the global picture list on entry and exit, so nested scopes must end in reverse order.
 */
#include "application/presets/PictureListScope.h"

CPictureListScope::CPictureListScope(CPictTexture::CImageList* list)
    : m_list(list)
    , m_saved(CPictTexture::CImageList::ExchangeGlobal(list))
{
}

CPictureListScope::~CPictureListScope()
{
    if (m_list)
        m_list->DropAll();
    CPictTexture::CImageList::ExchangeGlobal(m_saved);
}
