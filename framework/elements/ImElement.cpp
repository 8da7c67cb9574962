/*
 * Draws an image, with an optional shadow and glow, as the picture of an element. m_rendering is
 * what gets drawn: m_image itself, or a copy stretched to the location when fitting is on; shadow
 * and glow are computed from it. These three are caches, dropped when a change makes them stale
 * and rebuilt by the validate methods when coverage, drawing or hit testing needs them. Setters
 * that move or resize the picture measure its area before and after the change and invalidate
 * both. How m_image is given up depends on m_shared and m_fromIx.
 */
#include "framework/elements/ImElement.h"

#include "framework/elements/ElementKind.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>

namespace {

void DeleteImage(CImage*& image)
{
    delete image;
    image = nullptr;
}

CSpoolEnv* Spool()
{
    CAppl* appl = CAppl::Appl();
    return appl ? appl->SpoolEnv() : nullptr;
}

} // namespace

// Compares only the three values a caller chooses. Style, bounds, normalizing and NoAlphaOpt are
// left out because Compute_ writes them itself.
bool CImElement::SameShape(const CShadowData& a, const CShadowData& b)
{
    return a.Offset() == b.Offset() && a.BlurRadius() == b.BlurRadius() && a.Opacity() == b.Opacity();
}

// Copies field by field so that the NoAlphaOpt kept in the target, which the validators compare
// later, is not overwritten.
void CImElement::TakeShape(CShadowData& into, const CShadowData& from)
{
    into.SetOffset(from.Offset());
    into.SetBlurRadius(from.BlurRadius());
    into.SetOpacity(from.Opacity());
}

// Rounds to the nearest step: with scale 256 an opacity of 0.3 gives 76.8 + 0.5, cut to 77, and
// 1.0 gives exactly 256.
uint32_t CImElement::Weight(float opacity, double scale)
{
    return uint32_t(double(opacity) * scale + 0.5);
}

int32_t CImElement::ImageError(const CImage* image)
{
    return PelixError_(image ? image->SmResult() : kErrGeneric);
}

// One stored column of an effect image stands for four columns of picture, while rows are stored
// one to one. An effect 10 columns wide placed at left 5 therefore reaches to right 45. The offset
// is the image's absolute origin, because Compute_ stores effect origins relative to it.
CiRect CImElement::CompressedArea(const CImage* effect, const C2iVector& offset)
{
    CiRect r = effect->LogicalTotalArea();
    r.Offset(offset);
    r.right = r.left + 4 * (r.right - r.left);
    return r;
}

CImElement::CImElement(const CElemCreate& create)
    : CCoElement(create)
{
    SetImTranspDisable(0);
}

// The element is hidden while its images still exist. The rendering goes before m_image, since it
// may be the same object. An image is freed only with auto destroy or when made here, but the
// indexed image is deleted in every case, and last, because m_image may belong to it.
CImElement::~CImElement()
{
    if (IsValid())
        static_cast<void>(Hide(0));
    ImResetRendering();
    DeleteImage(m_shadow);
    DeleteImage(m_glow);
    if (m_autoDestroy || m_madeHere)
        Dispose_(m_image, m_shared);
    m_image = nullptr;
    ImResetIxImage(1);
}

bool CImElement::IsValid() const
{
    if (!CCoElement::IsValid())
        return false;
    for (const CImage* image : {m_image, m_rendering, m_shadow, m_glow})
        if (image && !image->IsValid())
            return false;
    return !m_ixImage || (m_ixImage->Result() == kErrNone && m_ixImage->IsValid());
}

int32_t CImElement::FindByPathName(const char* path, CImElement*& found)
{
    return elementkind::FindByPathName(*this, path, found);
}

// An image from the indexed image is only forgotten, because that object frees it. A shared one is
// released to the shared resources, and any other is deleted. The pointer is null afterwards in
// each case.
void CImElement::Dispose_(CImage*& image, uint8_t shared)
{
    if (!image || m_fromIx) {
        image = nullptr;
        return;
    }
    if (shared) {
        CSubscriber* object = image;
        static_cast<void>(ReleaseSharedResource(object));
    } else {
        delete image;
    }
    image = nullptr;
}

// Runs a change between two measurements of the covered area. If the first measurement fails, the
// change is not made; if the redraw fails, it has already been made, so an error does not tell
// which state holds. Without update, or on a hidden element, only the change itself runs.
template<typename F>
int32_t CImElement::Change_(uint8_t withShadow, uint8_t withGlow, uint8_t update, F change)
{
    const bool redraw = update && Visible();
    CiRect old;
    if (redraw)
        if (const int32_t r = ImCoverage(old, withShadow, withGlow, kClipAuto); r != kErrNone)
            return r;
    change();
    return redraw ? ImUpdateAfterChange(old, withShadow, withGlow) : kErrNone;
}

// ---- Images ----

void CImElement::ImResetRendering()
{
    // The rendering is often just another pointer to m_image, which must not be deleted here. The
    // comparison works only while m_image still holds the pointer the rendering was made from, so
    // this has to run before m_image is replaced or cleared.
    if (m_rendering != m_image)
        delete m_rendering;
    m_rendering = nullptr;
}

