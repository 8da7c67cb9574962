// What the undo actions need of the document being edited: its animation clock, setting the time,
// evaluating the scene, rebuilding its object tables, making holding object systems and its
// selection. The scene document implements it; the current one is reached through
// C3dCurrentDocument::Document. Main thread only.
#pragma once

#include <cstdint>

class C3dBaseSys;
class C3dObject;
class z3dCAnimManager;

class CUndoDocument {
public:
    CUndoDocument() = default;
    CUndoDocument(const CUndoDocument&) = delete;
    CUndoDocument& operator=(const CUndoDocument&) = delete;
    virtual ~CUndoDocument() = default;

    // The current document; null when there is none.
    static CUndoDocument* Current();

    virtual z3dCAnimManager& Clock() = 0;
    // Sets the clock to *time (negative times become 0) and, with evaluate, evaluates the scene
    // there; 9 when the object table cannot be held, else the evaluation's result.
    [[nodiscard]] virtual int32_t SetTime(const double* time, bool evaluate) = 0;
    // Evaluates the whole scene at the clock's current time; changed is set when anything moved.
    [[nodiscard]] virtual int32_t EvaluateAt(bool& changed) = 0;
    // Refills the camera, object and light tables from the object system.
    [[nodiscard]] virtual int32_t RebuildObjectTables(bool all) = 0;
    // A new empty object system growing by growth entries; null when it cannot be made. The caller
    // owns it.
    virtual C3dBaseSys* CreateObjectSystem(uint32_t growth) = 0;
    // The selection: add (clearing it first when asked), remove, rebuild from the objects' flags.
    virtual int32_t SelectionAdd(C3dObject* object, bool clearFirst) = 0;
    virtual void SelectionRemove(C3dObject* object) = 0;
    virtual void RebuildSelectionFromFlags() = 0;
    // A key was added by an undo or redo (the time palette shows it).
    virtual void KeyAdded() { }
};
