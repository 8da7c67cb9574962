// The terrain's wire grid in the scene views.
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/views/3dDraw.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>

// Draws grid rows and columns together, each segment clipped to the height limits, and for a
// symmetric terrain the mirrored segment too. It returns false when the wireframe is hidden or
// there are no elevations to draw.
bool C3dHeightField::Draw(C3dDraw& view, int32_t lines, bool, bool)
{
    if ((Flags() & kHideWireframe) != 0)
        return false;
    CSpoolMem* block = m_ElevationMem.Block();
    if (block == nullptr || !block->Hold())
        return false;
    const uint16_t* elevations = ElevationData();
    const int32_t n = GridSize();
    if (elevations == nullptr || n < 1) {
        block->Release();
        ElevationData();
        return false;
    }
    // With n 256 and 32 lines the step is 8. No lines gives a step of n, leaving just the border,
    // and more lines than points gives 1, since a step of 0 would not advance.
    const int32_t step = std::max(lines > 0 ? n / lines : n, 1);
    const bool symmetric = m_Symmetric != 0;
    const double low = symmetric ? m_ClipMin * 65535 : (m_ClipMin - 0.5) * 65535;
    const double high = symmetric ? m_ClipMax * 65535 : (m_ClipMax - 0.5) * 65535;
    // The mirror of a symmetric terrain: heights reflected about its low limit.
    const double mirrorSum = 2 * m_ClipMin * 65535;
    // The high limit reflected about the low one, which is the lowest point of the mirror.
    const double mirrorLow = 2 * m_ClipMin * 65535 - m_ClipMax * 65535;
    const int32_t half = n / 2;
    const auto vertex = [&](int32_t c, int32_t r) {
        if (!symmetric)
            return m_Tracer.VertexPoint(c, r);
        return C3dVector(double(c - half), double(elevations[c + r * n]), double(r - half));
    };
    const auto segment = [&](int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
        const C3dVector a0 = vertex(c0, r0);
        const C3dVector b0 = vertex(c1, r1);
        // Clipping alters its points, so copies are clipped and the mirror starts from the
        // untouched ends.
        C3dVector a = a0;
        C3dVector b = b0;
        if (C3dDraw::ClipSegmentToMinY(a, b, low) && C3dDraw::ClipSegmentToMaxY(a, b, high))
            view.DrawLine3d(a, b, false);
        if (symmetric) {
            a = C3dVector(a0.x, mirrorSum - a0.y, a0.z);
            b = C3dVector(b0.x, mirrorSum - b0.y, b0.z);
            if (C3dDraw::ClipSegmentToMinY(a, b, mirrorLow) && C3dDraw::ClipSegmentToMaxY(a, b, low))
                view.DrawLine3d(a, b, false);
        }
    };
    for (int32_t v = 0;; v += step) {
        const int32_t line = std::min(v, n - 1);
        int32_t b = 0;
        for (; b < n - step; b += step) {
            segment(b, line, b + step, line);
            segment(line, b, line, b + step);
        }
        // Closes the line from the last full step to the edge, here from 248 to 255.
        segment(b, line, n - 1, line);
        segment(line, b, line, n - 1);
        if (line >= n - 1 || v + step > n)
            break;
    }
    block->Release();
    ElevationData();
    return true;
}
