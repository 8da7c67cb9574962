// Reads outside bytes as the stored header of an 8-bit grey image. Every input must end in a result
// code without reading past its end; a header that is accepted is written again and must read back
// the same and describe a grid the spool can size.
#include "application/terrain/image8/Image8Storage.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SgCreation.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the header shows under the sanitizers.
    const std::vector<uint8_t> in(data, data + size);
    SImageHeader header;
    const int32_t r = Image8HeaderDecode_(in.data(), in.size(), header);
    if (r != kErrNone) {
        if (r != kErrInvalidFormat && r != kErrParam)
            std::abort();
        return 0;
    }
    uint32_t bytes = 0;
    if (CSgCreation::ShapeSize(1, header.unitsPerRow, header.totalRows, header.bytesPerRow, bytes)
        != kErrNone)
        std::abort();
    std::vector<uint8_t> again(80);
    Image8HeaderEncode_(header, again.data());
    SImageHeader back;
    if (Image8HeaderDecode_(again.data(), again.size(), back) != kErrNone || !(back == header))
        std::abort();
    return 0;
}
