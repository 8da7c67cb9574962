#include "framework/elements/CoElement.h"

#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SpoolEnv.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

CElRegistrar CCoElement::sregistrar(intptr_t(kCCoElementResType), &CCoElement::RegistryP);

namespace {

bool SameSettings(const CShadowData& a, const CShadowData& b)
{
    return a.Offset() == b.Offset() && a.BlurRadius() == b.BlurRadius() && a.Opacity() == b.Opacity();
}

// The opacity as a blending weight of 0 .. 256.
uint32_t Weight(float opacity)
{
    return uint32_t(double(opacity) * 256.0 + 0.5);
}

void FlipAt(char* data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data + at, 4);
    v = PelixByteFlip_(v);
    std::memcpy(data + at, &v, 4);
}

} // namespace

CCoElement::CCoElement(const CElemCreate& create)
    : CElement(create)
{
    static_cast<void>(SetWanted(kWantsRendering, 1));
}

CCoElement::~CCoElement()
{
    if (IsValid())
        static_cast<void>(Hide(0));
    delete m_shadowImage;
    delete m_glowImage;
    delete m_ixColor;
}

bool CCoElement::IsValid() const
{
    return CElement::IsValid() && (!m_ixColor || m_ixColor->IsValid())
        && (!m_shadowImage || m_shadowImage->IsValid()) && (!m_glowImage || m_glowImage->IsValid());
}

int32_t CCoElement::Physical_(uint8_t invalidate, bool show)
{
    return invalidate && Visible() && show ? Invalidated_(0) : kErrNone;
}

int32_t CCoElement::SetSolidFill(uint8_t on, uint8_t invalidate)
{
    if (m_solidFill == on)
        return kErrNone;
    m_solidFill = on;
    return Physical_(invalidate, true);
}

int32_t CCoElement::SetFillColor(const CImVector& color, uint8_t invalidate)
{
    if (m_fillColor.Get() == color.Get())
        return kErrNone;
    m_fillColor = color;
    return Physical_(invalidate, true);
}

int32_t CCoElement::SetFillColor(uint32_t index, uint8_t invalidate)
{
    if (!m_ixColor)
        return kErrStatus;
    return SetFillColor(m_ixColor->Color(index), invalidate);
}

int32_t CCoElement::SetFillColor(uint8_t invalidate)
{
    if (!m_ixColor)
        return kErrStatus;
    return SetFillColor(m_ixColor->Color(), invalidate);
}

int32_t CCoElement::SetFillLayer(uint32_t layer, uint8_t invalidate)
{
    if (m_fillLayer == layer)
        return kErrNone;
    m_fillLayer = layer;
    return invalidate && Visible() && m_solidFill ? Invalidated(0) : kErrNone;
}

int32_t CCoElement::SetHasShadow(uint8_t on, uint8_t invalidate)
{
    if (m_hasShadow == on)
        return kErrNone;
    m_hasShadow = on;
    return Physical_(invalidate, true);
}

int32_t CCoElement::SetShadowData(const CShadowData& data, uint8_t invalidate)
{
    if (SameSettings(m_shadowData, data))
        return kErrNone;
    m_shadowData.SetOffset(data.Offset());
    m_shadowData.SetBlurRadius(data.BlurRadius());
    m_shadowData.SetOpacity(data.Opacity());
    static_cast<void>(ResetShadow());
    return Physical_(invalidate, m_hasShadow);
}

int32_t CCoElement::SetShadowLayer(uint32_t layer, uint8_t invalidate)
{
    if (m_shadowLayer == layer)
        return kErrNone;
    m_shadowLayer = layer;
    return Physical_(invalidate, m_hasShadow);
}

int32_t CCoElement::SetHasGlow(uint8_t on, uint8_t invalidate)
{
    if (m_hasGlow == on)
        return kErrNone;
    m_hasGlow = on;
    return Physical_(invalidate, Glowing_());
}

int32_t CCoElement::SetGlowData(const CShadowData& data, uint8_t invalidate)
{
    if (SameSettings(m_glowData, data))
        return kErrNone;
    m_glowData.SetOffset(data.Offset());
    m_glowData.SetBlurRadius(data.BlurRadius());
    m_glowData.SetOpacity(data.Opacity());
    static_cast<void>(ResetGlow());
    return Physical_(invalidate, Glowing());
}

int32_t CCoElement::SetGlowColor(const CImVector& color, uint8_t invalidate)
{
    if (m_glowColor.Get() == color.Get())
        return kErrNone;
    m_glowColor = color;
    return Physical_(invalidate, Glowing() && !m_glowUseFillColor);
}

int32_t CCoElement::SetGlowUseFillColor(uint8_t on, uint8_t invalidate)
{
    if (m_glowUseFillColor == on)
        return kErrNone;
    m_glowUseFillColor = on;
    return Physical_(invalidate, Glowing());
}

