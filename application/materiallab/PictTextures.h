// The picture library, made by the palette manager at start. Its window stays hidden: nothing here
// opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDeletePreset;

class CPictTextures : public CUIHostCanvas {
public:
    CPictTextures(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;

    // The dialog that asks before a picture is deleted (not owned).
    void SetDeletePreset(CDeletePreset* dialog) { m_pDeletePreset = dialog; }
    CDeletePreset* DeletePreset() const { return m_pDeletePreset; }

private:
    CDeletePreset* m_pDeletePreset = nullptr;
};
