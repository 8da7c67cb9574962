// A whole run of the program without a display, start to exit, on a scene with nothing in it but
// its sky, sun and cameras: start-up, the interface, opening the scene, its render (anti-aliasing
// on, on every core), storing the picture and the settings, and the teardown. Each run gets a fresh
// copy of the scene, so that it always renders.
#include "application/materials/picture/PictTexture.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The empty scene through the document and its own save.
bool WriteEmptyScene(const std::string& path)
{
    const BenchFramework framework;
    framework.appl->SetSpoolEnv(framework.env);
    if (CPictTexture::CImageList::Global() == nullptr && CPictTexture::CImageList::Create() != kErrNone)
        return false;
    CFamilyTable::ResetDefaults();
    int32_t code = kErrNone;
    {
        CTelmo3dDocument doc;
        doc.Initialize();
        code = doc.PrepareLoadedScene({});
        if (code == kErrNone) {
            CResourceEnv env(
                CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, "Tel5", "TFil");
            code = env.IsValid() ? doc.WriteScene(&env) : kErrGeneric;
        }
    }
    delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
    framework.appl->SetSpoolEnv(nullptr);
    return code == kErrNone;
}

// The program beside this benchmark, run on scene in folder without a display; its exit status.
int Run(const std::string& folder, const std::string& scene)
{
    std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "Telmo55").string();
    std::string arg = scene;
    char* argv[] = {program.data(), arg.data(), nullptr};
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0
            && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
            vars.emplace_back(*e);
    vars.push_back("XDG_RUNTIME_DIR=" + folder + "/runtime");
    vars.push_back("XDG_DATA_HOME=" + folder + "/data");
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_WholeRunOnAnEmptyScene(benchmark::State& state)
{
    std::string folder = (fs::temp_directory_path() / "t55benchXXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::create_directories(folder + "/runtime");
    fs::permissions(folder + "/runtime", fs::perms::owner_all);
    const std::string source = folder + "/empty-source.qv5";
    const std::string scene = folder + "/empty.qv5";
    if (!WriteEmptyScene(source)) {
        state.SkipWithError("the empty scene could not be written");
        fs::remove_all(folder);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(source, scene, fs::copy_options::overwrite_existing);
        fs::remove(folder + "/empty.bmp");
        state.ResumeTiming();
        if (Run(folder, scene) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_WholeRunOnAnEmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
