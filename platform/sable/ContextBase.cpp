/*
 * Draws frames with fixed-function OpenGL into an ARGB surface and blends pixel images onto the
 * same surface on the CPU. Most setters just store state in members; it reaches GL when BeginFrame
 * opens a frame or when a draw call loads its placement through LoadModel or LoadDirect, both of
 * which run ApplySwitches. The material, fill and light functions return at once unless BeginFrame
 * has set m_inFrame, so a frame must be open for them to act. DrawPixels writes the surface
 * itself, so it first finishes GL's pending work when a frame is open. While a display list is
 * compiled, LoadDirect records switches but no matrices.
 */
#include "platform/sable/ContextBase.h"

#include "platform/ArgbSurface.h"
#include "platform/GLRenderContext.h"
#include "platform/GdiDC.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/Render.h"
#include "platform/sable/VertexArray.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Copies the colour into an array in the r, g, b, a order GL reads, and sets it for both faces.
void Color4(GLenum what, const CRGBAColor& c)
{
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(GL_FRONT_AND_BACK, what, v);
}

} // namespace

CContextBase* CContextBase::Create(int32_t kind, CArgbSurface* surface)
{
    if (!surface)
        return nullptr;
    auto* made = new (std::nothrow) CContextBase(kind, surface);
    // The constructor cannot return an error, so its two allocations are checked here. Deleting a
    // half-made object works because the destructor tests m_gl, and deleting null does nothing.
    if (!made || !made->m_dc || !made->m_gl) {
        delete made;
        return nullptr;
    }
    return made;
}

CContextBase::CContextBase(int32_t kind, CArgbSurface* surface)
    : m_kind(kind)
    , m_surface(surface)
{
    m_dc.reset(new (std::nothrow) CGdiDC(surface));
    m_gl = CGLRenderContext::Create(surface, 24);
}

CContextBase::~CContextBase()
{
    // Pending drawing is finished while the context still exists, and the context is released
    // before it is deleted, so that no deleted context stays current. m_dc goes afterwards, with
    // the other members.
    if (m_gl) {
        m_gl->Finish();
        CGLRenderContext::ReleaseCurrent();
    }
    delete m_gl;
}

COptGeometry* CContextBase::CreateFixedGeo(int32_t type, int32_t tessellation, float sx, float sy, float sz)
{
    return COptGeometry::CreateFixed(type, tessellation, sx, sy, sz);
}

COptGeometry* CContextBase::NewGeometry()
{
    return new (std::nothrow) COptGeometry;
}

COptNode* CContextBase::NewNode()
{
    return new (std::nothrow) COptNode;
}

CMaterial* CContextBase::NewMaterial()
{
    return new (std::nothrow) CMaterial;
}

CVertexArray* CContextBase::NewVertexArray(int32_t count)
{
    return new (std::nothrow) CVertexArray(count);
}

// Takes effect at the next BeginFrame, which passes the offset to glViewport.
void CContextBase::SetViewportOffset(int32_t x, int32_t y)
{
    m_offsetX = x;
    m_offsetY = y;
}

// This context ignores the second argument.
void CContextBase::SetDrawMode(int32_t mode, int32_t)
{
    m_drawMode = mode;
}

bool CContextBase::MakeCurrent()
{
    return m_gl && m_gl->MakeCurrent();
}

bool CContextBase::BeginFrame(const CMaterial* material)
{
    if (!MakeCurrent())
        return false;
    // Must be set before the Apply calls below, which return early outside a frame.
    m_inFrame = true;
    m_overlay = false;
    glViewport(m_offsetX, m_offsetY, m_surface->Width(), m_surface->Height());
    glClearColor(m_clear.r, m_clear.g, m_clear.b, m_clear.a);
    glClearDepth(1.0);
    // glClear obeys the depth mask, and ApplySwitches may have left it off in the last frame.
    // Without this line the old depths would survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Scaled model matrices also scale the normals; GL brings them back to unit length so that
    // lighting does not change with an object's size.
    glEnable(GL_NORMALIZE);
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // With null, neither m_material nor GL's present material is touched.
    if (material) {
        m_material = *material;
        ApplyMaterial();
    }
    ApplyFill();
    ApplyLights();
    return true;
}

