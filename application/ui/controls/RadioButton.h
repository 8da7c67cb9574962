// A button that toggles its selection (style 0x2001) when its element is clicked: shown fully opaque
// while selected, transparent otherwise. On its own it is a check box; a CUIRadioGroup makes a set
// of them a single choice.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

class CImElement;

class CRadioButton : public CUIControl {
public:
    CRadioButton() = default;
    ~CRadioButton() override = default;

    // A message of its element's name toggles it and fires 0x1004; 0. Others 1.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    void Refresh() override;
    // Binds ClickProc to the element of that name; 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);

    void SetName(const char* name) { m_name.Set(name); }
    const char* Name() const { return m_name.Get(); }
    CImElement* ButtonElement() const { return m_element; }

private:
    CImElement* m_element = nullptr;
    COwnedName m_name;
};
