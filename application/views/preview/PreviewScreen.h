// The interactive shaded view of the document: a borderless pop-up canvas laid exactly over the
// document window's 3D view, into which the display kernel draws one node per scene object (a proxy
// shape at one of three levels of detail, or geometry the object builds itself), lit by the
// document's lights, sky and sun, in the objects' materials and baked textures. There is one screen
// for the program, made at start-up and deleted at the end, driven through the free functions
// below. The screen owns its kernel context, camera and nodes; objects keep the context only while
// their display data is not released. Interface thread only.
#pragma once

#include "application/views/preview/PreviewHost.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"
#include "framework/windowing/canvas/Canvas.h"
#include "platform/sable/Matrix.h"

#include <cstdint>

struct C34Matrix;
struct C3dVector;
class C3dCamera;
class C3dDraw;
class C3dMaterial;
class C3dObject;
class CCFEntryData;
class CCFEntryParms;
class CBoundsManipObj;
class CContextBase;
class CElement;
class CGrabHandle;
class CHeightStripBuffer;
class CImage;
class COptCamera;
class COptGeometry;
class COptNode;
class CMaterial;
class CProgress;
class CRender;
class CTelmo3dDocument;
class CVertexArray;

class CPreviewScreen : public CCanvas {
public:
    static constexpr int32_t kNoKind = 0xFFFF;
    static constexpr int32_t kSets = 3;
    static constexpr int32_t kSlots = 20;
    static constexpr int32_t kLightShapes = 5;
    // Slots of the proxy table that the frame names.
    static constexpr int32_t kSlotHeightField = 4;
    static constexpr int32_t kSlotNone = 9;
    static constexpr int32_t kSlotCamera = 16;
    static constexpr int32_t kSlotBox = 17;
    static constexpr int32_t kSlotTorus = 7;
    static constexpr int32_t kSlotPlane = 2;
    // Ticks between looks for waiting input, and the frame time past which quick frames draw boxes.
    static constexpr uint32_t kInterruptTicks = 10;
    static constexpr uint32_t kSlowTicks = 60;
    // The overlay elements: the document window's chiclets, bit k of the overlay flags asking for k.
    static constexpr uint32_t kOverlays = 10;

    // What the geometry callbacks are handed while one object is drawn.
    struct SGeometryRecord {
        C3dObject* object = nullptr;
        C3dDraw* draw = nullptr;
        int32_t detail = 0;
        bool flat = false;
        bool quick = false;
        CPreviewScreen* screen = nullptr;
        // The shared height-field strip buffer, owned by the screen.
        CHeightStripBuffer* strips = nullptr;
    };

    // Makes the kernel context of a kind on a window; the screen's tests give their own.
    using ContextMaker = CContextBase* (*)(int32_t kind, intptr_t window);

    explicit CPreviewScreen(CPreviewHost* host);
    CPreviewScreen(const CPreviewScreen&) = delete;
    CPreviewScreen& operator=(const CPreviewScreen&) = delete;
    ~CPreviewScreen() override;

    // Canvas slots.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    bool Repaint(const CiRect* rect) override;
    bool Show(bool raise) override;

    static void SetContextMaker(ContextMaker maker);
    void SetHost(CPreviewHost* host) { m_pHost = host; }
    CPreviewHost* Host() const { return m_pHost; }

    // Renderer and scene.
    [[nodiscard]] int32_t SelectRenderer(int32_t kind);
    [[nodiscard]] int32_t CreateContext(int32_t kind);
    // The camera, the scene and the context go while the window stays (a context that a maker other
    // than the screen's own gave is only forgotten: its maker deletes it, before the window goes).
    void DeleteRenderer();
    // Materials, proxies, sky light, bounds array and callbacks: 0, or 9.
    [[nodiscard]] int32_t BuildScene();
    // The scene's nodes, display data, bounds array and strip buffer go; the context and camera stay.
    void DeleteScene();
    // A strip buffer for a grid of count points, made anew when there is none or it is smaller: 0, or
    // 9 with no buffer left.
    [[nodiscard]] int32_t EnsureStrips(int32_t count);
    void DeleteStrips();
    CHeightStripBuffer* Strips() const { return m_record.strips; }
    // Stores the view rectangle as both rectangles and lays the window over it.
    void SetLayout(const CiRect& view);
    // The frustum of the view camera: 0, or 6 without one.
    [[nodiscard]] int32_t UpdateFrustum();
    [[nodiscard]] int32_t UpdateFrustumFor(C3dCamera* camera);
    [[nodiscard]] int32_t SetDrawMode(int32_t mode);

