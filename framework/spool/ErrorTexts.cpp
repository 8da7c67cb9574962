// The error texts of the application's text list "errors_": installed into PelixErrorDesc_ when
// the library is loaded, so that every shown result code reads the list when the application's
// resource environment has one.
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ErrorDesc.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxString.h"
#include "framework/spool/IxTextLocal.h"

#include <cstring>

namespace {

// Copies at most size - 1 characters; 16-bit characters above 255 become '?'.
void CopyBounded(const char* text, bool wide, char* buffer, size_t size)
{
    size_t n = 0;
    if (wide) {
        for (uint16_t c = 0; n + 1 < size; ++n) {
            std::memcpy(&c, text + 2 * n, sizeof c);
            if (c == 0)
                break;
            buffer[n] = c < 0x100 ? char(c) : '?';
        }
    } else {
        n = strnlen(text, size - 1);
        std::memcpy(buffer, text, n);
    }
    buffer[n] = 0;
}

void ListErrorText(uint32_t item, const char* builtIn, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const CIxString text(builtIn, item, errors_);
    const bool wide = text.List() && text.List()->Encoding() == CIntlSupport::kWide16Bit;
    CopyBounded(text.IxString(), wide, buffer, size);
}

struct SInstall {
    SInstall() { PelixSetErrorTextP_(ListErrorText); }
};
const SInstall install;

} // namespace
