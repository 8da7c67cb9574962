// A kernel node: a geometry (not owned) placed by two 4 x 4 row-vector matrices, drawn as
// vertex * matrix1 * matrix2 * (top of stack 2), with an optional texture, when its enabled byte
// is set.
#pragma once

#include "platform/sable/Matrix.h"

#include <cstdint>

class CContextBase;
class COptGeometry;
class COptTexture;

class COptNode {
public:
    CMatrix matrix1;
    CMatrix matrix2;
    uint8_t enabled = 1;

    void SetOptGeo(COptGeometry* geometry) { m_geometry = geometry; }
    COptGeometry* OptGeo() const { return m_geometry; }
    void SetTexture(COptTexture* texture) { m_texture = texture; }
    COptTexture* Texture() const { return m_texture; }
    // Draws the node on the context when enabled; answers 0 or the error of its geometry's build
    // callback.
    int32_t Draw(CContextBase* context);
    // After drawing: the texture is unbound for what follows.
    void AfterDraw(CContextBase* context);
    void Finish() { m_finished = true; }
    bool IsFinished() const { return m_finished; }

private:
    COptGeometry* m_geometry = nullptr;
    COptTexture* m_texture = nullptr;
    bool m_finished = false;
};
