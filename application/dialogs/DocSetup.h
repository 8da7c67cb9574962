// The modal document set-up dialog, set up from the tree "doc setup" of "docsetup.dat": the size of
// the document's image (width, height and their aspect, with a lock on the proportions), 22 size
// presets, a render resolution from a quarter to four times the size, the anti-aliasing quality and
// the render report. It serves a new document and the resizing of the current one; "ok" hands the
// result to the document window.
#pragma once

#include "application/dialogs/ResTable.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"

#include <cstdint>

class CDocWindow;
class CImElement;
class CTextEdit;
class CTxElement;

// The document CDocSetup::SetDocumentTitle prepares for: its title (none: "new doc title" entry 0,
// or "Untitled"), a new one with newDocument.
struct SDocumentTitle {
    const char* title = nullptr;
    bool newDocument = false;
};

// What CDocSetup::ShowSettings shows: writeFields puts the values in the fields too;
// resetSelection selects the resolution list's default item again as the sizes are recomputed, and
// selectMatching selects the item of the render size (else the default one).
struct SSettingsShow {
    bool writeFields = false;
    bool resetSelection = false;
    bool selectMatching = false;
};

class CDocSetup : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "doc setup";
    static constexpr uint32_t kPresets = 22;
    // The desktop less these margins sizes the screen presets.
    static constexpr int32_t kWidthMargin = 160;
    static constexpr int32_t kHeightMargin = 158;
    static constexpr int32_t kMaxWidth = 4000;
    static constexpr int32_t kMaxHeight = 32000;
    static constexpr float kMinAspect = 0.01f;
    // The edits, in table order.
    enum EField : uint32_t { kResX, kResY, kAspectX, kAspectY, kFieldCount };
    // The toggles.
    enum EToggle : uint32_t { kConstrain, kCheckAa, kAaNormal, kAaFine, kReport, kToggleCount };

    CDocSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CDocSetup() override;

    // The window the dialog works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_window = window; }
    // The tree's error, 6 when an element is missing, or an edit's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Set up when needed, then prepared for the document window's document: its title, sizes,
    // quality and report switch. The set-up's error, 16 without a document window, else 0.
    [[nodiscard]] int32_t SetDocumentTitle(const SDocumentTitle& document);
    // Set up when needed, then shown modally with "doc res x" focused, unless a render of the
    // document window is pending. The set-up's error or 0.
    [[nodiscard]] int32_t Open();
    // "doc setup" from its own group opens it (26, or the set-up's error); hidden, 0; then its
    // elements' messages (26 for those it takes) and the base's answer.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The fields (when asked), the toggles and the resolutions from the dialog's values.
    void ShowSettings(const SSettingsShow& show);
    // Preset 0 to 21 as the dialog's size and aspect, the resolution back to factor 1.
    void ApplySizePreset(uint32_t preset);
    // The field of that name took the value: limits, the values that follow it, the display.
    void FieldChanged(const char* name, double value);
    // Hidden: nothing. Otherwise the elements, then the edits that meet the rectangle.
    bool Repaint(const CiRect* rect) override;

    const C2iVector& RenderSize() const { return m_renderSize; }
    const C2iVector& DocumentSize() const { return m_documentSize; }
    float AspectX() const { return m_aspectX; }
    float AspectY() const { return m_aspectY; }
    bool QualityNormal() const { return m_qualityNormal != 0; }
    bool QualityFine() const { return m_qualityFine != 0; }
    bool QualityPremium() const { return m_qualityPremium != 0; }
    bool ShowReport() const { return m_showReport != 0; }
    bool Constrain() const { return m_constrain != 0; }
    bool NewDocument() const { return m_newDocument != 0; }
    const CResTable& Resolutions() const { return m_resolutions; }
    CTextEdit* Field(uint32_t field) const { return field < kFieldCount ? m_fieldEdits[field] : nullptr; }
    CImElement* Toggle(uint32_t toggle) const { return toggle < kToggleCount ? m_toggles[toggle] : nullptr; }
    CTxElement* Title() const { return m_title; }
    // The quality code "ok" sends now.
    uint32_t QualityCode() const;

private:
    CDocWindow* Window_() const;
    void Ok_(CDocWindow& window);
    void ShowToggle_(uint32_t toggle, bool on);
    bool ToggleOn_(uint32_t toggle) const;
    void SetAspect_(float x, float y);
    // The size of a computed preset: the screen width and the height that keeps the aspect.
    C2iVector ComputedSize_(float aspectX, float aspectY) const;
    void ClickResolution_(const char* name);
    void ClickToggle_(uint32_t toggle);

    C2iVector m_renderSize;
    C2iVector m_documentSize;
    float m_aspectX = 4.0f;
    float m_aspectY = 3.0f;
    uint8_t m_qualityNormal = 0;
    uint8_t m_qualityFine = 0;
    uint8_t m_qualityPremium = 0;
    uint8_t m_showReport = 0;
    CResTable m_resolutions;
    CTextEditTable m_edits {32};
    CTextEdit* m_fieldEdits[kFieldCount] = {};
    CTxElement* m_title = nullptr;
    CElement* m_resX = nullptr;
    CImElement* m_toggles[kToggleCount] = {};
    uint8_t m_constrain = 1;
    uint8_t m_newDocument = 0;
    CDocWindow* m_window = nullptr;
};
