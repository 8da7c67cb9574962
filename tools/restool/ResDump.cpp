/*
 * Opens a resource file for reading and writes its contents as text, one summary line per resource
 * with further lines for the types it can decode. DumpResourceFile sets up the environment and
 * hands it to a CDumper, whose Run walks the master table, then the table of each type, then the
 * entries. Tables are copied out while held and released before their contents are visited. A
 * table that does not read ends the listing, while a damaged resource is noted in the output and
 * counted, and the count turns the final result into a failure.
 */
#include "tools/restool/ResDump.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/GradResRef.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/MasterTable.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/spool/TypeEntry.h"
#include "framework/windowing/toolkit/controls/XTPropStream.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"
#include "tools/restool/Cp1252.h"
#include "tools/restool/MenuRecord.h"
#include "tools/restool/Png.h"
#include "tools/restool/ResultText.h"
#include "tools/restool/TypedRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Leading zeros are kept, so 0xFF00 gives "0000FF00".
std::string Hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(value));
    return text;
}

// The escapes a manifest reads for quotes, backslashes and control characters; other bytes stay.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        // Through uint8_t, because a signed char would make bytes from 0x80 up negative and the
        // test below 0x20 would take them for control characters.
        const auto b = uint8_t(c);
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char code[8];
            // Two digits at all times: byte 0x1B becomes \x1B, which with its terminator takes
            // five of the eight characters.
            std::snprintf(code, sizeof code, "\\x%02X", unsigned(b));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// An 8-bit text as UTF-8 in quotes, with the escapes a manifest reads.
std::string QuoteText(std::string_view text)
{
    // Escaping the 8-bit bytes first is sound because it adds nothing but ASCII, which the
    // conversion to UTF-8 leaves as it is.
    return "\"" + Cp1252ToUtf8(Escape(text)) + "\"";
}

// 16-bit characters (machine order, up to the zero character) as UTF-8 in quotes.
std::string QuoteWide(const char* text)
{
    // The text must end in a 16-bit zero, as nothing else stops the loop. The units are copied
    // with memcpy, so the text need not be aligned for char16_t.
    std::u16string units;
    for (size_t n = 0;; n += 2) {
        char16_t c = 0;
        std::memcpy(&c, text + n, sizeof c);
        if (c == 0)
            break;
        units += c;
    }
    // Here the escaping follows the conversion, since Escape works on bytes. The bytes of a
    // multi-byte UTF-8 sequence are 0x80 or higher, so it passes them through whole.
    return "\"" + Escape(Utf16ToUtf8(units)) + "\"";
}

// Keeps references to the environment and the stream, so both must outlive it. The damage count is
// never reset, so it adds up over the object's whole life.
class CDumper {
public:
    CDumper(CResourceEnv& env, const std::string& pngFolder, std::ostream& out)
        : m_env(env)
        , m_pngFolder(pngFolder)
        , m_out(out)
    {
    }

    // The damaged resources found.
    int Damaged() const { return m_damaged; }

    // False when the tables themselves cannot be read.
    bool Run(std::string& error)
    {
        // The type names are copied into strings so that the master table can be released before
        // the type tables are opened.
        std::vector<std::string> types;
        CMasterTable* master = nullptr;
        // A failed lookup is described from the environment's result, a failed hold further down
        // from the table's own.
        if (!m_env.GetMasterTable(master) || !master) {
            error = "the master table does not read (" + DescribeResult(PelixError_(m_env.ResResult())) + ")";
            return false;
        }
        {
            // The enclosing block ends the hold before the types are walked. QuietErrorP keeps the
            // holder from reporting, as IsHeld is tested here and the message goes into error.
            CHolder hold(master, {}, QuietErrorP);
            if (!hold.IsHeld()) {
                error = "the master table does not read (" + DescribeResult(PelixError_(master->SmResult()))
                    + ")";
                return false;
            }
            for (uint32_t i = 0; i < master->Count(); ++i)
                types.emplace_back(master->Entries()[i].Type());
        }
        // The first type table that does not read stops the run, with the output up to that point
        // already written.
        for (const std::string& type : types)
            if (!Type(type, error))
                return false;
        return true;
    }

private:
    // Returns false just for the table itself. Trouble inside a resource is recorded by Resource,
    // which returns nothing, so the remaining entries still get listed.
    bool Type(const std::string& type, std::string& error)
    {
        CResTypeTable* table = nullptr;
        CSpoolDynTable<int32_t>* linkIds = nullptr;
        if (!m_env.GetResTypeTable(type.c_str(), table, linkIds) || !table) {
            error = "the table of type " + type + " does not read ("
                + DescribeResult(PelixError_(m_env.ResResult())) + ")";
            return false;
        }
        // A copy of the entries, made under the hold, lets the loop load resources without keeping
        // the table held or pointing into its storage.
        std::vector<CResEntry> entries;
        {
            CHolder hold(table, {}, QuietErrorP);
            if (!hold.IsHeld()) {
                error = "the table of type " + type + " does not read ("
                    + DescribeResult(PelixError_(table->SmResult())) + ")";
                return false;
            }
            entries.assign(table->Entries(), table->Entries() + table->Count());
        }
        for (const CResEntry& entry : entries)
            Resource(type, entry);
        return true;
    }

