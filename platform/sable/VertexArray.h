// A kernel vertex array of a fixed number of entries: position, normal and texture coordinates.
#pragma once

#include "platform/sable/SableValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CSVertex {
    CPosition pos;
    CVector normal {0.0f, 1.0f, 0.0f};
    float u = 0.0f;
    float v = 0.0f;
};

class CVertexArray {
public:
    explicit CVertexArray(int32_t count)
        : m_vertices(size_t(count > 0 ? count : 0))
    {
    }

    int32_t Count() const { return int32_t(m_vertices.size()); }
    // Writes entry i; an index outside the array changes nothing and answers false.
    bool SetVertex(int32_t i, const CPosition& pos, const CVector& normal, float u = 0.0f, float v = 0.0f);
    const CSVertex& operator[](int32_t i) const { return m_vertices[size_t(i)]; }
    CSVertex* Data() { return m_vertices.data(); }
    const CSVertex* Data() const { return m_vertices.data(); }

private:
    std::vector<CSVertex> m_vertices;
};
