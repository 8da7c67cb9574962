// Reads outside text as an identifier in every text form; a text that reads must write back to an
// identifier that reads again to the same value.
#include "framework/foundation/XPUUID.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int format : {CXPUUID::kListForm, CXPUUID::kBracedForm, CXPUUID::kDashedForm, CXPUUID::kPlainForm}) {
        const CXPUUID id(text.c_str(), format);
        char buffer[96];
        id.ToText(buffer, sizeof buffer, format);
        if (!(CXPUUID(buffer, format) == id))
            std::abort();
    }
    return 0;
}