    // Writes the summary line, then picks a printer by type. A type with no printer and no typed
    // record gets the summary line alone.
    void Resource(const std::string& type, const CResEntry& entry)
    {
        const CResRef ref(type.c_str(), entry.Identity());
        uint32_t data = 0;
        uint32_t header = 0;
        // The header size is asked for only when the data size was read, so a failure of either
        // leads to the damage note.
        const bool sized = m_env.ResEntryDataSize(ref, data) && m_env.ResEntryPersSize(ref, header);
        // The line is left open here: either Damage or the sizes below finish it.
        m_out << type << " " << entry.Identity() << " " << QuoteText(entry.Name()) << ": ";
        if (!sized) {
            Damage("entries do not read", m_env.ResResult());
            return;
        }
        m_out << "data " << data << " bytes, header " << header << " bytes\n";
        if (type == kCIxTextResType)
            Texts(entry.Identity());
        else if (type == kCIxColorResType)
            Colours(entry.Identity());
        else if (type == kCIxImageResType)
            ImageList(ref);
        else if (type == kCImageResType)
            Image(entry.Identity());
        else if (type == kCSpGradientResType)
            Gradient(entry.Identity());
        else if (type == "Bnel")
            Parms(ref);
        else if (type == "menu")
            Menu(ref);
        else if (type == "0002")
            CtrlProperty(ref);
        else if (type == "0003")
            BmpNames(ref);
        else if (const CTypedRecord* typed = CTypedRecord::Find(type))
            Typed(*typed, ref);
    }

