// The object and material preset library, made by the palette manager at start. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CAddPreset;
class CControlPalette;
class CDeletePreset;

class CObjMatPresets : public CUIHostCanvas {
public:
    CObjMatPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;

    // The windows the library works with (not owned).
    void SetPresetLinks(CControlPalette* control, CAddPreset* add, CDeletePreset* remove)
    {
        m_pControlPalette = control;
        m_pAddPreset = add;
        m_pDeletePreset = remove;
    }
    CControlPalette* ControlPalette() const { return m_pControlPalette; }

private:
    CControlPalette* m_pControlPalette = nullptr;
    CAddPreset* m_pAddPreset = nullptr;
    CDeletePreset* m_pDeletePreset = nullptr;
};