int32_t CCoElement::SetGlowAuto(uint8_t on, uint8_t invalidate)
{
    if (m_glowAuto == on)
        return kErrNone;
    m_glowAuto = on;
    return Physical_(invalidate, m_hasGlow);
}

int32_t CCoElement::SetGlowLayer(uint32_t layer, uint8_t invalidate)
{
    if (m_glowLayer == layer)
        return kErrNone;
    m_glowLayer = layer;
    return Physical_(invalidate, Glowing());
}

int32_t CCoElement::SetOpacity(float opacity, uint8_t invalidate)
{
    // Not-a-number counts as 0.
    const float clamped = opacity > 1.0f ? 1.0f : (opacity >= 0.0f ? opacity : 0.0f);
    if (m_opacity == clamped)
        return kErrNone;
    m_opacity = clamped;
    return Physical_(invalidate, m_solidFill || m_hasShadow || m_hasGlow);
}

int32_t CCoElement::SetIxColor(CIxColor* color, uint8_t del)
{
    ResetIxColor(del);
    m_ixColor = color;
    return kErrNone;
}

int32_t CCoElement::SetIxColor(CResourceEnv& env, int32_t number, uint32_t index, uint8_t del)
{
    CIxColor* color = nullptr;
    if (PoolCreate(color, env, number, index) != kErrNone)
        return kErrMemory;
    if (const int32_t r = color->Result(); r != kErrNone) {
        delete color;
        return r;
    }
    return SetIxColor(color, del);
}

int32_t CCoElement::SetIxColor(CResourceEnv& env, const char* name, uint32_t index, uint8_t del)
{
    CIxColor* color = nullptr;
    if (PoolCreate(color, env, name, index) != kErrNone)
        return kErrMemory;
    if (const int32_t r = color->Result(); r != kErrNone) {
        delete color;
        return r;
    }
    return SetIxColor(color, del);
}

void CCoElement::ResetIxColor(uint8_t del)
{
    if (del)
        delete m_ixColor;
    m_ixColor = nullptr;
}

int32_t CCoElement::ResetShadow()
{
    delete m_shadowImage;
    m_shadowImage = nullptr;
    return kErrNone;
}

int32_t CCoElement::ResetGlow()
{
    delete m_glowImage;
    m_glowImage = nullptr;
    return kErrNone;
}

int32_t CCoElement::Compute_(CImage*& image, CShadowData& data, uint8_t has)
{
    delete image;
    image = nullptr;
    if (!has)
        return kErrNone;
    data.SetStyle(CShadowData::kStylePackedGlow);
    data.SetNoAlphaOpt(SeeThrough());
    const CiRect loc = ParentToLocal(Location());
    const CiRect ph = LocalPhLocation();
    if (loc == ph || loc.Empty() || ph.Empty())
        return kErrNone;
    data.SetBounds(ph);
    data.SetNormalize(true);
    CApplCore* appl = CApplCore::appl_;
    CSpoolEnv* spool = appl ? appl->SpoolEnv() : nullptr;
    // The silhouette lies in local coordinates, so the bounds and the result's origin are local too.
    CImage silhouette(CImCreation(spool, uint32_t(ph.Width()), uint32_t(ph.Height())), CImParms());
    if (!silhouette.IsValid())
        return kErrCreation;
    silhouette.SetLogicalOrigin(ph.TopLeft());
    silhouette.SetLogicalActiveArea(loc);
    if (!silhouette.SetIVs(0xFF000000u))
        return PelixError_(silhouette.SmResult());
    silhouette.ResetActiveArea();
    CImCreation creation(spool);
    image = silhouette.MakeShadow(creation, CImParms(), data);
    if (!image)
        return kErrCreation;
    image->SetLogicalOrigin(ph.TopLeft());
    return kErrNone;
}

int32_t CCoElement::ComputeShadow()
{
    return Compute_(m_shadowImage, m_shadowData, m_hasShadow);
}

int32_t CCoElement::ComputeGlow()
{
    return Compute_(m_glowImage, m_glowData, m_hasGlow);
}

int32_t CCoElement::Validate_(CImage*& image, CShadowData& data, uint8_t has)
{
    if (!has)
        return kErrNone;
    if (image && data.NoAlphaOpt() == SeeThrough()) {
        image->SetLogicalOrigin(LocalPhLocation().TopLeft());
        return kErrNone;
    }
    return Compute_(image, data, has);
}

int32_t CCoElement::ValidateShadow()
{
    return Validate_(m_shadowImage, m_shadowData, m_hasShadow);
}

int32_t CCoElement::ValidateGlow()
{
    return Validate_(m_glowImage, m_glowData, m_hasGlow);
}

