// Records the placement of objects (both matrices, the path position, the positions of their
// location keys and, for cameras, the orientation angles) and exchanges it with the current one on
// every undo and redo, so that the record always holds the state the next call puts in place.
// Capture every object before the change, call SaveChangedTracks after it, then push.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

class CMatrixAction : public CUndoableAction {
public:
    struct SavedInfo {
        C3dVector m_cameraAngles;
        C34Matrix m_matrix;
        C34Matrix m_offsetMatrix;
        C3dObject* m_pObject = nullptr;
        float m_fPathPosition = 0;
        uint32_t m_nChangedTracks = 0;
        uint8_t m_bHasKeys = 0;
        CDynTable<C3dVector>* m_pKeyPositions = nullptr;
    };

    CMatrixAction() = default;
    ~CMatrixAction() override;

    // 1 for a null or invalid object, 9 when memory runs out, else 0. withChildren also captures
    // the children that are not selected themselves (the caller captures the selected ones).
    [[nodiscard]] virtual int32_t Capture(C3dObject* object, bool withChildren);
    // Copies each object's changed-tracks word into its record; call after the change.
    [[nodiscard]] int32_t SaveChangedTracks();

    [[nodiscard]] int32_t Undo() override { return Exchange_(); }
    [[nodiscard]] int32_t Redo() override { return Exchange_(); }

    uint32_t Count() const { return m_saved.Count(); }
    const SavedInfo& At(uint32_t index) const { return m_saved[index]; }

protected:
    [[nodiscard]] int32_t Exchange_();
    // Swaps every record with its object's current state; keys since the capture are left alone.
    void ExchangeRecords_();

private:
    CDynTable<SavedInfo> m_saved {CDynParms(0, 32)};
};