void CImElement::ImResetImage(uint8_t disposeImage, uint8_t resetShadow, uint8_t resetGlow)
{
    ImResetRendering();
    if (resetShadow)
        DeleteImage(m_shadow);
    if (resetGlow)
        DeleteImage(m_glow);
    // Dispose_ reads m_shared and m_fromIx, so the flags are cleared only after it. An image made
    // here is freed even when the caller asks to keep the old one, as nobody else holds it.
    if (disposeImage || m_madeHere)
        Dispose_(m_image, m_shared);
    m_image = nullptr;
    m_shared = 0;
    m_fromIx = 0;
    m_madeHere = 0;
}

void CImElement::ImResetIxImage(uint8_t dispose)
{
    if (dispose)
        delete m_ixImage;
    m_ixImage = nullptr;
}

int32_t CImElement::SetImage_(CImage* image, uint8_t shared, uint8_t fromIx, uint8_t disposeOld,
    uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    // The same pointer counts as no change, even when the shared or index flag passed with it
    // differs.
    if (image == m_image)
        return kErrNone;
    return Change_(resetShadow, resetGlow, update, [&] {
        // The old image is given up under its own flags before the new pointer and flags are
        // stored. With resetShadow or resetGlow at 0 the old effect stays and is used for the new
        // image until something drops it.
        ImResetImage(disposeOld, resetShadow, resetGlow);
        m_image = image;
        m_shared = image ? shared : 0;
        m_fromIx = image ? fromIx : 0;
    });
}

int32_t CImElement::SetImage(
    CImage* image, uint8_t shared, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    return SetImage_(image, shared, 0, disposeOld, resetShadow, resetGlow, update);
}

int32_t CImElement::SetImage_(CResourceEnv& env, int32_t number, const char* name, uint8_t shared,
    uint8_t resource, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    const CImResRef ref = name ? CImResRef(name, true) : CImResRef(number, true);
    const CImParms parms(true, ref);
    const CImCreation creation(&env);
    CImage* image = nullptr;
    int32_t r = kErrNone;
    // Shared is asked first, so it wins when both shared and resource are set.
    if (shared)
        r = LoadSharedImage(image, creation, parms);
    else if (resource)
        r = CreateImageResource(image, creation, parms);
    else
        r = CreateImage(image, creation, parms);
    if (r != kErrNone)
        return r;
    // Change_ can fail before or after the new image is stored, so m_image is looked at instead of
    // relying on the error alone. An image already taken belongs to the element and must not be
    // disposed of here.
    if (const int32_t s = SetImage_(image, shared, 0, disposeOld, resetShadow, resetGlow, update);
        s != kErrNone) {
        // The element did not take the image: it goes back.
        if (m_image != image)
            Dispose_(image, shared);
        return s;
    }
    return kErrNone;
}

int32_t CImElement::SetImage(CResourceEnv& env, int32_t number, uint8_t shared, uint8_t resource,
    uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    return SetImage_(env, number, nullptr, shared, resource, disposeOld, resetShadow, resetGlow, update);
}

int32_t CImElement::SetImage(CResourceEnv& env, const char* name, uint8_t shared, uint8_t resource,
    uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (!name)
        return kErrParam;
    return SetImage_(env, 0, name, shared, resource, disposeOld, resetShadow, resetGlow, update);
}

int32_t CImElement::SetImage(
    uint32_t index, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (!m_ixImage)
        return kErrStatus;
    uint8_t shared = 0;
    uint8_t local = 0;
    CImage* image = m_ixImage->Image(index, shared, local);
    // Passing 1 for fromIx marks the image as owned by m_ixImage, so Dispose_ will only drop the
    // pointer. An index that yields null leaves the element without an image.
    return SetImage_(image, shared, 1, disposeOld, resetShadow, resetGlow, update);
}

int32_t CImElement::SetImage(uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (!m_ixImage)
        return kErrStatus;
    return SetImage(m_ixImage->Index(), disposeOld, resetShadow, resetGlow, update);
}

// Takes ownership of the new object but does not show any of its images; SetImage with an index
// does that. With disposeOld 0 the old object is not deleted, and an image taken from it stays in
// use, so the caller must keep that object alive as long as the image is shown.
int32_t CImElement::SetIxImage(CIxImage* ix, uint8_t disposeOld)
{
    if (ix == m_ixImage)
        return kErrNone;
    // An image taken from the old indexed image is its, and goes with it.
    if (m_fromIx && disposeOld)
        ImResetImage(0, 1, 1);
    ImResetIxImage(disposeOld);
    m_ixImage = ix;
    return kErrNone;
}

