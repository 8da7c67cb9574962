// Painting on the 2D preview: the brush stamped along the pointer's path (Shift locking the stroke to
// a line), or downhill channels carved near it with the erosion behaviour; and the hover over the
// preview: the brush circle, the crop square's handles and the Space eyedropper for the level.
#include "application/terraineditor/TerrainEditor.h"

#include "application/terrain/elevation/ElevationErosion.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/CropSquare.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kStrokeErodeChannels = 100;
constexpr int32_t kStrokeErodeDepth = 24;
// The crop square's handles are taken this far inside its edges.
constexpr int32_t kHandleZone = 5;
// The stroke's lock: y fixed, x fixed, the falling and the rising diagonal.
constexpr uint8_t kLockHorizontal = 0;
constexpr uint8_t kLockVertical = 1;
constexpr uint8_t kLockFalling = 2;
constexpr uint8_t kLockRising = 3;
constexpr float kUnitLevel = 1.0f / 65535.0f;
// The band image's width.
constexpr int32_t kBracketWidth = 12;
// While the pointer rests mid-stroke the ray-traced preview renders a pass this often.
constexpr uint32_t kRestRedrawMs = 1250;
constexpr uint32_t kRestRedrawPass = 10;

// Outlives a stroke, but Stroke_ begins with the decision pending, so a lock left by an earlier
// stroke is replaced before it is read.
uint8_t g_strokeLock = kLockHorizontal;
bool g_eyedropper = false;
// The Option state last passed on by the hover; comparing with it keeps ShowBehavior from being
// called on every mouse move.
bool g_optionShown = false;
// The element that last claimed the pointer, shared by the hover callbacks below. An element
// resets the pointer on leaving only if it is still the one named here, so it cannot undo the
// cursor a neighbour has just set.
CElement* g_hovered = nullptr;
// Starts at (-1, -1), which no point inside the preview can equal, so the first hover is never
// taken for a repeat.
C2iVector g_lastHover(-1, -1);

} // namespace

// Gives the point relative to the preview's top left corner. Nothing is clamped: during a drag the
// pointer may be outside, and the result is then negative or beyond the width.
C2iVector CTerrainEditor::PreviewPoint_(const C2iVector& desktop) const
{
    return m_p2dPreview->PelixDesktopToLocal(desktop) - m_p2dPreview->LocalLocation().TopLeft();
}

// Scales both axes by W, so the preview is taken as square. With n = 256 and W = 128 the point
// (64, 32) falls on cell (128, 64), and flipped on row 255 - 64 = 191. Points outside the preview
// give cells outside the grid.
C2iVector CTerrainEditor::CellOf(const C2iVector& point, int32_t n, int32_t W, bool flip)
{
    if (W <= 0)
        return C2iVector(0, 0);
    const int32_t x = n * point.x / W;
    const int32_t y = int32_t(double(n) * double(point.y) / double(W));
    return C2iVector(x, flip ? n - 1 - y : y);
}

// Picks a direction once, while decide is set, and holds every later point to it until the caller
// sets decide again. From (50, 50) to (60, 43) the ratio is 10 / 7 = 1.43, so a diagonal is
// chosen; the signs differ, hence kLockFalling, and the point becomes (60, 40). A move of (10, 4)
// has ratio 2.5 and locks horizontally.
void CTerrainEditor::ConstrainStroke(const C2iVector& from, C2iVector& to, bool& decide)
{
    const int32_t dx = int16_t(to.x - from.x);
    const int32_t dy = int16_t(to.y - from.y);
    if (decide) {
        const double r = dy != 0 ? double(std::abs(dx)) / double(std::abs(dy)) : double(std::abs(dx));
        if (r < 0.5 || r > 1.7)
            g_strokeLock = std::abs(dy) >= std::abs(dx) ? kLockVertical : kLockHorizontal;
        else
            g_strokeLock = (dx < 0) != (dy < 0) ? kLockFalling : kLockRising;
        decide = false;
    }
    // On the diagonals dx alone sets the length and the pointer's own y is dropped, so x and y
    // change by equal amounts.
    switch (g_strokeLock) {
    case kLockHorizontal:
        to.y = from.y;
        break;
    case kLockVertical:
        to.x = from.x;
        break;
    case kLockFalling:
        to.x = from.x + dx;
        to.y = dx >= 1 ? from.y - std::abs(dx) : from.y + std::abs(dx);
        break;
    default:
        to.x = from.x + dx;
        to.y = from.y + dx;
        break;
    }
}

