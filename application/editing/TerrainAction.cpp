/*
 * Works on copies of terrains while the originals stay in the document. The constructor copies the
 * main terrain and AddCopyOf further ones; then either Accept removes the originals and records
 * the copies as created, or Drop removes the copies.
 */
#include "application/editing/TerrainAction.h"

#include "application/editing/undo/CreateAction.h"
#include "application/scene/document/3dDocument.h"
#include "application/terrain/heightfield/3dHeightField.h"

namespace {

// A registered copy of the terrain in its own scene, under its own name.
C3dHeightField* CopyInScene(C3dHeightField& terrain)
{
    C3dObject* made = terrain.Duplicate(
        terrain.System(), {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
    auto* copy = dynamic_cast<C3dHeightField*>(made);
    // A duplicate of another class is disposed of here, since nothing else would hold it.
    if (copy == nullptr) {
        if (made != nullptr)
            DisposeSceneObject(made);
        return nullptr;
    }
    copy->SetName(terrain.Name());
    return copy;
}

} // namespace

CTerrainAction::CTerrainAction(C3dHeightField* terrain)
    : CConvertAction(terrain != nullptr ? terrain->System() : nullptr)
    , m_pOldTerrain(terrain)
{
    m_pDuplicate = terrain != nullptr ? CopyInScene(*terrain) : nullptr;
    // To be tested before Accept, which uses m_pDuplicate unchecked.
    m_bValid = m_pDuplicate != nullptr ? 1 : 0;
}

C3dHeightField* CTerrainAction::AddCopyOf(C3dHeightField& terrain)
{
    C3dHeightField* copy = CopyInScene(terrain);
    // A failed copy is not listed, so Accept leaves that terrain in place.
    if (copy != nullptr)
        m_copies.emplace_back(&terrain, copy);
    return copy;
}

bool CTerrainAction::Accept(C3dDocument& document)
{
    document.RemoveObject(DeleteAction(), m_pOldTerrain, true, 0);
    bool recorded = CreateAction()->AddObject(m_pDuplicate, false);
    for (const auto& [old, copy] : m_copies) {
        document.RemoveObject(DeleteAction(), old, true, 0);
        // The call stands before recorded, so the remaining copies are still added after one has
        // failed.
        recorded = CreateAction()->AddObject(copy, false) && recorded;
    }
    m_copies.clear();
    return recorded;
}

void CTerrainAction::Drop(C3dDocument& document)
{
    for (const auto& pair : m_copies)
        document.RemoveObject(pair.second, true, 0);
    m_copies.clear();
    document.RemoveObject(m_pDuplicate, true, 0);
    m_pDuplicate = nullptr;
}
