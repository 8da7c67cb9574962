/*
 * Turns the text of a manifest into a list of resources, each holding the bytes or the decoded
 * content it is to be stored with. Load reads the file and Parse runs a CParser over it: NextLine
 * feeds words from a stack of open files, Resource reads one header and sends the following lines
 * to the handler of its type, the handlers collect items in members, and Finish lays them out and
 * empties them for the next resource. A mistake throws, and Parse turns it into one message with
 * file and line and drops all resources.
 */
#include "tools/restool/Manifest.h"

#include "framework/elements/TxElRecord.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/toolkit/controls/XTPropStream.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"
#include "tools/restool/Cp1252.h"
#include "tools/restool/MenuRecord.h"
#include "tools/restool/TypedRecord.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// A mistake in the manifest; the parser puts the file and line before the message.
class CManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The checks of the parser report through here. The throw may leave its members half filled;
// nothing restores them, since Parse builds a new parser for each run.
[[noreturn]] void Fail(const std::string& message)
{
    throw CManifestError(message);
}

// Included files and images are read whole; larger ones are refused.
constexpr uintmax_t kMaxIncludeBytes = uintmax_t(16) << 20;
// Positions run from 0 to this entry inclusive, so a gradient has 513 entries.
constexpr uint32_t kLastGradientEntry = 512;
// The largest N of a str<N> field, its NUL included.
constexpr uint32_t kMaxStringField = 4096;
// Bounds a single zero line. A larger gap takes several lines, whose sum CheckSize bounds.
constexpr uint32_t kMaxZeroField = uint32_t(1) << 20;
// Names are stored in fields of kNameChars + 1 bytes, which keeps a byte for the NUL.
constexpr size_t kNameChars = 31;
constexpr size_t kTypeChars = 15;
// A list entry states its length in two bytes, so this is the most it can express.
constexpr size_t kMaxTextBytes = 0xFFFF;
// Room of an element set entry's kind, its NUL included.
constexpr size_t kSetKindBytes = 16;

// Quoting changes what a word means: "end" in quotes is a text and never the keyword, and a quoted
// number is refused where a number is expected.
struct SToken {
    std::string text;
    bool quoted = false;
};

// The carriage return counts as a blank so that files with CRLF line ends read the same;
// SplitLines cuts at line feeds only and leaves it on the line.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Gives -1 for any other character; callers test for that before they compute with the result.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Words are separated by blanks; "..." is one word with the escapes \\ \" \n \r \t and \xHH (01 to
// 7F); '#' at the start of a word begins a comment.
std::vector<SToken> Tokenize(std::string_view line)
{
    std::vector<SToken> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
            continue;
        }
        // Reached only at the start of a word, so a#b is one word and a # inside quotes is text.
        if (line[i] == '#')
            break;
        SToken token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            // Stops at the end of the line too, so a quoted text cannot span lines. A backslash as
            // the last character leaves the text unclosed and fails below.
            while (i < line.size() && !closed) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                } else if (c != '\\') {
                    token.text += c;
                } else if (i < line.size()) {
                    // \x takes exactly two digits. The first must be below 8, since a lone byte
                    // from 80 up is not UTF-8, and or-ing the two digits finds the forbidden 00:
                    // \x41 gives 4 * 16 + 1 = 65, \x00 fails.
                    const char e = line[i++];
                    if (e == '\\' || e == '"')
                        token.text += e;
                    else if (e == 'n')
                        token.text += '\n';
                    else if (e == 'r')
                        token.text += '\r';
                    else if (e == 't')
                        token.text += '\t';
                    else if (e == 'x' && i + 2 <= line.size() && HexDigit(line[i]) >= 0
                        && HexDigit(line[i + 1]) >= 0 && HexDigit(line[i]) < 8
                        && (HexDigit(line[i]) | HexDigit(line[i + 1])) != 0) {
                        token.text += char(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
                        i += 2;
                    } else
                        Fail(std::string("unknown escape \\") + e
                            + " (known: \\\\ \\\" \\n \\r \\t \\x01 to \\x7F)");
                }
            }
            if (!closed)
                Fail("quoted text not closed by \"");
            // Makes "a"b a mistake instead of two words.
            if (i < line.size() && !IsSpace(line[i]))
                Fail("a blank must follow a quoted text");
        } else {
            while (i < line.size() && !IsSpace(line[i]))
                token.text += line[i++];
            if (token.text.find('"') != std::string::npos)
                Fail("stray \" in \"" + token.text + "\"");
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Keywords match exactly, case included, and only when they are not quoted.
bool Is(const SToken& token, const char* word)
{
    return !token.quoted && token.text == word;
}

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

// A decimal or 0x hexadecimal integer, with an optional minus sign, inside [least, most].
int64_t ParseInteger(const SToken& token, int64_t least, int64_t most, const std::string& what)
{
    // Sign and prefix are taken off by hand, as from_chars reads an unsigned number without
    // either: -0x10 is read as 10 in base 16, which is 16, and then negated. A second sign, as in
    // --5, is no digit and fails.
    std::string_view s = token.text;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    int base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    // An overflowing number has all its digits consumed, so it passes this test and gets the range
    // message further down. A bare - or 0x leaves s empty and fails here.
    if (token.quoted || s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size())
        Fail(what + " expected, got " + Quote(token.text));
    const std::string range = " (" + std::to_string(least) + ".." + std::to_string(most) + ")";
    // With the magnitude capped at 2^62 neither the conversion to int64_t nor the negation can
    // overflow.
    if (ec == std::errc::result_out_of_range || magnitude > (uint64_t(1) << 62))
        Fail(what + " " + token.text + " out of range" + range);
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (value < least || value > most)
        Fail(what + " " + token.text + " out of range" + range);
    return value;
}

// Once eight hexadecimal digits are certain, stoul cannot throw and the value fits 32 bits.
uint32_t ParseArgb(const SToken& token)
{
    if (token.quoted || token.text.size() != 8
        || !std::all_of(token.text.begin(), token.text.end(), [](char c) { return HexDigit(c) >= 0; }))
        Fail("colour of 8 hexadecimal digits AARRGGBB expected, got " + Quote(token.text));
    return uint32_t(std::stoul(token.text, nullptr, 16));
}

// Converts to Windows-1252 and turns a failure into a manifest error headed by what, so callers
// get a complete text without NUL characters.
std::string Encode(const SToken& token, const std::string& what)
{
    std::string out;
    std::string why;
    if (!Utf8ToCp1252(token.text, out, why))
        Fail(what + ": " + why);
    return out;
}

// The 16-bit counterpart of Encode. The length counts code units, so a character past U+FFFF uses
// two of them against the limits.
std::u16string EncodeWide(const SToken& token, const std::string& what)
{
    std::u16string out;
    std::string why;
    if (!Utf8ToUtf16(token.text, out, why))
        Fail(what + ": " + why);
    return out;
}

// Most significant byte first, keeping only the low bytes of value: 0x0102 in 2 bytes gives 01 02,
// and -2 cast to unsigned gives FF FE. bytes is 1 to 8, so the shift stays below 64.
void PutBE(std::string& out, uint64_t value, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k)
        out += char(value >> (8 * k));
}

// Least significant byte first: 0x0102 in 2 bytes gives 02 01.
void PutLE(std::string& out, uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out += char(value >> (8 * k));
}

// "ixtx", "ixco" or "ixim", the version "0100", 14 zero bytes, the encoding (8-bit unless set at
// the list's) and the platform count (one platform block).
std::string ListHeader(const char* tag)
{
    // Tag, version and zeros make 24 bytes, an even number, which the even entries of a text list
    // rely on to start at even offsets.
    std::string out(tag);
    out += "0100";
    out.append(16, '\0');
    return out;
}

// text must not be longer than width: the difference is unsigned and would wrap to a huge count.
// Callers check the length first and leave at least one byte for a NUL.
void PutFixed(std::string& out, const std::string& text, size_t width)
{
    out += text;
    out.append(width - text.size(), '\0');
}

