// Reads the input as a gradient file. Every input must end in a result code without reading past the
// bytes held; an import that succeeds gives one gradient per entry with both stop tables sorted, and
// whatever an import leaves in the table is deleted through DeleteGradientTable.
#include "application/materials/gradient/3dGradient.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template<typename Entry> bool Sorted(const CDynTable<Entry>& stops)
{
    for (uint32_t i = 1; i < stops.Count(); ++i)
        if (stops[i].position < stops[i - 1].position)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzGradientFile");
    if (!started)
        return 0;
    const std::string path = fuzz::Folder() + "/input.grd";
    fuzz::WriteInput(path, data, size);
    CDynTable<C3dGradient*> table(CDynParms(0, 32));
    const int32_t code = C3dGradient::ImportGradientFile(table, CFileSp(path.c_str()));
    if (code == kErrNone)
        for (uint32_t i = 0; i < table.Count(); ++i)
            if (!table[i] || !Sorted(table[i]->ColorStops()) || !Sorted(table[i]->AlphaStops()))
                std::abort();
    if (code != kErrNone && code != kErrInvalidFormat && code != kErrDamagedMedia && code != kErrMemory)
        std::abort();
    DeleteGradientTable(table);
    return 0;
}
