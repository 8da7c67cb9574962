// The small modal dialog in which the user describes a new blank picture of the picture library:
// its name, width, height (1 to 1024, corrected with a beep as they are typed) and colour. "ok"
// has the library make the picture; the confirmed size is proposed at the next opening, the name
// afresh from the library's counter. One instance, made by the palette manager at start and set up
// from the tree "pict dlg" on first use. Main thread only.
#pragma once

#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>
#include <string>

class CCoElement;
class CMenu;
class CPictTextures;
class CTextEdit;

class CPictTextDlg : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "pict dlg";
    static constexpr int32_t kSizeMenu = 203;
    static constexpr int32_t kMinSide = 1;
    static constexpr int32_t kMaxSide = 1024;
    // The fields, in table order.
    static constexpr int32_t kNameField = 0;
    static constexpr int32_t kWidthField = 1;
    static constexpr int32_t kHeightField = 2;

    // Shows the size menu at a desktop point: the menu the choice was made in and its 1-based
    // position; false when nothing was chosen. Tests answer through a tracker of their own.
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    CPictTextDlg(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CPictTextDlg() override;

    // The tree's error, 14 without the swatch "color", 9 when a field cannot be made.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The values into the fields and the dialog opened on the library; the field focused last has the
    // focus again. 0.
    [[nodiscard]] int32_t Open(CPictTextures* target);
    bool Repaint(const CiRect* rect) override;
    // Hidden: 0. The swatch's colour, the opening request, the fields' keys, the size menu, "cancel"
    // and "ok".
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // Into the fields (toFields) or out of them into the values and the remembered size.
    void ExchangeValues(bool toFields);
    // Each dimension asked for into 1 .. 1024, a corrected one written back with a beep.
    struct SSides {
        bool width = false;
        bool height = false;
    };
    void ClampSize(const SSides& sides);
    // The size menu at the desktop point: items 1 to 4 give 128, 256, 512 and 1024 square.
    void ChooseSize(const C2iVector& at);
    // A text or numeric edit over the element, kept as its user datum 3; 0 or 9.
    [[nodiscard]] int32_t MakeTextEdit(CElement* element, bool text);

    const std::string& Name() const { return m_name; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    uint32_t Colour() const { return m_colour; }
    CTextEdit* Field(int32_t index) const;
    CCoElement* Swatch() const { return m_swatch; }

    [[nodiscard]] static int32_t FieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
    [[nodiscard]] static int32_t FieldPointerProc(CElement* self, const C2iVector& point);

private:
    // The name, width and height written into their fields.
    void ShowValues_();

    CTextEditTable m_edits {32};
    CPictTextures* m_target = nullptr;
    CCoElement* m_swatch = nullptr;
    std::string m_name;
    int32_t m_width = 128;
    int32_t m_height = 128;
    uint32_t m_colour = 0;
    int32_t m_rememberedWidth = 128;
    int32_t m_rememberedHeight = 128;
    CElement* m_fields[3] = {};
};