// The numeric field kinds of typed records.
struct SNumberField {
    const char* name;
    int bytes;
    bool isSigned;
    bool isFloat;
    bool bigEndian;
};

// FieldLine searches this table by name. For floats isSigned is not consulted, as FloatBits reads
// the sign itself, and for one-byte fields the byte order makes no difference.
constexpr SNumberField kNumberFields[] = {
    {"u8", 1, false, false, true},
    {"i8", 1, true, false, true},
    {"u16be", 2, false, false, true},
    {"u16le", 2, false, false, false},
    {"i16be", 2, true, false, true},
    {"i16le", 2, true, false, false},
    {"u32be", 4, false, false, true},
    {"u32le", 4, false, false, false},
    {"i32be", 4, true, false, true},
    {"i32le", 4, true, false, false},
    {"f32be", 4, true, true, true},
    {"f32le", 4, true, true, false},
    {"f64be", 8, true, true, true},
    {"f64le", 8, true, true, false},
};

// Gives the bits of a number as a float of 4 or 8 bytes, so that callers can store it like an
// integer in either byte order: 1 in 4 bytes gives 0x3F800000.
uint64_t FloatBits(const SToken& token, int bytes)
{
    double value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (token.quoted || token.text.empty() || ec == std::errc::invalid_argument || end != last)
        Fail("number expected, got " + Quote(token.text));
    // from_chars also reads inf and nan, which the second test refuses.
    if (ec == std::errc::result_out_of_range || !std::isfinite(value))
        Fail("number " + token.text + " out of range");
    if (bytes == 8) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    // A number that fits a double can still overflow here: 1e39 becomes infinite as a float.
    // Rounding to a near float is no mistake.
    const float narrow = float(value);
    if (!std::isfinite(narrow))
        Fail("number " + token.text + " out of range for a 32-bit float");
    uint32_t bits = 0;
    std::memcpy(&bits, &narrow, sizeof bits);
    return bits;
}

// One open file on the include stack; next is the index of the line to read when the file's turn
// comes again.
struct SFrame {
    std::string label;
    std::vector<std::string> lines;
    size_t next = 0;
};

// Empty lines are kept, so that the index of a line plus one is its number in the file. A line
// feed at the very end adds no further line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Holds the state of one run. Files nest in m_frames but resources do not nest, so one set of item
// members serves them in turn: the line handlers fill it, Finish uses and clears it. m_out belongs
// to the caller and must outlive the parser.
class CParser {
public:
    CParser(std::string root, std::string fontDir, std::vector<std::string> searchDirs,
        std::vector<SManifestResource>& out)
        : m_root(std::move(root))
        , m_fontDir(std::move(fontDir))
        , m_searchDirs(std::move(searchDirs))
        , m_out(out)
    {
    }

    // This loop sees only the lines between resources, since Resource reads on to its own end; an
    // end that arrives here therefore closes nothing.
    void Run(const std::string& text, const std::string& label)
    {
        m_frames.push_back({label, SplitLines(text), 0});
        std::vector<SToken> tokens;
        while (NextLine(tokens)) {
            if (tokens.empty())
                continue;
            if (Is(tokens[0], "end"))
                Fail("\"end\" without a resource");
            Resource(tokens);
        }
    }

    // The place of the line last read, or the header of a resource when a mistake was found only
    // after its lines.
    const std::string& Where() const { return m_where; }

private:
    // The next line's words, following includes; false at the end of the manifest.
    bool NextLine(std::vector<SToken>& tokens)
    {
        // An exhausted file is dropped and the one below goes on after its include line. Callers
        // never learn of the change, so the lines of a resource may come from an include, and a
        // resource may even end in another file than it began in.
        while (!m_frames.empty()) {
            SFrame& frame = m_frames.back();
            if (frame.next == frame.lines.size()) {
                m_frames.pop_back();
                continue;
            }
            // next moves on before the line is looked at, so that returning from an include does
            // not read the include line again.
            const size_t n = frame.next++;
            // Set before Tokenize, whose mistakes are reported with this line's number.
            m_where = frame.label + ":" + std::to_string(n + 1);
            tokens = Tokenize(frame.lines[n]);
            if (!tokens.empty() && Is(tokens[0], "include")) {
                // Include pushes onto m_frames, which may move its elements, so frame must not be
                // used after it; the loop fetches the top anew.
                Include(tokens);
                continue;
            }
            return true;
        }
        return false;
    }

    void Include(const std::vector<SToken>& tokens)
    {
        if (tokens.size() != 2)
            Fail("include takes one file");
        // The manifest itself takes one frame, so kMaxIncludeDepth includes can be open above it.
        // The limit also ends a file that includes itself.
        if (int(m_frames.size()) > CManifest::kMaxIncludeDepth)
            Fail("includes nested deeper than " + std::to_string(CManifest::kMaxIncludeDepth));
        const std::string path = Resolve(tokens[1], "include file");
        std::error_code ec;
        const uintmax_t size = fs::file_size(path, ec);
        if (ec || !fs::is_regular_file(path, ec))
            Fail("missing include file " + Quote(tokens[1].text));
        // Tested before the reading, so that an oversized file is never loaded.
        if (size > kMaxIncludeBytes)
            Fail("include file " + Quote(tokens[1].text) + " is larger than 16 MiB");
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set without the end of file, which is
        // what this finds.
        if (!in.good() && !in.eof())
            Fail("cannot read include file " + Quote(tokens[1].text));
        // The path serves as label, so mistakes in the included file are reported under its own
        // name.
        m_frames.push_back({path, SplitLines(text), 0});
    }

    // A file below the manifest's folder, else below the first search folder that has it (the
    // manifest's folder when none has); absolute paths, ".." and links leading out are refused.
    std::string Resolve(const SToken& token, const std::string& what) const
    {
        // A path that the manifest's folder refuses fails here at once; the search folders are
        // tried only when the file does not exist there. Returning own at the end leaves the
        // message about a missing file to the caller.
        const std::string own = Resolve(token, what, m_root);
        std::error_code ec;
        if (fs::exists(own, ec))
            return own;
        for (const std::string& folder : m_searchDirs)
            if (std::string found = Resolve(token, what, folder); fs::exists(found, ec))
                return found;
        return own;
    }

    // Works on one base folder and does not ask whether the file exists. It returns the joined
    // path, not the one with its links resolved.
    std::string Resolve(const SToken& token, const std::string& what, const std::string& base) const
    {
        const std::string& relative = token.text;
        if (relative.empty() || relative.find('\0') != std::string::npos)
            Fail(what + ": empty or malformed path");
        const fs::path path(relative);
        if (path.is_absolute())
            Fail(what + " " + Quote(relative) + " is absolute; paths are relative to the manifest's folder");
        // Every .. part is refused, also where the path would stay inside, as in a/../b.
        for (const fs::path& part : path)
            if (part == "..")
                Fail(what + " " + Quote(relative) + " leaves the manifest's folder");
        const fs::path full = fs::path(base) / path;
        std::error_code rootError;
        std::error_code fullError;
        // Both sides are resolved so that links are followed before they are compared.
        // weakly_canonical also takes a path whose last parts do not exist, which the search in
        // several folders needs.
        const fs::path root = fs::weakly_canonical(base, rootError);
        const fs::path resolved = fs::weakly_canonical(full, fullError);
        if (!rootError && !fullError) {
            // Compares whole path parts: with the root /data/m the file /data/m/a.png uses up all
            // parts of the root and passes, while /data/mx/a.png differs at m and mx and is
            // refused. A root that ends in a slash has an empty last part, which may stay
            // unmatched.
            const auto [r, f] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
            if (r != root.end() && !(std::next(r) == root.end() && r->empty()))
                Fail(what + " " + Quote(relative) + " leads outside the manifest's folder");
        }
        return full.string();
    }

