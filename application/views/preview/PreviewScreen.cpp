/*
 * Runs the single preview window: a pop-up canvas with its rendering context, camera, materials
 * and proxy nodes, plus the free functions through which the rest of the program drives it. The
 * screen is created first, SelectRenderer then makes a context, and ShowPreviewScreen builds the
 * scene when no nodes exist. Hiding deletes the scene but keeps the context. Scene parts come from
 * the context, so teardown goes from scene to context to renderer library. The document, the view
 * camera and the draw settings are fetched from the host, which also receives mouse and key input
 * and is told when the preview has to be redrawn.
 */
#include "application/views/preview/PreviewScreen.h"

#include "application/math/34Matrix.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/SceneSystem.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/HeightStripBuffer.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptCamera.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/Render.h"
#include "platform/sable/Sable.h"
#include "platform/sable/VertexArray.h"

#include <cmath>
#include <new>

namespace {

// A pop-up window clipping its siblings and children.
constexpr uint32_t kScreenStyle = 0x86000000u;
constexpr int32_t kScreenLayer = 0x3FFFFFFF;
constexpr int32_t kBoundsEntries = 14;

// The one screen that the service functions work on; null before creation and after deletion,
// which each of them has to allow for.
CPreviewScreen* s_screen = nullptr;
// Kept apart from the screen, so a host set before the screen exists still reaches its
// constructor.
CPreviewHost* s_host = nullptr;
// Belongs to no instance, so it survives the deletion of a screen.
bool s_playback = false;

CContextBase* DefaultMaker(int32_t kind, intptr_t window)
{
    return CSable::CreateDefaultContext(kind, px::Window(window), 0, 32);
}

// Used by CreateContext, so a change takes effect the next time a renderer is selected.
CPreviewScreen::ContextMaker s_maker = &DefaultMaker;

// Reads red, green and blue from bits 16, 8 and 0 and ignores the top byte. 0xFF8000 gives 1.0,
// about 0.502 and 0.0, with alpha 1.
CRGBAColor PackedColour(uint32_t rgb)
{
    return CRGBAColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
        float(rgb & 0xFF) / 255.0f, 1.0f);
}

} // namespace

CPreviewScreen::CPreviewScreen(CPreviewHost* host)
    : CCanvas(CiRect(), 0, EStyle(kScreenStyle), nullptr, kScreenLayer)
    , m_pHost(host)
{
}

// The subscription is removed under the same key it was made with, the screen's address. The
// application object may already be gone by then.
CPreviewScreen::~CPreviewScreen()
{
    DeleteRenderer();
    if (m_bSubscribed && CAppl::Appl() != nullptr)
        CAppl::Appl()->RemoveFromHCF(intptr_t(this));
}

// The scene goes before the context that made its nodes and materials. m_pRender was obtained from
// the camera, so it is only cleared and not deleted.
void CPreviewScreen::DeleteRenderer()
{
    delete m_pCamera;
    m_pCamera = nullptr;
    m_pRender = nullptr;
    DeleteScene();
    TearDownContext();
}

// Null brings back the default maker.
void CPreviewScreen::SetContextMaker(ContextMaker maker)
{
    s_maker = maker != nullptr ? maker : &DefaultMaker;
}

bool CPreviewScreen::Playback()
{
    return s_playback;
}

void CPreviewScreen::SetPlayback(bool on)
{
    s_playback = on;
}

// Passes a click on to the host in the host's view coordinates. When the host is not at the
// current modality, the click ends here with a beep.
int32_t CPreviewScreen::HandleButtonDown(CPlatformData* data)
{
    if (m_pHost == nullptr || data == nullptr)
        return 0;
    if (!m_pHost->PreviewAtModality()) {
        px::Beep();
        return 0;
    }
    const int32_t lParam = data->LParam();
    // The position is packed as two signed 16-bit halves, x in the low one. The int16_t casts keep
    // negative positions: 0xFFFF becomes -1, not 65535.
    const C2iVector local(int32_t(int16_t(lParam & 0xFFFF)), int32_t(int16_t((lParam >> 16) & 0xFFFF)));
    // Window coordinates start at 0, the host's at the corner of the layout. With a layout at
    // (100, 50), a click at (10, 20) becomes (110, 70).
    const C2iVector point(local.x + m_layoutRect.left, local.y + m_layoutRect.top);
    return m_pHost->PreviewButtonDown(data, point);
}

