// Reads the input as a second-format record (see FuzzWin2.h), standing also as the sun light of
// identifier 1, through the sky preset conversion. Every input must end in a result code.
#include "application/files/Win2File.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzWin2.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::win2::ConvertPreset("FuzzWin2SkyPreset", data, size, true,
        [](CResourceEnv& env, CResourceEnv& presets, const uint8_t* record, size_t length) {
            if (!fuzz::win2::Store(env, "C3dSunLight", 1, record, length))
                return;
            CWin2File converter(&env, 0, nullptr, 0);
            static_cast<void>(converter.ReadSkyPreset(presets));
        });
    return 0;
}
