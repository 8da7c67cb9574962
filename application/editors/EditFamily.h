// The family editor: the names and colours of the object families. Made by the palette manager
// at start; given the current document window after every change of it. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDocWindow;

class CEditFamily : public CUIHostCanvas {
public:
    CEditFamily(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;

    void SetDocWindow(CDocWindow* window) { m_pDocWindow = window; }
    CDocWindow* DocWindow() const { return m_pDocWindow; }

private:
    CDocWindow* m_pDocWindow = nullptr;
};
