// The transformed image element: one ARGB image placed freely in the parent's space, turned about a
// pivot, scaled and stretched, and drawn at an opacity with gamma, hue and saturation, under an
// optional byte mask that brushes paint and erase. Its location is not set by callers: it follows
// the image's non-transparent outline (ResizeAroundIm). Colour settings, the image and the mask
// are baked into a prepared image (a copy with a one-pixel transparent border) that each render
// samples bilinearly through a 16.16 fixed-point inverse map.
// Invariant: a mask, when there is one, has exactly the image's size.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/Rect.h"
#include "framework/spool/SpoolGridT.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CImNavigator;
class CIxImage;
template<typename T> class CSgNavigatorT;

inline constexpr const char* kCDiElementResType = "diel";

class CDiElement : public CElement {
public:
    static constexpr int32_t kDielCode = 0x6469656C; // 'diel'
    static const float kDeg2Rad;
    static const float kRad2Deg;
    using CMask = CSpoolGridT<uint8_t>;
    enum EBrushMode : int32_t { kPaint = 0, kErase = 1 };

    // The 'diel' record: 180 bytes, numbers big-endian in the file.
    static constexpr uint32_t kRecordSize = 180;
    enum : uint32_t {
        kRecImage = 24,
        kRecImageName = 28,
        kRecIxImage = 60,
        kRecIxImageName = 64,
        kRecIxIndex = 96,
        kRecReserved = 100,
        kRecLayer = 136,
        kRecPivRel = 140,
        kRecPivAbs = 148,
        kRecOpacity = 156,
        kRecGamma = 160,
        kRecScaling = 164,
        kRecRotation = 168,
        kRecOpacityTest = 175,
        kRecFlags = 176,
    };
    static constexpr uint32_t kRecNameBytes = 32;
    enum : uint32_t {
        kFlagImage = 1u << 0,
        kFlagByName = 1u << 1,
        kFlagOwnReference = 1u << 2,
        kFlagAutoDestroy = 1u << 3,
        kFlagShared = 1u << 4,
        kFlagAsResource = 1u << 5,
        kFlagUseCache = 1u << 6,
        kFlagIxImage = 1u << 7,
        kFlagFromIx = 1u << 10,
    };
    // The mask optimisation rectangle's value "everything".
    static constexpr int32_t kEverything = 65535;

    // The defaults; the image location is the centre of the creation's location.
    explicit CDiElement(const CElemCreate& create);
    // Hidden first when valid; images reset, the mask deleted.
    ~CDiElement() override;

    bool IsValid() const;
    int32_t Identity() const override { return kDielCode; }

    CImage* Image() const { return m_image; }
    CImage* ImPrep() const { return m_prep; }
    CImage* ImCache() const { return nullptr; }
    CMask* Mask() const { return m_mask; }
    CIxImage* IxImage() const { return m_ixImage; }
    uint32_t ImLayer() const { return m_layer; }
    const C2Vector& ImPivRel() const { return m_pivRel; }
    const C2Vector& ImPivAbs() const { return m_pivAbs; }
    const C2Vector& ImLocation() const { return m_imLocation; }
    float ImOpacity() const { return m_opacity; }
    float ImGamma() const { return m_gamma; }
    float ImHueAdj() const { return m_hue; }
    float ImSatAdj() const { return m_saturation; }
    float ImScaling() const { return m_scaling; }
    float ImRotation() const { return m_rotation; }
    float ImRotationDeg() const { return m_rotation * kRad2Deg; }
    float ImStretchX() const { return m_stretchX; }
    float ImStretchY() const { return m_stretchY; }
    uint8_t ImOpacityTest() const { return m_opacityTest; }
    uint8_t ImUseCache() const { return m_useCache; }
    uint8_t ImIsSharedRes() const { return m_shared; }
    uint8_t ImAutoDestroy() const { return m_autoDestroy; }
    uint8_t NeedsPreparing() const { return m_needsPreparing; }
    const CiRect& MaskOpt() const { return m_maskOpt; }
    // h0 .. h3: the 45-degree corner cuts that clear the non-transparent pixels.
    const int32_t* Hull() const { return m_hull; }