    // Reads the header, then the lines up to end. The resource joins m_out only after Finish, so a
    // mistake in its lines never leaves a partial one there.
    void Resource(const std::vector<SToken>& header)
    {
        SManifestResource resource;
        resource.where = m_where;
        // Index of the type word, 1 after record; number and name are counted from it.
        size_t at = 0;
        const bool record = Is(header[0], "record");
        // After record the fields are raw even when the type has a typed form, so the lookup is
        // skipped.
        const CTypedRecord* typed = record || header[0].quoted ? nullptr : CTypedRecord::Find(header[0].text);
        if (record) {
            if (header.size() < 2)
                Fail("record without a resource type");
            at = 1;
        } else if (!IsKnownType(header[0]) && !typed) {
            Fail("unknown resource type " + Quote(header[0].text)
                + " (ixtx, ixco, ixim, ImageIV32ARGB, SpGradient, OutlineFont, fost, Bnel, menu, 0002, 0003, "
                  "canv, "
                  "imca, "
                  "hoca, elem, eset, posi, coel, Pnel, diel, imel, txel, or record <type> for any other)");
        }
        resource.type = header[at].text;
        CheckType(header[at]);
        // Built-in types have readers that expect their own layout, which fields cannot promise.
        if (record && IsKnownType(header[at]))
            Fail("record of the built-in type " + resource.type + " (write it as " + resource.type
                + " <number> ... end)");
        if (header.size() < at + 2)
            Fail("resource " + resource.type + " without a number");
        resource.identity = int32_t(ParseInteger(header[at + 1], INT32_MIN, INT32_MAX, "resource number"));
        if (header.size() > at + 2) {
            resource.name = Encode(header[at + 2], "resource name");
            if (resource.name.size() > kNameChars)
                Fail("resource name " + Quote(header[at + 2].text) + " is longer than 31 characters");
        }
        if (header.size() > at + 3)
            Fail("unexpected " + Quote(header[at + 3].text) + " after the resource name");
        // Needs type, number and name, and runs before the items so that a duplicate is reported
        // at its header line.
        CheckUnique(resource);

        const std::string type = record ? std::string("record") : resource.type;
        if (typed) {
            resource.typed = resource.type;
            // Fields that the manifest leaves out keep these defaults: TypedLine overwrites single
            // fields in place and ChildLine appends behind them.
            resource.bytes = typed->Defaults();
            m_typedSeen.clear();
        }
        std::vector<SToken> tokens;
        bool closed = false;
        while (!closed && NextLine(tokens)) {
            if (tokens.empty())
                continue;
            if (Is(tokens[0], "end")) {
                if (tokens.size() > 1)
                    Fail("unexpected " + Quote(tokens[1].text) + " after end");
                closed = true;
            } else if (type == "ixtx")
                TextLine(tokens);
            else if (type == "ixco")
                ColourLine(tokens);
            else if (type == "ixim")
                ImageListLine(tokens);
            else if (type == "ImageIV32ARGB")
                ImageLine(tokens, resource);
            else if (type == "SpGradient")
                StopLine(tokens);
            else if (type == "OutlineFont")
                FontLine(tokens, resource);
            else if (type == "fost")
                StyleLine(tokens);
            else if (type == "Bnel")
                ParmLine(tokens);
            else if (type == "menu")
                MenuLine(tokens);
            else if (type == "0002")
                CtrlPropLine(tokens);
            else if (type == "0003")
                BmpNameLine(tokens);
            else if (typed && typed->IsSet())
                ChildLine(tokens, resource.bytes);
            else if (typed)
                TypedLine(*typed, tokens, resource.bytes);
            else
                FieldLine(tokens, resource.bytes);
        }
        // The manifest ran out. The position goes back to the header, because the last line read
        // does not tell which resource was left open.
        if (!closed) {
            m_where = resource.where;
            Fail(
                "resource " + resource.type + " " + std::to_string(resource.identity) + " not closed by end");
        }
        Finish(type, resource);
        m_out.push_back(std::move(resource));
    }

    static bool IsKnownType(const SToken& token)
    {
        for (const char* known : {"ixtx", "ixco", "ixim", "ImageIV32ARGB", "SpGradient", "OutlineFont",
                 "fost", "Bnel", "menu", "0002", "0003"})
            if (Is(token, known))
                return true;
        return false;
    }

    static void CheckType(const SToken& token)
    {
        const std::string& type = token.text;
        if (type.empty() || type.size() > kTypeChars)
            Fail("resource type " + Quote(type) + " must have 1 to 15 characters");
        // Blanks only between words (a quoted type such as "terrain editor").
        if (!std::all_of(type.begin(), type.end(), [](char c) { return c >= ' ' && c < 0x7F; })
            || type.front() == ' ' || type.back() == ' ')
            Fail("resource type " + Quote(type)
                + " must be printable ASCII without leading or trailing blanks");
        if (type.starts_with("ResRes:"))
            Fail("resource type " + Quote(type) + " is reserved for the resource file itself");
    }

    void CheckUnique(const SManifestResource& resource)
    {
        // Numbers and names are unique within a type, not over the whole manifest. The line feed
        // between the two parts cannot occur in a type, which CheckType limits to printable ASCII,
        // so different pairs never share a key. The maps keep the place of first use for the
        // message.
        const std::string number = std::to_string(resource.identity);
        const auto [id, newId] = m_identities.try_emplace(resource.type + "\n" + number, resource.where);
        if (!newId)
            Fail(resource.type + " number " + number + " is already used at " + id->second);
        // Resources without a name do not compete for one.
        if (resource.name.empty())
            return;
        const auto [name, newName]
            = m_names.try_emplace(resource.type + "\n" + resource.name, resource.where);
        if (!newName)
            Fail(resource.type + " name " + Quote(Cp1252ToUtf8(resource.name)) + " is already used at "
                + name->second);
    }

    // Items are numbered in rising order; the numbers left out become empty items.
    uint32_t ItemIndex(const SToken& token, size_t count) const
    {
        // count is the size of the item table, one past its last index: after items 0 and 3 it is
        // 4, and the next index must be 4 or more. The caller then resizes the table to the index,
        // which is what makes 1 and 2 empty items.
        const auto index = uint32_t(ParseInteger(token, 0, CManifest::kMaxIndex, "item index"));
        if (index < count)
            Fail("item index " + token.text + " is not above the previous item's");
        return index;
    }

    // "encoding 0|1" before the first item, then the items. A list of encoding 1 keeps 16-bit
    // characters, so any script can be stored; the others keep Windows-1252 bytes.
    void TextLine(const std::vector<SToken>& tokens)
    {
        if (tokens.size() == 2 && Is(tokens[0], "encoding")) {
            // A change after an item would leave texts in both tables, of which Finish writes only
            // one.
            if (m_textEncodingSeen || !m_texts.empty() || !m_wideTexts.empty())
                Fail("the encoding of a text list comes once, before its items");
            m_textEncodingSeen = true;
            m_wideList = ParseInteger(tokens[1], 0, 1, "text list encoding") == 1;
            return;
        }
        if (tokens.size() != 2 || !tokens[1].quoted)
            Fail("text item expected: <index> \"text\" (or encoding 0|1 before the items)");
        if (m_wideList) {
            const uint32_t index = ItemIndex(tokens[0], m_wideTexts.size());
            std::u16string text = EncodeWide(tokens[1], "text");
            // Each code unit takes two bytes, so 32767 units are the most.
            if (text.size() * 2 > kMaxTextBytes)
                Fail("text longer than 65535 bytes");
            m_wideTexts.resize(index);
            m_wideTexts.push_back(std::move(text));
            return;
        }
        const uint32_t index = ItemIndex(tokens[0], m_texts.size());
        std::string text = Encode(tokens[1], "text");
        if (text.size() > kMaxTextBytes)
            Fail("text longer than 65535 characters");
        m_texts.resize(index);
        m_texts.push_back(std::move(text));
    }

    // One "key=value" line of a button's parameter text.
    void ParmLine(const std::vector<SToken>& tokens)
    {
        if (tokens.size() != 2)
            Fail("parameter expected: <key> <value>");
        // The lines go into m_texts, which text lists use too, and Finish joins them with carriage
        // returns; a carriage return inside a part would split the line. The first = ends the key,
        // so a value may hold more of them, as in a=b=c.
        const std::string key = Encode(tokens[0], "parameter key");
        const std::string value = Encode(tokens[1], "parameter value");
        if (key.empty() || key.find_first_of("=\r") != std::string::npos
            || value.find('\r') != std::string::npos || value.find('\0') != std::string::npos)
            Fail("a parameter key holds no \"=\" or carriage return, a value no carriage return");
        m_texts.push_back(key + "=" + value);
    }