void CContextBase::EndFrame()
{
    if (m_gl && m_inFrame)
        m_gl->Finish();
    m_inFrame = false;
    m_overlay = false;
}

void CContextBase::BeginOverlay()
{
    // Completes what has been drawn so far, so that later pixel blending lies over it. The overlay
    // flag is set even when no frame is open.
    if (m_gl && m_inFrame)
        m_gl->Finish();
    m_overlay = true;
}

void CContextBase::EndOverlay()
{
    m_overlay = false;
}

void CContextBase::DrawPixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* pixels)
{
    if (!pixels || w <= 0 || h <= 0)
        return;
    // The loop below reads and writes the surface's memory, so GL's drawing has to be there first.
    if (m_gl && m_inFrame)
        m_gl->Finish();
    for (int32_t row = 0; row < h; ++row) {
        const int32_t sy = y + row;
        if (sy < 0 || sy >= m_surface->Height())
            continue;
        uint32_t* out = m_surface->Row(sy);
        for (int32_t col = 0; col < w; ++col) {
            const int32_t sx = x + col;
            if (sx < 0 || sx >= m_surface->Width())
                continue;
            // The index counts from the unclipped image, so clipping at the left or top skips
            // source pixels rather than shifting the picture. The size_t product avoids 32-bit
            // overflow on large images.
            const uint32_t src = pixels[size_t(row) * size_t(w) + size_t(col)];
            const uint32_t a = src >> 24;
            const uint32_t dst = out[sx];
            uint32_t result = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = (src >> shift) & 0xFF;
                const uint32_t d = (dst >> shift) & 0xFF;
                // Adding 127 before the division rounds to the nearest value. With s = 255, d = 0
                // and a = 128 this is (32640 + 127) / 255 = 128. The sum never passes 255, so no
                // channel spills into the next, and the result is always opaque.
                result |= ((s * a + d * (255 - a) + 127) / 255) << shift;
            }
            out[sx] = result;
        }
    }
}

// Any number but 0 selects the second stack: m_selected holds 0 or 2, while the index into
// m_stacks is 0 or 1.
void CContextBase::SelectStack(int32_t stack)
{
    m_selected = stack == 0 ? 0 : 2;
}

void CContextBase::SaveStack()
{
    std::vector<CMatrix>& stack = Stack();
    // Dropping the bottom entry before the push keeps the size at 32. From a single entry, 40
    // saves lose the 9 oldest entries, and only 31 restores can then pop.
    if (int32_t(stack.size()) >= kStackDepth)
        stack.erase(stack.begin());
    stack.push_back(stack.back());
}

void CContextBase::RestoreStack()
{
    // The last entry stays, so back() is valid everywhere a stack's top is read.
    if (Stack().size() > 1)
        Stack().pop_back();
}

void CContextBase::IdentityStack()
{
    Stack().back().SetIdentity();
}

void CContextBase::LoadStack(const CMatrix& matrix)
{
    Stack().back() = matrix;
}

void CContextBase::MultiplyStack(const CMatrix& matrix)
{
    Stack().back() = matrix * Stack().back();
}

const CMatrix& CContextBase::StackTop() const
{
    return m_stacks[m_selected == 0 ? 0 : 1].back();
}

int32_t CContextBase::StackDepth(int32_t stack) const
{
    return int32_t(m_stacks[stack == 0 ? 0 : 1].size());
}

// Hands m_material to GL. The colour setters only change the member, so a change made during a
// frame shows after this call.
void CContextBase::ApplyMaterial()
{
    if (!m_inFrame)
        return;
    Color4(GL_AMBIENT, m_material.ambient);
    Color4(GL_DIFFUSE, m_material.diffuse);
    Color4(GL_SPECULAR, m_material.specular);
    Color4(GL_EMISSION, m_material.emission);
    // Maps the kernel's 0 to 1024 onto GL's permitted 0 to 128: 512 becomes 64, and larger or
    // negative input is clamped.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.shininess / 8.0f, 0.0f, 128.0f));
    // Unlit drawing (shade switch off) shows emission plus diffuse.
    const CRGBAColor& e = m_material.emission;
    const CRGBAColor& d = m_material.diffuse;
    glColor4f(std::min(1.0f, e.r + d.r), std::min(1.0f, e.g + d.g), std::min(1.0f, e.b + d.b), d.a);
}

