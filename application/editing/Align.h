// Lines the world boxes of the listed objects up along an axis (modes 1 to 9: min, centre or max of
// x, y or z; 10 all three centres; 11 all three centres on the first object) against a reference:
// the locked objects of the list, else the first object or the whole list. Applied once.
#pragma once

#include "application/editing/Translation.h"

#include <cstdint>

class CAlign : public CTranslation {
public:
    static constexpr int32_t kAlignAll = 10;
    static constexpr int32_t kAlignAllToFirst = 11;

    // 6 without a list; nothing with mode 0 or fewer than two entries. Locked objects stay, an error
    // stops the loop (the objects already moved stay moved). No change notices of its own.
    [[nodiscard]] int32_t ApplyToAll(bool skipCameras) override;

    int32_t m_nMode = 0;
    uint8_t m_bToFirst = 0;
};
