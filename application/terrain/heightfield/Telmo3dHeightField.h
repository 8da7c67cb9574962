// The program's terrain: a height-field terrain whose long jobs (the channel-map renderer) stop when
// the user presses Escape. The object system's factories for 'hfld' and 'symh' make this class.
#pragma once

#include "application/terrain/heightfield/3dHeightField.h"

#include <cstdint>

class CTelmo3dHeightField : public C3dHeightField {
public:
    CTelmo3dHeightField() = default;
    ~CTelmo3dHeightField() override = default;

    static C3dBase* New();
    static C3dBase* NewSymmetric();

    // While the plug-in progress display is shown: that display updated with row of rows, 24 when the
    // user cancelled there. Otherwise 24 while Escape is down (never without a display), else 0.
    int32_t CheckCancel(int32_t row, int32_t rows) override;
};
