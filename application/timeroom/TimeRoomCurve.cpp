// The time room's velocity curve editor: the curve of the selected timeline drawn in "curve area"
// with its key lines, handles, point marks, the current time and the zoom box; the two scales; the
// pointer over the area; and the presses that add, move, remove and convert points, pan, zoom into a
// box and zoom back. Curve edits are not undoable: every press empties the document's undo ring.
#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/PointerDrag.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// In the home view the unit square fills 98 percent of the area, so curve time 0 lands 1 percent
// of the width in from the left edge and the marks on the end points stay in sight.
constexpr float kHomeZoom = 0.98f;
constexpr float kHomeCentre = 0.5f;
// A point lies on the curve within this many curve units at zoom 1.
constexpr float kOnCurveReach = 0.03f;
// A press or the pointer takes a control point this many pixels away, a corner of the identity two.
constexpr int32_t kPointReach = 4;
constexpr int32_t kCornerReach = 2;
// In pixels of the area, whatever its size or the view; CurveLine clips what does not fit.
constexpr float kKeyLineEnd = 252;
constexpr uint32_t kKeyLineDashes = 4;
constexpr uint32_t kHandleLegColour = 0xFF007766;
constexpr uint32_t kHandleMiddleColour = 0xFF776600;
constexpr uint32_t kZoomBoxColour = 0xFFFFFFFF;
// Samples per segment. Dots are not joined up, so they are set twice as densely as the ends of
// line pieces.
constexpr int32_t kLineSamples = 25;
constexpr int32_t kDotSamples = 50;
// A dragged point scrolls a zoomed view by this much per pixel beyond the edge; a pan moves the
// centre by this much per pixel at zoom 1.
constexpr float kEdgeScroll = 0.002f;
constexpr float kPanStep = 0.01f;
// In pixels, for both sides of the box; a smaller one counts as a plain press and leaves the view
// alone.
constexpr int32_t kLeastZoomBox = 3;
// A timeline whose keys span less than this shows everything at its start.
constexpr double kEmptySpan = 1e-10;
constexpr uint32_t kCurveSpaceKey = 0x20;
// The scales: tick spacing and lengths, label spacing and the spans the labels count over.
constexpr float kTopTickStep = 10.333333f;
constexpr float kTopTickStart = 7;
// Four tick steps, as is the right scale's label step, so the labels keep pace with the cycle of
// four tick lengths.
constexpr float kTopLabelStep = 41.333332f;
constexpr float kTopLabelSpan = 248;
constexpr float kRightTickStep = 8.6875f;
constexpr float kRightTickStart = 143;
constexpr float kRightLabelStep = 34.75f;
constexpr float kRightLabelSpan = 139;
constexpr int32_t kTickLengths[4] = {4, 1, 3, 1};

uint32_t OpaqueOf(const CImVector& colour)
{
    return 0xFF000000u | colour.Get();
}

// Where a normalised time lies in the timeline's key range; 0 when the keys span no time.
double Normalised(z3dCTimelineBase& timeline, double time)
{
    const double span = timeline.EndTime() - timeline.StartTime();
    return span < kEmptySpan ? 0 : (time - timeline.StartTime()) / span;
}

// Pixels outside the raster are dropped, so callers may pass any position. The signs are tested
// before the unsigned cast, which would turn a negative row into a huge one.
void SetPixel(CImNavigator& pixels, int32_t x, int32_t y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < int32_t(pixels.TotalX()) && y < int32_t(pixels.TotalY()))
        pixels.Row(uint32_t(y))[x] = CImVector(colour);
}

void FillPixels(CImNavigator& pixels, uint32_t colour)
{
    for (uint32_t y = 0; y < pixels.TotalY(); ++y)
        std::fill(pixels.Row(y), pixels.Row(y) + pixels.TotalX(), CImVector(colour));
}

// A line kept inside the raster's target, plain or anti-aliased.
void CurveLine(CLineRaster& raster, float x0, float y0, float x1, float y1, uint32_t colour, bool smooth)
{
    // The end points are copies, so clipping them here leaves the caller's values alone. A false
    // result from ClipLine means there is nothing to draw.
    raster.m_color = colour;
    if (!raster.ClipLine(x0, y0, x1, y1))
        return;
    if (smooth)
        raster.DrawLineSmooth(x0, y0, x1, y1);
    else
        raster.DrawLine(x0, y0, x1, y1);
}

// A hollow 3 x 3 square around the pixel.
void PointMark(CLineRaster& raster, int32_t x, int32_t y, uint32_t colour)
{
    const auto l = float(x - 1);
    const auto r = float(x + 1);
    const auto t = float(y - 1);
    const auto b = float(y + 1);
    CurveLine(raster, l, t, r, t, colour, false);
    CurveLine(raster, l, b, r, b, colour, false);
    CurveLine(raster, l, t, l, b, colour, false);
    CurveLine(raster, r, t, r, b, colour, false);
}

