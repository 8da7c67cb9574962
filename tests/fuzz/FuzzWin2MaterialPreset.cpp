// Reads the input as a second-format record (see FuzzWin2.h) through the material preset
// conversion. Every input must end in a result code.
#include "application/files/Win2File.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzWin2.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    fuzz::win2::ConvertPreset("FuzzWin2MaterialPreset", data, size, false, nullptr, 0,
        [](CResourceEnv& env, CResourceEnv& presets) {
            CWin2File converter(&env, 0, nullptr, 0);
            static_cast<void>(converter.ReadMaterialPreset(presets));
        });
    return 0;
}
