// The previews' refresh: the 3D preview kept cheap while the user works (from 128 cells, without
// shadows) and drawn at full quality once the pointer has rested, turned by itself a step at a time
// when it auto-rotates, and turned, tilted, zoomed and flattened by dragging.
#include "application/terraineditor/TerrainEditor.h"

#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/CropSquare.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/PnElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Ticks of rest after the last change before the full-quality redraw.
constexpr uint32_t kIdleTicks = 10;
// The auto-rotation's step and its pace.
constexpr double kRotationStep = 0.15714;
constexpr uint32_t kRotationTicks = 5;
constexpr uint32_t kSpinTicks = 6;
// Larger terrains are drawn from this many cells while the user works.
constexpr int32_t kQuickCells = 128;
// A pixel of a turning drag, and a third of it for the tilt.
constexpr double kRadiansPerPixel = 0.01749555580317974;
constexpr double kHeadingPerPixel = 0.001;
constexpr double kTiltLowest = 0.1;
constexpr double kTiltHighest = 1.4745999813079833;
constexpr double kHeightScalePerPixel = 0.01;
constexpr double kHeightScaleLowest = 0.1;
constexpr double kHeightScaleHighest = 8.0;
constexpr double kZoomPerPixel = 0.001;
constexpr double kZoomLowest = 0.2;
constexpr double kZoomHighest = 2.0;

uint32_t g_lastChangeTick = 0;
uint32_t g_lastRotationTick = 0;
bool g_rotationStarted = false;
// Auto-rotation turns the way the last hand turn with Shift went.
bool g_rotateForward = true;
bool g_hoverErrorTold = false;

} // namespace

void CTerrainEditor::MarkPreviewPending()
{
    g_lastChangeTick = CTimer::Ticks();
    s_b3dRefreshPending = 1;
}

int32_t CTerrainEditor::RefreshPreviews(const SPreviewRefresh& refresh)
{
    if (!g_rotationStarted) {
        g_rotationStarted = true;
        g_lastRotationTick = CTimer::Ticks();
    }
    if (refresh.redraw2d && m_p2dPreview != nullptr)
        static_cast<void>(m_p2dPreview->Invalidated(0));
    if (!refresh.update)
        return kErrNone;
    if (m_bAutoRotate != 0) {
        const uint32_t now = CTimer::Ticks();
        if (now - g_lastRotationTick < kRotationTicks)
            return kErrNone;
        g_lastRotationTick = now;
        m_3dPreview.m_heading += g_rotateForward ? kRotationStep : -kRotationStep;
    }
    return Refresh3DPreview({.terrain = refresh.terrain, .detail = refresh.fullQuality});
}