int32_t CImElement::SetIxImage_(
    CResourceEnv& env, int32_t number, const char* name, uint32_t index, uint8_t disposeOld)
{
    CIxImage* ix = nullptr;
    if ((name ? PoolCreate(ix, env, name, index) : PoolCreate(ix, env, number, index)) != kErrNone)
        return kErrMemory;
    // Creation can succeed while loading failed, so the object's own result is asked too. Until
    // SetIxImage takes it, it belongs to this method and is deleted here on failure.
    if (const int32_t r = ix->Result(); r != kErrNone) {
        delete ix;
        return r;
    }
    return SetIxImage(ix, disposeOld);
}

int32_t CImElement::SetIxImage(CResourceEnv& env, int32_t number, uint32_t index, uint8_t disposeOld)
{
    return SetIxImage_(env, number, nullptr, index, disposeOld);
}

int32_t CImElement::SetIxImage(CResourceEnv& env, const char* name, uint32_t index, uint8_t disposeOld)
{
    if (!name)
        return kErrParam;
    return SetIxImage_(env, 0, name, index, disposeOld);
}

// ---- Settings ----

int32_t CImElement::SetImLogicalOrigin(const C2iVector& origin, uint8_t update)
{
    if (origin == m_logicalOrigin)
        return kErrNone;
    if (!m_image) {
        m_logicalOrigin = origin;
        return kErrNone;
    }
    // Shadow and glow are measured because they move with the image, but they need no rebuilding:
    // their origins are stored relative to AbsoluteLorg.
    return Change_(1, 1, update, [&] { m_logicalOrigin = origin; });
}

int32_t CImElement::SetImLogicalOriginMap(const C2Vector& map, uint8_t update)
{
    if (map == m_logicalOriginMap)
        return kErrNone;
    if (!m_image) {
        m_logicalOriginMap = map;
        return kErrNone;
    }
    return Change_(1, 1, update, [&] { m_logicalOriginMap = map; });
}

int32_t CImElement::SetImLayer(uint32_t layer, uint8_t update)
{
    if (layer == m_layer)
        return kErrNone;
    m_layer = layer;
    // A new layer changes the painting order and not the area, so one invalidation after the
    // change is enough and Change_ is not needed.
    return update ? InvalidatedIm(0, 0) : kErrNone;
}

int32_t CImElement::SetImGray(uint8_t on, uint8_t update)
{
    if (on == m_gray)
        return kErrNone;
    m_gray = on;
    return update ? InvalidatedIm(1, 0) : kErrNone;
}

int32_t CImElement::SetImHasShadow(uint8_t on, uint8_t update)
{
    if (on == m_hasShadow)
        return kErrNone;
    m_hasShadow = on;
    return update ? InvalidatedIm(1, 0) : kErrNone;
}

int32_t CImElement::SetImShadowOnPhysical(uint8_t on, uint8_t update)
{
    if (on == m_shadowOnPhysical)
        return kErrNone;
    if (!m_hasShadow) {
        m_shadowOnPhysical = on;
        return kErrNone;
    }
    // The switch decides whether ImCoverage clips to the location or to the physical location, so
    // the area before and after can differ although the shadow image stays the same.
    return Change_(1, 0, update, [&] { m_shadowOnPhysical = on; });
}

int32_t CImElement::SetImShadowData(const CShadowData& data, uint8_t update)
{
    if (SameShape(data, m_shadowData))
        return kErrNone;
    TakeShape(m_shadowData, data);
    DeleteImage(m_shadow);
    return update && m_hasShadow ? InvalidatedIm(1, 0) : kErrNone;
}

int32_t CImElement::SetImShadowLayer(uint32_t layer, uint8_t update)
{
    if (layer == m_shadowLayer)
        return kErrNone;
    m_shadowLayer = layer;
    return update && m_hasShadow ? InvalidatedIm(1, 0) : kErrNone;
}

int32_t CImElement::ResetImShadow()
{
    DeleteImage(m_shadow);
    return kErrNone;
}

int32_t CImElement::ResetImGlow()
{
    DeleteImage(m_glow);
    return kErrNone;
}

int32_t CImElement::SetImHasGlow(uint8_t on, uint8_t update)
{
    if (on == m_hasGlow)
        return kErrNone;
    m_hasGlow = on;
    return update && !m_autoTile && ImGlowing_() ? InvalidatedIm(0, 1) : kErrNone;
}

int32_t CImElement::SetImGlowOnPhysical(uint8_t on, uint8_t update)
{
    if (on == m_glowOnPhysical)
        return kErrNone;
    if (!ImGlowing()) {
        m_glowOnPhysical = on;
        return kErrNone;
    }
    return Change_(0, 1, update, [&] { m_glowOnPhysical = on; });
}

int32_t CImElement::SetImGlowData(const CShadowData& data, uint8_t update)
{
    if (SameShape(data, m_glowData))
        return kErrNone;
    TakeShape(m_glowData, data);
    DeleteImage(m_glow);
    return update && ImGlowing() ? InvalidatedIm(0, 1) : kErrNone;
}

int32_t CImElement::SetImGlowColor(const CImVector& color, uint8_t update)
{
    if (color == m_glowColor)
        return kErrNone;
    m_glowColor = color;
    // The glow image carries no colour; EffectPass_ supplies it when drawing. A new colour
    // therefore needs a repaint but no new glow, and not even a repaint while the fill colour is
    // used instead.
    return update && ImGlowing() && !m_glowUseFillColor ? InvalidatedIm(0, 1) : kErrNone;
}

