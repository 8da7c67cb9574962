// What the document window asks of an object editor (terrain editor, mesh editor, torus editor,
// tree lab) when the user edits the selected object: set up, take the object, open. The editors
// register themselves with the window; a kind without an editor edits nothing.
#pragma once

#include <cstdint>

class C3dObject;
class CTelmo3dDocument;

class CObjectEditor {
public:
    virtual ~CObjectEditor() = default;

    // The editor's window set up from its interface resource; 0 or the error.
    [[nodiscard]] virtual int32_t SetUp() = 0;
    // Takes the object to edit (the mesh editor the document's selected meshes); false when it
    // cannot.
    virtual bool Take(C3dObject& object, CTelmo3dDocument& document) = 0;
    // Starts editing what it took: shown, modally for the dialogs.
    virtual void Open() = 0;
};