int32_t CTerrainEditor::Refresh3DPreview(const S3dPreviewDraw& draw)
{
    C3dHeightField* terrain = draw.terrain;
    const bool detail = draw.detail;
    if (terrain == nullptr)
        terrain = m_pWorkTerrain;
    if (terrain == nullptr || m_p3dPreview == nullptr)
        return kErrNone;
    if (m_bRendered3d != 0) {
        const int32_t code = PrepareRayTraced_();
        if (code == kErrNone && m_bLiveUpdate != 0)
            static_cast<void>(m_preview.DrawPreview(this, s_preview3dRect, kRenderedPass));
        static_cast<void>(m_p3dPreview->Invalidated(0));
        return code;
    }
    CAppl* appl = CAppl::Appl();
    const bool quick = !detail || (appl != nullptr && appl->ControlDown() != 0) || m_bLiveUpdate != 0;
    const int32_t n = terrain->GridSize();
    // With the crop square shown only its part of the terrain is drawn.
    const bool cropView = m_pCropItem != nullptr && m_pCropItem->Visible() && m_p2dPreview != nullptr;
    CiRect cells(0, 0, n, n);
    if (cropView) {
        cells = CropSquare_();
        const CiRect preview = m_p2dPreview->Location();
        ScaleRect(cells, n, preview.Width(), preview.Height(), true);
    }
    int32_t m = cells.Width();
    // A draped picture is drawn over every cell it was made for.
    if (quick && m > kQuickCells && m_bDraped == 0)
        m = kQuickCells;
    C3dHeightField* drawn = terrain;
    if ((cropView || m != n) && m > 0 && m_pPreviewTerrain != nullptr) {
        if (m_pPreviewTerrain->SetGridSize(m) != kErrNone)
            return kErrNone;
        const C3dHeightField::CMemHolder holdTerrain(*terrain);
        const C3dHeightField::CMemHolder holdPreview(*m_pPreviewTerrain, true);
        if (!holdTerrain.IsHeld() || !holdPreview.IsHeld()
            || !terrain->CopyElevationsTo(*m_pPreviewTerrain, cropView ? &cells : nullptr))
            return kErrMemory;
        drawn = m_pPreviewTerrain;
    }
    m_3dPreview.m_heading += double(draw.headingPixels) * kRadiansPerPixel;
    m_3dPreview.m_tilt = std::clamp(
        m_3dPreview.m_tilt + double(draw.tiltPixels) * kRadiansPerPixel / 3.0, kTiltLowest, kTiltHighest);
    if (m_p3dBuffer == nullptr)
        return kErrMemory;
    const CiRect r = m_p3dPreview->LocalLocation();
    const CiRect viewport(0, 0, r.Height(), r.Width());
    if (!m_p3dBuffer->SetIVsRGB(kPreview3dGround))
        return kErrMemory;
    const C3dHeightField::CMemHolder hold(*drawn);
    CImNavigator pixels(m_p3dBuffer, {.changed = true});
    if (!hold.IsHeld() || pixels.Row(0) == nullptr)
        return kErrMemory;
    if (!m_3dPreview.Draw(reinterpret_cast<uint32_t*>(pixels.Row(0)),
            int32_t(m_p3dBuffer->BytesPerRow() / sizeof(CImVector)), &viewport, drawn->Elevations(),
            drawn->GridSize(), BandLow16(), BandHigh16(), {.shadows = detail}))
        return kErrMemory;
    m_drawn3dCells = drawn->GridSize();
    static_cast<void>(m_p3dPreview->Invalidated(0));
    return kErrNone;
}

int32_t CTerrainEditor::Drag3DPreview(C3dHeightField* terrain, const C2iVector& pressed)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kUITaken;
    // The drag is measured from where the button went down: when the program was busy, the pointer
    // may have moved on, or the whole drag be over, before the press is handled.
    const C2iVector anchor = pressed;
    const CPointerHider hidden;
    uint32_t lastSpin = CTimer::Ticks();
    bool changed = false;
    C2iVector point = anchor;
    int32_t code = kErrNone;
    // The place the button came up at counts too: a quick drag may be over before its first look.
    bool down = true;
    while (code == kErrNone && down) {
        down = appl->TrackMouseDown(point) != 0;
        const bool ctrl = appl->ControlDown() != 0;
        const bool shift = appl->ShiftDown() != 0;
        const bool alt = appl->OptionDown() != 0;
        int32_t dx = point.x - anchor.x;
        int32_t dy = point.y - anchor.y;
        const bool moved = dx != 0 || dy != 0;
        if (moved) {
            MovePointerTo(anchor.x, anchor.y);
            point = anchor;
        }
        if (alt && !ctrl) {
            m_3dPreview.m_heightScale = double(float(s_start3dHeightScale));
            m_3dPreview.m_zoom = double(float(s_start3dZoom));
            code = Refresh3DPreview({.terrain = terrain, .detail = m_bLiveUpdate != 0});
            continue;
        }
        if (moved) {
            changed = true;
            if (shift && dx != 0)
                g_rotateForward = dx > 0;
            if (ctrl && alt) {
                m_3dPreview.m_heightScale
                    = std::clamp(m_3dPreview.m_heightScale - double(dy) * kHeightScalePerPixel,
                        kHeightScaleLowest, kHeightScaleHighest);
                dy = 0;
            } else if (ctrl) {
                m_3dPreview.m_zoom
                    = std::clamp(m_3dPreview.m_zoom - double(dy) * kZoomPerPixel, kZoomLowest, kZoomHighest);
                dy = 0;
            }
            if (!shift) {
                m_3dPreview.m_heading += double(dx) * kHeadingPerPixel;
                code = Refresh3DPreview({.terrain = terrain,
                    .detail = m_bLiveUpdate != 0,
                    .headingPixels = dx,
                    .tiltPixels = dy});
                continue;
            }
        }
        if (shift && CTimer::Ticks() - lastSpin >= kSpinTicks) {
            lastSpin = CTimer::Ticks();
            m_3dPreview.m_heading += g_rotateForward ? kRotationStep : -kRotationStep;
            code = Refresh3DPreview(
                {.terrain = terrain, .detail = m_bLiveUpdate != 0, .tiltPixels = moved ? dy : 0});
        }
    }
    if (changed)
        MarkPreviewPending();
    return code != kErrNone ? code : kUITaken;
}