int32_t CPreviewScreen::HandleKeyDown(CPlatformData* data)
{
    return m_pHost != nullptr && Visible() ? m_pHost->PreviewKeyDown(data) : 0;
}

// Draws nothing itself; it marks the preview as changed and leaves the drawing to the host.
bool CPreviewScreen::Repaint(const CiRect*)
{
    if (m_pContext != nullptr && m_pHost != nullptr)
        m_pHost->PreviewSetChanged();
    return true;
}

bool CPreviewScreen::Show(bool raise)
{
    return CCanvas::Show(raise);
}

// The table is held while its entries are walked and released afterwards. Without a document, or
// when the hold fails, nothing happens. Entries may be null.
void CPreviewScreen::ReleaseAllDisplayData()
{
    CTelmo3dDocument* document = m_pHost != nullptr ? m_pHost->PreviewDocument() : nullptr;
    if (document == nullptr)
        return;
    C3dObjectSpoolTable& table = document->ObjectTable();
    if (!table.Hold())
        return;
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (C3dBase* element = table.Entries()[i]; element != nullptr)
            static_cast<void>(static_cast<C3dObject*>(element)->ReleaseDisplayData());
    table.Release(false);
}

// Has to run while the context still exists. The pointers are cleared, so it can be called again,
// as happens when a hidden screen is later destroyed.
void CPreviewScreen::DeleteScene()
{
    ReleaseAllDisplayData();
    delete m_pBoundsLines;
    m_pBoundsLines = nullptr;
    DeleteNodes();
    DeleteStrips();
    delete m_pShaded;
    delete m_pFlat;
    m_pShaded = m_pFlat = nullptr;
}

void CPreviewScreen::DeleteStrips()
{
    delete m_record.strips;
    m_record.strips = nullptr;
}

// Makes sure the strip buffer has room for count. It grows but does not shrink: with 64 held, a
// request for 32 reuses the buffer and one for 100 replaces it. After a failed allocation the
// pointer is null, and the terrain callback then draws nothing.
int32_t CPreviewScreen::EnsureStrips(int32_t count)
{
    if (m_record.strips != nullptr && m_record.strips->m_nCount >= count)
        return m_record.strips->IsValid() ? kErrNone : kErrMemory;
    DeleteStrips();
    m_record.strips = new (std::nothrow) CHeightStripBuffer(m_pContext, count);
    if (m_record.strips == nullptr || !m_record.strips->IsValid()) {
        DeleteStrips();
        return kErrMemory;
    }
    return kErrNone;
}

void CPreviewScreen::TearDownContext()
{
    if (m_pContext != nullptr) {
        // Only Sable's default context is destroyed here. If a custom maker returned another one,
        // just the pointer is dropped.
        if (CSable::DefaultContext() == m_pContext)
            CSable::DestroyDefaultContext();
        m_pContext = nullptr;
    }
    // The library is unloaded last, after the context and the environment entries that depend on
    // it.
    if (m_kind != kNoKind) {
        CSable::sableenv.DeleteAll(5);
        CSable::UnloadDLL(m_kind);
    }
    m_kind = kNoKind;
    m_bContextMade = 0;
}

