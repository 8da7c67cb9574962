// A colour swatch with the eyedropper (ColourPickProc; with Alt the colour picker): the colour chosen
// at the release arrives as a kind-4 message of its element's name, which fills the swatch's image
// and fires 0x1009. The drag's other messages are answered but change nothing.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"
#include "framework/imaging/ImVector.h"

class CCoElement;

class CColorButton : public CUIControl {
public:
    CColorButton() = default;
    ~CColorButton() override = default;

    // 0 for every message of its name, 1 for others.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Binds ColourPickProc, then shows black; 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);

    void Color(CImVector& colour) const { colour = m_colour; }
    // The element's fill colour and the whole of its image.
    void SetColor(CImVector colour);

    void SetName(const char* name) { m_name.Set(name); }
    const char* Name() const { return m_name.Get(); }
    CCoElement* ButtonElement() const { return m_element; }

private:
    COwnedName m_name;
    CCoElement* m_element = nullptr;
    CImVector m_colour {0u};
};
