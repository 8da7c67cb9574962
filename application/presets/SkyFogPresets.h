// The sky preset library, made by the palette manager at start and set up early. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CAddPreset;
class CControlPalette;
class CDeletePreset;
class CDocWindow;
class CSkyFogPalette;

class CSkyFogPresets : public CUIHostCanvas {
public:
    CSkyFogPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;

    // The windows the library works with (not owned).
    void SetPresetLinks(CControlPalette* control, CAddPreset* add, CDeletePreset* remove)
    {
        m_pControlPalette = control;
        m_pAddPreset = add;
        m_pDeletePreset = remove;
    }
    void SetDocWindow(CDocWindow* window, CSkyFogPalette* palette)
    {
        m_pDocWindow = window;
        m_pSkyFogPalette = palette;
    }
    CControlPalette* ControlPalette() const { return m_pControlPalette; }
    CAddPreset* AddPreset() const { return m_pAddPreset; }
    CDeletePreset* DeletePreset() const { return m_pDeletePreset; }
    CDocWindow* DocWindow() const { return m_pDocWindow; }
    CSkyFogPalette* SkyFogPalette() const { return m_pSkyFogPalette; }

private:
    CControlPalette* m_pControlPalette = nullptr;
    CAddPreset* m_pAddPreset = nullptr;
    CDeletePreset* m_pDeletePreset = nullptr;
    CDocWindow* m_pDocWindow = nullptr;
    CSkyFogPalette* m_pSkyFogPalette = nullptr;
};
