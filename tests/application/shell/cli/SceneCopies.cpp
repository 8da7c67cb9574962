/*
 * Makes, damages and reads back scene files through the document classes, and runs the program as
 * a child process. The scene functions put a CDocumentScope in place first and then work on a
 * document or resource file inside it, handing back kErrNone or an error code. ReadPicture decodes
 * what FileBytes loads. The process functions meet in Spawn, which prepares folders, arguments and
 * environment and gives a process id, and in WaitTelmo, which turns that id into an exit status
 * and reaps the child.
 */
#include "tests/application/shell/cli/SceneCopies.h"

#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/shell/ChildEnvironment.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace clitest {

namespace {

constexpr const char* kCreator = "Tel5";
constexpr const char* kType = "TFil";

// A spool environment and the picture list the documents need, for as long as it lives.
class CDocumentScope {
public:
    // The scope swaps the application-wide spool environment pointer, so scopes must end in the
    // reverse order of their start for each to put the right one back.
    CDocumentScope()
        : m_previous(CApplCore::appl_->SpoolEnv())
    {
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
        m_pictures.emplace();
        CFamilyTable::ResetDefaults();
    }
    ~CDocumentScope()
    {
        // The picture list goes while the scope's own spool environment is still installed. The
        // environment itself is freed after this body, when the application no longer points to
        // it.
        m_pictures.reset();
        CApplCore::appl_->SetSpoolEnv(m_previous);
    }
    CDocumentScope(const CDocumentScope&) = delete;
    CDocumentScope& operator=(const CDocumentScope&) = delete;
    bool IsValid() const { return m_spool->IsValid(); }

private:
    std::unique_ptr<CSpoolEnv> m_spool = std::make_unique<CSpoolEnv>();
    CSpoolEnv* m_previous;
    // Optional so that the list is built in the constructor body, after SetSpoolEnv, rather than
    // during member initialisation.
    std::optional<PictureListGuard> m_pictures;
};

// As the program opens a scene: read, then evaluated at its stored time, so that what its keys hold
// (a terrain's colour table among them) is in hand when the copy is written.
int32_t Open(CTelmo3dDocument& doc, const std::string& path)
{
    doc.Initialize();
    if (const int32_t code = doc.OpenScene(CFileSp(path.c_str()), {.type = kType, .creator = kCreator});
        code != kErrNone)
        return code;
    // Required by EvaluateAt, but not used here: the object tables are rebuilt either way.
    bool changed = false;
    if (const int32_t code = doc.EvaluateAt(changed); code != kErrNone)
        return code;
    return doc.RebuildObjectTables(true);
}

// Reads a little-endian number by starting at its highest byte: 0x80 0x02 read as two bytes gives
// 0x02 << 8 | 0x80 = 640. The caller must make sure that at + bytes lies within b.
uint32_t Le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    // The uint8_t cast keeps bytes of 0x80 and above from being sign-extended where char is
    // signed, which would overwrite the higher bits.
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

} // namespace

int32_t CopyScene(const std::string& source, const std::string& target, int32_t width, int32_t height,
    uint32_t set, uint32_t removed)
{
    // Declared before the document so that it is destroyed after it; the document's destructor
    // still finds the spool environment in place.
    const CDocumentScope scope;
    if (!scope.IsValid())
        return kErrMemory;
    CTelmo3dDocument doc;
    int32_t code = Open(doc, source);
    if (code != kErrNone)
        return code;
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = width;
    settings.renderSize[1] = height;
    // Slots 2 and 3 take height before width, the reverse of renderSize: a 320 x 200 copy gets the
    // region 0, 0, 200, 320.
    settings.renderRegion[0] = 0;
    settings.renderRegion[1] = 0;
    settings.renderRegion[2] = height;
    settings.renderRegion[3] = width;
    doc.RaytraceParms()->MarkChanged();
    // Clearing comes last, so a bit in both masks ends up cleared: flags 5 with set 2 and removed
    // 1 become 7, then 6.
    doc.EnvParms().m_nFlags = (doc.EnvParms().m_nFlags | set) & ~removed;
    std::error_code ignored;
    // The error_code overload does not throw, and a target that does not exist yet is no error.
    std::filesystem::remove(target, ignored);
    CResourceEnv env(
        CFileSp(target.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, kCreator, kType);
    if (!env.IsValid())
        return PelixError_(env.ResResult());
    return doc.WriteScene(&env);
}

int32_t DamageFirstObject(const std::string& path, const char* type, int32_t& identifier)
{
    const CDocumentScope scope;
    if (!scope.IsValid())
        return kErrMemory;
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, kCreator, kType);
    if (!env.IsValid())
        return PelixError_(env.ResResult());
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* links = nullptr;
    if (!env.GetResTypeTable(type, table, links))
        return PelixError_(env.ResResult());
    // The entries are read between Hold and Release, and the identifier is copied out, so nothing
    // refers to the table once the resource is added below.
    if (!table->Hold())
        return kErrMemory;
    const bool found = table->Count() > 0;
    if (found)
        identifier = table->Entries()[0].Identity();
    // Released before the test of found, so that the empty table's early return gives up its hold
    // as well.
    static_cast<void>(table->Release());
    if (!found)
        return kErrNotFound;
    CSubscriber block(CSuCreation(CApplCore::appl_->SpoolEnv(), 4), CSuParms());
    if (!block.IsValid() || !block.Hold())
        return kErrMemory;
    std::memset(block.Get(), 0x7F, 4);
    block.Release(true);
    // The same type and number as the entry found, so the four bytes stand in for that object's
    // record.
    const CSuParms parms(false, CResRef(type, identifier), CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc,
        CSuParms::kDefaultPriority);
    return CResourceEnv::AddResource(&env, &block, parms, true);
}