// Switches to another renderer, or returns at once if that kind is already set. It does not build
// a scene; DeleteScene cleared m_bNodesBuilt, so the next ShowPreviewScreen does that.
int32_t CPreviewScreen::SelectRenderer(int32_t kind)
{
    if (kind == m_kind)
        return kErrNone;
    if (!CSable::IsContextAvailable(kind))
        return kErrNotFound;
    // The new library is loaded and checked before anything old is removed, so an unavailable
    // renderer leaves the current one in place.
    CSable::LoadDLL(kind);
    if (!CSable::IsContextLoaded(kind))
        return kErrNotFound;
    delete m_pCamera;
    m_pCamera = nullptr;
    m_bActive = 0;
    DeleteScene();
    TearDownContext();
    m_pRender = nullptr;
    if (const int32_t code = CreateContext(kind); code != kErrNone)
        return code;
    m_pContext->Ready();
    // The result is ignored because having no view camera yet is normal here; the frustum is
    // updated again at layout.
    static_cast<void>(UpdateFrustum());
    if (m_pHost != nullptr)
        m_pHost->PreviewSetChanged();
    return kErrNone;
}

int32_t CPreviewScreen::CreateContext(int32_t kind)
{
    // Set before the context is made, so that TearDownContext unloads the library even if the
    // maker fails.
    m_kind = kind;
    m_pContext = s_maker(kind, DestWindow());
    if (m_pContext == nullptr)
        return kErrMemory;
    m_pContext->SetCreationOption(4.0f);
    m_pContext->SetClearColor(PackedColour(m_background));
    if (m_pContext->Kind() != 2)
        m_pContext->SetOptionByte(1);
    if (kind == 1)
        m_pContext->SetSecondOption(0);
    else if (kind == 0 || kind == 7)
        m_pContext->SetSecondOption(1);
    m_pCamera = new (std::nothrow) COptCamera(m_pContext, 0, 0, 100, 100, 0.5f, 2000.0f, 0.78f, 0, 1, zeroI4);
    if (m_pCamera == nullptr)
        return kErrMemory;
    m_pCamera->SetPosition(0.0f, 0.0f, -5.0f);
    // The camera owns this object. The pointer becomes invalid with the camera and has to be
    // cleared along with it.
    m_pRender = m_pCamera->Render();
    m_pCamera->Attach();
    m_pRender->SetShowMaterial(1);
    CLight* sun = m_pRender->GetLight(0);
    sun->SetOn(true);
    sun->SetDirection(0.0f, 0.0f, -1.0f);
    sun->SetColor1(whiteC);
    // These lights end up off, but with their second colour already white; light 0 is the only one
    // left on.
    for (int32_t i = 1; i < 8; ++i) {
        CLight* light = m_pRender->GetLight(i);
        light->SetOn(true);
        light->SetColor2(whiteC);
        light->SetOn(false);
    }
    m_bContextMade = 1;
    return kErrNone;
}

// Without a context there is nothing to build and that counts as success, so the window can be
// shown before a renderer is chosen.
int32_t CPreviewScreen::BuildScene()
{
    if (m_pContext == nullptr)
        return kErrNone;
    for (CMaterial** material : {&m_pShaded, &m_pFlat}) {
        // An earlier attempt may have left a material behind. The pointer is overwritten straight
        // away, so a failed NewMaterial leaves null and not a dangling pointer.
        delete *material;
        *material = m_pContext->NewMaterial();
        if (*material == nullptr)
            return kErrMemory;
        (*material)->diffuse = CRGBAColor(0.6f, 0.6f, 0.6f, 1.0f);
        (*material)->ambient = (*material)->specular = (*material)->emission = blackC;
        (*material)->shininess = 0.0f;
    }
    C3dDraw* draw = m_pHost != nullptr ? m_pHost->PreviewDraw() : nullptr;
    // The draw object's segment counts feed sets 0, 1 and 2 in the order in which ProxyNode picks
    // them. Without a draw object the last built counts are used.
    const int32_t d0 = draw != nullptr ? draw->m_nSelectedSegments : m_detail[0];
    const int32_t d1 = draw != nullptr ? draw->m_nDragSegments : m_detail[1];
    const int32_t d2 = draw != nullptr ? draw->m_nSegments : m_detail[2];
    if (const int32_t code = BuildProxies(d0, d1, d2); code != kErrNone)
        return code;
    static_cast<void>(SetupSkyLight());
    delete m_pBoundsLines;
    m_pBoundsLines = m_pContext->NewVertexArray(kBoundsEntries);
    if (m_pBoundsLines == nullptr)
        return kErrMemory;
    InstallGeometryCallbacks();
    m_bNodesBuilt = 1;
    return kErrNone;
}

