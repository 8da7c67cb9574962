/*
 * Runs pop-up menus in nested message loops and draws them itself. Track measures the entries,
 * makes a bitmap and calls RunWindow_, which opens a window and loops until the menu has ended.
 * Hover_ handles highlight, scrolling and submenu timing; Choose_ records a key or calls Track on
 * a submenu, so each open submenu has a loop inside its parent's. Open menus share a table of
 * slots, parents below their submenus, through which messages find their menu and CloseAfter_ ends
 * them. Painting goes to the memory bitmap first, and Present_ copies that to the window.
 */
#include "application/ui/ScrollingMenu.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/GdiDC.h"
#include "platform/GdiPolygon.h"
#include "platform/HeadlessInput.h"
#include "platform/InputWait.h"
#include "platform/StopSignal.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <new>

int32_t CScrollingMenu::depth_ = 0;
intptr_t CScrollingMenu::outerOwner_ = -1;
// One invisible window that owns the menu windows; made by the first Track and destroyed when the
// outermost one ends.
intptr_t CScrollingMenu::hiddenOwner_ = px::kNoWindow;
// Runs parallel to g_menus: a slot's window counts only while g_menus has a menu there.
intptr_t CScrollingMenu::openWindows_[kMaxOpenWindows] = {};
// Set once the button has been pressed in a menu or dragged; letting go outside the menus then
// closes them.
bool CScrollingMenu::drag_ = false;
CScrollingMenu::TurnHook CScrollingMenu::turnHook_ = nullptr;
CResourceEnv* CScrollingMenu::textEnv_ = nullptr;

