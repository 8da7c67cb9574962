// Plain tables of menu items, which also serve as sorted name lists: their storage procedure (the
// 32-byte shape header, 16 for a unit size other than 40 or a capacity below the count) and the
// natural text order that sorts them.
#pragma once

#include "application/ui/MenuItem.h"
#include "framework/spool/SpoolDynTable.h"

#include <cstddef>
#include <vector>

using CMenuCreation = CSdtCreation<CMenuItem>;
using CMenuItemTable = CSpoolDynTable<CMenuItem>;

bool MenuItemTableStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

// Texts whose last runs of digits stand at the same place and whose texts before them collate
// equal compare by the numbers ("x9" before "x10"); others by collation of the whole texts. A
// comparison for CSpoolDynTable<CMenuItem>::Sort over two CMenuItem.
int CompareItemTexts(const void* a, const void* b);
// The positions of items in that text order, equal texts in their given order.
std::vector<size_t> OrderByItemText(const std::vector<CMenuItem>& items);
