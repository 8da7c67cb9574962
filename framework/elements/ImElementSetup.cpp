// Set-up of image elements from their "imel" records, creation from resources and the kind's entry in
// the element registry.
#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/ImElRecord.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

CElRegistrar CImElement::sregistrar(intptr_t(kCImElementResType), &CImElement::RegistryP);

namespace {

bool Bit(uint32_t flags, uint32_t bit)
{
    return (flags & bit) != 0;
}

// A name field of the record, at most 31 characters whatever the file holds.
std::string FieldName(const char* rec, uint32_t at)
{
    return CElementRecord::Text(rec, at, CImElRecord::kNameBytes - 1);
}

CShadowData Shape(const char* rec, uint32_t at)
{
    return CShadowData(C2iVector(CElementRecord::Word(rec, at), CElementRecord::Word(rec, at + 4)),
        uint32_t(CElementRecord::Word(rec, at + 8)), CElementRecord::Float(rec, at + 12),
        CShadowData::kStyleShadow);
}

} // namespace

int32_t CImElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (const int32_t r = CCoElement::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    const CResRef ref = name ? CResRef(kCImElementResType, name) : CResRef(kCImElementResType, number);
    std::vector<char> bytes;
    CElementRecord::SOwnRef own;
    own.number = number;
    own.name = name ? name : "";
    if (const int32_t r
        = CElementRecord::ReadResource(*env, ref, CImElRecord::kSize, &CImElRecord::StorageP, bytes, own);
        r != kErrNone)
        return r == kErrNotFound ? kErrNone : r;
    const char* rec = bytes.data();
    const auto word = [rec](uint32_t at) { return CElementRecord::Word(rec, at); };
    const auto real = [rec](uint32_t at) { return CElementRecord::Float(rec, at); };
    const auto flags = uint32_t(word(CImElRecord::kFlags));

    static_cast<void>(SetImLogicalOrigin(
        C2iVector(word(CImElRecord::kLogicalOrigin), word(CImElRecord::kLogicalOrigin + 4)), 0));
    static_cast<void>(SetImLogicalOriginMap(
        C2Vector(real(CImElRecord::kLogicalOriginMap), real(CImElRecord::kLogicalOriginMap + 4)), 0));
    m_layer = uint32_t(word(CImElRecord::kImageLayer));
    m_hasShadow = Bit(flags, CImElRecord::kHasShadow);
    static_cast<void>(SetImShadowOnPhysical(Bit(flags, CImElRecord::kShadowOnPhysical), 0));
    static_cast<void>(SetImShadowData(Shape(rec, CImElRecord::kShadowOffset), 0));
    m_shadowLayer = uint32_t(word(CImElRecord::kShadowLayer));
    m_hasGlow = Bit(flags, CImElRecord::kHasGlow);
    static_cast<void>(SetImGlowOnPhysical(Bit(flags, CImElRecord::kGlowOnPhysical), 0));
    static_cast<void>(SetImGlowData(Shape(rec, CImElRecord::kGlowOffset), 0));
    m_glowColor = CImVector(uint32_t(word(CImElRecord::kGlowColor)));
    m_glowUseFillColor = Bit(flags, CImElRecord::kGlowUseFillColor);
    m_glowAuto = Bit(flags, CImElRecord::kGlowAuto);
    m_glowLayer = uint32_t(word(CImElRecord::kGlowLayer));
    m_useAlpha = Bit(flags, CImElRecord::kUseAlpha);
    m_autoDestroy = Bit(flags, CImElRecord::kAutoDestroy);
    m_opacity = std::clamp(real(CImElRecord::kOpacity), 0.0f, 1.0f);
    m_opacityTest = uint8_t(rec[CImElRecord::kOpacityTest]);
    static_cast<void>(SetImAutoTile(Bit(flags, CImElRecord::kAutoTile), 0));
    m_autoTint = Bit(flags, CImElRecord::kAutoTint);
    static_cast<void>(SetImFitH(0, 0));
    static_cast<void>(SetImFitV(0, 0));

    const auto run = [&]() -> int32_t {
        if (Bit(flags, CImElRecord::kHasImage)) {
            const bool byName = Bit(flags, CImElRecord::kImageByName);
            const bool ownRef = Bit(flags, CImElRecord::kImageOwnReference);
            const std::string field = FieldName(rec, CImElRecord::kImageName);
            const std::string& imageName = ownRef ? own.name : field;
            const int32_t imageNumber = ownRef ? own.number : word(CImElRecord::kImageNumber);
            const uint8_t shared = Bit(flags, CImElRecord::kImageShared);
            const uint8_t resource = Bit(flags, CImElRecord::kImageResource);
            const int32_t r = byName ? SetImage(*env, imageName.c_str(), shared, resource, 1, 1, 1, 0)
                                     : SetImage(*env, imageNumber, shared, resource, 1, 1, 1, 0);
            if (r != kErrNone)
                return r;
        }
        if (Bit(flags, CImElRecord::kHasIxImage)) {
            const bool byName = Bit(flags, CImElRecord::kIxImageByName);
            const bool ownRef = Bit(flags, CImElRecord::kIxImageOwnReference);
            const std::string field = FieldName(rec, CImElRecord::kIxImageName);
            const std::string& ixName = ownRef ? own.name : field;
            const int32_t ixNumber = ownRef ? own.number : word(CImElRecord::kIxImageNumber);
            const auto index = uint32_t(word(CImElRecord::kIndex));
            const int32_t r
                = byName ? SetIxImage(*env, ixName.c_str(), index, 1) : SetIxImage(*env, ixNumber, index, 1);
            if (r != kErrNone)
                return r;
            if (Bit(flags, CImElRecord::kImageFromIxImage))
                if (const int32_t s = SetImage(uint8_t(1), uint8_t(1), uint8_t(1), uint8_t(0)); s != kErrNone)
                    return s;
        }
        if (!m_image && Bit(flags, CImElRecord::kBlankImage)) {
            const CiRect at = Location();
            CAppl* appl = CAppl::Appl();
            CImage* blank = nullptr;
            if (PoolCreate(blank,
                    CImCreation(appl ? appl->SpoolEnv() : nullptr, uint32_t(std::max(at.Width(), 0)),
                        uint32_t(std::max(at.Height(), 0))),
                    CImParms())
                != kErrNone)
                return kErrMemory;
            if (!blank->IsValid()) {
                delete blank;
                return kErrCreation;
            }
            if (!m_useAlpha && !blank->SetIVs(0xFF000000u)) {
                delete blank;
                return kErrCreation;
            }
            if (const int32_t r = SetImage(blank, 0, 1, 1, 1, 0); r != kErrNone) {
                delete blank;
                return r;
            }
            // Whatever the auto-destroy switch says, nobody else holds this image.
            m_madeHere = 1;
        }
        if (Bit(flags, CImElRecord::kResize))
            return ResizeAroundIm(
                Bit(flags, CImElRecord::kResizeSetDeltas), 1, 0, C2iVector(0, 0), C2iVector(0, 0));
        return kErrNone;
    };
    const int32_t result = run();
    static_cast<void>(SetImFitH(Bit(flags, CImElRecord::kFitH), 0));
    static_cast<void>(SetImFitV(Bit(flags, CImElRecord::kFitV), 0));
    return result;
}

CImElement* CImElement::Cast(CElement* element)
{
    return element != nullptr && element->Identity() == kImelCode ? static_cast<CImElement*>(element)
                                                                  : nullptr;
}

int32_t CImElement::CreateFromRes(CImElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CImElement::CreateFromRes(CImElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

int32_t CImElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    return elementkind::RegistryP<CImElement>(parms, kCImElementResType);
}
