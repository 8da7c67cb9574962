// A kernel vertex array of a fixed number of entries: position, normal and texture coordinates.
// Each entry written or changed is finished or updated (marked changed); a context takes on an
// array's changed entries before it draws from it (CContextBase::PrepareArray), which clears the marks.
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
        , m_changed(m_vertices.size(), false)
    {
    }

    int32_t Count() const { return int32_t(m_vertices.size()); }
    // Writes entry i; an index outside the array changes nothing and answers false.
    bool SetVertex(int32_t i, const CPosition& pos, const CVector& normal, float u = 0.0f, float v = 0.0f);
    const CSVertex& operator[](int32_t i) const { return m_vertices[size_t(i)]; }
    CSVertex* Data() { return m_vertices.data(); }
    const CSVertex* Data() const { return m_vertices.data(); }
    // The per-vertex finishing after entry i was written, and the update after its normal changed;
    // an index outside the array changes nothing.
    void FinishVertex(int32_t i) { Mark_(i); }
    void UpdateVertex(int32_t i) { Mark_(i); }
    // How many entries changed since the marks were last cleared.
    int32_t ChangedCount() const;
    void ClearChanged();

private:
    void Mark_(int32_t i)
    {
        if (i >= 0 && i < Count())
            m_changed[size_t(i)] = true;
    }

    std::vector<CSVertex> m_vertices;
    std::vector<bool> m_changed;
};
