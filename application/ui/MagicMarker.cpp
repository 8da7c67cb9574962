/*
 * Copies the desktop into a window of its own and lets the user draw on that copy until something
 * sets m_ended. The constructor makes the window, runs the message loop and destroys the window
 * again, so a finished object only tells how the marking went. Messages reach the marker through
 * WindowProc_, which starts a stroke or the colour bar; both track the held button in loops of
 * their own and draw straight on the window's surface. The bar changes m_colour and m_width, which
 * the next stroke reads.
 */
#include "application/ui/MagicMarker.h"

#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/GdiDC.h"
#include "platform/GdiObjects.h"
#include "platform/HeadlessInput.h"
#include "platform/InputWait.h"
#include "platform/WindowFocus.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The longest pause of one look at a held button, and of a turn of the marking's loop with nothing
// to do.
constexpr uint32_t kTrackPauseMs = 5;
constexpr uint32_t kIdleWaitMs = 100;

// One hook serves all markers. To act from the first turn it must be set before a marker is
// constructed, since the constructor returns only when the marking is over.
std::function<void(CMagicMarker&)>& TurnHook_()
{
    static std::function<void(CMagicMarker&)> hook;
    return hook;
}

tagPOINT Pointer_()
{
    tagPOINT p;
    px::HeadlessCursor(p.x, p.y);
    return p;
}

