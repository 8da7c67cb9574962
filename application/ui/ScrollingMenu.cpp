#include "application/ui/ScrollingMenu.h"

int32_t CScrollingMenu::depth_ = 0;
intptr_t CScrollingMenu::outerOwner_ = -1;

void CScrollingMenu::MenuOpened(intptr_t owner)
{
    if (depth_++ == 0)
        outerOwner_ = owner;
}

void CScrollingMenu::MenuClosed()
{
    if (depth_ > 0 && --depth_ == 0)
        outerOwner_ = -1;
}