// The scale's picture: the element's own background with the font's labels and ticks over it.
CImage* ScaleCanvas(CImElement* element, std::unique_ptr<CImage>& own)
{
    // The picture is made on the first call, at the size the element has then, and reused
    // afterwards. The caller's pointer owns it while the element shows it, so it has to outlive
    // that use.
    if (element == nullptr)
        return nullptr;
    if (own == nullptr) {
        const CiRect place = element->LocalLocation();
        own.reset(CDocWindow::NewSpoolImage(C2iVector(place.Width(), place.Height())));
        if (own == nullptr)
            return nullptr;
        static_cast<void>(element->SetImage(own.get(), 1, 0, 1, 1, 0));
    }
    // The background is copied in afresh each time, which also wipes the labels and ticks of the
    // previous drawing. Without one the picture is cleared.
    CImage* background = element->IxImage() != nullptr ? element->IxImage()->Image(0) : nullptr;
    if (background == nullptr || !own->CopyIVs(background))
        own->ZeroIVs();
    return own.get();
}

// "%.1f" of the value with the user's decimal separator, its top left at (x, y).
void Label(const CFoStyle& font, CImage* image, float value, float x, float y)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(value));
    CIntlSupport::ConvertToIntlRadix(text);
    // The text is measured at the origin and then shifted by its own bounds, so the ink itself
    // starts at (x, y). With bounds.left 1 and bounds.top -9, a label for (6, 20) is drawn at (5,
    // 29).
    const CiRect bounds = font.Bounds(text, C2Vector(0, 0), CIntlSupport::kSystem8Bit);
    static_cast<void>(font.Draw(
        text, C2Vector(x - float(bounds.left), y - float(bounds.top)), image, CIntlSupport::kSystem8Bit));
}

void FillRect(CImage* image, const CiRect& rect, uint32_t colour)
{
    const CiRect r = CiRect::Intersection(rect, image->TotalArea());
    if (r.Empty())
        return;
    // The saver confines SetIVs to the rectangle, so it has to be a named object that lives until
    // the fill is done.
    const CImAcSaver keep(image, r);
    image->SetIVs(colour);
}

} // namespace

// ---- The view ----

C2iVector CTimeRoom::CurveSize_() const
{
    // The default size keeps the conversions usable while there is no area element. An element
    // that exists is taken at its word, even at size zero, which CurveImage_ turns away.
    if (m_pCurveArea == nullptr)
        return C2iVector(kCurveWidth, kCurveHeight);
    const CiRect place = m_pCurveArea->LocalLocation();
    return C2iVector(place.Width(), place.Height());
}

// Curve values grow upwards and pixels downwards, so y is flipped before it is scaled.
// m_curveCentreY is therefore measured from the top: it is 1 minus the value at the middle of the
// area. With zoom 2, centre 0.5 and a width of 200, x = 0.625 gives (0.125 * 2 + 0.5) * 200 = 150.
C2Vector CTimeRoom::CurveToPixels(float x, float y) const
{
    const C2iVector size = CurveSize_();
    return C2Vector(((x - m_curveCentreX) * m_curveZoom + 0.5f) * float(size.x),
        ((1 - y - m_curveCentreY) * m_curveZoom + 0.5f) * float(size.y));
}

// The inverse of CurveToPixels; the two formulas have to change together. It divides by the area's
// size, which must not be zero. With clamp the result is held in the unit square where points may
// lie; without it a caller can tell that a pixel is outside.
C2Vector CTimeRoom::PixelsToCurve(const C2iVector& pixel, bool clamp) const
{
    const C2iVector size = CurveSize_();
    C2Vector at((float(pixel.x) / float(size.x) - 0.5f) / m_curveZoom + m_curveCentreX,
        1 - ((float(pixel.y) / float(size.y) - 0.5f) / m_curveZoom + m_curveCentreY));
    if (clamp) {
        at.x = std::clamp(at.x, 0.0f, 1.0f);
        at.y = std::clamp(at.y, 0.0f, 1.0f);
    }
    return at;
}

// The stack of earlier views is left alone; a caller that wants it gone empties it as well.
void CTimeRoom::ResetCurveView_()
{
    m_curveZoom = kHomeZoom;
    m_curveCentreX = kHomeCentre;
    m_curveCentreY = kHomeCentre;
}

z3dCTimelineBase* CTimeRoom::CurveTimeline_() const
{
    return m_pSelInfo != nullptr ? m_pSelInfo->m_pTimeline : nullptr;
}

