// One face of a mesh block: its vertex count and, for each corner, indices into the block's vertex,
// normal and texture-coordinate lists. Writers keep each list as long as the vertex count.
#pragma once

#include <cstdint>
#include <list>

struct CMeshFace {
    int32_t vertexCount = 0;
    std::list<int32_t> vertexIndices;
    std::list<int32_t> normalIndices;
    std::list<int32_t> texCoordIndices;
};
