/*
 * Makes the vertex, edge and face tables on one spool system; one invalid table makes the whole
 * set invalid.
 */
#include "application/scene/GeometryTables.h"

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
