// The error texts of the application's text list "errors_": installed into PelixErrorDesc_ when
// the library is loaded, so that every shown result code reads the list when the application's
// resource environment has one.
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ErrorDesc.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxString.h"
#include "framework/spool/IxTextLocal.h"

namespace {

void ListErrorText(uint32_t item, const char* builtIn, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const CIxString text(builtIn, item, errors_);
    const bool wide = text.List() && text.List()->Encoding() == CIntlSupport::kWide16Bit;
    CIntlSupport::ConvertToSys(
        buffer, size, text.IxString(), wide ? CIntlSupport::kWide16Bit : CIntlSupport::kSystem8Bit);
}

struct SInstall {
    SInstall() { PelixSetErrorTextP_(ListErrorText); }
};
const SInstall install;

} // namespace
