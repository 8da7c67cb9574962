// Reads the input as a stored preferences block. A block that reads is written back, and the written
// bytes must read and write again to themselves; any other input must be refused with the block
// unchanged.
#include "application/shell/PrefsBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPrefsBlock block;
    std::vector<uint8_t> before(CPrefsBlock::kSize);
    block.Write(before.data());
    if (block.Read(data, size) != 0) {
        std::vector<uint8_t> after(CPrefsBlock::kSize);
        block.Write(after.data());
        if (after != before)
            std::abort();
        return 0;
    }
    std::vector<uint8_t> once(CPrefsBlock::kSize);
    block.Write(once.data());
    CPrefsBlock again;
    if (again.Read(once.data(), once.size()) != 0)
        std::abort();
    std::vector<uint8_t> twice(CPrefsBlock::kSize);
    again.Write(twice.data());
    if (twice != once)
        std::abort();
    return 0;
}
