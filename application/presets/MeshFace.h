// One face of a mesh block: its vertex count and, for each corner, indices into the block's vertex,
// normal and texture-coordinate lists. Writers keep each list as long as the vertex count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CMeshFace {
    // Indices of one kind in order, taken from the front as the readers drain them. A face's run is
    // mostly three indices: they are held in place, a longer run in one block of memory.
    class CIndices {
    public:
        bool empty() const { return m_first == m_size; }
        size_t size() const { return m_size - m_first; }
        int32_t front() const { return Values()[m_first]; }
        void push_back(int32_t index)
        {
            if (m_size < kHeld) {
                m_held[m_size++] = index;
                return;
            }
            if (m_size == kHeld) {
                m_more.reserve(2 * kHeld);
                m_more.assign(m_held, m_held + kHeld);
            }
            m_more.push_back(index);
            ++m_size;
        }
        void pop_front() { ++m_first; }
        const int32_t* begin() const { return Values() + m_first; }
        const int32_t* end() const { return Values() + m_size; }

    private:
        static constexpr size_t kHeld = 3;
        const int32_t* Values() const { return m_size > kHeld ? m_more.data() : m_held; }

        int32_t m_held[kHeld] = {};
        std::vector<int32_t> m_more;
        size_t m_size = 0;
        size_t m_first = 0;
    };

    int32_t vertexCount = 0;
    CIndices vertexIndices;
    CIndices normalIndices;
    CIndices texCoordIndices;
};