    // A button's parameter text, one key and value a line.
    void Parms(const CResRef& ref)
    {
        std::string bytes;
        if (!Bytes(ref, bytes))
            return;
        // Building the string from c_str cuts it at the first zero byte, so whatever follows the
        // terminator in the block is not listed. A block without a zero is taken whole.
        const std::string text(bytes.c_str());
        size_t at = 0;
        while (at < text.size()) {
            // Lines end in a carriage return, which the last one may lack. For "A=1\rB=2" the
            // first end is 3 and the next start 4; the second search finds nothing, so end becomes
            // the size 7, and the start of 8 ends the loop.
            size_t end = text.find('\r', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            // The split is at the first equals sign, so "a=b=c" gives the key "a" and the value
            // "b=c". A line without one is written as a single quoted text.
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                m_out << "  " << QuoteText(line) << "\n";
            else
                m_out << "  " << QuoteText(line.substr(0, eq)) << " " << QuoteText(line.substr(eq + 1))
                      << "\n";
            at = end + 1;
        }
    }

    // The shortest text that reads back as the same float.
    static std::string FloatText(float value)
    {
        // to_chars writes no terminator, hence the string built from the two pointers. Thirty-two
        // characters are ample for the shortest form of a float.
        char text[32];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
        return ec == std::errc() ? std::string(text, end) : std::string("0");
    }

    // Reads the leading number through a stream of its own, so that the callers can start a fresh
    // stream at the first byte. The result is 0 when the stream cannot be created.
    static int32_t Version(const std::string& bytes)
    {
        CXTPropStream stream;
        int32_t version = 0;
        if (stream.Create(bytes.data(), uint32_t(bytes.size())) == kErrNone)
            stream >> version;
        return version;
    }

    // A control property as the framework reads it.
    void CtrlProperty(const CResRef& ref)
    {
        std::string bytes;
        if (!Bytes(ref, bytes))
            return;
        const int32_t version = Version(bytes);
        m_out << "  version " << version << "\n";
        // The fields are read for the one version this code knows. With another, the version line
        // is all that is shown, and the resource does not count as damaged.
        if (version != CXTCtrlProperty::kVersion)
            return;
        CXTCtrlProperty property;
        CXTPropStream stream;
        static_cast<void>(stream.Create(bytes.data(), uint32_t(bytes.size())));
        static_cast<void>(property.OnReadRes(stream));
        const CRect& r = property.ControlRect();
        m_out << "  rect " << FloatText(r.left) << " " << FloatText(r.top) << " " << FloatText(r.right) << " "
              << FloatText(r.bottom) << "\n  id " << property.ControlID() << "\n";
    }

    // A scroll bar's bitmap names as the framework reads them, the last entry of each setting.
    void BmpNames(const CResRef& ref)
    {
        std::string bytes;
        if (!Bytes(ref, bytes))
            return;
        const int32_t version = Version(bytes);
        m_out << "  version " << version << "\n";
        CXTScrollBarProp property;
        CXTPropStream stream;
        if (stream.Create(bytes.data(), uint32_t(bytes.size())) == kErrNone)
            static_cast<void>(property.OnReadBmpNames(stream));
        // Indexed by region number, so the order must follow ERgn and there must be a name for
        // every region below kRegions.
        static constexpr const char* kRegions[] = {"incr", "decr", "track"};
        for (uint32_t region = 0; region < CXTScrollBarProp::kRegions; ++region)
            for (uint32_t setting = 0; setting < CXTScrollBarProp::kSettings; ++setting) {
                // A setting without a name produces no line, so a gap in the setting numbers means
                // an empty name.
                const std::string name = property.GetBmp(
                    CXTScrollBarProp::ERgn(region), CXTScrollBarProp::ERgnSettings(setting));
                if (!name.empty())
                    m_out << "  " << kRegions[region] << " " << setting << " " << QuoteText(name) << "\n";
            }
    }

    // A menu key: "-" for none, a quoted character when printable, else its number.
    static std::string MenuKey(uint8_t key)
    {
        if (key == 0)
            return "-";
        // Space and 0x7F would be hard to see in quotes and so come out as 32 and 127. Bytes from
        // 0x80 up count as printable and are quoted after conversion.
        if (key > ' ' && key != 0x7F) {
            // The conversion works in place on zero-ended text, so the single character needs a
            // terminator.
            char text[2] = {char(key), 0};
            CIntlSupport::CharMacToWin(text, text);
            return QuoteText(text);
        }
        return std::to_string(unsigned(key));
    }

    static std::string MacText(const char* text, size_t most)
    {
        // A field filled to its last byte has no terminator, so the length is bounded by most. The
        // conversion then runs on this copy and leaves the resource's bytes alone.
        std::string out(text, strnlen(text, most));
        CIntlSupport::CharMacToWin(out.data(), out.data());
        return QuoteText(out);
    }

    // The header and the items in the manifest's syntax.
    void Menu(const CResRef& ref)
    {
        std::string header;
        std::string items;
        int32_t code = 0;
        // On failure ReadMenu's own code is reported, since it does not come through the
        // environment's result here.
        if (!menures::ReadMenu(m_env, ref, header, items, code)) {
            Damage("menu does not read", code);
            return;
        }
        // The header's numbers are stored high byte first. BigEndian checks no length, so the
        // reads up to offset 76 need a header of at least 80 bytes.
        const uint32_t unit = BigEndian(header, 0);
        const uint32_t capacity = BigEndian(header, 4);
        const uint32_t count = BigEndian(header, 12);
        // The header goes out before it is checked, so that a damaged menu still shows what it
        // holds. The int32_t casts make a stored FFFFFFFF read as -1.
        m_out << "  header " << MacText(header.data() + menures::kTitleAt, menures::kTextBytes - 1) << " "
              << int32_t(BigEndian(header, 64)) << " "
              << menures::FlagText(BigEndian(header, 68), menures::kMenuFlags, 2) << " "
              << int32_t(BigEndian(header, 72)) << " " << int32_t(BigEndian(header, 76)) << " grow "
              << BigEndian(header, 8) << "\n";
        // The items are walked only if the unit size is the one the offsets below assume and the
        // block really holds count items. The product is formed in size_t because in 32 bits a
        // huge count could wrap to a small number and pass.
        if (unit != menures::kItemBytes || capacity < count
            || items.size() < size_t(count) * menures::kItemBytes) {
            m_out << "  damaged: unit size " << unit << ", capacity " << capacity << ", count " << count
                  << "\n";
            // Counted by hand instead of through Damage, as there is no result code to describe,
            // just the three numbers.
            ++m_damaged;
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const char* item = items.data() + size_t(i) * menures::kItemBytes;
            const auto* b = reinterpret_cast<const uint8_t*>(item);
            // A 16-bit field, high byte first: bytes 01 02 give 0x0102.
            const uint32_t flags = uint32_t(b[34]) << 8 | b[35];
            const uint32_t command = BigEndian(items, size_t(i) * menures::kItemBytes + 36);
            // Byte 33 is listed before byte 32, so the order of the keys on the line is the
            // reverse of their order in the record.
            m_out << "  item " << MacText(item, menures::kTextBytes - 1) << " " << MenuKey(b[33]) << " "
                  << MenuKey(b[32]) << " " << menures::FlagText(flags, menures::kItemFlags, 8) << " ";
            // Whether char is signed or not, a byte from 0x80 up fails one of the two comparisons.
            // A space fails as well, so a code containing one is written as a number.
            const bool printable
                = std::all_of(item + 36, item + 40, [](char c) { return c > ' ' && c < 0x7F; });
            // A code of digits alone is quoted, so that it does not read back as a number.
            const bool digits
                = std::all_of(item + 36, item + 40, [](char c) { return c >= '0' && c <= '9'; });
            // The four bytes "open" are written bare, "1234" in quotes, and 00 00 00 05 as the
            // number 5.
            if (printable && digits)
                m_out << '"' << std::string(item + 36, 4) << "\"\n";
            else if (printable)
                m_out << std::string(item + 36, 4) << "\n";
            else
                m_out << command << "\n";
        }
    }

    // A typed record read as the framework reads it, field by field.
    void Typed(const CTypedRecord& typed, const CResRef& ref)
    {
        std::string bytes;
        if (!Bytes(ref, bytes))
            return;
        std::string why;
        // Print gets the bytes only once FromStored has accepted them; otherwise its reason takes
        // the place of the fields.
        if (!typed.FromStored(bytes, why)) {
            m_out << "  damaged: " << why << "\n";
            ++m_damaged;
            return;
        }
        typed.Print(bytes, m_out);
    }

    // Ends the current output line and adds to the count that makes DumpResourceFile return false
    // once the listing is complete.
    void Damage(const char* what, int32_t code)
    {
        m_out << "  damaged: " << what << " (" << DescribeResult(PelixError_(code)) << ")\n";
        ++m_damaged;
    }

    void Platforms(uint8_t platforms)
    {
        // The stored number is one less than the number of platforms: 1 is shown as 2, and 0, a
        // single platform, prints nothing.
        if (platforms > 0)
            m_out << "  platforms " << unsigned(platforms) + 1 << ", block 1 shown\n";
    }

    void Texts(int32_t identity)
    {
        CIxText list(m_env, identity, CIxText::kNoIndex);
        if (list.Result() != kErrNone) {
            Damage("text list does not read", list.Result());
            return;
        }
        // Opening the list and holding it can fail separately, so each has its own check. The hold
        // lasts to the end of the method and so covers the texts that Text points to.
        CIxTxHolder hold(&list, true);
        if (hold.Result() != kErrNone) {
            Damage("text list does not read", hold.Result());
            return;
        }
        Platforms(list.Platforms());
        // Wide texts need their own reader: in 16-bit units a plain letter has a zero byte, at
        // which the 8-bit path would end the text.
        const bool wide = list.Encoding() == CIntlSupport::kWide16Bit;
        if (wide)
            m_out << "  encoding 1\n";
        for (uint32_t i = 0; i < list.Entries(); ++i) {
            const char* text = list.Text(i);
            m_out << "  text " << i << " " << (wide ? QuoteWide(text) : QuoteText(text)) << "\n";
        }
    }

    void Colours(int32_t identity)
    {
        CIxColor list(m_env, identity, CIxColor::kNoIndex);
        if (list.Result() != kErrNone) {
            Damage("colour list does not read", list.Result());
            return;
        }
        Platforms(list.Platforms());
        // The colour is shown as its packed 32-bit value, so 255 appears as 000000FF.
        for (uint32_t i = 0; i < list.Entries(); ++i)
            m_out << "  colour " << i << " " << Hex8(list.Color(i).Get()) << "\n";
    }

    // The stored bytes of a resource, as a plain block.
    bool Bytes(const CResRef& ref, std::string& bytes)
    {
        // The subscriber lives only as long as this call. The bytes are copied out under a hold,
        // so callers can use them without holding anything. When the result is false the damage
        // has already been noted and counted, and callers simply return.
        CSubscriber block {CSuCreation(&m_env, 0)};
        CSuParms parms(
            true, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
        // Loading comes first, as it is what ties the subscriber to the resource; the hold below
        // then gives access to its bytes.
        if (const int32_t code = CResourceEnv::LoadResource(&m_env, block, parms, false); code != kErrNone) {
            Damage("resource does not read", code);
            return false;
        }
        {
            CHolder hold(&block, {}, QuietErrorP);
            if (!hold.IsHeld()) {
                Damage("resource does not read", block.SmResult());
                return false;
            }
            // Copied by size, not up to a zero, because most of the callers read binary records.
            bytes.assign(block.Get(), block.Size());
        }
        return true;
    }

    // The caller must make sure that four bytes exist from at onwards. Bytes 00 00 01 02 give 258.
    static uint32_t BigEndian(const std::string& bytes, size_t at)
    {
        // Unsigned bytes keep a value of 0x80 or more from being sign-extended into the higher
        // bytes of the result.
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    void ImageList(const CResRef& ref)
    {
        std::string bytes;
        if (!Bytes(ref, bytes))
            return;
        constexpr size_t kHeader = 24;
        constexpr size_t kEntry = 40;
        // The size is compared first, as the subtraction would wrap around for a block shorter
        // than the header. The number of entries follows from the size: 104 bytes are a header and
        // two entries.
        if (bytes.size() < kHeader || bytes.compare(0, 8, "ixim0100") != 0
            || (bytes.size() - kHeader) % kEntry != 0) {
            Damage("not an image list", kErrInvalidFormat);
            return;
        }
        const auto platforms = uint8_t(bytes[23]);
        if (platforms > 0)
            m_out << "  platforms " << unsigned(platforms) + 1 << "\n";
        for (size_t i = 0; i < (bytes.size() - kHeader) / kEntry; ++i) {
            const size_t at = kHeader + i * kEntry;
            // An entry is a 4-byte number, a 32-byte name and these flags. Bit 1 marks a filled
            // entry, bit 2 one that goes by name instead of number, 4 is shared and 8 a copy, with
            // 4 winning if both are set. So 7 prints "shared name" and 1 prints "own id".
            const uint32_t flags = BigEndian(bytes, at + 36);
            m_out << "  image " << i;
            if (!(flags & 1)) {
                m_out << " empty\n";
                continue;
            }
            m_out << (flags & 4 ? " shared" : flags & 8 ? " copy" : " own");
            // The name is cut at 32 bytes, because one that fills its field has no terminator.
            if (flags & 2)
                m_out << " name "
                      << QuoteText(std::string(bytes.data() + at + 4, strnlen(bytes.data() + at + 4, 32)))
                      << "\n";
            else
                m_out << " id " << int32_t(BigEndian(bytes, at)) << "\n";
        }
    }

    void Image(int32_t identity)
    {
        CImage image {CImCreation(&m_env, 0, 0)};
        CImParms parms(true, CImResRef(identity, false));
        if (const int32_t code = CResourceEnv::LoadResource(&m_env, image, parms, false); code != kErrNone) {
            Damage("image does not read", code);
            return;
        }
        // Filled inside the block below, so that the navigator is gone before the PNG is written.
        SPixels pixels;
        {
            const CiRect all = image.TotalArea();
            CImNavigator nav(&image, &all, {}, QuietErrorP);
            if (!nav.IsValid()) {
                Damage("image does not read", image.SmResult());
                return;
            }
            pixels.width = nav.TotalX();
            pixels.height = nav.TotalRows();
            // The size is always taken, but the pixels are copied only when a folder was given,
            // row by row from the top left as width times height values.
            if (!m_pngFolder.empty())
                for (uint32_t y = 0; y < pixels.height; ++y)
                    for (uint32_t x = 0; x < pixels.width; ++x)
                        pixels.argb.push_back(nav.Row(y)[x].Get());
        }
        // The line stays open so that the outcome of the PNG can follow. A PNG that cannot be
        // written is mentioned there but does not count as damage, since the resource itself did
        // read.
        m_out << "  image " << pixels.width << " x " << pixels.height << " pixels";
        // An image without width or height has no pixels to write, so it is listed without a file.
        if (!m_pngFolder.empty() && pixels.width > 0 && pixels.height > 0) {
            const std::string path = (fs::path(m_pngFolder)
                / (std::string(kCImageResType) + "_" + std::to_string(identity) + ".png"))
                                         .string();
            std::string why;
            if (PngWrite(path, pixels, why))
                m_out << ", written to " << path;
            else
                m_out << ", not written to " << path << ": " << why;
        }
        m_out << "\n";
    }

    void Gradient(int32_t identity)
    {
        CSpGradient gradient {CGradCreation(&m_env)};
        CGradParms parms(true, CGradResRef(identity, false));
        if (const int32_t code = CResourceEnv::LoadResource(&m_env, gradient, parms, false);
            code != kErrNone) {
            Damage("gradient does not read", code);
            return;
        }
        {
            CHolder hold(&gradient, {}, QuietErrorP);
            // The size is checked before the bytes are read as entries, so that the samples below
            // stay inside the block.
            if (!hold.IsHeld() || gradient.Size() < CGradCreation::kEntries * sizeof(CImVector64)) {
                // A gradient that is held but too short has no error code of its own, so
                // kErrInvalidFormat stands in for the zero.
                Damage(
                    "gradient does not read", gradient.SmResult() ? gradient.SmResult() : kErrInvalidFormat);
                return;
            }
            const auto* entries = reinterpret_cast<const CImVector64*>(gradient.Get());
            // Steps by a quarter of the last entry's index, which shows a few evenly spaced
            // samples instead of the whole table.
            for (uint32_t p = 0; p <= CSpGradient::kLastEntry; p += CSpGradient::kLastEntry / 4)
                m_out << "  entry " << p << " " << Hex8(CImVector(entries[p]).Get()) << "\n";
        }
    }

    CResourceEnv& m_env;
    std::string m_pngFolder;
    std::ostream& m_out;
    int m_damaged = 0;
};

} // namespace

bool DumpResourceFile(
    const std::string& path, const std::string& pngFolder, std::ostream& out, std::string& error)
{
    // With an error code is_regular_file does not throw. A folder or an unreadable path ends up in
    // the same message as a missing file.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    // Tested before the path is put into a CFileSp further down.
    if (path.size() > CFileSp::kMaxPath) {
        error = path + ": path longer than 259 characters";
        return false;
    }
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, false, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    // The dumper relies on a working environment, so validity is settled before anything is
    // written to out.
    if (!env.IsValid()) {
        error
            = path + ": not a readable resource file (" + DescribeResult(PelixError_(env.ResResult())) + ")";
        return false;
    }
    out << "resource file " << QuoteText(path) << "\n";
    CDumper dumper(env, pngFolder, out);
    // Run's messages do not name the file, so the path is put in front here.
    if (!dumper.Run(error)) {
        error = path + ": " + error;
        return false;
    }
    // By now the listing is complete, and the failure only reports that parts of it are marked as
    // damaged.
    if (dumper.Damaged() > 0) {
        error = path + ": " + std::to_string(dumper.Damaged()) + " damaged resource"
            + (dumper.Damaged() > 1 ? "s" : "");
        return false;
    }
    return true;
}
