// Reads the input as a links file, once from the file and once from memory: both must give the same
// links, at most 100, every field terminated and none empty, whatever the result code.
#include "application/ui/WebLinks.h"
#include "framework/foundation/FileSp.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzz::Start("FuzzWebLinks");
    if (!ready || size > 0x100000)
        return 0;
    const std::string path = fuzz::Folder() + "/links.txt";
    fuzz::WriteInput(path, data, size);
    CWebLinks fromFile;
    const int32_t r = fromFile.ReadFile(CFileSp(path.c_str()));
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    CWebLinks fromText;
    if (fromText.ReadText(block.Get(), uint32_t(size)) != r || fromText.Count() != fromFile.Count())
        return fuzz::Broken();
    if (fromFile.Count() > CWebLinks::kMaxLinks)
        return fuzz::Broken();
    for (uint32_t i = 0; i < fromFile.Count(); ++i) {
        const CWebLinks::LinkInfo& a = fromFile.Link(i);
        const CWebLinks::LinkInfo& b = fromText.Link(i);
        if (std::memcmp(&a, &b, sizeof a) != 0 || a.title[sizeof a.title - 1] != 0
            || a.address[sizeof a.address - 1] != 0 || a.title[0] == 0 || a.address[0] == 0)
            return fuzz::Broken();
    }
    fromFile.Clear();
    return 0;
}
