// Reads outside bytes as a packed "SpGradient" entry. Every input must end in a result code without
// reading past its end and leave a refused table as it was; a table that unpacks is packed again and
// must come back within the packing tolerance.
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/SpGradient.h"
#include "framework/imaging/SpGradientStorage.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Table = std::array<CImVector64, CSpGradient::kEntries>;

int32_t Distance(uint32_t a, uint32_t b)
{
    return a > b ? int32_t(a - b) : int32_t(b - a);
}

bool Near(const CImVector64& a, const CImVector64& b)
{
    return Distance(a.A_(), b.A_()) <= kSpGradientTolerance
        && Distance(a.R_(), b.R_()) <= kSpGradientTolerance
        && Distance(a.G_(), b.G_()) <= kSpGradientTolerance
        && Distance(a.B_(), b.B_()) <= kSpGradientTolerance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the entry shows under the sanitizers.
    const std::vector<uint8_t> entry(data, data + size);
    Table table;
    table.fill(CImVector64(0x01020304, 0x05060708));
    if (SpGradientUnpack_(entry.data(), entry.size(), table.data()) != kErrNone) {
        for (const CImVector64& v : table)
            if (v.AR_() != 0x01020304 || v.GB_() != 0x05060708)
                std::abort();
        return 0;
    }
    std::vector<uint8_t> packed(kSpGradientMaxPacked);
    packed.resize(SpGradientPack_(table.data(), packed.data()));
    Table back;
    if (SpGradientUnpack_(packed.data(), packed.size(), back.data()) != kErrNone)
        std::abort();
    for (size_t i = 0; i < table.size(); ++i)
        if (!Near(table[i], back[i]))
            std::abort();
    return 0;
}
