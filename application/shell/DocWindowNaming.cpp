/*
 * Gives new scene objects their default names by printing a running counter into a name format.
 * NameNewObject turns an object's family, class and mesh flag into an index with NameIndexFor;
 * NameObjectByIndex uses that same index for the entry of the "object names" list and for the slot
 * in m_nameCounters, so the two must stay in step. FormatObjectName parses the entry with the
 * helpers of the unnamed namespace, which accept one integer conversion, and takes the entry
 * literally when they refuse it. The finished text goes through the object's MakeUniqueName.
 */
#include "application/scene/elements/3dBase.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

namespace {

// One integer conversion of a name format.
struct SIntConversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int32_t width = 0;
    // -1 stands for no precision given; it differs from 0, which prints no digits for a zero
    // counter.
    int32_t precision = -1;
    char kind = 0;
};

constexpr int32_t kMaxField = 255;

bool IsIntConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

// Digits of a width or precision at p, at most kMaxField; false for a larger value.
bool ReadField(const char*& p, int32_t& value)
{
    // Without a digit the value is 0 and the read succeeds, so "%.d" means precision 0.
    value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Tested after each digit, so the value cannot overflow however long the run is: "256" is
        // refused at its last digit, when 25 * 10 + 6 passes 255.
        if (value > kMaxField)
            return false;
        ++p;
    }
    return true;
}

// The conversion that starts after a '%' at p; p ends behind it. False for anything but a plain
// integer conversion.
bool ReadConversion(const char*& p, SIntConversion& conversion)
{
    // Flags may come in any order and repeat. A leading zero is taken here, so "%05d" gives zero =
    // true and leaves 5 as the width.
    for (;; ++p) {
        if (*p == '-')
            conversion.left = true;
        else if (*p == '+')
            conversion.plus = true;
        else if (*p == ' ')
            conversion.space = true;
        else if (*p == '#')
            conversion.alternate = true;
        else if (*p == '0')
            conversion.zero = true;
        else
            break;
    }
    if (!ReadField(p, conversion.width))
        return false;
    if (*p == '.') {
        ++p;
        if (!ReadField(p, conversion.precision))
            return false;
    }
    // One 'l' is skipped without effect, as the counter is an int32_t; "%lld" fails on its second
    // 'l'.
    if (*p == 'l')
        ++p;
    // The terminator fails here too, so an entry that ends in '%' is refused without p passing its
    // end.
    if (!IsIntConversion(*p))
        return false;
    conversion.kind = *p++;
    return true;
}

// The counter as the conversion prints it.
std::string FormatInteger(const SIntConversion& c, int32_t value)
{
    const bool isSigned = c.kind == 'd' || c.kind == 'i';
    const int base = c.kind == 'x' || c.kind == 'X' ? 16 : c.kind == 'o' ? 8 : 10;
    // Widening before the negation lets -2147483648 become 2147483648. With an unsigned decimal
    // kind -1 prints as 4294967295.
    const bool negative = isSigned && value < 0;
    // Unsigned conversions print the 32-bit pattern.
    const uint64_t magnitude
        = isSigned ? (negative ? uint64_t(-int64_t(value)) : uint64_t(value)) : uint32_t(value);
    char buffer[40];
    std::string digits;
    if (!(c.precision == 0 && magnitude == 0)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base).ptr;
        digits.assign(buffer, end);
        if (c.kind == 'X')
            std::transform(digits.begin(), digits.end(), digits.begin(),
                [](char ch) { return ch >= 'a' && ch <= 'f' ? char(ch - 'a' + 'A') : ch; });
    }
    if (c.precision > 0 && int32_t(digits.size()) < c.precision)
        digits.insert(0, size_t(c.precision) - digits.size(), '0');
    // Comes after the precision zeros, so 8 with "%#.3o" stays "010", while "%#o" gains its zero
    // and also gives "010".
    if (c.alternate && c.kind == 'o' && (digits.empty() || digits[0] != '0'))
        digits.insert(0, 1, '0');
    std::string prefix;
    if (negative)
        prefix = "-";
    else if (isSigned && c.plus)
        prefix = "+";
    else if (isSigned && c.space)
        prefix = " ";
    if (c.alternate && magnitude != 0 && (c.kind == 'x' || c.kind == 'X'))
        prefix += c.kind == 'x' ? "0x" : "0X";
    const int32_t length = int32_t(prefix.size() + digits.size());
    if (length >= c.width)
        return prefix + digits;
    const size_t pad = size_t(c.width - length);
    // Left alignment wins over the zero flag, and a given precision switches zero padding off. The
    // sign stays in front of the zeros: -42 with "%05d" has length 3 and pad 2 and gives "-0042".
    if (c.left)
        return prefix + digits + std::string(pad, ' ');
    if (c.zero && c.precision < 0)
        return prefix + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + prefix + digits;
}