int32_t CTerrainEditor::Heartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* editor = reinterpret_cast<CTerrainEditor*>(identity);
    if (editor == nullptr || editor != s_pInstance || !editor->Visible()
        || (parms != nullptr && editor->IsInputBlocked(*parms)))
        return kErrNone;
    int32_t code = kErrNone;
    if (s_b3dRefreshPending != 0 && CTimer::Ticks() - g_lastChangeTick > kIdleTicks
        && editor->m_bAutoRotate == 0 && editor->m_bRendered3d == 0) {
        s_b3dRefreshPending = 0;
        code = editor->Refresh3DPreview({.detail = true});
    }
    if (code == kErrNone && editor->m_bAutoRotate != 0 && editor->m_bRendered3d == 0)
        code = editor->RefreshPreviews({.redraw2d = false});
    // The ray-traced preview renders its next pass.
    if (code == kErrNone && editor->m_bRendered3d != 0 && editor->m_preview.m_preview.m_fPending != 0) {
        static_cast<void>(editor->m_preview.DrawPreview(editor, s_preview3dRect, kRenderedPass));
        static_cast<void>(editor->m_p3dPreview->Invalidated(0));
    }
    // The hover callbacks follow the pointer over the window while no button is down; they show the
    // brush circle, the crop square's handles and the pointer shapes.
    if (CAppl* appl = CAppl::Appl(); appl != nullptr && code == kErrNone) {
        CElement* root = editor->HoElement();
        const C2iVector pointer = appl->PointerLoc();
        const CiRect window = editor->Destination();
        if (root != nullptr && appl->EitherButtonDown() == 0 && pointer.x >= window.left
            && pointer.x < window.right && pointer.y >= window.top && pointer.y < window.bottom) {
            // A failing hover would fail at every beat: its error is told once.
            const int32_t r = root->Heartbeat(root->ParentToLocal(editor->PelixDesktopToLocal(pointer)));
            const bool failed = r != kErrNone && r != kUITaken;
            if (failed && !g_hoverErrorTold)
                appl->Tell(r);
            g_hoverErrorTold = failed;
        }
    }
    // The brush circle goes once the pointer left the 2D preview.
    if (CAppl* appl = CAppl::Appl(); appl != nullptr && editor->m_bBrushShown != 0) {
        const C2iVector at = editor->PreviewPoint_(appl->PointerLoc());
        const CiRect shown = editor->m_p2dPreview->Location();
        if (at.x < 0 || at.y < 0 || at.x >= shown.Width() || at.y >= shown.Height()) {
            editor->m_bBrushShown = 0;
            static_cast<void>(editor->m_p2dPreview->Invalidated(0));
        }
    }
    editor->m_bHeartbeatSeen = 1;
    return code;
}

namespace {

constexpr int32_t k2dSides[] = {384, 480, 512, 640, 768, 960};
// Width and height.
constexpr int32_t k3dSizes[][2] = {{256, 192}, {256, 256}, {384, 256}, {384, 384}, {512, 384}, {512, 512}};
constexpr int32_t kSizeCount = 6;
// The grid the crop square snaps to without a working terrain.
constexpr uint32_t kCropCellsWithoutTerrain = 512;

int32_t SizeIndexOf(int32_t index)
{
    return index >= 0 && index < kSizeCount ? index : 0;
}

// The element at the size, its top-left kept, and its panel grown or shrunk by the change.
void ResizeInPanel(CElement* element, CElement* panel, const C2iVector& size)
{
    const CiRect old = element->Location();
    static_cast<void>(
        element->SetLocation(CiRect(old.top, old.left, old.top + size.y, old.left + size.x), 0));
    const CiRect p = panel->Location();
    static_cast<void>(panel->SetLocation(
        CiRect(p.top, p.left, p.bottom + size.y - old.Height(), p.right + size.x - old.Width()), 1));
}

} // namespace

