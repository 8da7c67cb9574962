// Gathers the box of the selected objects (cameras left out) and the frame that carries it to world
// space. Mode 0: world boxes, frame the identity. Mode 1: one selected object gives its frame box
// and link matrix; a second turns the result into a world box with the identity frame. Mode 2: every
// box in the frame of a reference object, frame its world matrix.
#pragma once

#include "application/math/34Matrix.h"
#include "application/scene/3dBox.h"
#include "application/scene/Traversal.h"

#include <cstdint>

class CSelectedBoundsTraversal : public CTraversal {
public:
    static constexpr int32_t kWorld = 0;
    static constexpr int32_t kFirstFrame = 1;
    static constexpr int32_t kReferenceFrame = 2;

    // reference is read in mode 2 only and must then be set.
    CSelectedBoundsTraversal(CDynTable<C34Matrix>& stack, int32_t mode, C3dObject* reference = nullptr);

    int32_t Visit(C3dObject& object) override;

    const C3dBox& Box() const { return m_box; }
    const C34Matrix& Frame() const { return m_frame; }
    bool Started() const { return m_bStarted != 0; }
    int32_t Count() const { return m_nCount; }

private:
    C3dBox InReferenceFrame_(C3dObject& object);

    C3dBox m_box;
    C34Matrix m_frame;
    uint8_t m_bStarted = 0;
    int32_t m_nMode = kWorld;
    int32_t m_nCount = 0;
    C3dObject* m_pReference = nullptr;
};