// Made on first use at the area's size of that moment and kept from then on. A null result means
// no area, an area without extent, or a failed allocation; callers report all three as kErrMemory.
CImage* CTimeRoom::CurveImage_()
{
    if (m_curveImage == nullptr && m_pCurveArea != nullptr) {
        const C2iVector size = CurveSize_();
        // The view divides by the area's size.
        if (size.x <= 0 || size.y <= 0)
            return nullptr;
        m_curveImage.reset(CDocWindow::NewSpoolImage(size));
        if (m_curveImage != nullptr)
            static_cast<void>(m_pCurveArea->SetImage(m_curveImage.get(), 1, 0, 1, 1, 0));
    }
    return m_curveImage.get();
}

// ---- Drawing ----

int32_t CTimeRoom::RedrawCurve(z3dCAccelEngine* curve)
{
    CImage* image = CurveImage_();
    if (image == nullptr)
        return kErrMemory;
    z3dCTimelineBase* timeline = CurveTimeline_();
    {
        // The navigator has a block of its own so that writing to the picture is over before the
        // area is told of the change.
        CImNavigator pixels(image, {.changed = true, .write = true});
        if (!pixels.IsValid())
            return kErrMemory;
        FillPixels(pixels, OpaqueOf(m_curveColors[0]));
        // It takes two keys to span a time range; with fewer the area shows only its background
        // colour.
        if (timeline != nullptr && timeline->KeyCount() >= 2) {
            m_lineRaster.SetTarget(&pixels);
            DrawCurveContent_(pixels, *timeline, curve);
            // The raster is a member and outlives the navigator, so it must not keep a pointer to
            // it past this block.
            m_lineRaster.SetTarget(nullptr);
        }
    }
    if (m_pCurveArea != nullptr)
        static_cast<void>(m_pCurveArea->ImChanged(0, 0, Visible() ? 1 : 0));
    DrawCurveScaleTop();
    DrawCurveScaleRight();
    return kErrNone;
}

void CTimeRoom::DrawCurveContent_(CImNavigator& pixels, z3dCTimelineBase& timeline, z3dCAccelEngine* curve)
{
    const auto w = float(pixels.TotalX());
    const auto h = float(pixels.TotalY());
    for (uint32_t k = 0; k < timeline.KeyCount(); ++k) {
        // Height in the area stands for the remapped time, so each key is a horizontal line. A key
        // a quarter of the way through the range lies at value 0.25, where the curve crosses the
        // moment that key is reached.
        const float y = CurveToPixels(0, float(Normalised(timeline, timeline.Key(k).time))).y;
        m_lineRaster.m_dashMask = kKeyLineDashes;
        CurveLine(m_lineRaster, 0, y, kKeyLineEnd, y, OpaqueOf(m_curveColors[1]), true);
        // The mask stays set in the shared raster, so it is cleared again or every later line
        // would be dashed too.
        m_lineRaster.m_dashMask = 0;
    }
    const uint32_t marks = OpaqueOf(m_curveColors[5]);
    if (curve == nullptr) {
        // The identity spans the whole area whatever the view.
        PointMark(m_lineRaster, 0, int32_t(h), marks);
        PointMark(m_lineRaster, int32_t(w), 0, marks);
        CurveLine(m_lineRaster, 0, h, w, 0, OpaqueOf(m_curveColors[2]), true);
    } else {
        DrawCurveSegments_(pixels, *curve);
    }
    DrawTimeMarker_(pixels, timeline, curve);
    // Drawn last, so the box lies over the curve and the time marker.
    if (m_bZoomBoxShown != 0) {
        const auto l = float(m_zoomBoxTopLeft.x);
        const auto t = float(m_zoomBoxTopLeft.y);
        const auto r = float(m_zoomBoxBottomRight.x);
        const auto b = float(m_zoomBoxBottomRight.y);
        CurveLine(m_lineRaster, l, t, r, t, kZoomBoxColour, false);
        CurveLine(m_lineRaster, l, b, r, b, kZoomBoxColour, false);
        CurveLine(m_lineRaster, l, t, l, b, kZoomBoxColour, false);
        CurveLine(m_lineRaster, r, t, r, b, kZoomBoxColour, false);
    }
}