void CCoElement::Deltas_(const CShadowData& data, uint8_t has, C2iVector& upper, C2iVector& lower) const
{
    upper = C2iVector(0, 0);
    lower = C2iVector(0, 0);
    if (!has)
        return;
    // The union of the location with itself moved by the offset and grown by twice the radius, as
    // deltas; in 64 bits, so that a far offset or a wide radius from a record cannot wrap.
    const int64_t grow = 2 * int64_t(data.BlurRadius());
    const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t left = std::min<int64_t>(0, int64_t(data.Offset().x) - grow);
    const int64_t top = std::min<int64_t>(0, int64_t(data.Offset().y) - grow);
    const int64_t right = std::max<int64_t>(0, int64_t(data.Offset().x) + grow);
    const int64_t bottom = std::max<int64_t>(0, int64_t(data.Offset().y) + grow);
    upper = C2iVector(clamp(left), clamp(top));
    lower = C2iVector(clamp(right), clamp(bottom));
}

int32_t CCoElement::SetupDeltasForShadow(uint8_t invalidate)
{
    C2iVector upper;
    C2iVector lower;
    Deltas_(m_shadowData, m_hasShadow, upper, lower);
    return SetPhDelta(upper, lower, invalidate);
}

int32_t CCoElement::SetupDeltasForGlow(uint8_t invalidate)
{
    C2iVector upper;
    C2iVector lower;
    Deltas_(m_glowData, m_hasGlow, upper, lower);
    return SetPhDelta(upper, lower, invalidate);
}

int32_t CCoElement::SetupDeltasForShadowAndGlow(uint8_t invalidate)
{
    C2iVector su;
    C2iVector sl;
    C2iVector gu;
    C2iVector gl;
    Deltas_(m_shadowData, m_hasShadow, su, sl);
    Deltas_(m_glowData, m_hasGlow, gu, gl);
    return SetPhDelta(C2iVector(std::min(su.x, gu.x), std::min(su.y, gu.y)),
        C2iVector(std::max(sl.x, gl.x), std::max(sl.y, gl.y)), invalidate);
}

bool CCoElement::Glowing_() const
{
    const int8_t state = State0();
    return !m_glowAuto || (state >= 1 && state <= 3);
}

CImVector CCoElement::GlowingColor() const
{
    const CImVector base = m_glowUseFillColor ? m_fillColor : m_glowColor;
    if (m_glowAuto && State0() == 1)
        return CImVector(0, uint8_t(base.R_() * 128 / 256), uint8_t(base.G_() * 128 / 256),
            uint8_t(base.B_() * 128 / 256));
    return base;
}

bool CCoElement::PassNeeded_(CImage* target)
{
    CiRect opaque;
    Transparent(opaque);
    return !(CiRect::Union(target->LogicalActiveArea(), opaque) == opaque);
}

int32_t CCoElement::CoRendering(uint32_t layer, CImage* target)
{
    if (!target)
        return kErrParam;
    const uint32_t a = Weight(m_opacity);
    if (a == 0)
        return kErrNone;
    if (layer == m_shadowLayer && m_hasShadow && PassNeeded_(target)) {
        if (const int32_t r = ValidateShadow(); r != kErrNone)
            return r;
        if (m_shadowImage && !target->ApplyCompressedShadowIVs(a, m_shadowImage))
            return PelixError_(target->SmResult());
    }
    if (layer == m_glowLayer && m_hasGlow && Glowing_() && PassNeeded_(target)) {
        if (const int32_t r = ValidateGlow(); r != kErrNone)
            return r;
        if (m_glowImage && !target->ApplyCompressedGlowIVs(a, m_glowImage, GlowingColor()))
            return PelixError_(target->SmResult());
    }
    if (layer == m_fillLayer && m_solidFill) {
        const CiRect r = CiRect::Intersection(target->LogicalActiveArea(), LocalLocation());
        if (r.NotEmpty()) {
            const CImAcSaver saver(target, r);
            if (!target->BlendIVs(a, m_fillColor))
                return PelixError_(target->SmResult());
        }
    }
    return kErrNone;
}

int32_t CCoElement::Render(uint32_t layer, CImage* target)
{
    if (const int32_t r = CElement::Render(layer, target); r != kErrNone)
        return r;
    return CoRendering(layer, target);
}

bool CCoElement::Transparent(CiRect& opaque)
{
    if (m_transpDisable || !Visible() || !m_solidFill || m_opacity < 1.0f) {
        opaque = CiRect(0, 0, 0, 0);
        return true;
    }
    opaque = LocalLocation();
    return PhDeltaUpper() != C2iVector(0, 0) || PhDeltaLower() != C2iVector(0, 0);
}

