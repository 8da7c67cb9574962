/*
 * Keeps a fixed set of scaled sizes with one selection and draws each button to match its flag.
 * The constructor appends the rows, SetBaseSize recomputes their sizes, and Select changes flag
 * and drawing together. A size of 0 by 0 marks a row that is not offered, which SelectedSize and
 * IsShown test for.
 */
#include "application/dialogs/ResTable.h"

#include "framework/elements/TxElement.h"
#include "framework/imaging/text/FoStyle.h"

#include <cmath>

namespace {

constexpr float kFactors[CResTable::kItems] = {0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};

// Works as its own inverse: text colour 0x000000 becomes 0xFFFFFF and a second call brings it
// back. It must therefore run once per change of the flag, which the comparison in Select ensures.
void ToggleHighlight(CTxElement* button)
{
    if (!button)
        return;
    if (const CFoStyle* style = button->TxStyle())
        static_cast<void>(button->SetTxColor(CImVector(style->Color().Get() ^ 0xFFFFFFu), 1));
    static_cast<void>(button->SetSolidFill(button->SolidFill() ? 0 : 1, 1));
}

} // namespace

CResTable::CResTable()
    : CDynTable<CResItem>(CDynParms(0, kItems))
{
    for (uint32_t i = 0; i < kItems; ++i) {
        // The default row starts selected without a button, so nothing has been highlighted yet. A
        // button attached later must already look selected, or the next Select turns its highlight
        // the wrong way round.
        const CResItem item {nullptr, nullptr, 0, 0, kFactors[i], uint8_t(i == kDefaultItem ? 1 : 0)};
        Append(&item);
    }
}

void CResTable::SetBaseSize(const C2iVector& size, bool reset)
{
    for (uint32_t i = 0; i < Count(); ++i) {
        CResItem& item = (*this)[i];
        const auto width = int32_t(std::floor(double(size.x) * double(item.factor)));
        const auto height = int32_t(std::floor(double(size.y) * double(item.factor)));
        // One side over its limit clears both. A base of 1100 by 800 gives 3300 by 2400 at factor
        // 3, but 4400 by 3200 at factor 4, which is too wide and becomes 0 by 0.
        const bool fits = width <= kMaxWidth && height <= kMaxHeight;
        item.width = fits ? width : 0;
        item.height = fits ? height : 0;
    }
    if (reset)
        Select(kDefaultItem);
}

C2iVector CResTable::SelectedSize() const
{
    for (uint32_t i = 0; i < Count(); ++i) {
        const CResItem& item = (*this)[i];
        if (item.selected && item.width != 0 && item.height != 0)
            return C2iVector(item.width, item.height);
    }
    // This can be 0 by 0 too, when the base size itself is past the limits.
    const CResItem& fallback = (*this)[kDefaultItem];
    return C2iVector(fallback.width, fallback.height);
}

// An index past the last row, such as kItems, clears the selection.
void CResTable::Select(uint32_t index)
{
    for (uint32_t i = 0; i < Count(); ++i) {
        CResItem& item = (*this)[i];
        const uint8_t selected = i == index ? 1 : 0;
        if (item.selected == selected)
            continue;
        item.selected = selected;
        ToggleHighlight(item.button);
    }
}

uint32_t CResTable::SelectedIndex() const
{
    for (uint32_t i = 0; i < Count(); ++i)
        if ((*this)[i].selected)
            return i;
    return kItems;
}

bool CResTable::IsShown(uint32_t index) const
{
    return index < Count() && (*this)[index].width != 0 && (*this)[index].height != 0;
}