int32_t CTerrainEditor::PaintOn2dPreview(const CUIMessage& press)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pWorkTerrain == nullptr || m_p2dImage == nullptr)
        return kErrStatus;
    const int32_t W = m_p2dPreview->Location().Width();
    // While the crop square shows it gets the press first; a press it neither handles nor fails on
    // goes on to paint.
    if (m_pCropItem->Visible()) {
        bool handled = false;
        if (const int32_t code = DragCrop(press, W, handled); code != kErrNone || handled)
            return code != kErrNone ? code : kUITaken;
    }
    // Remembers whether this call hid the pointer, so that one already hidden by somebody else
    // stays hidden afterwards.
    const bool hid = !appl->PointerHidden();
    if (hid)
        appl->HidePointer();
    // Must come before the stroke, which changes the working elevations in place. Each later step
    // runs only if those before it succeeded, but the pointer is restored either way.
    int32_t code = BeginUndoableStep();
    if (code == kErrNone)
        code = Stroke_(W, press.m_point2);
    if (code == kErrNone)
        code = RecordKey_(C3dHeightField::kTrackElevations);
    if (code == kErrNone && m_bAutoRotate == 0)
        code = Refresh3DPreview({.detail = true});
    MarkPreviewPending();
    if (hid)
        appl->ShowPointer();
    return code != kErrNone ? code : kUITaken;
}