    void ColourLine(const std::vector<SToken>& tokens)
    {
        if (tokens.size() != 2)
            Fail("colour item expected: <index> AARRGGBB");
        const uint32_t index = ItemIndex(tokens[0], m_colours.size());
        // Indexes left out become colour 0, which is fully transparent.
        m_colours.resize(index, 0);
        m_colours.push_back(ParseArgb(tokens[1]));
    }

    // One item of an image list, all zero when empty. In flags, 1 means present, 2 linked by name,
    // 4 shared and 8 a copy; an own image has neither 4 nor 8.
    struct SImageEntry {
        uint32_t flags = 0;
        int32_t identity = 0;
        std::string name;
    };

    void ImageListLine(const std::vector<SToken>& tokens)
    {
        constexpr const char* kSyntax
            = "image item expected: <index> shared|copy|own id <number>|name <name>, or <index> empty";
        if (tokens.size() < 2)
            Fail(kSyntax);
        const uint32_t index = ItemIndex(tokens[0], m_images.size());
        SImageEntry entry;
        if (Is(tokens[1], "empty")) {
            if (tokens.size() != 2)
                Fail(kSyntax);
        } else {
            // Present; shared, a private copy, or an own image linked to its resource.
            entry.flags = 1;
            if (Is(tokens[1], "shared"))
                entry.flags |= 4;
            else if (Is(tokens[1], "copy"))
                entry.flags |= 8;
            else if (!Is(tokens[1], "own"))
                Fail(kSyntax);
            if (tokens.size() != 4)
                Fail(kSyntax);
            if (Is(tokens[2], "id")) {
                entry.identity = int32_t(ParseInteger(tokens[3], INT32_MIN, INT32_MAX, "image number"));
            } else if (Is(tokens[2], "name")) {
                entry.flags |= 2;
                entry.name = Encode(tokens[3], "image name");
                if (entry.name.empty() || entry.name.size() > kNameChars)
                    Fail("image name " + Quote(tokens[3].text) + " must have 1 to 31 characters");
            } else {
                Fail(kSyntax);
            }
        }
        m_images.resize(index);
        m_images.push_back(entry);
    }

    void ImageLine(const std::vector<SToken>& tokens, SManifestResource& resource)
    {
        if (tokens.size() != 2 || !Is(tokens[0], "png"))
            Fail("image line expected: png <file>");
        // The width doubles as the mark that an image was read, here and in Finish.
        if (resource.image.width != 0)
            Fail("an image takes one png file");
        const std::string path = Resolve(tokens[1], "image file");
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            Fail("missing image file " + Quote(tokens[1].text));
        std::string why;
        if (!PngRead(path, resource.image, why))
            Fail("image file " + Quote(tokens[1].text) + ": " + why);
    }

    // The font file is looked up below the font folder, as images are below the manifest's.
    void FontLine(const std::vector<SToken>& tokens, SManifestResource& resource)
    {
        if (tokens.size() != 2 || !Is(tokens[0], "ttf"))
            Fail("font line expected: ttf <file>");
        if (!resource.font.glyphs.empty())
            Fail("a font takes one ttf file");
        if (m_fontDir.empty())
            Fail("no font folder given (--font-dir)");
        // This form of Resolve looks below the font folder alone; the search folders play no part.
        const std::string path = Resolve(tokens[1], "font file", m_fontDir);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            Fail("missing font file " + Quote(tokens[1].text));
        std::string why;
        if (!TtfRead(path, resource.font, why))
            Fail("font file " + Quote(tokens[1].text) + ": " + why);
    }

    // One setting of a font style; settings left out keep the defaults of SStyleFields.
    void StyleLine(const std::vector<SToken>& tokens)
    {
        // Each branch tests the keyword together with the number of words, so a known keyword with
        // a wrong count ends at the common message.
        const size_t n = tokens.size();
        const SToken& key = tokens[0];
        auto f32 = [](const SToken& t) { return uint32_t(FloatBits(t, 4)); };
        // In switches, 0x04 is set by every font line, 0x08 marks a name and 0x10 the own form.
        // Each line clears the last two bits first, so the latest one decides: id gives 0x04, name
        // 0x0C, own id 0x14 and own name 0x1C.
        if (Is(key, "font") && n == 3 && Is(tokens[1], "id")) {
            m_style.switches = (m_style.switches & ~0x18u) | 0x04u;
            m_style.fontNumber = uint32_t(ParseInteger(tokens[2], INT32_MIN, INT32_MAX, "font number"));
        } else if (Is(key, "font") && n == 3 && Is(tokens[1], "name")) {
            m_style.switches = (m_style.switches & ~0x18u) | 0x0Cu;
            m_style.fontName = Encode(tokens[2], "font name");
            if (m_style.fontName.size() > kNameChars)
                Fail("font name " + Quote(tokens[2].text) + " is longer than 31 characters");
        } else if (Is(key, "font") && n == 3 && Is(tokens[1], "own")
            && (Is(tokens[2], "id") || Is(tokens[2], "name"))) {
            m_style.switches = (m_style.switches & ~0x18u) | 0x14u | (Is(tokens[2], "name") ? 0x08u : 0u);
        } else if (Is(key, "matrix") && n == 5) {
            for (size_t i = 0; i < 4; ++i)
                m_style.matrix[i] = f32(tokens[i + 1]);
        } else if (Is(key, "color") && n == 2) {
            m_style.color = ParseArgb(tokens[1]);
        } else if (Is(key, "just") && n == 3) {
            m_style.just[0] = f32(tokens[1]);
            m_style.just[1] = f32(tokens[2]);
        } else if (Is(key, "spacing") && n == 2) {
            m_style.spacing = f32(tokens[1]);
        } else if (Is(key, "leading") && n == 2) {
            m_style.leading = f32(tokens[1]);
        } else if (Is(key, "wrap") && n == 2) {
            m_style.wrap = uint32_t(ParseInteger(tokens[1], 0, UINT32_MAX, "wrap width"));
        } else if (Is(key, "outline") && n == 1) {
            // The plain switch lines can only set their bit; leaving the line out is the way to
            // keep it off.
            m_style.switches |= 0x01u;
        } else if (Is(key, "alpha") && n == 1) {
            m_style.switches |= 0x02u;
        } else if (Is(key, "igdesc") && n == 1) {
            m_style.switches |= 0x20u;
        } else {
            Fail("style line expected: font id <number>, font name <name>, font own id|name, matrix <4 "
                 "numbers>, "
                 "color AARRGGBB, just <x> <y>, spacing <n>, leading <n>, wrap <pixels>, outline, alpha or "
                 "igdesc");
        }
    }

    void StopLine(const std::vector<SToken>& tokens)
    {
        if (tokens.size() != 2)
            Fail("gradient stop expected: <position 0..512> AARRGGBB");
        const auto position = uint32_t(ParseInteger(tokens[0], 0, kLastGradientEntry, "stop position"));
        // Stops begin at 0 and rise strictly, so two neighbours are at least one entry apart and
        // the division in Ramp never meets zero. Finish checks that the last one is at the end.
        if (m_stops.empty() && position != 0)
            Fail("the first stop must be at position 0");
        if (!m_stops.empty() && position <= m_stops.back().first)
            Fail("stop position " + tokens[0].text + " is not above the previous stop's");
        m_stops.emplace_back(position, ParseArgb(tokens[1]));
    }

