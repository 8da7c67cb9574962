#include "platform/GdiObjects.h"

#include <new>

CGdiSection* CGdiSection::Create(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth < 1
        || header.biHeight == 0 || header.biHeight == INT32_MIN)
        return nullptr;
    auto* section = new (std::nothrow) CGdiSection;
    if (!section)
        return nullptr;
    section->m_width = header.biWidth;
    section->m_bottomUp = header.biHeight > 0;
    section->m_height = section->m_bottomUp ? header.biHeight : -header.biHeight;
    try {
        section->m_bits.assign(size_t(section->m_width) * size_t(section->m_height), 0);
    } catch (const std::bad_alloc&) {
        delete section;
        return nullptr;
    }
    return section;
}
