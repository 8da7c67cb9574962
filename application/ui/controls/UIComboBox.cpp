/*
 * Shows one entry of a menu resource as the control's text and lets a click choose another. The
 * menu is built afresh for each use and dropped afterwards; between uses only the selection, the
 * command and the drawn text remain. Menu positions count from 1, m_selection from 0 with -1 for
 * none, so the code converts at each crossing. Only a click fires; SelectIndex, SelectCommand,
 * Clear and SetOtherText change the display silently.
 */
#include "application/ui/controls/UIComboBox.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"

#include <cstring>
#include <memory>

int32_t CUIComboBox::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    m_element = BindElement(canvas, parent, name, ClickProc);
    Record(canvas, parent, function);
    SetElementName(name);
    return 0;
}

void CUIComboBox::SetMenuRes(CResourceEnv* env, int32_t id)
{
    // Only remembered here; the environment must still exist whenever a menu is built.
    m_menuEnv = env;
    m_menuId = id;
}

CMenu* CUIComboBox::BuildMenu_() const
{
    if (m_menuEnv == nullptr)
        return nullptr;
    const intptr_t window = Canvas() ? Canvas()->DestWindow() : 0;
    CMenu* menu = nullptr;
    // The caller owns the menu that comes back; each use in this class puts it in a unique_ptr.
    if (CMenu::CreateMenuFromRes(m_menuEnv, m_menuId, menu, window) != kErrNone)
        return nullptr;
    return menu;
}

bool CUIComboBox::Shortens_() const
{
    for (const char* name : kShortNames)
        if (m_elementName.Equals(name))
            return true;
    return false;
}

std::string CUIComboBox::EntryText(CMenu& menu, int32_t index) const
{
    const CHolder hold(&menu);
    if (!hold.IsHeld() || index < 0 || uint32_t(index) >= menu.Count())
        return std::string();
    // One byte longer than the entry's field and zeroed, so the text is terminated even when the
    // field is full.
    char text[CMenuItem::kTextBytes + 1] = {};
    std::memcpy(text, menu.Entries()[index].m_text, CMenuItem::kTextBytes);
    CIntlSupport::CharMacToWin(text, text);
    std::string shown(text);
    // The dots come on top of the kept length, so the result is kShortLength + 3 characters long.
    if (Shortens_() && shown.size() >= kShortenFrom)
        shown = shown.substr(0, kShortLength) + "...";
    return shown;
}

int32_t CUIComboBox::OnMessage(const CUIMessage& message)
{
    if (!m_elementName.Equals(message.m_name))
        return 0;
    CAppl* appl = CAppl::Appl();
    // With other values allowed, an Option click fires its own code in place of opening the menu.
    if (appl && appl->OptionDown() && m_allowOther) {
        static_cast<void>(Fire(kOptionClicked));
        return 0;
    }
    return PopUp(message);
}

int32_t CUIComboBox::PopUp(const CUIMessage& message)
{
    const std::unique_ptr<CMenu> menu(BuildMenu_());
    if (!menu)
        return kUITaken;
    if (m_selection >= 0)
        menu->CheckItem(m_selection + 1, true, CMenu::EMarks::kNativeAndScrolling);
    uintptr_t command = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    const intptr_t window = Canvas() ? Canvas()->DestWindow() : 0;
    if (menu->TrackAt(
            tagPOINT {message.m_point1.x, message.m_point1.y}, window, command, position, fromSubmenu)
        && position >= 1) {
        // The text and command are taken over even when the same entry is chosen again.
        ShowText(EntryText(*menu, position - 1).c_str());
        const int32_t previous = m_selection;
        m_selection = position - 1;
        m_command = int32_t(command);
        // With the third entry selected, m_selection is 2; picking position 3 again fires nothing.
        // With no selection, previous + 1 is 0, so any pick fires.
        if (position != previous + 1)
            static_cast<void>(Fire(kChosen));
    }
    return kUITaken;
}

void CUIComboBox::SelectIndex(int32_t index)
{
    const std::unique_ptr<CMenu> menu(BuildMenu_());
    // An index outside the menu leaves the text and selection as they were. The command is not
    // touched here; SelectCommand sets it itself.
    if (!menu || index < 0 || uint32_t(index) >= menu->Count())
        return;
    ShowText(EntryText(*menu, index).c_str());
    m_selection = index;
}

bool CUIComboBox::SelectCommand(int32_t command)
{
    int32_t position = 0;
    {
        // The inner block releases this menu before SelectIndex builds its own.
        const std::unique_ptr<CMenu> menu(BuildMenu_());
        if (!menu)
            return false;
        position = menu->ItemPosition(uint32_t(command));
    }
    if (position < 1)
        return false;
    m_selection = position - 1;
    m_command = command;
    SelectIndex(position - 1);
    return true;
}

bool CUIComboBox::Clear()
{
    m_command = 0;
    m_selection = -1;
    ShowText("");
    Refresh();
    return true;
}

void CUIComboBox::SetOtherText(const char* text)
{
    if (!m_allowOther)
        return;
    m_otherText.Free();
    // Null only forgets the stored text; the selection and what is shown stay.
    if (text == nullptr)
        return;
    m_otherText.SetKeepingEmpty(text);
    m_command = 0;
    m_selection = -1;
    ShowText("");
    Refresh();
    // A copy that could not be made is null here, which ShowText draws as empty.
    ShowText(m_otherText.Get());
}

void CUIComboBox::ShowText(const char* text)
{
    auto* part = dynamic_cast<CTxElement*>(FindChildElement(m_element, kTextPartName));
    if (part == nullptr)
        return;
    static_cast<void>(SetElementLocalText(part, text ? text : "", 0, -1));
    // Measured from a zero origin, then placed 5 pixels in and centred vertically: height 20 with
    // a text 12 high gives an offset of 4.
    static_cast<void>(part->SetTxLogicalOrigin(C2Vector(0.0f, 0.0f), 1, 1, 0));
    CiRect coverage;
    static_cast<void>(part->TxCoverage(coverage, 0, 0, CTxElement::kClipNone));
    const float h = float(part->Location().Height());
    static_cast<void>(
        part->SetTxLogicalOrigin(C2Vector(5.0f, h * 0.5f - float(coverage.bottom) * 0.5f), 1, 1, 0));
    static_cast<void>(part->Invalidated(1));
}
