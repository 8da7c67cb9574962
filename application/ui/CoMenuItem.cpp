/*
 * Orders colour items as plain menu items; the colour is ignored.
 */
#include "application/ui/CoMenuItem.h"

#include "application/ui/MenuItemTable.h"

int CompareCoItemTexts(const CCoMenuItem& a, const CCoMenuItem& b)
{
    return CompareItemTexts(static_cast<const CMenuItem*>(&a), static_cast<const CMenuItem*>(&b));
}
