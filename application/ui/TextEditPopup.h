// The one shared value popup: a small modal window with one numeric field that any element with a
// value opens over itself (OpenTextEditPopup). Return commits (the target's window gets a kind-1
// message, class the target's name, group "text edit popup", the value truncated in both
// coordinates of its first point, the exact value in the shared last value), Escape closes
// without a message and Tab commits and asks for the next field ("activate next te").
#pragma once

#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CTextEdit;

class CTextEditPopup : public CUIHostCanvas {
public:
    // Records itself as the popup.
    CTextEditPopup(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CTextEditPopup(const CTextEditPopup&) = delete;
    CTextEditPopup& operator=(const CTextEditPopup&) = delete;
    ~CTextEditPopup() override;

    // The popup, or null before one is made.
    static CTextEditPopup* Instance();

    // While visible at its level: Return commits, Escape (or Control with 0x6E) cancels, Tab goes to
    // the next field; 26. Other keys go to the window.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // Hidden: true at once. Otherwise the window and the fields that meet the rectangle.
    bool Repaint(const CiRect* rect) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The tree "text edit popup" with its field element "text edit field" and the field over it.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;

    // Leaves modality and hides; with commit the target hears the value. 0.
    int32_t Close(bool commit);
    // Closes with commit and sends the target "activate next te" with the Shift state.
    [[nodiscard]] int32_t CloseAndNext(bool shift);

    CTextEdit* Edit() const;
    float Value() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    int32_t OpenLevel() const { return m_openLevel; }

private:
    [[nodiscard]] int32_t CreateFieldEdit_();

    CTextEditTable m_edits {32};
    int32_t m_openLevel = 0;
    float m_value = 0.0f;
};

// Opens the popup centred over the target (kept on the desktop), commits a previous edit first and
// sends the target a kind-1 message; the set-up's error opens nothing.
[[nodiscard]] int32_t OpenTextEditPopup(
    CElement* target, double value, const char* name, CUIHostCanvas* window);
// The popup, when it is shown, closed with its value committed (a press elsewhere in its window).
void CommitTextEditPopup();
// Two decimals when the value has a fraction above 0.001, else the whole number.
void SetEditNumber(CTextEdit* edit, float value);
// The shared state of the popup.
double TextEditPopupLastValue();
void SetTextEditPopupLastValue(double value);
const char* TextEditPopupTargetName();
CElement* TextEditPopupTarget();
CUIHostCanvas* TextEditPopupTargetWindow();
CElement* TextEditPopupFieldElement();

// The procedures of the popup's field element.
int32_t TextFieldButtonProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t TextFieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
int32_t TextFieldHeartbeatProc(CElement* self, const C2iVector& point);
