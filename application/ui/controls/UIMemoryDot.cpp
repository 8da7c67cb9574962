/*
 * Ties a three-state dot to a button element. Attach stores the dot in the element, MemoryDotProc
 * reads it back on a click and calls Press or Clear, and both end in the owner's change function.
 * Show_ and Hide_ change the lit image.
 */
#include "application/ui/controls/UIMemoryDot.h"

#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/windowing/application/Appl.h"

int32_t CUIMemoryDot::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    m_element = BindElement(canvas, parent, name, MemoryDotProc);
    if (m_element)
        m_element->SetUserData(CExObject::kUser3, intptr_t(this));
    SetLitImageName(kLitImageName);
    Record(canvas, parent, function);
    SetName(name);
    // Needs the name set just above. Without such an image child m_lit is null, and the dot still
    // keeps its state but shows no image.
    m_lit = dynamic_cast<CImElement*>(FindChildElement(m_element, m_litName.Get()));
    Hide_();
    m_state = kEmpty;
    Refresh();
    return 0;
}

int32_t CUIMemoryDot::OnMessage(const CUIMessage&)
{
    return 0;
}

void CUIMemoryDot::Refresh()
{
    if (m_element)
        static_cast<void>(m_element->Invalidated(1));
}

int32_t CUIMemoryDot::Clear()
{
    if (!m_clearable)
        return 0;
    Hide_();
    m_state = kEmpty;
    static_cast<void>(Fire(kDotChanged));
    Refresh();
    return 0;
}

int32_t CUIMemoryDot::Press()
{
    Show_(1, kLit);
    // The new state is in place before the owner is called, and the redraw comes after, so a Dim,
    // Light or Empty made by the owner during the call is what gets drawn.
    static_cast<void>(Fire(kDotChanged));
    Refresh();
    return 0;
}

void CUIMemoryDot::Dim()
{
    Show_(0, kDim);
}

void CUIMemoryDot::Light()
{
    Show_(1, kLit);
}

void CUIMemoryDot::Empty()
{
    Hide_();
    // Hide_ touches only the image, so its callers set the state themselves.
    m_state = kEmpty;
}

void CUIMemoryDot::Show_(uint32_t image, int32_t state)
{
    if (m_lit) {
        static_cast<void>(SetElementImageIndex(m_lit, image, 1));
        static_cast<void>(m_lit->Show(1));
    }
    m_state = state;
}

void CUIMemoryDot::Hide_()
{
    if (m_lit)
        static_cast<void>(m_lit->Hide(1));
}

int32_t MemoryDotProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* dot = reinterpret_cast<CUIMemoryDot*>(self->UserData(CExObject::kUser3));
    if (dot == nullptr)
        return 0;
    CAppl* appl = CAppl::Appl();
    if (appl && appl->OptionDown())
        dot->Clear();
    else
        static_cast<void>(dot->Press());
    return 0;
}