bool Inside_(const tagRECT& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

bool IsButtonStillDown(int32_t button)
{
    // Asked in a loop while the button is held: asleep until input comes, at most a few ms.
    CAppl::PauseForInput(kTrackPauseMs);
    const uint32_t up = button == 0 ? px::kWmLButtonUp : px::kWmRButtonUp;
    // Both the button's state and the queue are asked: a release still waiting in the queue ends
    // the tracking even if the button has been pressed again since.
    if (!px::MouseButtonDown(button))
        return false;
    px::Msg msg;
    return !px::PeekMsgOf(msg, &up, 1, false);
}

bool IsButtonUpPending()
{
    static constexpr uint32_t kUps[2] = {px::kWmLButtonUp, px::kWmRButtonUp};
    px::Msg msg;
    return px::PeekMsgOf(msg, kUps, 2, false);
}

bool CMagicMarker::MarkerColour(int32_t index, uint8_t rgb[3])
{
    static constexpr uint8_t kTable[kColours][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0},
        {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    // ColourBar_ counts on a refused index leaving rgb alone: a release beside the swatches passes
    // -1 and keeps the pen's colour.
    if (index < 0 || index >= kColours)
        return false;
    std::copy(kTable[index], kTable[index] + 3, rgb);
    return true;
}

tagRECT CMagicMarker::SwatchRect(int32_t index)
{
    // Index 2 gives columns 90 to 119, so 15 columns stay free between swatches. The last one,
    // index 7, ends at 344, clear of the slider at 360.
    return tagRECT {kSwatchStep * index, 0, kSwatchStep * index + kSwatchWidth, kSwatchHeight};
}

tagRECT CMagicMarker::SliderRect()
{
    return tagRECT {kSliderLeft, 0, kSliderRight, kSwatchHeight};
}

int32_t CMagicMarker::SwatchAt(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < kColours; ++i)
        if (Inside_(SwatchRect(i), x, y))
            return i;
    return -1;
}

void CMagicMarker::SetTurnHook(std::function<void(CMagicMarker&)> hook)
{
    TurnHook_() = std::move(hook);
}

CMagicMarker::CMagicMarker(const void* cursor, px::Window owner, int32_t closeX, int32_t closeY)
    : m_cursor(cursor)
    , m_closeX(closeX)
    , m_closeY(closeY)
{
    ShowPen_();
    if (!px::RegisterWindowClass(kClassName, &WindowProc_))
        return;
    // The window starts hidden, so that the desktop it copies is the one under it.
    const tagRECT screen = px::WorkArea();
    // Passing this as the creation parameter lets WindowProc_ attach the marker to the window on
    // the create message.
    m_window = px::CreateWin(kClassName, "", 0, 0, screen.right, screen.bottom, false, true, owner, this);
    if (m_window == px::kNoWindow) {
        px::UnregisterWindowClass(kClassName);
        return;
    }
    // The marking lies over every palette and dialog it copies.
    px::SetWinLayer(m_window, px::Layer::kDialog);
    if (CArgbSurface* surface = px::WinSurface(m_window))
        px::ReadDesktop(0, 0, *surface);
    px::ValidateWin(m_window, nullptr);
    px::ShowWin(m_window, true);
    px::RaiseWin(m_window);
    // Read before the marker takes activation, so that the window active until now can get it back
    // at the end.
    const intptr_t previousActive = px::ActiveWin();
    px::SetActiveWin(m_window);
    px::SetFocusWin(m_window);
    px::Present(m_window);
    m_ran = true;
    while (!m_ended) {
        if (const auto& hook = TurnHook_())
            hook(*this);
        px::PumpSdl();
        px::Msg msg;
        // Sampled before the queue is drained, so that activity in the meantime skips the wait
        // below.
        const uint64_t activity = px::Activity();
        while (!m_ended && px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
            if (msg.message == px::kWmQuit) {
                // The quit message is put back for the loop outside this one; ending at once keeps
                // this loop from fetching it again.
                px::PostMsg(msg.window, msg.message, msg.wParam, msg.lParam);
                m_ended = true;
                break;
            }
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
        }
        // Nothing happened in this turn: the marking waits for the next event instead of polling.
        if (!m_ended && px::Activity() == activity)
            px::WaitForEvents(kIdleWaitMs);
    }
    px::DestroyWin(m_window);
    m_window = px::kNoWindow;
    px::UnregisterWindowClass(kClassName);
    if (px::IsWin(previousActive))
        px::SetActiveWin(previousActive);
}

CMagicMarker::~CMagicMarker()
{
    m_ran = false;
}

int32_t CMagicMarker::WindowProc_(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message == px::kWmCreate) {
        px::SetWinData(window, px::CreateParam(window));
        return 0;
    }
    auto* marker = static_cast<CMagicMarker*>(px::WinData(window));
    // No marker is attached until the create message has run, so earlier messages take the default
    // handling.
    if (!marker)
        return px::DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case px::kWmSetCursor:
        marker->ShowPen_();
        return 1;
    case px::kWmPaint: {
        // The window never paints: what the screen showed stays, with the strokes over it.
        tagRECT paint;
        if (px::BeginPaint(window, paint))
            px::EndPaint(window);
        return 1;
    }
    case px::kWmEraseBkgnd:
        return 1;
    case px::kWmKeyDown:
    case px::kWmSysKeyDown:
    case px::kWmCommand:
    case px::kWmClose:
        // Only the flag is set: the constructor destroys the window after its loops have seen it,
        // not inside the window's own message handler.
        marker->m_ended = true;
        return 0;
    case px::kWmLButtonDown:
        // The stroke is tracked to the button's release inside this call, so the constructor's
        // loop stands still meanwhile.
        marker->Stroke_(px::PointX(lParam), px::PointY(lParam));
        return 0;
    case px::kWmRButtonDown:
        marker->ColourBar_();
        return 0;
    default:
        return px::DefWindowProc(window, message, wParam, lParam);
    }
}

void CMagicMarker::ShowPen_() const
{
    // The handle is a built-in cursor resource (CWindowsEnv::GetCursorResource).
    if (!m_cursor)
        return;
    px::SetColourCursor(static_cast<const px::ColourCursor*>(m_cursor));
    px::ShowCursor(true);
}

bool CMagicMarker::InCloseBox_(int32_t x, int32_t y) const
{
    return x >= m_closeX && x < m_closeX + kCloseBoxSide && y >= m_closeY && y < m_closeY + kCloseBoxSide;
}

