#include "framework/imaging/ImSwapper.h"

#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>

CImSwapper::CImSwapper(CImage* image, const CiRect* area)
{
    if (!image || !image->IsValid())
        return;
    // The record allocator answers null when the pool is exhausted.
    m_navigator = new CImNavigator(image, area);
    Swap_();
}

CImSwapper::~CImSwapper()
{
    Swap_();
    delete m_navigator;
}

bool CImSwapper::IsValid() const
{
    return m_navigator && m_navigator->IsValid();
}

void CImSwapper::Swap_()
{
    if (!IsValid() || m_abort)
        return;
    const uint32_t rows = m_navigator->TotalRows();
    const uint32_t width = m_navigator->TotalX();
    for (uint32_t i = 0; i + 1 < rows - i; ++i)
        std::swap_ranges(m_navigator->Row(i), m_navigator->Row(i) + width, m_navigator->Row(rows - 1 - i));
}
