/*
 * Implements an edit field that lives inside a parent window and draws itself. Each field
 * registers under its own handle, so the program's focus record can name it like a window. Input
 * comes through Send, or Click for the mouse, and changes the text, the caret and the anchor; the
 * selection is whatever lies between these two. KeepCaretInView_ then adjusts the scroll offsets,
 * and Paint renders everything into an image that it copies to the parent's surface. SetText,
 * SetSelection, Show and Enable do not paint, so their callers do that when the change must be
 * seen.
 */
#include "application/ui/TextField.h"

#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <map>

namespace {

// Field handles lie far above the window layer's, which count up from 1.
constexpr intptr_t kFirstHandle = intptr_t(0x7E000000);
// Counts up and is not wound back when a field dies, so an old handle finds nothing in the map
// instead of a newer field.
intptr_t gNextHandle = kFirstHandle;
// Built on first use, which makes it ready for a field constructed at any time. The pointers are
// not owned: the constructor adds the entry and the destructor erases it.
std::map<intptr_t, CTextField*>& Fields()
{
    static std::map<intptr_t, CTextField*> fields;
    return fields;
}

constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kPaper = 0xFFFFFFFFu;
constexpr uint32_t kDisabledPaper = 0xFFE4E4E4u;
constexpr uint32_t kDisabledInk = 0xFF808080u;
constexpr uint32_t kSelection = 0xFFA9C8F5u;
constexpr uint32_t kFrame = 0xFF7A7A7Au;
constexpr int32_t kMargin = 3;
constexpr float kTextSize = 11.0f;
// The advance of a blank, which the ink of a text does not show.
constexpr int32_t kBlankAdvance = 3;
constexpr uint32_t kBackspace = 0x08;
constexpr uint32_t kVkEnd = 0x23;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkRight = 0x27;
constexpr uint32_t kVkDown = 0x28;
constexpr uint32_t kVkDelete = 0x2E;

// The interface face of the application's resources, taken for each use so that no field keeps a
// font past its resource file; without resources texts have no font and only the paper is drawn.
CFoStyle Style()
{
    CFoStyle style(C22Matrix(kTextSize, 0.0f, 0.0f, kTextSize), CImVector(kInk));
    if (CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr)
        static_cast<void>(style.SetFont(*env, "DejaVu Sans", 1));
    return style;
}

// The pixels a text advances, from its ink and its trailing blanks.
int32_t Advance(const CFoStyle& style, const std::string& text)
{
    if (text.empty())
        return 0;
    // Trailing blanks leave no ink, so they are cut off and counted separately. Ink ending at 12
    // followed by two blanks advances 13 + 2 * 3 = 19 pixels; three blanks alone advance 9.
    const size_t last = text.find_last_not_of(' ');
    const int32_t blanks = int32_t(text.size() - (last == std::string::npos ? 0 : last + 1));
    if (last == std::string::npos)
        return blanks * kBlankAdvance;
    const CiRect ink
        = style.Bounds(text.substr(0, last + 1).c_str(), C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit);
    return (ink.right > 0 ? ink.right + 1 : 0) + blanks * kBlankAdvance;
}

// Start of the line that holds index, and its end.
std::pair<size_t, size_t> LineOf(const std::string& text, size_t index)
{
    // The search starts one before index, so an index on a newline belongs to the line that
    // newline ends. In "ab\ncd" index 2 gives {0, 2} and index 3 gives {3, 5}. Index 0 is handled
    // apart because index - 1 would wrap around.
    const size_t start = index == 0 ? 0 : text.rfind('\n', index - 1);
    const size_t first = start == std::string::npos || index == 0 ? 0 : start + 1;
    const size_t end = text.find('\n', index);
    return {first, end == std::string::npos ? text.size() : end};
}

int32_t LineHeight()
{
    return int32_t(kTextSize) + 4;
}

void FillRect(CImage& image, const CiRect& area, uint32_t colour)
{
    // Clipped to the image, since selection and caret boxes are computed from scrolled positions
    // and may lie partly or wholly outside it. Bottom and right are exclusive.
    const CiRect box(std::max(area.top, 0), std::max(area.left, 0),
        std::min(area.bottom, int32_t(image.TotalRows())),
        std::min(area.right, int32_t(image.UnitsPerRow())));
    if (box.bottom <= box.top || box.right <= box.left)
        return;
    const CImNavigator nav(&image, {.changed = true, .write = true});
    if (!nav.IsValid())
        return;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = box.left; x < box.right; ++x)
            row[x] = CImVector(colour);
    }
}

} // namespace