    void FieldLine(const std::vector<SToken>& tokens, std::string& out)
    {
        // Appends raw bytes in the order of the lines, without padding or alignment. A number
        // field takes any count of values: u16be 1 2 appends 00 01 00 02.
        const SToken& kind = tokens[0];
        if (tokens.size() < 2)
            Fail("field " + Quote(kind.text) + " without a value");
        const auto values = std::vector<SToken>(tokens.begin() + 1, tokens.end());
        if (!kind.quoted) {
            for (const SNumberField& field : kNumberFields) {
                if (kind.text != field.name)
                    continue;
                for (const SToken& value : values) {
                    uint64_t bits = 0;
                    if (field.isFloat) {
                        bits = FloatBits(value, field.bytes);
                    } else {
                        // Reached for integer fields alone, which have at most 4 bytes, so the
                        // shift is at most 32. With 2 bytes the span is 65536, which allows -32768
                        // to 32767 signed and 0 to 65535 unsigned.
                        const int64_t span = int64_t(1) << (8 * field.bytes);
                        const int64_t least = field.isSigned ? -span / 2 : 0;
                        const int64_t most = field.isSigned ? span / 2 - 1 : span - 1;
                        bits = uint64_t(ParseInteger(value, least, most, std::string(field.name) + " value"));
                    }
                    field.bigEndian ? PutBE(out, bits, field.bytes) : PutLE(out, bits, field.bytes);
                }
                // Checked after each line, so the bytes pass the limit by no more than one line
                // adds before the resource is refused.
                CheckSize(out);
                return;
            }
        }
        if (Is(kind, "fourcc")) {
            for (const SToken& value : values) {
                if (value.text.size() != 4 || !std::all_of(value.text.begin(), value.text.end(), [](char c) {
                        return c >= ' ' && c < 0x7F;
                    }))
                    Fail("four-character code of printable ASCII expected, got " + Quote(value.text));
                out += value.text;
            }
        } else if (Is(kind, "hex")) {
            for (const SToken& value : values) {
                const std::string& digits = value.text;
                // Each word must hold whole bytes; 0a0b and 0a 0b append the same two.
                if (value.quoted || digits.size() % 2 != 0
                    || !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; }))
                    Fail("hexadecimal bytes expected, got " + Quote(digits));
                for (size_t k = 0; k < digits.size(); k += 2)
                    out += char(HexDigit(digits[k]) * 16 + HexDigit(digits[k + 1]));
            }
        } else if (Is(kind, "zero")) {
            if (values.size() != 1)
                Fail("zero takes one count");
            out.append(size_t(ParseInteger(values[0], 0, kMaxZeroField, "zero count")), '\0');
        } else if (!kind.quoted && kind.text.starts_with("str") && kind.text.size() > 3) {
            // The rest of the word is read as a number, so any unknown field that begins with str
            // is reported as a wrong string width.
            const SToken width {kind.text.substr(3), false};
            const auto n = uint32_t(ParseInteger(width, 1, kMaxStringField, "string width"));
            if (values.size() != 1 || !values[0].quoted)
                Fail(kind.text + " takes one quoted text");
            const std::string text = Encode(values[0], "text");
            // One byte must stay for the NUL: abc in str8 gives three characters and five zeros,
            // while a text of eight bytes is refused.
            if (text.size() >= n)
                Fail("text " + Quote(values[0].text) + " does not fit " + kind.text + " with its NUL");
            PutFixed(out, text, n);
        } else {
            Fail("unknown field " + Quote(kind.text)
                + " (u8 i8 u16be u16le i16be i16le u32be u32le i32be i32le f32be f32le f64be f64le str<N> "
                  "fourcc hex "
                  "zero)");
        }
        CheckSize(out);
    }

    // One named field of a typed record, set at most once.
    void TypedLine(const CTypedRecord& record, const std::vector<SToken>& tokens, std::string& out)
    {
        const SToken& kind = tokens[0];
        const STypedField* field = kind.quoted ? nullptr : record.Field(kind.text);
        if (!field) {
            std::string known;
            for (const STypedField& f : record.Fields())
                known += std::string(known.empty() ? "" : " ") + f.name;
            Fail("unknown field " + Quote(kind.text) + " of " + record.Type() + " (" + known + ")");
        }
        if (!m_typedSeen.insert(field->name).second)
            Fail("field " + kind.text + " is set twice");
        const auto values = std::vector<SToken>(tokens.begin() + 1, tokens.end());
        // For a text, count is its room in bytes and not a number of values; a colour is one word
        // of eight digits. The other kinds take exactly count values.
        const size_t wanted = (field->kind == 's' || field->kind == 'c') ? 1 : field->count;
        if (values.size() != wanted)
            Fail("field " + kind.text + " takes " + std::to_string(wanted) + " value"
                + (wanted == 1 ? "" : "s"));
        // Fields are written in place, so out must already hold the whole record; Resource fills
        // it with the defaults first.
        char* at = out.data() + field->offset;
        // The field with the encoding may stand on a later line, so the word is only kept here and
        // FinishTyped stores it after end.
        if (record.Type() == "txel" && field->offset == CTxElRecord::kString) {
            if (!values[0].quoted)
                Fail(kind.text + " takes one quoted text");
            m_txelString = values[0];
            return;
        }
        if (field->kind == 's') {
            if (!values[0].quoted)
                Fail(kind.text + " takes one quoted text");
            const std::string text = Encode(values[0], "text");
            if (text.size() >= field->count)
                Fail("text " + Quote(values[0].text) + " of " + kind.text + " is longer than "
                    + std::to_string(field->count - 1) + " bytes");
            // Clears the default text first, so that a shorter one leaves none of it behind and
            // the rest is zero.
            std::memset(at, 0, field->count);
            std::memcpy(at, text.data(), text.size());
            return;
        }
        for (size_t k = 0; k < values.size(); ++k) {
            uint32_t v = 0;
            switch (field->kind) {
            case 'i':
            case 'u':
            case 'x':
                // A 32-bit word: signed, unsigned or hexadecimal bits.
                v = uint32_t(ParseInteger(values[k], INT32_MIN, UINT32_MAX, kind.text + " value"));
                break;
            case 'c':
                v = ParseArgb(values[k]);
                break;
            case 'f':
                v = uint32_t(FloatBits(values[k], 4));
                break;
            default:
                // A kind without a case of its own is made of single bytes, stored at k instead of
                // 4 * k; hence the continue past the copy below.
                at[k] = char(ParseInteger(values[k], 0, 255, kind.text + " value"));
                continue;
            }
            // Words stay in the machine's byte order here, unlike the big-endian words that Finish
            // writes for the built-in types.
            std::memcpy(at + 4 * k, &v, 4);
        }
    }

    // A child of an element set: child <kind> id <number> | name <name> [priority <n>] [user <n>].
    void ChildLine(const std::vector<SToken>& tokens, std::string& out)
    {
        if (!Is(tokens[0], "child") || tokens.size() < 4)
            Fail("child <kind> id <number> | name <name> [priority <n>] [user <n>] expected");
        if (tokens[1].text.empty() || tokens[1].text.size() >= kSetKindBytes)
            Fail("child kind " + Quote(tokens[1].text) + " must have 1 to 15 characters");
        // An entry has 80 bytes: the kind at 0, the number at 16, the name at 20, the priority at
        // 52, the user word at 56 and the flags at 60; the rest stays zero. Flag 1 tells that the
        // child is given by name.
        std::string entry(80, '\0');
        std::memcpy(entry.data(), tokens[1].text.data(), tokens[1].text.size());
        uint32_t flags = 0;
        if (Is(tokens[2], "id")) {
            const auto number
                = uint32_t(int32_t(ParseInteger(tokens[3], INT32_MIN, INT32_MAX, "child number")));
            std::memcpy(entry.data() + 16, &number, 4);
        } else if (Is(tokens[2], "name")) {
            const std::string name = Encode(tokens[3], "child name");
            if (name.empty() || name.size() > kNameChars)
                Fail("child name " + Quote(tokens[3].text) + " must have 1 to 31 characters");
            std::memcpy(entry.data() + 20, name.data(), name.size());
            flags = 1;
        } else {
            Fail("child resource by id <number> or name <name> expected, got " + Quote(tokens[2].text));
        }
        uint32_t words[2] = {0, 0};
        // Options come as pairs in either order. One given twice keeps its last value, and one
        // without a value fails.
        for (size_t k = 4; k < tokens.size(); k += 2) {
            const int slot = Is(tokens[k], "priority") ? 0 : Is(tokens[k], "user") ? 1 : -1;
            if (slot < 0 || k + 1 >= tokens.size())
                Fail("priority <n> or user <n> expected after the child's resource");
            words[slot]
                = uint32_t(int32_t(ParseInteger(tokens[k + 1], INT32_MIN, INT32_MAX, tokens[k].text)));
        }
        std::memcpy(entry.data() + 52, &words[0], 4);
        std::memcpy(entry.data() + 56, &words[1], 4);
        std::memcpy(entry.data() + 60, &flags, 4);
        out += entry;
        uint32_t count = 0;
        // The word at 72 of the set itself, not of the entry, counts the children, in the
        // machine's byte order. The defaults must reach past it before the first child is
        // appended.
        std::memcpy(&count, out.data() + 72, 4);
        ++count;
        std::memcpy(out.data() + 72, &count, 4);
        CheckSize(out);
    }

    // A menu's texts: converted to the system's encoding, then to the Mac character set menus keep.
    std::string MenuText(const SToken& token, const std::string& what)
    {
        if (!token.quoted)
            Fail(what + " must be quoted");
        std::string text = Encode(token, what);
        if (text.size() >= menures::kTextBytes)
            Fail(what + " " + Quote(token.text) + " is longer than 31 characters");
        // Converts in place, so source and target are the same buffer and the length checked above
        // is that of the text before the conversion.
        CIntlSupport::CharWinToMac(text.data(), text.data());
        return text;
    }

    // A key: "-" for none, a quoted character or a number 0 to 255.
    uint8_t MenuKey(const SToken& token, const std::string& what)
    {
        // An unquoted - means no key, while "-" in quotes is the minus character itself.
        if (!token.quoted && token.text == "-")
            return 0;
        if (token.quoted) {
            const std::string key = MenuText(token, what);
            // Counted after the conversion from UTF-8, so an accented letter is one character
            // although the manifest holds two bytes for it.
            if (key.size() != 1)
                Fail(what + " must be one character, got " + Quote(token.text));
            return uint8_t(key[0]);
        }
        return uint8_t(ParseInteger(token, 0, 255, what));
    }

    // header "<title>" <tag> <flags> <extra1> <extra2> [grow <n>]
    // item "<text>" <key> <alternative key> <flags> <command>  (command: a number, a code, "<code>")
    void MenuLine(const std::vector<SToken>& tokens)
    {
        // The header may also stand after items, since the two are kept apart until Finish; it
        // only has to come exactly once.
        if (Is(tokens[0], "header")) {
            if (m_menuHeaderSeen)
                Fail("a menu has one header line");
            if (tokens.size() != 6 && !(tokens.size() == 8 && Is(tokens[6], "grow")))
                Fail("menu header expected: header \"<title>\" <tag> <flags> <extra1> <extra2> [grow <n>]");
            m_menuTitle = MenuText(tokens[1], "menu title");
            m_menuWords[0] = uint32_t(int32_t(ParseInteger(tokens[2], INT32_MIN, INT32_MAX, "menu tag")));
            if (!menures::ParseFlags(tokens[3].text, menures::kMenuFlags, 2, m_menuWords[1]))
                Fail("unknown menu flags " + Quote(tokens[3].text)
                    + " (scrolling, multicheck joined by |, or -)");
            m_menuWords[2] = uint32_t(int32_t(ParseInteger(tokens[4], INT32_MIN, INT32_MAX, "extra word")));
            m_menuWords[3] = uint32_t(int32_t(ParseInteger(tokens[5], INT32_MIN, INT32_MAX, "extra word")));
            m_menuGrow = tokens.size() == 8 ? uint32_t(ParseInteger(tokens[7], 0, 65535, "grow step")) : 1;
            m_menuHeaderSeen = true;
            return;
        }
        if (!Is(tokens[0], "item") || tokens.size() != 6)
            Fail("menu item expected: item \"<text>\" <key> <alternative key> <flags> <command>");
        // The items lie end to end in one string, so its size gives their count.
        if (m_menuItems.size() / menures::kItemBytes >= CManifest::kMaxIndex)
            Fail("more than 65535 menu items");
        std::string item;
        // An item is the text in kTextBytes, two key bytes, two bytes of flags and four of
        // command. Together these must make kItemBytes, by which the count is computed.
        PutFixed(item, MenuText(tokens[1], "item text"), menures::kTextBytes);
        // Read in the order of the line, so that mistakes are reported from left to right, but
        // stored behind the alternative key.
        const uint8_t key = MenuKey(tokens[2], "key");
        item += char(MenuKey(tokens[3], "alternative key"));
        item += char(key);
        uint32_t flags = 0;
        if (!menures::ParseFlags(tokens[4].text, menures::kItemFlags, 8, flags))
            Fail("unknown item flags " + Quote(tokens[4].text)
                + " (separator, disabled, checkable, haskey, control, alt, option, shift joined by |, or -)");
        PutBE(item, flags, 2);
        // 1234 is a number, while "1234" and quit are codes. A quoted text of any other length
        // goes to ParseInteger, which refuses quotes.
        const SToken& command = tokens[5];
        // A quoted command of four characters is always a code, also when its characters are digits.
        if (command.text.size() == 4
            && (command.quoted || !std::all_of(command.text.begin(), command.text.end(), ::isdigit))) {
            if (!std::all_of(
                    command.text.begin(), command.text.end(), [](char c) { return c >= ' ' && c < 0x7F; }))
                Fail("four-character code of printable ASCII expected, got " + Quote(command.text));
            item += command.text;
        } else {
            PutBE(item, uint32_t(ParseInteger(command, 0, UINT32_MAX, "command")), 4);
        }
        m_menuItems += item;
    }

    // version <n> | rect <left> <top> <right> <bottom> | id <n>: a control property.
    void CtrlPropLine(const std::vector<SToken>& tokens)
    {
        // The lines may come in any order, and a repeated one replaces the earlier value. A
        // negative identifier keeps its bit pattern, so -1 is stored as FF FF FF FF.
        if (Is(tokens[0], "version") && tokens.size() == 2)
            m_propVersion = int32_t(ParseInteger(tokens[1], INT32_MIN, INT32_MAX, "version"));
        else if (Is(tokens[0], "rect") && tokens.size() == 5)
            for (size_t i = 0; i < 4; ++i)
                m_propRect[i] = uint32_t(FloatBits(tokens[i + 1], 4));
        else if (Is(tokens[0], "id") && tokens.size() == 2)
            m_propID = uint32_t(ParseInteger(tokens[1], INT32_MIN, UINT32_MAX, "control identifier"));
        else
            Fail("control property line expected: version <n>, rect <left> <top> <right> <bottom> or id <n>");
    }

    // version <n> | incr|decr|track <setting 0..3> "<bitmap name>": a scroll bar's bitmap names.
    void BmpNameLine(const std::vector<SToken>& tokens)
    {
        if (Is(tokens[0], "version") && tokens.size() == 2) {
            m_propVersion = int32_t(ParseInteger(tokens[1], INT32_MIN, INT32_MAX, "version"));
            return;
        }
        // The position in this list is the index into m_propNames, and CheckBmpNames casts the
        // same index to ERgn, so the order must follow that enumeration.
        static constexpr const char* kRegions[] = {"incr", "decr", "track"};
        const auto region = std::find_if(
            std::begin(kRegions), std::end(kRegions), [&](const char* name) { return Is(tokens[0], name); });
        if (region == std::end(kRegions) || tokens.size() != 3 || !tokens[2].quoted)
            Fail("bitmap name line expected: version <n>, or incr|decr|track <setting 0..3> \"<name>\"");
        const auto setting = int16_t(ParseInteger(tokens[1], 0, 3, "setting"));
        std::string name = Encode(tokens[2], "bitmap name");
        if (name.empty() || name.size() > kNameChars)
            Fail("bitmap name " + Quote(tokens[2].text) + " must have 1 to 31 characters");
        auto& entries = m_propNames[size_t(region - std::begin(kRegions))];
        // The number of entries is stored in two bytes; this bound keeps it positive even when
        // read as a signed value.
        if (entries.size() >= size_t(INT16_MAX))
            Fail("more than 32767 entries for one region");
        entries.emplace_back(setting, std::move(name));
    }

    // The '0003' bytes must read back through the scroll bar's own reader as the lines meant.
    void CheckBmpNames(const SManifestResource& resource)
    {
        // Compares every region and setting after reading. Of a setting written twice the last
        // name is expected, and a setting without a line is expected to be empty.
        CXTScrollBarProp read;
        CXTPropStream stream;
        if (stream.Create(resource.bytes.data(), uint32_t(resource.bytes.size())) != kErrNone
            || read.OnReadBmpNames(stream) != kErrNone)
            FailAt(resource, "the bitmap names do not read back");
        for (uint32_t region = 0; region < CXTScrollBarProp::kRegions; ++region) {
            std::string expected[CXTScrollBarProp::kSettings];
            for (const auto& [setting, name] : m_propNames[region])
                expected[setting] = name;
            for (uint32_t setting = 0; setting < CXTScrollBarProp::kSettings; ++setting)
                if (read.GetBmp(CXTScrollBarProp::ERgn(region), CXTScrollBarProp::ERgnSettings(setting))
                    != expected[setting])
                    FailAt(resource, "the bitmap names do not read back as written");
        }
    }

    static void CheckSize(const std::string& out)
    {
        if (out.size() > CManifest::kMaxResourceBytes)
            Fail("resource larger than 64 MiB");
    }

    // The stored form of the resource's items; the item tables are emptied for the next resource.
    void Finish(const std::string& type, SManifestResource& resource)
    {
        // type is the word the lines were dispatched on, so a raw record matches no branch here
        // and keeps the bytes that FieldLine appended.
        if (type == "ixtx" && m_wideList) {
            resource.bytes = ListHeader("ixtx");
            resource.bytes[CIxText::kEncodingOffset] = char(CIntlSupport::kWide16Bit);
            for (const std::u16string& text : m_wideTexts) {
                // The length in bytes, the characters big-endian and a zero character.
                PutBE(resource.bytes, text.size() * 2, 2);
                for (const char16_t c : text)
                    PutBE(resource.bytes, c, 2);
                resource.bytes.append(2, '\0');
            }
        } else if (type == "ixtx") {
            resource.bytes = ListHeader("ixtx");
            for (const std::string& text : m_texts) {
                // The stated length leaves out the NULs: abc takes 2 + 3 + 1 = 6 bytes and ab
                // takes 2 + 2 + 2 = 6, so every entry has an even size. An empty item takes 4.
                PutBE(resource.bytes, text.size(), 2);
                // The text, its NUL and a second NUL when that makes the entry even.
                resource.bytes += text;
                resource.bytes.append(text.size() % 2 ? 1 : 2, '\0');
            }
        } else if (type == "Bnel") {
            // The lines joined by carriage returns, ended by a zero byte.
            resource.bytes.clear();
            // The carriage returns stand between the lines and not after the last one. Without any
            // line the resource is a single zero byte.
            for (size_t i = 0; i < m_texts.size(); ++i)
                resource.bytes += (i ? "\r" : "") + m_texts[i];
            resource.bytes += '\0';
        } else if (type == "0002") {
            resource.bytes.clear();
            PutBE(resource.bytes, uint32_t(m_propVersion), 4);
            // Rectangle and identifier are written for kVersion only; with another version the
            // four bytes of the version are the whole resource.
            if (m_propVersion == CXTCtrlProperty::kVersion) {
                for (const uint32_t bits : m_propRect)
                    PutBE(resource.bytes, bits, 4);
                PutBE(resource.bytes, m_propID, 4);
            }
        } else if (type == "0003") {
            resource.bytes.clear();
            PutBE(resource.bytes, uint32_t(m_propVersion), 4);
            if (m_propVersion == CXTCtrlProperty::kVersion)
                for (const auto& entries : m_propNames) {
                    // Every region writes its count, also when it is 0, and then its pairs of
                    // setting and NUL-ended name, so the regions can be told apart without a
                    // marker.
                    PutBE(resource.bytes, entries.size(), 2);
                    for (const auto& [setting, name] : entries) {
                        PutBE(resource.bytes, uint16_t(setting), 2);
                        resource.bytes += name;
                        resource.bytes += '\0';
                    }
                }
            else if (std::any_of(std::begin(m_propNames), std::end(m_propNames),
                         [](const auto& entries) { return !entries.empty(); }))
                FailAt(resource, "bitmap names after a version other than 100 are never read");
            CheckBmpNames(resource);
        } else if (type == "ixco") {
            resource.bytes = ListHeader("ixco");
            for (const uint32_t colour : m_colours)
                PutBE(resource.bytes, colour, 4);
        } else if (type == "ixim") {
            resource.bytes = ListHeader("ixim");
            for (const SImageEntry& entry : m_images) {
                // Each item takes 4 + 32 + 4 = 40 bytes, whether or not it has a name.
                PutBE(resource.bytes, uint32_t(entry.identity), 4);
                PutFixed(resource.bytes, entry.name, kNameChars + 1);
                PutBE(resource.bytes, entry.flags, 4);
            }
        } else if (type == "ImageIV32ARGB") {
            // Images, fonts and gradients keep their content in members of their own; their bytes
            // stay empty, and kind tells which member counts.
            resource.kind = SManifestResource::kImage;
            if (resource.image.width == 0)
                FailAt(resource, "image without a png line");
        } else if (type == "fost") {
            // The order of the writes below is the stored layout: 24 bytes of header, the font
            // number, 32 bytes of name, four matrix words, the colour, two words of justification,
            // then spacing, leading, wrap and switches, 104 bytes in all.
            resource.bytes = "fost0100";
            resource.bytes.append(16, '\0');
            PutBE(resource.bytes, m_style.fontNumber, 4);
            PutFixed(resource.bytes, m_style.fontName, kNameChars + 1);
            for (const uint32_t word : m_style.matrix)
                PutBE(resource.bytes, word, 4);
            PutBE(resource.bytes, m_style.color, 4);
            PutBE(resource.bytes, m_style.just[0], 4);
            PutBE(resource.bytes, m_style.just[1], 4);
            PutBE(resource.bytes, m_style.spacing, 4);
            PutBE(resource.bytes, m_style.leading, 4);
            PutBE(resource.bytes, m_style.wrap, 4);
            PutBE(resource.bytes, m_style.switches, 4);
            // The next style starts from this member, so it goes back to the defaults.
            m_style = SStyleFields();
        } else if (type == "menu") {
            resource.kind = SManifestResource::kMenu;
            if (!m_menuHeaderSeen)
                FailAt(resource, "menu without a header line");
            const uint32_t count = uint32_t(m_menuItems.size() / menures::kItemBytes);
            resource.header.clear();
            // The header is kept apart from the items: item size, count, grow step and the count
            // again, 16 zero bytes, the title and the four words of the header line.
            PutBE(resource.header, menures::kItemBytes, 4);
            PutBE(resource.header, count, 4);
            PutBE(resource.header, m_menuGrow, 4);
            PutBE(resource.header, count, 4);
            resource.header.append(16, '\0');
            PutFixed(resource.header, m_menuTitle, menures::kTextBytes);
            for (const uint32_t word : m_menuWords)
                PutBE(resource.header, word, 4);
            resource.bytes = m_menuItems;
            m_menuItems.clear();
            m_menuHeaderSeen = false;
        } else if (type == "OutlineFont") {
            resource.kind = SManifestResource::kFont;
            if (resource.font.glyphs.empty())
                FailAt(resource, "font without a ttf line");
        } else if (type == "SpGradient") {
            resource.kind = SManifestResource::kGradient;
            // Ramp fills only the entries between stops, so without a stop at the end the tail
            // would stay zero. A single stop at 0 fails here as well.
            if (m_stops.empty() || m_stops.back().first != kLastGradientEntry)
                FailAt(resource, "the last stop of a gradient must be at position 512");
            resource.gradient = Ramp();
        }
        if (!resource.typed.empty())
            FinishTyped(resource);
        // Lists are built above in one go without a check per line, so their size is tested here.
        CheckSize(resource.bytes);
        // These are cleared whatever the type was, so that nothing carries over into the next
        // resource. The style, the menu items and the mark of the menu header are reset in their
        // own branches.
        m_texts.clear();
        m_wideTexts.clear();
        m_wideList = false;
        m_textEncodingSeen = false;
        m_txelString.reset();
        m_colours.clear();
        m_images.clear();
        m_stops.clear();
        m_propVersion = CXTCtrlProperty::kVersion;
        std::fill(std::begin(m_propRect), std::end(m_propRect), 0u);
        m_propID = 0;
        for (auto& entries : m_propNames)
            entries.clear();
    }

    // A text element's string: 16-bit characters in the machine's order for encoding 1 (the
    // record's storage procedure turns them big-endian), Windows-1252 bytes otherwise.
    void FinishTyped(SManifestResource& resource)
    {
        if (resource.typed != "txel" || !m_txelString)
            return;
        char* at = resource.bytes.data() + CTxElRecord::kString;
        // Clears the default string even when the new one is shorter; the zeros left behind the
        // text end it.
        std::memset(at, 0, CTxElRecord::kStringBytes);
        const SToken& token = *m_txelString;
        // Read from the finished record, so the default encoding counts when no line set one.
        if (uint8_t(resource.bytes[CTxElRecord::kEncoding]) == CIntlSupport::kWide16Bit) {
            const std::u16string text = EncodeWide(token, "text");
            if (text.size() * 2 >= CTxElRecord::kStringBytes)
                FailAt(resource,
                    "text " + Quote(token.text) + " of string is longer than "
                        + std::to_string(CTxElRecord::kStringBytes / 2 - 1) + " 16-bit characters");
            std::memcpy(at, text.data(), text.size() * 2);
            return;
        }
        const std::string text = Encode(token, "text");
        if (text.size() >= CTxElRecord::kStringBytes)
            FailAt(resource,
                "text " + Quote(token.text) + " of string is longer than "
                    + std::to_string(CTxElRecord::kStringBytes - 1) + " bytes");
        std::memcpy(at, text.data(), text.size());
    }

    // For mistakes found once the items are complete: the line last read is the end line, so the
    // position goes back to the header of the resource.
    [[noreturn]] void FailAt(const SManifestResource& resource, const std::string& message)
    {
        m_where = resource.where;
        Fail(message);
    }

    // Straight lines between the stops, on 16-bit channels (an 8-bit value v is v * 257).
    std::vector<std::array<uint16_t, 4>> Ramp() const
    {
        std::vector<std::array<uint16_t, 4>> entries(kLastGradientEntry + 1);
        for (size_t s = 0; s + 1 < m_stops.size(); ++s) {
            const auto [p0, c0] = m_stops[s];
            const auto [p1, c1] = m_stops[s + 1];
            // Both ends are included. The entry of an inner stop is written by both neighbouring
            // pieces with the same value, as t is exactly 1 at the end of one and 0 at the start
            // of the next.
            for (uint32_t p = p0; p <= p1; ++p)
                for (int channel = 0; channel < 4; ++channel) {
                    // Takes the channels from the top byte down: alpha, red, green, blue.
                    const int shift = 24 - 8 * channel;
                    const double v0 = double((c0 >> shift) & 0xFF) * 257;
                    const double v1 = double((c1 >> shift) & 0xFF) * 257;
                    const double t = double(p - p0) / double(p1 - p0);
                    // From 00 at 0 to FF at 512, entry 256 has t = 0.5 and 65535 * 0.5 = 32767.5,
                    // which rounds to 32768.
                    entries[p][size_t(channel)] = uint16_t(std::lround(v0 + (v1 - v0) * t));
                }
        }
        return entries;
    }

    // The fields of a "fost" record being read, floats as their bits: 12-pixel opaque black text,
    // leading 1, no font.
    struct SStyleFields {
        uint32_t fontNumber = 0;
        std::string fontName;
        // Row by row with 12.0 on the diagonal; 0x41400000 is 12.0 as a 32-bit float.
        uint32_t matrix[4] = {0x41400000u, 0, 0, 0x41400000u};
        uint32_t color = 0xFF000000u;
        uint32_t just[2] = {0, 0};
        uint32_t spacing = 0;
        uint32_t leading = 0x3F800000u;
        uint32_t wrap = 0;
        uint32_t switches = 0;
    };

    std::string m_root;
    std::string m_fontDir;
    std::vector<std::string> m_searchDirs;
    SStyleFields m_style;
    std::vector<SManifestResource>& m_out;
    std::vector<SFrame> m_frames;
    std::string m_where;
    // Both maps lead from a type with its number or name to the place of first use. They live as
    // long as the parser, as uniqueness holds across all resources and includes.
    std::map<std::string, std::string> m_identities;
    std::map<std::string, std::string> m_names;
    // Items of a text list of encoding 0, or the lines of a Bnel.
    std::vector<std::string> m_texts;
    std::vector<std::u16string> m_wideTexts;
    bool m_wideList = false;
    bool m_textEncodingSeen = false;
    // The string of a "txel", written once its encoding is known.
    std::optional<SToken> m_txelString;
    std::vector<uint32_t> m_colours;
    std::vector<SImageEntry> m_images;
    // Position and AARRGGBB colour, kept in rising order by StopLine.
    std::vector<std::pair<uint32_t, uint32_t>> m_stops;
    std::set<std::string> m_typedSeen;
    bool m_menuHeaderSeen = false;
    std::string m_menuTitle;
    // Tag, flags and the two extra words, in the order they are stored.
    uint32_t m_menuWords[4] = {0, 0, 0, 0xFFFFFFFFu};
    uint32_t m_menuGrow = 1;
    std::string m_menuItems;
    // The control property's and the bitmap names' fields: the rectangle as float bits, left, top,
    // right, bottom; the names per region in the order written.
    int32_t m_propVersion = CXTCtrlProperty::kVersion;
    uint32_t m_propRect[4] = {0, 0, 0, 0};
    uint32_t m_propID = 0;
    std::vector<std::pair<int16_t, std::string>> m_propNames[CXTScrollBarProp::kRegions];
};

} // namespace

