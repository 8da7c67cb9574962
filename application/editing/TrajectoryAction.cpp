#include "application/editing/TrajectoryAction.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/paths/PathVertex.h"
#include "application/editing/3dVertexAccessor.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"

#include <utility>

int32_t CTrajectoryAction::AddVertex(
    C3dObject* object, const C3dVertexID& vertex, const void* record, bool pathVertex)
{
    SUndoData data;
    data.m_pObject = object;
    data.m_vertex = vertex;
    data.m_bPathVertex = pathVertex ? 1 : 0;
    if (record != nullptr) {
        if (pathVertex) {
            const auto& v = *static_cast<const CPathVertex*>(record);
            data.m_location.position = v.position;
            data.m_location.tension = v.tension;
            data.m_location.continuity = v.continuity;
            data.m_location.bias = v.bias;
            data.m_location.auxiliary = v.spare;
            data.m_location.twist = 0;
            data.m_location.extra = 0;
        } else {
            data.m_position = static_cast<const C3dLocation*>(record)->position;
        }
    }
    const STail tail;
    if (!m_tails.Append(&tail))
        return kErrMemory;
    if (!m_vertices.Append(&data)) {
        m_tails.RemoveAt(m_tails.Count() - 1);
        return kErrMemory;
    }
    return kErrNone;
}

int32_t CTrajectoryAction::ExchangeRecord_(SUndoData& data, STail& tail, bool restoreTail)
{
    C3dVertexAccessor access(data.m_pObject, data.m_vertex, 1);
    if (data.m_bPathVertex != 0) {
        CPathVertex* v = access.PathVertex();
        if (v == nullptr)
            return kErrGeneric;
        C3dLocation& s = data.m_location;
        std::swap(v->position, s.position);
        std::swap(v->tension, s.tension);
        std::swap(v->continuity, s.continuity);
        std::swap(v->bias, s.bias);
        std::swap(v->spare, s.auxiliary);
        if (restoreTail) {
            v->twist = tail.twist;
            v->roll = tail.roll;
        } else {
            tail = {v->twist, v->roll};
            v->twist = 0;
            v->roll = 0;
        }
        s.twist = 0;
        s.extra = 0;
    } else {
        C3dLocation* key = access.LocationKey();
        if (key == nullptr)
            return kErrGeneric;
        std::swap(key->position, data.m_position);
    }
    return access.Release();
}

int32_t CTrajectoryAction::Exchange_()
{
    CUndoDocument* document = CUndoDocument::Current();
    const uint32_t n = m_vertices.Count();
    // Every key and vertex first; a record that cannot be opened puts back those before it.
    for (uint32_t i = 0; i < n; ++i) {
        if (const int32_t code = ExchangeRecord_(m_vertices[i], m_tails[i], false); code != kErrNone) {
            while (i-- > 0)
                static_cast<void>(ExchangeRecord_(m_vertices[i], m_tails[i], true));
            return code;
        }
    }
    // Then each moved path keys its vertices (auto-key) or moves its followers onto itself.
    const bool autoKey = document != nullptr && document->Clock().AutoKey();
    const double seconds = document != nullptr ? document->Clock().CurrentTime() : 0;
    CDynTable<C3dPath*> paths {CDynParms(0, 32)};
    int32_t result = kErrNone;
    for (uint32_t i = 0; i < n && result == kErrNone; ++i) {
        auto* path
            = m_vertices[i].m_bPathVertex != 0 ? dynamic_cast<C3dPath*>(m_vertices[i].m_pObject) : nullptr;
        if (path == nullptr)
            continue;
        if (autoKey) {
            bool changed = false;
            result = path->AddKey(seconds, changed, C3dPath::kTrackVertices);
        } else if (!paths.Append(&path)) {
            result = kErrMemory;
        }
    }
    if (result != kErrNone) {
        for (uint32_t i = n; i-- > 0;)
            static_cast<void>(ExchangeRecord_(m_vertices[i], m_tails[i], true));
        return result;
    }
    for (uint32_t i = 0; i < paths.Count(); ++i) {
        if (const int32_t code = paths[i]->UpdateFollowers(); code != kErrNone)
            return code;
        paths[i]->SetFlags(C3dObject::kWorldBoxStale, true);
    }
    if (document == nullptr)
        return kErrNone;
    const double time = document->Clock().CurrentScaledTime();
    return document->SetTime(&time, true);
}
