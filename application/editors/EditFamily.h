// The family editor, set up from the tree "edit family" of "editfamily.dat": the small popup in
// which the user gives the selected objects one of the 25 families, renames families and changes
// their colours. The document window's "family chiclet" opens it at the pointer, over a selection
// only. Held down from that press it works like a popup menu: the chiclet under the pointer is
// chosen and releasing gives its family to the selection. Opened by a click it stays as a modal
// dialog: a chiclet chosen, the name field and the colour well edit a working copy of the current
// family table, which "ok" writes back (recolouring every object of a changed family) before
// giving the chosen family to the selection; "cancel" drops it. Groups pass the family on to their
// members, not to the children linked to them. Any change of a family number, a name or a colour
// marks the document changed.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/scene/document/FamilyTable.h"

#include <cstdint>

class C3dObject;
class CDocWindow;
class CImage;
class CImElement;

class CEditFamily : public CEditorFrame {
public:
    static constexpr const char* kTree = "edit family";
    static constexpr const char* kOpenName = "family chiclet";
    static constexpr const char* kWellName = "color picker";
    static constexpr const char* kNameField = "status text";
    static constexpr const char* kNamesList = "family names";
    // A name takes at most this many characters; the field one more, so that a longer one is seen.
    static constexpr uint32_t kNameCharacters = 31;
    static constexpr uint32_t kFamilies = CFamilyTable::kFamilies;
    // The chiclets' user data: the family, its colour (0x00RRGGBB), selected (1) or not.
    static constexpr CExObject::EUserData kFamilyDatum = CExObject::kUser0;
    static constexpr CExObject::EUserData kColourDatum = CExObject::kUser1;
    static constexpr CExObject::EUserData kSelectedDatum = CExObject::kUser2;
    // The wait after opening before a held button makes the popup a press-drag-release one.
    static constexpr uint32_t kHoldTicks = 10;
    static constexpr uint32_t kWellGrey = 0x00C0C0C0;
    static constexpr uint32_t kSelectedFrame = 0x00FF0000;
    static constexpr uint32_t kPlainFrame = 0x00000000;

    // Builds the built-in table from "family names" and makes it the current one.
    CEditFamily(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditFamily() override;

    // The built-in table's names from the text list "family names" of resEnv: text 0 for family 0,
    // text 1 with the number 2 to 25 put for its "%ld" for the others, from the Mac character set;
    // without the list (or an entry of it) the program's own names. The colours are the program's.
    static void BuildDefaults(CResourceEnv* resEnv);

    // The window whose document the editor works on; the colour change is forgotten.
    void SetDocWindow(CDocWindow* window);
    CDocWindow* DocWindow() const { return m_pDocWindow; }

    // The tree with "ok" and "cancel", the colour well and its own grey image, the name field and
    // the 25 chiclets; the first error (6 an element missing, 9 no memory).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // "family chiclet" from another group opens the dialog over a selection (the set-up's error);
    // the colour well's pick recolours the chosen family; the rest as the frame.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // "status text": the name field's text (cut to 31 characters, with a beep) is the chosen
    // family's working name. 1 for another name.
    [[nodiscard]] int32_t CommitTextField(const char* name) override;

    // Each chiclet's colour from the current table; the last one marked selected is chosen (family
    // 0 when none is); the working copy becomes the current table.
    void LoadChiclets();
    // The first selected object's family (0 outside 0 to 24) is chosen; the well and the name field
    // show it.
    void SelectCurrentFamily();
    // While the button is held, the chiclet under the pointer is chosen; at the release the popup
    // closes and the chosen family goes to the selection. ApplyToSelection's result.
    int32_t TrackChicletDrag();
    // The chosen family and its colour to every selected object (groups deep), then the document
    // window's family chiclet and its swatch in the view; a changed family marks the document
    // changed. 0.
    [[nodiscard]] int32_t ApplyToSelection();
    // The family to the object, and to a group's members (not its linked children), deep; invalid
    // objects are passed over. True when any object's family changed.
    static bool SetFamilyDeep(C3dObject* object, int32_t family, uint32_t colour);

    static int32_t ChicletButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The chiclet's colour inside a one-pixel frame, red when it is the chosen one, else black.
    static int32_t RenderChiclet(CElement* self, uint32_t layer, CImage* image);

    CElement* Chiclet(uint32_t family) const { return family < kFamilies ? m_chiclets[family] : nullptr; }
    CElement* SelectedChiclet() const { return m_selected; }
    const CFamilyTable& Working() const { return m_working; }
    CImElement* ColourWell() const { return m_well; }
    CTextEdit* NameEdit() const { return EditNamed(kNameField); }
    bool ColourChanged() const { return m_colourChanged != 0; }

protected:
    // "ok": the working copy becomes the current table, the family goes to the selection, the
    // document is marked changed when anything changed.
    [[nodiscard]] int32_t Apply() override;
    // A chiclet clicked: the well and the name field show its family; 26.
    int32_t HandleCommand(const CUIMessage& message) override;

private:
    // The opening at the pointer; 0 when nothing is selected, 26 (only brought to the front) when
    // open already.
    [[nodiscard]] int32_t Open_();
    void Choose_(CElement* chiclet);
    void ShowChosen_();
    void FillWell_(uint32_t colour);
    void ColourPicked_(uint32_t colour);
    // The document changed: redrawn, and closing asks to save it.
    void MarkChanged_();
    void DropWellImage_();

    CDocWindow* m_pDocWindow = nullptr;
    CFamilyTable m_working;
    uint8_t m_colourChanged = 0;
    CImElement* m_well = nullptr;
    // Owned: taken out of the well before it is deleted.
    CImage* m_wellImage = nullptr;
    CElement* m_nameElement = nullptr;
    CElement* m_chiclets[kFamilies] = {};
    CElement* m_selected = nullptr;
};