// The view is given in the host canvas's coordinates, but a pop-up window is placed on the
// desktop, so the corner is converted first. Without a canvas the view is taken as desktop
// coordinates.
void CPreviewScreen::SetLayout(const CiRect& view)
{
    m_viewRect = m_layoutRect = view;
    CiRect desktop = view;
    if (CCanvas* canvas = m_pHost != nullptr ? m_pHost->PreviewCanvas() : nullptr)
        desktop = canvas->LocalToPelixDesktop(view);
    MoveTo(C2iVector(desktop.left, desktop.top));
    Resize(C2iVector(view.right - view.left, view.bottom - view.top), false);
}

// Passing null makes UpdateFrustum ask the host for its camera.
int32_t CPreviewScreen::UpdateFrustumFor(C3dCamera* camera)
{
    m_pViewCamera = camera;
    return UpdateFrustum();
}

// Carries pan, field of view and zoom from the scene camera to the context. The camera is
// remembered, and the host is asked only while none is stored.
int32_t CPreviewScreen::UpdateFrustum()
{
    if (m_pViewCamera == nullptr && m_pHost != nullptr)
        m_pViewCamera = m_pHost->PreviewCamera();
    C3dCamera* camera = m_pViewCamera;
    if (camera == nullptr)
        return kErrNotFound;
    if (m_pContext == nullptr || m_pCamera == nullptr)
        return kErrNone;
    const int32_t w = m_viewRect.right - m_viewRect.left;
    const int32_t h = m_viewRect.bottom - m_viewRect.top;
    // An empty view counts as square, which avoids a division by zero.
    const double aspect = h > 0 && w > 0 ? double(w) / h : 1.0;
    C3dDraw* draw = m_pHost != nullptr ? m_pHost->PreviewDraw() : nullptr;
    const C2iVector target = draw != nullptr ? draw->Size() : C2iVector(w, h);
    // Pan is a fraction of the draw object's size: 0.1 at a width of 800 shifts the view by 80
    // pixels.
    int32_t x = int32_t(camera->PanX() * target.x);
    int32_t y = int32_t(camera->PanY() * target.y);
    // These renderer kinds also need the difference between view height and layout height. It is 0
    // after SetLayout, which makes both rectangles equal.
    if (m_kind == 0 || m_kind == 6 || m_kind == 7)
        y += h - (m_layoutRect.bottom - m_layoutRect.top);
    m_pContext->SetViewportOffset(x, y);
    m_pCamera->SetFrustumRect(0, 0, w, h);
    // Dividing the tangent by the aspect ratio turns a half angle across the width into one across
    // the height. With a field of view of 1.0 and an aspect of 2, tan(0.4) is about 0.423, half of
    // it 0.211, and the resulting angle about 0.417 radians; a square view would give 0.8.
    m_pCamera->SetViewAngle(float(2.0 * std::atan(std::tan(0.4 * camera->FieldOfView()) / aspect)));
    m_pCamera->ApplyFrustum();
    // The top of stack 0 is replaced, never pushed: each update starts from the projection afresh.
    m_pContext->SelectStack(0);
    m_pContext->LoadStack(m_pContext->ProjectionMatrix());
    // A zoom of 0 counts as 1, since its reciprocal is taken below. A zoom of 2 scales by 0.5.
    const double sx = camera->ZoomX() != 0 ? camera->ZoomX() : 1.0;
    const double sy = camera->ZoomY() != 0 ? camera->ZoomY() : 1.0;
    m_scale.SetScale(float(1.0 / sx), float(1.0 / sy), 1.0f);
    m_pContext->MultiplyStack(m_scale);
    // Leaves stack 2 selected, so matrix calls that follow do not alter the projection.
    m_pContext->SelectStack(2);
    return kErrNone;
}

