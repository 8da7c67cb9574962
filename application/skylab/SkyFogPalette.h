// The sky and fog palette, made and set up by the palette manager at start from the tree
// "sky&fog palette": its background and its three tabs. It takes the data folder's name at set-up;
// its sky controls come later.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CSkyFogPalette : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "sky&fog palette";
    static constexpr uint32_t kFolderSize = 64;

    CSkyFogPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The tree's error; the main element is its root.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // "sky&fog text" (Control+3) brings the palette forward, shown.
    int32_t HandleUIMessage(const CUIMessage& message) override;

    // The data folder's name, kept for the palette's files.
    void SetDataFolder(const char* folder);
    const char* DataFolder() const { return m_dataFolder; }
    // From the document's sky: the sky session takes it (redrawn with redraw; nothing to draw yet);
    // and the palette's colours again. 0.
    int32_t Update(bool redraw);
    int32_t RefreshColours();

private:
    char m_dataFolder[kFolderSize] = {};
};
