// The render resolutions of the document set-up dialog: seven multiples of the document size, from a
// quarter to four times, each with its button and label. A selected item is drawn highlighted (its
// button's text colour inverted and its solid fill toggled).
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CTxElement;

struct CResItem {
    CTxElement* button;
    CTxElement* title;
    int32_t width;
    int32_t height;
    float factor;
    uint8_t selected;
};

class CResTable : public CDynTable<CResItem> {
public:
    static constexpr uint32_t kItems = 7;
    static constexpr uint32_t kDefaultItem = 2;
    // Scaled sizes above these are not offered.
    static constexpr int32_t kMaxWidth = 4000;
    static constexpr int32_t kMaxHeight = 32000;

    // The seven factors, item 2 (factor 1) selected; no elements yet.
    CResTable();

    // Each item's size is the base size times its factor (truncated), 0 by 0 past the limits; with
    // reset item 2 is the selected one.
    void SetBaseSize(const C2iVector& size, bool reset);
    // The selected item's size when both its sides are non-zero, else item 2's.
    C2iVector SelectedSize() const;
    // That item selected, the others not; the highlight changes with the flag.
    void Select(uint32_t index);
    // The selected item; kItems for none.
    uint32_t SelectedIndex() const;
    bool IsShown(uint32_t index) const;
};
