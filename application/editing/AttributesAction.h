// The object attributes editor's undo step: per edited object its attribute record before and after
// the edit (display units and degrees, as the editor shows them), written back through the editor.
// The editor's flag word of the edit is set while a redo writes, and the clock does not move.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "application/editors/EditObjAttrs.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CAttributesAction : public CUndoableAction {
public:
    struct ActionRecord {
        C3dObject* m_pObject = nullptr;
        CEditObjAttrs::SAttributes m_before;
        CEditObjAttrs::SAttributes m_after;
        uint8_t m_bAfterValid = 0;
        // Owned: the object's transform at each of its key times when the entry was added.
        CDynTable<Transform4D>* m_pTransforms = nullptr;
    };

    CAttributesAction() = default;
    ~CAttributesAction() override;

    // Without after: appended, index not written. With after: inserted after the last entry of
    // after (first when it holds none); an object already held from there on adds nothing (0, index
    // not written). The object's key transforms are saved with it. 0, 9, or the error of saving them
    // (the entry then has none).
    [[nodiscard]] int32_t AddObject(C3dObject* object, const CEditObjAttrs::SAttributes& before,
        C3dObject* after = nullptr, uint32_t* index = nullptr);
    // 0; 6 when there is no such entry.
    [[nodiscard]] int32_t SetAfter(uint32_t index, const CEditObjAttrs::SAttributes& after);
    void SetEditorFlags(uint32_t flags) { m_nEditorFlags = flags; }
    uint32_t EditorFlags() const { return m_nEditorFlags; }
    // The saved key transforms of the first entry of the object, or null.
    const CDynTable<Transform4D>* TransformsOf(const C3dObject* object) const;
    uint32_t Count() const { return m_records.Count(); }
    const ActionRecord& At(uint32_t index) const { return m_records[index]; }

    // Every object back to its before-state, or (undone) to its after-state, through the link frame
    // with its own shape written first: 6 at the first entry whose after-state was never set, 16
    // without the editor, else the first write's error.
    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

private:
    CDynTable<ActionRecord> m_records {CDynParms(0, 32)};
    uint32_t m_nEditorFlags = 0;
};
