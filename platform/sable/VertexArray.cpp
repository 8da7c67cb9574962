/*
 * Stores vertices by index with separate change marks. SetVertex leaves the mark alone, so a
 * writer must also call FinishVertex or UpdateVertex for that entry.
 */
#include "platform/sable/VertexArray.h"

#include <algorithm>

bool CVertexArray::SetVertex(int32_t i, const CPosition& pos, const CVector& normal, float u, float v)
{
    if (i < 0 || i >= Count())
        return false;
    m_vertices[size_t(i)] = CSVertex {pos, normal, u, v};
    return true;
}

int32_t CVertexArray::ChangedCount() const
{
    return int32_t(std::count(m_changed.begin(), m_changed.end(), true));
}

void CVertexArray::ClearChanged()
{
    std::fill(m_changed.begin(), m_changed.end(), false);
}