// An alignment above kAlignRight falls back to left. The object is known by its address from here
// on, which is why it cannot be copied.
CTextField::CTextField(Window parent, const CiRect& rect, uint32_t alignment, bool multiLine)
    : m_handle(gNextHandle++)
    , m_parent(parent)
    , m_rect(rect)
    , m_alignment(alignment <= kAlignRight ? alignment : kAlignLeft)
    , m_multiLine(multiLine)
{
    Fields()[m_handle] = this;
}

CTextField::~CTextField()
{
    // Gives up the focus while the handle is still registered, so the focus record does not keep
    // the handle of a dead field.
    if (HasFocus())
        px::SetFocusWin(px::kNoWindow);
    Fields().erase(m_handle);
}

CTextField* CTextField::FromHandle(Window handle)
{
    const auto it = Fields().find(handle);
    return it == Fields().end() ? nullptr : it->second;
}

CTextField* CTextField::FocusedIn(Window parent)
{
    // The focus may be on an ordinary window; its handle is not in the map, so the lookup gives
    // null.
    CTextField* field = FromHandle(px::FocusWin());
    return field && field->m_parent == parent ? field : nullptr;
}

int32_t CTextField::Send(uint32_t message, uint32_t wParam, int32_t lParam)
{
    return m_proc ? m_proc(this, message, wParam, lParam) : DefaultProc(message, wParam, lParam);
}

int32_t CTextField::DefaultProc(uint32_t message, uint32_t wParam, int32_t)
{
    // A disabled field takes no key or character, and 0 tells the sender so.
    if (!m_enabled)
        return 0;
    CPlatform* platform = CPlatform::Appl();
    const bool shift = platform && platform->ShiftDown();
    if (message == px::kWmKeyDown) {
        const auto [lineStart, lineEnd] = LineOf(m_text, m_caret);
        switch (wParam) {
        case kVkLeft:
            // The caret moves from its own position even when text is selected. Only the test
            // after the switch decides whether the selection collapses.
            m_caret -= m_caret > 0 ? 1 : 0;
            break;
        case kVkRight:
            m_caret += m_caret < m_text.size() ? 1 : 0;
            break;
        case kVkHome:
            m_caret = m_multiLine ? lineStart : 0;
            break;
        case kVkEnd:
            m_caret = m_multiLine ? lineEnd : m_text.size();
            break;
        case kVkUp:
        case kVkDown:
            return 1;
        case kVkDelete:
            // With nothing selected, the anchor is put one character ahead so that the common
            // replacement removes exactly that one. At the end of the text nothing is removed, yet
            // the key still counts as taken.
            if (SelStart() == SelEnd() && m_caret < m_text.size())
                m_anchor = m_caret + 1;
            ReplaceSelection_(std::string());
            Paint();
            return 1;
        default:
            return 0;
        }
        // With Shift down the anchor stays where it was, so the caret's move extends or shrinks
        // the selection.
        if (!shift)
            m_anchor = m_caret;
        KeepCaretInView_();
        Paint();
        return 1;
    }
    if (message != px::kWmChar)
        return 0;
    if (wParam == kBackspace) {
        // Mirror of Delete: the anchor goes one character back. At the start of the text the
        // replacement changes nothing.
        if (SelStart() == SelEnd() && m_caret > 0)
            m_anchor = m_caret - 1;
        ReplaceSelection_(std::string());
    } else if (wParam >= 0x20 && wParam <= 0xFF && wParam != 0x7F) {
        // One byte per character, matching the 8-bit encoding the text is drawn with. Control
        // characters such as Return are refused, so typing here cannot add a line.
        ReplaceSelection_(std::string(1, char(wParam)));
    } else {
        return 0;
    }
    Paint();
    return 1;
}

void CTextField::ReplaceSelection_(const std::string& with)
{
    // Taken before the text changes, because SelStart and SelEnd depend on the caret and anchor
    // reset below. Replacing 1 to 3 of "abcd" with "X" gives "aXd" with the caret at 2.
    const size_t start = size_t(SelStart());
    m_text.replace(start, size_t(SelEnd()) - start, with);
    m_caret = m_anchor = start + with.size();
    KeepCaretInView_();
}

