// Reads the input as the moon file: the first sky loads its picture, a second one loads it again
// over the first. Every step must end in a result code.
#include "application/render/sky/3dSky.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzz::StartInFolder("FuzzMoonImages") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    const std::string path = fuzz::Folder() + "/moon.dat";
    fuzz::WriteInput(path, data, size);
    C3dSky::SetMoonImagePath(path.c_str());
    C3dSky first;
    C3dSky second;
    static_cast<void>(second.LoadMoonImages(int32_t(size % 3)));
    return 0;
}
