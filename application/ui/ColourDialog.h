// The standard colour dialog, drawn by the program: a modal window centred on the desktop with the
// basic colours, the sixteen custom colours (kept for the run), a preview, red, green and blue
// fields, "Add to custom colours", OK and Cancel. Return is OK, Escape is Cancel.
// Invariant: one dialog runs at a time; it lives only while it runs.
#pragma once

#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/PoolCreate.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCoElement;
class CTextEdit;

class CColourDialog : public CUIHostCanvas {
public:
    static constexpr int32_t kBasicCount = 24;
    static constexpr int32_t kCustomCount = 16;
    enum EButton { kButtonOk, kButtonCancel, kButtonAdd };

    // Runs the dialog on the colour (0x00RRGGBB): true with the chosen one, false when cancelled.
    static bool Ask(uint32_t initial, uint32_t& chosen);
    // Called on every turn of the dialog's loop, for tests that answer in place of a person.
    static void SetTurnHook(std::function<void(CColourDialog&)> hook);
    static uint32_t CustomColour(int32_t i);
    static uint32_t BasicColour(int32_t i);

    uint32_t Colour() const { return m_colour; }
    CTextEdit* Field(int32_t i) const;
    // Where a basic or custom swatch or a button lies in the window.
    CiRect BasicRect(int32_t i) const;
    CiRect CustomRect(int32_t i) const;
    CiRect ButtonRect(EButton button) const;
    // What a press on them does.
    void PickBasic(int32_t i);
    void PickCustom(int32_t i);
    void Press(EButton button);

    [[nodiscard]] int32_t SetupElements(CResourceEnv*) override { return 0; }
    bool Repaint(const CiRect* rect) override;

private:
    friend int32_t PoolCreate<CColourDialog, uint32_t&>(CColourDialog*& made, uint32_t& initial);
    explicit CColourDialog(uint32_t initial);
    ~CColourDialog() override;
    static int32_t SwatchButton_(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t PushButton_(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t RootKey_(CElement* self, CElement*& hit, CPlatformData& data);
    static int32_t FieldKey_(CElement* self, CElement*& hit, CPlatformData& data);
    void Build_();
    void SetColour_(uint32_t colour, bool rewriteFields);
    void Finish_(bool ok);

    uint32_t m_colour = 0;
    CCoElement* m_preview = nullptr;
    std::vector<CCoElement*> m_custom;
    std::vector<CElement*> m_buttons;
    CElement* m_fieldElements[3] = {};
    CTextEditTable m_fields {4};
    int32_t m_nextCustom = 0;
    bool m_done = false;
    bool m_ok = false;
};
