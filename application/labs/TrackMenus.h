// The pop-up menus of an animated element's tracks that the key buttons show, in the time palette
// and in the labs' time strips: an empty scrolling menu attached to the window, the head items
// copied in, then one item per named track. A track item's command is its track index; the
// timeline is looked up, and checked, when the choice is carried out (a command value holds 32
// bits, a timeline's address does not fit).
#pragma once

#include <cstdint>

class C3dAnimBase;
class CMenu;

// Which tracks get an item.
enum class ETrackItems {
    kNamed, // every named track
    kTimeline, // named tracks with a valid timeline
    kKeyAt, // named tracks whose valid timeline has a key at the given time (within 0.0001)
};

// A new empty scrolling menu with the identifier, built and attached to the window. Null with code
// 9 when it cannot be made, or Build's error.
CMenu* NewScrollingMenu(int32_t identifier, intptr_t window, int32_t& code);
// Every item of head appended to menu in order (nothing without a head); 9 when the head cannot be
// held or an item cannot be appended.
[[nodiscard]] int32_t AppendHeadItems(CMenu& menu, CMenu* head);
// An item per listed track first..last of the element (first below 0 counts from 0), its text the
// track's name cut to 31 characters; 9 when an item cannot be appended.
[[nodiscard]] int32_t AppendTrackItems(
    CMenu& menu, C3dAnimBase& element, int32_t first, int32_t last, ETrackItems which, double time = 0);