int32_t CTerrainEditor::Stroke_(int32_t W, const C2iVector& pressed)
{
    CAppl* appl = CAppl::Appl();
    // Held for the whole stroke, because the loop keeps passing the raw elevation pointer to the
    // brush and the erosion.
    const C3dHeightField::CMemHolder hold(*m_pWorkTerrain, true);
    if (!hold.IsHeld())
        return kErrMemory;
    const int32_t n = m_pWorkTerrain->GridSize();
    const bool erode = m_brush.Behavior() == CTerrainBrush::kErode;
    // A radius of 0 means the stamp has yet to be prepared. Erosion uses no stamp and skips this.
    if (!erode && m_brush.Radius() == 0 && !m_brush.PrepareStamp(n))
        return kErrMemory;
    const bool wraps = m_brushWraps != 0;
    // The stroke starts where the button went down: a busy program handles the press late, when the
    // pointer has moved on or the stroke is over. Its first stamp is there; the place the button came
    // up at is painted to as well.
    C2iVector tracked = pressed;
    C2iVector last = PreviewPoint_(tracked);
    C2iVector previousCell;
    bool first = true;
    bool decide = true;
    bool down = true;
    int32_t code = kErrNone;
    uint32_t restStart = CTimer::MilliSeconds();
    // The first pass does not poll the mouse and so stamps at the press. When the button is found
    // up, the body still runs once with the release point before the loop ends.
    while (code == kErrNone && down) {
        if (!first)
            down = appl->TrackMouseDown(tracked) != 0;
        C2iVector point = PreviewPoint_(tracked);
        const bool live = appl->ControlDown() != 0 || m_bLiveUpdate != 0;
        const bool option = appl->OptionDown() != 0;
        m_brush.ShowBehavior(option);
        if (first) {
            decide = true;
        } else if (point == last) {
            // A resting pointer stamps nothing; the 3D preview may still follow, the ray-traced one
            // only now and then, it being slow.
            if (live || m_bAutoRotate != 0 || appl->SpaceDown() != 0) {
                // Only the 3D side is refreshed, since no elevation has changed since the last
                // stamp.
                if (m_bRendered3d == 0) {
                    code = RefreshPreviews({.redraw2d = false});
                } else if (CTimer::MilliSeconds() - restStart >= kRestRedrawMs) {
                    static_cast<void>(m_preview.DrawPreview(this, s_preview3dRect, kRestRedrawPass));
                    static_cast<void>(m_p3dPreview->Invalidated(0));
                    restStart = CTimer::MilliSeconds();
                }
            }
            // Goes back to the loop's condition, so a button released without moving ends the
            // stroke with no extra stamp.
            continue;
        } else if (appl->ShiftDown() != 0) {
            // The pointer itself is moved onto the locked line and tracked follows it. The next
            // pass then compares with a point on the line, and a hand at rest is seen as resting.
            ConstrainStroke(last, point, decide);
            const C2iVector desktop
                = m_p2dPreview->LocalToPelixDesktop(point + m_p2dPreview->LocalLocation().TopLeft());
            MovePointerTo(desktop.x, desktop.y);
            tracked = desktop;
        } else {
            // Moving without Shift arms the decision again, so the next use of Shift in the same
            // stroke chooses a new direction.
            decide = true;
        }
        if (erode) {
            // Here the row is counted from the top of the preview; the brush below gets it counted
            // from the bottom.
            const C2iVector cell = CellOf(point, n, W, false);
            const SErosionStart start {int16_t(cell.x), int16_t(cell.y)};
            ErodeElevations(m_pWorkTerrain->Elevations(), n, &start, kStrokeErodeChannels, kStrokeErodeDepth,
                BandLow16(), BandHigh16());
        } else {
            const C2iVector cell = CellOf(point, n, W, true);
            // Makes the first segment start and end in one cell, a single stamp; later segments
            // join the previous cell to this one, leaving no gaps when the pointer moves fast.
            if (first)
                previousCell = cell;
            m_brush.PaintSegment(m_pWorkTerrain->Elevations(), n, option, cell.x, cell.y, previousCell.x,
                previousCell.y, &wraps);
            previousCell = cell;
        }
        first = false;
        last = point;
        if (!m_pWorkTerrain->CopyToGreyImage(m_p2dImage)) {
            code = kErrMemory;
            break;
        }
        // Without live update the filter's destination waits for the single refresh after the
        // loop.
        if (live)
            code = RefreshFilterDest(true);
        m_brushPoint = point;
        m_bBrushShown = 1;
        if (code == kErrNone)
            code = RefreshPreviews({.update = m_bAutoRotate != 0 || live});
    }
    m_brush.ShowBehavior(appl->OptionDown() != 0);
    if (code == kErrNone)
        code = RefreshFilterDest(true);
    return code;
}

// Drops the raw element pointer, so a later hover cannot match an element remembered from before.
void CTerrainEditor::ForgetPreviewHover_()
{
    g_hovered = nullptr;
}