CiRect CTerrainEditor::CropSquare_() const
{
    CiRect square = m_pCropItem->Location();
    const CiRect preview = m_p2dPreview->Location();
    square.Offset(-preview.left, -preview.top);
    return square;
}

void CTerrainEditor::SetCropSquare_(const CiRect& square)
{
    CiRect placed = square;
    const CiRect preview = m_p2dPreview->Location();
    placed.Offset(preview.left, preview.top);
    static_cast<void>(m_pCropItem->SetLocation(placed, 1));
}

int32_t CTerrainEditor::Set2dPreviewSize(int32_t index, bool refill)
{
    m_2dSizeIndex = SizeIndexOf(index);
    m_b2dSizeChosen = 1;
    const int32_t b = k2dSides[m_2dSizeIndex];
    if (m_p2dImage == nullptr || !m_p2dImage->Resize(uint32_t(b), uint32_t(b), 0))
        return kErrMemory;
    const int32_t oldSide = m_p2dPreview->Location().Height();
    ResizeInPanel(m_p2dPreview, m_p2dPanel, C2iVector(b, b));
    // The back panel stays below the preview.
    if (CElement* back = FindChildElement(m_p2dPanel, "Pnel 2d back panel"))
        static_cast<void>(back->OffsetLocation(C2iVector(0, b - oldSide), 1));
    Cover2dBackPanel_();
    s_preview2dRect = WindowRect_(m_p2dPreview);
    int32_t code = kErrNone;
    if (refill) {
        UpdateBrushRadius_();
        if (m_pWorkTerrain == nullptr || !m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
            code = kErrMemory;
    }
    CiRect square = CropSquare_();
    try {
        CropDoSnap(square,
            m_pWorkTerrain != nullptr ? uint32_t(m_pWorkTerrain->GridSize()) : kCropCellsWithoutTerrain,
            crop::kNone, b);
        SetCropSquare_(square);
    } catch (const std::invalid_argument&) {
        // The old square stays.
    }
    static_cast<void>(m_p2dPreview->Invalidated(1));
    return code;
}

int32_t CTerrainEditor::Set3dPreviewSize(int32_t index, bool rebuild)
{
    m_3dSizeIndex = SizeIndexOf(index);
    m_b3dSizeChosen = 1;
    const C2iVector size(k3dSizes[m_3dSizeIndex][0], k3dSizes[m_3dSizeIndex][1]);
    if (rebuild) {
        if (const int32_t code = m_preview.Resize(size); code != kErrNone && code != kErrParam)
            return code;
        if (m_p3dBuffer == nullptr || !m_p3dBuffer->Resize(uint32_t(2 * size.x), uint32_t(2 * size.y), 0))
            return kErrMemory;
    }
    if (m_p3dImage == nullptr || !m_p3dImage->Resize(uint32_t(size.x), uint32_t(size.y), 0))
        return kErrMemory;
    ResizeInPanel(m_p3dPreview, m_p3dPanel, size);
    s_preview3dRect = WindowRect_(m_p3dPreview);
    if (rebuild)
        return Refresh3DPreview({.detail = true});
    return kErrNone;
}

int32_t CTerrainEditor::ToggleBackPanel()
{
    auto* icon = dynamic_cast<CImElement*>(FindChildElement(m_p2dPanel, "panel state icon"));
    CElement* back = FindChildElement(m_p2dPanel, "Pnel 2d back panel");
    if (icon == nullptr || icon->IxImage() == nullptr || back == nullptr)
        return kErrNone;
    const uint32_t shown = icon->IxImage()->Index() == 0 ? 1 : 0;
    static_cast<void>(SetElementImageIndex(icon, shown, 1));
    static_cast<void>(icon->IxImage()->SetIndex(shown));
    static_cast<void>(shown != 0 ? back->Show(1) : back->Hide(1));
    m_bBackPanel = uint8_t(shown);
    Cover2dBackPanel_();
    return kErrNone;
}

void CTerrainEditor::Cover2dBackPanel_()
{
    const CElement* back = FindChildElement(m_p2dPanel, "Pnel 2d back panel");
    if (back == nullptr)
        return;
    // The back panel hangs below the panel's own rectangle: the panel reaches out over it while it
    // shows, so that presses there get to its controls.
    C2iVector upper(0, 0);
    C2iVector lower(0, 0);
    const bool shown = back->Visible() != 0;
    if (shown) {
        const CiRect own = m_p2dPanel->LocalLocation();
        const CiRect b = back->Location();
        upper = C2iVector(std::min(b.left - own.left, 0), std::min(b.top - own.top, 0));
        lower = C2iVector(std::max(b.right - own.right, 0), std::max(b.bottom - own.bottom, 0));
    }
    static_cast<void>(m_p2dPanel->SetPhDelta(upper, lower, 1));
    m_p2dPanel->SetPhysicalHits(shown ? 1 : 0);
}

namespace {

// One pixel's colour inverted, its alpha kept, when it lies in clip.
void InvertPixel(CImage* image, const CiRect& clip, int32_t x, int32_t y)
{
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
        return;
    const CImAcSaver active(image, CiRect(y, x, y + 1, x + 1));
    image->NegateIVsRGB();
}

// Every other pixel of the frame of r: along the top and bottom rows from the left corner, down the
// sides from the row below the top.
void InvertDottedFrame(CImage* image, const CiRect& clip, const CiRect& r)
{
    if (r.Empty())
        return;
    for (int32_t x = r.left; x < r.right; x += 2) {
        InvertPixel(image, clip, x, r.top);
        if (r.bottom - 1 != r.top)
            InvertPixel(image, clip, x, r.bottom - 1);
    }
    for (int32_t y = r.top + 1; y < r.bottom - 1; y += 2) {
        InvertPixel(image, clip, r.left, y);
        if (r.right - 1 != r.left)
            InvertPixel(image, clip, r.right - 1, y);
    }
}

// The circle's outline, each point once, and of it the points of even x + y.
void InvertDottedCircle(CImage* image, const CiRect& clip, const C2iVector& centre, int32_t radius)
{
    if (radius <= 0)
        return;
    std::vector<C2iVector> points;
    int32_t x = radius;
    int32_t y = 0;
    int32_t error = 1 - radius;
    while (x >= y) {
        for (const C2iVector& p : {C2iVector(x, y), C2iVector(y, x), C2iVector(-y, x), C2iVector(-x, y),
                 C2iVector(-x, -y), C2iVector(-y, -x), C2iVector(y, -x), C2iVector(x, -y)})
            points.push_back(p);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    std::sort(points.begin(), points.end(),
        [](const C2iVector& a, const C2iVector& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (const C2iVector& p : points)
        if (((p.x + p.y) & 1) == 0)
            InvertPixel(image, clip, centre.x + p.x, centre.y + p.y);
}

} // namespace

void CTerrainEditor::Draw2dOverlay_(CImage* image, const CiRect& area) const
{
    const C2iVector origin = m_p2dPreview->LocalLocation().TopLeft();
    if (m_bShowBrush != 0 && (m_bCircleAtCentre != 0 || m_bBrushShown != 0)) {
        const int32_t half = m_p2dPreview->Location().Width() / 2;
        const C2iVector at = m_bCircleAtCentre != 0 ? C2iVector(half, half) : m_brushPoint;
        InvertDottedCircle(image, area, origin + at, m_brushRadius);
    }
}

int32_t CTerrainEditor::CropSquareDrawCallback(CElement* self, uint32_t layer, CImage* image)
{
    CiRect area;
    if (!PreviewArea_(self, layer, image, area))
        return kErrNone;
    InvertDottedFrame(image, area, self->LocalLocation());
    return kErrNone;
}