int32_t CImElement::SetImGlowUseFillColor(uint8_t on, uint8_t update)
{
    if (on == m_glowUseFillColor)
        return kErrNone;
    m_glowUseFillColor = on;
    return update && ImGlowing() ? InvalidatedIm(0, 1) : kErrNone;
}

int32_t CImElement::SetImGlowAuto(uint8_t on, uint8_t update)
{
    if (on == m_glowAuto)
        return kErrNone;
    m_glowAuto = on;
    return update && !m_autoTile && m_hasGlow ? InvalidatedIm(0, 1) : kErrNone;
}

int32_t CImElement::SetImGlowLayer(uint32_t layer, uint8_t update)
{
    if (layer == m_glowLayer)
        return kErrNone;
    m_glowLayer = layer;
    return update && ImGlowing() ? InvalidatedIm(0, 1) : kErrNone;
}

int32_t CImElement::SetImUseAlpha(uint8_t on, uint8_t update)
{
    if (on == m_useAlpha)
        return kErrNone;
    // No cached effect is dropped here. The validators compare the stored NoAlphaOpt with
    // ImSeeThrough and rebuild shadow and glow only when that answer has flipped, which it does
    // not if, say, the opacity is below 1 anyway.
    m_useAlpha = on;
    return update ? InvalidatedIm(1, 1) : kErrNone;
}

int32_t CImElement::SetImOpacity(float opacity, uint8_t update)
{
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity == m_opacity)
        return kErrNone;
    m_opacity = opacity;
    return update ? InvalidatedIm(1, 1) : kErrNone;
}

int32_t CImElement::SetImAutoTile(uint8_t on, uint8_t update)
{
    if (on == m_autoTile)
        return kErrNone;
    // Tiling changes the covered area from the image with its effects to the whole location. The
    // effects are deleted inside the change because the first measurement may still need them.
    return Change_(1, 1, update, [&] {
        m_autoTile = on;
        DeleteImage(m_shadow);
        DeleteImage(m_glow);
    });
}

int32_t CImElement::SetImAutoTint(uint8_t on, uint8_t update)
{
    if (on == m_autoTint)
        return kErrNone;
    m_autoTint = on;
    return update ? InvalidatedIm(0, 0) : kErrNone;
}

int32_t CImElement::SetImFitH(uint8_t on, uint8_t update)
{
    if (on == m_fitH)
        return kErrNone;
    // The caches are dropped after the old area has been measured with them. When a redraw
    // follows, the second measurement builds the rendering in its new size; otherwise that waits
    // for the next validation.
    return Change_(1, 1, update, [&] {
        m_fitH = on;
        DeleteImage(m_shadow);
        DeleteImage(m_glow);
        ImResetRendering();
    });
}

int32_t CImElement::SetImFitV(uint8_t on, uint8_t update)
{
    if (on == m_fitV)
        return kErrNone;
    return Change_(1, 1, update, [&] {
        m_fitV = on;
        DeleteImage(m_shadow);
        DeleteImage(m_glow);
        ImResetRendering();
    });
}

int32_t CImElement::SetImRendReverse(uint8_t on, uint8_t update)
{
    // There is no test for an unchanged value, so each call with update asks for a repaint.
    m_reverse = on;
    return update ? InvalidatedIm(0, 0) : kErrNone;
}

int32_t CImElement::SetImAutoDestroy(uint8_t on)
{
    m_autoDestroy = on;
    return kErrNone;
}

int32_t CImElement::SetImOpacityTest(uint8_t threshold)
{
    m_opacityTest = threshold;
    return kErrNone;
}

// ---- Rendering image, shadow and glow ----

int32_t CImElement::ImValidateRendering(uint8_t force)
{
    if (!m_image) {
        ImResetRendering();
        return kErrNone;
    }
    if (!ImFit()) {
        if (m_rendering != m_image)
            ImResetRendering();
        m_rendering = m_image;
        return kErrNone;
    }
    const CiRect location = Location();
    const CiRect source = m_image->TotalArea();
    // Only a fitted direction takes its size from the location. A 100 by 50 image with m_fitH
    // alone in a location 300 wide becomes 300 by 50. A location with a negative extent counts as
    // 0.
    const int32_t width = m_fitH ? std::max(location.Width(), 0) : source.Width();
    const int32_t height = m_fitV ? std::max(location.Height(), 0) : source.Height();
    if (m_rendering && m_rendering != m_image) {
        const CiRect have = m_rendering->TotalArea();
        if (have.Width() == width && have.Height() == height) {
            if (!force)
                return kErrNone;
            // Both images are placed at origin 0, 0 so that the logical origins they carry do not
            // shift the resampling.
            const CImStSaver saver(m_image, C2iVector(0, 0), true);
            const CImStSaver copy(m_rendering, C2iVector(0, 0), true);
            return m_rendering->Resample(m_image, CImage::kBilinear) ? kErrNone : kErrVirtualMemory;
        }
    }
    ImResetRendering();
    CImage* copy = nullptr;
    if (PoolCreate(copy, CImCreation(Spool(), uint32_t(width), uint32_t(height)), CImParms()) != kErrNone)
        return kErrMemory;
    // The copy is stored in m_rendering only after this check, so a failed creation leaves
    // m_rendering null.
    if (!copy->IsValid()) {
        delete copy;
        return kErrCreation;
    }
    m_rendering = copy;
    const CImStSaver saver(m_image, C2iVector(0, 0), true);
    return m_rendering->Resample(m_image, CImage::kBilinear) ? kErrNone : kErrVirtualMemory;
}