void CTimeRoom::DrawCurveSegments_(CImNavigator& pixels, z3dCAccelEngine& curve)
{
    // ControlPoint and CurvePoint take no segment number: they answer for the segment prepared
    // last. Each pass below must therefore call PrepareSegment before it asks for either.
    curve.ClearCurrentSegment();
    const uint32_t marks = OpaqueOf(m_curveColors[5]);
    const uint32_t colour = OpaqueOf(m_curveColors[2]);
    // Holds a sample to the unit square and rounds it to a whole pixel, so a curve that overshoots
    // 0 or 1 is drawn flat along that limit.
    const auto nearest = [this](const C2Vector& point) {
        const C2Vector p = CurveToPixels(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
        return C2Vector(std::round(p.x), std::round(p.y));
    };
    const auto mark = [&](uint32_t i) {
        const C2Vector p = CurveToPixels(curve.Point(i).time, curve.Point(i).value);
        PointMark(m_lineRaster, int32_t(p.x), int32_t(p.y), marks);
    };
    // The first point is marked here and each segment then marks its far end, so every point gets
    // exactly one mark.
    if (curve.PointCount() > 0)
        mark(0);
    for (uint32_t i = 0; i + 1 < curve.PointCount(); ++i) {
        curve.PrepareSegment(int32_t(i));
        // The kind of a segment's first point decides whether the whole segment is curved; the
        // kind of the last point therefore shapes nothing here.
        const bool smooth = (curve.Point(i).kind & z3dCAccelEngine::kCurved) != 0;
        // A segment without time extent has no handles worth drawing.
        if (m_bShowHandles != 0 && smooth && curve.Point(i + 1).time - curve.Point(i).time > 1e-6f) {
            C2Vector c[4];
            for (int32_t j = 0; j < 4; ++j)
                c[j] = CurveToPixels(curve.ControlPoint(j).x, curve.ControlPoint(j).y);
            CurveLine(m_lineRaster, c[0].x, c[0].y, c[1].x, c[1].y, kHandleLegColour, true);
            CurveLine(m_lineRaster, c[1].x, c[1].y, c[2].x, c[2].y, kHandleMiddleColour, true);
            CurveLine(m_lineRaster, c[2].x, c[2].y, c[3].x, c[3].y, kHandleLegColour, true);
        }
        // The segment's first point opens the polyline, which is why the samples start at 1 and
        // not at 0.
        C2Vector last = nearest(C2Vector(curve.Point(i).time, curve.Point(i).value));
        const int32_t samples = m_bCurveLines != 0 ? kLineSamples : kDotSamples;
        for (int32_t s = 1; s <= samples; ++s) {
            C2Vector at;
            curve.CurvePoint(float(s) / float(samples), at);
            const C2Vector p = nearest(at);
            if (m_bCurveLines != 0)
                CurveLine(m_lineRaster, last.x, last.y, p.x, p.y, colour, true);
            else
                SetPixel(pixels, int32_t(p.x), int32_t(p.y), colour);
            last = p;
        }
        mark(i + 1);
    }
}

void CTimeRoom::DrawTimeMarker_(CImNavigator& pixels, z3dCTimelineBase& timeline, z3dCAccelEngine* curve)
{
    if (m_pAnim == nullptr)
        return;
    const int32_t w = int32_t(pixels.TotalX());
    const int32_t h = int32_t(pixels.TotalY());
    const double now = m_pAnim->CurrentScaledTime();
    // Not clamped: outside the key range the vertical line leaves the unit square with the time,
    // while the value below stays between 0 and 1.
    const double f = Normalised(timeline, now);
    double value = 0;
    if (curve != nullptr) {
        double remapped = std::clamp(f, 0.0, 1.0);
        // Remap takes a normalised time and replaces it with one in the timeline's own units, so
        // the result is normalised again before it is used as a height.
        curve->Remap(timeline, remapped);
        value = std::clamp(Normalised(timeline, remapped), 0.0, 1.0);
    } else {
        value = Normalised(timeline, std::clamp(now, timeline.StartTime(), timeline.EndTime()));
    }
    const C2Vector at = CurveToPixels(float(f), float(value));
    // A view far off the curve puts the marker far outside: the lines clip, the arrowheads fall off.
    const auto px = int32_t(std::clamp(at.x, -1e6f, 1e6f));
    // Converting a float too large for int32_t is undefined, so both coordinates are limited
    // before the cast.
    const auto py = int32_t(std::clamp(at.y, -1e6f, 1e6f));
    const uint32_t cross = OpaqueOf(m_curveColors[3]);
    // The four lines stop one pixel short of the crossing, which leaves the curve visible at the
    // current time.
    CurveLine(m_lineRaster, 0, float(py), float(px - 1), float(py), cross, false);
    CurveLine(m_lineRaster, float(px + 1), float(py), float(w), float(py), cross, false);
    CurveLine(m_lineRaster, float(px), float(h), float(px), float(py + 1), cross, false);
    CurveLine(m_lineRaster, float(px), float(py - 1), float(px), 0, cross, false);
    const uint32_t heads = OpaqueOf(m_curveColors[4]);
    // Two triangles with rows of 1, 3 and 5 pixels: one points up at the top edge above the
    // current time, the other points right at the right edge beside its value.
    for (int32_t row = 1; row <= 3; ++row)
        for (int32_t d = 1 - row; d <= row - 1; ++d) {
            SetPixel(pixels, px + d, row, heads);
            SetPixel(pixels, w - 1 - row, py + d, heads);
        }
}

void CTimeRoom::DrawCurveScaleTop()
{
    DrawCurveScale_(true);
}

void CTimeRoom::DrawCurveScaleRight()
{
    DrawCurveScale_(false);
}

// Both scales divide the key range over fixed pixel spans. They do not follow the zoom or the
// centre, so their numbers match the curve only in the home view.
void CTimeRoom::DrawCurveScale_(bool top)
{
    CImElement* element = top ? m_pCurveScaleTop : m_pCurveScaleRight;
    CImage* image = ScaleCanvas(element, top ? m_curveTopImage : m_curveRightImage);
    if (image == nullptr)
        return;
    const CiRect all = image->TotalArea();
    const uint32_t colour = OpaqueOf(m_curveScaleFont.Color());
    float start = 0;
    float duration = 0;
    // The seconds are those of the timeline shown; with none shown the scales have no numbers to
    // give, and a row of zeros would read as a timeline of no length.
    z3dCTimelineBase* timeline = CurveTimeline_();
    const bool labelled = timeline != nullptr && timeline->KeyCount() > 1;
    if (labelled) {
        // Key times are divided by the time scale to give the seconds shown.
        const double scale = TimeScale_();
        start = float(timeline->StartTime() / scale);
        duration = float((timeline->EndTime() - timeline->StartTime()) / scale);
    }
    // Counts the ticks and picks their lengths in the repeating order 4, 1, 3, 1.
    int32_t k = 0;
    if (top) {
        // Ticks up from the bottom edge, labels along the top.
        for (float x = kTopTickStart; x <= float(all.Width() - 1); x += kTopTickStep, ++k) {
            const auto column = int32_t(x);
            // The rectangle's arguments run top, left, bottom, right. The position is kept as a
            // float and cut only here, so the uneven steps do not add up an error: columns 7, 17,
            // 27, 38.
            FillRect(image, CiRect(all.bottom - kTickLengths[k % 4], column, all.bottom, column + 1), colour);
        }
        // The first label, at x = 1, is the start time, and 248 pixels further on is the end. With
        // a duration of 6 seconds the labels are one second apart.
        for (float x = 1; labelled && x < float(all.Width()); x += kTopLabelStep)
            Label(m_curveScaleFont, image, start + (x - 1) * duration / kTopLabelSpan, x, 1);
    } else {
        // Ticks out of the left edge, labels beside them, counting upwards.
        for (float y = std::min(kRightTickStart, float(all.Height() - 1)); y >= 0; y -= kRightTickStep, ++k) {
            const auto row = int32_t(y);
            FillRect(image, CiRect(row, 0, row + 1, kTickLengths[k % 4]), colour);
        }
        const auto height = float(all.Height());
        // The lowest label is the start time and each one above adds a quarter of the duration,
        // since 34.75 is a quarter of 139. With 8 seconds the labels rise in steps of 2.
        for (float y = height - 8; labelled && y >= 0; y -= kRightLabelStep)
            Label(m_curveScaleFont, image, start + (height - y - 8) * duration / kRightLabelSpan, 6, y - 3);
    }
    static_cast<void>(element->ImChanged(0, 0, Visible() ? 1 : 0));
}

// ---- The pointer ----

bool CTimeRoom::IsOnCurve(const C2iVector& point)
{
    const C2Vector at = PixelsToCurve(point, false);
    if (at.x < 0 || at.x > 1 || at.y < 0 || at.y > 1)
        return false;
    // Dividing by the zoom keeps the reach the same in pixels: in an area 200 pixels high it is 6
    // pixels at any zoom.
    const float reach = kOnCurveReach / m_curveZoom;
    z3dCTimelineBase* timeline = CurveTimeline_();
    if (m_pSelCurve == nullptr || timeline == nullptr)
        return std::fabs(at.y - at.x) < reach;
    double remapped = at.x;
    m_pSelCurve->Remap(*timeline, remapped);
    // Only the vertical distance counts, so on a steep stretch the pointer has to be closer
    // sideways.
    return std::fabs(double(at.y) - Normalised(*timeline, remapped)) < double(reach);
}

// Index of the first point whose drawn position is within reach, or -1. Where marks overlap the
// lower index wins, so the later point cannot be taken until they are apart.
int32_t CTimeRoom::CurvePointAt_(const C2iVector& point) const
{
    if (m_pSelCurve == nullptr)
        return -1;
    for (uint32_t i = 0; i < m_pSelCurve->PointCount(); ++i) {
        const C2Vector p = CurveToPixels(m_pSelCurve->Point(i).time, m_pSelCurve->Point(i).value);
        if (std::abs(int32_t(p.x) - point.x) <= kPointReach
            && std::abs(int32_t(p.y) - point.y) <= kPointReach)
            return int32_t(i);
    }
    return -1;
}

// The tests run in the order in which HandleCurvePress decides: point, curve, Shift, Space, then
// the zoom box. Keep both in step, or the pointer will promise something a press does not do.
void CTimeRoom::UpdateCurvePointer()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pCurveArea == nullptr)
        return;
    const C2iVector at = m_pCurveArea->PelixDesktopToLocal(appl->PointerLoc());
    const CiRect area = m_pCurveArea->LocalLocation();
    const bool inside = at.x >= area.left && at.x < area.right && at.y >= area.top && at.y < area.bottom;
    if (m_pSelInfo == nullptr || !inside) {
        // The plain pointer is restored only if this method had set another one, so a pointer
        // chosen elsewhere is not overwritten on every call.
        if (m_curvePointer != 0)
            SetPointerKind(0, 1);
        m_curvePointer = 0;
        return;
    }
    const C2iVector point(at.x - area.left, at.y - area.top);
    const C2iVector size = CurveSize_();
    int32_t kind = 0;
    if (const int32_t hit = CurvePointAt_(point); hit >= 0) {
        // A hit implies a selected curve, so the pointer needs no test here. End points move only
        // up and down, and their cursor says so.
        const bool end = hit == 0 || hit + 1 == int32_t(m_pSelCurve->PointCount());
        kind = end ? kVerticalArrowsCursor : kFourArrowsCursor;
    } else if (m_pSelCurve == nullptr
        && ((std::abs(point.x) <= kCornerReach && std::abs(point.y - size.y) <= kCornerReach)
            || (std::abs(point.x - size.x) <= kCornerReach && std::abs(point.y) <= kCornerReach))) {
        // Without a curve the drawn identity ends in the area's bottom left and top right corners,
        // so these stand in for the end points.
        kind = kVerticalArrowsCursor;
    } else if (IsOnCurve(point)) {
        kind = kMarkerPenCursor;
    } else if (CHeldKeys::Shift()) {
        kind = kHandCommandOptionCursor;
    } else if (appl->IsKeyDown(kCurveSpaceKey) != 0) {
        kind = kOpenHandCursor;
    } else {
        kind = kHandCommandCursor;
    }
    if (kind != m_curvePointer)
        SetPointerKind(kind, 1);
    m_curvePointer = kind;
}