// Before a renderer exists the mode is only stored. Modes 1 and 2 work with each kind of context,
// 3 to 7 only with kinds 0 and 7. Mode 5 on kind 1 enters neither branch: fill and stored mode
// change, shading and the flat flag do not.
int32_t CPreviewScreen::SetDrawMode(int32_t mode)
{
    if (m_pContext == nullptr || m_pRender == nullptr) {
        m_drawMode = mode;
        return kErrNone;
    }
    const int32_t kind = m_pContext->Kind();
    const bool full = kind == 0 || kind == 7;
    if (mode == 1 || mode == 2) {
        if (kind == 1) {
            m_pRender->SetHint(1, mode == 1 ? 1 : 0, 0x1101);
            m_pContext->SetLineWidth(mode == 1 ? 0.5f : 1.0f);
        }
        m_pContext->SetDrawMode(mode, 1);
        m_pRender->SetPolyShading(mode == 1 ? 0 : 1);
        // The flag reaches the drawing through the record: ProxyNode takes the plane from another
        // set, and terrains lose their elevation colours.
        m_record.flat = mode == 1;
    } else if (mode >= 3 && mode <= 7 && full) {
        m_pContext->SetDrawMode(mode, 1);
        m_pRender->SetPolyShading(mode == 3 ? 0 : 1);
        m_record.flat = false;
    }
    m_pRender->SetPolyFill(mode);
    m_drawMode = mode;
    return kErrNone;
}

// --- Services ---

void InstallPreviewScreenHooks()
{
    SSceneSystemHooks hooks;
    hooks.start = [] {
        // Drops a leftover pointer first, because CreatePreviewScreen does nothing while one is
        // set.
        static_cast<void>(ForgetPreviewScreen());
        return CreatePreviewScreen();
    };
    hooks.stop = &DeletePreviewScreen;
    InstallSceneSystemHooks(hooks);
}

// A second call keeps the existing screen and reports success. The pointer is null again after a
// failed creation, so a later call can retry.
int32_t CreatePreviewScreen()
{
    if (s_screen != nullptr)
        return kErrNone;
    s_screen = nullptr;
    if (PoolCreate(s_screen, s_host) != kErrNone)
        return kErrMemory;
    if (!s_screen->IsValid()) {
        delete s_screen;
        s_screen = nullptr;
        return kErrMemory;
    }
    CAppl* appl = CAppl::Appl();
    // The flag is set only if the subscription succeeded; the destructor relies on it to know
    // whether there is one to remove.
    if (appl != nullptr && appl->SubscribeToHCF(intptr_t(s_screen), &PreviewScreenHeartbeat))
        s_screen->SetSubscribed(true);
    return kErrNone;
}

// Clears the pointer without deleting the screen, in contrast to DeletePreviewScreen.
int32_t ForgetPreviewScreen()
{
    s_screen = nullptr;
    return kErrNone;
}

int32_t DeletePreviewScreen()
{
    delete s_screen;
    s_screen = nullptr;
    return kErrNone;
}

CPreviewScreen* ThePreviewScreen()
{
    return s_screen;
}

void SetPreviewScreenHost(CPreviewHost* host)
{
    s_host = host;
    if (s_screen != nullptr)
        s_screen->SetHost(host);
}

// Follows the host's view rectangle. An empty rectangle is refused, and an unchanged one returns
// early without moving the window or asking for a redraw.
int32_t LayoutPreviewScreen()
{
    CPreviewScreen* screen = s_screen;
    CPreviewHost* host = screen != nullptr ? screen->Host() : nullptr;
    if (host == nullptr)
        return kErrNotFound;
    const CiRect view = host->PreviewViewRect();
    if (view.right <= view.left || view.bottom <= view.top)
        return kErrNotFound;
    if (view == screen->ViewRect())
        return kErrNone;
    screen->SetLayout(view);
    if (screen->Context() != nullptr) {
        static_cast<void>(screen->UpdateFrustumFor(host->PreviewCamera()));
        if (screen->Context()->Kind() == 2 && screen->Context()->Kind2Value() != 3)
            screen->Context()->SetKind2Value(3);
    }
    host->PreviewSetChanged();
    return kErrNone;
}