// Takes a fraction of the drawn size, given by m_logicalOriginMap, off the logical origin. With
// origin 100, 80, map 0.5, 0.5 and a 40 by 30 rendering the result is 80, 65. Fractions of a pixel
// are cut, so a width of 41 takes off 20. Validate the rendering first when fitting is on, or the
// size of m_image is used.
C2iVector CImElement::AbsoluteLorg() const
{
    if (!m_image)
        return m_logicalOrigin;
    const CImage* rendering = m_rendering ? m_rendering : m_image;
    const CiRect total = rendering->TotalArea();
    return C2iVector(m_logicalOrigin.x - int32_t(double(total.Width()) * double(m_logicalOriginMap.x)),
        m_logicalOrigin.y - int32_t(double(total.Height()) * double(m_logicalOriginMap.y)));
}

bool CImElement::ImSeeThrough() const
{
    return !m_image || m_useAlpha || m_opacity < 1.0f || m_reverse;
}

// Builds one effect from the rendering. The old one is deleted first, so no failure leaves an
// outdated effect behind. Success with out null means there was nothing to build: no image, effect
// switched off, or an empty image.
int32_t CImElement::Compute_(CImage*& out, CShadowData& data, uint8_t has)
{
    DeleteImage(out);
    if (const int32_t r = ImValidateRendering(0); r != kErrNone)
        return r;
    if (!m_rendering || !has || m_rendering->TotalArea().Empty())
        return kErrNone;
    data.SetStyle(CShadowData::kStylePackedGlow);
    // Kept in the data as well as used for this effect: the validators later compare it with
    // ImSeeThrough to see whether the effect still suits the image.
    data.SetNoAlphaOpt(ImSeeThrough());
    data.SetBounds(CiRect());
    data.SetNormalize(false);
    const C2iVector lorg = AbsoluteLorg();
    const CImStSaver saver(m_rendering, lorg, true);
    CImCreation creation(Spool());
    out = m_rendering->MakeShadow(creation, CImParms(), data);
    if (!out)
        return kErrCreation;
    // Makes the origin relative to the image. With lorg at 80, 65 and an effect made at 74, 60 it
    // becomes -6, -5, and adding the current AbsoluteLorg finds the right place again after the
    // image has moved.
    out->SetLogicalOrigin(out->LogicalOrigin() - lorg);
    return kErrNone;
}

int32_t CImElement::ImComputeShadow()
{
    return Compute_(m_shadow, m_shadowData, m_hasShadow);
}

int32_t CImElement::ImComputeGlow()
{
    return Compute_(m_glow, m_glowData, m_hasGlow);
}

// Success does not promise a shadow: m_shadow can still be null after it, so callers test the
// pointer.
int32_t CImElement::ImValidateShadow()
{
    if (m_hasShadow && (!m_shadow || m_shadowData.NoAlphaOpt() != ImSeeThrough()))
        return ImComputeShadow();
    return kErrNone;
}

int32_t CImElement::ImValidateGlow()
{
    if (m_hasGlow && (!m_glow || m_glowData.NoAlphaOpt() != ImSeeThrough()))
        return ImComputeGlow();
    return kErrNone;
}

// ---- Redraw and geometry ----

int32_t CImElement::ImCoverage(CiRect& r, uint8_t withShadow, uint8_t withGlow, EClipType clip)
{
    r = CiRect();
    if (!m_image)
        return kErrNone;
    if (const int32_t e = ImValidateRendering(0); e != kErrNone)
        return e;
    // Tiles fill the whole location, and effects are not drawn for them, so neither the image size
    // nor the effects count.
    if (m_autoTile) {
        r = LocalLocation();
    } else {
        r = m_rendering->TotalArea();
        r.Offset(AbsoluteLorg());
        // A shadow or glow that cannot be made leaves the image's own area, unclipped.
        if (withShadow && m_hasShadow) {
            if (ImValidateShadow() != kErrNone)
                return kErrNone;
            if (m_shadow)
                r = CiRect::Union(r, CompressedArea(m_shadow, AbsoluteLorg()));
        }
        if (withGlow && m_hasGlow) {
            if (ImValidateGlow() != kErrNone)
                return kErrNone;
            if (m_glow)
                r = CiRect::Union(r, CompressedArea(m_glow, AbsoluteLorg()));
        }
    }
    switch (clip) {
    case kClipNone:
        break;
    case kClipLocation:
        r = Clip(r, nullptr);
        break;
    case kClipPhysical:
        r = ClipPh(r, nullptr);
        break;
    // One existing effect on the physical location, among those asked for, is enough to clip the
    // whole area to it. Clipping to the location would cut off the part of the effect that is
    // drawn outside it.
    case kClipAuto:
        if (!m_autoTile
            && ((withShadow && m_shadow && m_shadowOnPhysical) || (withGlow && m_glow && m_glowOnPhysical)))
            r = ClipPh(r, nullptr);
        else
            r = Clip(r, nullptr);
        break;
    }
    return kErrNone;
}

