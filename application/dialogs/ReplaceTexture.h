// The replace-texture question of "savereplacetxt.dat" (tree "replace texture"): "replace ok"
// (Return) and "replace cancel" (Escape). Made and set up like the other dialogs; nothing opens it.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CReplaceTexture : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "replace texture";

    // Becomes the one instance.
    CReplaceTexture(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CReplaceTexture() override;

    // The tree's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;

    // The one dialog, null while there is none.
    static CReplaceTexture* Instance();
    CElement* OkButton() const { return m_pOk; }
    CElement* CancelButton() const { return m_pCancel; }

private:
    CElement* m_pOk = nullptr;
    CElement* m_pCancel = nullptr;
};
