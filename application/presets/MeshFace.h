// One face of a mesh block: its vertex count and, for each corner, indices into the block's vertex,
// normal and texture-coordinate lists. Writers keep each list as long as the vertex count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CMeshFace {
    // Indices of one kind in order, taken from the front as the readers drain them; one block of
    // memory for the run instead of one per index.
    class CIndices {
    public:
        bool empty() const { return m_first == m_values.size(); }
        size_t size() const { return m_values.size() - m_first; }
        int32_t front() const { return m_values[m_first]; }
        void push_back(int32_t index)
        {
            // A face's run is mostly three indices: room for them at once.
            if (m_values.capacity() == 0)
                m_values.reserve(4);
            m_values.push_back(index);
        }
        void pop_front() { ++m_first; }
        std::vector<int32_t>::const_iterator begin() const { return m_values.begin() + ptrdiff_t(m_first); }
        std::vector<int32_t>::const_iterator end() const { return m_values.end(); }

    private:
        std::vector<int32_t> m_values;
        size_t m_first = 0;
    };

    int32_t vertexCount = 0;
    CIndices vertexIndices;
    CIndices normalIndices;
    CIndices texCoordIndices;
};
