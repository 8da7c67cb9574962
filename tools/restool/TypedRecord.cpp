/*
 * Maps named fields to fixed byte positions in the framework's typed records, and back. Find's
 * static table holds the layouts; a caller looks a type up there, starts from Defaults and fills
 * in fields by the offsets Field gives. ToStored then converts the result and checks it by reading
 * it back, while FromStored followed by Print takes the opposite path. Conversions through a
 * storage procedure go by RunStorage, which needs the application core and its spool environment
 * to exist first. The element set differs from the fixed records: its size varies with its
 * entries, and ToStored flips it directly.
 */
#include "tools/restool/TypedRecord.h"

#include "framework/elements/CoElement.h"
#include "framework/elements/DiElement.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/ImElRecord.h"
#include "framework/elements/PnElement.h"
#include "framework/elements/Positioner.h"
#include "framework/elements/TxElRecord.h"
#include "framework/foundation/ApplCore.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "tools/restool/Cp1252.h"
#include "tools/restool/ResultText.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The string must already reach at + 4 bytes, as nothing here grows it. memcpy is used because a
// place in a byte string need not be aligned for a 32-bit word.
void Put(std::string& bytes, uint32_t at, uint32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// Keeps the float's bit pattern. Passing 1.0f to Put would convert it to the integer 1 and store
// the word 0x00000001 where a reader of floats expects 0x3F800000.
void PutFloat(std::string& bytes, uint32_t at, float v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// The counterpart of Put: the word is taken in the machine's order, so the bytes must be native
// ones, and at + 4 must lie within them.
uint32_t Get(const std::string& bytes, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// digits only picks between two forms: 8 gives eight padded digits without a prefix, so 0xFF
// becomes 000000FF, and any other value gives the short form, 0xFF. The longest result, 0x and
// eight digits, fits the buffer with its terminator.
std::string Hex(uint32_t v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, digits == 8 ? "%08X" : "0x%X", v);
    return text;
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : Cp1252ToUtf8(text)) {
        // Escaping byte by byte after the conversion is sound because every byte of a multi-byte
        // UTF-8 character is 0x80 or above and so never equals a quote or a backslash.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// 16-bit characters in the machine's order, up to the first zero or units of them.
std::string QuotedWide(const char* text, size_t units)
{
    std::u16string wide;
    for (size_t k = 0; k < units; ++k) {
        char16_t c = 0;
        // text points into a byte string, so the unit is copied out instead of being read through
        // a char16_t pointer, which would need alignment.
        std::memcpy(&c, text + 2 * k, sizeof c);
        if (c == 0)
            break;
        wide += c;
    }
    std::string out = "\"";
    for (const char c : Utf16ToUtf8(wide)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string FloatText(float v)
{
    char text[32];
    // Nine significant digits are enough to bring any finite 32-bit float back exactly: 0.1f
    // prints as 0.100000001, while 1.0f stays 1.
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

// The image and text records' shared run of fields: layer, shadow (offset 12 12, blur 16, opacity 1,
// layer 1), glow (offset 0 0, blur 16, opacity 1, white, layer 1) and opacity 1.
void PutEffectDefaults(std::string& bytes, uint32_t layer, uint32_t shadow, uint32_t glow, uint32_t opacity)
{
    // Only values other than zero are written. The glow's offset, the two words at glow, relies on
    // the caller having started from zeroed bytes.
    Put(bytes, layer, 1);
    Put(bytes, shadow, 12);
    Put(bytes, shadow + 4, 12);
    Put(bytes, shadow + 8, 16);
    PutFloat(bytes, shadow + 12, 1.0f);
    Put(bytes, shadow + 16, 1);
    Put(bytes, glow + 8, 16);
    PutFloat(bytes, glow + 12, 1.0f);
    // The glow carries a colour between its opacity and its layer, which the shadow lacks, so its
    // layer sits at + 20 and the shadow's at + 16.
    Put(bytes, glow + 16, 0xFFFFFFFFu);
    Put(bytes, glow + 20, 1);
    PutFloat(bytes, opacity, 1.0f);
}

// The types here must match the table in Find. RunStorage calls the procedure without testing it
// for null, so a new type needs an entry in both places. The comparison is by case: 'Pnel' has a
// capital.
CSpoolMem::StorageProc StorageOf(const std::string& type)
{
    if (type == "canv")
        return &CCanvas::CanvStorageP;
    if (type == "imca")
        return &CImCanvas::ImcaStorageP;
    if (type == "hoca")
        return &CHoCanvas::HocaStorageP;
    if (type == "elem")
        return &CElementRecord::StorageP;
    if (type == "eset")
        return &CElSetRecord::StorageP;
    if (type == "posi")
        return &CPositioner::StorageP;
    if (type == "imel")
        return &CImElRecord::StorageP;
    if (type == "txel")
        return &CTxElRecord::StorageP;
    if (type == "coel")
        return &CCoElement::StorageP;
    if (type == "Pnel")
        return &CPnElementRes::StorageP;
    if (type == "diel")
        return &CDiElement::StorageP;
    return nullptr;
}

// Runs the storage message over a block holding bytes; the block's bytes come back.
bool RunStorage(
    CSpoolMem::StorageProc storage, CSpoolMem::EStorageMsg message, std::string& bytes, std::string& why)
{
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool) {
        why = "the framework has no spool environment";
        return false;
    }
    CSubscriber block(CSuCreation(spool, uint32_t(bytes.size())), CSuParms());
    // Declared after the block, so the hold is released before the block is destroyed.
    CHolder hold(&block, {.changed = true}, QuietErrorP);
    if (!block.IsValid() || !hold.IsHeld()) {
        why = "no memory for the record";
        return false;
    }
    std::memcpy(block.Get(), bytes.data(), bytes.size());
    // Cleared beforehand so that the result described after a refusal does not stem from something
    // earlier.
    block.SetSmResult(0);
    if (!storage(&block, message, nullptr)) {
        why = message == CSpoolMem::kStReadPost
            ? "the framework's reader refuses the record (" + DescribeResult(block.SmResult()) + ")"
            : "the record's storage procedure refuses to write it";
        return false;
    }
    // Reached only on success: after any failure above, the caller's bytes are unchanged. The
    // length stays the one passed in.
    bytes.assign(block.Get(), bytes.size());
    return true;
}

} // namespace

CTypedRecord::CTypedRecord(std::string type, uint32_t size, bool set, std::vector<STypedField> fields)
    : m_type(std::move(type))
    , m_size(size)
    , m_set(set)
    , m_fields(std::move(fields))
{
}

const CTypedRecord* CTypedRecord::Find(const std::string& type)
{
    // Built on the first call and kept until the program ends, so pointers to records and their
    // fields stay valid. Each field is name, offset from the record's start, kind and count. For
    // words the count is a number of values: 'location' of 'canv' at 24 with 4 covers bytes 24 to
    // 39, and 'flags' follows at 40. For text it is the width in bytes. Print follows the order of
    // this table. Bytes no field covers, such as 100 to 135 of 'imel', do not show in the dump.
    static const CTypedRecord records[] = {
        CTypedRecord("canv", CCanvas::kCanvResSize, false,
            {{"location", 24, 'i', 4}, {"flags", 40, 'x', 1}, {"a", 44, 'f', 2}, {"b", 52, 'f', 2},
                {"colour", 60, 'c', 1}, {"options", 64, 'x', 1}}),
        CTypedRecord("imca", CImCanvas::kImcaResSize, false,
            {{"image", 24, 'i', 1}, {"imagename", 28, 's', 32}, {"origin", 60, 'i', 2},
                {"options", 68, 'x', 1}}),
        CTypedRecord("hoca", CHoCanvas::kHocaResSize, false,
            {{"root", 24, 'i', 1}, {"rootname", 28, 's', 32}, {"rootlayers", 60, 'u', 1},
                {"pointer", 64, 'i', 1}, {"pointername", 68, 's', 32}, {"pointerlayers", 100, 'u', 1},
                {"ready", 104, 's', 64}, {"busy", 168, 's', 64}, {"options", 232, 'x', 1}}),
        CTypedRecord("elem", CElementRecord::kSize, false,
            {{"name", 24, 's', 32}, {"class", 56, 's', 32}, {"group", 88, 's', 32}, {"user", 120, 'i', 4},
                {"set", 136, 'i', 1}, {"setname", 140, 's', 32}, {"childfile", 172, 's', 64},
                {"link", 236, 'i', 1}, {"linkname", 240, 's', 32}, {"linkindex", 272, 'u', 1},
                {"symbols", 276, 'i', 1}, {"symbolsname", 280, 's', 32}, {"positioner", 348, 'i', 1},
                {"positionername", 352, 's', 32}, {"location", 384, 'i', 4}, {"options", 400, 'x', 1},
                {"positioning", 404, 'f', 2}, {"scaling", 412, 'f', 2}, {"origin", 420, 'i', 2},
                {"originmap", 428, 'f', 2}, {"phdeltaupper", 436, 'i', 2}, {"phdeltalower", 444, 'i', 2},
                {"priority", 452, 'i', 1}, {"states", 456, 'b', 4}, {"wanted", 460, 'x', 1},
                {"linkflags", 464, 'x', 1}, {"flags", 468, 'x', 1}}),
        CTypedRecord("eset", CElSetRecord::kHeaderSize, true, {}),
        CTypedRecord("posi", CPositioner::kRecordSize, false,
            {{"dpos", 24, 'f', 2}, {"spos", 32, 'f', 2}, {"dsize", 40, 'f', 2}, {"ssize", 48, 'f', 2},
                {"align", 56, 'f', 2}, {"switches", 64, 'x', 1}}),
        CTypedRecord("imel", CImElRecord::kSize, false,
            {{"image", 24, 'i', 1}, {"imagename", 28, 's', 32}, {"iximage", 60, 'i', 1},
                {"iximagename", 64, 's', 32}, {"index", 96, 'u', 1}, {"origin", 136, 'i', 2},
                {"originmap", 144, 'f', 2}, {"layer", 152, 'u', 1}, {"shadowoffset", 156, 'i', 2},
                {"shadowblur", 164, 'u', 1}, {"shadowopacity", 168, 'f', 1}, {"shadowlayer", 172, 'u', 1},
                {"glowoffset", 176, 'i', 2}, {"glowblur", 184, 'u', 1}, {"glowopacity", 188, 'f', 1},
                {"glowcolour", 192, 'c', 1}, {"glowlayer", 196, 'u', 1}, {"opacity", 200, 'f', 1},
                {"opacitytest", 207, 'b', 1}, {"flags", 208, 'x', 1}}),
        CTypedRecord("txel", CTxElRecord::kSize, false,
            {{"encoding", 23, 'b', 1}, {"string", 24, 's', 64}, {"minlength", 88, 'u', 1},
                {"text", 92, 'i', 1}, {"textname", 96, 's', 32}, {"index", 128, 'u', 1},
                {"style", 132, 'i', 1}, {"stylename", 136, 's', 32}, {"origin", 204, 'f', 2},
                {"layer", 212, 'u', 1}, {"shadowoffset", 216, 'i', 2}, {"shadowblur", 224, 'u', 1},
                {"shadowopacity", 228, 'f', 1}, {"shadowlayer", 232, 'u', 1}, {"glowoffset", 236, 'i', 2},
                {"glowblur", 244, 'u', 1}, {"glowopacity", 248, 'f', 1}, {"glowcolour", 252, 'c', 1},
                {"glowlayer", 256, 'u', 1}, {"opacity", 260, 'f', 1}, {"switches", 264, 'x', 1}}),
        CTypedRecord("coel", CCoElement::kRecordSize, false,
            {{"fillcolour", 24, 'c', 1}, {"ixcolour", 28, 'i', 1}, {"ixcolourname", 32, 's', 32},
                {"ixindex", 64, 'u', 1}, {"filllayer", 104, 'u', 1}, {"shadowoffset", 108, 'i', 2},
                {"shadowradius", 116, 'u', 1}, {"shadowopacity", 120, 'f', 1}, {"shadowlayer", 124, 'u', 1},
                {"glowoffset", 128, 'i', 2}, {"glowradius", 136, 'u', 1}, {"glowopacity", 140, 'f', 1},
                {"glowcolour", 144, 'c', 1}, {"glowlayer", 148, 'u', 1}, {"opacity", 152, 'f', 1},
                {"flags", 156, 'x', 1}}),
        CTypedRecord("diel", CDiElement::kRecordSize, false,
            {{"image", 24, 'i', 1}, {"imagename", 28, 's', 32}, {"iximage", 60, 'i', 1},
                {"iximagename", 64, 's', 32}, {"ixindex", 96, 'u', 1}, {"layer", 136, 'u', 1},
                {"pivrel", 140, 'f', 2}, {"pivabs", 148, 'f', 2}, {"opacity", 156, 'f', 1},
                {"gamma", 160, 'f', 1}, {"scaling", 164, 'f', 1}, {"rotation", 168, 'f', 1},
                {"opacitytest", 175, 'b', 1}, {"flags", 176, 'x', 1}}),
        CTypedRecord("Pnel", CPnElementRes::kSize, false,
            {{"layer", 24, 'u', 1}, {"framecolour", 28, 'c', 1}, {"fillcolour", 32, 'c', 1},
                {"radius", 36, 'f', 1}, {"border", 40, 'u', 1}, {"shadowlayer", 44, 'u', 1},
                {"shadowoffset", 48, 'i', 2}, {"spread", 56, 'i', 1}, {"shadowopacity", 60, 'f', 1},
                {"band", 64, 'u', 1}, {"title", 68, 's', 64}, {"style", 132, 'i', 1},
                {"shadowroom", 136, 'u', 1}, {"unlisted", 140, 'u', 1}}),
    };
    for (const CTypedRecord& record : records)
        if (record.m_type == type)
            return &record;
    return nullptr;
}

// Null for an unknown name, and for any name on the element set, whose field list is empty.
const STypedField* CTypedRecord::Field(const std::string& name) const
{
    for (const STypedField& field : m_fields)
        if (name == field.name)
            return &field;
    return nullptr;
}

std::string CTypedRecord::Defaults() const
{
    // Everything starts at zero, so the branches below write only what differs. Types without a
    // branch keep just the eight header bytes set here. For the element set, m_size is the header
    // alone, so the result holds no child entries.
    std::string bytes(m_size, '\0');
    // The type and the four digits after it are copied as characters, without a terminator, so
    // they read the same in either byte order.
    std::memcpy(bytes.data(), m_type.data(), 4);
    std::memcpy(bytes.data() + 4, "0100", 4);
    if (m_type == "hoca") {
        // Both roots draw two layers, as a new root does.
        Put(bytes, 60, 2);
        Put(bytes, 100, 2);
    } else if (m_type == "elem") {
        // A new element: shown, active, blitter optimised; scaling (1,
        // 1), relative priority 16, buttons and rendering wanted.
        Put(bytes, CElementRecord::kFlags,
            CElementRecord::kShow | CElementRecord::kActive | CElementRecord::kBlitterOpt);
        PutFloat(bytes, CElementRecord::kScaling, 1.0f);
        PutFloat(bytes, CElementRecord::kScaling + 4, 1.0f);
        Put(bytes, CElementRecord::kRelativePriority, 16);
        Put(bytes, CElementRecord::kWanted, 0x10001);
    } else if (m_type == "imel") {
        // The image element's own defaults, its image disposed of with it.
        PutEffectDefaults(bytes, CImElRecord::kImageLayer, CImElRecord::kShadowOffset,
            CImElRecord::kGlowOffset, CImElRecord::kOpacity);
        Put(bytes, CImElRecord::kFlags, CImElRecord::kAutoDestroy);
    } else if (m_type == "txel") {
        PutEffectDefaults(bytes, CTxElRecord::kTextLayer, CTxElRecord::kShadowOffset,
            CTxElRecord::kGlowOffset, CTxElRecord::kOpacity);
    } else if (m_type == "diel") {
        // A new transformed image: layer 1, centred pivot, opaque, gamma and scaling 1, freed with
        // the element.
        Put(bytes, CDiElement::kRecLayer, 1);
        PutFloat(bytes, CDiElement::kRecPivRel, 0.5f);
        PutFloat(bytes, CDiElement::kRecPivRel + 4, 0.5f);
        for (const uint32_t at : {CDiElement::kRecOpacity, CDiElement::kRecGamma, CDiElement::kRecScaling})
            PutFloat(bytes, at, 1.0f);
        Put(bytes, CDiElement::kRecFlags, CDiElement::kFlagAutoDestroy);
    } else if (m_type == "Pnel") {
        // A new panel: white inside.
        Put(bytes, CPnElementRes::kFillColor, 0xFFFFFFFFu);
    } else if (m_type == "coel") {
        // A new coloured element: layers 1, the shadow at (12, 12) blurred by 16, the glow white,
        // everything opaque.
        for (const uint32_t at :
            {CCoElement::kRecFillLayer, CCoElement::kRecShadowLayer, CCoElement::kRecGlowLayer})
            Put(bytes, at, 1);
        Put(bytes, CCoElement::kRecShadowOffset, 12);
        Put(bytes, CCoElement::kRecShadowOffset + 4, 12);
        Put(bytes, CCoElement::kRecShadowRadius, 16);
        Put(bytes, CCoElement::kRecGlowRadius, 16);
        for (const uint32_t at :
            {CCoElement::kRecShadowOpacity, CCoElement::kRecGlowOpacity, CCoElement::kRecOpacity})
            PutFloat(bytes, at, 1.0f);
        Put(bytes, CCoElement::kRecGlowColor, 0xFFFFFFFFu);
    }
    return bytes;
}

// bytes goes in native and comes out stored. If the read-back fails or differs, bytes already
// holds the stored form, so a caller must not take it for the native record after a false return.
bool CTypedRecord::ToStored(std::string& bytes, std::string& why) const
{
    const std::string native = bytes;
    if (m_set) {
        // Sets are never written by the framework: the reader's own
        // conversion makes the stored form.
        const uint64_t count = CElSetRecord::Room(bytes.size());
        // The number of entries to flip is worked out from the length of the bytes, not from the
        // count field in the header.
        CElSetRecord::Flip(bytes.data(), uint32_t(count));
    } else if (!RunStorage(StorageOf(m_type), CSpoolMem::kStWritePre, bytes, why)) {
        return false;
    }
    // The reader converts in place, so it works on a copy and bytes keeps the stored form for the
    // caller.
    std::string back = bytes;
    if (!RunStorage(StorageOf(m_type), CSpoolMem::kStReadPost, back, why))
        return false;
    // Catches a value that the procedures change without refusing the record. The comparison
    // covers all bytes, including those no field names, and takes floats by their bits: -0 read
    // back as 0 counts as a difference.
    if (back != native) {
        why = "the record does not read back as written";
        return false;
    }
    return true;
}

bool CTypedRecord::FromStored(std::string& bytes, std::string& why) const
{
    return RunStorage(StorageOf(m_type), CSpoolMem::kStReadPost, bytes, why);
}

void CTypedRecord::Print(const std::string& native, std::ostream& out) const
{
    if (m_set) {
        // The loop relies on this count, so native must be in the machine's order and hold that
        // many entries after the header.
        const uint32_t count = Get(native, CElSetRecord::kCount);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = CElSetRecord::kHeaderSize + size_t(i) * CElSetRecord::kEntrySize;
            const char* entry = native.data() + at;
            // strnlen bounds the text by its field, since a kind or name that fills its whole
            // width has no terminating zero.
            const std::string kind(entry, strnlen(entry, CElSetRecord::kKindBytes));
            const std::string name(
                entry + CElSetRecord::kName, strnlen(entry + CElSetRecord::kName, CElSetRecord::kNameBytes));
            uint32_t words[4];
            std::memcpy(&words[0], entry + CElSetRecord::kNumber, 4);
            std::memcpy(&words[1], entry + CElSetRecord::kPriority, 4);
            std::memcpy(&words[2], entry + CElSetRecord::kUser, 4);
            std::memcpy(&words[3], entry + CElSetRecord::kEntryFlags, 4);
            out << "  child " << Quoted(kind);
            // The flags word is not printed itself; this bit decides whether the child is shown by
            // name or by number. Numbers are signed, so 0xFFFFFFFF prints as -1.
            if (words[3] & CElSetRecord::kByName)
                out << " name " << Quoted(name);
            else
                out << " id " << int32_t(words[0]);
            out << " priority " << int32_t(words[1]) << " user " << int32_t(words[2]) << "\n";
        }
        return;
    }
    for (const STypedField& field : m_fields) {
        out << "  " << field.name;
        switch (field.kind) {
        case 's':
            // The encoding byte decides how this one text is read; other texts of the record, such
            // as 'textname', stay single-byte. The width counts bytes, so 64 of them hold at most
            // 32 wide characters.
            if (m_type == "txel" && field.offset == CTxElRecord::kString
                && uint8_t(native[CTxElRecord::kEncoding]) == CIntlSupport::kWide16Bit) {
                out << " " << QuotedWide(native.data() + field.offset, field.count / 2);
                break;
            }
            out << " "
                << Quoted(std::string(
                       native.data() + field.offset, strnlen(native.data() + field.offset, field.count)));
            break;
        case 'b':
            // The cast to uint8_t keeps a byte of 0xFF at 255 where char is signed, and the one to
            // unsigned makes the stream print a number instead of a character.
            for (uint32_t k = 0; k < field.count; ++k)
                out << " " << unsigned(uint8_t(native[field.offset + k]));
            break;
        default:
            for (uint32_t k = 0; k < field.count; ++k) {
                // Values lie four bytes apart: the second value of a field at 24 is read from 28.
                const uint32_t v = Get(native, field.offset + 4 * k);
                if (field.kind == 'i')
                    out << " " << int32_t(v);
                else if (field.kind == 'u')
                    out << " " << v;
                else if (field.kind == 'x')
                    out << " " << Hex(v, 0);
                else if (field.kind == 'c')
                    out << " " << Hex(v, 8);
                else {
                    // Any kind not matched above lands here, so a new word kind needs its own test
                    // before this branch. The word's bits are copied into the float, not
                    // converted.
                    float f = 0;
                    std::memcpy(&f, &v, 4);
                    out << " " << FloatText(f);
                }
            }
        }
        out << "\n";
    }
}
