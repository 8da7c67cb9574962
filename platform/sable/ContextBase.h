// A drawing context of the display kernel on a window's ARGB surface, rendered by Mesa off screen
// (OSMesa) straight into the surface's pixels, so that a frame ends in the surface with or without a
// display. Its device context draws on the same surface, so GDI drawing after a frame lands on it.
// Main thread only; the context is current while a frame is open.
//
// Meanings the kernel gives its switches:
// - draw mode 1 draws with the flat material; other modes with the frame's material.
// - pass switch: a later pass redraws over what an earlier pass left at the same depth (depth test
//   less-or-equal instead of less).
// - state switch: alpha blending (source alpha over what is there) follows the colours' alpha.
// - test switch: the alpha test of the test function; function 6 keeps fragments whose alpha is at
//   least the value, 2 those below it, 0 none, 7 all (the other numbers follow GL's order from 0x200).
// - write switch: off leaves the depth buffer as it is.
// - shade switch: off draws without lighting, in the material's emission plus diffuse colour.
// - texture switch: off draws without textures.
// - first and second pass: the first fills polygons; the second draws their edges in the second frame
//   colour over them; end of passes goes back to the fill mode.
// - depth functions are GL's: 0x207 always, 0x203 less or equal.
// - a context that cannot give list ids answers 0.
#pragma once

#include "platform/sable/Material.h"
#include "platform/sable/Matrix.h"
#include "platform/sable/SableStacks.h"
#include "platform/sable/SableValues.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArgbSurface;
class CGdiDC;
class CGLRenderContext;
class COptGeometry;
class COptNode;
class COptTexture;
class CRender;
class CVertexArray;
struct CSVertex;

class CContextBase {
public:
    static constexpr int32_t kStackDepth = 32;

    // A context of the kind on the surface (not owned); null when Mesa cannot make one.
    static CContextBase* Create(int32_t kind, CArgbSurface* surface);
    CContextBase(const CContextBase&) = delete;
    CContextBase& operator=(const CContextBase&) = delete;
    virtual ~CContextBase();

    int32_t Kind() const { return m_kind; }
    CGdiDC* DeviceContext() const { return m_dc.get(); }
    CArgbSurface* Surface() const { return m_surface; }

    // Objects the context makes; the caller deletes them. Null when memory runs out or, for fixed
    // geometries, for a type the kernel does not make (see COptGeometry::CreateFixed).
    virtual COptGeometry* CreateFixedGeo(int32_t type, int32_t tessellation, float sx, float sy, float sz);
    virtual COptGeometry* NewGeometry();
    virtual COptNode* NewNode();
    virtual CMaterial* NewMaterial();
    virtual CVertexArray* NewVertexArray(int32_t count);

    void SetClearColor(const CRGBAColor& color) { m_clear = color; }
    const CRGBAColor& ClearColor() const { return m_clear; }
    // Where the frame's picture starts in the surface, in pixels right and up.
    void SetViewportOffset(int32_t x, int32_t y);
    virtual void Ready() { m_ready = true; }
    bool IsReady() const { return m_ready; }
    virtual void SetDrawMode(int32_t mode, int32_t flag);
    int32_t DrawMode() const { return m_drawMode; }

