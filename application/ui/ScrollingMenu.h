// The program's own pop-up menu windows. A scrolling menu holds a list of entries and shows them one a
// row in a borderless, always-on-top window drawn into its surface through a device context: rows
// scroll when they do not fit the screen height, the row under the pointer is highlighted, an entry
// may open another scrolling menu beside it, and tracking returns the key of the chosen entry. A
// tracked menu runs a nested loop over the platform queue until a choice is made or every menu
// closed; each turn of that loop is also a hover pass (timed by the application's clock).
// Shared by all menus: how many are being tracked (submenus included), the window that opened the
// outermost one (which counts as the active window while any menu is open), the table of open menu
// windows and the drag flag. Main thread only.
#pragma once

#include "platform/WinGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGdiDC;
class CGdiSection;
class CFoStyle;
class CResourceEnv;

class CScrollingMenu;

// How a scrolling menu entry looks: checked, disabled (greyed), with a submenu, or with a colour
// swatch (0x00RRGGBB).
struct SMenuEntry {
    bool checked = false;
    bool disabled = false;
    CScrollingMenu* submenu = nullptr;
    const uint32_t* colour = nullptr;
};

class CScrollingMenu {
public:
    // Directions of opening: the right edge, the centre or the left edge at the opening point.
    static constexpr int32_t kOpenLeft = 0;
    static constexpr int32_t kOpenCentred = 1;
    static constexpr int32_t kOpenRight = 2;
    static constexpr int32_t kMaxOpenWindows = 100;
    // Resting this long on a row opens its submenu.
    static constexpr uint32_t kHoverMilliseconds = 400;
    static constexpr uint32_t kBlinkMilliseconds = 75;

    // Fixed system colours (0xAARRGGBB) and metrics.
    static constexpr uint32_t kTextColour = 0xFF000000u;
    static constexpr uint32_t kGreyTextColour = 0xFF808080u;
    static constexpr uint32_t kHighlightTextColour = 0xFFFFFFFFu;
    static constexpr uint32_t kMenuColour = 0xFFF0F0F0u;
    static constexpr uint32_t kHighlightColour = 0xFF316AC5u;
    static constexpr int32_t kMenuRowHeight = 19;
    static constexpr float kTextPixels = 12.0f;

    CScrollingMenu();
    virtual ~CScrollingMenu();
    CScrollingMenu(const CScrollingMenu&) = delete;
    CScrollingMenu& operator=(const CScrollingMenu&) = delete;

    // The drawing context was made; nothing is added or shown otherwise.
    bool IsReady() const { return m_ready; }

    // Appends an entry; text null makes a separator. False when not ready or for a key of 0 or
    // below.
    bool AddEntry(int32_t key, const char* text, const SMenuEntry& look = {});
    void ClearEntries();
    // Attaches submenu to the first entry with the key; false when it is not ready, is already
    // attached to an entry of this menu, or no entry has the key.
    bool AttachSubmenu(int32_t key, CScrollingMenu* submenu);
    // Reads (write 0) or writes (write 1) the checked or disabled byte of the first entry with the
    // key; false when none has it.
    bool AccessChecked(int32_t write, int32_t key, uint8_t& value);
    bool AccessDisabled(int32_t write, int32_t key, uint8_t& value);
    int32_t EntryCount() const { return int32_t(m_entries.size()); }

    // Opens the menu at (x, y) of the owner's client area and runs it until it closes. The chosen
    // key (0 for none) goes to *result, whether the choice came from a submenu to *inSubmenu;
    // answers the menu the choice was made in, or null when the window could not be opened.
    CScrollingMenu* Track(intptr_t owner, int32_t x, int32_t y, int32_t* result, int32_t maxWidth,
        int32_t extraHeight, int32_t direction, int32_t blinks, bool* inSubmenu);
    bool ChoiceInSubmenu() const { return m_choiceInSubmenu; }

    // While open: the window, its geometry and scroll state.
    intptr_t Window() const { return m_window; }
    bool IsOpen() const { return m_open; }
    int32_t RowHeight() const { return m_rowHeight; }
    int32_t ContentWidth() const { return m_contentWidth; }
    int32_t VisibleRows() const { return m_visibleRows; }
    int32_t FirstVisible() const { return m_firstVisible; }
    int32_t Direction() const { return m_direction; }