int32_t ShowPreviewScreen()
{
    CPreviewScreen* screen = s_screen;
    if (screen == nullptr)
        return kErrMemory;
    // HidePreviewScreen deletes the scene, so it is built again on the next showing; a screen
    // already showing keeps its nodes.
    if (!screen->NodesBuilt())
        if (screen->BuildScene() != kErrNone)
            return kErrMemory;
    if (screen->Host() != nullptr)
        screen->Host()->PreviewSetChanged();
    screen->SetShown(true);
    screen->Show(false);
    return kErrNone;
}

// Frees nodes, materials and display data but keeps the context and camera, so showing again does
// not need a new renderer.
int32_t HidePreviewScreen()
{
    CPreviewScreen* screen = s_screen;
    if (screen == nullptr)
        return kErrNone;
    screen->SetShown(false);
    screen->Hide();
    screen->DeleteScene();
    return kErrNone;
}

int32_t SelectPreviewRenderer(int32_t kind)
{
    return s_screen != nullptr ? s_screen->SelectRenderer(kind) : kErrMemory;
}

int32_t UpdatePreviewScreenFrustum()
{
    return s_screen != nullptr ? s_screen->UpdateFrustum() : kErrNotFound;
}

// Having no screen counts as success here, as there is nothing to draw.
int32_t RenderPreviewScreen(bool quick)
{
    return s_screen != nullptr ? s_screen->Render(quick) : kErrNone;
}

int32_t SetPreviewScreenPlayback(bool on)
{
    if (s_screen == nullptr)
        return kErrMemory;
    CPreviewScreen::SetPlayback(on);
    return kErrNone;
}

bool IsPreviewScreenVisible()
{
    return s_screen != nullptr && s_screen->Visible();
}

bool IsPreviewScreenActive()
{
    return s_screen != nullptr && s_screen->IsActive();
}

CPreviewScreen* SetPreviewScreenActive(bool on)
{
    if (s_screen != nullptr)
        s_screen->SetActive(on);
    return s_screen;
}

int32_t SetPreviewDrawMode(int32_t mode)
{
    if (s_screen == nullptr)
        return kErrNotFound;
    static_cast<void>(s_screen->SetDrawMode(mode));
    // The host is first told of the change and then asked to redraw, so the new mode shows at
    // once.
    if (CPreviewHost* host = s_screen->Host()) {
        host->PreviewSetChanged();
        host->PreviewRedrawView();
    }
    return kErrNone;
}

// Asks for the context as well, because the kind is already stored when the making of a context
// fails.
int32_t PreviewRendererKind()
{
    return s_screen != nullptr && s_screen->Context() != nullptr ? s_screen->Kind() : CPreviewScreen::kNoKind;
}

int32_t RebuildPreviewProxies()
{
    if (s_screen == nullptr)
        return kErrNone;
    return s_screen->RebuildProxies();
}

// Reports the pointer position to the host on each heartbeat while the screen is visible. It
// ignores the key it is passed, works on the current screen and always returns 0.
int32_t PreviewScreenHeartbeat(intptr_t, const CCFEntryParms*, CCFEntryData*)
{
    CPreviewScreen* screen = s_screen;
    if (screen == nullptr || !screen->Visible() || screen->Host() == nullptr)
        return 0;
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return 0;
    const C2iVector desktop = appl->PointerLoc();
    const C2iVector local = screen->PelixDesktopToLocal(desktop);
    const CiRect& layout = screen->LayoutRect();
    const C2iVector point(local.x + layout.left, local.y + layout.top);
    // The comparisons are strict, so the border itself does not count: with a left edge of 100, x
    // = 100 is outside and 101 inside.
    if (point.x > layout.left && point.x < layout.right && point.y > layout.top && point.y < layout.bottom
        && screen->Host()->PreviewAtModality())
        screen->Host()->PreviewTrackPointer(point);
    return 0;
}