// ---- Presses ----

int32_t CTimeRoom::HandleCurvePress(const C2iVector& point, const C2iVector& pressed)
{
    z3dCTimelineBase* timeline = CurveTimeline_();
    if (timeline == nullptr)
        return kErrNone;
    if (CDocWindow* window = Window_())
        window->Document().UndoRing().Clear();
    // Lives until the method returns, and so covers the whole drag and not just the press.
    const CAutoKeyOn hold(m_pAnim);
    // A timeline without a curve is given one before the press is looked at, so everything below
    // can rely on m_pSelCurve. The new curve needs at least its two end points.
    if (m_pSelCurve == nullptr) {
        z3dCAccelEngine* curve = nullptr;
        if (PoolCreate(curve) != kErrNone || !curve->IsValid() || curve->Reset() != kErrNone
            || curve->PointCount() < 2) {
            delete curve;
            return kErrMemory;
        }
        // The timeline has the curve from here on; this method no longer deletes it on a later
        // failure.
        timeline->SetCurve(curve, true);
        m_pSelCurve = curve;
    }
    const bool shift = CHeldKeys::Shift();
    const bool control = CHeldKeys::Control();
    // Option works wherever the press lands, so it is settled before any hit test. With Shift it
    // removes the curve and returns to the home view; alone it turns the handles on or off.
    if (CHeldKeys::Option() && !control) {
        if (shift) {
            MarkEdited_();
            timeline->ClearCurve();
            // Cleared together with the timeline's curve, so that the redraw below gets null and
            // draws the identity.
            m_pSelCurve = nullptr;
            ResetCurveView_();
            m_viewHistory.RemoveAll();
        } else {
            m_bShowHandles = m_bShowHandles != 0 ? 0 : 1;
        }
        return RedrawCurve(m_pSelCurve);
    }
    // Making the picture also checks that the area has a size, which the conversions below divide
    // by.
    if (CurveImage_() == nullptr)
        return kErrMemory;
    // Points are tried before the curve because they lie on it: a press on a point would otherwise
    // insert a second one in the same place.
    if (const int32_t hit = CurvePointAt_(point); hit >= 0) {
        MarkEdited_();
        if (control) {
            // The end points cannot be removed, so the curve always keeps a beginning and an end.
            const bool end = hit == 0 || hit + 1 == int32_t(m_pSelCurve->PointCount());
            if (end)
                return kErrNone;
            if (m_pSelCurve->RemovePoint(uint32_t(hit)) != kErrNone)
                return kErrMemory;
            return RedrawCurve(m_pSelCurve);
        }
        if (shift) {
            m_pSelCurve->SetPointKind(
                uint32_t(hit), m_pSelCurve->Point(uint32_t(hit)).kind ^ z3dCAccelEngine::kCurved);
            return RedrawCurve(m_pSelCurve);
        }
        // The distance between the press and the drawn point is kept through the drag so that the
        // point does not jump under the pointer. Pressed at 103 with the point at 100, a move of 5
        // puts it at 105.
        const C2Vector at
            = CurveToPixels(m_pSelCurve->Point(uint32_t(hit)).time, m_pSelCurve->Point(uint32_t(hit)).value);
        return DragCurvePoint_(
            hit, point, C2iVector(point.x - int32_t(at.x), point.y - int32_t(at.y)), pressed);
    }
    if (IsOnCurve(point)) {
        MarkEdited_();
        const C2Vector at = PixelsToCurve(point, true);
        if (m_pSelCurve->InsertPoint(at.x, at.y) != kErrNone)
            return kErrMemory;
        bool exact = false;
        // The new point's place among the others depends on its time, so its index is looked up
        // after the insertion.
        const int32_t index = m_pSelCurve->PointIndexAt(at.x, exact);
        if (const int32_t r = RedrawCurve(m_pSelCurve); r != kErrNone)
            return r;
        return DragCurvePoint_(index, point, C2iVector(), pressed);
    }
    if (shift) {
        // Each zoom box pushed the view it replaced, so Shift walks back one box at a time and
        // ends at the home view. Pans are not pushed: going back also drops any pan made since
        // that box.
        const uint32_t n = m_viewHistory.Count();
        if (n == 0) {
            ResetCurveView_();
        } else {
            const SCurveView& back = m_viewHistory[n - 1];
            m_curveZoom = back.m_zoom;
            m_curveCentreX = back.m_centreX;
            m_curveCentreY = back.m_centreY;
            m_viewHistory.RemoveAt(n - 1);
        }
        return RedrawCurve(m_pSelCurve);
    }
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && appl->IsKeyDown(kCurveSpaceKey) != 0)
        return PanCurveView_(pressed);
    return ZoomCurveBox_(point, pressed);
}

