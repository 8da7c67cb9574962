// A scoped lease on one key or vertex of an object: the constructor asks the object for the record
// (C3dObject::LockTrackData) and Release, also run by the destructor, hands it back with the mode
// given at construction (not 0: the record was written). Data() is valid only while IsOpen().
#pragma once

#include "application/editing/3dVertexID.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class C3dObject;
struct C3dLocation;
struct CPathVertex;

class C3dVertexAccessor : public CBaseObject {
public:
    // object null opens nothing.
    C3dVertexAccessor(C3dObject* object, const C3dVertexID& vertex, int32_t mode);
    C3dVertexAccessor(const C3dVertexAccessor&) = delete;
    C3dVertexAccessor& operator=(const C3dVertexAccessor&) = delete;
    ~C3dVertexAccessor() override;

    // The object's answer to the unlock, or 0 when the lease was not open. Closes the lease.
    [[nodiscard]] int32_t Release();

    bool IsOpen() const { return m_bOpen != 0; }
    // What LockTrackData answered (0 when it granted access, 1 for a kind the object does not serve).
    int32_t LockResult() const { return m_nLockResult; }
    C3dObject* Object() const { return m_pObject; }
    const C3dVertexID& Vertex() const { return m_vertex; }
    // The record of the key or vertex; null when the lease is closed or the object gave none.
    void* Data() const { return m_bOpen != 0 ? m_pData : nullptr; }
    // The record as a location key's value (kind 1) or a path vertex (kind 2); null for another kind.
    C3dLocation* LocationKey() const;
    CPathVertex* PathVertex() const;

private:
    uint8_t m_bOpen = 0;
    uint8_t m_nMode = 0;
    int32_t m_nLockResult = 0;
    C3dObject* m_pObject = nullptr;
    C3dVertexID m_vertex;
    void* m_pData = nullptr;
};