void CTextField::SetText(const char* text)
{
    m_text = text ? text : "";
    m_caret = m_anchor = m_text.size();
    // Old offsets belong to the old text; starting from zero, KeepCaretInView_ scrolls only as far
    // as the new end requires.
    m_scroll = 0;
    m_firstLine = 0;
    KeepCaretInView_();
}

void CTextField::SetSelection(int32_t start, int32_t end)
{
    const auto clampToText
        = [this](int32_t at) { return at < 0 || size_t(at) > m_text.size() ? m_text.size() : size_t(at); };
    if (start < 0) {
        m_anchor = m_caret;
        return;
    }
    const size_t from = clampToText(start);
    const size_t to = clampToText(end);
    // The ends may come in either order: 3 and 1 select the same as 1 and 3, with the caret at 3.
    m_anchor = std::min(from, to);
    m_caret = std::max(from, to);
    KeepCaretInView_();
}

void CTextField::Show(bool show)
{
    m_shown = show;
    // A hidden field must not go on receiving keys, so the focus passes to its parent window.
    if (!show && HasFocus())
        px::SetFocusWin(m_parent);
}

void CTextField::Enable(bool enable)
{
    m_enabled = enable;
}

CTextField::Window CTextField::Focus()
{
    const Window previous = px::FocusWin();
    // The record changes before the earlier field repaints, as its Paint asks HasFocus to decide
    // on caret and selection. This field is not painted here.
    px::SetFocusWin(m_handle);
    if (CTextField* before = FromHandle(previous); before && before != this)
        before->Paint();
    return previous;
}

bool CTextField::HasFocus() const
{
    return px::FocusWin() == m_handle;
}

// Gives the position before scrolling; callers subtract m_scroll. Alignment applies only while the
// line is narrower than the field's inner width. With a field 60 wide and a line of 20, the inner
// width is 54 and the line starts at 20 when centred or 37 when right-aligned. A longer line
// starts at the margin, so scrolling can reach all of it.
int32_t CTextField::TextX_(const CFoStyle& style, size_t index) const
{
    const auto [lineStart, lineEnd] = LineOf(m_text, index);
    const int32_t width = m_rect.Width() - 2 * kMargin;
    const int32_t full = Advance(style, m_text.substr(lineStart, lineEnd - lineStart));
    int32_t x0 = kMargin;
    if (full < width && m_alignment == kAlignCentre)
        x0 = kMargin + (width - full) / 2;
    else if (full < width && m_alignment == kAlignRight)
        x0 = kMargin + width - full;
    return x0 + Advance(style, m_text.substr(lineStart, index - lineStart));
}

void CTextField::KeepCaretInView_()
{
    const CFoStyle style = Style();
    // Where the caret appears now. In a field 60 wide the last allowed x is 56: a caret at 70 adds
    // 14 to the scroll, and one already in view leaves it alone.
    const int32_t x = TextX_(style, m_caret) - m_scroll;
    const int32_t right = m_rect.Width() - kMargin - 1;
    if (x > right)
        m_scroll += x - right;
    else if (x < kMargin)
        m_scroll = std::max(0, m_scroll - (kMargin - x));
    if (!m_multiLine)
        return;
    // The lines scroll too: the caret's line stays among those the field's height shows, and a text
    // that lost lines is not scrolled past its last one.
    const int32_t shown = std::max(1, m_rect.Height() / LineHeight());
    const auto lineOf
        = [this](size_t index) { return int32_t(std::count(m_text.begin(), m_text.begin() + index, '\n')); };
    const int32_t caretLine = lineOf(m_caret);
    const int32_t lastLine = lineOf(m_text.size());
    m_firstLine = std::clamp(m_firstLine, caretLine - shown + 1, caretLine);
    m_firstLine = std::clamp(m_firstLine, 0, std::max(0, lastLine - shown + 1));
}

void CTextField::Click(const C2iVector& point, bool shift)
{
    // A press above the field counts as the first visible line, and one below the text ends up on
    // the last line, where the loop stops.
    const int32_t line
        = m_multiLine ? m_firstLine + std::max(0, (point.y - m_rect.top - 1) / LineHeight()) : 0;
    size_t lineStart = 0;
    for (int32_t i = 0; i < line; ++i) {
        const size_t next = m_text.find('\n', lineStart);
        if (next == std::string::npos)
            break;
        lineStart = next + 1;
    }
    const size_t lineEnd = LineOf(m_text, lineStart).second;
    const CFoStyle style = Style();
    const int32_t x = point.x - m_rect.left + m_scroll;
    size_t best = lineStart;
    // Includes lineEnd, so the caret can go behind the last character. Only a strictly smaller
    // distance wins: between positions 10 and 16 a press at 13 takes the earlier.
    for (size_t i = lineStart; i <= lineEnd; ++i)
        if (std::abs(TextX_(style, i) - x) < std::abs(TextX_(style, best) - x))
            best = i;
    m_caret = best;
    if (!shift)
        m_anchor = m_caret;
    KeepCaretInView_();
    Paint();
}