int32_t CTimeRoom::DragCurvePoint_(
    int32_t index, const C2iVector& point, const C2iVector& offset, const C2iVector& pressed)
{
    const C2iVector size = CurveSize_();
    z3dCTimelineBase* timeline = CurveTimeline_();
    C3dAnimBase* object = m_pSelInfo != nullptr ? m_pSelInfo->m_pObject : nullptr;
    // The track's number among the object's timelines, or -1 if there is no object or the timeline
    // is not one of its own.
    const int32_t track
        = object != nullptr && timeline != nullptr ? object->Timelines().IndexOf(timeline) : -1;
    int32_t code = kErrNone;
    C2iVector at = point;
    CPointerDrag drag(pressed);
    for (C2iVector moved; code == kErrNone && drag.Step(moved);) {
        if (moved.x == 0 && moved.y == 0)
            continue;
        at = at + moved;
        // Zoomed in, a pointer past an edge scrolls the view and stays at the edge.
        if (m_viewHistory.Count() != 0) {
            const int32_t beyondX = at.x < 0 ? at.x : at.x > size.x - 1 ? at.x - (size.x - 1) : 0;
            const int32_t beyondY = at.y < 0 ? at.y : at.y > size.y - 1 ? at.y - (size.y - 1) : 0;
            // With a width of 252 and the pointer at 261, the excess is 10: the centre moves by
            // 0.02 and the pointer position returns to 251. The vertical centre counts downwards,
            // so a pointer below the area brings lower values into view.
            m_curveCentreX += float(beyondX) * kEdgeScroll;
            m_curveCentreY += float(beyondY) * kEdgeScroll;
            at.x -= beyondX;
            at.y -= beyondY;
        }
        if (m_pSelCurve == nullptr || index < 0 || index >= int32_t(m_pSelCurve->PointCount()))
            break;
        // Clamped, so a point cannot be dragged out of the unit square even when the pointer
        // leaves it.
        C2Vector to = PixelsToCurve(C2iVector(at.x - offset.x, at.y - offset.y), true);
        // The ends keep their times: only their values follow.
        if (index == 0 || index + 1 == int32_t(m_pSelCurve->PointCount()))
            to.x = m_pSelCurve->Point(uint32_t(index)).time;
        m_pSelCurve->MovePoint(index, to.x, to.y);
        // The prepared segment was worked out from the points before the move, so it is dropped
        // ahead of the redraw.
        m_pSelCurve->ClearCurrentSegment();
        code = RedrawCurve(m_pSelCurve);
        if (code != kErrNone)
            break;
        // During playback the next step shows the changed curve. At rest the object is evaluated
        // again at the current time, so that the scene follows the point while it is dragged.
        if (m_bPlaying != 0) {
            code = PlaybackStep();
        } else if (object != nullptr && m_pAnim != nullptr) {
            bool changed = false;
            code = object->EvaluateAt(m_pAnim->CurrentScaledTime(), changed, track);
            // Only a C3dObject takes this notice; for other animated objects the cast gives null
            // and the step is skipped.
            if (auto* placed = dynamic_cast<C3dObject*>(object))
                placed->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
            if (code == kErrNone && m_bLivePreview != 0)
                code = UpdatePreview({.setTime = false, .drawNow = true});
        }
    }
    // Runs after a failed drag too, so the preview matches whatever was changed. The first error
    // is the one returned.
    if (m_bPlaying == 0) {
        const int32_t r = UpdatePreview({.setTime = false, .drawNow = false});
        code = code != kErrNone ? code : r;
    }
    if (m_pCurveArea != nullptr)
        static_cast<void>(m_pCurveArea->Invalidated(0));
    return code;
}

