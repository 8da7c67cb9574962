// The program's drawn one-line (or multi-line) edit field, the stand-in for a system edit window: it
// lies over a rectangle of its parent window and paints into the parent's surface, holds its text,
// a caret and a selection, scrolls (sideways, and by lines when it has several) to keep the caret in
// view and takes the keyboard focus within the program through the focus record. Messages go through the
// field's window procedure (the default edits; owners install their own and call DefaultProc). Handles come
// from a range of their own that no window of the window layer uses. Main thread only.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <string>

class CFoStyle;

class CTextField {
public:
    using Window = intptr_t;
    using FProc = int32_t (*)(CTextField* field, uint32_t message, uint32_t wParam, int32_t lParam);
    enum : uint32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
    // What SetSelection takes as "to the end": any end at or past the length.
    static constexpr int32_t kToEnd = 32000;
    // A procedure's answer for a key the parent window handles instead.
    static constexpr int32_t kToParent = -1;

    CTextField(Window parent, const CiRect& rect, uint32_t alignment, bool multiLine);
    CTextField(const CTextField&) = delete;
    CTextField& operator=(const CTextField&) = delete;
    ~CTextField();

    // The live field of that handle, or null.
    static CTextField* FromHandle(Window handle);
    // The field that has the focus when it lies in parent, else null.
    static CTextField* FocusedIn(Window parent);

    Window Handle() const { return m_handle; }
    Window Parent() const { return m_parent; }
    const CiRect& Rect() const { return m_rect; }
    void SetProc(FProc proc) { m_proc = proc; }
    void SetUserData(void* data) { m_userData = data; }
    void* UserData() const { return m_userData; }

    // Through the installed procedure (DefaultProc without one).
    [[nodiscard]] int32_t Send(uint32_t message, uint32_t wParam, int32_t lParam);
    // The field's own editing. Key-downs: the caret keys, Home, End and Delete edit and answer 1,
    // the up and down keys answer 1, others 0 (Backspace arrives as its character). Characters: 8 deletes,
    // 0x20 to 0xFF but 0x7F replace the selection; 1 when taken.
    int32_t DefaultProc(uint32_t message, uint32_t wParam, int32_t lParam);

    const std::string& Text() const { return m_text; }
    // Caret at the end, nothing selected.
    void SetText(const char* text);
    // Start -1 selects nothing (the caret stays); an end past the length, or -1, is the length.
    // The caret goes to the end.
    void SetSelection(int32_t start, int32_t end);
    int32_t SelStart() const { return int32_t(m_anchor < m_caret ? m_anchor : m_caret); }
    int32_t SelEnd() const { return int32_t(m_anchor < m_caret ? m_caret : m_anchor); }
    int32_t Caret() const { return int32_t(m_caret); }
    // The start in the low half and the end in the high half.
    uint32_t PackedSelection() const { return uint32_t(SelStart()) | uint32_t(SelEnd()) << 16; }

    void Show(bool show);
    bool Shown() const { return m_shown; }
    void Enable(bool enable);
    bool Enabled() const { return m_enabled; }
    // Takes the focus record; the field that had it is repainted without its caret. The previous
    // focus.
    Window Focus();
    bool HasFocus() const;
    // A press at a point of the parent: the caret to the nearest character (with shift the selection
    // is extended).
    void Click(const C2iVector& point, bool shift);
    // Draws the field into its parent's surface and shows it; nothing while hidden.
    void Paint();
    // The horizontal pixel offset of the text's start, after scrolling.
    int32_t Scroll() const { return m_scroll; }
    // The first line shown by a multi-line field, after scrolling.
    int32_t FirstLine() const { return m_firstLine; }

private:
    int32_t TextX_(const CFoStyle& style, size_t index) const;
    void ReplaceSelection_(const std::string& with);
    void KeepCaretInView_();

    Window m_handle = 0;
    Window m_parent = 0;
    CiRect m_rect;
    uint32_t m_alignment = kAlignLeft;
    bool m_multiLine = false;
    bool m_shown = true;
    bool m_enabled = true;
    FProc m_proc = nullptr;
    void* m_userData = nullptr;
    std::string m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
    int32_t m_scroll = 0;
    int32_t m_firstLine = 0;
};
