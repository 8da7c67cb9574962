// A push button: its element, found below the parent by name, gets the opacity button procedure; a
// message of the element's name fires 0x1002.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

class CPushButton : public CUIControl {
public:
    CPushButton() = default;
    ~CPushButton() override = default;

    // A message of its element's name fires 0x1002; 0. Others 1.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Binds OpacityButtonProc to the element of that name below the parent (none without one); the
    // element is not kept. 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);

    const char* Name() const { return m_name.Get(); }

private:
    COwnedName m_name;
};
