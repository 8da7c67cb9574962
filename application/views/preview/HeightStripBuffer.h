// The kernel scratch storage from which the preview draws one height field at a time: a ring of three
// rows of surface vertices and their lid vertices, two triangle-strip primitives of 2n + 2 indices
// used in turn, and a block of n + 2 words for the samples along a line. Made for a grid size n; a
// larger grid needs a new buffer. m_bValid tells whether every kernel object was made; an invalid
// buffer holds nothing and is safe to destroy.
#pragma once

#include <cstdint>

class CContextBase;
class COptGeometry;
class COptNode;
class CVertexArray;

class CHeightStripBuffer {
public:
    static constexpr int32_t kRing = 3;

    // Makes the kernel objects for grid size n; when one cannot be made, tells the application 9 and
    // frees what was made.
    CHeightStripBuffer(CContextBase* context, int32_t n);
    CHeightStripBuffer(const CHeightStripBuffer&) = delete;
    CHeightStripBuffer& operator=(const CHeightStripBuffer&) = delete;
    ~CHeightStripBuffer();

    // The index block, both vertex arrays, the node and its geometry (drawing from the surface
    // array) with its two strips: 0, or 9 with nothing left made.
    [[nodiscard]] int32_t Create(CContextBase* context);
    // Frees everything and clears m_bValid. 0.
    [[nodiscard]] int32_t Destroy();
    bool IsValid() const { return m_bValid; }
    COptGeometry* Geometry() const { return m_pGeometry; }

    int32_t m_nCount = 0;
    bool m_bValid = false;
    int32_t* m_pIndex = nullptr;
    CVertexArray* m_pSurface = nullptr;
    CVertexArray* m_pCaps = nullptr;
    COptNode* m_pNode = nullptr;

private:
    COptGeometry* m_pGeometry = nullptr;
};