int32_t CTimeRoom::PanCurveView_(const C2iVector& pressed)
{
    CPointerDrag drag(pressed);
    for (C2iVector moved; drag.Step(moved);) {
        if (moved.x == 0 && moved.y == 0)
            continue;
        // The centre moves against the pointer, so the curve moves with it. Dividing by the zoom
        // makes the drawn shift per pixel of movement the same at every zoom: at zoom 2 a move of
        // 10 changes the centre by 0.05.
        m_curveCentreX -= float(moved.x) * kPanStep / m_curveZoom;
        m_curveCentreY -= float(moved.y) * kPanStep / m_curveZoom;
        if (const int32_t r = RedrawCurve(m_pSelCurve); r != kErrNone)
            return r;
    }
    return kErrNone;
}

int32_t CTimeRoom::ZoomCurveBox_(const C2iVector& point, const C2iVector& pressed)
{
    const C2iVector size = CurveSize_();
    int32_t width = 0;
    int32_t height = 0;
    int32_t reach = 0;
    int32_t code = kErrNone;
    CPointerDrag drag(pressed);
    for (C2iVector moved; code == kErrNone && drag.Step(moved);) {
        if (moved.x == 0 && moved.y == 0)
            continue;
        // Only sideways movement sizes the box. The sum keeps its sign, so moving back towards the
        // press shrinks the box and passing it grows the box again: 30 right and then 50 left
        // gives a width of 20.
        reach += moved.x;
        // The box keeps the area's proportions around the press.
        width = std::abs(reach);
        // The multiplication comes first because the division drops the remainder: a width of 50
        // in an area of 252 by 140 gives 27, where 140 / 252 on its own would give 0.
        height = width * size.y / size.x;
        m_zoomBoxTopLeft = C2iVector(point.x - width / 2, point.y - height / 2);
        m_zoomBoxBottomRight = C2iVector(point.x + width / 2, point.y + height / 2);
        m_bZoomBoxShown = 1;
        code = RedrawCurve(m_pSelCurve);
    }
    // Switched off before any of the redraws below, which would otherwise leave the box in the
    // picture.
    m_bZoomBoxShown = 0;
    if (code != kErrNone) {
        RedrawCurve(m_pSelCurve);
        return code;
    }
    // A press without a drag has width 0 and ends here, which also keeps the division by the width
    // below from dividing by zero.
    if (width >= kLeastZoomBox && height >= kLeastZoomBox) {
        const SCurveView view {m_curveZoom, m_curveCentreX, m_curveCentreY};
        // The old view is stored before anything changes, so if there is no memory for it the view
        // stays as it was.
        if (!m_viewHistory.Append(&view)) {
            RedrawCurve(m_pSelCurve);
            return kErrMemory;
        }
        // The conversion uses the current centre and zoom, so it has to come before either is
        // replaced.
        const C2Vector centre = PixelsToCurve(point, false);
        m_curveCentreX = centre.x;
        m_curveCentreY = 1 - centre.y;
        // The box's width is stretched to the full area: a box 63 pixels wide in an area of 252
        // multiplies the zoom by 4, from 0.98 to 3.92.
        m_curveZoom = m_curveZoom * float(size.x) / float(width);
    }
    return RedrawCurve(m_pSelCurve);
}
