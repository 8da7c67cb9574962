// The coloured element: a plain rectangle filled with one colour, optionally with a soft drop shadow
// and a glow around it, all at one common opacity. The shadow and the glow are derived images made
// once from a black silhouette of the location (CImage::MakeShadow) and only blended at each render;
// they are dropped when they go stale (a resize, new deltas, new settings, a flip of the see-through
// state) and made again by the next render that needs them. A move keeps them.
// Invariant: the opacity stays within 0 .. 1; the element owns its indexed colour and both images.
#pragma once

#include "framework/elements/Element.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/ShadowData.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CIxColor;

class CCoElement : public CElement {
public:
    static constexpr int32_t kCoelCode = 0x636F656C; // 'coel'

    // The 'coel' record: 160 bytes, numbers big-endian in the file.
    static constexpr uint32_t kRecordSize = 160;
    enum : uint32_t {
        kRecFillColor = 24,
        kRecIxNumber = 28,
        kRecIxName = 32,
        kRecIxIndex = 64,
        kRecReserved = 68,
        kRecFillLayer = 104,
        kRecShadowOffset = 108,
        kRecShadowRadius = 116,
        kRecShadowOpacity = 120,
        kRecShadowLayer = 124,
        kRecGlowOffset = 128,
        kRecGlowRadius = 136,
        kRecGlowOpacity = 140,
        kRecGlowColor = 144,
        kRecGlowLayer = 148,
        kRecOpacity = 152,
        kRecFlags = 156,
    };
    static constexpr uint32_t kRecNameBytes = 32;
    // Flag bits of the record.
    enum : uint32_t {
        kFlagSolidFill = 1u << 0,
        kFlagHasShadow = 1u << 1,
        kFlagReserveRoom = 1u << 2,
        kFlagIxColor = 1u << 3,
        kFlagIxByName = 1u << 4,
        kFlagIxOwnReference = 1u << 5,
        kFlagFillFromIx = 1u << 6,
        kFlagHasGlow = 1u << 10,
        kFlagGlowUsesFill = 1u << 11,
        kFlagGlowAuto = 1u << 12,
    };

    // The defaults below; rendering wanted.
    explicit CCoElement(const CElemCreate& create);
    // Hidden first when valid; the derived images and the indexed colour go with it.
    ~CCoElement() override;

    // The element's validity and that of each indexed colour and derived image it has.
    bool IsValid() const;

    int32_t Identity() const override { return kCoelCode; }

    uint8_t SolidFill() const { return m_solidFill; }
    const CImVector& FillColor() const { return m_fillColor; }
    CIxColor* IxColor() const { return m_ixColor; }
    uint32_t FillLayer() const { return m_fillLayer; }
    uint8_t HasShadow() const { return m_hasShadow; }
    const CShadowData& ShadowData() const { return m_shadowData; }
    uint32_t ShadowLayer() const { return m_shadowLayer; }
    uint8_t HasGlow() const { return m_hasGlow; }
    const CShadowData& GlowData() const { return m_glowData; }
    const CImVector& GlowColor() const { return m_glowColor; }
    uint8_t GlowUseFillColor() const { return m_glowUseFillColor; }
    uint8_t GlowAuto() const { return m_glowAuto; }
    uint32_t GlowLayer() const { return m_glowLayer; }
    float Opacity() const { return m_opacity; }
    CImage* ShadowImage() const { return m_shadowImage; }
    CImage* GlowImage() const { return m_glowImage; }
    // Solid fill off or an opacity below 1.
    bool SeeThrough() const { return !m_solidFill || m_opacity < 1.0f; }

    // Setters: 0 at once when the value does not change; else the value is stored and, with
    // invalidate on a visible element, the physical location (or for the fill layer the location)
    // is redrawn when the setting shows, and that result is answered.
    [[nodiscard]] int32_t SetSolidFill(uint8_t on, uint8_t invalidate);
    [[nodiscard]] int32_t SetFillColor(const CImVector& color, uint8_t invalidate);
    // The indexed colour's entry at index, or at its current index; 15 without an indexed colour.
    [[nodiscard]] int32_t SetFillColor(uint32_t index, uint8_t invalidate);
    [[nodiscard]] int32_t SetFillColor(uint8_t invalidate);
    [[nodiscard]] int32_t SetFillLayer(uint32_t layer, uint8_t invalidate);
    [[nodiscard]] int32_t SetHasShadow(uint8_t on, uint8_t invalidate);
    // Only offset, blur radius and opacity are compared and taken; a change drops the shadow image.
    [[nodiscard]] int32_t SetShadowData(const CShadowData& data, uint8_t invalidate);
    [[nodiscard]] int32_t SetShadowLayer(uint32_t layer, uint8_t invalidate);
    [[nodiscard]] int32_t SetHasGlow(uint8_t on, uint8_t invalidate);
    [[nodiscard]] int32_t SetGlowData(const CShadowData& data, uint8_t invalidate);
    [[nodiscard]] int32_t SetGlowColor(const CImVector& color, uint8_t invalidate);
    [[nodiscard]] int32_t SetGlowUseFillColor(uint8_t on, uint8_t invalidate);
    [[nodiscard]] int32_t SetGlowAuto(uint8_t on, uint8_t invalidate);
    [[nodiscard]] int32_t SetGlowLayer(uint32_t layer, uint8_t invalidate);
    // Clamped to 0 .. 1 first.
    [[nodiscard]] int32_t SetOpacity(float opacity, uint8_t invalidate);
    // On: the element never reports an opaque area.
    void SetImTranspDisable(uint8_t on) { m_transpDisable = on; }
    uint8_t ImTranspDisable() const { return m_transpDisable; }