    // Opens a frame: makes the context current, clears colour and depth and applies the material
    // (null keeps the present colours). False when the surface is empty or Mesa refuses.
    virtual bool BeginFrame(const CMaterial* material);
    // Completes the frame into the surface.
    virtual void EndFrame();
    // Between these the frame's drawing is complete and DrawPixels blends straight onto it.
    virtual void BeginOverlay();
    virtual void EndOverlay();
    bool InOverlay() const { return m_overlay; }
    // Blends w x h 0xAARRGGBB pixels (rows top down) with their alpha over the surface, the top-left
    // at (x, y) counted from the surface's top-left; clipped.
    virtual void DrawPixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* pixels);

    // Matrix stacks: 0 projection, 2 world (what nodes are placed in). Save pushes a copy of the top,
    // restore pops (never below the bottom entry). A stack holds at most kStackDepth entries: a save
    // at the limit drops the bottom one, so saves that are never restored (each frustum update saves
    // stack 0 once) do not grow it.
    void SelectStack(int32_t stack);
    void SaveStack();
    void RestoreStack();
    void IdentityStack();
    void LoadStack(const CMatrix& matrix);
    // top = matrix * top (the matrix applies first, for row vectors).
    void MultiplyStack(const CMatrix& matrix);
    const CMatrix& StackTop() const;
    int32_t StackDepth(int32_t stack) const;
    // The projection the camera's frustum last made.
    const CMatrix& ProjectionMatrix() const { return m_projection; }
    void SetProjectionMatrix(const CMatrix& matrix) { m_projection = matrix; }
    void SetViewMatrix(const CMatrix& matrix) { m_view = matrix; }
    void SetTextureMatrix(const CMatrix& matrix) { m_texture = matrix; }
    // Placement of direct drawing (lines, markers, points, triangles, strips, arrays): vertex * world
    // * (top of stack 2).
    void SetWorldMatrix(const CMatrix& matrix) { m_world = matrix; }
    const CMatrix& WorldMatrix() const { return m_world; }

    // Material colours; apply hands them to GL.
    void SetAmbient(const CRGBAColor& c) { m_material.ambient = c; }
    void SetDiffuse(const CRGBAColor& c) { m_material.diffuse = c; }
    void SetSpecular(const CRGBAColor& c) { m_material.specular = c; }
    void SetEmission(const CRGBAColor& c) { m_material.emission = c; }
    // 0 to 1024; read back divided by 1024.
    void SetShininess(float s) { m_material.shininess = s; }
    float Shininess() const { return m_material.shininess / 1024.0f; }
    const CMaterial& Material() const { return m_material; }
    void SetMaterial(const CMaterial& material) { m_material = material; }
    virtual void ApplyMaterial();

    // Direct drawing in the present material.
    virtual void DrawLine(const CPosition& a, const CPosition& b);
    // A 5 x 5 pixel square mark.
    virtual void DrawMarker(const CPosition& p);
    virtual void DrawPoints(const CPosition* points, int32_t count);
    // count / 3 triangles.
    virtual void DrawTriangles(const CSVertex* vertices, int32_t count);
    virtual void DrawStrip(const CSVertex* vertices, int32_t count);
    // The array's vertices taken by the indices as a primitive of the type (COptGeometry's types).
    virtual void DrawArray(const CVertexArray& array, int32_t type, const int32_t* indices, int32_t count);
    // Takes on the array's changed entries before it is drawn from; this context draws straight from
    // the array, so it only clears the marks.
    virtual void PrepareArray(CVertexArray& array);
    void SetStipple(int32_t factor, uint16_t pattern);
    void SetDepthFunction(uint32_t function);
    uint32_t DepthFunction() const { return m_depthFunction; }

    void SetPassSwitch(bool on) { m_passSwitch = on; }
    void SetStateSwitch(bool on) { m_stateSwitch = on; }
    bool StateSwitch() const { return m_stateSwitch; }
    void SetShadeSwitch(bool on) { m_shadeSwitch = on; }
    void SetTestSwitch(bool on) { m_testSwitch = on; }
    void SetWriteSwitch(bool on) { m_writeSwitch = on; }
    void SetTextureSwitch(bool on) { m_textureSwitch = on; }
    bool TextureSwitch() const { return m_textureSwitch; }
    void SetTestFunction(int32_t function, float value);
    void FirstPass();
    void SecondPass();
    void EndPasses();
    int32_t Pass() const { return m_pass; }

    // Display lists: GenLists gives the first of count consecutive ids (0 when none can be made).
    // While a list is made direct drawing loads no placement, so that what it draws is placed by the
    // list's call; a node drawn into a list keeps its own placement. The switches (pass, state,
    // test, write, shade) that direct drawing has inside a list are recorded and apply while the
    // list runs; the caller's hold again after it.
    virtual uint32_t GenLists(int32_t count);
    virtual void BeginList(uint32_t id);
    virtual void EndList();
    virtual void CallList(uint32_t id);
    virtual void DeleteLists(uint32_t id, int32_t count);

    // Capabilities: 1 display lists, 2 textures, 3 overlay stage and pixel drawing (kinds 0 and 7),
    // 4 GDI-painted handles (kind 2), 5 line width and hint (kind 1), 6 open cut surfaces drawn in the
    // draw mode's second form with the state switch off (kinds 0 and 7).
    bool Capability(int32_t what) const;
    void SetWindingFlag(bool on) { m_winding = on; }
    bool WindingFlag() const { return m_winding; }
    // Ends an object's drawing: the stipple, texture and world matrix go back to their defaults.
    virtual void FinishObject();
    void SetFrameSwitch(bool on) { m_frameSwitch = on; }
    bool FrameSwitch() const { return m_frameSwitch; }
    void SetFrameColors(const CRGBAColor& background, const CRGBAColor& line);
    const CRGBAColor& FrameColor(int32_t i) const { return m_frameColors[i & 1]; }
    // Creation options: a value (4.0 asks for a 24-bit depth buffer), the option byte and a second
    // option, kept for the caller.
    void SetCreationOption(float value) { m_option = value; }
    float CreationOption() const { return m_option; }
    void SetOptionByte(uint8_t value) { m_optionByte = value; }
    uint8_t OptionByte() const { return m_optionByte; }
    void SetSecondOption(int32_t value) { m_secondOption = value; }
    int32_t SecondOption() const { return m_secondOption; }
    // Kind 1's line width and kind 2's value.
    void SetLineWidth(float width) { m_lineWidth = width; }
    float LineWidth() const { return m_lineWidth; }
    void SetKind2Value(int32_t value) { m_kind2Value = value; }
    int32_t Kind2Value() const { return m_kind2Value; }

    CTStack& TextureStack() { return m_tstack; }
    CVStack& VertexStack() { return m_vstack; }
    void SetRender(CRender* render) { m_render = render; }
    CRender* Render() const { return m_render; }

    // GL state the nodes and the render take on: the modelview of vertex * model * view, the fill,
    // the lights. Called by nodes, lights and the camera.
    void LoadModel(const CMatrix& model);
    // The placement of direct drawing: world matrix times the top of stack 2.
    void LoadDirect();
    void ApplyFill();
    void ApplyLight(int32_t index);
    void ApplyLights();
    const CMatrix& ViewMatrix() const { return m_view; }
    const CMatrix& TextureMatrix() const { return m_texture; }
    bool MakeCurrent();