int32_t CTerrainEditor::Hover2dPreview(CElement* self, const C2iVector& point)
{
    CTerrainEditor* editor = s_pInstance;
    CAppl* appl = CAppl::Appl();
    if (editor == nullptr || appl == nullptr || editor->m_pWorkTerrain == nullptr)
        return kErrNone;
    const CiRect r = self->LocalLocation();
    const bool inside = point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    if (!inside) {
        // Leaving matters only to the element that was hovered; for others the shared pointer and
        // brush state are left alone.
        if (g_hovered != self)
            return kErrNone;
        appl->ResetPointer();
        editor->m_brush.ShowBehavior(false);
        g_optionShown = false;
        g_hovered = nullptr;
        editor->m_bBrushShown = 0;
        static_cast<void>(self->Invalidated(0));
        return kErrNone;
    }
    const C2iVector at = point - r.TopLeft();
    const bool option = appl->OptionDown() != 0;
    if (appl->SpaceDown() != 0)
        return editor->Eyedropper_(at, option);
    // Space has been let go: the flag is cleared so that the next eyedropper use prepares the
    // image again.
    if (g_eyedropper) {
        g_eyedropper = false;
        static_cast<void>(self->Invalidated(0));
    }
    if (option != g_optionShown) {
        g_optionShown = option;
        editor->m_brush.ShowBehavior(option);
    }
    if (at == g_lastHover && g_hovered == self)
        return kUITaken;
    g_hovered = self;
    int32_t handle = crop::kNone;
    if (editor->m_pCropItem->Visible()) {
        const CiRect square = editor->CropSquare_();
        if (at.x >= square.left && at.x < square.right && at.y >= square.top && at.y < square.bottom) {
            // For a square from 100 to 200 the left zone is x = 100 to 104 and the right one 196
            // to 199. If the square is so small that zones overlap, right wins over left and top
            // over bottom.
            const bool right = at.x > square.right - kHandleZone;
            const bool left = !right && at.x < square.left + kHandleZone;
            const bool top = at.y < square.top + kHandleZone;
            const bool bottom = !top && at.y > square.bottom - kHandleZone;
            // Two zones at once make a corner, one alone moves the square, and the interior leaves
            // kNone, which keeps the magnifier and the brush circle.
            if ((left || right) && (top || bottom))
                handle = top ? (left ? crop::kTopLeft : crop::kTopRight)
                             : (left ? crop::kBottomLeft : crop::kBottomRight);
            else if (left || right || top || bottom)
                handle = crop::kMove;
        }
    }
    self->SetUserData(CExObject::kUser3, handle);
    SetPointerKind(handle == crop::kNone ? kMagnifierCursor
                                         : (handle == crop::kMove ? kOpenHandCursor : kFourArrowsCursor),
        1);
    editor->m_brushPoint = at;
    editor->m_bBrushShown = handle == crop::kNone ? 1 : 0;
    static_cast<void>(self->Invalidated(0));
    g_lastHover = at;
    return kUITaken;
}

int32_t CTerrainEditor::Eyedropper_(const C2iVector& at, bool option)
{
    SetPointerKind(kEyedropperCursor, 1);
    const int32_t n = m_pWorkTerrain->GridSize();
    const C2iVector cell = CellOf(at, n, m_p2dPreview->Location().Width(), true);
    uint16_t e = 0;
    if (const int32_t code = m_pWorkTerrain->GetElevation(cell.x, cell.y, e); code != kErrNone)
        return code;
    // The level is inverted unless Option is down: an elevation of 13107 gives 52428 / 65535 =
    // 0.8, and with Option 0.2.
    const int32_t v = option ? e : 65535 - e;
    m_brush.SetLevelPosition(double(float(v) * kUnitLevel));
    m_brush.ShowBehavior(false);
    // Runs once per use of the eyedropper; further moves with Space down only read a new level.
    if (!g_eyedropper) {
        g_eyedropper = true;
        if (!m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
            return kErrMemory;
        s_preview2dRect = WindowRect_(m_p2dPreview);
    }
    return kUITaken;
}

int32_t CTerrainEditor::HoverPointerCallback(CElement* self, const C2iVector& point)
{
    const CiRect r = self->LocalLocation();
    const bool inside = point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    if (inside) {
        g_hovered = self;
        // The cursor comes from the element's own user data, which lets one callback serve
        // elements with different cursors.
        SetPointerKind(int32_t(self->UserData(CExObject::kUser2)), 1);
        return kUITaken;
    }
    if (g_hovered == self) {
        if (CAppl* appl = CAppl::Appl())
            appl->ResetPointer();
        g_hovered = nullptr;
    }
    return kErrNone;
}

int32_t CTerrainEditor::HoverBracketArea(CElement* self, const C2iVector& point)
{
    const C2iVector at = point - self->LocalLocation().TopLeft();
    // Only the band at the element's left, one row per colour map entry, takes the cursor; the
    // rest of the element counts as outside. Unlike the callbacks above, this one returns kErrNone
    // even on a hit.
    if (at.x >= 0 && at.x < kBracketWidth && at.y >= 0 && at.y < int32_t(kColorMapEntries)) {
        g_hovered = self;
        SetPointerKind(kVerticalArrowsCursor, 1);
    } else if (g_hovered == self) {
        if (CAppl* appl = CAppl::Appl())
            appl->ResetPointer();
        g_hovered = nullptr;
    }
    return kErrNone;
}
