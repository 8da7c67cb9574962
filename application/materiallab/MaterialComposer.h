// The material lab, made by the palette manager at start and set up early. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CMaterialComposer : public CUIHostCanvas {
public:
    CMaterialComposer(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The time scale of its time controls, in seconds per pixel.
    void SetSecondsPerPixel(float seconds) { m_fSecondsPerPixel = seconds; }
    float SecondsPerPixel() const { return m_fSecondsPerPixel; }

private:
    float m_fSecondsPerPixel = 0.0045f;
};