bool CManifest::Load(const std::string& path, std::string& error)
{
    m_resources.clear();
    std::error_code ec;
    // Failures up to the parsing carry the path alone, as there is no line to name yet.
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || !fs::is_regular_file(path, ec)) {
        error = path + ": cannot read the manifest";
        return false;
    }
    if (size > kMaxIncludeBytes) {
        error = path + ": manifest larger than 16 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = path + ": cannot read the manifest";
        return false;
    }
    // A bare file name has an empty parent path; "." then stands for the current folder, so that
    // paths in the manifest have a base. For menus/main.txt the base is menus.
    const fs::path folder = fs::path(path).parent_path();
    return Parse(text, path, folder.empty() ? "." : folder.string(), error);
}

// Needs no file for the manifest itself: label takes the place of the path in messages, and root
// is the folder its paths are resolved against.
bool CManifest::Parse(
    const std::string& text, const std::string& label, const std::string& root, std::string& error)
{
    m_resources.clear();
    // Stands outside the try block so that the handlers can still ask it for the position.
    CParser parser(root, m_fontDir, m_searchDirs, m_resources);
    try {
        parser.Run(text, label);
        return true;
    } catch (const CManifestError& e) {
        error = parser.Where() + ": " + e.what();
    } catch (const std::exception& e) {
        // Exceptions of the standard library, such as a failed allocation, are reported with the
        // place reached.
        error = parser.Where() + ": " + e.what();
    }
    // The parser appends straight to m_resources, so those finished before the mistake are dropped
    // here; a failed call leaves the list empty.
    m_resources.clear();
    return false;
}