namespace {

constexpr const char* kMenuClass = "T55ScrollingMenu";
// The longest wait of a turn of the menu loop.
constexpr uint32_t kHoverWaitMs = 10;
constexpr const char* kOwnerClass = "T55ScrollingMenuOwner";
constexpr const char* kFace = "DejaVu Sans";
constexpr uint32_t kKeyReturn = 0x0D;
constexpr uint32_t kFrameColour = 0xFF808080u;
// A press or hold moving this far from the opening point starts a drag.
constexpr int32_t kDragDistance = 5;

// The menus open now, one per slot of the table of open windows.
CScrollingMenu* g_menus[CScrollingMenu::kMaxOpenWindows] = {};

px::COLORREF RefOf(uint32_t argb)
{
    return px::Rgb((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

bool Inside(const tagRECT& r, tagPOINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int32_t PointDistance(tagPOINT a, tagPOINT b)
{
    const double dx = double(a.x) - b.x;
    const double dy = double(a.y) - b.y;
    // Cut to a whole number: a move of (3, 5) is 5.83, gives 5 and does not pass kDragDistance
    // yet.
    return int32_t(std::sqrt(dx * dx + dy * dy));
}

uint32_t Now()
{
    // Callers subtract two readings as unsigned numbers, which stays right when the counter wraps:
    // 0x10 - 0xFFFFFFF0 is 32.
    return CTimer::MilliSeconds();
}

tagPOINT Cursor()
{
    tagPOINT p;
    px::HeadlessCursor(p.x, p.y);
    return p;
}

int32_t DefProc(intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

// The open menu window under a desktop point, the last opened first; kNoWindow for any other.
intptr_t MenuWindowAt(tagPOINT p)
{
    // From the top slot down, because a submenu overlaps the edge of its parent and lies in front
    // of it.
    for (int32_t slot = CScrollingMenu::kMaxOpenWindows - 1; slot >= 0; --slot) {
        const intptr_t window = CScrollingMenu::OpenWindow(slot);
        tagRECT r;
        if (window != px::kNoWindow && px::WinRect(window, r) && Inside(r, p))
            return window;
    }
    return px::kNoWindow;
}

bool IsMenuWindow(intptr_t window)
{
    // Empty slots read as kNoWindow, so without the test kNoWindow itself would pass for a menu.
    for (int32_t slot = 0; slot < CScrollingMenu::kMaxOpenWindows; ++slot)
        if (window != px::kNoWindow && CScrollingMenu::OpenWindow(slot) == window)
            return true;
    return false;
}

} // namespace

void CScrollingMenu::MenuOpened(intptr_t owner)
{
    if (depth_++ == 0)
        outerOwner_ = owner;
}

void CScrollingMenu::MenuClosed()
{
    if (depth_ > 0 && --depth_ == 0)
        outerOwner_ = -1;
}

intptr_t CScrollingMenu::OpenWindow(int32_t slot)
{
    if (slot < 0 || slot >= kMaxOpenWindows || !g_menus[slot])
        return px::kNoWindow;
    return openWindows_[slot];
}

CScrollingMenu::CScrollingMenu()
{
    if (hiddenOwner_ == px::kNoWindow)
        for (CScrollingMenu*& menu : g_menus)
            menu = nullptr;
    m_memoryDC.reset(CGdiDC::CreateCompatible(nullptr));
    // Without room for the style the menu is not ready, and every use asks first.
    static_cast<void>(
        PoolCreateOwned(m_style, C22Matrix(kTextPixels, 0, 0, kTextPixels), CImVector(kTextColour)));
    // Texts need the interface face of the application's resource file; without it rows show no text.
    CResourceEnv* env = textEnv_ ? textEnv_ : CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (m_style && env && env->IsValid())
        static_cast<void>(m_style->SetFont(*env, kFace, 1));
    m_fontHeight = int32_t(std::ceil(kTextPixels * 1.17f));
    // A missing font does not count against being ready; the rows are then drawn without text.
    m_ready = m_memoryDC != nullptr && m_style != nullptr;
}

CScrollingMenu::~CScrollingMenu()
{
    // A slot left pointing here would hand messages to a destroyed menu.
    for (int32_t slot = 0; slot < kMaxOpenWindows; ++slot)
        if (g_menus[slot] == this)
            g_menus[slot] = nullptr;
    // Track can fail after making the hidden window, which then stays until a later Track or this
    // destructor destroys it.
    if (depth_ == 0 && hiddenOwner_ != px::kNoWindow) {
        px::DestroyWin(hiddenOwner_);
        hiddenOwner_ = px::kNoWindow;
    }
}

bool CScrollingMenu::AddEntry(int32_t key, const char* text, const SMenuEntry& look)
{
    const bool checked = look.checked;
    const bool disabled = look.disabled;
    CScrollingMenu* submenu = look.submenu;
    const uint32_t* colour = look.colour;
    // Key 0 means that nothing was chosen, so an entry's key must be positive.
    if (!m_ready || key <= 0)
        return false;
    try {
        SEntry entry;
        entry.key = key;
        if (text)
            entry.text = text;
        entry.separator = text ? 0 : 1;
        entry.checked = checked ? 1 : 0;
        entry.disabled = disabled ? 1 : 0;
        // A plain pointer, so the submenu must live as long as this entry can be tracked.
        entry.submenu = submenu;
        if (colour) {
            entry.hasColour = 1;
            entry.red = uint8_t(*colour >> 16);
            entry.green = uint8_t(*colour >> 8);
            entry.blue = uint8_t(*colour);
        }
        m_entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CScrollingMenu::ClearEntries()
{
    m_entries.clear();
    // The old index would point past the emptied list.
    m_highlighted = -1;
}

CScrollingMenu::SEntry* CScrollingMenu::Entry_(int32_t key)
{
    for (SEntry& entry : m_entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

bool CScrollingMenu::AttachSubmenu(int32_t key, CScrollingMenu* submenu)
{
    if (!submenu || !submenu->m_ready)
        return false;
    // A menu has one window and one tracking state, so it may hang from one entry of this menu at
    // most.
    for (const SEntry& entry : m_entries)
        if (entry.submenu == submenu)
            return false;
    SEntry* entry = Entry_(key);
    if (!entry)
        return false;
    entry->submenu = submenu;
    return true;
}

// With write nonzero the value is stored in the entry, otherwise it is filled from it; an unknown
// key leaves both alone.
bool CScrollingMenu::AccessChecked(int32_t write, int32_t key, uint8_t& value)
{
    SEntry* entry = Entry_(key);
    if (!entry)
        return false;
    if (write)
        entry->checked = value;
    else
        value = entry->checked;
    return true;
}

bool CScrollingMenu::AccessDisabled(int32_t write, int32_t key, uint8_t& value)
{
    SEntry* entry = Entry_(key);
    if (!entry)
        return false;
    if (write)
        entry->disabled = value;
    else
        value = entry->disabled;
    return true;
}

int32_t CScrollingMenu::TextWidth_(const std::string& text) const
{
    if (text.empty() || !m_style || !m_style->Font())
        return 0;
    const CiRect b = m_style->Bounds(text.c_str(), C2Vector(0, 0), CIntlSupport::kSystem8Bit);
    return b.right - b.left;
}

int32_t CScrollingMenu::FrameSize_() const
{
    return m_dialogFrame ? px::kDialogFrame : px::kBorder;
}

// Blocks until the menu is closed. Null means that it could not be shown, and result is then
// untouched; closing without a choice returns this menu with result 0. A choice in a submenu
// returns that submenu, however deep, with its key.
CScrollingMenu* CScrollingMenu::Track(intptr_t owner, int32_t x, int32_t y, int32_t* result, int32_t maxWidth,
    int32_t extraHeight, int32_t direction, int32_t blinks, bool* inSubmenu)
{
    if (!m_ready || owner == px::kNoWindow || !result || maxWidth < 0 || extraHeight < 0 || m_entries.empty())
        return nullptr;
    m_rowHeight = std::max(kMenuRowHeight, m_fontHeight) + extraHeight;
    m_direction = direction;
    m_extraHeight = extraHeight;
    m_blinks = blinks;
    m_chosenKey = 0;
    m_hoverStarted = false;
    m_hoveredRow = 0;
    m_hoveredSince = 0;
    m_highlightedRow = 0;
    m_choiceInSubmenu = false;
    m_choiceMenu = this;
    m_opening = tagPOINT {x, y};
    px::ClientToScreen(owner, m_opening);

    if (hiddenOwner_ == px::kNoWindow) {
        px::RegisterWindowClass(kOwnerClass, &DefProc);
        hiddenOwner_ = px::CreateWin(kOwnerClass, "", 0, 0, 0, 0, false, false, px::kNoWindow);
        if (hiddenOwner_ == px::kNoWindow)
            return nullptr;
    }
    int32_t widest = 0;
    for (const SEntry& entry : m_entries)
        widest = std::max(widest, TextWidth_(entry.text));
    // A square as wide as a row is high goes on each side, for the check mark and the arrow: rows
    // of 20 and a text of 100 give 140.
    m_contentWidth = std::min(widest + 2 * m_rowHeight, maxWidth);
    const tagRECT screen = px::WorkArea();
    const int32_t screenHeight = screen.bottom - screen.top;
    const int64_t allRows = int64_t(m_rowHeight) * EntryCount();
    // Cut to whole rows: a work area 1050 high with rows of 20 leaves 1040, or 52 rows. The
    // product is 64 bits wide so that a long list cannot overflow it.
    const int32_t height = int32_t(std::min<int64_t>(screenHeight - screenHeight % m_rowHeight, allRows));
    BITMAPINFOHEADER header;
    header.biSize = 40;
    header.biWidth = m_contentWidth;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    m_bitmap.reset(m_contentWidth > 0 && height > 0 ? CGdiSection::Create(header) : nullptr);
    // Tested before MenuOpened, so the depth needs no undoing.
    if (!m_bitmap)
        return nullptr;
    m_memoryDC->SelectBitmap(m_bitmap.get());

    MenuOpened(owner);
    // Hover_ and Choose_ of the parent read m_open to see whether this submenu is already up.
    m_open = true;
    const bool shown = RunWindow_();
    m_open = false;
    MenuClosed();
    // The windows of the enclosing menus were made with the hidden owner, so a nested Track leaves
    // it alone.
    if (depth_ == 0) {
        px::DestroyWin(hiddenOwner_);
        hiddenOwner_ = px::kNoWindow;
        drag_ = false;
    }
    // The bitmap leaves the DC before it is deleted, or the DC would keep a dangling pointer to
    // it.
    m_memoryDC->SelectBitmap(nullptr);
    m_bitmap.reset();
    if (!shown)
        return nullptr;
    *result = m_chosenKey;
    if (inSubmenu)
        *inSubmenu = m_choiceInSubmenu;
    return m_choiceMenu;
}

int32_t CScrollingMenu::WindowProc_(intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    // One procedure serves all menus. A window not yet in the table, or already taken out by
    // Close_, gets the default handling.
    CScrollingMenu* menu = MenuOf_(window);
    if (!menu)
        return px::DefWindowProc(window, message, wParam, lParam);
    const tagPOINT screen = Cursor();
    switch (message) {
    case px::kWmMouseMove:
        if (px::MouseButtonDown(0))
            drag_ = true;
        menu->Hover_(screen);
        return 0;
    case px::kWmLButtonDown:
        drag_ = true;
        return 0;
    // Also reached by the message Hover_ posts to open a submenu; the point is the window's, frame
    // included.
    case px::kWmLButtonUp: {
        tagPOINT p {px::PointX(lParam), px::PointY(lParam)};
        px::ClientToScreen(window, p);
        menu->Choose_(p);
        return 0;
    }
    case px::kWmSysKeyDown:
        CloseAll_();
        return 0;
    case px::kWmMouseActivate:
        return px::kMaNoActivate;
    case px::kWmClose:
        menu->Close_();
        return 0;
    default:
        return px::DefWindowProc(window, message, wParam, lParam);
    }
}

CScrollingMenu* CScrollingMenu::MenuOf_(intptr_t window)
{
    for (int32_t slot = 0; slot < kMaxOpenWindows; ++slot)
        if (g_menus[slot] && openWindows_[slot] == window)
            return g_menus[slot];
    return nullptr;
}

int32_t CScrollingMenu::Slot_() const
{
    for (int32_t slot = 0; slot < kMaxOpenWindows; ++slot)
        if (g_menus[slot] == this)
            return slot;
    return -1;
}

bool CScrollingMenu::RunWindow_()
{
    px::RegisterWindowClass(kMenuClass, &WindowProc_);
    m_window = px::CreateWin(kMenuClass, "", m_opening.x, m_opening.y, 1, 1, false, true, hiddenOwner_);
    if (m_window == px::kNoWindow)
        return false;
    px::SetWinLayer(m_window, px::Layer::kMenu);
    m_ended = false;
    // The lowest free slot. The menus already open fill the slots below, which puts a submenu
    // above its parent, as CloseAfter_ and SubmenuOpenAfter_ expect.
    int32_t slot = 0;
    while (slot < kMaxOpenWindows && g_menus[slot])
        ++slot;
    if (slot == kMaxOpenWindows) {
        // No room for another window: it closes at once, choosing nothing.
        px::DestroyWin(m_window);
        m_window = px::kNoWindow;
        return true;
    }
    g_menus[slot] = this;
    openWindows_[slot] = m_window;
    m_timerRunning = false;
    m_closing = false;
    Place_();
    m_timerRunning = true;
    // Remembered so that the parent menu or the program's window is active again afterwards.
    const intptr_t previousActive = px::ActiveWin();
    px::SetActiveWin(m_window);
    px::SetFocusWin(m_window);

    // The nested loop: every turn reads the queue, then gives each open menu its hover pass.
    while (!m_ended) {
        if (turnHook_)
            turnHook_();
        px::PumpSdl();
        px::Msg msg;
        // Any message can end the menu, and one that opens a submenu returns after that submenu's
        // loop, so m_ended is tested before each read.
        while (!m_ended && px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
            const bool press = msg.message == px::kWmLButtonDown || msg.message == px::kWmRButtonDown
                || msg.message == px::kWmMButtonDown;
            if (press && !IsMenuWindow(msg.window)) {
                // Activating another window closes every menu; the press goes nowhere.
                CloseAll_();
                continue;
            }
            if (msg.message == px::kWmQuit) {
                // Posted again for the program's own loop; the menus end first, including those
                // whose loops enclose this one.
                px::PostMsg(msg.window, msg.message, msg.wParam, msg.lParam);
                CloseAll_();
                break;
            }
            if (msg.message == px::kWmKeyDown && (msg.wParam == px::kKeyEscape || msg.wParam == kKeyReturn)) {
                // These keys reach the menus whichever window has the keyboard focus (a window
                // manager keeps it on the owner), also when the key is up again before the turn's
                // look at the keyboard. The rest of the stroke is the menus' too: the window under
                // them never sees its release.
                const tagPOINT at = Cursor();
                px::SpendKeyStroke(msg.wParam);
                if (msg.wParam == px::kKeyEscape)
                    CloseAll_();
                else if (CScrollingMenu* under = MenuOf_(MenuWindowAt(at)))
                    under->Choose_(at);
                continue;
            }
            if (msg.message == px::kWmLButtonUp && !IsMenuWindow(msg.window)) {
                // The press that opened the menu is released to the window it began in: the release
                // counts where the pointer is.
                tagPOINT p {px::PointX(msg.lParam), px::PointY(msg.lParam)};
                px::ClientToScreen(msg.window, p);
                ReleaseAt_(p);
                continue;
            }
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
        }
        // The innermost loop serves all open menus, since the loops of its parents are waiting
        // inside Choose_.
        for (int32_t s = 0; s < kMaxOpenWindows && !m_ended; ++s) {
            CScrollingMenu* open = g_menus[s];
            if (!open || !open->m_timerRunning)
                continue;
            const tagPOINT p = Cursor();
            open->Hover_(p);
            if (px::HeadlessKeyDown(kKeyReturn)) {
                px::SpendKeyStroke(kKeyReturn);
                open->Choose_(p);
            } else if (px::HeadlessKeyDown(px::kKeyEscape)) {
                px::SpendKeyStroke(px::kKeyEscape);
                CloseAll_();
            }
        }
        // A signal to end the program closes the menus; the program's own loop then quits.
        if (!m_ended && px::StopRequested())
            CloseAll_();
        // The hover pass follows the pointer, whose moves wake the wait.
        if (!m_ended)
            px::WaitForInput(kHoverWaitMs);
    }
    // Close_ merely marks the end; the window itself is destroyed here.
    px::DestroyWin(m_window);
    m_window = px::kNoWindow;
    // The window active before may have been destroyed while the loop ran.
    if (px::IsWin(previousActive))
        px::SetActiveWin(previousActive);
    return true;
}

void CScrollingMenu::Place_()
{
    const tagRECT screen = px::WorkArea();
    const int32_t screenHeight = screen.bottom - screen.top;
    const int32_t frame = FrameSize_();
    const int64_t allRows = int64_t(m_rowHeight) * EntryCount();
    // The same sum as in Track, so that the window fits the bitmap made there.
    const int32_t rowsHeight = int32_t(std::min<int64_t>(screenHeight - screenHeight % m_rowHeight, allRows));
    const int32_t width = m_contentWidth + 2 * frame;
    const int32_t height = rowsHeight + 2 * frame;
    int32_t top = m_opening.y;
    // The opening point is the left end, the right end (kOpenLeft) or the middle of the window's
    // top edge.
    int32_t left = m_opening.x;
    if (m_direction == kOpenLeft)
        left = m_opening.x - width;
    else if (m_direction == kOpenCentred)
        left = m_opening.x - width / 2;
    if (top + height > screen.bottom)
        top -= top + height - screen.bottom;
    if (top < screen.top)
        top = screen.top;
    if (left < screen.left) {
        left = screen.left;
        // Submenus inherit the direction through Choose_, so they too open away from the edge that
        // was met.
        m_direction = kOpenRight;
    }
    if (left + width > screen.right) {
        left -= left + width - screen.right;
        m_direction = kOpenLeft;
    }
    m_visibleRows = rowsHeight / m_rowHeight;
    // A menu that scrolls is centred in the height of the screen, whatever the opening point.
    if (m_firstVisible > 0 || m_visibleRows < EntryCount())
        top = screen.top + (screenHeight - height) / 2;
    px::SetWinPos(m_window, left, top, width, height, false);
    px::ShowWin(m_window, true);
    px::RaiseWin(m_window);
    PaintAll_();
}

void CScrollingMenu::Present_()
{
    CArgbSurface* surface = px::WinSurface(m_window);
    if (!surface)
        return;
    CGdiDC dc(surface);
    const int32_t frame = FrameSize_();
    CGdiBrush edge {RefOf(kFrameColour), false};
    const tagRECT outer {0, 0, m_contentWidth + 2 * frame, m_bitmap->Height() + 2 * frame};
    for (int32_t i = 0; i < frame; ++i)
        dc.FrameRect(tagRECT {outer.left + i, outer.top + i, outer.right - i, outer.bottom - i}, &edge);
    dc.BitBlt(frame, frame, m_contentWidth, m_bitmap->Height(), *m_memoryDC, 0, 0);
    px::Present(m_window);
}

void CScrollingMenu::PaintAll_()
{
    for (int32_t row = 1; row <= m_visibleRows; ++row)
        PaintRow_(row, false);
    Present_();
}

// Renders the text into a temporary image of the area's size and copies the pixels into the
// bitmap; without an application, a font or memory the area keeps its plain background.
void CScrollingMenu::DrawText_(
    const std::string& text, const tagRECT& area, uint32_t colour, uint32_t background)
{
    if (text.empty() || !m_style || !m_style->Font() || area.right <= area.left || area.bottom <= area.top)
        return;
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return;
    const int32_t w = area.right - area.left;
    const int32_t h = area.bottom - area.top;
    CImage image {CImCreation(spool, uint32_t(w), uint32_t(h)), CImParms()};
    if (!image.IsValid())
        return;
    {
        CImNavigator nav(&image, {.changed = true});
        if (!nav.IsValid())
            return;
        // Filled first, so that pixels the text leaves free show the row's own colour.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                nav.Row(uint32_t(y))[x] = CImVector(background);
    }
    m_style->SetColor(CImVector(colour));
    const CiRect b = m_style->Bounds(text.c_str(), C2Vector(0, 0), CIntlSupport::kSystem8Bit);
    // Centres the bounds in the height: with bounds from -10 to 2 and h 20, the origin is 4 + 10 =
    // 14 and the text spans 4 to 16.
    const C2Vector origin(float(-b.left), float((h - (b.bottom - b.top)) / 2 - b.top));
    if (m_style->Draw(text.c_str(), origin, &image, CIntlSupport::kSystem8Bit) != 0)
        return;
    CImNavigator nav(&image);
    if (!nav.IsValid())
        return;
    for (int32_t y = 0; y < h; ++y) {
        // Clipped by hand, because the pixels are written straight into the bitmap's memory; alpha
        // is forced to 255.
        const int32_t dy = area.top + y;
        if (dy < 0 || dy >= m_bitmap->Height())
            continue;
        uint32_t* row = m_bitmap->TopRow(dy);
        for (int32_t x = 0; x < w; ++x)
            if (area.left + x >= 0 && area.left + x < m_bitmap->Width())
                row[area.left + x] = 0xFF000000u | nav.Row(uint32_t(y))[x].Get();
    }
}

void CScrollingMenu::PaintRow_(int32_t row, bool show)
{
    const int32_t index = m_firstVisible + row - 1;
    if (row < 1 || row > m_visibleRows || index < 0 || index >= EntryCount())
        return;
    SEntry& entry = m_entries[size_t(index)];
    // Grey wins over the highlight's text colour; a disabled entry still gets the highlight's
    // background, a separator does not.
    const bool greyed = entry.separator || entry.disabled;
    const uint32_t text = greyed ? kGreyTextColour : entry.highlighted ? kHighlightTextColour : kTextColour;
    const uint32_t back = entry.highlighted && !entry.separator ? kHighlightColour : kMenuColour;
    const int32_t top = (row - 1) * m_rowHeight;
    const tagRECT rect {0, top, m_contentWidth, top + m_rowHeight};
    CGdiDC& dc = *m_memoryDC;
    CGdiBrush fill {RefOf(back), false};
    dc.FillRect(rect, &fill);
    CGdiPen pen {RefOf(text)};
    CGdiBrush ink {RefOf(text), false};
    // The old pen and brush go back at the end, since pen and ink are locals that the DC would
    // outlive.
    CGdiPen* oldPen = dc.SelectPen(&pen);
    CGdiBrush* oldBrush = dc.SelectBrush(&ink);
    const tagRECT checkBox {0, top, m_rowHeight, top + m_rowHeight};
    const tagRECT arrowBox {m_contentWidth - m_rowHeight, top, m_contentWidth, top + m_rowHeight};
    const int32_t cy = (rect.top + rect.bottom) / 2;
    // An arrow row shows no entry, and Choose_ refuses it.
    if (IsUpRow_(row)) {
        const int32_t cx = (rect.left + rect.right) / 2;
        const tagPOINT up[3] = {{cx, cy - 2}, {cx - 3, cy + 1}, {cx + 3, cy + 1}};
        px::PolygonFill(dc, up, 3);
    } else if (IsDownRow_(row)) {
        const int32_t cx = (rect.left + rect.right) / 2;
        const tagPOINT down[3] = {{cx, cy + 2}, {cx - 3, cy - 1}, {cx + 3, cy - 1}};
        px::PolygonFill(dc, down, 3);
    } else {
        if (entry.submenu) {
            const int32_t cx = (arrowBox.left + arrowBox.right) / 2;
            const tagPOINT right[3] = {{cx + 2, cy}, {cx - 2, cy - 3}, {cx - 2, cy + 3}};
            px::PolygonFill(dc, right, 3);
        }
        if (entry.separator) {
            CGdiBrush white {px::Rgb(255, 255, 255), false};
            dc.FillRect(tagRECT {rect.left, cy - 1, rect.right, cy}, &ink);
            dc.FillRect(tagRECT {rect.left, cy, rect.right, cy + 1}, &white);
        } else {
            const int32_t cx = (checkBox.left + checkBox.right) / 2;
            if (entry.checked) {
                const int32_t lines[6][4] = {{cx - 2, cy + 1, cx + 4, cy - 5},
                    {cx - 1, cy + 2, cx + 4, cy - 3}, {cx - 1, cy + 1, cx + 4, cy - 4}, {cx, cy, cx - 3, cy},
                    {cx - 2, cy - 1, cx - 3, cy - 1}, {cx - 3, cy, cx - 3, cy - 3}};
                for (const auto& l : lines) {
                    dc.MoveToEx(l[0], l[1], nullptr);
                    dc.LineTo(l[2], l[3]);
                }
            } else if (entry.hasColour) {
                // The black square is one pixel larger on each side and remains as the swatch's
                // outline.
                CGdiBrush black {px::Rgb(0, 0, 0), false};
                CGdiBrush swatch {px::Rgb(entry.red, entry.green, entry.blue), false};
                dc.FillRect(
                    tagRECT {checkBox.left + 2, checkBox.top + 2, checkBox.right - 2, checkBox.bottom - 2},
                    &black);
                dc.FillRect(
                    tagRECT {checkBox.left + 3, checkBox.top + 3, checkBox.right - 3, checkBox.bottom - 3},
                    &swatch);
            }
            DrawText_(
                entry.text, tagRECT {checkBox.right, top, arrowBox.left, top + m_rowHeight}, text, back);
        }
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    if (show)
        Present_();
}

// Gives the 1-based visible row, 0 for none: with rows of 20, y 45 is row 3. Clamping works on the
// height alone.
int32_t CScrollingMenu::RowAt_(tagPOINT client, bool clamp) const
{
    if (client.x < 0 || client.x >= m_contentWidth)
        return 0;
    // Tested before the division, which rounds towards 0 and would put y -5 in row 1.
    if (client.y < 0)
        return clamp ? 1 : 0;
    if (client.y >= m_visibleRows * m_rowHeight)
        return clamp ? m_visibleRows : 0;
    return std::min(client.y / m_rowHeight + 1, m_visibleRows);
}

bool CScrollingMenu::SubmenuOpenAfter_() const
{
    const int32_t slot = Slot_();
    for (int32_t s = slot + 1; slot >= 0 && s < kMaxOpenWindows; ++s)
        if (g_menus[s])
            return true;
    return false;
}

// Called for each mouse move and each turn of the loop. The first part times resting over a row,
// to open or close submenus; the second moves the highlight and scrolls, and is left out when the
// pointer is not over this window.
void CScrollingMenu::Hover_(tagPOINT screen)
{
    if (m_window == px::kNoWindow || m_closing)
        return;
    const int32_t frame = FrameSize_();
    tagPOINT client = screen;
    px::ScreenToClient(m_window, client);
    client.x -= frame;
    client.y -= frame;
    const intptr_t under = MenuWindowAt(screen);
    const uint32_t now = Now();
    const bool button = px::MouseButtonDown(0);
    // Submenu timing.
    {
        const int32_t row = under == m_window ? RowAt_(client, false) : 0;
        if (button && !drag_ && PointDistance(screen, m_opening) > kDragDistance)
            drag_ = true;
        bool settled = false;
        if (under != m_window) {
            m_hoverStarted = false;
            m_hoveredRow = 0;
            if (under == px::kNoWindow && !button && drag_) {
                CloseAll_();
                drag_ = false;
                return;
            }
            settled = true;
        }
        const bool active = px::ActiveWin() == m_window;
        // When another window, such as an open submenu, is active, resting on a row closes the
        // submenus, except on the row whose own submenu is open.
        if (!settled && m_hoverStarted && now - m_hoverStart > kHoverMilliseconds && !active) {
            const int32_t index = m_firstVisible + row - 1;
            const bool openHere = row > 0 && index < EntryCount() && m_entries[size_t(index)].submenu
                && m_entries[size_t(index)].submenu->m_open;
            if (row > 0 && !openHere && row == m_hoveredRow && now - m_hoveredSince > kHoverMilliseconds) {
                // Resting here again: the submenus opened from this menu close.
                CloseAfter_(Slot_());
                px::SetActiveWin(m_window);
                m_hoverStarted = false;
                // Row 0 makes the test further down restart the rest time, so the full delay runs
                // again before the next action.
                m_hoveredRow = 0;
            }
            settled = true;
        }
        if (!settled) {
            if (!m_hoverStarted) {
                m_hoverStart = now;
                m_hoverStarted = true;
            }
            const int32_t index = m_firstVisible + row - 1;
            if (row > 0 && index < EntryCount() && m_entries[size_t(index)].submenu && row == m_hoveredRow
                && now - m_hoveredSince > kHoverMilliseconds && !IsUpRow_(row) && !IsDownRow_(row)) {
                // Posted, not called: Choose_ would run the submenu's whole loop inside this hover
                // pass. The frame is added back because the message carries window coordinates.
                px::PostMsg(m_window, px::kWmLButtonUp, 0, px::PackPoint(client.x + frame, client.y + frame));
                m_hoverStarted = false;
                m_hoveredRow = 0;
            }
        }
        if (row != m_hoveredRow) {
            m_hoveredSince = now;
            m_hoveredRow = row;
        }
    }
    if (under != m_window)
        return;
    // Rows scrolled per hover pass while the pointer is on an arrow row; Shift comes before
    // Control.
    const int32_t step = px::HeadlessKeyDown(px::kKeyShift) ? 10
        : px::HeadlessKeyDown(px::kKeyControl)              ? 5
                                                            : 1;
    // Clamped, so that resting on the frame above or below an arrow row scrolls too.
    const int32_t row = RowAt_(client, true);
    const bool upRow = IsUpRow_(row);
    const bool downRow = IsDownRow_(row);
    const bool inside = client.y >= 0 && client.y < m_visibleRows * m_rowHeight;
    if (m_highlighted >= 0 && (upRow || downRow || row != m_highlightedRow || !inside)) {
        m_entries[size_t(m_highlighted)].highlighted = 0;
        PaintRow_(m_highlightedRow, true);
    }
    if (row == 0) {
        m_highlighted = -1;
        return;
    }
    const int32_t index = m_firstVisible + row - 1;
    if (index >= EntryCount()) {
        m_highlighted = -1;
        return;
    }
    // Moving to another entry closes the submenus at once, without the delay above.
    if (SubmenuOpenAfter_() && index != m_highlighted)
        CloseAfter_(Slot_());
    // Keeps a resting pointer from repainting the row in every pass.
    const bool already = m_highlighted == index && m_entries[size_t(index)].highlighted;
    m_highlighted = index;
    m_highlightedRow = row;
    if (upRow || downRow) {
        // The entry under an arrow is hidden, so none counts as highlighted.
        m_highlighted = -1;
        Scroll_(upRow ? -step : step);
    } else if (inside && !already) {
        m_entries[size_t(index)].highlighted = 1;
        PaintRow_(row, true);
    }
}

void CScrollingMenu::Scroll_(int32_t rows)
{
    // With 60 entries and 52 visible rows, the first one ranges from 0 to 8.
    const int32_t first = std::clamp(m_firstVisible + rows, 0, std::max(0, EntryCount() - m_visibleRows));
    if (first == m_firstVisible)
        return;
    const int32_t change = first - m_firstVisible;
    m_firstVisible = first;
    for (SEntry& entry : m_entries)
        entry.highlighted = 0;
    const int32_t height = m_visibleRows * m_rowHeight;
    const int32_t shift = std::abs(change) * m_rowHeight;
    // Pixels moving down are copied line by line from the bottom, because source and target
    // overlap and going from the top would overwrite lines still to be read.
    if (shift < height) {
        // Move what stays visible, then paint the rows uncovered and the two ends.
        if (change > 0)
            m_memoryDC->BitBlt(0, 0, m_contentWidth, height - shift, *m_memoryDC, 0, shift);
        else
            for (int32_t y = height - 1; y >= shift; --y)
                m_memoryDC->BitBlt(0, y, m_contentWidth, 1, *m_memoryDC, 0, y - shift);
        // Forward by 3 with 10 rows: rows 8 to 10 are uncovered, the old last row lands on 7, and
        // 1, 2, 7, 8, 9 and 10 are painted.
        const int32_t uncovered = std::abs(change);
        // The end row that moved with the rest (an arrow, or the entry under it) is painted again
        // where it landed.
        const int32_t movedEnd = change > 0 ? m_visibleRows - uncovered : 1 + uncovered;
        for (int32_t r = 1; r <= m_visibleRows; ++r)
            if (r == 1 || r == m_visibleRows || (change > 0 ? r > m_visibleRows - uncovered : r <= uncovered)
                || r == 2 || r == m_visibleRows - 1 || r == movedEnd)
                PaintRow_(r, false);
        Present_();
    } else {
        PaintAll_();
    }
}

void CScrollingMenu::Blink_(int32_t row)
{
    SEntry& entry = m_entries[size_t(m_firstVisible + row - 1)];
    auto wait = [] {
        const uint32_t start = Now();
        while (Now() - start < kBlinkMilliseconds)
            if (turnHook_)
                turnHook_();
    };
    for (int32_t i = 0; i < m_blinks; ++i) {
        entry.highlighted = 0;
        PaintRow_(row, true);
        wait();
        entry.highlighted = 1;
        PaintRow_(row, true);
        wait();
    }
    entry.highlighted = 0;
    PaintRow_(row, true);
}

void CScrollingMenu::Choose_(tagPOINT screen)
{
    // While a submenu is open, the choice belongs to it and clicks on its parents do nothing.
    if (m_window == px::kNoWindow || m_closing || SubmenuOpenAfter_())
        return;
    const int32_t frame = FrameSize_();
    tagPOINT client = screen;
    px::ScreenToClient(m_window, client);
    client.x -= frame;
    client.y -= frame;
    const int32_t row = RowAt_(client, false);
    if (row == 0 || IsUpRow_(row) || IsDownRow_(row))
        return;
    const int32_t index = m_firstVisible + row - 1;
    if (index >= EntryCount())
        return;
    SEntry& entry = m_entries[size_t(index)];
    if (!entry.submenu) {
        if (entry.disabled || entry.separator)
            return;
        if (m_blinks > 0)
            Blink_(row);
        m_chosenKey = entry.key;
        drag_ = false;
        CloseAll_();
        return;
    }
    if (entry.disabled || entry.submenu->m_open)
        return;
    // Five pixels inside the edge, so that the submenu overlaps its parent and the pointer crosses
    // no gap.
    const int32_t x = m_direction != kOpenLeft ? m_contentWidth - 5 : 5;
    // Minus the frame here and plus the frame in the call cancel out: row 3 with rows of 20 passes
    // 40. The submenu's own frame then brings its first row level with this one, if both frames
    // are equally thick.
    const int32_t y = (row - 1) * m_rowHeight - frame;
    int32_t key = 0;
    bool deeper = false;
    CScrollingMenu* sub = entry.submenu;
    // Runs the submenu's loop to its end. After a choice, CloseAll_ has already marked this menu
    // as ended too.
    CScrollingMenu* chosen = sub->Track(
        m_window, x + frame, y + frame, &key, 1000, m_extraHeight, m_direction, m_blinks, &deeper);
    // A submenu closed without a choice returns key 0, and this menu's result stays as it was.
    if (chosen && key > 0) {
        m_choiceMenu = chosen;
        m_chosenKey = key;
        m_choiceInSubmenu = true;
    }
}

void CScrollingMenu::ReleaseAt_(tagPOINT screen)
{
    // Without a drag, a release outside the menus is ignored, so the click that opened the menu
    // leaves it up.
    if (CScrollingMenu* under = MenuOf_(MenuWindowAt(screen))) {
        under->Choose_(screen);
    } else if (drag_) {
        drag_ = false;
        CloseAll_();
    }
}

// Takes the menu out of the table and lets its loop run out; a second call does nothing.
void CScrollingMenu::Close_()
{
    if (m_closing)
        return;
    m_timerRunning = false;
    m_closing = true;
    if (const int32_t slot = Slot_(); slot >= 0) {
        g_menus[slot] = nullptr;
        openWindows_[slot] = px::kNoWindow;
    }
    m_ended = true;
}

void CScrollingMenu::CloseAll_()
{
    CloseAfter_(-1);
}

void CScrollingMenu::CloseAfter_(int32_t slot)
{
    // Submenus end before the menus that opened them. SendMsg reaches Close_ through WindowProc_
    // before it returns, so each slot is empty when the next is looked at.
    for (int32_t s = kMaxOpenWindows - 1; s > slot; --s)
        if (g_menus[s])
            px::SendMsg(openWindows_[s], px::kWmClose, 0, 0);
}
