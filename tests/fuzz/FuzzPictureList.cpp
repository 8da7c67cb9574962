// Opens the input as a picture list file and reads its pictures into a program-wide list of the
// run's own, emptied after each input. Every entry must be refused or read, never overrun.
#include "application/materials/picture/PictTexture.h"
#include "application/materials/picture/PictureListFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzPictureList") != nullptr
        && CPictTexture::CImageList::Create() == 0 && CPictTexture::CImageList::Global() != nullptr;
    if (!ready)
        return 0;
    const std::string path = fuzz::Folder() + "/input.lst";
    fuzz::WriteInput(path, data, size);
    {
        CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
            nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
            CSpoolSys::kDefaultRecoveryPriority, true);
        if (env.IsValid())
            static_cast<void>(ReadList(env));
    }
    CPictTexture::CImageList::Global()->DropAll();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
