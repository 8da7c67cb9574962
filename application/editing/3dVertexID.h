// Names one key or vertex of an object: a key of its location track (kind 1, by key index) or a
// vertex of a path object (kind 2, by vertex index). A plain value that tables copy as bytes.
#pragma once

#include "application/scene/objects/3dObject.h"

#include <cstdint>

class C3dVertexID {
public:
    static constexpr int32_t kLocationKey = 1;
    static constexpr int32_t kPathVertex = 2;

    constexpr C3dVertexID() = default;
    constexpr C3dVertexID(int32_t kind, int32_t index)
        : m_nKind(kind)
        , m_nIndex(index)
    {
    }

    constexpr int32_t Kind() const { return m_nKind; }
    constexpr int32_t Index() const { return m_nIndex; }
    // The request that asks an object for this key or vertex.
    constexpr C3dObject::STrackRequest Request() const { return {m_nKind, m_nIndex}; }

    constexpr bool operator==(const C3dVertexID&) const = default;

private:
    int32_t m_nKind = 0;
    int32_t m_nIndex = 0;
};