// GL takes column vectors: our row-vector matrix read column by column is its transpose, which is
// the matrix GL wants.
void CContextBase::LoadModel(const CMatrix& model)
{
    // The projection is the top of stack 0, not m_projection, which is only kept for callers.
    const CMatrix projection = m_stacks[0].back();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection.m[0][0]);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(&m_texture.m[0][0]);
    // Row vectors meet the model first and the view second; swapping the factors would place the
    // object wrongly.
    const CMatrix modelView = model * m_view;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&modelView.m[0][0]);
    ApplySwitches();
}

void CContextBase::LoadDirect()
{
    // A display list takes the placement it is called in, and records the switches, so that it
    // applies its own when it is called.
    if (m_compiling) {
        ApplySwitches();
        return;
    }
    // Reads stack 2 directly, whichever stack is selected at the moment.
    LoadModel(m_world * m_stacks[1].back());
}

// Sends every switch each time, both the on and the off case, so nothing depends on what the
// previous object or display list left in GL.
void CContextBase::ApplySwitches()
{
    // Only the default 0x201 (less) is relaxed by the pass switch; any other chosen function is
    // kept as it is.
    glDepthFunc(m_depthFunction == 0x201 && m_passSwitch ? GL_LEQUAL : m_depthFunction);
    glDepthMask(m_writeSwitch ? GL_TRUE : GL_FALSE);
    if (m_stateSwitch) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (m_testSwitch) {
        glEnable(GL_ALPHA_TEST);
        // GL's order from GL_NEVER, except that 2 means below the value rather than equal to it.
        static const GLenum kFunctions[8]
            = {GL_NEVER, GL_LESS, GL_LESS, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
        glAlphaFunc(kFunctions[m_testFunction & 7], m_testValue);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    // Lights come from the render, so without one drawing is unlit even with the shade switch on.
    if (m_shadeSwitch && m_render)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    // The pattern 0xFFFF is a solid line, so stippling is turned off for it.
    if (m_stippleFactor > 0 && m_stipplePattern != 0xFFFF) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(m_stippleFactor, m_stipplePattern);
    } else {
        glDisable(GL_LINE_STIPPLE);
    }
    glLineWidth(m_kind == 1 ? m_lineWidth : 1.0f);
    if (m_kind == 1 && m_render && m_render->SmoothLines())
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
}

void CContextBase::ApplyFill()
{
    if (!m_inFrame)
        return;
    // Without a render, polygons are filled and shaded smoothly.
    const int32_t fill = m_render ? m_render->PolyFill() : 2;
    const int32_t shading = m_render ? m_render->PolyShading() : 1;
    if (m_pass == 2)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    else
        glPolygonMode(GL_FRONT_AND_BACK, fill == 1 ? GL_LINE : GL_FILL);
    // Fill 3 forces flat shading whatever the shading value says.
    glShadeModel(fill == 3 || shading == 0 ? GL_FLAT : GL_SMOOTH);
}

// GL transforms a light's position and direction by the modelview at the time they are set, so
// lights must be applied again after the view changes. This leaves the view alone in the
// modelview; drawing that follows has to load its own model.
void CContextBase::ApplyLight(int32_t index)
{
    if (!m_inFrame || !m_render || index < 0 || index > 7)
        return;
    const CLight& light = *m_render->GetLight(index);
    const GLenum id = GLenum(GL_LIGHT0 + index);
    if (!light.on) {
        glDisable(id);
        return;
    }
    // Positions and directions are given in world space: the modelview is the view alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_view.m[0][0]);
    const GLfloat diffuse[4] = {light.color1.r, light.color1.g, light.color1.b, light.color1.a};
    const GLfloat specular[4] = {light.color2.r, light.color2.g, light.color2.b, light.color2.a};
    const GLfloat black[4] = {0, 0, 0, 1};
    glLightfv(id, GL_AMBIENT, black);
    glLightfv(id, GL_DIFFUSE, diffuse);
    glLightfv(id, GL_SPECULAR, specular);
    if (light.spot) {
        // A fourth component of 1 makes a light at a point; the 0 used in the other branch makes
        // one infinitely far away.
        const GLfloat pos[4] = {light.position.x, light.position.y, light.position.z, 1.0f};
        const GLfloat dir[3] = {light.direction.x, light.direction.y, light.direction.z};
        glLightfv(id, GL_POSITION, pos);
        glLightfv(id, GL_SPOT_DIRECTION, dir);
        const double degrees = double(light.cutOff) * 180.0 / 3.14159265358979323846;
        // GL accepts a cutoff of 0 to 90 degrees, or exactly 180 for no cone. A cutOff of 2.0
        // radians is about 114.6 degrees and becomes 90, while pi becomes 180.
        glLightf(id, GL_SPOT_CUTOFF, degrees >= 179.9 ? 180.0f : float(std::clamp(degrees, 0.0, 90.0)));
        glLightf(id, GL_SPOT_EXPONENT, std::clamp(light.exponent, 0.0f, 128.0f));
        glLightf(id, GL_CONSTANT_ATTENUATION, std::max(0.0f, light.attenuation[0]));
        glLightf(id, GL_LINEAR_ATTENUATION, std::max(0.0f, light.attenuation[1]));
        glLightf(id, GL_QUADRATIC_ATTENUATION, std::max(0.0f, light.attenuation[2]));
    } else {
        // Shining along the direction: GL wants the direction toward the light.
        const GLfloat pos[4] = {-light.direction.x, -light.direction.y, -light.direction.z, 0.0f};
        glLightfv(id, GL_POSITION, pos);
        // Cone and attenuation are reset because this light number may have been a spot earlier.
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
    }
    glEnable(id);
}

void CContextBase::ApplyLights()
{
    if (!m_inFrame)
        return;
    const CRGBAColor ambient = m_render ? m_render->AmbientLight() : CRGBAColor(0.2f, 0.2f, 0.2f, 1.0f);
    const GLfloat a[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, a);
    for (int32_t i = 0; i < 8; ++i)
        ApplyLight(i);
}

void CContextBase::Emit(const CSVertex& vertex)
{
    glNormal3f(vertex.normal.x, vertex.normal.y, vertex.normal.z);
    glTexCoord2f(vertex.u, vertex.v);
    // glVertex completes the vertex with the current normal and texture coordinate, so it must
    // come last.
    glVertex3f(vertex.pos.x, vertex.pos.y, vertex.pos.z);
}

void CContextBase::DrawLine(const CPosition& a, const CPosition& b)
{
    LoadDirect();
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
}

void CContextBase::DrawMarker(const CPosition& p)
{
    LoadDirect();
    glPointSize(5.0f);
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
    // DrawPoints sets no size of its own, so the default is put back here.
    glPointSize(1.0f);
}

void CContextBase::DrawPoints(const CPosition* points, int32_t count)
{
    if (!points || count <= 0)
        return;
    LoadDirect();
    glBegin(GL_POINTS);
    for (int32_t i = 0; i < count; ++i)
        glVertex3f(points[i].x, points[i].y, points[i].z);
    glEnd();
}

void CContextBase::DrawTriangles(const CSVertex* vertices, int32_t count)
{
    if (!vertices || count < 3)
        return;
    LoadDirect();
    glBegin(GL_TRIANGLES);
    // Leftover vertices are ignored: a count of 7 draws two triangles.
    for (int32_t i = 0; i + 2 < count; i += 3)
        for (int32_t k = 0; k < 3; ++k)
            Emit(vertices[i + k]);
    glEnd();
}

void CContextBase::DrawStrip(const CSVertex* vertices, int32_t count)
{
    if (!vertices || count < 3)
        return;
    LoadDirect();
    glBegin(GL_TRIANGLE_STRIP);
    for (int32_t i = 0; i < count; ++i)
        Emit(vertices[i]);
    glEnd();
}

void CContextBase::PrepareArray(CVertexArray& array)
{
    array.ClearChanged();
}

// Loads no placement itself: the matrices and switches last loaded by LoadModel or LoadDirect
// apply. Types other than lines and strips are drawn as triangles. Indices outside the array are
// passed over one by one.
void CContextBase::DrawArray(const CVertexArray& array, int32_t type, const int32_t* indices, int32_t count)
{
    if (!indices || count <= 0)
        return;
    const GLenum mode = type == COptGeometry::kLines ? GL_LINES
        : type == COptGeometry::kTriStrip            ? GL_TRIANGLE_STRIP
                                                     : GL_TRIANGLES;
    glBegin(mode);
    for (int32_t i = 0; i < count; ++i)
        if (indices[i] >= 0 && indices[i] < array.Count())
            Emit(array[indices[i]]);
    glEnd();
}

void CContextBase::SetStipple(int32_t factor, uint16_t pattern)
{
    m_stippleFactor = std::clamp(factor, 1, 256);
    m_stipplePattern = pattern;
}

// Values outside GL's eight comparison functions are ignored and the previous one stays. The new
// one reaches GL with the next ApplySwitches.
void CContextBase::SetDepthFunction(uint32_t function)
{
    if (function >= 0x200 && function <= 0x207)
        m_depthFunction = function;
}

void CContextBase::SetTestFunction(int32_t function, float value)
{
    m_testFunction = std::clamp(function, 0, 7);
    m_testValue = value;
}

void CContextBase::FirstPass()
{
    m_pass = 1;
    ApplyFill();
}

void CContextBase::SecondPass()
{
    m_pass = 2;
    ApplyFill();
    if (m_inFrame) {
        // With no diffuse part, the edges show the second frame colour alone. This overwrites the
        // stored material, and EndPasses does not bring the old colours back.
        m_material.emission = m_frameColors[1];
        m_material.diffuse = CRGBAColor(0, 0, 0, 1);
        ApplyMaterial();
    }
}

void CContextBase::EndPasses()
{
    m_pass = 0;
    ApplyFill();
}

uint32_t CContextBase::GenLists(int32_t count)
{
    // Lists belong to a GL context, so this one is made current first; the call therefore also
    // works between frames.
    if (count <= 0 || !MakeCurrent())
        return 0;
    return glGenLists(count);
}

void CContextBase::BeginList(uint32_t id)
{
    if (id) {
        glNewList(id, GL_COMPILE);
        // From here until EndList, LoadDirect skips the matrices, so the list can be placed anew
        // at each call.
        m_compiling = true;
    }
}

void CContextBase::EndList()
{
    // The flag guards against ending a list that was never begun, as after BeginList(0).
    if (m_compiling)
        glEndList();
    m_compiling = false;
}

void CContextBase::CallList(uint32_t id)
{
    if (!id)
        return;
    LoadDirect();
    glCallList(id);
    // What the list switched was its own: the caller's switches hold again.
    ApplySwitches();
}

void CContextBase::DeleteLists(uint32_t id, int32_t count)
{
    if (id && count > 0 && MakeCurrent())
        glDeleteLists(id, count);
}

bool CContextBase::Capability(int32_t what) const
{
    switch (what) {
    case 1:
    case 2:
        return true;
    case 3:
    case 6:
        return m_kind == 0 || m_kind == 7;
    case 4:
        return m_kind == 2;
    case 5:
        return m_kind == 1;
    default:
        return false;
    }
}

// Only members are reset for stipple and world matrix; GL sees them at the next load. The texture
// call needs an open frame.
void CContextBase::FinishObject()
{
    m_stippleFactor = 1;
    m_stipplePattern = 0xFFFF;
    m_world.SetIdentity();
    if (m_inFrame)
        glDisable(GL_TEXTURE_2D);
}

void CContextBase::SetFrameColors(const CRGBAColor& background, const CRGBAColor& line)
{
    m_frameColors[0] = background;
    m_frameColors[1] = line;
}
