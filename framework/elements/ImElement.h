// The image element: a coloured element that also shows one image, taken directly, from an image
// resource or from an entry of an indexed image, at an opacity and with an optional drop shadow and
// glow of the image, each on a render layer of its own. The image may be fitted to the element's
// width or height (through a resampled copy), tiled, tinted with the fill colour, drawn in gray or
// drawn in reverse (the target's pixels copied into the image). Set up from its "imel" record.
// Invariant: the rendering image is the source itself or an owned copy of the fitted size; the
// shadow and glow images are caches of the rendering image, dropped by every change they depend on
// and rebuilt by the next drawing or coverage query. Entries of the indexed image stay the indexed
// image's: the element never disposes of them.
#pragma once

#include "framework/elements/CoElement.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/ShadowData.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CIxImage;

class CImElement : public CCoElement {
public:
    static constexpr int32_t kImelCode = 0x696D656C; // 'imel'

    // What a coverage is clipped to: nothing, the element or its physical location as the shadow
    // and glow ask (automatic), the element's location, its physical location.
    enum EClipType : int32_t { kClipNone = 0, kClipAuto = 1, kClipLocation = 2, kClipPhysical = 3 };

    using FButton
        = int32_t (*)(CImElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    using FKey = int32_t (*)(CImElement* self, CElement*& hit, CPlatformData& data);
    using FPointer
        = int32_t (*)(CImElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    using FHeartbeat = int32_t (*)(CImElement* self, const C2iVector& point);
    using FCustom
        = int32_t (*)(CImElement* self, CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    using FRender = int32_t (*)(CImElement* self, uint32_t layer, CImage* image);

    // The coloured element, then the image defaults; it takes part in the host's opaque test.
    explicit CImElement(const CElemCreate& create);
    CImElement(const CImElement&) = delete;
    CImElement& operator=(const CImElement&) = delete;
    // Hidden first when valid; the copies and caches go, the image is disposed of when auto destroy
    // is set, the indexed image is deleted.
    ~CImElement() override;

    bool IsValid() const;
    int32_t Identity() const override { return kImelCode; }

    CImage* Image() const { return m_image; }
    CImage* ImRender() const { return m_rendering; }
    CImage* Shadow() const { return m_shadow; }
    CImage* Glow() const { return m_glow; }
    CIxImage* IxImage() const { return m_ixImage; }
    const C2iVector& ImLogicalOrigin() const { return m_logicalOrigin; }
    const C2Vector& ImLogicalOriginMap() const { return m_logicalOriginMap; }
    uint32_t ImLayer() const { return m_layer; }
    uint8_t ImHasShadow() const { return m_hasShadow; }
    uint8_t ImShadowOnPhysical() const { return m_shadowOnPhysical; }
    const CShadowData& ImShadowData() const { return m_shadowData; }
    uint32_t ImShadowLayer() const { return m_shadowLayer; }
    uint8_t ImHasGlow() const { return m_hasGlow; }
    uint8_t ImGlowOnPhysical() const { return m_glowOnPhysical; }
    const CShadowData& ImGlowData() const { return m_glowData; }
    const CImVector& ImGlowColor() const { return m_glowColor; }
    uint8_t ImGlowUseFillColor() const { return m_glowUseFillColor; }
    uint8_t ImGlowAuto() const { return m_glowAuto; }
    uint32_t ImGlowLayer() const { return m_glowLayer; }
    uint8_t ImUseAlpha() const { return m_useAlpha; }
    uint8_t ImIsSharedRes() const { return m_shared; }
    uint8_t ImAutoDestroy() const { return m_autoDestroy; }
    float ImOpacity() const { return m_opacity; }
    uint8_t ImOpacityTest() const { return m_opacityTest; }
    uint8_t ImAutoTile() const { return m_autoTile; }
    uint8_t ImAutoTint() const { return m_autoTint; }
    uint8_t ImFitH() const { return m_fitH; }
    uint8_t ImFitV() const { return m_fitV; }
    bool ImFit() const { return m_fitH || m_fitV; }
    uint8_t ImRendReverse() const { return m_reverse; }

    // The element's procedure slots, typed for an image element.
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

    using CCoElement::FindByPathName;
    // The base search's error, 14 when the element found is not an image element.
    [[nodiscard]] int32_t FindByPathName(const char* path, CImElement*& found);

    // ---- Images ----
    // Nothing when image is the current one; else the rendering copy, the shadow and glow as asked
    // and (disposeOld) the old image go, and image and shared are stored, redrawn on update.
    [[nodiscard]] int32_t SetImage(CImage* image, uint8_t shared, uint8_t disposeOld, uint8_t resetShadow,
        uint8_t resetGlow, uint8_t update);
    // An "ImageIV32ARGB" resource of env: the shared copy (shared), a writable copy (resource) or an
    // image of the resource; the loader's error is answered.
    [[nodiscard]] int32_t SetImage(CResourceEnv& env, int32_t number, uint8_t shared, uint8_t resource,
        uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetImage(CResourceEnv& env, const char* name, uint8_t shared, uint8_t resource,
        uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    // The indexed image's entry of index, or its current entry; 15 without an indexed image.
    [[nodiscard]] int32_t SetImage(
        uint32_t index, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetImage(
        uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    // Nothing when ix is the current one; else the old one is deleted (disposeOld) and ix stored.
    [[nodiscard]] int32_t SetIxImage(CIxImage* ix, uint8_t disposeOld);
    // A new indexed image of the resource showing index: 9 when it cannot be made, its error.
    [[nodiscard]] int32_t SetIxImage(CResourceEnv& env, int32_t number, uint32_t index, uint8_t disposeOld);
    [[nodiscard]] int32_t SetIxImage(CResourceEnv& env, const char* name, uint32_t index, uint8_t disposeOld);

    // ---- Settings: stored when they differ (0 when nothing changed), redrawn on update ----
    [[nodiscard]] int32_t SetImLogicalOrigin(const C2iVector& origin, uint8_t update);
    [[nodiscard]] int32_t SetImLogicalOriginMap(const C2Vector& map, uint8_t update);
    [[nodiscard]] int32_t SetImLayer(uint32_t layer, uint8_t update);
    [[nodiscard]] int32_t SetImGray(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImHasShadow(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImShadowOnPhysical(uint8_t on, uint8_t update);
    // Only offset, blur radius and opacity are compared and taken; a change drops the shadow image.
    [[nodiscard]] int32_t SetImShadowData(const CShadowData& data, uint8_t update);
    [[nodiscard]] int32_t SetImShadowLayer(uint32_t layer, uint8_t update);
    [[nodiscard]] int32_t ResetImShadow();
    [[nodiscard]] int32_t ResetImGlow();
    [[nodiscard]] int32_t SetImHasGlow(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImGlowOnPhysical(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImGlowData(const CShadowData& data, uint8_t update);
    [[nodiscard]] int32_t SetImGlowColor(const CImVector& color, uint8_t update);
    [[nodiscard]] int32_t SetImGlowUseFillColor(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImGlowAuto(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImGlowLayer(uint32_t layer, uint8_t update);
    [[nodiscard]] int32_t SetImUseAlpha(uint8_t on, uint8_t update);
    // Clamped to 0 .. 1 first.
    [[nodiscard]] int32_t SetImOpacity(float opacity, uint8_t update);
    [[nodiscard]] int32_t SetImAutoTile(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImAutoTint(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImFitH(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImFitV(uint8_t on, uint8_t update);
    // Stored without comparing.
    [[nodiscard]] int32_t SetImRendReverse(uint8_t on, uint8_t update);
    [[nodiscard]] int32_t SetImAutoDestroy(uint8_t on);
    [[nodiscard]] int32_t SetImOpacityTest(uint8_t threshold);

    // ---- Redraw and geometry ----
    // The area (local) the image covers, with its shadow and glow as asked, clipped as told.
    [[nodiscard]] int32_t ImCoverage(CiRect& r, uint8_t withShadow, uint8_t withGlow, EClipType clip);
    // The coverage redrawn when there is an image and the element is visible.
    [[nodiscard]] int32_t InvalidatedIm(uint8_t withShadow, uint8_t withGlow);
    // For pixels changed in place: the caches dropped as told, the fitted copy resampled again.
    [[nodiscard]] int32_t ImChanged(uint8_t shadowChanged, uint8_t glowChanged, uint8_t update);
    // The old and the new coverage redrawn, once when they meet.
    [[nodiscard]] int32_t ImUpdateAfterChange(const CiRect& old, uint8_t withShadow, uint8_t withGlow);
    // Fits the location to the image (and its shadow and glow where they are not drawn over the
    // physical location), widened by the deltas; setPhysicalDeltas makes the physical location hold
    // the shadow and glow.
    [[nodiscard]] int32_t ResizeAroundIm(uint8_t setPhysicalDeltas, uint8_t keepLocation, uint8_t update,
        const C2iVector& topLeftDelta, const C2iVector& bottomRightDelta);
    [[nodiscard]] int32_t ImRenderingIm(CImage*& out, uint8_t validate);
    // The local position of the rendering image's pixel (0, 0).
    [[nodiscard]] int32_t ImAbsoluteLorg(C2iVector& out);
    // Whether the image is present at the local point: inside the element and the image, and with
    // use alpha of at least the threshold's alpha.
    bool TestOpacity(const C2iVector& p, uint8_t threshold);

    // Glow auto off, or state 0 within 1 .. 3.
    bool ImGlowing_() const;
    // Has glow, not tiled and glowing allowed.
    bool ImGlowing() const { return m_hasGlow && !m_autoTile && ImGlowing_(); }
    // The fill or glow colour, halved with alpha 0 while the automatic glow is at state 1.
    CImVector ImGlowingColor() const;

    // The coloured passes, then shadow, glow and image of the layer.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* target) override;
    bool Transparent(CiRect& opaque) override;
    // The rendering image for the host's direct pass; 15 for a tiled, tinted or reversed element.
    [[nodiscard]] int32_t DirectBlitImage(CImage*& image, C2iVector& origin, CiRect& rect) override;
    // A hit of the element is kept only where the image is present (with an opacity test).
    [[nodiscard]] int32_t ProButton(uint8_t& hit, const C2iVector& point, CPlatformData& data) override;

    // ---- Set-up from resources ----
    // The coloured element's records, then the optional "imel" record of that name or number.
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CImElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CImElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // The element when it is an image element; null for another kind or for null.
    static CImElement* Cast(CElement* element);
    // Each kind's own registrar, by the kinds' common name.
    // cppcheck-suppress duplInheritedMember
    static CElRegistrar sregistrar;

protected:
    // Helpers shared with the text element: shadow shapes compared and copied by offset, blur radius
    // and opacity; round(opacity x scale); the framework error a failed image operation left.
    static bool SameShape(const CShadowData& a, const CShadowData& b);
    static void TakeShape(CShadowData& into, const CShadowData& from);
    static uint32_t Weight(float opacity, double scale);
    [[nodiscard]] static int32_t ImageError(const CImage* image);
    // The area of a shadow or glow (compressed) image at offset: four columns to each cell.
    static CiRect CompressedArea(const CImage* effect, const C2iVector& offset);
    // The automatic glow's rule: shown at states 1 to 3; at state 1 half bright with alpha 0.
    static bool GlowAllowed(uint8_t glowAuto, int8_t state);
    static CImVector GlowShade(const CImVector& colour, uint8_t glowAuto, int8_t state);
    // A fitted element whose size changes drops the image's shadow and glow (and the fill's, as the
    // coloured element does).
    [[nodiscard]] int32_t LocationChanging(const CiRect& location) override;

    C2iVector AbsoluteLorg() const;
    // No image, use alpha, an opacity below 1 or reverse rendering.
    bool ImSeeThrough() const;
    void ImResetRendering();
    [[nodiscard]] int32_t ImValidateRendering(uint8_t force);
    [[nodiscard]] int32_t ImComputeShadow();
    [[nodiscard]] int32_t ImComputeGlow();
    [[nodiscard]] int32_t ImValidateShadow();
    [[nodiscard]] int32_t ImValidateGlow();
    // Drops the rendering copy, the caches asked for and the image (disposed of when asked).
    void ImResetImage(uint8_t disposeImage, uint8_t resetShadow, uint8_t resetGlow);
    void ImResetIxImage(uint8_t dispose);
    [[nodiscard]] int32_t ImRendering(uint32_t layer, CImage* target);
    bool InternalTestOpacity(const C2iVector& q, uint8_t threshold);

private:
    [[nodiscard]] int32_t SetImage_(CImage* image, uint8_t shared, uint8_t fromIx, uint8_t disposeOld,
        uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetImage_(CResourceEnv& env, int32_t number, const char* name, uint8_t shared,
        uint8_t resource, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update);
    [[nodiscard]] int32_t SetIxImage_(
        CResourceEnv& env, int32_t number, const char* name, uint32_t index, uint8_t disposeOld);
    [[nodiscard]] int32_t Compute_(CImage*& out, CShadowData& data, uint8_t has);
    // One shadow or glow pass into the target.
    [[nodiscard]] int32_t EffectPass_(CImage* target, uint32_t amount, uint8_t onPhysical, bool glow);
    // Runs the setter's change between the old coverage and the redraw of old and new.
    template<typename F> int32_t Change_(uint8_t withShadow, uint8_t withGlow, uint8_t update, F change);
    void Dispose_(CImage*& image, uint8_t shared);

    CImage* m_image = nullptr;
    CImage* m_rendering = nullptr;
    C2iVector m_logicalOrigin;
    C2Vector m_logicalOriginMap;
    uint32_t m_layer = 1;
    CIxImage* m_ixImage = nullptr;
    CImage* m_shadow = nullptr;
    CShadowData m_shadowData {C2iVector(12, 12), 16, 1.0f, CShadowData::kStyleShadow};
    uint32_t m_shadowLayer = 1;
    CImage* m_glow = nullptr;
    CShadowData m_glowData {C2iVector(0, 0), 16, 1.0f, CShadowData::kStyleShadow};
    CImVector m_glowColor {0xFFFFFFFFu};
    uint32_t m_glowLayer = 1;
    float m_opacity = 1.0f;
    uint8_t m_opacityTest = 0;
    uint8_t m_hasShadow = 0;
    uint8_t m_shadowOnPhysical = 0;
    uint8_t m_hasGlow = 0;
    uint8_t m_glowOnPhysical = 0;
    uint8_t m_glowUseFillColor = 0;
    uint8_t m_glowAuto = 0;
    uint8_t m_useAlpha = 0;
    uint8_t m_shared = 0;
    uint8_t m_autoDestroy = 1;
    uint8_t m_autoTile = 0;
    uint8_t m_autoTint = 0;
    uint8_t m_fitH = 0;
    uint8_t m_fitV = 0;
    uint8_t m_reverse = 0;
    uint8_t m_gray = 0;
    // The image is an entry of the indexed image, which owns it.
    uint8_t m_fromIx = 0;
    // The element made the image itself (the blank image of set-up): it is always its to dispose of.
    uint8_t m_madeHere = 0;
};
