// Reads outside bytes as a stored image: the first 80 bytes as a header entry, the rest as a packed
// data entry for the header's geometry (or, when the header is refused, for a pixel count taken from
// the input's length). Every input must end in a result code without reading past its end; an entry
// that expands is no shorter than the least input for its pixels, and is packed again and must
// expand to the same pixels.
#include "framework/imaging/ImageStorage.h"

#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Large enough for every geometry a small input can describe, small enough to fuzz quickly.
constexpr uint64_t kMaxPixels = 1u << 16;

void Expand(const uint8_t* data, size_t size, size_t pixels)
{
    // An exact-size copy, so any read past the entry shows under the sanitizers.
    std::vector<uint8_t> entry(data, data + size);
    std::vector<uint32_t> px(pixels);
    if (PRLEExpand_(entry.data(), entry.size(), px.data(), px.size()) != kErrNone)
        return;
    if (size < PRLEMinBytes_(pixels))
        std::abort();
    std::vector<uint8_t> packed(size_t(PRLEMaxBytes_(pixels)));
    packed.resize(PRLEPack_(px.data(), px.size(), packed.data()));
    std::vector<uint32_t> back(pixels);
    if (PRLEExpand_(packed.data(), packed.size(), back.data(), back.size()) != kErrNone || back != px)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SImageHeader header;
    const size_t headerSize = size < kImageHeaderBytes ? size : kImageHeaderBytes;
    const std::vector<uint8_t> head(data, data + headerSize);
    uint64_t pixels = size % 97;
    if (ImageHeaderDecode_(head.data(), head.size(), header) == kErrNone) {
        pixels = uint64_t(header.unitsPerRow) * header.totalRows;
        std::vector<uint8_t> again(kImageHeaderBytes);
        ImageHeaderEncode_(header, again.data());
        SImageHeader back;
        if (ImageHeaderDecode_(again.data(), again.size(), back) != kErrNone || !(back == header))
            std::abort();
    }
    const uint8_t* entry = data + headerSize;
    size_t entrySize = size - headerSize;
    if (entrySize >= kPRLEHeadBytes && PRLEIsTag_(entry)) {
        entry += kPRLEHeadBytes;
        entrySize -= kPRLEHeadBytes;
    }
    if (pixels <= kMaxPixels)
        Expand(entry, entrySize, size_t(pixels));
    // The same bytes as an entry without any header.
    Expand(data, size, size % 61);
    return 0;
}
