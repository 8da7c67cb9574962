/*
 * Turns the camera's state into a projection and runs the wireframe redraw. SetTarget fixes the
 * pixel size and SetupView derives the view frame and matrices from it, so SetupView has to follow
 * a change of target. DrawScene measures depth ranges, draws the objects flattened as shadows and
 * then in their own colours, and refreshes the selection bounds. DrawObject chooses colour, detail
 * and matrix; the resulting lines pass through DrawLine3d, DrawViewSegment and DrawScreenLine to
 * the raster. The steps share members such as m_colorLine, m_bShadowPass and the cue range, which
 * are set per object or pass.
 */
#include "application/views/3dDraw.h"

#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/SelectedBoundsTraversal.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool C3dDraw::s_bLastInteractive = false;

namespace {

constexpr uint32_t kPureRed = 0xFF0000;
constexpr uint32_t kPureBlue = 0xFF;
constexpr uint32_t kHorizonColor = 0x7FFF;
// First flag word: drawn blue while a link is dragged.
constexpr uint32_t kHighlighted = 0x40000;
// Second flag word: dashes of boolean members.
constexpr uint32_t kDashTwo = 0x10;
constexpr uint32_t kDashFour = 0x20;

// A double truncated toward zero into 32 bits, saturating beyond the range; NaN gives 0.
int32_t TruncSaturated(double v)
{
    // NaN is the one value unequal to itself. This test and the two limits below keep the final
    // cast in range, because converting an out-of-range double to an integer is undefined in C++.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Each of three float channels x 255, truncated, packed as 0x00RRGGBB.
uint32_t ColorToRGB32(float r, float g, float b)
{
    // Truncates before clamping: 0.5 gives 127.5 and so 127, while a small overshoot such as 1.01
    // is held at 255.
    const auto channel = [](float v) { return uint32_t(std::clamp(int32_t(v * 255.0f), 0, 255)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// c moved t of the way toward bg, mixed as floats.
uint32_t Mix(uint32_t c, uint32_t bg, float t)
{
    const auto f = [](uint32_t v, int shift) { return float((v >> shift) & 0xFF) / 255.0f; };
    // Example: pure red moved 0.6 toward 0xCACACA gives red 255 - 0.6 * 53 = 223 and green and
    // blue 0.6 * 202 = 121, that is 0xDF7979.
    const auto m = [&](int shift) { return f(c, shift) + t * (f(bg, shift) - f(c, shift)); };
    return ColorToRGB32(m(16), m(8), m(0));
}

// a + k b.
C3dVector AddScaled(const C3dVector& a, double k, const C3dVector& b)
{
    return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

bool IsSun(const C3dObject& object)
{
    return object.ClassTag() == C3dSunLight::kClassTag;
}

} // namespace

void WriteBigEndian32(uint32_t value, uint8_t bytes[4])
{
    // Shifts make the result independent of the host's byte order: 0x12345678 is stored as 12 34
    // 56 78.
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

C3dDraw::C3dDraw(C3dDocument* document)
    : m_pDocument(document)
{
    // One matrix stays at the bottom of the stack because DrawObject overwrites Top() instead of
    // pushing, and so needs an entry to write to.
    const C34Matrix identity;
    m_stack.Push(identity);
    ResetColors();
}

C3dDraw::~C3dDraw()
{
    delete m_pBackground;
}

// Resets more than colours: clipping, shadows, cueing, focal length, segment counts and the drag
// time limit also return to their defaults, so an owner's own settings must be applied after this
// call.
void C3dDraw::ResetColors()
{
    m_colorHighlight = 0xFFFFFF;
    m_colorLine = 0x555555;
    m_colorShadow = 0xB0B0B0;
    m_colorBackground = 0xCACACA;
    m_nDash = 0;
    m_bAntialias = true;
    m_bGroundClip = true;
    m_bGroundShadows = true;
    m_bDepthCue = true;
    m_bDocFlag = true;
    m_bUseCameraZoom = true;
    m_fFocal = 1.0f;
    m_fDepthCueStrength = 0.5f;
    m_bShadowPass = false;
    m_nSegments = 16;
    m_nSelectedSegments = 32;
    m_nDragSegments = 8;
    m_nDragTimeLimit = 200;
}

void C3dDraw::SetTarget(CImNavigator* navigator)
{
    if (navigator == nullptr || !navigator->IsValid() || navigator->Image() == nullptr
        || !navigator->Image()->IsHeld())
        return;
    m_pNavigator = navigator;
    m_size = C2iVector(int32_t(navigator->TotalX()), int32_t(navigator->TotalY()));
    m_halfSize = C2Vector(float(m_size.x) * 0.5f, float(m_size.y) * 0.5f);
    // The drawing colour is carried over the raster's rebinding, so a change of target leaves it
    // as it was.
    const uint32_t color = m_raster.m_color;
    m_raster.SetTarget(navigator);
    m_raster.m_color = color;
}

bool C3dDraw::IsOrthographic() const
{
    // The camera's orthographic bit counts only while the camera zoom is in use; with
    // m_bUseCameraZoom off the view is in perspective whatever the camera says.
    return (m_nCameraMode & kOrthographic) != 0 && m_bUseCameraZoom;
}

int32_t C3dDraw::SetupView()
{
    // Without a camera the previous projection stays in force, and the return value is 0 as on
    // success.
    if (m_pCamera == nullptr)
        return 0;
    C3dCamera& camera = *m_pCamera;
    CTransformation& placement = camera.Placement();
    // The view scale is set to 1 only while the frame is computed and is put back straight after,
    // so the camera keeps its own zoom.
    const double scale = camera.ViewScale();
    if (!m_bUseCameraZoom)
        camera.SetViewScale(1.0);
    C3dVector eye, side, up, forward;
    double focal = 1;
    C2Vector window, pan;
    camera.ComputeViewFrame(eye, side, up, forward, focal, window, pan, m_size);
    camera.SetViewScale(scale);
    m_fFocal = float(focal);
    m_fWindowDistance = float(focal);
    m_side = side;
    m_up = up;
    m_forward = forward;
    m_eye = eye;
    m_zoom = window;
    m_panOffset = pan;
    m_viewToWorld = C34Matrix::Product(placement.OwnMatrix(), placement.LinkMatrix());
    placement.Invalidate();
    m_worldToView = m_viewToWorld.Inverse();
    m_nCameraMode = camera.Flags2() & kCameraModeMask;
    // A target of zero height falls back to the camera's factor alone, which avoids a division by
    // zero.
    m_fAspect
        = float(m_size.y != 0 ? double(m_size.x) / m_size.y * camera.AspectFactor() : camera.AspectFactor());
    m_invZoom = C2Vector(1.0f / m_zoom.x, 1.0f / m_zoom.y);
    // The camera's pan is a fraction of the target size: a PanX of 0.1 on a target 800 wide shifts
    // the picture by 80 pixels.
    m_panPixels = C2Vector(float(camera.PanX() * m_size.x), float(camera.PanY() * m_size.y));
    return 0;
}

void C3dDraw::ViewToScreen(const C3dVector& view, double& x, double& y) const
{
    double vx = view.x;
    double vy = view.y;
    // Only perspective divides by depth, so z must not be 0 there. Example for 800 x 600, window 1
    // x 0.75, focal 1, no pan: the view point (0.25, 0.375, 2) scales to (0.125, 0.1875) and lands
    // on x = 400 + 100 = 500, y = 300 - 150 = 150. The minus sign is there because pixel rows grow
    // downward.
    if (!IsOrthographic()) {
        vx *= double(m_fFocal) / view.z;
        vy *= double(m_fFocal) / view.z;
    }
    x = double(m_size.x) * double(m_invZoom.x) * vx + double(m_halfSize.x) + double(m_panPixels.x);
    y = double(m_halfSize.y) - double(m_size.y) * double(m_invZoom.y) * vy + double(m_panPixels.y);
}

void C3dDraw::ProjectPoint(const C3dVector& point, C2iVector& pixel) const
{
    C3dVector view;
    m_worldToView.TransformPoint(point, view);
    double x = 0;
    double y = 0;
    ViewToScreen(view, x, y);
    pixel = C2iVector(TruncSaturated(x), TruncSaturated(y));
}

bool C3dDraw::Depth(const C3dVector& point) const
{
    if (m_pCamera == nullptr)
        return false;
    // Reads the camera's current world matrix rather than m_worldToView, so the answer does not
    // depend on SetupView. The offset from the camera's position (row 3) is measured along its
    // viewing axis (row 2).
    const C34Matrix& world = m_pCamera->Placement().WorldMatrix();
    const C3dVector d = VectorDifference(point, MatrixRow(world, 3));
    const C3dVector r3 = MatrixRow(world, 2);
    return d.x * r3.x + d.y * r3.y + d.z * r3.z > 0.01;
}

void C3dDraw::ViewWindow(C3dVector& corner, C3dVector& centre) const
{
    // m_eye is the middle of the view window, so half a window back along side and up along up
    // gives its upper left corner. The centre of projection lies m_fWindowDistance away from
    // m_eye, against the side x up normal.
    corner = AddScaled(AddScaled(m_eye, -double(m_zoom.x) / 2, m_side), double(m_zoom.y) / 2, m_up);
    centre = AddScaled(m_eye, -double(m_fWindowDistance), CrossProduct(m_side, m_up));
}

void C3dDraw::ScreenRay(const C2iVector& pixel, C3dVector& origin, C3dVector& direction) const
{
    C3dVector corner, centre;
    ViewWindow(corner, centre);
    const double cellX = double(m_zoom.x) / m_size.x;
    const double cellY = double(m_zoom.y) / m_size.y;
    // The half cell aims at the pixel's middle: with a window 1 wide and 800 pixels, pixel 0 gives
    // u = 0.000625 before pan. v is measured downward from the upper corner, hence the -v below.
    const double u = pixel.x * cellX + 0.5 * cellX - double(m_panOffset.x);
    const double v = pixel.y * cellY + 0.5 * cellY - double(m_panOffset.y);
    const C3dVector p = AddScaled(AddScaled(corner, u, m_side), -v, m_up);
    // In both cases origin + direction is the point on the view window. Orthographic rays are
    // parallel, each starting one m_forward before the window; perspective rays all start at the
    // centre of projection, so their length varies with the pixel.
    if (IsOrthographic()) {
        origin = VectorDifference(p, m_forward);
        direction = VectorDifference(p, origin);
    } else {
        origin = centre;
        direction = VectorDifference(p, centre);
    }
}

uint32_t C3dDraw::BlendColor(uint32_t a, uint32_t b, uint32_t t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t ca = int32_t((a >> shift) & 0xFF);
        const int32_t cb = int32_t((b >> shift) & 0xFF);
        // t runs from 0 (a) to 256 (b). Example: 0x55 toward 0xCA with t = 240 is 85 + (117 * 240
        // >> 8) = 85 + 109 = 194. The difference is signed, so the shift rounds a darkening step
        // down.
        out |= uint32_t(ca + ((cb - ca) * int32_t(t) >> 8)) << shift;
    }
    return out;
}

void C3dDraw::DrawScreenLine(float x0, float y0, float x1, float y1, bool smooth)
{
    // ClipLine shortens the end points in place, so the raster only gets the part inside the
    // target. The colour has to be in m_raster.m_color beforehand.
    if (m_pNavigator == nullptr || !m_raster.ClipLine(x0, y0, x1, y1))
        return;
    if (smooth)
        m_raster.DrawLineSmooth(x0, y0, x1, y1);
    else
        m_raster.DrawLine(x0, y0, x1, y1);
}

void C3dDraw::DrawViewSegment(C3dVector& a, C3dVector& b)
{
    // Perspective divides by z, so the part nearer than kPlaneOffset must be cut off before
    // projection; orthographic views need no such cut.
    if (!IsOrthographic()) {
        const double e = kPlaneOffset;
        const bool aBeyond = a.z < e;
        const bool bBeyond = b.z < e;
        if (aBeyond && bBeyond)
            return;
        if (aBeyond || bBeyond) {
            C3dVector& beyond = aBeyond ? a : b;
            const C3dVector& other = aBeyond ? b : a;
            // Share of the way from the cut end to the kept one: z = -0.99 and 1.01 with the plane
            // at 0.01 give t = 1 / 2. One end is strictly nearer and the other is not, so the
            // divisor is positive.
            const double t = (e - beyond.z) / (other.z - beyond.z);
            beyond.x += t * (other.x - beyond.x);
            beyond.y += t * (other.y - beyond.y);
            beyond.z = e;
        }
    }
    double ax = 0, ay = 0, bx = 0, by = 0;
    ViewToScreen(a, ax, ay);
    ViewToScreen(b, bx, by);
    DrawScreenLine(float(ax), float(ay), float(bx), float(by), m_bAntialias);
}

void C3dDraw::DrawLine3d(const C3dVector& a0, const C3dVector& b0, bool world)
{
    // Counts the segment before clipping, so lines that end up invisible are included.
    ++m_nLineCount;
    C3dVector a = a0;
    C3dVector b = b0;
    if (!world) {
        const C34Matrix& top = m_stack.Top();
        top.TransformPoint(a0, a);
        top.TransformPoint(b0, b);
    }
    // Clipping needs the true heights and so comes before the shadow pass flattens y. A camera at
    // or above the ground keeps what is above it, one below keeps what is beneath; the small
    // offset lets lines lying in the ground plane survive.
    if (m_bGroundClip && m_pCamera != nullptr) {
        const double e = kPlaneOffset;
        const bool kept = m_pCamera->Placement().WorldMatrix().m[10] >= 0 ? ClipSegmentToMinY(a, b, -e)
                                                                          : ClipSegmentToMaxY(a, b, e);
        if (!kept)
            return;
    }
    // A shadow is the segment dropped vertically onto y = 0; the position of lights plays no part.
    if (m_bShadowPass) {
        a.y = 0;
        b.y = 0;
    }
    C3dVector va, vb;
    m_worldToView.TransformPoint(a, va);
    m_worldToView.TransformPoint(b, vb);
    uint32_t cue = 0;
    if (m_bDepthCue) {
        // The whole segment gets one shade, from the depth of its midpoint. With near 10, far 20
        // and strength 0.5 the scale is 0.05, so depth 15 gives 5 * 0.05 * 1.65 * 240 = 99 and
        // depth 20 gives 198. The cap of 240 keeps a trace of the line's colour, since 256 would
        // be pure background.
        const double v = ((va.z + vb.z) / 2 - double(m_fCueNear)) * double(m_fCueScale) * 1.65 * 240;
        cue = v > 240 ? 240 : (v > 0 ? uint32_t(v) : 0);
    }
    m_raster.m_color = BlendColor(m_bShadowPass ? m_colorShadow : m_colorLine, m_colorBackground, cue);
    DrawViewSegment(va, vb);
}

namespace {

// Moves the end of a segment that lies beyond a horizontal plane onto it.
bool ClipSegmentToY(C3dVector& a, C3dVector& b, double limit, bool keepAbove)
{
    const auto beyond = [&](const C3dVector& p) { return keepAbove ? p.y < limit : p.y > limit; };
    const bool aBeyond = beyond(a);
    const bool bBeyond = beyond(b);
    if (aBeyond && bBeyond)
        return false;
    if (aBeyond || bBeyond) {
        C3dVector& far = aBeyond ? a : b;
        const C3dVector& other = aBeyond ? b : a;
        const double t = (limit - far.y) / (other.y - far.y);
        far.x += t * (other.x - far.x);
        far.z += t * (other.z - far.z);
        // The limit is assigned, not interpolated, so rounding cannot leave the end just beyond
        // the plane.
        far.y = limit;
    }
    return true;
}

} // namespace

bool C3dDraw::ClipSegmentToMinY(C3dVector& a, C3dVector& b, double limit)
{
    return ClipSegmentToY(a, b, limit, true);
}

bool C3dDraw::ClipSegmentToMaxY(C3dVector& a, C3dVector& b, double limit)
{
    return ClipSegmentToY(a, b, limit, false);
}

void C3dDraw::DrawBounds(const C3dBox& box)
{
    const C3dVector& l = box.min;
    const C3dVector& h = box.max;
    // Corners run around each face, so neighbours in the array share an edge and (i + 1) % 4
    // closes the ring. Equal indices in lo and hi differ only in z, which gives the four
    // connecting edges.
    const C3dVector lo[4] = {{l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z}};
    const C3dVector hi[4] = {{l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}};
    for (int i = 0; i < 4; ++i)
        DrawLine3d(lo[i], lo[(i + 1) % 4], false);
    for (int i = 0; i < 4; ++i)
        DrawLine3d(hi[i], hi[(i + 1) % 4], false);
    for (int i = 0; i < 4; ++i)
        DrawLine3d(lo[i], hi[i], false);
}

void C3dDraw::DrawHorizon()
{
    if (m_pCamera == nullptr || m_pNavigator == nullptr)
        return;
    const C34Matrix& world = m_pCamera->Placement().WorldMatrix();
    const double a0 = world.m[1];
    const double a1 = world.m[4];
    const double a2 = world.m[7];
    // The horizon's height is divided by this component, so a camera whose up axis is practically
    // horizontal gets no horizon line.
    if (-1e-10 < a1 && a1 < 1e-10)
        return;
    const int32_t hw = m_size.x / 2;
    const int32_t hh = m_size.y / 2;
    const double k = hw * a2 / (m_pCamera->ZoomX() * std::tan(0.4 * m_pCamera->FieldOfView()));
    const double pan = double(m_panPixels.y);
    // Roll (a0) moves the two ends in opposite directions. Example for 800 x 600 without pan: a
    // level camera (a0 = 0, a1 = 1, a2 = 0) gives 300 at both ends; a0 = 0.1 with a1 = 0.995 gives
    // 259 and 340.
    const int32_t y0 = TruncSaturated((k - hw * a0) / a1 + hh + pan);
    const int32_t y1 = TruncSaturated((k + hw * a0) / a1 + hh + pan);
    m_raster.m_color = kHorizonColor;
    DrawScreenLine(0.0f, float(y0), float(m_size.x), float(y1), m_bAntialias);
}

void C3dDraw::DepthRange_(const C3dBox& box, float& nearDepth, float& farDepth, float& scale) const
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < 8; ++i) {
        C3dVector corner;
        BoxCorner(box, i, corner);
        corner = C3dVector(double(float(corner.x)), double(float(corner.y)), double(float(corner.z)));
        C3dVector view;
        m_worldToView.TransformPoint(corner, view);
        lo = std::min(lo, view.z);
        hi = std::max(hi, view.z);
    }
    nearDepth = float(lo);
    farDepth = float(hi);
    // The depth span counts as at least 1, so a flat box gives the plain strength instead of a
    // division by zero. Depths 10 to 30 with strength 0.5 give 0.025.
    scale = float(double(m_fDepthCueStrength) / std::max(hi - lo, 1.0));
}

int32_t C3dDraw::DrawScene(bool interactive)
{
    if (m_pObjects == nullptr || m_pObjects->Count() == 0)
        return 0;
    // The selection traversal may have left the stack empty when it could not grow.
    if (m_stack.IsEmpty() && !m_stack.Push(C34Matrix()))
        return 0;
    m_bInterrupted = false;
    CTimer local;
    local.RememberMilliSeconds();
    // The first interactive redraw after a full one starts in detail again: the time of the full
    // redraw must not push it into box mode. The flag is static, so contexts share it.
    if (!s_bLastInteractive && interactive) {
        m_bBoxMode = false;
        m_nLastDrawMs = 0;
    }
    s_bLastInteractive = interactive;
    m_timer.RememberTicks();
    m_bInteractive = interactive;
    // Drawn before the objects so that they paint over it, and only in perspective.
    if (m_bGroundClip && (m_nCameraMode & kOrthographic) == 0)
        DrawHorizon();

    C3dBox all, selection;
    static_cast<void>(m_pObjects->DrawingBounds(all, selection));
    DepthRange_(all, m_fSceneNear, m_fSceneFar, m_fSceneScale);
    DepthRange_(selection, m_fSelNear, m_fSelFar, m_fSelScale);
    m_fCueNear = m_fSceneNear;
    m_fCueFar = m_fSceneFar;
    m_fCueScale = m_fSceneScale;

    m_selectionMin.Clear();
    m_selectionMax.Clear();
    // DrawObject overwrites m_colorLine for each object; the saved value colours the rubber band
    // and is restored at the end.
    const uint32_t savedLine = m_colorLine;
    m_nSelectedDrawn = 0;
    // Shadows come first so that the objects' own lines cover them.
    if (m_bGroundShadows) {
        m_bShadowPass = true;
        static_cast<void>(DrawObjects(*m_pObjects, false));
    }
    m_bShadowPass = false;
    static_cast<void>(DrawObjects(*m_pObjects, false));

    if (m_pDocument != nullptr && m_pDocument->m_bLinkDragging != 0 && m_pNavigator != nullptr) {
        m_raster.m_color = m_bRubberBandOnTarget ? kPureBlue : savedLine;
        float x0 = float(m_rubberBand[0].x);
        float y0 = float(m_rubberBand[0].y);
        float x1 = float(m_rubberBand[1].x);
        float y1 = float(m_rubberBand[1].y);
        if (m_raster.ClipLine(x0, y0, x1, y1))
            m_raster.DrawLineSmooth(x0, y0, x1, y1);
    }
    m_nLastDrawMs = local.DeltaMilliSeconds();

    // Tests the parameter, not m_bInteractive, because a full redraw interrupted by a button press
    // sets that member but still has to refresh the selection. An interactive redraw hands the
    // cleared bounds to the document below.
    if (!interactive) {
        if (m_nSelectedDrawn > 0) {
            int32_t mode = m_pDocument != nullptr ? m_pDocument->m_nSelectionBoundsMode : 0;
            // The frame of the first object serves a single selection only, and the reference
            // frame needs a camera; otherwise the bounds are taken in world axes.
            if (mode == CSelectedBoundsTraversal::kFirstFrame && m_nSelectedDrawn > 1)
                mode = CSelectedBoundsTraversal::kWorld;
            if (mode == CSelectedBoundsTraversal::kReferenceFrame && m_pCamera == nullptr)
                mode = CSelectedBoundsTraversal::kWorld;
            CSelectedBoundsTraversal traversal(m_stack, mode, m_pCamera);
            static_cast<void>(traversal.Run(*m_pObjects));
            if (traversal.Started()) {
                m_selectionMin = traversal.Box().min;
                m_selectionMax = traversal.Box().max;
            }
            m_selectionFrame = traversal.Frame();
            m_nSelectionCount = traversal.Count();
            m_bSelectionValid = true;
        } else {
            m_bSelectionValid = false;
        }
    }
    if (m_pDocument != nullptr) {
        m_pDocument->m_selectionBounds.min = m_selectionMin;
        m_pDocument->m_selectionBounds.max = m_selectionMax;
    }
    // Holds for one redraw only: an owner that wants the next one to be interruptible has to set
    // it again.
    m_bInterruptible = false;
    m_colorLine = savedLine;
    return 0;
}

int32_t C3dDraw::DrawObjects(C3dBaseSpoolTable& objects, bool skipMarked)
{
    if (!objects.Hold())
        return 0;
    int32_t result = 0;
    for (uint32_t i = 0; i < objects.Count() && result == 0; ++i) {
        auto* object = dynamic_cast<C3dObject*>(objects.Entries()[i]);
        // Entries that are null or not a C3dObject are passed over. With skipMarked, objects still
        // carrying kNotified are too; DrawObject clears that bit once it has drawn one.
        if (object == nullptr || (skipMarked && (object->Flags2() & C3dObject::kNotified) != 0))
            continue;
        result = DrawObject(*object);
    }
    objects.Release(false);
    return result;
}

int32_t C3dDraw::DrawObject(C3dObject& o)
{
    const bool sun = IsSun(o);
    // A sun is handled even when it is not visible.
    if (!sun && !o.IsVisible())
        return 0;
    const bool s = o.IsSelected();
    const uint32_t flags = o.Flags();
    if ((flags & C3dObject::kShowPathAlways) != 0 || (s && (flags & C3dObject::kShowPathSelected) != 0)) {
        m_colorLine = o.FamilyColor();
        C3dObject* parent = o.Parent();
        // The trajectory is drawn in the parent's space, or in world space without a parent. The
        // top matrix is replaced again before the object's own shape is drawn.
        m_stack.Top() = parent != nullptr ? parent->Placement().WorldMatrix() : C34Matrix();
        o.DrawTrajectory(*this, s);
    }
    const uint32_t bg = m_colorBackground;
    int32_t segments = m_nSegments;
    bool drawnSelected = false;
    const bool inSelectedGroup = o.IsInSelectedGroup();
    if (!s && !inSelectedGroup) {
        if (m_pDocument != nullptr && m_pDocument->m_bLinkDragging != 0 && (flags & kHighlighted) != 0) {
            m_colorLine = kPureBlue;
        } else {
            const uint32_t c = o.FamilyColor();
            // A locked object is faded 60% toward the background, and shadows 80%, so they stay
            // paler than the object casting them.
            m_colorLine = o.IsLocked(false) ? Mix(c, bg, 0.6f) : c;
            m_colorShadow = Mix(c, bg, 0.8f);
        }
    } else {
        // Red marks the selection. A group that is itself unselected but lies in a selected group
        // gets the faded red.
        m_colorLine = (!s && o.IsGroup()) ? Mix(kPureRed, bg, 0.6f) : kPureRed;
        m_colorShadow = Mix(kPureRed, bg, 0.8f);
        segments = o.IsCamera() ? m_nSegments : m_nSelectedSegments;
        drawnSelected = true;
        // Counts directly selected objects, and only outside the shadow pass, so none is counted
        // twice.
        if (s && !m_bShadowPass)
            ++m_nSelectedDrawn;
    }
    if ((flags & C3dObject::kDialogAttribute) != 0) {
        m_stack.Top() = o.Placement().LinkMatrix();
        static_cast<void>(o.DrawOrigin(*this));
    }
    m_stack.Top() = o.Placement().WorldMatrix();
    // Detail falls in steps: 2 segments after an interruption, m_nBoxModeSegments in box mode,
    // otherwise m_nDragSegments unless the last redraw was too slow. With 250 ms against a limit
    // of 200, this object gets 0 segments and box mode stays on for those that follow.
    if (m_bInteractive) {
        segments = m_nDragSegments;
        if (m_bInterrupted) {
            segments = 2;
        } else if (m_bBoxMode) {
            segments = m_nBoxModeSegments;
        } else if (m_nLastDrawMs > m_nDragTimeLimit) {
            m_bBoxMode = true;
            segments = 0;
        }
    } else if (m_bInterruptible && !m_bInterrupted && m_timer.DeltaTicks() > kPollTicks) {
        m_timer.RememberTicks();
        CAppl* appl = CAppl::Appl();
        const bool waiting = appl != nullptr && appl->ButtonDownsInQueue();
        m_bInterrupted = waiting;
        m_bInteractive = waiting;
    }
    // Selected objects are cued over the selection's own depth range, so a small selection in a
    // deep scene still shows depth. The scene's range is put back at the end.
    if (drawnSelected) {
        m_fCueNear = m_fSelNear;
        m_fCueFar = m_fSelFar;
        m_fCueScale = m_fSelScale;
    }
    // Zero segments means a plain box, except for cameras, which still draw themselves, and suns,
    // for which nothing is drawn here.
    if (segments == 0 && !o.IsCamera()) {
        if (!sun)
            DrawBounds(o.ShapeBox());
    } else {
        const uint32_t flags2 = o.Flags2();
        const uint32_t dash = (flags2 & kDashTwo) != 0 ? 2 : ((flags2 & kDashFour) != 0 ? 4 : 0);
        m_nDash = int32_t(dash);
        m_raster.m_dashMask = dash;
        // A false result from Draw falls back to the bounding box, drawn with the same dashes; the
        // mask is then cleared so that later lines come out solid.
        if (!o.Draw(*this, segments, m_bInteractive, drawnSelected))
            DrawBounds(o.ShapeBox());
        m_nDash = 0;
        m_raster.m_dashMask = 0;
    }
    o.SetFlags2(C3dObject::kNotified, false);
    m_fCueNear = m_fSceneNear;
    m_fCueFar = m_fSceneFar;
    m_fCueScale = m_fSceneScale;
    return 0;
}

void C3dDraw::SetBackground(CImage& image)
{
    if (!image.IsValid() || !image.IsHeld())
        return;
    const uint32_t width = image.UnitsPerRow();
    const uint32_t height = image.TotalRows();
    // The new picture stays in a local until it is usable, so a failed creation leaves
    // m_pBackground null and the background mode unchanged.
    CImage* picture = m_pBackground;
    if (picture == nullptr) {
        if (PoolCreate(picture, CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms())
                != kErrNone
            || !picture->IsValid()) {
            delete picture;
            return;
        }
    } else if (!picture->Resize(width, height, 0)) {
        return;
    }
    m_pBackground = picture;
    picture->ResetActiveArea();
    const CiRect from = image.TotalArea();
    const CiRect to = picture->TotalArea();
    CImNavigator source(&image, &from);
    CImNavigator target(picture, &to, {.changed = true, .write = true});
    // The pixels are copied, so the caller's image need not outlive this call.
    if (source.IsValid() && target.IsValid())
        for (uint32_t y = 0; y < height; ++y)
            std::copy_n(source.Row(y), width, target.Row(y));
    m_bPlainBackground = false;
}

void C3dDraw::ClearBackground()
{
    if (m_pNavigator != nullptr && m_pNavigator->Image() != nullptr) {
        if (!m_bPlainBackground && m_pBackground != nullptr)
            CopyBackground(*m_pBackground);
        else
            m_pNavigator->Image()->SetIVs(m_colorBackground);
    }
    // The hook runs even when there was no target to clear.
    OnBackgroundCleared();
}

uint32_t C3dDraw::FillBackground()
{
    if (m_pNavigator != nullptr && m_pNavigator->IsValid()) {
        // R_() is a step in bytes, hence the byte pointer. Only the navigator's area is filled,
        // whereas ClearBackground sets the colour through the image itself.
        auto* row = reinterpret_cast<uint8_t*>(m_pNavigator->B_());
        for (int32_t y = 0; y < m_size.y; ++y, row += m_pNavigator->R_())
            std::fill_n(reinterpret_cast<uint32_t*>(row), m_size.x, m_colorBackground);
    }
    return m_colorBackground;
}

void C3dDraw::CopyBackground(CImage& picture)
{
    if (m_pNavigator == nullptr || !m_pNavigator->IsValid() || !picture.IsValid())
        return;
    const CiRect all = picture.TotalArea();
    CImNavigator source(&picture, &all);
    if (!source.IsValid())
        return;
    const uint32_t pw = picture.UnitsPerRow();
    const uint32_t ph = picture.TotalRows();
    if (pw == 0 || ph == 0)
        return;
    auto* row = reinterpret_cast<uint8_t*>(m_pNavigator->B_());
    for (int32_t r = 0; r < m_size.y; ++r, row += m_pNavigator->R_()) {
        // The picture is tiled from the upper left: with one 100 x 50, target row 120 and column
        // 230 read row 20 and column 30. The zero check above protects both remainders.
        const CImVector* from = source.Row(uint32_t(r) % ph);
        auto* to = reinterpret_cast<uint32_t*>(row);
        for (int32_t c = 0; c < m_size.x; ++c)
            to[c] = from[uint32_t(c) % pw].Get();
    }
}
