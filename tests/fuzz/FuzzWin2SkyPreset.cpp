// Reads the input as a second-format record (see FuzzWin2.h), standing also as the sun light of
// identifier 1, through the sky preset conversion. Every input must end in a result code.
#include "application/files/Win2File.h"
#include "application/render/sky/3dSky.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzWin2.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    fuzz::win2::ConvertPreset("FuzzWin2SkyPreset", data, size, true, "C3dSunLight", 1,
        [](CResourceEnv& env, CResourceEnv& presets) {
            // A sky living for the run (reachable until the process ends): the first sky of a run
            // looks for the moon pictures, which the run has not, and the conversion's sky would
            // otherwise be the first at every input.
            static const C3dSky* const living = C3dSky::CreateDefault();
            static_cast<void>(living);
            CWin2File converter(&env, 0, nullptr, 0);
            static_cast<void>(converter.ReadSkyPreset(presets));
        });
    return 0;
}
