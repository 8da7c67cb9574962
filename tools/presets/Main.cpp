// t55presets: the build's writer of the installed preset collections, from the readable sources of
// data/src/presets into the data folder, through the preset palettes themselves (their thumbnails
// rendered by the palettes' preview). The data folder beside the program must already hold the
// palettes' interface files, "system.dat" and "Clouds.dat". The tree lab's installed leaf and
// tree-shape presets come from trees/species.txt of the sources.
//   t55presets <source folder> <data folder>
// Exit status 0 on success, 1 on a failure (its message on standard error, the installed
// collections left as they were), 2 on wrong arguments.
#include "application/materials/picture/PictTexture.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/RndSeed.h"
#include "framework/spool/ResourceEnv.h"
#include "tools/presets/PresetBuild.h"
#include "tools/presets/TreePresetBuild.h"
#include "tools/restool/ToolMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Mesa's off-screen library keeps the buffers a context was bound to until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

namespace {

int Run(int, char** argv)
{
    // The same stream every build (the framework's start seeds it from the clock), so every build
    // writes the same presets.
    CRandom::gs = CRndSeed(0u);
    const std::string sources = std::filesystem::absolute(argv[1]).string();
    const std::string data = std::filesystem::absolute(argv[2]).string();
    CResourceEnv* system = nullptr;
    std::string why;
    bool done = false;
    if (const int32_t code = CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead);
        code != kErrNone) {
        why = "the data folder's \"system.dat\" cannot be opened (code " + std::to_string(code) + ")";
    } else {
        CResourceEnv* previous = CApplCore::appl_->ResEnv();
        CApplCore::appl_->SetResEnv(system);
        const bool ownList = CPictTexture::CImageList::Global() == nullptr;
        if (ownList && CPictTexture::CImageList::Create() != kErrNone)
            why = "the picture list could not be made";
        else
            done = BuildPresetCollections(ListPresetSources(sources), data, why)
                && BuildTreePresets(sources + "/trees/species.txt", data, why);
        if (ownList)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        CApplCore::appl_->SetResEnv(previous);
    }
    delete system;
    if (!done) {
        std::fprintf(stderr, "t55presets: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: t55presets <source folder> <data folder>\n", stderr);
        return 2;
    }
    // Mesa's software rasterizer draws on the calling thread.
    setenv("LP_NUM_THREADS", "0", 0);
    return RunInPlatform("t55presets", &Run, argc, argv);
}
