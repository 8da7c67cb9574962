// Reads the input as a second-format record (see FuzzWin2.h), standing also as the root group of
// object preset 7, through the object preset conversion into a system of its own. Every input must
// end in a result code.
#include "application/files/Win2File.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzWin2.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    fuzz::win2::ConvertPreset("FuzzWin2ObjectPreset", data, size, true, "objpreset", 7,
        [](CResourceEnv& env, CResourceEnv& presets) {
            C3dBaseSys objects {C3dBaseSysCreation(fuzz::win2::Spool())};
            CWin2File reader(&env, 0, &objects, 0);
            static_cast<void>(reader.ReadObjectPreset(presets));
            static_cast<void>(objects.RemoveAll({.destroy = true}));
        });
    return 0;
}