int32_t CCoElement::LocationChanging(const CiRect& location)
{
    const CiRect now = Location();
    if (location.Width() != now.Width() || location.Height() != now.Height()) {
        static_cast<void>(ResetShadow());
        static_cast<void>(ResetGlow());
    }
    return CElement::LocationChanging(location);
}

int32_t CCoElement::PhDeltaChanging(const C2iVector& upper, const C2iVector& lower)
{
    static_cast<void>(ResetShadow());
    static_cast<void>(ResetGlow());
    return CElement::PhDeltaChanging(upper, lower);
}

void CCoElement::Flip(char* record)
{
    for (const uint32_t at :
        {uint32_t(kRecFillColor), uint32_t(kRecIxNumber), uint32_t(kRecIxIndex), uint32_t(kRecReserved)})
        FlipAt(record, at);
    for (uint32_t at = kRecFillLayer; at <= kRecFlags; at += 4)
        FlipAt(record, at);
}

bool CCoElement::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return CElementRecord::KindStorageP(block, message, arg, kCCoElementResType, kRecordSize, &Flip);
}

int32_t CCoElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (const int32_t r = CElement::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    const CResRef ref = name ? CResRef(kCCoElementResType, name) : CResRef(kCCoElementResType, number);
    std::vector<char> bytes;
    CElementRecord::SOwnRef own;
    own.number = number;
    own.name = name ? name : "";
    if (const int32_t r = CElementRecord::ReadResource(*env, ref, kRecordSize, &StorageP, bytes, own);
        r != kErrNone)
        return r == kErrNotFound ? kErrNone : r;
    const char* rec = bytes.data();
    const auto word = [rec](uint32_t at) { return CElementRecord::Word(rec, at); };
    const auto real = [rec](uint32_t at) { return CElementRecord::Float(rec, at); };
    const auto flags = uint32_t(word(kRecFlags));
    const auto settings = [&](uint32_t at) {
        return CShadowData(C2iVector(word(at), word(at + 4)), uint32_t(word(at + 8)), real(at + 12),
            CShadowData::kStyleShadow);
    };

    static_cast<void>(SetSolidFill((flags & kFlagSolidFill) ? 1 : 0, 0));
    static_cast<void>(SetFillColor(CImVector(uint32_t(word(kRecFillColor))), 0));
    static_cast<void>(SetFillLayer(uint32_t(word(kRecFillLayer)), 0));
    static_cast<void>(SetHasShadow((flags & kFlagHasShadow) ? 1 : 0, 0));
    static_cast<void>(SetShadowData(settings(kRecShadowOffset), 0));
    static_cast<void>(SetShadowLayer(uint32_t(word(kRecShadowLayer)), 0));
    static_cast<void>(SetHasGlow((flags & kFlagHasGlow) ? 1 : 0, 0));
    static_cast<void>(SetGlowData(settings(kRecGlowOffset), 0));
    static_cast<void>(SetGlowColor(CImVector(uint32_t(word(kRecGlowColor))), 0));
    static_cast<void>(SetGlowUseFillColor((flags & kFlagGlowUsesFill) ? 1 : 0, 0));
    static_cast<void>(SetGlowAuto((flags & kFlagGlowAuto) ? 1 : 0, 0));
    static_cast<void>(SetGlowLayer(uint32_t(word(kRecGlowLayer)), 0));
    if (flags & kFlagReserveRoom)
        static_cast<void>(SetupDeltasForShadowAndGlow(0));
    static_cast<void>(SetOpacity(real(kRecOpacity), 0));

    if (flags & kFlagIxColor) {
        // A list that cannot be loaded leaves the element without one; set-up still succeeds.
        const auto index = uint32_t(word(kRecIxIndex));
        const bool byName = (flags & kFlagIxByName) != 0;
        const bool ownRef = (flags & kFlagIxOwnReference) != 0;
        const std::string field = CElementRecord::Text(rec, kRecIxName, kRecNameBytes);
        const std::string listName = ownRef ? own.name : field;
        const int32_t listNumber = ownRef ? own.number : word(kRecIxNumber);
        ResetIxColor(1);
        const int32_t r
            = byName ? SetIxColor(*env, listName.c_str(), index, 1) : SetIxColor(*env, listNumber, index, 1);
        if (r == kErrNone && (flags & kFlagFillFromIx))
            static_cast<void>(SetFillColor(uint8_t(0)));
    }
    return kErrNone;
}

int32_t CCoElement::CreateFromRes(CCoElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CCoElement::CreateFromRes(CCoElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

int32_t CCoElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    return elementkind::RegistryP<CCoElement>(parms, kCCoElementResType);
}

int32_t CCoElement::FindByPathName(const char* path, CCoElement*& found)
{
    return elementkind::FindByPathName(*this, path, found);
}