// The entry printed with the counter; false when the entry is not a name format.
bool ApplyFormat(const char* entry, int32_t counter, std::string& out)
{
    // Text gathered before a refusal stays in out, so a caller must replace it on false. "Cube %d"
    // with 3 gives "Cube 3"; a second conversion, or none at all, gives false.
    bool converted = false;
    for (const char* p = entry; *p != '\0';) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        SIntConversion conversion;
        if (converted || !ReadConversion(p, conversion))
            return false;
        out += FormatInteger(conversion, counter);
        converted = true;
    }
    return converted;
}

} // namespace

void CDocWindow::FormatObjectName(const char* entry, int32_t counter, char* out, size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return;
    if (entry == nullptr)
        entry = "";
    std::string name;
    if (!ApplyFormat(entry, counter, name))
        name = entry;
    const size_t length = std::min(name.size(), outSize - 1);
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
}

int32_t CDocWindow::NameObjectByIndex(C3dObject* object, uint32_t n)
{
    if (object == nullptr || ResEnv() == nullptr)
        return kErrGeneric;
    CIxText names(*ResEnv(), "object names", CIxText::kNoIndex);
    const CIxTxHolder hold(&names, true);
    if (names.Result() != kErrNone || hold.Result() != kErrNone)
        return kErrMemory;
    if (n >= names.Entries() || n >= kNameIndices)
        return kErrGeneric;
    char name[C3dBase::kNameSize];
    FormatObjectName(names.Text(n), m_nameCounters[n], name, sizeof name);
    // The counter stops at its maximum instead of overflowing, and it moves on even when
    // MakeUniqueName fails.
    if (m_nameCounters[n] < std::numeric_limits<int32_t>::max())
        ++m_nameCounters[n];
    return object->MakeUniqueName(name);
}

// Gives -1 for a tag without a default name. The family is needed because the families share tags:
// "cone" is 7 as an object and 18 as a light.
int32_t CDocWindow::NameIndexFor(uint32_t familyTag, uint32_t classTag, uint32_t flags2)
{
    struct SKind {
        uint32_t classTag;
        int32_t index;
    };
    static constexpr SKind kObjects[] = {
        {FourCharCode("blob"), 21},
        {FourCharCode("circ"), 13},
        {FourCharCode("cone"), 7},
        {FourCharCode("cube"), 0},
        {FourCharCode("cylr"), 12},
        {FourCharCode("grou"), 9},
        {FourCharCode("hfld"), 5},
        {FourCharCode("path"), 15},
        {FourCharCode("plne"), 2},
        {FourCharCode("pyra"), 11},
        {FourCharCode("slab"), 3},
        {FourCharCode("sphr"), 1},
        {FourCharCode("sqre"), 14},
        {FourCharCode("symh"), 6},
        {FourCharCode("toru"), 8},
        {FourCharCode("tree"), 22},
    };
    static constexpr SKind kLights[] = {
        {FourCharCode("cone"), 18},
        {FourCharCode("cube"), 16},
        {FourCharCode("cyln"), 20},
        {FourCharCode("pyrm"), 19},
        {FourCharCode("sphr"), 17},
    };
    if (familyTag == C3dBase::kFamObject) {
        if (classTag == FourCharCode("pmsh") || classTag == FourCharCode("tmsh"))
            return (flags2 & C3dObject::kMarkedMesh) != 0 ? 4 : 10;
        for (const SKind& kind : kObjects)
            if (kind.classTag == classTag)
                return kind.index;
    } else if (familyTag == C3dBase::kFamLight) {
        for (const SKind& kind : kLights)
            if (kind.classTag == classTag)
                return kind.index;
    }
    return -1;
}

// Naming is optional here: an unknown tag, a failed cast or a failed naming leaves the result at
// kErrNone. Only a null or invalid object is an error.
int32_t CDocWindow::NameNewObject(C3dAnimBase* object)
{
    if (object == nullptr || !object->IsValid())
        return kErrGeneric;
    auto* sceneObject = dynamic_cast<C3dObject*>(object);
    const uint32_t flags2 = sceneObject != nullptr ? sceneObject->Flags2() : 0;
    const int32_t index = NameIndexFor(object->FamilyTag(), object->ClassTag(), flags2);
    if (index >= 0 && sceneObject != nullptr)
        static_cast<void>(NameObjectByIndex(sceneObject, uint32_t(index)));
    return kErrNone;
}
