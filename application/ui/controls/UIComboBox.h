// A box showing the chosen entry of a list kept in a "menu" resource: a click pops the list up as a
// scrolling menu at the pointer, with the current entry checked. Choosing another entry fires
// 0x1007; with another choice allowed, an Option-click fires 0x1008 instead and the owner may show
// a text of its own. The list is built from the resource each time it is needed.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

#include <cstdint>
#include <string>

class CMenu;
class CResourceEnv;

class CUIComboBox : public CUIControl {
public:
    static constexpr const char* kTextPartName = "combotext";
    // Boxes that shorten long entries to 15 characters and "...".
    static constexpr const char* kShortNames[2] = {"tree shape combo", "shapecombo"};
    static constexpr size_t kShortenFrom = 18;
    static constexpr size_t kShortLength = 15;

    CUIComboBox() = default;
    ~CUIComboBox() override = default;

    // 0 for other names; its own: with Option and another choice allowed fires 0x1008 and answers
    // 0, otherwise PopUp.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Binds ClickProc to the element of that name; 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);

    void SetMenuRes(CResourceEnv* env, int32_t id);
    CResourceEnv* MenuEnv() const { return m_menuEnv; }
    int32_t MenuId() const { return m_menuId; }
    // Shows entry index (0-based); nothing outside the list or without it.
    void SelectIndex(int32_t index);
    int32_t Selection() const { return m_selection; }
    // Selects the first entry of that command; false when there is none.
    bool SelectCommand(int32_t command);
    int32_t SelectedCommand() const { return m_command; }
    // No entry and no text; true.
    bool Clear();
    void SetAllowOther(bool allow) { m_allowOther = allow; }
    bool AllowsOther() const { return m_allowOther; }
    // Only while another choice is allowed: shows the text in place of an entry.
    void SetOtherText(const char* text);
    const char* OtherText() const { return m_otherText.Get(); }
    // The list at the message's desktop point; 26.
    int32_t PopUp(const CUIMessage& message);
    // Into the part "combotext", 5 pixels from the left and centred vertically.
    void ShowText(const char* text);

    void SetElementName(const char* name) { m_elementName.Set(name); }
    const char* ElementName() const { return m_elementName.Get(); }
    CElement* BoxElement() const { return m_element; }
    // The text entry index shows in this box; empty outside the list.
    std::string EntryText(CMenu& menu, int32_t index) const;

private:
    // The list in the canvas's window, or null when it cannot be built; the caller deletes it.
    CMenu* BuildMenu_() const;
    bool Shortens_() const;

    CElement* m_element = nullptr;
    COwnedName m_elementName;
    COwnedName m_otherText;
    CResourceEnv* m_menuEnv = nullptr;
    int32_t m_menuId = 0;
    int32_t m_selection = -1;
    int32_t m_command = 0;
    bool m_allowOther = false;
};
