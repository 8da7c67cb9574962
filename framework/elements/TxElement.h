// The text element: an image element that also shows one string through a font style, with an
// optional drop shadow and glow of the text and an overall opacity. The string is the element's own
// (8-bit, or 16-bit with encoding 1) or the current entry of an indexed text; the element's own
// string wins when both are set. Set up from its "txel" record after the image element's.
// Invariant: the text is drawable only with a style and a string or text; the cache, shadow and glow
// images are caches of the characters, style, origin and effect settings, dropped by the changes
// that touch them and rebuilt by the next drawing or coverage query.
#pragma once

#include "framework/elements/ImElement.h"
#include "framework/spool/IntlSupport.h"

#include <cstdint>

class CFoStyle;
class CIxText;

class CTxElement : public CImElement {
public:
    static constexpr int32_t kTxelCode = 0x7478656C; // 'txel'

    using FButton
        = int32_t (*)(CTxElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    using FKey = int32_t (*)(CTxElement* self, CElement*& hit, CPlatformData& data);
    using FPointer
        = int32_t (*)(CTxElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    using FHeartbeat = int32_t (*)(CTxElement* self, const C2iVector& point);
    using FCustom
        = int32_t (*)(CTxElement* self, CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    using FRender = int32_t (*)(CTxElement* self, uint32_t layer, CImage* image);

    explicit CTxElement(const CElemCreate& create);
    CTxElement(const CTxElement&) = delete;
    CTxElement& operator=(const CTxElement&) = delete;
    // Hidden first when valid; style, text and caches go, the string to the object pool only with
    // the destruct-string switch.
    ~CTxElement() override;

    bool IsValid() const;
    int32_t Identity() const override { return kTxelCode; }

    const char* TxString() const { return m_string; }
    CIntlSupport::EEncoding TxStringEncoding() const { return m_encoding; }
    CIxText* TxText() const { return m_text; }
    CFoStyle* TxStyle() const { return m_style; }
    const C2Vector& TxLogicalOrigin() const { return m_logicalOrigin; }
    uint32_t TxLayer() const { return m_layer; }
    uint8_t TxHasShadow() const { return m_hasShadow; }
    uint8_t TxShadowOnPhysical() const { return m_shadowOnPhysical; }
    const CShadowData& TxShadowData() const { return m_shadowData; }
    uint32_t TxShadowLayer() const { return m_shadowLayer; }
    uint8_t TxHasGlow() const { return m_hasGlow; }
    uint8_t TxGlowOnPhysical() const { return m_glowOnPhysical; }
    const CShadowData& TxGlowData() const { return m_glowData; }
    const CImVector& TxGlowColor() const { return m_glowColor; }
    uint8_t TxGlowUseFillColor() const { return m_glowUseFillColor; }
    uint8_t TxGlowAuto() const { return m_glowAuto; }
    uint32_t TxGlowLayer() const { return m_glowLayer; }
    float TxOpacity() const { return m_opacity; }
    uint8_t TxDestructString() const { return m_destructString; }
    uint8_t TxCache() const { return m_cache; }
    CImage* TxCacheImage() const { return m_cacheImage; }
    CImage* TxShadow() const { return m_shadow; }
    CImage* TxGlow() const { return m_glow; }

    void SetButton(FButton p) { CElement::SetButton(reinterpret_cast<CElement::FButton>(p)); }
    void SetKey(FKey p) { CElement::SetKey(reinterpret_cast<CElement::FKey>(p)); }
    void SetPointer(FPointer p) { CElement::SetPointer(reinterpret_cast<CElement::FPointer>(p)); }
    void SetHeartbeat(FHeartbeat p) { CElement::SetHeartbeat(reinterpret_cast<CElement::FHeartbeat>(p)); }
    void SetCustom(FCustom p) { CElement::SetCustom(reinterpret_cast<CElement::FCustom>(p)); }
    void SetRender(FRender p) { CElement::SetRender(reinterpret_cast<CElement::FRender>(p)); }
    FButton TButton() const { return reinterpret_cast<FButton>(CElement::TButton()); }
    FKey TKey() const { return reinterpret_cast<FKey>(CElement::TKey()); }
    FPointer TPointer() const { return reinterpret_cast<FPointer>(CElement::TPointer()); }
    FHeartbeat THeartbeat() const { return reinterpret_cast<FHeartbeat>(CElement::THeartbeat()); }
    FCustom TCustom() const { return reinterpret_cast<FCustom>(CElement::TCustom()); }
    FRender TRender() const { return reinterpret_cast<FRender>(CElement::TRender()); }

    using CImElement::FindByPathName;
    // The base search's error, 14 when the element found is not a text element.
    [[nodiscard]] int32_t FindByPathName(const char* path, CTxElement*& found);

    // ---- Text and style ----
    // The string (the old one back to the object pool when disposeOld) and its encoding.
    [[nodiscard]] int32_t SetTxString(const char* s, uint8_t disposeOld, uint8_t resetShadow,
        uint8_t resetGlow, uint8_t update, CIntlSupport::EEncoding encoding = CIntlSupport::kSystem8Bit);
    // A copy of src in a pool block of at least minLength bytes (zeros without src; none for size 0);
    // 9 without memory.
    [[nodiscard]] int32_t SetTxLocalString(const char* src, uint32_t minLength, uint8_t disposeOld,
        uint8_t resetShadow, uint8_t resetGlow, uint8_t update, CIntlSupport::EEncoding encoding);
    // A copy of the text's entry of index, or of its current entry.
    [[nodiscard]] int32_t SetTxLocalString(uint32_t index, uint32_t minLength, uint8_t disposeOld,
        uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetTxLocalString(
        uint32_t minLength, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    // Shows the text's entry of index; dropString removes the string so that the entry shows.
    [[nodiscard]] int32_t SetTxTextIndex(uint32_t index, uint8_t dropString, uint8_t disposeString,
        uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetTxText(CIxText* text, uint8_t disposeOld, uint8_t update);
    // A new indexed text of the resource showing index: 9 when it cannot be made, its error.
    [[nodiscard]] int32_t SetTxText(
        CResourceEnv& env, int32_t number, uint32_t index, uint8_t disposeOld, uint8_t update);
    [[nodiscard]] int32_t SetTxText(
        CResourceEnv& env, const char* name, uint32_t index, uint8_t disposeOld, uint8_t update);
    [[nodiscard]] int32_t SetTxStyle(
        CFoStyle* style, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetTxStyle(CResourceEnv& env, int32_t number, uint8_t disposeOld,
        uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetTxStyle(CResourceEnv& env, const char* name, uint8_t disposeOld,
        uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetTxLogicalOrigin(
        const C2Vector& origin, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);

    // ---- Settings: stored when they differ, redrawn on update ----
    [[nodiscard]] int32_t SetTxLayer(uint32_t layer, uint8_t update);
    // The style's colour; a cache image is recoloured in place, without drawing the glyphs again.
    [[nodiscard]] int32_t SetTxColor(CImVector color, uint8_t update);
    // Stored also when unchanged; the cache image goes.
    [[nodiscard]] int32_t SetTxCache(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxHasShadow(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxShadowOnPhysical(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxShadowData(const CShadowData& data, uint8_t update);
    [[nodiscard]] int32_t SetTxShadowLayer(uint32_t layer, uint8_t update);
    [[nodiscard]] int32_t ResetTxShadow();
    [[nodiscard]] int32_t ResetTxGlow();
    [[nodiscard]] int32_t ResetTxCache();
    [[nodiscard]] int32_t SetTxHasGlow(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxGlowOnPhysical(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxGlowData(const CShadowData& data, uint8_t update);
    [[nodiscard]] int32_t SetTxGlowColor(const CImVector& color, uint8_t update);
    [[nodiscard]] int32_t SetTxGlowUseFillColor(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxGlowAuto(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetTxGlowLayer(uint32_t layer, uint8_t update);
    // Clamped to 0 .. 1 first.
    [[nodiscard]] int32_t SetTxOpacity(float opacity, uint8_t update);
    void SetTxDestructString(uint8_t on) { m_destructString = on; }

    // ---- Redraw and geometry ----
    [[nodiscard]] int32_t TxCoverage(CiRect& r, uint8_t withShadow, uint8_t withGlow, EClipType clip);
    [[nodiscard]] int32_t InvalidatedTx(uint8_t withShadow, uint8_t withGlow);
    [[nodiscard]] int32_t TxChanged(uint8_t shadowChanged, uint8_t glowChanged, uint8_t update);
    [[nodiscard]] int32_t TxUpdateAfterChange(const CiRect& old, uint8_t withShadow, uint8_t withGlow);
    [[nodiscard]] int32_t ResizeAroundTx(uint8_t setPhysicalDeltas, uint8_t keepLocation, uint8_t update,
        const C2iVector& topLeftDelta, const C2iVector& bottomRightDelta);

    // A style and a string or text.
    bool TxCanRender() const { return m_style && (m_string || m_text); }
    bool TxGlowing_() const;
    bool TxGlowing() const { return m_hasGlow && TxGlowing_(); }
    CImVector TxGlowingColor() const;

    // The image element's drawing, then the text's parts of the layer.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* target) override;

    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CTxElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CTxElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Each kind's own registrar, by the kinds' common name.
    // cppcheck-suppress duplInheritedMember
    static CElRegistrar sregistrar;

protected:
    [[nodiscard]] int32_t TxBounds(CiRect& bounds);
    [[nodiscard]] int32_t TxComputeShadow();
    [[nodiscard]] int32_t TxComputeGlow();
    [[nodiscard]] int32_t TxRendering(uint32_t layer, CImage* target);
    // 1 when the cache was blended, 0 otherwise.
    [[nodiscard]] int32_t TxCacheRender(CImage* target);
    bool TxSeeThrough() const { return m_opacity < 1.0f; }
    void TxResetString(uint8_t dispose, uint8_t resetShadow, uint8_t resetGlow);
    void TxResetText(uint8_t dispose, uint8_t resetShadow, uint8_t resetGlow);
    void TxResetStyle(uint8_t dispose, uint8_t resetShadow, uint8_t resetGlow);

private:
    // Calls draw with the shown characters and their encoding, the text held meanwhile.
    template<typename F> int32_t WithCharacters_(F draw);
    template<typename F> int32_t Change_(uint8_t withShadow, uint8_t withGlow, uint8_t update, F change);
    void ResetImages_(uint8_t resetShadow, uint8_t resetGlow);
    [[nodiscard]] int32_t Compute_(CImage*& out, CShadowData& data, uint8_t has);
    // The characters drawn once into a new image of their bounds, coverage in its alpha.
    [[nodiscard]] int32_t DrawCharacters_(CImage*& out, const CiRect& bounds);
    [[nodiscard]] int32_t EffectPass_(CImage* target, uint32_t amount, uint8_t onPhysical, bool glow);

    char* m_string = nullptr;
    CIxText* m_text = nullptr;
    CFoStyle* m_style = nullptr;
    CIntlSupport::EEncoding m_encoding = CIntlSupport::kSystem8Bit;
    C2Vector m_logicalOrigin;
    uint32_t m_layer = 1;
    CImage* m_shadow = nullptr;
    CShadowData m_shadowData {C2iVector(12, 12), 16, 1.0f, CShadowData::kStyleShadow};
    uint32_t m_shadowLayer = 1;
    CImage* m_glow = nullptr;
    CShadowData m_glowData {C2iVector(0, 0), 16, 1.0f, CShadowData::kStyleShadow};
    CImVector m_glowColor {0xFFFFFFFFu};
    uint32_t m_glowLayer = 1;
    CImage* m_cacheImage = nullptr;
    float m_opacity = 1.0f;
    uint8_t m_hasShadow = 0;
    uint8_t m_shadowOnPhysical = 0;
    uint8_t m_hasGlow = 0;
    uint8_t m_glowOnPhysical = 0;
    uint8_t m_glowUseFillColor = 0;
    uint8_t m_glowAuto = 0;
    uint8_t m_destructString = 0;
    uint8_t m_cache = 1;
    // The string is a copy the element made (SetTxLocalString): nobody else can return it to the
    // pool, so the element always does.
    uint8_t m_ownString = 0;
};
