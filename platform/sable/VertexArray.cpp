#include "platform/sable/VertexArray.h"

bool CVertexArray::SetVertex(int32_t i, const CPosition& pos, const CVector& normal, float u, float v)
{
    if (i < 0 || i >= Count())
        return false;
    m_vertices[size_t(i)] = CSVertex {pos, normal, u, v};
    return true;
}
