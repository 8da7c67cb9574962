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

    // The progress display of the operation under way (the plug-in operations' dialog), installed by
    // the display when it is first shown: -1 while it is not shown, else it shows done of total and
    // answers non-zero when the user cancelled there.
    using ProgressDisplay = int32_t (*)(int32_t done, int32_t total);
    // Replaces the display; the previous one is returned.
    static ProgressDisplay InstallProgressDisplay(ProgressDisplay display);

    // While the progress display is shown: that display updated with row of rows, 24 when the user
    // cancelled there. Otherwise 24 while Escape is down (never without a display), else 0.
    int32_t CheckCancel(int32_t row, int32_t rows) override;

private:
    static ProgressDisplay s_progressDisplay;
};
