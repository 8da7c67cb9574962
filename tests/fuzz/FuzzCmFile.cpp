// Opens the input as a composite file and walks, reads, frees, allocates, writes, closes, reopens
// and rebuilds it. Every operation must end in a result code, never out of bounds or in a loop.
#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Exercise(CCmFile& file, size_t inputSize)
{
    CCmFile::SInfo info;
    static_cast<void>(file.GetInfo(info));
    const uint32_t count = file.DirData().count;
    std::vector<char> buffer;
    for (uint32_t n = 0; n < count && n < 64; ++n) {
        CCmFile::SEntryInfo entry;
        static_cast<void>(file.GetEntryInfo(n, entry));
        // A size the input cannot hold is damaged anyway; keep the buffer as small as the input.
        const uint32_t size = file.EntrySize(n);
        if (size > inputSize)
            continue;
        buffer.assign(size + 1, 0);
        static_cast<void>(file.ReadEntry(n, buffer.data()));
        static_cast<void>(file.ReadEntryPartial(n, buffer.data(), size / 2, size - size / 2));
        static_cast<void>(file.ReadEntryPartial(n, buffer.data(), size, 1));
    }
    static_cast<void>(file.FreeEntry(0));
    uint32_t n = 0;
    if (file.UseFreeEntry(n) == 0 && file.AllocateEntry(n, 300) == 0) {
        buffer.assign(300, 'x');
        static_cast<void>(file.WriteEntry(n, buffer.data()));
        static_cast<void>(file.WriteEntryPartial(n, buffer.data(), 250, 50));
    }
    static_cast<void>(file.UseEntry(count + 3));
    static_cast<void>(file.FreeEntry(count / 2));
    static_cast<void>(file.Flush());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pool = CMemPool::Initialize(0x600000, 1, 0x4000000);
    if (!pool || fuzz::Folder().empty())
        return 0;
    const std::string path = fuzz::Folder() + "/input.cmf";
    fuzz::WriteInput(path, data, size);
    const CFileSp spec(path.c_str());
    {
        CCmFile file(spec);
        if (file.Open(CFile::kPermReadWrite, nullptr) == 0) {
            Exercise(file, size);
            static_cast<void>(file.Close());
            if (file.Open(CFile::kPermRead, nullptr) == 0)
                Exercise(file, size);
            static_cast<void>(file.Close());
            static_cast<void>(file.Rebuild(nullptr, 0));
        }
        char format[32];
        static_cast<void>(file.GetFormat(format));
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::Folder(), ec))
        std::filesystem::remove(entry.path(), ec);
    return 0;
}
