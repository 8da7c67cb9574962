/*
 * Orders menu items by text so that numbers inside otherwise equal texts count by value, and hands
 * their table storage to the shared table procedure.
 */
#include "application/ui/MenuItemTable.h"

#include "framework/spool/IntlSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The last run of decimal digits: its value and where it starts; false without one.
bool LastNumber(const char* text, long& value, size_t& at)
{
    bool found = false;
    // A run starts at a digit with no digit before it; later runs overwrite earlier ones. "Ch2
    // v10" gives 5 as the start and 10 as the value.
    for (size_t i = 0; text[i]; ++i)
        if (std::isdigit(uint8_t(text[i])) && (i == 0 || !std::isdigit(uint8_t(text[i - 1])))) {
            at = i;
            found = true;
        }
    if (found)
        value = std::strtol(text + at, nullptr, 10);
    return found;
}

} // namespace

bool MenuItemTableStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return CMenuItemTable::StorageP(block, message, arg);
}

int CompareItemTexts(const void* a, const void* b)
{
    const char* ta = static_cast<const CMenuItem*>(a)->Text();
    const char* tb = static_cast<const CMenuItem*>(b)->Text();
    long va = 0;
    long vb = 0;
    size_t pa = 0;
    size_t pb = 0;
    // Item texts hold at most 31 characters, so the prefixes fit.
    if (LastNumber(ta, va, pa) && LastNumber(tb, vb, pb) && pa == pb) {
        char prefixA[CMenuItem::kTextBytes] = {};
        char prefixB[CMenuItem::kTextBytes] = {};
        std::memcpy(prefixA, ta, pa < sizeof prefixA ? pa : sizeof prefixA - 1);
        std::memcpy(prefixB, tb, pb < sizeof prefixB ? pb : sizeof prefixB - 1);
        if (const int32_t c = CIntlSupport::StrComp(prefixA, prefixB); c != 0)
            return c;
        // Equal values fall through to the whole texts, so "a07" and "a7" are still told apart by
        // collation, as are numbers too large for long, which strtol limits to the same value.
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return CIntlSupport::StrComp(ta, tb);
}

std::vector<size_t> OrderByItemText(const std::vector<CMenuItem>& items)
{
    // Sorts indices and leaves items untouched.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&](size_t a, size_t b) { return CompareItemTexts(&items[a], &items[b]) < 0; });
    return order;
}