// Measures with the settings as they are now. It suits changes that leave the area alone; where
// the area moves, Change_ is needed to catch the old place as well.
int32_t CImElement::InvalidatedIm(uint8_t withShadow, uint8_t withGlow)
{
    if (!m_image || !Visible())
        return kErrNone;
    CiRect r;
    if (const int32_t e = ImCoverage(r, withShadow, withGlow, kClipAuto); e != kErrNone)
        return e;
    return Invalidated_(r, 0);
}

// To be called after the pixels of m_image were altered in place. The pointer and size are then
// unchanged and nothing else would notice, so a fitted copy is resampled by force.
int32_t CImElement::ImChanged(uint8_t shadowChanged, uint8_t glowChanged, uint8_t update)
{
    if (shadowChanged)
        DeleteImage(m_shadow);
    if (glowChanged)
        DeleteImage(m_glow);
    if (const int32_t r = ImValidateRendering(1); r != kErrNone)
        return r;
    return update && Visible() ? InvalidatedIm(shadowChanged, glowChanged) : kErrNone;
}

int32_t CImElement::ImUpdateAfterChange(const CiRect& old, uint8_t withShadow, uint8_t withGlow)
{
    CiRect now;
    if (const int32_t r = ImCoverage(now, withShadow, withGlow, kClipAuto); r != kErrNone)
        return r;
    // Overlapping areas go out as one request, separate ones as two, which spares the space
    // between them. A picture 10 wide that jumps from 0 to 200 repaints twice 10 columns and not
    // 210.
    if (CiRect::Intersection(old, now).NotEmpty())
        return Invalidated_(CiRect::Union(old, now), 0);
    if (const int32_t r = Invalidated_(old, 0); r != kErrNone)
        return r;
    return Invalidated_(now, 0);
}

// Sets the location to the image's coverage, and on request the physical deltas to whatever
// reaches beyond it. Effects drawn on the physical location are left out of the first measurement
// and come in with the second. The old rectangles are read at the start because SetLocation
// changes them.
int32_t CImElement::ResizeAroundIm(uint8_t setPhysicalDeltas, uint8_t keepLocation, uint8_t update,
    const C2iVector& topLeftDelta, const C2iVector& bottomRightDelta)
{
    if (!m_image)
        return kErrNone;
    const CiRect l = LocalLocation();
    const CiRect p = LocalPhLocation();
    CiRect c;
    if (const int32_t r = ImCoverage(c, !m_shadowOnPhysical, !m_glowOnPhysical, kClipNone); r != kErrNone)
        return r;
    if (keepLocation && l.NotEmpty())
        c = CiRect::Union(c, l);
    if (topLeftDelta != C2iVector(0, 0) || bottomRightDelta != C2iVector(0, 0)) {
        c.left += topLeftDelta.x;
        c.top += topLeftDelta.y;
        c.right += bottomRightDelta.x;
        c.bottom += bottomRightDelta.y;
    }
    if (const int32_t r = SetLocation(LocalToParent(c), update); r != kErrNone)
        return r;
    static_cast<void>(SetOrigin(OriginMapping(c), update));
    if (!setPhysicalDeltas)
        return kErrNone;
    const CiRect n = LocalLocation();
    CiRect f;
    if (const int32_t r = ImCoverage(f, 1, 1, kClipNone); r != kErrNone)
        return r;
    // Deltas are the distances from the new location's edges to the full coverage. For a location
    // 0, 0, 100, 50 and a coverage -6, -4, 108, 60 they are -6, -4 and 8, 10. With keepLocation
    // the old physical edges count too, so the physical area does not shrink.
    C2iVector upper(f.left - n.left, f.top - n.top);
    C2iVector lower(f.right - n.right, f.bottom - n.bottom);
    if (keepLocation) {
        upper = C2iVector(std::min(upper.x, p.left - n.left), std::min(upper.y, p.top - n.top));
        lower = C2iVector(std::max(lower.x, p.right - n.right), std::max(lower.y, p.bottom - n.bottom));
    }
    return SetPhDelta(upper, lower, update);
}

// The image stays the element's own, and a later reset or resize can delete it. With validate 0
// the caller gets whatever is there, which may be null or outdated.
int32_t CImElement::ImRenderingIm(CImage*& out, uint8_t validate)
{
    out = nullptr;
    if (validate)
        if (const int32_t r = ImValidateRendering(0); r != kErrNone)
            return r;
    out = m_rendering;
    return kErrNone;
}

