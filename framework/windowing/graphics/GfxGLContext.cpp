/*
 * Draws lines and rectangles with immediate-mode OpenGL calls, sending the colour before each
 * shape. Create and SetClippingRect both derive the viewport and projection from one rectangle,
 * and the two must change together to keep one unit equal to one pixel. The clip and origin are
 * plain stored values that the getters return without asking OpenGL.
 */
#include "framework/windowing/graphics/GfxGLContext.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/canvas/Canvas.h"

#include <GL/gl.h>

namespace {

void Color(const CGfxColor& c)
{
    glColor4f(c.Red(), c.Green(), c.Blue(), c.Alpha());
}

} // namespace

int32_t CGfxGLContext::Create(CCanvas* canvas)
{
    if (!canvas)
        return kErrParam;
    // Binds the canvas first, since SetupViewport reads its height through Canvas().
    static_cast<void>(CGfxContext::Create(canvas));
    static_cast<void>(SetValid(0));
    const CiRect local = canvas->Local();
    m_clip = CRect(float(local.top), float(local.left), float(local.bottom), float(local.right));
    SetupViewport(m_clip);
    Setup2DProjection(m_clip);
    static_cast<void>(SetValid(1));
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return kErrNone;
}

int32_t CGfxGLContext::Destroy()
{
    return CGfxContext::Destroy();
}

void CGfxGLContext::SetupViewport(const CRect& rect)
{
    const float h = Canvas() ? float(Canvas()->Local().bottom) : rect.bottom;
    // OpenGL counts viewport rows from the bottom, hence the flip. On a canvas with bottom 100, a
    // rectangle with left 20, top 10, right 70 and bottom 40 gives x 19, y 60, width 51 and height
    // 31.
    glViewport(GLint(rect.left - 1.0f), GLint(h - rect.bottom), GLsizei(rect.right - rect.left + 1.0f),
        GLsizei(rect.bottom - rect.top + 1.0f));
}

void CGfxGLContext::Setup2DProjection(const CRect& rect)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The two-dimensional orthographic projection: near -1, far 1.
    glOrtho(-1.0, double(rect.right - rect.left), double(rect.bottom - rect.top), -1.0, -1.0, 1.0);
    // Model-view is made current again, so later matrix calls do not alter the projection.
    glMatrixMode(GL_MODELVIEW);
}

void CGfxGLContext::PenColor_() const
{
    Color(Pen() ? Pen()->Color() : DefaultPen().Color());
}

int32_t CGfxGLContext::Line(const C2Vector& from, const C2Vector& to)
{
    if (!IsValid())
        return kErrGeneric;
    PenColor_();
    glBegin(GL_LINES);
    glVertex2d(double(from.x), double(from.y));
    glVertex2d(double(to.x), double(to.y));
    glEnd();
    return kErrNone;
}

int32_t CGfxGLContext::FrameRect(const CRect& rect)
{
    if (!IsValid())
        return kErrGeneric;
    PenColor_();
    glBegin(GL_LINE_LOOP);
    glVertex2d(double(rect.left), double(rect.top));
    glVertex2d(double(rect.right), double(rect.top));
    glVertex2d(double(rect.right), double(rect.bottom));
    glVertex2d(double(rect.left), double(rect.bottom));
    glVertex2d(double(rect.left), double(rect.top));
    glEnd();
    return kErrNone;
}

int32_t CGfxGLContext::FillRect(const CRect& rect)
{
    if (!IsValid() || !Brush())
        return kErrGeneric;
    // The type test guards the cast, since only a solid brush has a colour to read.
    if (Brush()->IsOfType(CGfxObject::kTypeSolidBrush))
        Color(static_cast<CGfxSolidBrush*>(Brush())->Color());
    else
        Color(CGfxColor(0.0f, 0.0f, 0.0f, 1.0f));
    glBegin(GL_POLYGON);
    glVertex2d(double(rect.left), double(rect.top));
    glVertex2d(double(rect.right), double(rect.top));
    glVertex2d(double(rect.right), double(rect.bottom));
    glVertex2d(double(rect.left), double(rect.bottom));
    glEnd();
    return kErrNone;
}

int32_t CGfxGLContext::GetClippingRect(CRect& out)
{
    if (!IsValid())
        return kErrGeneric;
    out = m_clip;
    return kErrNone;
}

int32_t CGfxGLContext::SetClippingRect(const CRect& rect)
{
    m_clip = rect;
    SetupViewport(rect);
    Setup2DProjection(rect);
    return kErrNone;
}

int32_t CGfxGLContext::GetOrigin(C2Vector& out)
{
    out = m_origin;
    return kErrNone;
}

int32_t CGfxGLContext::SetOrigin(const C2Vector& point)
{
    // Stored for GetOrigin only; no matrix is changed.
    m_origin = point;
    return kErrNone;
}
