/*
 * Runs one menu session at a time for the whole program: a left press on a title starts it,
 * pointer and key messages steer it, and Finish ends it. MenuTrackMsg turns a mouse point into
 * desktop coordinates and passes it to the move, press or release step, which tests the bar's
 * titles first and then the open pull-downs. All steps share one Tracking, whose levels run from
 * the title's pull-down to the deepest submenu. The bar's window learns of it through posted
 * messages, and the calls for changed or vanished menus and windows keep the session in step.
 */
#include "platform/MenuBar.h"

#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/MenuPainter.h"

#include <algorithm>
#include <vector>

namespace px {
namespace {

constexpr const char* kPopupClass = "menu pull-down [px]";
// What kWmMenuSelect carries when the menus close.
constexpr uint32_t kMenuClosed = 0xFFFF0000u;

// One open pull-down.
struct Level {
    // The item rectangles in the layout count from the window's top left, so they must be offset
    // by its desktop position before a desktop point is tested against them. A hot of -1 means no
    // highlight.
    Menu menu = kNoMenu;
    Window window = kNoWindow;
    PopupLayout layout;
    int32_t hot = -1;
};

// While active, levels may still be empty, since a greyed title or one without a submenu opens
// nothing. Otherwise the first level belongs to the title, and each later one was opened from an
// item of the level before it.
struct Tracking {
    bool active = false;
    Window bar = kNoWindow;
    Menu menu = kNoMenu;
    // The highlighted title.
    int32_t title = -1;
    std::vector<Level> levels;
};

Tracking& T()
{
    static Tracking tracking;
    return tracking;
}

bool Inside(const tagRECT& r, const tagPOINT& p)
{
    // Right and bottom are exclusive, so neighbours sharing an edge never both match: with left 10
    // and right 50, x 49 is inside and x 50 is not. An empty rectangle holds no point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

tagRECT Offset(const tagRECT& r, int32_t dx, int32_t dy)
{
    return tagRECT {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The bar's titles on the desktop.
std::vector<tagRECT> TitlesOnDesktop(Window window)
{
    tagRECT at;
    const Menu menu = GetMenu(window);
    if (menu == kNoMenu || !WinRect(window, at))
        return {};
    std::vector<tagRECT> titles = MenuBarLayout(menu, MenuBarStrip(window));
    for (tagRECT& r : titles)
        r = Offset(r, at.left, at.top);
    return titles;
}

int32_t HitTitle(Window window, const tagPOINT& p)
{
    const tagRECT strip = MenuBarStrip(window);
    tagRECT at;
    if (!WinRect(window, at) || !Inside(Offset(strip, at.left, at.top), p))
        return -1;
    const std::vector<tagRECT> titles = TitlesOnDesktop(window);
    for (size_t i = 0; i < titles.size(); ++i)
        if (Inside(titles[i], p))
            return int32_t(i);
    return -1;
}

uint32_t Loword(uint32_t v)
{
    return v & 0xFFFFu;
}

// Posts the highlight of the item at the position of the menu.
void PostSelect(Menu menu, int32_t position)
{
    MenuItem item;
    if (!GetMenuItem(menu, position, item))
        return;
    const uint32_t flags = (item.flags & 0xFFu) | kMfHilite | kMfMouseSelect;
    // A pop-up item is named by its position, any other by the low 16 bits of its identifier, so
    // 0x12345 travels as 0x2345 and leaves the high word to the flags.
    const uint32_t low = item.submenu != kNoMenu ? uint32_t(position) : Loword(item.id);
    PostMsg(T().bar, kWmMenuSelect, (flags << 16) | low, int32_t(menu));
}

bool Choosable(const MenuItem& item)
{
    return !(item.flags & (kMfSeparator | kMfGrayed | kMfDisabled)) && item.submenu == kNoMenu;
}

void InvalidateLevel(const Level& level)
{
    InvalidateWin(level.window, nullptr);
}

// Closes the pull-downs from the level on.
void CloseFrom(size_t level)
{
    Tracking& t = T();
    while (t.levels.size() > level) {
        // The level leaves the list before its window is destroyed, so a MenuTrackWindowGone for
        // that window no longer finds it and does not end the whole session.
        const Window window = t.levels.back().window;
        t.levels.pop_back();
        DestroyWin(window);
    }
}

int32_t PopupProc(Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message != kWmPaint)
        return DefWindowProc(window, message, wParam, lParam);
    tagRECT paint;
    BeginPaint(window, paint);
    for (Level& level : T().levels) {
        if (level.window != window)
            continue;
        // The application may have changed the items since the pull-down opened.
        level.layout = MenuPopupLayout(level.menu);
        // With fewer items than before the highlight moves to the last one, and to -1 when none is
        // left.
        level.hot = std::min(level.hot, int32_t(level.layout.items.size()) - 1);
        tagRECT at;
        WinRect(window, at);
        // The pull-down keeps its top left and only takes the new size. The surface is asked for
        // afterwards, so that the painting uses the one that belongs to the resized window.
        if (at.right - at.left != level.layout.width || at.bottom - at.top != level.layout.height)
            SetWinPos(window, at.left, at.top, level.layout.width, level.layout.height, false);
        if (CArgbSurface* surface = WinSurface(window))
            PaintMenuPopup(*surface, level.menu, level.layout, level.hot);
        break;
    }
    EndPaint(window);
    return 0;
}

// Opens the pull-down of the menu with its top left at the desktop point, kept inside the work area.
void Open(Menu menu, int32_t position, tagPOINT at, const tagRECT* beside)
{
    // Registration runs once, at the first pull-down, and its result is kept: after a failure no
    // pull-down opens.
    static const bool registered = RegisterWindowClass(kPopupClass, &PopupProc);
    if (!registered)
        return;
    Tracking& t = T();
    PostMsg(t.bar, kWmInitMenuPopup, uint32_t(menu), int32_t(Loword(uint32_t(position))));
    Level level;
    level.menu = menu;
    level.layout = MenuPopupLayout(menu);
    const tagRECT work = WorkArea();
    // A pull-down too wide for the space moves left to the work area's edge, but a submenu flips
    // to the other side of its parent. With the right edge at 1000 and a width of 200, x 900
    // becomes 800; a submenu whose parent starts at 700 goes to 500.
    if (at.x + level.layout.width > work.right)
        at.x = beside ? beside->left - level.layout.width : work.right - level.layout.width;
    if (at.y + level.layout.height > work.bottom)
        at.y = work.bottom - level.layout.height;
    // Clamped last, so a pull-down larger than the work area still shows its top left corner.
    at.x = std::max(at.x, work.left);
    at.y = std::max(at.y, work.top);
    level.window
        = CreateWin(kPopupClass, "", at.x, at.y, level.layout.width, level.layout.height, false, true, t.bar);
    // Nothing is recorded without a window, so each level in the list has one.
    if (level.window == kNoWindow)
        return;
    SetWinLayer(level.window, Layer::kMenu);
    // Recorded before it is shown, because PopupProc finds what to draw by looking the window up
    // in the levels.
    t.levels.push_back(level);
    ShowWin(level.window, true);
    RaiseWin(level.window);
}

// Highlights the title and opens its pull-down.
void SelectTitle(int32_t title)
{
    Tracking& t = T();
    // The old title's pull-downs go first, so the new one always becomes level 0.
    CloseFrom(0);
    t.title = title;
    PaintWindowMenuBar(t.bar);
    PostSelect(t.menu, title);
    MenuItem item;
    if (!GetMenuItem(t.menu, title, item) || item.submenu == kNoMenu
        || (item.flags & (kMfGrayed | kMfDisabled)))
        return;
    const std::vector<tagRECT> titles = TitlesOnDesktop(t.bar);
    if (size_t(title) < titles.size())
        Open(item.submenu, title, tagPOINT {titles[size_t(title)].left, titles[size_t(title)].bottom},
            nullptr);
}

// Ends tracking; a chosen identifier is sent as a command after the menus closed.
void Finish(const uint32_t* chosen)
{
    Tracking& t = T();
    if (!t.active)
        return;
    // The bar is copied because the reset below clears it. Resetting before the repaint makes
    // PaintWindowMenuBar draw the bar without a highlighted title.
    const Window bar = t.bar;
    CloseFrom(0);
    t = Tracking();
    PaintWindowMenuBar(bar);
    PostMsg(bar, kWmMenuSelect, kMenuClosed, 0);
    if (chosen)
        PostMsg(bar, kWmCommand, *chosen, 0);
}

void Start(Window window, int32_t title)
{
    Tracking& t = T();
    t.active = true;
    t.bar = window;
    t.menu = GetMenu(window);
    PostMsg(window, kWmInitMenu, uint32_t(t.menu), 0);
    SelectTitle(title);
}

// The deepest open pull-down holding the point, with the item there (-1 for its frame or a gap).
bool HitPopup(const tagPOINT& p, size_t& level, int32_t& item)
{
    const Tracking& t = T();
    // Searched from the deepest level down, because a submenu pushed back into the work area can
    // cover its parent. With three levels i takes 2, 1 and 0.
    for (size_t i = t.levels.size(); i-- > 0;) {
        tagRECT at;
        if (!WinRect(t.levels[i].window, at) || !Inside(at, p))
            continue;
        level = i;
        item = -1;
        const std::vector<tagRECT>& items = t.levels[i].layout.items;
        for (size_t k = 0; k < items.size(); ++k)
            if (Inside(Offset(items[k], at.left, at.top), p))
                item = int32_t(k);
        return true;
    }
    return false;
}

// Moves the highlight of the pull-down to the item, opening a submenu to the side.
void Highlight(size_t index, int32_t position)
{
    Tracking& t = T();
    Level& level = t.levels[index];
    MenuItem item;
    // A separator, or a position without an item such as the -1 HitPopup gives for a frame, counts
    // as no highlight.
    const bool real = GetMenuItem(level.menu, position, item) && !(item.flags & kMfSeparator);
    const int32_t hot = real ? position : -1;
    // Staying on the same item must change nothing, or each small move would close and reopen its
    // submenu.
    if (hot == level.hot)
        return;
    CloseFrom(index + 1);
    Level& same = t.levels[index];
    same.hot = hot;
    InvalidateLevel(same);
    if (hot < 0)
        return;
    PostSelect(same.menu, hot);
    if (item.submenu == kNoMenu || (item.flags & (kMfGrayed | kMfDisabled)))
        return;
    tagRECT at;
    WinRect(same.window, at);
    const tagRECT r = Offset(same.layout.items[size_t(hot)], at.left, at.top);
    // Spans the whole width of the pull-down rather than the item's, so a flipped submenu lies
    // clear of its parent. For a parent from 300 to 500 and a submenu 150 wide, the flipped left
    // edge is 150.
    const tagRECT beside {at.left, r.top, at.right, r.bottom};
    Open(item.submenu, hot, tagPOINT {at.right, r.top - 2}, &beside);
}

void TrackMove(const tagPOINT& p)
{
    Tracking& t = T();
    const int32_t title = HitTitle(t.bar, p);
    if (title >= 0) {
        if (title != t.title)
            SelectTitle(title);
        return;
    }
    size_t level = 0;
    int32_t item = -1;
    if (HitPopup(p, level, item)) {
        Highlight(level, item);
        return;
    }
    // Off every menu: the deepest pull-down loses its highlight unless it has a submenu open.
    if (!t.levels.empty() && t.levels.back().hot >= 0) {
        t.levels.back().hot = -1;
        InvalidateLevel(t.levels.back());
    }
}

void TrackPress(const tagPOINT& p)
{
    Tracking& t = T();
    const int32_t title = HitTitle(t.bar, p);
    if (title >= 0) {
        // A second press on the open title closes the menus.
        if (title == t.title) {
            Finish(nullptr);
            return;
        }
        SelectTitle(title);
        return;
    }
    size_t level = 0;
    int32_t item = -1;
    if (HitPopup(p, level, item)) {
        // A press only highlights; the choice is made by TrackRelease when the button goes up.
        Highlight(level, item);
        return;
    }
    Finish(nullptr);
}

void TrackRelease(const tagPOINT& p)
{
    Tracking& t = T();
    const int32_t title = HitTitle(t.bar, p);
    if (title >= 0) {
        MenuItem item;
        // A title without a submenu acts as a command of its own, chosen on release like an item
        // of a pull-down.
        if (GetMenuItem(t.menu, title, item) && item.submenu == kNoMenu) {
            if (Choosable(item))
                Finish(&item.id);
            else
                Finish(nullptr);
        }
        // A pull-down opened by a click stays open for the next one.
        return;
    }
    size_t level = 0;
    int32_t position = -1;
    MenuItem item;
    if (HitPopup(p, level, position) && GetMenuItem(t.levels[level].menu, position, item)) {
        // A release on an item that opens a submenu keeps the menus open, so the user can go on
        // into it.
        if (item.submenu != kNoMenu && !(item.flags & (kMfGrayed | kMfDisabled)))
            return;
        if (Choosable(item))
            Finish(&item.id);
        else
            Finish(nullptr);
        return;
    }
    Finish(nullptr);
}

// Message points count from the window that got the message, which may be the bar's window or a
// pull-down, so the hit tests all work on desktop points.
tagPOINT DesktopPoint(const Msg& msg)
{
    tagPOINT p {PointX(msg.lParam), PointY(msg.lParam)};
    ClientToScreen(msg.window, p);
    return p;
}

bool IsMouse(uint32_t m)
{
    return m >= kWmMouseFirst && m <= kWmMouseLast;
}

bool IsKey(uint32_t m)
{
    return m >= kWmKeyFirst && m <= kWmKeyLast;
}

} // namespace

tagRECT MenuBarStrip(Window window)
{
    tagRECT at;
    if (!WinRect(window, at) || at.bottom - at.top < kCaptionHeight + kMenuHeight)
        return {};
    return tagRECT {0, kCaptionHeight, at.right - at.left, kCaptionHeight + kMenuHeight};
}

void PaintWindowMenuBar(Window window)
{
    const Menu menu = GetMenu(window);
    CArgbSurface* surface = WinSurface(window);
    const tagRECT strip = MenuBarStrip(window);
    if (menu == kNoMenu || !surface || strip.right <= strip.left)
        return;
    const Tracking& t = T();
    // The highlight is drawn only on the bar being tracked; other windows' bars are painted
    // without one.
    PaintMenuBar(*surface, strip, menu, t.active && t.bar == window ? t.title : -1);
    Present(window);
}

bool MenuTrackMsg(const Msg& msg)
{
    Tracking& t = T();
    if (!t.active) {
        if (msg.message != kWmLButtonDown || GetMenu(msg.window) == kNoMenu)
            return false;
        const tagRECT strip = MenuBarStrip(msg.window);
        const tagPOINT at {PointX(msg.lParam), PointY(msg.lParam)};
        if (!Inside(strip, at))
            return false;
        // A press on the strip beyond the last title starts nothing, yet is still taken from the
        // window.
        if (const int32_t title = HitTitle(msg.window, DesktopPoint(msg)); title >= 0)
            Start(msg.window, title);
        return true;
    }
    if (IsKey(msg.message)) {
        if (msg.message == kWmKeyDown && msg.wParam == kKeyEscape) {
            // Escape closes one level at a time: with three open, two stay. The test for an empty
            // list keeps the unsigned size from wrapping below zero. Once no level is left the
            // session ends.
            CloseFrom(t.levels.empty() ? 0 : t.levels.size() - 1);
            if (t.levels.empty()) {
                Finish(nullptr);
                // The Escape that ends the menus is theirs to the end: its character (made before it
                // came here) and its release would reach the window under them.
                SpendKeyStroke(kKeyEscape);
            }
        }
        return true;
    }
    // Messages that are neither key nor mouse, such as the paints of the pull-downs, go on to
    // their windows during tracking.
    if (!IsMouse(msg.message))
        return false;
    const tagPOINT p = DesktopPoint(msg);
    switch (msg.message) {
    case kWmMouseMove:
        TrackMove(p);
        break;
    case kWmLButtonDown:
        TrackPress(p);
        break;
    case kWmLButtonUp:
        TrackRelease(p);
        break;
    case kWmRButtonDown:
    case kWmMButtonDown:
        // The other buttons choose nothing: on a title or a pull-down the press is swallowed,
        // anywhere else it closes the menus.
        if (HitTitle(t.bar, p) < 0) {
            size_t level = 0;
            int32_t item = -1;
            if (!HitPopup(p, level, item))
                Finish(nullptr);
        }
        break;
    default:
        break;
    }
    return true;
}

bool MenuTracking()
{
    return T().active;
}

void EndMenuTracking()
{
    Finish(nullptr);
}

Window MenuPopupWindow(Menu menu)
{
    for (const Level& level : T().levels)
        if (level.menu == menu)
            return level.window;
    return kNoWindow;
}

bool GetMenuItemRect(Window window, Menu menu, int32_t position, tagRECT& rect)
{
    // A window without a menu would match a request for kNoMenu, hence the second test.
    if (menu == GetMenu(window) && menu != kNoMenu) {
        const std::vector<tagRECT> titles = TitlesOnDesktop(window);
        if (position < 0 || size_t(position) >= titles.size())
            return false;
        rect = titles[size_t(position)];
        return true;
    }
    for (const Level& level : T().levels) {
        tagRECT at;
        if (level.menu != menu || position < 0 || size_t(position) >= level.layout.items.size()
            || !WinRect(level.window, at))
            continue;
        rect = Offset(level.layout.items[size_t(position)], at.left, at.top);
        return true;
    }
    return false;
}

void MenuTrackChanged(Menu menu)
{
    for (Level& level : T().levels)
        if (level.menu == menu) {
            level.layout = MenuPopupLayout(menu);
            // With the fifth item highlighted (4) and three items left, the highlight becomes 2; a
            // highlight of -1 stays -1.
            level.hot = std::min(level.hot, int32_t(level.layout.items.size()) - 1);
            InvalidateLevel(level);
        }
}

void MenuTrackMenuGone(Menu menu)
{
    const Tracking& t = T();
    if (!t.active)
        return;
    bool shown = t.menu == menu;
    for (const Level& level : t.levels)
        shown = shown || level.menu == menu;
    // Called only after the loop, because Finish empties the very list the loop walks.
    if (shown)
        Finish(nullptr);
}

void MenuTrackWindowGone(Window window)
{
    const Tracking& t = T();
    if (!t.active)
        return;
    // Losing either the bar's window or one of the pull-downs ends the session; other windows
    // leave it alone.
    bool ours = t.bar == window;
    for (const Level& level : t.levels)
        ours = ours || level.window == window;
    if (ours)
        Finish(nullptr);
}

} // namespace px
