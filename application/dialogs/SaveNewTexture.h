// The picture name dialog of "savereplacetxt.dat" (tree "save new texture"): a title line ("save
// info text"), a name field ("save text edit") and "save ok" (Return) and "save cancel" (Escape).
// The picture library opens it, reads the name from its field and acts on its buttons; the dialog
// itself keeps names to 31 characters.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>
#include <memory>

class CTextEdit;
class CTxElement;

class CSaveNewTexture : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "save new texture";
    // Names keep fewer characters than this.
    static constexpr int32_t kNameLimit = 32;

    // Becomes the one instance.
    CSaveNewTexture(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CSaveNewTexture() override;

    // The tree's error; missing elements and a field that cannot be made are passed over.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The edit over the element, kept as its user datum 3; 9 when its window cannot be made (the
    // dialog then has no field).
    [[nodiscard]] int32_t CreateTextField(CElement* element);
    // Text number index of the title line; 0.
    [[nodiscard]] int32_t SetInfoText(uint32_t index);
    // The name (none: the last one typed) in the field, the dialog the next modal level, the whole
    // name selected; the set-up's error.
    [[nodiscard]] int32_t Open(const char* name);
    bool Repaint(const CiRect* rect) override;
    // Hidden: 0. The field's message: 26, an empty name as it is, a longer one than 31 characters
    // cut with a beep. The rest goes to the base.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // The field's procedures.
    static int32_t NameFieldClick(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t NameFieldPointer(CElement* self, const C2iVector& point);
    static int32_t NameFieldKey(CElement* self, CElement*& hit, CPlatformData& data);

    // The one dialog, null while there is none.
    static CSaveNewTexture* Instance();
    CTextEdit* NameEdit() const { return m_pEdit.get(); }
    CElement* NameElement() const { return m_pNameElement; }

private:
    std::unique_ptr<CTextEdit> m_pEdit;
    CTxElement* m_pInfoText = nullptr;
    CElement* m_pNameElement = nullptr;
    CElement* m_pOk = nullptr;
    CElement* m_pCancel = nullptr;
};
