/*
 * Mirrors rows in place through a navigator kept from Begin to destruction, where running the same
 * swap again restores the order.
 */
#include "framework/imaging/ImSwapper.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>

int32_t CImSwapper::Begin(CImage* image, const CiRect* area)
{
    T55_ASSERT(!m_navigator);
    if (!image || !image->IsValid())
        return kErrParam;
    CImNavigator* navigator = nullptr;
    if (PoolCreate(navigator, image, area) != kErrNone)
        return kErrMemory;
    if (!navigator->IsValid()) {
        delete navigator;
        return kErrCreation;
    }
    // Stored only once valid, so after a failed Begin the destructor has nothing to swap back.
    m_navigator = navigator;
    Swap_();
    return kErrNone;
}

CImSwapper::~CImSwapper()
{
    // Must precede the delete, because the swap works through the navigator.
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
    // Stops at the middle: 5 rows swap 0 with 4 and 1 with 3, and row 2 stays.
    for (uint32_t i = 0; i + 1 < rows - i; ++i)
        std::swap_ranges(m_navigator->Row(i), m_navigator->Row(i) + width, m_navigator->Row(rows - 1 - i));
}
