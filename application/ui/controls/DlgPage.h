// A page of a tabbed dialog: the container element of its controls, found by name in an element
// system. A page shows or hides its container without redrawing; a page of its own sets up its
// controls in InitPage.
#pragma once

#include "application/ui/controls/UIControl.h"

class CElSystem;

class CDlgPage : public CUIControl {
public:
    CDlgPage() = default;
    ~CDlgPage() override = default;

    // The container of that name in the system (none when missing), the canvas recorded, then
    // InitPage's answer.
    [[nodiscard]] virtual int32_t Attach(CUIHostCanvas* canvas, CElSystem* system, const char* name);
    // 0 here.
    virtual int32_t InitPage() { return 0; }

    CElement* PageElement() const { return m_page; }
    void Hide();
    void Show();

private:
    CElement* m_page = nullptr;
};
