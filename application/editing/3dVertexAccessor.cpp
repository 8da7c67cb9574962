#include "application/editing/3dVertexAccessor.h"

#include "application/animation/location/3dLocation.h"
#include "application/animation/paths/PathVertex.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

C3dVertexAccessor::C3dVertexAccessor(C3dObject* object, const C3dVertexID& vertex, int32_t mode)
    : m_nMode(uint8_t(mode))
    , m_pObject(object)
    , m_vertex(vertex)
{
    if (object == nullptr) {
        m_nLockResult = kErrParam;
        return;
    }
    C3dObject::STrackData record;
    m_nLockResult = object->LockTrackData(vertex.Request(), record);
    if (m_nLockResult == kErrNone && record.open != 0) {
        m_bOpen = 1;
        m_pData = record.data;
    }
}

C3dVertexAccessor::~C3dVertexAccessor()
{
    static_cast<void>(Release());
}

int32_t C3dVertexAccessor::Release()
{
    if (m_bOpen == 0)
        return kErrNone;
    m_bOpen = 0;
    m_pData = nullptr;
    return m_pObject->UnlockTrackData(m_vertex.Request(), m_nMode);
}

C3dLocation* C3dVertexAccessor::LocationKey() const
{
    return m_vertex.Kind() == C3dVertexID::kLocationKey ? static_cast<C3dLocation*>(Data()) : nullptr;
}

CPathVertex* C3dVertexAccessor::PathVertex() const
{
    return m_vertex.Kind() == C3dVertexID::kPathVertex ? static_cast<CPathVertex*>(Data()) : nullptr;
}