    static int32_t OpenMenuDepth() { return depth_; }
    // -1 while no menu is open.
    static intptr_t OuterOwnerWindow() { return outerOwner_; }
    // Tracking a menu raises the depth; the owner is remembered when the depth rises from 0.
    static void MenuOpened(intptr_t owner);
    // Closing lowers it; at 0 the owner is forgotten.
    static void MenuClosed();
    // The open menu windows in opening order (-1 for a free slot).
    static intptr_t OpenWindow(int32_t slot);
    static bool DragFlag() { return drag_; }
    // Called on every turn of the tracking loop, before the queue is read; tests move the pointer,
    // press keys and advance the clock there.
    using TurnHook = void (*)();
    static void SetTurnHook(TurnHook hook) { turnHook_ = hook; }
    // The resource file whose interface face menus made afterwards set their texts in; null names
    // the application's.
    static void SetTextEnv(CResourceEnv* env) { textEnv_ = env; }

private:
    struct SEntry {
        int32_t key = 0;
        std::string text;
        uint8_t checked = 0;
        uint8_t disabled = 0;
        uint8_t separator = 0;
        uint8_t highlighted = 0;
        CScrollingMenu* submenu = nullptr;
        uint8_t hasColour = 0;
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
    };

    SEntry* Entry_(int32_t key);
    static int32_t WindowProc_(intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam);
    static CScrollingMenu* MenuOf_(intptr_t window);
    int32_t TextWidth_(const std::string& text) const;
    int32_t FrameSize_() const;
    bool RunWindow_();
    void Place_();
    void PaintAll_();
    void PaintRow_(int32_t row, bool show);
    void DrawText_(const std::string& text, const tagRECT& area, uint32_t colour, uint32_t background);
    void Present_();
    // Visible row under a client point: 0 for none (also beside the rows); clamp counts above and
    // below as the first or last row.
    [[nodiscard]] int32_t RowAt_(tagPOINT client, bool clamp) const;
    bool IsUpRow_(int32_t row) const { return row == 1 && m_firstVisible > 0; }
    bool IsDownRow_(int32_t row) const
    {
        return row == m_visibleRows && m_firstVisible + m_visibleRows < EntryCount();
    }
    void Hover_(tagPOINT screen);
    void Scroll_(int32_t rows);
    void Choose_(tagPOINT screen);
    // A release at a desktop point: a choice in the open menu there; away from every menu after a
    // drag, the menus close.
    static void ReleaseAt_(tagPOINT screen);
    void Blink_(int32_t row);
    void Close_();
    int32_t Slot_() const;
    static void CloseAll_();
    static void CloseAfter_(int32_t slot);
    bool SubmenuOpenAfter_() const;

    bool m_ready = false;
    bool m_timerRunning = false;
    bool m_closing = false;
    std::unique_ptr<CGdiDC> m_memoryDC;
    std::unique_ptr<CGdiSection> m_bitmap;
    std::unique_ptr<CFoStyle> m_style;
    std::vector<SEntry> m_entries;
    int32_t m_highlighted = -1;
    CScrollingMenu* m_choiceMenu = nullptr;
    int32_t m_contentWidth = 0;
    int32_t m_fontHeight = 0;
    int32_t m_rowHeight = 0;
    int32_t m_highlightedRow = 0;
    int32_t m_visibleRows = 0;
    int32_t m_chosenKey = 0;
    int32_t m_extraHeight = 0;
    int32_t m_firstVisible = 0;
    int32_t m_blinks = 0;
    tagPOINT m_opening;
    int32_t m_direction = kOpenRight;
    bool m_open = false;
    uint32_t m_hoverStart = 0;
    bool m_hoverStarted = false;
    int32_t m_hoveredRow = 0;
    uint32_t m_hoveredSince = 0;
    bool m_dialogFrame = false;
    bool m_choiceInSubmenu = false;
    intptr_t m_window = -1;
    bool m_ended = false;

    static int32_t depth_;
    static intptr_t outerOwner_;
    static intptr_t hiddenOwner_;
    static intptr_t openWindows_[kMaxOpenWindows];
    static bool drag_;
    static TurnHook turnHook_;
    static CResourceEnv* textEnv_;
};
