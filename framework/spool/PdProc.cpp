#include "framework/spool/PdProc.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Fragment.h"
#include "framework/spool/FragmentSys.h"
#include "framework/spool/IxText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int32_t FindParam(const CPdTexts& list, const char* name, const char*& value, uint32_t& length)
{
    value = nullptr;
    length = 0;
    if (!name || !name[0] || list.Count() == 0)
        return kErrParam;
    if (list.Count() < 2)
        return kErrNotFound;
    const size_t nameLength = std::strlen(name);
    for (uint32_t i = 1; i < list.Count(); ++i) {
        const char* text = list.Text(i);
        if (!text || std::strncmp(text, name, nameLength) != 0)
            continue;
        if (std::strlen(text) <= nameLength)
            return kErrInvalidFormat;
        if (text[nameLength] == '=') {
            value = text + nameLength + 1;
            length = uint32_t(std::strlen(value));
            return kErrNone;
        }
    }
    return kErrNotFound;
}

// The reader's frame: default first, then the value found, converted by convert (which leaves the
// output alone when the value does not convert and returns the reader's result).
template<class T, class Convert>
int32_t ReadParam(const CPdTexts& list, const char* name, T& out, bool required, Convert convert)
{
    const char* value = nullptr;
    uint32_t length = 0;
    const int32_t found = FindParam(list, name, value, length);
    if (found == kErrNotFound)
        return required ? kErrNotFound : kErrNone;
    if (found != kErrNone)
        return found;
    if (length == 0)
        return kErrNone;
    return convert(value, length, out);
}

// "%i": optional sign, then decimal, "0x" hexadecimal or "0" octal digits; the value wraps to the
// output's width as the 32-bit scanner did. False when no digit converts.
bool ScanInteger(const char* value, uint64_t& bits)
{
    char* end = nullptr;
    bits = std::strtoull(value, &end, 0);
    return end != value;
}

template<class T> int32_t ReadInteger(const CPdTexts& list, const char* name, T& out, T def, bool required)
{
    out = def;
    return ReadParam(list, name, out, required, [](const char* value, uint32_t, T& result) {
        uint64_t bits = 0;
        if (ScanInteger(value, bits))
            result = T(bits);
        return kErrNone;
    });
}

// The default of string_, cut to the buffer.
void SetString(char* out, const char* def)
{
    const size_t length = def ? std::min<size_t>(std::strlen(def), CPdProc::kStringSize - 1) : 0;
    if (length)
        std::memcpy(out, def, length);
    out[length] = '\0';
}

// A held text list as the readers see it.
class CListTexts : public CPdTexts {
public:
    explicit CListTexts(CIxText& list)
        : m_list(list)
    {
    }
    uint32_t Count() const override { return m_list.Entries(); }
    const char* Text(uint32_t index) const override { return m_list.Text(index); }

private:
    CIxText& m_list;
};

// Holds the list while read reads it through the texts view.
template<class Read> int32_t ReadHeld(CIxText& list, Read read)
{
    CIxTxHolder hold(&list, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    return read(CListTexts(list));
}

CFragmentSys* DefaultFragmentSys()
{
    return CApplCore::appl_ ? CApplCore::appl_->FragmentSys() : nullptr;
}

} // namespace

int32_t CPdProc::call_(CIxText& list, CCFEntryParms* parms)
{
    if (list.Entries() == 0)
        return kErrNotEnough;
    Procedure procedure = nullptr;
    {
        CIxTxHolder hold(&list, true);
        if (hold.Result() != kErrNone)
            return hold.Result();
        const char* reference = list.Text(0);
        if (!reference[0])
            return kErrNone;
        const int32_t result = resolve_(procedure, reference);
        if (result == kErrNotHandled)
            return kErrNone;
        if (result != kErrNone)
            return result;
    }
    return procedure ? procedure(&list, parms) : kErrNone;
}

int32_t CPdProc::call_(CResourceEnv& env, int32_t identity, CCFEntryParms* parms)
{
    CIxText list(env, identity, CIxText::kNoIndex);
    return list.Result() != kErrNone ? list.Result() : call_(list, parms);
}

int32_t CPdProc::call_(CResourceEnv& env, const char* listName, CCFEntryParms* parms)
{
    CIxText list(env, listName, CIxText::kNoIndex);
    return list.Result() != kErrNone ? list.Result() : call_(list, parms);
}