protected:
    CContextBase(int32_t kind, CArgbSurface* surface);
    // Whether Create made the GL context.
    bool HasGL() const { return m_gl != nullptr; }

private:
    void ApplySwitches();
    void Emit(const CSVertex& vertex);
    std::vector<CMatrix>& Stack() { return m_stacks[m_selected == 0 ? 0 : 1]; }

    int32_t m_kind = 0;
    CArgbSurface* m_surface = nullptr;
    std::unique_ptr<CGdiDC> m_dc;
    CGLRenderContext* m_gl = nullptr;
    CRender* m_render = nullptr;
    CRGBAColor m_clear = blackC;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    bool m_ready = false;
    int32_t m_drawMode = 2;
    bool m_overlay = false;
    bool m_inFrame = false;
    bool m_compiling = false;
    std::vector<CMatrix> m_stacks[2] = {{CMatrix()}, {CMatrix()}};
    int32_t m_selected = 2;
    CMatrix m_projection;
    CMatrix m_view;
    CMatrix m_texture;
    CMatrix m_world;
    CMaterial m_material;
    uint32_t m_depthFunction = 0x201;
    int32_t m_stippleFactor = 1;
    uint16_t m_stipplePattern = 0xFFFF;
    bool m_passSwitch = false;
    bool m_stateSwitch = false;
    bool m_shadeSwitch = true;
    bool m_testSwitch = false;
    bool m_writeSwitch = true;
    bool m_textureSwitch = true;
    int32_t m_testFunction = 7;
    float m_testValue = 0.0f;
    int32_t m_pass = 0;
    bool m_winding = false;
    bool m_frameSwitch = false;
    CRGBAColor m_frameColors[2] = {blackC, whiteC};
    float m_option = 0.0f;
    uint8_t m_optionByte = 0;
    int32_t m_secondOption = 0;
    float m_lineWidth = 1.0f;
    int32_t m_kind2Value = 0;
    CTStack m_tstack;
    CVStack m_vstack;
};
