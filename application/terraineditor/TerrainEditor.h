// The terrain editor, made by the palette manager at start and set up on first use. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CTerrainEditor : public CUIHostCanvas {
public:
    CTerrainEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The time scale of its time controls, in seconds per pixel.
    void SetSecondsPerPixel(float seconds) { m_fSecondsPerPixel = seconds; }
    float SecondsPerPixel() const { return m_fSecondsPerPixel; }
    // Its working objects deleted and its settings back to their start values (a new document
    // came); 0.
    int32_t ResetWorkingState();

private:
    float m_fSecondsPerPixel = 0.0045f;
};
