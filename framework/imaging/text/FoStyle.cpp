/*
 * Builds text styles from 104-byte "fost" records and manages the use each style holds of its
 * outline font. A record is read into a local buffer, its fields are copied into the style, and
 * its switches then decide whether a font is loaded and by which name or number. Both ways of
 * changing the font end by setting m_font and m_counted together, so that GiveBackFont_ returns
 * exactly the uses this style took. Measuring and drawing are passed on to the font, with the
 * style itself as the parameter.
 */
#include "framework/imaging/text/FoStyle.h"
#include "framework/foundation/PoolCreate.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoParms.h"
#include "framework/imaging/text/FoResRef.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SharedResource.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

constexpr const char* kStyleType = "fost";

// Copies the bytes instead of casting the pointer, since a record buffer of bytes promises no
// alignment for words.
uint32_t WordAt(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float FloatAt(const uint8_t* p)
{
    float v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The word at 24 and the eleven words from 60 to 100 between the file's order and the machine's.
void FlipRecord(char* data)
{
    // The step from 24 to 60 leaves the font name at 28 to 59 alone, as text has no byte order.
    // Swapping twice restores the data, so one routine serves both directions.
    for (uint32_t at = 24; at <= 100; at = at == 24 ? 60 : at + 4) {
        uint32_t v = 0;
        std::memcpy(&v, data + at, sizeof v);
        v = PelixByteFlip_(v);
        std::memcpy(data + at, &v, sizeof v);
    }
}

CSubscriber* MakeFont(const CSuCreation& creation, CSpoolSys* system)
{
    // The caller's creation is const, so the system is set in a copy.
    CSuCreation own(creation);
    own.SetSystem(system);
    COutlineFont* font = nullptr;
    return PoolCreate(font, own) == kErrNone ? font : nullptr;
}

// The 104 bytes of the style record of env by name (when given) or number.
int32_t ReadRecord(CResourceEnv& env, int32_t number, const char* name, uint8_t* out)
{
    // A name takes precedence; the number counts only when name is null.
    CResRef ref = name ? CResRef(kStyleType, name) : CResRef(kStyleType, number);
    ref.SetCanBeGlobal(false);
    uint32_t stored = 0;
    // The stored size is compared before anything is subscribed, so a resource of another length
    // is refused without being loaded.
    if (!env.ResEntryDataSize(ref, stored))
        return PelixError_(env.ResResult());
    if (stored != CFoStyle::kRecordBytes)
        return kErrInvalidFormat;
    CSubscriber record(CSuCreation(&env, 0));
    if (!record.IsValid())
        return PelixError_(env.ResResult() != kErrNone ? env.ResResult() : kErrCreation);
    const CSuParms parms(true, ref, CSmRef(), CFoStyle::FoStyleRecordStorageP, CSpoolSys::SSCFProc,
        CSuParms::kDefaultPriority);
    if (!record.Subscribe(parms))
        return PelixError_(env.ResResult() != kErrNone ? env.ResResult() : kErrNotFound);
    int32_t r = kErrNone;
    {
        // The inner block ends the hold before Unsubscribe below. The size is tested again on the
        // held memory because the copy takes all 104 bytes from it.
        const CHolder hold(&record);
        if (hold.IsHeld() && record.Size() == CFoStyle::kRecordBytes)
            std::memcpy(out, record.Get(), CFoStyle::kRecordBytes);
        else
            r = PelixError_(record.SmResult() != kErrNone ? record.SmResult() : kErrInvalidFormat);
    }
    record.Unsubscribe();
    return r;
}

} // namespace

CFoStyle::CFoStyle(const C22Matrix& trans, const CImVector& color, uint8_t alpha, uint8_t)
    : m_trans(trans)
    , m_color(color)
    , m_alpha(alpha)
{
}

CFoStyle::CFoStyle(const C22Matrix& trans, const CImVector& color, const C2Vector& just, float spacing,
    float leading, uint8_t outline, uint8_t alpha, uint8_t)
    : m_trans(trans)
    , m_color(color)
    , m_just(just)
    , m_spacing(spacing)
    , m_leading(leading)
    , m_alpha(alpha)
    , m_outline(outline)
{
}

CFoStyle::CFoStyle(const CFoStyle& other)
    : CBaseObject(other)
{
    *this = other;
}

// The font goes through SetFont, which counts this style's use of it.
// cppcheck-suppress operatorEqVarError
CFoStyle& CFoStyle::operator=(const CFoStyle& other)
{
    if (this == &other)
        return *this;
    // m_counted is not copied from other: SetFont works it out for this style, because each style
    // answers for its own use. Its result can be dropped, as this form returns kErrNone on every
    // path.
    static_cast<void>(SetFont(other.m_font, 1));
    m_trans = other.m_trans;
    m_color = other.m_color;
    m_just = other.m_just;
    m_spacing = other.m_spacing;
    m_leading = other.m_leading;
    m_wrapWidth = other.m_wrapWidth;
    m_alpha = other.m_alpha;
    m_outline = other.m_outline;
    m_igDesc = other.m_igDesc;
    return *this;
}

CFoStyle::~CFoStyle()
{
    GiveBackFont_();
}

bool CFoStyle::IsValid() const
{
    return !m_font || m_font->ValidFont();
}

void CFoStyle::GiveBackFont_()
{
    // A font that was merely pointed to is left alone. m_counted is cleared even when giving back
    // fails, so the same use is not returned twice; the callers that live on assign m_font right
    // afterwards.
    if (m_counted) {
        if (const int32_t r = GiveBackSharedResource(m_font); r != kErrNone)
            static_cast<void>(PelixError_(r));
    }
    m_counted = false;
}

int32_t CFoStyle::SetFont(COutlineFont* font, uint8_t releaseOld)
{
    if (font == m_font)
        return kErrNone;
    // A listed font gets a use of this style's own; a font no table lists stays its owner's.
    const bool counted = font && TakeSharedResource(font) == kErrNone;
    // The new font's use was taken above, before the old one is returned. With releaseOld 0 the
    // old use stays counted in its table, and from here on m_counted speaks for the new font.
    if (releaseOld)
        GiveBackFont_();
    m_font = font;
    m_counted = counted;
    return kErrNone;
}

int32_t CFoStyle::LoadSharedFont(COutlineFont*& font, const CSuCreation& creation, const CFoParms& parms)
{
    font = nullptr;
    CSubscriber* object = nullptr;
    const int32_t code = SetupSharedResource(object, creation, parms, MakeFont);
    if (code != kErrNone)
        return code;
    // The shared table hands back a plain CSubscriber, so the cast finds out whether the resource
    // was set up as a font at all.
    font = dynamic_cast<COutlineFont*>(object);
    if (!font || !font->ValidFont()) {
        // Shared as something other than a font, or a font whose tables did not read.
        const int32_t refused = font ? kErrCreation : kErrType;
        font = nullptr;
        DropSharedResource(object);
        return refused;
    }
    return kErrNone;
}

int32_t CFoStyle::LoadFont_(CResourceEnv& env, const CFoParms& parms, uint8_t releaseOld)
{
    COutlineFont* font = nullptr;
    const int32_t code = LoadSharedFont(font, CSuCreation(&env, 0), parms);
    // Nothing of the style has been touched yet, so after an error it keeps its former font and
    // its use of it.
    if (code != kErrNone) {
        err_ = code;
        return code;
    }
    if (font == m_font) {
        // The style holds a use of this font already.
        CSubscriber* extra = font;
        DropSharedResource(extra);
        return kErrNone;
    }
    if (releaseOld)
        GiveBackFont_();
    m_font = font;
    // No TakeSharedResource is needed here, unlike in SetFont for an object: LoadSharedFont has
    // already obtained the use that the style now keeps.
    m_counted = true;
    return kErrNone;
}

int32_t CFoStyle::SetFont(CResourceEnv& env, int32_t number, uint8_t releaseOld)
{
    return LoadFont_(env, CFoParms(true, CFoResRef(number, true)), releaseOld);
}

int32_t CFoStyle::SetFont(CResourceEnv& env, const char* name, uint8_t releaseOld)
{
    if (!name)
        return kErrParam;
    // A cut name would find another font.
    if (std::strlen(name) >= 32)
        return kErrTooMany;
    return LoadFont_(env, CFoParms(true, CFoResRef(name, true)), releaseOld);
}

bool CFoStyle::FoStyleRecordStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost: {
        if (!block)
            return false;
        // The size has to be right before FlipRecord runs, since that reaches up to byte 103. The
        // flip starts at byte 24, so the magic and version in the first eight bytes read the same
        // before and after it.
        if (block->CMemBlock::Size() != kRecordBytes) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        // Before a write the magic is still readable; after a read or write it is checked.
        FlipRecord(block->Get());
        if (std::memcmp(block->Get(), "fost", 4) != 0 || std::memcmp(block->Get() + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    }
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

int32_t CFoStyle::SetupFromRes(CResourceEnv& env, int32_t number, const char* name)
{
    uint8_t rec[kRecordBytes] = {};
    // Up to here the style is unchanged; past this point the fields are replaced, and they stay
    // replaced if the font then fails to load.
    if (const int32_t r = ReadRecord(env, number, name, rec); r != kErrNone)
        return r;
    m_trans = C22Matrix(FloatAt(rec + 60), FloatAt(rec + 64), FloatAt(rec + 68), FloatAt(rec + 72));
    m_color = CImVector(WordAt(rec + 76));
    m_just = C2Vector(FloatAt(rec + 80), FloatAt(rec + 84));
    m_spacing = FloatAt(rec + 88);
    m_leading = FloatAt(rec + 92);
    m_wrapWidth = WordAt(rec + 96);
    const uint32_t switches = WordAt(rec + 100);
    m_alpha = (switches & kRecAlpha) ? 1 : 0;
    m_outline = (switches & kRecOutline) ? 1 : 0;
    m_igDesc = (switches & kRecIgDesc) ? 1 : 0;
    // Without this switch the style keeps whatever font it had.
    if (!(switches & kRecHasFont))
        return kErrNone;
    // The font is then looked up under the style record's own name or number. For example,
    // switches of 0x14 load the font numbered like the record, 0x0C the font named at 28, and 0x1C
    // the font named like the record.
    const bool own = (switches & kRecFontOwnRef) != 0;
    if (switches & kRecFontByName) {
        // The name field is used only up to its last byte, which ends it whatever the file holds.
        char fontName[32] = {};
        std::memcpy(fontName, rec + 28, 31);
        const char* const use = own ? name : fontName;
        // use is null when the record asks for its own name but was itself read by number.
        return use ? SetFont(env, use, 1) : kErrParam;
    }
    if (own && name) {
        // The number under which the record found by name is stored.
        CResRef self(kStyleType, name);
        if (!env.NameToIdentity(self))
            return PelixError_(env.ResResult());
        number = self.Identity();
    }
    // The word at 24 is the font's number unless the record shares its own; it was put in machine
    // order by the storage procedure.
    return SetFont(env, own ? number : int32_t(WordAt(rec + 24)), 1);
}

int32_t CFoStyle::CreateFromRes(CFoStyle*& style, CResourceEnv& env, int32_t number)
{
    style = nullptr;
    if (const int32_t r
        = PoolCreate(style, C22Matrix(12.0f, 0.0f, 0.0f, 12.0f), CImVector(0xFF000000u), 0, 0);
        r != kErrNone)
        return r;
    // Deleting the half-filled style also gives back any font use through its destructor, and the
    // caller is left with a null pointer.
    if (const int32_t r = style->SetupFromRes(env, number, nullptr); r != kErrNone) {
        delete style;
        style = nullptr;
        return r;
    }
    return kErrNone;
}

int32_t CFoStyle::CreateFromRes(CFoStyle*& style, CResourceEnv& env, const char* name)
{
    style = nullptr;
    if (const int32_t r
        = PoolCreate(style, C22Matrix(12.0f, 0.0f, 0.0f, 12.0f), CImVector(0xFF000000u), 0, 0);
        r != kErrNone)
        return r;
    // The 0 is a placeholder while name is given; with a null name the record numbered 0 would be
    // read.
    if (const int32_t r = style->SetupFromRes(env, 0, name); r != kErrNone) {
        delete style;
        style = nullptr;
        return r;
    }
    return kErrNone;
}

CiRect CFoStyle::Bounds(const char* text, const C2Vector& origin, CIntlSupport::EEncoding encoding) const
{
    if (!m_font)
        return CiRect(0, 0, 0, 0);
    return m_font->Bounds(text, origin, *this, encoding);
}

int32_t CFoStyle::Draw(
    const char* text, const C2Vector& origin, CImage* image, CIntlSupport::EEncoding encoding) const
{
    if (!m_font)
        return kErrNone;
    // The font answers just 1 or 0, so every failure to draw is reported as kErrMemory, whatever
    // its cause.
    return m_font->Draw(text, origin, image, *this, encoding) ? kErrNone : kErrMemory;
}