    // The list replaces the current one (deleted when del is set); 0. None of these redraws.
    [[nodiscard]] int32_t SetIxColor(CIxColor* color, uint8_t del);
    // A new list from the resource: 9 when it cannot be made, the list's error, else 0.
    [[nodiscard]] int32_t SetIxColor(CResourceEnv& env, int32_t number, uint32_t index, uint8_t del);
    [[nodiscard]] int32_t SetIxColor(CResourceEnv& env, const char* name, uint32_t index, uint8_t del);
    void ResetIxColor(uint8_t del);

    [[nodiscard]] int32_t ResetShadow();
    [[nodiscard]] int32_t ResetGlow();
    // Make the derived image again (0 also when there is no room for it: no image then), 13 when an
    // image cannot be made, or the temporary image's error.
    [[nodiscard]] int32_t ComputeShadow();
    [[nodiscard]] int32_t ComputeGlow();
    // Keep a fitting image (moved to the physical location's corner) or make it again.
    [[nodiscard]] int32_t ValidateShadow();
    [[nodiscard]] int32_t ValidateGlow();
    // Physical deltas that hold the shadow, the glow or both.
    [[nodiscard]] int32_t SetupDeltasForShadow(uint8_t invalidate);
    [[nodiscard]] int32_t SetupDeltasForGlow(uint8_t invalidate);
    [[nodiscard]] int32_t SetupDeltasForShadowAndGlow(uint8_t invalidate);

    // Glow auto off, or state 0 within 1 .. 3.
    bool Glowing_() const;
    bool Glowing() const { return m_hasGlow && Glowing_(); }
    // The glow's colour, halved while the automatic glow is at state 1.
    CImVector GlowingColor() const;

    // The shadow, glow and fill passes of the layer into the target's logical active area.
    [[nodiscard]] int32_t CoRendering(uint32_t layer, CImage* target);
    // The element's render procedure, then its coloured passes.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* target) override;
    // The location when it is painted opaquely (solid, opacity 1, visible, reporting on), else empty;
    // false when the element covers its whole physical location.
    bool Transparent(CiRect& opaque) override;

    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CCoElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CCoElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Each kind enters its own identity in the registry.
    // cppcheck-suppress duplInheritedMember
    static CElRegistrar sregistrar;
    using CElement::FindByPathName;
    // The base search's error, 14 when the element found is not a coloured one (or a kind derived
    // from it), else 0.
    [[nodiscard]] int32_t FindByPathName(const char* path, CCoElement*& found);

    // The record's storage procedure: after reading, size 160 and "coel" "0100" (2 otherwise) and
    // the numbers turned to the machine's order; around writing, turned to the file's and back.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
    // Turns the record's numbers in place (its own inverse).
    static void Flip(char* record);

protected:
    [[nodiscard]] int32_t LocationChanging(const CiRect& location) override;
    [[nodiscard]] int32_t PhDeltaChanging(const C2iVector& upper, const C2iVector& lower) override;

private:
    // The physical location redrawn when invalidate is set on a visible element and show holds.
    [[nodiscard]] int32_t Physical_(uint8_t invalidate, bool show);
    [[nodiscard]] int32_t Compute_(CImage*& image, CShadowData& data, uint8_t has);
    [[nodiscard]] int32_t Validate_(CImage*& image, CShadowData& data, uint8_t has);
    // The deltas one kind needs; zero when it is off.
    void Deltas_(const CShadowData& data, uint8_t has, C2iVector& upper, C2iVector& lower) const;
    // A derived pass unless the region lies wholly under the opaque fill.
    bool PassNeeded_(CImage* target);

    CImVector m_fillColor {0u};
    uint32_t m_fillLayer = 1;
    CIxColor* m_ixColor = nullptr;
    CImage* m_shadowImage = nullptr;
    CShadowData m_shadowData {C2iVector(12, 12), 16, 1.0f, CShadowData::kStyleShadow};
    uint32_t m_shadowLayer = 1;
    CImage* m_glowImage = nullptr;
    CShadowData m_glowData {C2iVector(0, 0), 16, 1.0f, CShadowData::kStyleShadow};
    CImVector m_glowColor {0xFFFFFFFFu};
    uint32_t m_glowLayer = 1;
    float m_opacity = 1.0f;
    uint8_t m_solidFill = 0;
    uint8_t m_hasShadow = 0;
    uint8_t m_hasGlow = 0;
    uint8_t m_glowUseFillColor = 0;
    uint8_t m_glowAuto = 0;
    uint8_t m_transpDisable = 0;
};
