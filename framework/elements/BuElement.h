// The self-drawn push button: a rounded body with an anti-aliased border, a soft drop shadow and a
// centred title, in a normal and a pressed look, all from the key=value lines of its 'Bnel' text.
// While the mouse button is held on it, it tracks the pointer (pressed look inside) and calls its
// button procedure when released inside.
#pragma once

#include "framework/elements/Element.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/text/FoStyle.h"

#include <cstdint>

inline constexpr const char* kCBuElementResType = "Bnel";

class CBuElement : public CElement {
public:
    static constexpr int32_t kBnelCode = 0x426E656C; // 'Bnel'
    static constexpr uint32_t kTitleBytes = 64;
    // The six colours: border, body and title, each normal then pressed.
    enum EColour : uint32_t {
        kBorderNormal,
        kBorderPressed,
        kBodyNormal,
        kBodyPressed,
        kTitleNormal,
        kTitlePressed,
        kColours
    };

    explicit CBuElement(const CElemCreate& create);
    // Hidden first when valid.
    ~CBuElement() override;

    bool IsValid() const { return CElement::IsValid(); }
    int32_t Identity() const override { return kBnelCode; }

    uint32_t PanelLayer() const { return m_panelLayer; }
    uint32_t ShadowLayer() const { return m_shadowLayer; }
    const CImVector& Colour(EColour which) const { return m_colours[which]; }
    float BevelWidth() const { return m_bevel; }
    uint32_t BorderWidth() const { return m_border; }
    const C2iVector& ShadowOffset() const { return m_shadowOffset; }
    int32_t ShadowRadius() const { return m_shadowRadius; }
    float ShadowOpacity() const { return m_shadowOpacity; }
    const char* Title() const { return m_title; }
    const CFoStyle& Style() const { return m_style; }
    int32_t Pressed() const { return m_pressed; }

    // Applies a whole text of lines ended by carriage returns: 0, 16 for a line without "=" (an
    // empty text or line included), or the first error a key reports; keys applied before stay.
    [[nodiscard]] int32_t LoadParms(const char* text);
    // 1 applied, 0 no such key (or a colour list without six colours), else the key's error.
    [[nodiscard]] int32_t SetParms(const char* key, const char* value);

    // The part of the drop shadow inside piece (local coordinates).
    [[nodiscard]] int32_t RenderShadow(uint32_t layer, CImage* target, const CiRect& piece);
    // Shadow, body and title; the element's own render procedure is not run.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* target) override;
    // The part the rounded body covers for sure; always true.
    bool Transparent(CiRect& opaque) override;
    // Tracks the pointer while the button is held; see the class comment.
    [[nodiscard]] int32_t Button(CElement*& hit, const C2iVector& point, CPlatformData& data) override;

    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CBuElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CBuElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Each kind enters its own identity in the registry.
    // cppcheck-suppress duplInheritedMember
    static CElRegistrar sregistrar;
    using CElement::FindByPathName;
    // The base search's error, 14 when the element found is not a button, else 0.
    [[nodiscard]] int32_t FindByPathName(const char* path, CBuElement*& found);

private:
    [[nodiscard]] int32_t SetPressed_(int32_t pressed);

    uint32_t m_panelLayer = 0;
    CImVector m_colours[kColours] = {CImVector(0xFF808080u), CImVector(0xFF808080u), CImVector(0xFF141414u),
        CImVector(0xFFC8C8C8u), CImVector(0xFFFFFFFFu), CImVector(0xFF808080u)};
    float m_bevel = 0.0f;
    uint32_t m_border = 0;
    uint32_t m_shadowLayer = 0;
    C2iVector m_shadowOffset;
    int32_t m_shadowRadius = 0;
    float m_shadowOpacity = 0.0f;
    char m_title[kTitleBytes] = {};
    CFoStyle m_style;
    int32_t m_pressed = 0;
};