void CMagicMarker::Stroke_(int32_t x, int32_t y)
{
    CArgbSurface* surface = px::WinSurface(m_window);
    if (!surface)
        return;
    CGdiDC dc(surface);
    dc.MoveToEx(x, y, nullptr);
    // The window covers the desktop from (0, 0): its points are desktop points.
    if (InCloseBox_(x, y)) {
        m_ended = true;
        px::SetCursorShape(px::Cursor::kArrow);
        return;
    }
    CGdiPen pen {px::Rgb(m_colour[0], m_colour[1], m_colour[2]), PenWidth()};
    CGdiPen* previous = dc.SelectPen(&pen);
    // Each LineTo goes on from the last point, so the sampled pointer positions join into one
    // line. A press released before the first look draws nothing.
    while (IsButtonStillDown(0)) {
        const tagPOINT p = Pointer_();
        dc.LineTo(p.x, p.y);
        px::Present(m_window);
    }
    // The pen is a local destroyed before dc, so it must not stay selected.
    dc.SelectPen(previous);
}

void CMagicMarker::DrawSlider_()
{
    CArgbSurface* surface = px::WinSurface(m_window);
    CGdiDC dc(surface);
    const CGdiBrush white {px::Rgb(255, 255, 255)};
    const tagRECT slider = SliderRect();
    dc.FrameRect(tagRECT {slider.left, slider.top, slider.right + 1, slider.bottom}, &white);
    // Anywhere on the slider's rows from its left end on (beyond the right end too) sets the width;
    // elsewhere the width shows as it is.
    const tagPOINT p = Pointer_();
    int32_t c = 0;
    if (p.y >= slider.top && p.y < slider.bottom && p.x >= slider.left) {
        // A pointer at column 480 gives c = 120, a fraction of 0.5 and a pen of 20 pixels. The
        // lower limit of 1 keeps the fraction above zero, the upper one stops it at 1.
        c = std::clamp(p.x - kSliderLeft, 1, kSliderLength);
        m_width = float(c) / float(kSliderLength);
    } else {
        c = int32_t(float(kSliderLength) * m_width);
    }
    surface->Fill(tagRECT {kSliderLeft + 1, 1, kSliderLeft + 1 + c, 14}, kSliderGrey);
    // The rest is blacked again so that a narrowed width leaves no grey from the turn before.
    surface->Fill(tagRECT {kSliderLeft + 1 + c, 1, kSliderRight - 1, 14}, 0xFF000000);
}

void CMagicMarker::ColourBar_()
{
    CArgbSurface* surface = px::WinSurface(m_window);
    if (!surface)
        return;
    const int32_t width = surface->Width();
    std::unique_ptr<CArgbSurface> saved(CArgbSurface::Create(width, kBarHeight));
    if (!saved)
        return;
    // Taken before the bar covers these rows, which hold the desktop and earlier strokes and are
    // put back after the release.
    saved->CopyFrom(*surface, tagRECT {0, 0, width, kBarHeight}, 0, 0);
    surface->Fill(tagRECT {0, 0, width, kBarHeight}, 0xFF000000);
    {
        CGdiDC dc(surface);
        CGdiPen white {px::Rgb(255, 255, 255)};
        CGdiPen* previousPen = dc.SelectPen(&white);
        for (int32_t i = 0; i < kColours; ++i) {
            uint8_t rgb[3] = {};
            MarkerColour(i, rgb);
            CGdiBrush brush {px::Rgb(rgb[0], rgb[1], rgb[2])};
            CGdiBrush* previousBrush = dc.SelectBrush(&brush);
            const tagRECT r = SwatchRect(i);
            dc.RoundRect(r.left, r.top, r.right, r.bottom, kSwatchCorner, kSwatchCorner);
            dc.SelectBrush(previousBrush);
        }
        dc.SelectPen(previousPen);
    }
    px::Present(m_window);
    while (IsButtonStillDown(1)) {
        DrawSlider_();
        px::Present(m_window);
    }
    const tagPOINT p = Pointer_();
    MarkerColour(SwatchAt(p.x, p.y), m_colour);
    surface->CopyFrom(*saved, tagRECT {0, 0, width, kBarHeight}, 0, 0);
    px::Present(m_window);
}