    // Proxy shapes.
    [[nodiscard]] int32_t BuildProxies(int32_t d0, int32_t d1, int32_t d2);
    [[nodiscard]] int32_t BuildProxySet(int32_t set, int32_t detail, bool alternativePlane);
    [[nodiscard]] int32_t BuildLightShapes();
    COptNode* ProxyNode(uint32_t kind, bool selected, bool quick) const;
    void InstallGeometryCallbacks();
    void DeleteNodes();
    // Proxies pending, then BuildProxies with the draw parameters' segment counts; on failure the
    // counts go back to the levels last built.
    [[nodiscard]] int32_t RebuildProxies();
    // The slot of a kind code; kSlotNone for kinds without a proxy.
    static int32_t SlotOf(uint32_t kind);
    // What carries a slot's kernel shape into the object space of its kinds: the kernel's cube and
    // pyramid span [-1, 1], the objects' [-1/2, 1/2]; its flat shapes lie in z = 0, the objects'
    // in y = 0.
    static CMatrix ProxyFrame(int32_t slot);

    // Frame.
    [[nodiscard]] int32_t Render(bool quick);
    [[nodiscard]] int32_t DrawScene(C3dDraw* draw, bool quick);
    int32_t DrawObject(C3dObject& object, C3dDraw* draw, int32_t pass, CProgress* progress);

    // Selection marks. The box of the selected objects drawn in the frame of the editing space with
    // its markers (none on kind 2), handed to the bounds manipulator, which places its handles and
    // the overlays; a quick frame leaves the selection as it is. 0, or 9 when the object table
    // cannot be held.
    [[nodiscard]] int32_t DrawSelectionBounds(C3dDraw* draw, bool quick);
    // The overlays the flags ask for, in their column from the overlay origin (kept above the view's
    // bottom), the family swatch painted first: 0; 9 when the object table cannot be held, 1 when
    // the swatch's image cannot be. Kinds 0 and 7 draw the pixels through the context, others blend.
    [[nodiscard]] int32_t DrawOverlays();
    // The image blended over the window's pixels with its top-left at the point; nothing when the
    // scratch image cannot be made.
    void BlendImageOver(CImage* image, const C2iVector& point);
    // Kind 2 after the frame: handles black, key and path marks, the origin handle green.
    void PaintHandles(bool quick);
    // Where, how many and which overlays the manipulator's set-up asked for.
    void SetOverlayLayout(const C2iVector& origin, int32_t count, uint32_t flags);
    const C2iVector& OverlayOrigin() const { return m_overlayOrigin; }
    int32_t OverlayCount() const { return m_overlayCount; }
    uint32_t OverlayFlags() const { return m_overlayFlags; }
    CVertexArray* BoundsLines() const { return m_pBoundsLines; }

    // Lights, materials and textures.
    [[nodiscard]] int32_t SetupLights();
    [[nodiscard]] int32_t SetupSkyLight();
    [[nodiscard]] int32_t ApplyObjectMaterial(C3dObject& object, bool& transparent, bool selected);
    void ApplyWireColour(C3dObject& object, bool selected);
    static void SpecularColour(const C3dMaterial& material, float (&colour)[3]);
    void SetBackgroundColours(const C3dDraw* draw, CContextBase* context);
    void BakeMaterialTexture(C3dObject& object, COptNode* node);

    void SetBuilt(bool on) { m_bBuilt = on ? 1 : 0; }
    bool IsBuilt() const { return m_bBuilt != 0; }
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool on) { m_bActive = on && m_pContext != nullptr ? 1 : 0; }
    bool IsShown() const { return m_bShown != 0; }
    void SetShown(bool on) { m_bShown = on ? 1 : 0; }
    bool NodesBuilt() const { return m_bNodesBuilt != 0; }
    bool ProxiesPending() const { return m_bProxiesPending != 0; }
    void SetProxiesPending(bool on) { m_bProxiesPending = on ? 1 : 0; }
    bool IsSlow() const { return m_bSlow != 0; }
    void SetSlow(bool on) { m_bSlow = on ? 1 : 0; }
    bool SecondPassWanted() const { return m_bSecondPass != 0; }
    bool IsSubscribed() const { return m_bSubscribed != 0; }
    void SetSubscribed(bool on) { m_bSubscribed = on ? 1 : 0; }
    int32_t Kind() const { return m_kind; }
    int32_t DrawMode() const { return m_drawMode; }
    bool Flat() const { return m_record.flat; }
    CContextBase* Context() const { return m_pContext; }
    COptCamera* Camera() const { return m_pCamera; }
    CRender* RenderState() const { return m_pRender; }
    COptNode* Proxy(int32_t set, int32_t slot) const { return m_proxies[set][slot]; }
    COptNode* LightShape(int32_t index) const { return m_lightShapes[index]; }
    int32_t DetailLevel(int32_t set) const { return m_detail[set]; }
    const CiRect& LayoutRect() const { return m_layoutRect; }
    const CiRect& ViewRect() const { return m_viewRect; }
    uint32_t BackgroundColour() const { return m_background; }
    C3dObject* LastSelected() const { return m_pLastSelected; }
    int32_t BoundsCount() const { return m_boundsCount; }
    // Nodes drawn by the last frame.
    uint32_t NodesDrawn() const { return m_nodesDrawn; }
    const SGeometryRecord& Record() const { return m_record; }
    CMaterial* ShadedMaterial() const { return m_pShaded; }
    CMaterial* FlatMaterial() const { return m_pFlat; }

    // The program-wide playback switch the frame reads.
    static bool Playback();
    static void SetPlayback(bool on);