int32_t CImElement::ImAbsoluteLorg(C2iVector& out)
{
    if (const int32_t r = ImValidateRendering(0); r != kErrNone)
        return r;
    out = AbsoluteLorg();
    return kErrNone;
}

int32_t CImElement::LocationChanging(const CiRect& location)
{
    // Location still answers the old rectangle here, so the sizes can be compared. Only a new size
    // in a fitted direction makes the effects stale; a plain move keeps them. The fitted copy is
    // not touched, since ImValidateRendering checks its size itself.
    const CiRect now = Location();
    if ((m_fitH && location.Width() != now.Width()) || (m_fitV && location.Height() != now.Height())) {
        DeleteImage(m_shadow);
        DeleteImage(m_glow);
    }
    return CCoElement::LocationChanging(location);
}

// ---- Glow state ----

bool CImElement::GlowAllowed(uint8_t glowAuto, int8_t state)
{
    return !glowAuto || (state >= 1 && state <= 3);
}

CImVector CImElement::GlowShade(const CImVector& colour, uint8_t glowAuto, int8_t state)
{
    if (!glowAuto || state != 1)
        return colour;
    const uint32_t v = colour.Get();
    // Halves each colour byte. The extra shift with the mask 0x7F keeps the lowest bit of one byte
    // from running into the next, so 0xFF8040 becomes 0x7F4020.
    return CImVector(((v >> 17) & 0x7F) << 16 | ((v >> 9) & 0x7F) << 8 | ((v >> 1) & 0x7F));
}

bool CImElement::ImGlowing_() const
{
    return GlowAllowed(m_glowAuto, State0());
}

CImVector CImElement::ImGlowingColor() const
{
    return GlowShade(m_glowUseFillColor ? FillColor() : m_glowColor, m_glowAuto, State0());
}

// ---- Drawing ----

int32_t CImElement::Render(uint32_t layer, CImage* target)
{
    if (const int32_t r = CCoElement::Render(layer, target); r != kErrNone)
        return r;
    return ImRendering(layer, target);
}

