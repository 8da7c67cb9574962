// The undoable change of the sky and fog settings made by the sky and fog palette, the sky lab and
// the sky presets: a whole copy of the current sky settings, taken before the change, exchanged with
// the current ones by each Undo and Redo and given to the current document's sky and sun light.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "application/render/sky/SkySettings.h"

#include <cstdint>

class CSkyFogPalette;

class CSkyAction : public CUndoableAction {
public:
    // The current settings of the sky session (every field zero without one) and the time.
    explicit CSkyAction(CSkyFogPalette* palette);
    ~CSkyAction() override = default;

    // RestoreTime, the settings exchanged and given to the document's sky (the give's error is
    // returned before the time switches), then SwitchTime.
    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override { return Undo(); }

    // A pending action taken again before its push.
    void Refresh();
    const CSkySettings& Settings() const { return m_settings; }
    CSkyFogPalette* Palette() const { return m_pSkyFogPalette; }

private:
    CSkyFogPalette* m_pSkyFogPalette; // not owned
    CSkySettings m_settings;
};
