// The nano editor: a small window of "docwindow.dat" (tree "nano editor") around its image element
// "nano editor image", which the document window draws into; shown centred on the pointer.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CImElement;

class CNanoEditor : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "nano editor";

    CNanoEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The tree's error, or 6 without "nano editor image".
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The window centred on the pointer and kept inside the desktop; with show also shown in front,
    // active and repainted at once.
    void ShowAtPointer(bool show);
    CImElement* ImageElement() const { return m_pImage; }

private:
    CImElement* m_pImage = nullptr;
};