private:
    void TearDownContext();
    // Releases the display data of every object of the document.
    void ReleaseAllDisplayData();
    // The object's children that set their display context; 9 on failure.
    [[nodiscard]] int32_t EnsureDisplayContext(C3dObject& object);
    void CountProgress(C3dObject& object, uint32_t& count);
    int32_t DrawTopLevel(C3dObject& object, int32_t pass, CProgress* progress);
    void DrawNode(COptNode* node, int32_t& code);
    void DrawBox(C3dObject& object, COptNode* node);
    void DrawOriginMarker(C3dObject& object, C3dDraw* draw);
    void RebuildTorusProxies(C3dObject& torus);
    bool HiddenInPlayback(const C3dObject& object) const;
    [[nodiscard]] int32_t DrawOverlayElements(bool pixels);
    // The selection's family colour (256 for several) into the swatch's datum 0 and square.
    [[nodiscard]] int32_t FamilySwatch(CElement& element);
    bool Highlighted(const C3dObject& object) const;

    CPreviewHost* m_pHost = nullptr;
    uint8_t m_bBuilt = 0;
    uint8_t m_bSubscribed = 0;
    uint8_t m_bProxiesPending = 0;
    uint8_t m_bSecondPass = 0;
    uint8_t m_bContextMade = 0;
    uint8_t m_bSlow = 0;
    uint8_t m_bNodesBuilt = 0;
    uint8_t m_bSavedSlow = 0;
    uint8_t m_bActive = 0;
    uint8_t m_bShown = 0;
    int32_t m_kind = kNoKind;
    CiRect m_layoutRect;
    CiRect m_viewRect;
    CContextBase* m_pContext = nullptr;
    COptNode* m_proxies[kSets][kSlots] = {};
    COptNode* m_lightShapes[kLightShapes] = {};
    COptCamera* m_pCamera = nullptr;
    CMaterial* m_pShaded = nullptr;
    CMaterial* m_pFlat = nullptr;
    C3dObject* m_pLastSelected = nullptr;
    CVertexArray* m_pBoundsLines = nullptr;
    C3dCamera* m_pViewCamera = nullptr;
    CMatrix m_scale;
    int32_t m_boundsCount = 0;
    uint32_t m_background = 0;
    int32_t m_detail[kSets] = {8, 8, 8};
    SGeometryRecord m_record;
    CRender* m_pRender = nullptr;
    int32_t m_drawMode = 2;
    uint32_t m_nodesDrawn = 0;
    C2iVector m_overlayOrigin;
    int32_t m_overlayCount = 0;
    uint32_t m_overlayFlags = 0;
    // The origin handle the last frame placed, and for which object.
    CGrabHandle* m_pOriginHandle = nullptr;
    C3dObject* m_pOriginObject = nullptr;
};

// The box between the corners as twelve red edges in the placement of stack 2, with grey face-centre
// and black corner markers seen through everything when markers is set; the array holds at least
// eight entries.
void DrawBoundsBox(C3dObject* object, CContextBase* context, const C3dVector& min, const C3dVector& max,
    CVertexArray* array, bool markers);

// Copies a placement (row vectors, translation last) into a kernel matrix.
CMatrix CopyMatrixToKernel(const C34Matrix& matrix);
// The preview's diffuse colour of a material, gamma applied.
void PreviewDiffuseColour(const C3dMaterial& material, float (&colour)[3]);

// The screen is made and deleted with the scene classes: installs the scene system's hooks that do it
// (a start forgets a screen left from an earlier run, then makes one).
void InstallPreviewScreenHooks();
// The services on the one screen; 0 is success.
[[nodiscard]] int32_t CreatePreviewScreen();
[[nodiscard]] int32_t ForgetPreviewScreen();
[[nodiscard]] int32_t DeletePreviewScreen();
// The one screen, or null.
CPreviewScreen* ThePreviewScreen();
// The document window the screen lies over (null: none).
void SetPreviewScreenHost(CPreviewHost* host);
[[nodiscard]] int32_t LayoutPreviewScreen();
[[nodiscard]] int32_t ShowPreviewScreen();
[[nodiscard]] int32_t HidePreviewScreen();
int32_t SelectPreviewRenderer(int32_t kind);
[[nodiscard]] int32_t UpdatePreviewScreenFrustum();
[[nodiscard]] int32_t RenderPreviewScreen(bool quick);
[[nodiscard]] int32_t SetPreviewScreenPlayback(bool on);
bool IsPreviewScreenVisible();
bool IsPreviewScreenActive();
CPreviewScreen* SetPreviewScreenActive(bool on);
[[nodiscard]] int32_t SetPreviewDrawMode(int32_t mode);
int32_t PreviewRendererKind();
int32_t RebuildPreviewProxies();
// The heartbeat subscriber: lets the document window track the pointer over the screen.
int32_t PreviewScreenHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
