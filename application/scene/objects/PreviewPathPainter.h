// The motion path in the real-time preview: the lines in the track's own space through the kernel
// context, whose world matrix is the parent's for the drawing, in the object's family colour with the
// other material colours black; key tangents in teal and key points in the kernel's blue, drawn over
// everything.
#pragma once

#include "application/scene/objects/MotionPathPainter.h"
#include "platform/sable/Material.h"
#include "platform/sable/Matrix.h"
#include "platform/sable/SableValues.h"

#include <cstdint>

struct C34Matrix;
class CContextBase;

class CPreviewPathPainter : public CMotionPathPainter {
public:
    CPreviewPathPainter(C3dObject& object, CContextBase& context);

    // The lines' colour (the family's unless given) and the parent's matrix set; End puts the
    // context's material and matrix back.
    void Begin();
    void Begin(const CRGBAColor& colour);
    void End();
    // A key point at p of the track's space.
    void Point(const C3dVector& p);
    void DrawLine(const C3dVector& a, const C3dVector& b) { Line(a, b); }

    // A 0x00RRGGBB colour as the kernel's, opaque: the program's colours carry no alpha.
    static CRGBAColor Colour(uint32_t rgb);
    static CMatrix KernelMatrix(const C34Matrix& matrix);

protected:
    void Line(const C3dVector& a, const C3dVector& b) override;
    void BeginTangents() override;
    void EndTangents() override;

private:
    void SetColour(const CRGBAColor& colour);

    C3dObject& m_object;
    CContextBase& m_context;
    CMaterial m_saved;
    CRGBAColor m_colour;
    CRGBAColor m_pathColour;
};
