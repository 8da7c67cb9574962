/*
 * Finds a page's container element by name and shows or hides it; without a container both do
 * nothing.
 */
#include "application/ui/controls/DlgPage.h"

#include "framework/elements/ElSystem.h"

int32_t CDlgPage::Attach(CUIHostCanvas* canvas, CElSystem* system, const char* name)
{
    // Cleared first, so that attaching again without a system does not keep the earlier container.
    m_page = nullptr;
    if (system != nullptr)
        static_cast<void>(system->FindByName(name, m_page));
    SetCanvas(canvas);
    return InitPage();
}

void CDlgPage::Hide()
{
    if (m_page != nullptr)
        static_cast<void>(m_page->Hide(0));
}

void CDlgPage::Show()
{
    if (m_page != nullptr)
        static_cast<void>(m_page->Show(0));
}