    // Clamped setters: 0 when the clamped value is the stored one; colour settings prepare again
    // and redraw the physical location, transform settings refit the location (with invalidate).
    [[nodiscard]] int32_t SetImLayer(uint32_t layer, uint8_t invalidate);
    [[nodiscard]] int32_t SetImOpacity(float opacity, uint8_t invalidate);
    [[nodiscard]] int32_t SetImGamma(float gamma, uint8_t invalidate);
    [[nodiscard]] int32_t SetImHueAdj(float hue, uint8_t invalidate);
    [[nodiscard]] int32_t SetImSatAdj(float saturation, uint8_t invalidate);
    [[nodiscard]] int32_t SetImScaling(float scaling, uint8_t invalidate);
    [[nodiscard]] int32_t SetImStretchX(float stretch, uint8_t invalidate);
    [[nodiscard]] int32_t SetImStretchY(float stretch, uint8_t invalidate);
    [[nodiscard]] int32_t SetImRotation(float radians, uint8_t invalidate);
    [[nodiscard]] int32_t SetImRotationDeg(float degrees, uint8_t invalidate);
    [[nodiscard]] int32_t SetImUseCache(uint8_t on, uint8_t invalidate);
    [[nodiscard]] int32_t SetImOpacityTest(uint8_t threshold);
    [[nodiscard]] int32_t SetImAutoDestroy(uint8_t on);

    // Pivot and place; without move the drawing stays where it is.
    [[nodiscard]] int32_t SetImPivot(
        const C2Vector& relative, const C2Vector& absolute, uint8_t move, uint8_t invalidate);
    [[nodiscard]] int32_t SetImPivotPr(const C2iVector& point, uint8_t move, uint8_t invalidate);
    [[nodiscard]] int32_t SetImLocation(const C2Vector& location, uint8_t invalidate);
    [[nodiscard]] int32_t OffsetImLocation(const C2iVector& delta, uint8_t invalidate);
    [[nodiscard]] int32_t OffsetImLocation(const C2Vector& delta, uint8_t invalidate);
    // The location becomes the rounded-out ImBoundsPr; always 0.
    [[nodiscard]] int32_t ResizeAroundIm(uint8_t invalidate);
    [[nodiscard]] int32_t InvalidatedIm();
    // After the image's pixels changed: the hull again, then a redraw.
    [[nodiscard]] int32_t ImChanged(uint8_t invalidate);

    // Images. The same image again answers 0 and keeps the mask; a new one deletes the mask.
    [[nodiscard]] int32_t SetImage(CImage* image, uint8_t shared, uint8_t destroyOld, uint8_t invalidate);
    [[nodiscard]] int32_t SetImage(CResourceEnv& env, int32_t number, uint8_t shared, uint8_t asResource,
        uint8_t destroyOld, uint8_t invalidate);
    [[nodiscard]] int32_t SetImage(CResourceEnv& env, const char* name, uint8_t shared, uint8_t asResource,
        uint8_t destroyOld, uint8_t invalidate);
    // From the indexed image at index (or its current index); 15 without one.
    [[nodiscard]] int32_t SetImage(uint32_t index, uint8_t destroyOld, uint8_t invalidate);
    [[nodiscard]] int32_t SetImage(uint8_t destroyOld, uint8_t invalidate);
    [[nodiscard]] int32_t SetIxImage(CIxImage* list, uint8_t destroyOld);
    [[nodiscard]] int32_t SetIxImage(CResourceEnv& env, int32_t number, uint32_t index, uint8_t destroyOld);
    [[nodiscard]] int32_t SetIxImage(CResourceEnv& env, const char* name, uint32_t index, uint8_t destroyOld);
    void ImResetImage(uint8_t destroy);
    void ImResetIxImage(uint8_t destroy);
    void ImResetImages();

    // Geometry. P, the pivot in image pixels.
    C2Vector ImPivLocIm() const;
    CRect ImBoundsPr() const;
    C2Vector Im2Pr_(const C2Vector& p) const;
    C2Vector Pr2Im_(const C2Vector& q) const;
    // The map from local to prepared-image coordinates in 16.16 fixed point.
    void Affine_(int32_t& a11, int32_t& a12, int32_t& a21, int32_t& a22, int32_t& tx, int32_t& ty) const;
    [[nodiscard]] int32_t CalcHull();
    // Whether the local point falls on the image; image gets its pixel.
    bool TranslateLocation(const C2iVector& local, C2iVector& image) const;
    // Whether the local point hits a pixel whose alpha (and mask value) reach the threshold.
    bool TestOpacity(const C2iVector& local, uint8_t threshold) const;
    [[nodiscard]] int32_t ProButton(uint8_t& accept, const C2iVector& point, CPlatformData& data) override;