int32_t StoredRenderState(const std::string& path, int32_t& state)
{
    const CDocumentScope scope;
    CTelmo3dDocument doc;
    const int32_t code = Open(doc, path);
    // Written whatever Open returned, so state speaks for the file only when the result is
    // kErrNone.
    state = doc.DocSettings()->Data().renderProgress[0];
    return code;
}

int32_t StoredActiveCamera(const std::string& path, std::string& name)
{
    const CDocumentScope scope;
    CTelmo3dDocument doc;
    const int32_t code = Open(doc, path);
    name = doc.ActiveCamera() != nullptr ? doc.ActiveCamera()->Name() : "";
    return code;
}

std::string FileBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which ReadPicture turns down by its
    // size.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ReadPicture(const std::string& path, SPicture& picture)
{
    const std::string b = FileBytes(path);
    // Covers every header field read below, the last of which ends at byte 30.
    if (b.size() < 54)
        return false;
    picture.magic = b.substr(0, 2);
    const uint32_t offset = Le(b, 10, 4);
    picture.width = int32_t(Le(b, 18, 4));
    const int32_t stored = int32_t(Le(b, 22, 4));
    picture.bitsPerPixel = Le(b, 28, 2);
    // Still a success, with only the header fields filled: height and pixels keep what the caller
    // passed in, so check bitsPerPixel before using them.
    if (picture.width <= 0 || stored == 0 || picture.bitsPerPixel != 24)
        return true;
    picture.height = stored < 0 ? -stored : stored;
    // Stored rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, and (15 +
    // 3) & ~3 = 16.
    const size_t rowBytes = (size_t(picture.width) * 3 + 3) & ~size_t(3);
    // Guards the iterator arithmetic below, since offset and sizes come from the file.
    if (offset + rowBytes * size_t(picture.height) > b.size())
        return false;
    picture.pixels.clear();
    for (int32_t y = 0; y < picture.height; ++y) {
        // A positive stored height means the bottom row comes first: with height 3, y = 0 takes
        // row 2. A negative one is already top first. Only width * 3 bytes are copied, which drops
        // the padding.
        const int32_t row = stored > 0 ? picture.height - 1 - y : y;
        const size_t at = offset + rowBytes * size_t(row);
        picture.pixels.insert(picture.pixels.end(), b.begin() + ptrdiff_t(at),
            b.begin() + ptrdiff_t(at + size_t(picture.width) * 3));
    }
    return true;
}

namespace {

// The program started in folder with its data folder below it and no display named; with a runtime
// folder of its own unless told otherwise, its standard error into errors when one is named.
int Spawn(const std::string& folder, const std::vector<std::string>& args,
    const std::vector<std::string>& launcher, bool runtimeFolder, const std::string& errors)
{
    namespace fs = std::filesystem;
    const std::string runtime = folder + "/.runtime";
    const std::string data = folder + "/.data";
    fs::create_directories(data);
    std::vector<std::string> added = {"XDG_DATA_HOME=" + data};
    if (runtimeFolder) {
        fs::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        added.push_back("XDG_RUNTIME_DIR=" + runtime);
    }

    // Launcher words come first, so argv[0] is the launcher when there is one and the program
    // otherwise.
    std::vector<std::string> words = launcher;
    words.emplace_back(T55_TELMO);
    words.insert(words.end(), args.begin(), args.end());
    // These pointers reach into the strings of words, which must not change or go away before the
    // spawn call.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // No display, and the program's per-user folders inside the test's folder.
    std::vector<std::string> vars = ChildEnvironment(
        {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=", "SDL_VIDEODRIVER="}, added);
    std::vector<char*> envp = EnvironmentPointers(vars);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The directory changes in the child only. File actions run in order, so a relative errors
    // path is resolved inside folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // Searches PATH, so a launcher can be given by its bare name. Failure comes back as the return
    // value, not through errno.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? int(pid) : -1;
}

} // namespace

int StartTelmo(
    const std::string& folder, const std::vector<std::string>& args, const std::vector<std::string>& launcher)
{
    return Spawn(folder, args, launcher, true, "");
}

int RunTelmoWithoutRuntimeFolder(const std::string& folder, const std::vector<std::string>& args,
    const std::string& errors, int timeoutSeconds)
{
    return WaitTelmo(Spawn(folder, args, {}, false, errors), timeoutSeconds);
}

// Reaps the child, so a process id gives its status once; a second call finds no such child and
// returns -1.
int WaitTelmo(int pid, int timeoutSeconds)
{
    // Catches a failed Spawn. It also matters because -1 would make waitpid take any child and
    // kill signal every process it may reach.
    if (pid <= 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_t(pid), &status, WNOHANG);
        // A child ended by a signal has no exit status and counts as -1, like a timeout.
        if (done == pid_t(pid))
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        // Checked after waitpid, so a child that has already ended still reports its status past
        // the deadline. After the kill, the blocking waitpid leaves no zombie behind.
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_t(pid), SIGKILL);
            ::waitpid(pid_t(pid), &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int RunTelmo(const std::string& folder, const std::vector<std::string>& args,
    const std::vector<std::string>& launcher, int timeoutSeconds)
{
    return WaitTelmo(StartTelmo(folder, args, launcher), timeoutSeconds);
}

} // namespace clitest
