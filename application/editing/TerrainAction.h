// The undo step of one terrain edit: the terrain that was in the document when the terrain editor
// opened (the old terrain) swapped with the duplicate the editor edits. The duplicate is made with
// the action and hangs in the scene beside the old terrain until the edit is accepted or dropped.
// Accepting also replaces the other selected terrains by reshaped copies, which the action records
// beside the main pair so that one undo brings back every terrain the edit touched.
#pragma once

#include "application/editing/undo/ConvertAction.h"

#include <cstdint>
#include <utility>
#include <vector>

class C3dDocument;
class C3dHeightField;

class CTerrainAction : public CConvertAction {
public:
    // Duplicates the terrain with its hierarchy, tracking, animation and name; valid only when the
    // duplicate was made (the original's parts are made empty and need nothing more).
    explicit CTerrainAction(C3dHeightField* terrain);
    ~CTerrainAction() override = default;

    C3dHeightField* OldTerrain() const { return m_pOldTerrain; }
    C3dHeightField* Duplicate() const { return m_pDuplicate; }

    // A copy of another selected terrain, made in its scene beside it, that replaces it on Accept;
    // null when it cannot be made.
    C3dHeightField* AddCopyOf(C3dHeightField& terrain);
    // The old terrains out of the scene into the delete part and their replacements into the
    // create part, in the same order, so that undo pairs them. False when a table cannot grow.
    [[nodiscard]] bool Accept(C3dDocument& document);
    // The duplicate and the copies out of the scene and deleted; the old terrains stay.
    void Drop(C3dDocument& document);

private:
    C3dHeightField* m_pOldTerrain = nullptr;
    C3dHeightField* m_pDuplicate = nullptr;
    // The other selected terrains and their copies, in selection order.
    std::vector<std::pair<C3dHeightField*, C3dHeightField*>> m_copies;
};
