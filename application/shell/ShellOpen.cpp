/*
 * Screens a target and starts a separate process to open it. ShellOpen passes its target through
 * ShellOpenAllowed before calling the launcher held in s_launcher; OpenFileWithShell calls that
 * launcher without this check. The default launcher ends in ShellLaunch, which tests the name
 * again with PlainTarget. Both entry points share s_launcher, so replacing it changes both.
 */
#include "application/shell/ShellOpen.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kOpener = "xdg-open";
// The folder of the program's help documents, in the application's folder.
constexpr const char* kHelpFolder = "Help/";

int32_t LaunchOpener(const char* target)
{
    return ShellLaunch(kOpener, target);
}

ShellLauncher s_launcher = &LaunchOpener;

// The prefix must be given in lower case, since only the text is lowered. A text shorter than the
// prefix ends the loop at its terminating null, which matches no prefix character.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix)
            return false;
    return true;
}

// A scheme ("name:" with a letter first, then letters, digits, "+", "-" or ".") opens the text.
bool HasScheme(const char* text)
{
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    const char* p = text + 1;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.')
        ++p;
    return *p == ':';
}

// Names the opener could take for one of its own options, or that hold control characters.
bool PlainTarget(const char* text)
{
    if (text[0] == '\0' || text[0] == '-')
        return false;
    // The cast keeps UTF-8 bytes from 0x80 up out of the control range where char is signed.
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return false;
    return true;
}

// Both paths are canonical: no "..", no links, no trailing "/".
bool InsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    // Paths are compared by whole components, not characters: "/app/Helpers/a" is not inside
    // "/app/Help". The folder itself is refused too, because nothing of the file is left after the
    // match.
    const auto [f, d] = std::mismatch(file.begin(), file.end(), folder.begin(), folder.end());
    return d == folder.end() && f != file.end();
}

std::string HelpFolder()
{
    CFileSp spec;
    CApplCore* appl = CApplCore::appl_;
    // An empty result makes ShellOpenAllowed refuse files, while web addresses still pass.
    if (!appl || appl->ResolveApplRelative(kHelpFolder, spec) != kErrNone)
        return std::string();
    return spec.Name();
}

} // namespace

bool ShellOpenAllowed(const char* target, const std::string& helpFolder)
{
    if (!target || !PlainTarget(target))
        return false;
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://"))
        return target[std::strcspn(target, ":") + 3] != '\0';
    if (HasScheme(target) || target[0] != '/' || helpFolder.empty())
        return false;
    std::error_code ec;
    // Resolving links and ".." first is what lets InsideFolder compare real locations; a missing
    // file sets ec and is refused.
    const std::filesystem::path real = std::filesystem::canonical(target, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec))
        return false;
    const std::filesystem::path folder = std::filesystem::canonical(helpFolder, ec);
    return !ec && InsideFolder(real, folder);
}

int32_t ShellLaunch(const char* program, const char* target)
{
    if (!program || !target || !PlainTarget(target))
        return kErrNotFound;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    // Each init that succeeded needs its destroy, so a failure of the second one releases the
    // first before returning.
    if (posix_spawn_file_actions_init(&actions) != 0)
        return kErrNotFound;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return kErrNotFound;
    }
    // The opener neither reads our input nor keeps our files, sockets or locks.
    sigset_t none;
    // Blocked and ignored signals survive an exec. The empty mask and the default SIGPIPE give the
    // opener a normal start whatever this process has set.
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // The chain stops at the first failure, and the spawn is then skipped. File actions run in the
    // order added.
    bool ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0
        && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0
        && posix_spawnattr_setsigmask(&attributes, &none) == 0
        && posix_spawnattr_setsigdefault(&attributes, &defaults) == 0
        && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t child = 0;
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(target), nullptr};
    ready = ready && posix_spawnp(&child, program, &actions, &attributes, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (!ready)
        return kErrNotFound;
    // The opener may stay until the viewer it started closes: it is reaped without waiting here.
    std::thread([child] {
        // A child that is never waited for stays a zombie. The thread holds its own copy of the
        // process id because the function has returned by then, and a wait interrupted by a signal
        // is repeated.
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return kErrNone;
}

ShellLauncher SetShellLauncher(ShellLauncher launcher)
{
    const ShellLauncher previous = s_launcher;
    s_launcher = launcher ? launcher : &LaunchOpener;
    return previous;
}

int32_t ShellOpen(const char* file)
{
    if (!ShellOpenAllowed(file, HelpFolder()))
        return kErrNotFound;
    return s_launcher(file) == kErrNone ? kErrNone : kErrNotFound;
}

int32_t OpenFileWithShell(const CFileSp& file)
{
    CAppl* appl = CAppl::Appl();
    const bool wasBusy = appl && appl->PointerBusy();
    if (appl && !wasBusy)
        appl->SetPointerBusy();
    // The pointer is reset below only if this call made it busy, so a caller's own busy state
    // outlasts the call.
    const int32_t r = file.IsEmpty() ? kErrNotFound : s_launcher(file.Name());
    if (appl && !wasBusy)
        appl->SetPointerReady();
    return r == kErrNone ? kErrNone : kErrNotFound;
}