void CTextField::Paint()
{
    CArgbSurface* surface = m_shown ? px::WinSurface(m_parent) : nullptr;
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    const int32_t w = m_rect.Width();
    const int32_t h = m_rect.Height();
    if (!surface || !spool || w <= 0 || h <= 0)
        return;
    CImage image(CImCreation(spool, uint32_t(w), uint32_t(h)), CImParms());
    if (!image.IsValid() || !image.SetIVs(m_enabled ? kPaper : kDisabledPaper))
        return;
    CFoStyle style = Style();
    style.SetColor(CImVector(m_enabled ? kInk : kDisabledInk));
    // Measured on a fixed sample with a tall and a descending letter, so the baseline does not
    // jump as the typed text changes.
    const CiRect ink = style.Bounds("Xg", C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit);
    const int32_t lineHeight = m_multiLine ? LineHeight() : h;
    // The ink's middle on the middle of each line.
    const float baseline = float(lineHeight / 2) - float(ink.top + ink.bottom) / 2.0f;
    size_t lineStart = 0;
    // The condition lets lineStart equal the length, so an empty text, or the empty line after a
    // final newline, still gets its pass and its caret.
    for (int32_t line = 0; lineStart <= m_text.size(); ++line) {
        const size_t lineEnd = LineOf(m_text, lineStart).second;
        const int32_t top = (line - m_firstLine) * lineHeight;
        // Lines scrolled out of the field are passed over.
        if (top + lineHeight > 0 && top < h) {
            // The part of the selection on this line. It is drawn before the text, which would
            // otherwise be covered.
            const size_t selFrom = std::max(size_t(SelStart()), lineStart);
            const size_t selTo = std::min(size_t(SelEnd()), lineEnd);
            // As in a standard edit control, only the focused field shows its selection.
            if (selFrom < selTo && HasFocus())
                FillRect(image,
                    CiRect(top + 2, TextX_(style, selFrom) - m_scroll, top + lineHeight - 2,
                        TextX_(style, selTo) - m_scroll),
                    kSelection);
            const std::string text = m_text.substr(lineStart, lineEnd - lineStart);
            if (!text.empty())
                static_cast<void>(style.Draw(text.c_str(),
                    C2Vector(float(TextX_(style, lineStart) - m_scroll), float(top) + baseline), &image,
                    CIntlSupport::kSystem8Bit));
            if (HasFocus() && m_enabled && m_caret >= lineStart && m_caret <= lineEnd) {
                const int32_t x = TextX_(style, m_caret) - m_scroll;
                FillRect(image, CiRect(top + 2, x, top + lineHeight - 2, x + 1), kInk);
            }
        }
        // A one-line field stops after its first pass, so text behind a newline is not drawn.
        if (!m_multiLine || lineEnd >= m_text.size())
            break;
        lineStart = lineEnd + 1;
    }
    // The frame comes last and covers text or selection that reaches the edge pixels.
    FillRect(image, CiRect(0, 0, 1, w), kFrame);
    FillRect(image, CiRect(h - 1, 0, h, w), kFrame);
    FillRect(image, CiRect(0, 0, h, 1), kFrame);
    FillRect(image, CiRect(0, w - 1, h, w), kFrame);
    {
        const CImNavigator nav(&image);
        if (!nav.IsValid())
            return;
        for (int32_t y = 0; y < h; ++y) {
            // The field's rectangle is in the parent's coordinates; rows and columns outside the
            // surface are skipped, so a field may lie partly beyond its window.
            const int32_t sy = m_rect.top + y;
            if (sy < 0 || sy >= surface->Height())
                continue;
            const CImVector* row = nav.Row(uint32_t(y));
            uint32_t* out = surface->Row(sy);
            for (int32_t x = 0; x < w; ++x) {
                const int32_t sx = m_rect.left + x;
                if (sx >= 0 && sx < surface->Width())
                    out[sx] = row[x].Get() | 0xFF000000u;
            }
        }
    }
    px::Present(m_parent);
}