int32_t CPdProc::resolve_(Procedure& procedure, const char* reference)
{
    procedure = nullptr;
    if (!reference || !reference[0])
        return kErrNone;
    CFragmentSys* system = DefaultFragmentSys();
    if (!system)
        return kErrNoFragmentSys;
    char fragment[CFragment::kNameSize];
    char symbol[CFragment::kNameSize];
    const int32_t result = CFragmentSys::ParseRef(reference, fragment, symbol);
    if (result != kErrNone)
        return result;
    if (std::strcmp(symbol, CFragmentSys::kNullSymbol) == 0)
        return kErrNotHandled;
    char* found = nullptr;
    const int32_t looked = system->GetSymbol(found, fragment, symbol, kClass, true);
    procedure = reinterpret_cast<Procedure>(found);
    return looked;
}

int32_t CPdProc::int16_(CIxText& list, const char* name, int16_t& out, int16_t def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return int16_(texts, name, out, def, required); });
}

int32_t CPdProc::uint16_(CIxText& list, const char* name, uint16_t& out, uint16_t def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return uint16_(texts, name, out, def, required); });
}

int32_t CPdProc::int32_(CIxText& list, const char* name, int32_t& out, int32_t def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return int32_(texts, name, out, def, required); });
}

int32_t CPdProc::uint32_(CIxText& list, const char* name, uint32_t& out, uint32_t def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return uint32_(texts, name, out, def, required); });
}

int32_t CPdProc::real_(CIxText& list, const char* name, float& out, float def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return real_(texts, name, out, def, required); });
}

int32_t CPdProc::lreal_(CIxText& list, const char* name, double& out, double def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return lreal_(texts, name, out, def, required); });
}

int32_t CPdProc::flag_(CIxText& list, const char* name, uint8_t& out, uint8_t def, bool required)
{
    out = def;
    return ReadHeld(list, [&](const CPdTexts& texts) { return flag_(texts, name, out, def, required); });
}

int32_t CPdProc::string_(CIxText& list, const char* name, char* out, const char* def, bool required)
{
    SetString(out, def);
    return ReadHeld(list, [&](const CPdTexts& texts) { return string_(texts, name, out, def, required); });
}

int32_t CPdProc::param_(const CPdTexts& list, const char* name, const char*& value, uint32_t& length)
{
    return FindParam(list, name, value, length);
}

int32_t CPdProc::int16_(const CPdTexts& list, const char* name, int16_t& out, int16_t def, bool required)
{
    return ReadInteger(list, name, out, def, required);
}

int32_t CPdProc::uint16_(const CPdTexts& list, const char* name, uint16_t& out, uint16_t def, bool required)
{
    return ReadInteger(list, name, out, def, required);
}

int32_t CPdProc::int32_(const CPdTexts& list, const char* name, int32_t& out, int32_t def, bool required)
{
    return ReadInteger(list, name, out, def, required);
}

int32_t CPdProc::uint32_(const CPdTexts& list, const char* name, uint32_t& out, uint32_t def, bool required)
{
    return ReadInteger(list, name, out, def, required);
}

int32_t CPdProc::real_(const CPdTexts& list, const char* name, float& out, float def, bool required)
{
    out = def;
    return ReadParam(list, name, out, required, [](const char* value, uint32_t, float& result) {
        char* end = nullptr;
        const float v = std::strtof(value, &end);
        if (end != value)
            result = v;
        return kErrNone;
    });
}

int32_t CPdProc::lreal_(const CPdTexts& list, const char* name, double& out, double def, bool required)
{
    out = def;
    return ReadParam(list, name, out, required, [](const char* value, uint32_t, double& result) {
        char* end = nullptr;
        const double v = std::strtod(value, &end);
        if (end != value)
            result = v;
        return kErrNone;
    });
}

int32_t CPdProc::flag_(const CPdTexts& list, const char* name, uint8_t& out, uint8_t def, bool required)
{
    out = def;
    return ReadParam(list, name, out, required, [](const char* value, uint32_t, uint8_t& result) {
        static const char* const kOn[] = {"1", "yes", "on", "true"};
        static const char* const kOff[] = {"0", "no", "off", "false"};
        for (const char* word : kOn)
            if (std::strcmp(value, word) == 0) {
                result = 1;
                return kErrNone;
            }
        for (const char* word : kOff)
            if (std::strcmp(value, word) == 0) {
                result = 0;
                return kErrNone;
            }
        return kErrInvalidFormat;
    });
}

int32_t CPdProc::string_(const CPdTexts& list, const char* name, char* out, const char* def, bool required)
{
    SetString(out, def);
    return ReadParam(list, name, out, required, [](const char* value, uint32_t length, char*& result) {
        if (length > kStringSize - 1)
            return kErrTooMany;
        std::memcpy(result, value, length + 1);
        return kErrNone;
    });
}
