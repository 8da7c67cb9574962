// The mesh editor, made by the palette manager at start and handed to the document window as its
// editor of triangle meshes. Its window stays hidden: it takes no mesh yet, so editing a mesh does
// nothing.
#pragma once

#include "application/shell/ObjectEditor.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CEditPoly : public CUIHostCanvas, public CObjectEditor {
public:
    CEditPoly(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;

    // The window's set-up; 0 or its error.
    int32_t SetUp() override;
    // No mesh is taken yet: false.
    bool Take(C3dObject& object, CTelmo3dDocument& document) override;
    // Nothing to open yet.
    void Open() override;
};
