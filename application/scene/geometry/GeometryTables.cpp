/*
 * Makes the three spool tables of one display shape, and hands a set to the caller only after all
 * three have proved valid.
 */
#include "application/scene/geometry/GeometryTables.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"

CGeometryTables::CGeometryTables(CSpoolSys* system)
    : m_vertices(CSVertexCreation(system), CSVertexParms())
    , m_edges(CSEdgeCreation(system), CSEdgeParms())
    , m_faces(CSFaceCreation(system), CSFaceParms())
{
}

bool CGeometryTables::IsValid() const
{
    return m_vertices.IsValid() && m_edges.IsValid() && m_faces.IsValid();
}

int32_t CGeometryTables::Create(CGeometryTables*& table)
{
    // A caller may ask again at no cost: a pointer already set is kept and its tables are not
    // touched.
    if (table)
        return kErrNone;
    CGeometryTables* made = nullptr;
    if (PoolCreate(made, CApplCore::appl_->SpoolEnv()) != kErrNone)
        return kErrMemory;
    if (!made->IsValid()) {
        delete made;
        return kErrMemory;
    }
    table = made;
    return kErrNone;
}