// Draws the shadow or glow into the part of the target that lies within the location, or the
// physical location when the effect belongs there.
int32_t CImElement::EffectPass_(CImage* target, uint32_t amount, uint8_t onPhysical, bool glow)
{
    const CiRect where = ParentToLocal(onPhysical ? PhLocation() : Location());
    const CiRect area = CiRect::Intersection(where, target->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    const CImAcSaver active(target, area);
    CiRect opaque;
    Transparent(opaque);
    // The union equals opaque only if the active area lies wholly inside it. An active area 10,
    // 10, 50, 50 within an opaque 0, 0, 100, 100 shows nothing of the effect, so it is neither
    // built nor drawn.
    if (CiRect::Union(target->LogicalActiveArea(), opaque) == opaque)
        return kErrNone;
    if (const int32_t r = ImValidateRendering(0); r != kErrNone)
        return r;
    if (const int32_t r = glow ? ImValidateGlow() : ImValidateShadow(); r != kErrNone)
        return r;
    CImage* effect = glow ? m_glow : m_shadow;
    if (!effect)
        return kErrNone;
    const CImStSaver place(effect, AbsoluteLorg() + effect->LogicalOrigin(), true);
    const bool ok = glow ? target->ApplyCompressedGlowIVs(amount, effect, ImGlowingColor())
                         : target->ApplyCompressedShadowIVs(amount, effect);
    return ok ? kErrNone : ImageError(target);
}

// Called once for each layer. Shadow, glow and image each answer to their own layer number; where
// numbers coincide they are drawn in that order, which puts the image on top.
int32_t CImElement::ImRendering(uint32_t layer, CImage* target)
{
    if (!m_image || !target)
        return kErrNone;
    // The weight runs from 0 to 256, with 256 for full opacity. An opacity of 0.001 rounds to 0,
    // and then neither the effects nor the image are drawn.
    const uint32_t amount = std::min(Weight(m_opacity, 256.0), 256u);
    if (amount == 0)
        return kErrNone;
    if (layer == m_shadowLayer && !m_autoTile && m_hasShadow)
        if (const int32_t r = EffectPass_(target, amount, m_shadowOnPhysical, false); r != kErrNone)
            return r;
    if (layer == m_glowLayer && ImGlowing())
        if (const int32_t r = EffectPass_(target, amount, m_glowOnPhysical, true); r != kErrNone)
            return r;
    if (layer != m_layer)
        return kErrNone;
    const CiRect area = CiRect::Intersection(LocalLocation(), target->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    if (const int32_t r = ImValidateRendering(0); r != kErrNone)
        return r;
    const CImAcSaver active(target, area);
    const CImStSaver place(m_rendering, AbsoluteLorg(), true);
    const CImVector fill = FillColor();
    bool ok = true;
    // The order of the tests decides which setting wins: gray goes before reverse, tiling and
    // tint, and reverse before tiling and tint. Reverse copies the target into the rendering, so
    // there an error is read from the rendering, the image being written.
    if (m_gray && m_useAlpha)
        ok = target->BlendScaledAlphaIVsGray(amount, m_rendering);
    else if (m_gray)
        ok = target->BlendIVsGray(amount, m_rendering);
    else if (m_reverse)
        return m_rendering->CopyIVs(target) ? kErrNone : ImageError(m_rendering);
    else if (m_autoTile)
        ok = target->BlendTiledIVs(amount, m_rendering, m_autoTint ? &fill : nullptr, m_useAlpha != 0);
    else if (m_useAlpha && m_autoTint)
        ok = target->BlendTintedScaledAlphaIVs(amount, m_rendering, fill);
    else if (m_useAlpha)
        ok = target->BlendScaledAlphaIVs(amount, m_rendering);
    else if (m_autoTint)
        ok = target->BlendTintedIVs(amount, m_rendering, fill);
    else
        ok = target->BlendIVs(amount, m_rendering);
    return ok ? kErrNone : ImageError(target);
}

// Answers whether something beneath may show through, and sets opaque to the part known to be
// covered. With the optimization disabled nothing is claimed as covered. The answer can be true
// although opaque spans the whole location.
bool CImElement::Transparent(CiRect& opaque)
{
    if (ImTranspDisable()) {
        opaque = CiRect();
        return true;
    }
    if (!CCoElement::Transparent(opaque)) {
        opaque = LocalLocation();
        return false;
    }
    if (Visible() && m_image && !m_useAlpha && m_opacity >= 1.0f && !m_reverse) {
        if (opaque == LocalLocation())
            return true;
        CiRect covered;
        // Shadow and glow are left out because they are blended and hide nothing completely. If
        // the measurement fails, the base class's rectangle stands.
        if (ImCoverage(covered, 0, 0, kClipLocation) == kErrNone)
            opaque = covered;
    }
    return true;
}

// Offers the rendering for copying without a render pass. Tiled, tinted or reversed drawing cannot
// be had from a plain copy and is refused with kErrStatus. A null image with kErrNone means there
// is nothing to copy. The image remains the element's own.
int32_t CImElement::DirectBlitImage(CImage*& image, C2iVector& origin, CiRect& rect)
{
    image = nullptr;
    if (m_autoTile || m_autoTint || m_reverse)
        return kErrStatus;
    if (!m_image)
        return kErrNone;
    if (const int32_t r = ImCoverage(rect, 0, 0, kClipLocation); r != kErrNone)
        return r;
    if (rect.Empty())
        return kErrNone;
    origin = AbsoluteLorg();
    image = m_rendering;
    return kErrNone;
}

int32_t CImElement::ProButton(uint8_t& hit, const C2iVector& point, CPlatformData& data)
{
    const int32_t r = CCoElement::ProButton(hit, point, data);
    // The opacity test can only take a hit away, never add one, and a threshold of 0 switches it
    // off.
    if (r == kErrNone && hit && m_opacityTest != 0)
        hit = TestOpacity(ParentToLocal(point), m_opacityTest) ? 1 : 0;
    return r;
}

bool CImElement::TestOpacity(const C2iVector& p, uint8_t threshold)
{
    C2iVector q = p;
    if (m_autoTile && m_rendering) {
        const CiRect total = m_rendering->TotalArea();
        const int32_t w = total.Width();
        const int32_t h = total.Height();
        // An image without pixels has no place to wrap the point into.
        if (w <= 0 || h <= 0)
            return false;
        q = p - m_logicalOrigin;
        // The remainder keeps the sign of the dividend, so negative values are moved up by one
        // tile: with a width of 20, -7 stays -7 and then becomes 13.
        q.x %= w;
        q.y %= h;
        if (q.x < 0)
            q.x += w;
        if (q.y < 0)
            q.y += h;
    }
    return InternalTestOpacity(q, threshold);
}

bool CImElement::InternalTestOpacity(const C2iVector& q, uint8_t threshold)
{
    if (!m_image)
        return false;
    const CiRect location = LocalLocation();
    if (!location.InOpenR(q))
        return false;
    CiRect r;
    // Measured without clipping, so that r.left and r.top are the image's true corner and can
    // serve as the base for pixel positions. With the corner at 80, a point at 95 reads column 15.
    // The call also brings m_rendering up to date for the reads that follow.
    if (ImCoverage(r, 0, 0, kClipNone) != kErrNone || !r.InOpenR(q))
        return false;
    // Without alpha the image counts as solid, so a point within its area hits whatever the
    // threshold.
    if (!m_useAlpha)
        return true;
    // A tiled point is already wrapped into the image; any other is read relative to the image's
    // place. Either way nothing outside the image's pixels is read.
    const C2iVector at = m_autoTile ? q : C2iVector(q.x - r.left, q.y - r.top);
    if (!m_rendering || !m_rendering->TotalArea().InOpenR(at))
        return false;
    const CImNavigator nav(m_rendering);
    if (!nav.IsValid())
        return false;
    return nav.Row(uint32_t(at.y))[at.x].A_() >= threshold;
}
