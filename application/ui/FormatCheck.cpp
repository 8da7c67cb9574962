#include "application/ui/FormatCheck.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"

#include <cstring>

namespace {

char KindOf(char conversion)
{
    if (std::strchr("fFeEgG", conversion) != nullptr)
        return 'f';
    if (std::strchr("diuxX", conversion) != nullptr)
        return 'd';
    if (conversion == 's' || conversion == 'c')
        return conversion;
    return '\0';
}

} // namespace

bool FormatTakes(const char* format, const char* kinds)
{
    if (format == nullptr || kinds == nullptr)
        return false;
    const char* want = kinds;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr)
            ++p;
        const bool isLong = *p == 'l';
        if (isLong)
            ++p;
        char kind = *p == '\0' ? '\0' : KindOf(*p);
        // An l makes an integer conversion read a long and leaves a double one as it is.
        if (isLong && kind != 'f')
            kind = kind == 'd' ? 'l' : '\0';
        if (kind == '\0' || *want != kind)
            return false;
        ++want;
    }
    return *want == '\0';
}

void SpecialText(uint32_t item, const char* kinds, const char* fallback, char* out, size_t size)
{
    std::snprintf(out, size, "%s", fallback);
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return;
    CIxText texts(*env, "special text", CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || item >= texts.Entries())
        return;
    const char* text = texts.Text(item);
    if (text == nullptr || text[0] == '\0' || !FormatTakes(text, kinds))
        return;
    std::snprintf(out, size, "%s", text);
}
