// Moved location keys of motion paths and moved vertices of path objects: each record holds the
// position (a key) or the leading values of the vertex (a path vertex) that the next undo or redo
// puts in place, exchanging them with the current ones. Record every handle before the drag.
#pragma once

#include "application/animation/location/3dLocation.h"
#include "application/editing/3dVertexID.h"
#include "application/editing/undo/UndoableAction.h"
#include "application/math/3dVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

class CTrajectoryAction : public CUndoableAction {
public:
    struct SUndoData {
        C3dObject* m_pObject = nullptr;
        C3dVertexID m_vertex;
        C3dVector m_position;
        C3dLocation m_location;
        uint8_t m_bPathVertex = 0;
    };

    CTrajectoryAction() = default;
    ~CTrajectoryAction() override { m_bValid = 0; }

    // record is the key's value (C3dLocation) or the path's vertex (CPathVertex) as it stands now. A
    // path vertex keeps its position, tension, continuity, bias and the float after them; a key its
    // position. 9 when the table cannot grow (nothing is recorded then), else 0.
    [[nodiscard]] int32_t AddVertex(
        C3dObject* object, const C3dVertexID& vertex, const void* record, bool pathVertex);

    // Both exchange. 1 when a key or vertex cannot be opened; a failure puts back every record
    // already exchanged, so that a failed call changes no key or vertex.
    [[nodiscard]] int32_t Undo() override { return Exchange_(); }
    [[nodiscard]] int32_t Redo() override { return Exchange_(); }

    uint32_t Count() const { return m_vertices.Count(); }
    const SUndoData& At(uint32_t index) const { return m_vertices[index]; }

private:
    // The twist and roll a path vertex had before an exchange zeroed them, for putting it back.
    struct STail {
        float twist = 0;
        float roll = 0;
    };

    [[nodiscard]] int32_t Exchange_();
    // One record with its key or vertex; 1 when the accessor does not open or yields no record.
    [[nodiscard]] int32_t ExchangeRecord_(SUndoData& data, STail& tail, bool restoreTail);

    CDynTable<SUndoData> m_vertices {CDynParms(0, 32)};
    CDynTable<STail> m_tails {CDynParms(0, 32)};
};
