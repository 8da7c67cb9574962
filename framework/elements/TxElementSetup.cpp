// Set-up of text elements from their "txel" records after the image element's, creation from
// resources and the kind's entry in the element registry.
#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/TxElRecord.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Constructed during static initialisation, so it must not lean on statics of other source files,
// whose order of construction is not fixed.
CElRegistrar CTxElement::sregistrar(intptr_t(kCTxElementResType), &CTxElement::RegistryP);

namespace {

// True when at least one bit of the mask is set; a mask of several bits would not be tested as a
// whole.
bool Bit(uint32_t flags, uint32_t bit)
{
    return (flags & bit) != 0;
}

// A name field of the record, at most 31 characters whatever the file holds.
std::string FieldName(const char* rec, uint32_t at)
{
    return CElementRecord::Text(rec, at, CTxElRecord::kNameBytes - 1);
}

// Reads 16 bytes of the record: the offset's x at +0 and y at +4, an unsigned word at +8 and a
// float at +12. Shadow and glow share this layout, and both are made with kStyleShadow.
CShadowData Shape(const char* rec, uint32_t at)
{
    return CShadowData(C2iVector(CElementRecord::Word(rec, at), CElementRecord::Word(rec, at + 4)),
        uint32_t(CElementRecord::Word(rec, at + 8)), CElementRecord::Float(rec, at + 12),
        CShadowData::kStyleShadow);
}

} // namespace

// Runs the image element's set-up first and stops if that fails. Fields are then applied in place
// as they are read, so an error from the string, text or style leaves the earlier ones set; the
// caller should drop the element rather than use it.
int32_t CTxElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (const int32_t r = CImElement::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    // A name wins over the number when both are given.
    const CResRef ref = name ? CResRef(kCTxElementResType, name) : CResRef(kCTxElementResType, number);
    std::vector<char> bytes;
    // Starts as the caller's own number and name. Records flagged with an "own reference" take
    // their text or style from here instead of from a field of the record.
    CElementRecord::SOwnRef own;
    own.number = number;
    own.name = name ? name : "";
    // A missing "txel" record is no error: the element keeps what the image set-up gave it. Other
    // failures go to the caller.
    if (const int32_t r
        = CElementRecord::ReadResource(*env, ref, CTxElRecord::kSize, &CTxElRecord::StorageP, bytes, own);
        r != kErrNone)
        return r == kErrNotFound ? kErrNone : r;
    // Points into bytes, which therefore must stay alive and unresized until the end of the
    // method; both lambdas read through it.
    const char* rec = bytes.data();
    const auto word = [rec](uint32_t at) { return CElementRecord::Word(rec, at); };
    const auto real = [rec](uint32_t at) { return CElementRecord::Float(rec, at); };
    const auto flags = uint32_t(word(CTxElRecord::kSwitches));

    static_cast<void>(SetTxLogicalOrigin(
        C2Vector(real(CTxElRecord::kLogicalOrigin), real(CTxElRecord::kLogicalOrigin + 4)), 0, 1, 0));
    m_layer = uint32_t(word(CTxElRecord::kTextLayer));
    m_hasShadow = Bit(flags, CTxElRecord::kHasShadow);
    static_cast<void>(SetTxShadowOnPhysical(Bit(flags, CTxElRecord::kShadowOnPhysical), 0));
    static_cast<void>(SetTxShadowData(Shape(rec, CTxElRecord::kShadowOffset), 0));
    m_shadowLayer = uint32_t(word(CTxElRecord::kShadowLayer));
    m_hasGlow = Bit(flags, CTxElRecord::kHasGlow);
    static_cast<void>(SetTxGlowOnPhysical(Bit(flags, CTxElRecord::kGlowOnPhysical), 0));
    static_cast<void>(SetTxGlowData(Shape(rec, CTxElRecord::kGlowOffset), 0));
    m_glowColor = CImVector(uint32_t(word(CTxElRecord::kGlowColor)));
    m_glowUseFillColor = Bit(flags, CTxElRecord::kGlowUseFillColor);
    m_glowAuto = Bit(flags, CTxElRecord::kGlowAuto);
    m_glowLayer = uint32_t(word(CTxElRecord::kGlowLayer));
    // Out-of-range values are pulled in: 1.5 becomes 1.0 and -0.2 becomes 0.0.
    m_opacity = std::clamp(real(CTxElRecord::kOpacity), 0.0f, 1.0f);
    m_destructString = Bit(flags, CTxElRecord::kDestructString);

    if (Bit(flags, CTxElRecord::kHasString)) {
        // The string is used up to its field's end, whatever the file holds, and then ends.
        char field[CTxElRecord::kStringBytes + 2] = {};
        std::memcpy(field, rec + CTxElRecord::kString, CTxElRecord::kStringBytes);
        // Through uint8_t, a byte such as 0x80 gives 128 and not -128 where char is signed.
        const auto encoding = CIntlSupport::EEncoding(uint8_t(rec[CTxElRecord::kEncoding]));
        if (const int32_t r
            = SetTxLocalString(field, uint32_t(word(CTxElRecord::kMinLength)), 1, 1, 1, 0, encoding);
            r != kErrNone)
            return r;
    }
    if (Bit(flags, CTxElRecord::kHasText)) {
        const bool ownRef = Bit(flags, CTxElRecord::kTextOwnReference);
        const std::string field = FieldName(rec, CTxElRecord::kTextName);
        // Bound to one of two strings that both outlive the call below, so the c_str() pointer
        // stays valid.
        const std::string& textName = ownRef ? own.name : field;
        const int32_t textNumber = ownRef ? own.number : word(CTxElRecord::kTextNumber);
        const auto index = uint32_t(word(CTxElRecord::kTextIndex));
        // Two flags act independently: one picks the own reference or the record's field, the
        // other picks the lookup by name or by number.
        const int32_t r = Bit(flags, CTxElRecord::kTextByName)
            ? SetTxText(*env, textName.c_str(), index, 1, 0)
            : SetTxText(*env, textNumber, index, 1, 0);
        if (r != kErrNone)
            return r;
    }
    // Same choice of reference as for the text above.
    if (Bit(flags, CTxElRecord::kHasStyle)) {
        const bool ownRef = Bit(flags, CTxElRecord::kStyleOwnReference);
        const std::string field = FieldName(rec, CTxElRecord::kStyleName);
        const std::string& styleName = ownRef ? own.name : field;
        const int32_t styleNumber = ownRef ? own.number : word(CTxElRecord::kStyleNumber);
        const int32_t r = Bit(flags, CTxElRecord::kStyleByName)
            ? SetTxStyle(*env, styleName.c_str(), 1, 1, 1, 0)
            : SetTxStyle(*env, styleNumber, 1, 1, 1, 0);
        if (r != kErrNone)
            return r;
    }
    // Fitting comes last, when string, text and style are in place, and its result becomes that of
    // the whole set-up.
    if (Bit(flags, CTxElRecord::kResize))
        return ResizeAroundTx(
            Bit(flags, CTxElRecord::kResizeSetDeltas), 1, 0, C2iVector(0, 0), C2iVector(0, 0));
    return kErrNone;
}

int32_t CTxElement::CreateFromRes(CTxElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CTxElement::CreateFromRes(CTxElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

int32_t CTxElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    return elementkind::RegistryP<CTxElement>(parms, kCTxElementResType);
}