    // Rendering.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* target) override;
    [[nodiscard]] int32_t ImRendering(uint32_t layer, CImage* target);
    // The prepared image again, whole or only for rect (image pixels).
    [[nodiscard]] int32_t PrepRender(const CiRect* rect);
    [[nodiscard]] int32_t CacheRender(CImage* target);
    [[nodiscard]] int32_t CacheRenderMerge(CImage* target);
    // Draws the element into target at factor times its size from a higher-resolution copy of the
    // image, leaving the element exactly as it was.
    [[nodiscard]] int32_t HiResRip(CImage* hiRes, CImage* target, float factor, uint8_t merge);

    // Masks and brushes. A mask of another size than the image is refused with 16.
    [[nodiscard]] int32_t SetMask(CMask* mask, uint8_t destroyOld, uint8_t invalidate);
    [[nodiscard]] int32_t FillMask(uint8_t opaque);
    [[nodiscard]] int32_t InvertMask(uint8_t update);
    [[nodiscard]] int32_t CalcMaskOpt();
    // Centre in image pixels, radius in image pixels, strength 0 .. 1.
    [[nodiscard]] int32_t PaintDab(const C2Vector& centre, float radius, float strength);
    [[nodiscard]] int32_t EraseDab(const C2Vector& centre, float radius, float strength);
    // Follows the pointer until the button is released; radius in parent pixels.
    [[nodiscard]] int32_t DoBrushStroke(EBrushMode mode, float radius, float strength);

    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CDiElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CDiElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Each kind enters its own identity in the registry.
    // cppcheck-suppress duplInheritedMember
    static CElRegistrar sregistrar;
    using CElement::FindByPathName;
    // The base search's error, 14 when the element found is not a transformed image, else 0.
    [[nodiscard]] int32_t FindByPathName(const char* path, CDiElement*& found);

    // The record's storage procedure: after reading, size 180 and "diel" "0100" (2 otherwise) and the
    // numbers turned; turned around writing.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
    static void Flip(char* record);

private:
    // v within lo .. hi; not-a-number gives lo.
    static float Clamp_(float v, float lo, float hi);
    [[nodiscard]] int32_t Refit_(uint8_t invalidate);
    [[nodiscard]] int32_t Physical_(uint8_t invalidate);
    void PrepRender_(CImNavigator& prep, CImNavigator& image, bool whole) const;
    void ApplyMask_(CImNavigator& prep, CSgNavigatorT<uint8_t>& mask) const;
    [[nodiscard]] int32_t Dab_(const C2Vector& centre, float radius, float strength, bool paint);
    // A mask of the image's size in the application's spool system; null when none can be made.
    CMask* MakeMask_() const;
    [[nodiscard]] int32_t Sample_(CImage* target, bool merge);
    void InvalidateBoth_(const CiRect& oldPh);

    CImage* m_image = nullptr;
    CImage* m_prep = nullptr;
    CMask* m_mask = nullptr;
    CIxImage* m_ixImage = nullptr;
    uint32_t m_layer = 1;
    C2Vector m_pivRel {0.5f, 0.5f};
    C2Vector m_pivAbs;
    C2Vector m_imLocation;
    int32_t m_hull[4] = {};
    CiRect m_maskOpt {-kEverything, -kEverything, kEverything, kEverything};
    float m_opacity = 1.0f;
    float m_gamma = 1.0f;
    float m_hue = 0.0f;
    float m_saturation = 1.0f;
    float m_scaling = 1.0f;
    float m_rotation = 0.0f;
    float m_stretchX = 1.0f;
    float m_stretchY = 1.0f;
    uint8_t m_opacityTest = 0;
    uint8_t m_useCache = 0;
    uint8_t m_shared = 0;
    uint8_t m_autoDestroy = 1;
    uint8_t m_needsPreparing = 1;
    uint8_t m_merge = 0;
};
