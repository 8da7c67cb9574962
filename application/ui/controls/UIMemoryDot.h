// A memory dot: a button whose lit image (the child "memory dot base") shows what the owner keeps
// behind it: hidden when empty (state 0), image 0 when dim (1), image 1 when lit (2). A click lights
// it, an Option-click clears it unless it is not clearable; both fire 0x1005 and the owner decides
// from State what the press means.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

class CImElement;

class CUIMemoryDot : public CUIControl {
public:
    enum EState : int32_t { kEmpty = 0, kDim = 1, kLit = 2 };
    static constexpr const char* kLitImageName = "memory dot base";

    CUIMemoryDot() = default;
    ~CUIMemoryDot() override = default;

    // 0 for every message: the dot acts through its own procedure.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    void Refresh() override;
    // Binds MemoryDotProc and empties the dot; 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);
    // Empties a clearable dot and fires; nothing otherwise. 0.
    virtual int32_t Clear();
    // Lights the dot and fires; 0.
    [[nodiscard]] virtual int32_t Press();

    // These fire nothing.
    void Dim();
    void Light();
    void Empty();
    int32_t State() const { return m_state; }
    void SetClearable(bool clearable) { m_clearable = clearable ? 1 : 0; }
    bool IsClearable() const { return m_clearable != 0; }

    void SetName(const char* name) { m_name.Set(name); }
    const char* Name() const { return m_name.Get(); }
    void SetLitImageName(const char* name) { m_litName.Set(name); }
    const char* LitImageName() const { return m_litName.Get(); }
    CElement* DotElement() const { return m_element; }
    CImElement* LitImage() const { return m_lit; }

private:
    void Show_(uint32_t image, int32_t state);
    void Hide_();

    CElement* m_element = nullptr;
    CImElement* m_lit = nullptr;
    COwnedName m_name;
    COwnedName m_litName;
    uint8_t m_clearable = 1;
    int32_t m_state = kEmpty;
};

// The dot's button procedure: reads the dot from user datum 3 of the element; with Option held
// Clear, otherwise Press. 0.
int32_t MemoryDotProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
