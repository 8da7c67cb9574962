// The program's start and end seen from outside: one copy per user (a second one hands its command
// line over and ends), paging files of their own for copies that run at once, stale paging files
// reused, and every start-up step that fails ending the process cleanly. Each copy runs without a
// display, with the runtime, per-user and temporary folders the test gives it; the copies that must
// stay running are the test build of the program, which lingers until it is asked to end.
#include "application/shell/TelmoApp.h"
#include "tests/application/shell/ChildEnvironment.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Exit status of a copy that AddressSanitizer stopped.
constexpr int kSanitizerExit = 86;
// A copy without a display that keeps running until it is asked to end.
const std::vector<std::string> kLinger {"T55_LINGER=1"};

// The folders one copy runs with: its runtime folder (where the hand-over lies), per-user store and
// temporary folder (where the paging files lie).
struct SFolders {
    std::string runtime;
    std::string data;
    std::string temp;
};

// One copy of a program, started in folder with its standard error in log.
class CCopy {
public:
    CCopy(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
        const SFolders& folders, const std::string& log, const std::vector<std::string>& extra = {})
        : m_log(log)
    {
        std::vector<std::string> words {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> added = {"XDG_RUNTIME_DIR=" + folders.runtime,
            "XDG_DATA_HOME=" + folders.data, "TMPDIR=" + folders.temp,
            "ASAN_OPTIONS=detect_leaks=1:handle_sigill=1:exitcode=" + std::to_string(kSanitizerExit)};
        added.insert(added.end(), extra.begin(), extra.end());
        std::vector<std::string> vars
            = ChildEnvironment({"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=",
                                   "TMPDIR=", "ASAN_OPTIONS=", "T55_FAIL_STEP="},
                added);
        std::vector<char*> envp = EnvironmentPointers(vars);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CCopy()
    {
        if (Running()) {
            ::kill(m_pid, SIGKILL);
            Wait(10);
        }
    }
    CCopy(const CCopy&) = delete;
    CCopy& operator=(const CCopy&) = delete;

    bool Running()
    {
        if (m_pid <= 0 || m_done)
            return false;
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
            Finish_(status);
        return !m_done;
    }
    // The exit status, or -1 when the copy did not end within the time (it is killed then).
    int Wait(int seconds)
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Running()) {
            if (Clock::now() > end) {
                ::kill(m_pid, SIGKILL);
                int status = 0;
                ::waitpid(m_pid, &status, 0);
                m_done = true;
                m_exit = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_exit;
    }
    // Asks the copy to end, as the session's end does.
    int End(int seconds)
    {
        if (Running())
            ::kill(m_pid, SIGTERM);
        return Wait(seconds);
    }
    std::string Log() const
    {
        std::ifstream in(m_log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void Finish_(int status)
    {
        m_done = true;
        m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_log;
    pid_t m_pid = -1;
    bool m_done = false;
    int m_exit = -1;
};

bool WaitFor(const std::vector<std::string>& paths, int seconds)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool all = true;
        for (const std::string& p : paths)
            all = all && fs::exists(fs::symlink_status(p));
        if (all)
            return true;
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class ProgramRun : public testing::Test {
protected:
    // The folders of copy n; copies of one n share their runtime folder, all share the temporary one.
    SFolders Folders(int n)
    {
        const std::string runtime = m_root / ("runtime" + std::to_string(n));
        fs::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        fs::create_directories(m_root / "data");
        fs::create_directories(m_root / "temp");
        return {runtime, m_root / "data", m_root / "temp"};
    }
    std::string Temp(const std::string& name) const { return m_root / "temp" + "/" + name; }
    std::string Spool(int n) const { return Temp("t5spool" + std::to_string(n) + ".tmp"); }
    std::string Socket(const SFolders& f) const { return f.runtime + "/" + CTelmoApp::kName + "/handover"; }
    std::string LogPath(const std::string& name) const { return m_root / (name + ".log"); }
    // The paging files left in the temporary folder.
    std::vector<std::string> SpoolFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_root / "temp"))
            if (e.path().filename().string().rfind("t5spool", 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    }
    // A copy of Telmo55 running its loop with copy n's folders.
    std::unique_ptr<CCopy> StartRunning(int n, const std::string& name, const std::vector<int>& spools)
    {
        const SFolders f = Folders(n);
        auto copy = std::make_unique<CCopy>(
            T55_TEST_TELMO, std::vector<std::string>(), m_root.Path(), f, LogPath(name), kLinger);
        std::vector<std::string> ready {Socket(f)};
        for (const int s : spools)
            ready.push_back(Spool(s));
        EXPECT_TRUE(WaitFor(ready, 60)) << name << ":\n" << copy->Log();
        return copy;
    }
    static void ExpectCleanLog(const CCopy& copy, const std::string& what)
    {
        const std::string log = copy.Log();
        EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << what << ":\n" << log;
        EXPECT_EQ(log.find("runtime error"), std::string::npos) << what << ":\n" << log;
    }

    ScratchFolder m_root;
};

TEST_F(ProgramRun, SecondCopyHandsItsCommandLineOverAndEnds)
{
    std::ofstream(m_root / "a scene.qv5") << "scene";
    auto first = StartRunning(1, "first", {0, 1, 2});
    const SFolders f = Folders(1);
    for (const std::vector<std::string>& args :
        {std::vector<std::string> {"a scene.qv5"}, std::vector<std::string>()}) {
        CCopy second(T55_TELMO, args, m_root.Path(), f, LogPath("second"));
        EXPECT_EQ(second.Wait(60), 0) << second.Log();
        ExpectCleanLog(second, "second copy");
        EXPECT_TRUE(first->Running());
    }
    // The second copies never started a run of their own; the first took the file from its queue
    // and tells that it is no scene.
    EXPECT_EQ(SpoolFiles().size(), 3u);
    const std::string handed = m_root / "a scene.qv5";
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (first->Log().find(handed) == std::string::npos && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(first->Log().find(handed), std::string::npos) << first->Log();
    // Its exit status tells that a file it was given could not be rendered.
    EXPECT_EQ(first->End(60), 1) << first->Log();
    ExpectCleanLog(*first, "first copy");
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(Socket(f))));
}

TEST_F(ProgramRun, CopiesRunningAtOnceHaveTheirOwnPagingFiles)
{
    auto first = StartRunning(1, "first", {0, 1, 2});
    auto second = StartRunning(2, "second", {3, 4, 5});
    for (const int n : {0, 1, 2, 3, 4, 5}) {
        struct stat st { };
        ASSERT_EQ(::stat(Spool(n).c_str(), &st), 0) << n;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << n;
    }
    EXPECT_EQ(SpoolFiles().size(), 6u);
    EXPECT_EQ(second->End(60), 0) << second->Log();
    EXPECT_EQ(SpoolFiles().size(), 3u);
    EXPECT_TRUE(fs::exists(Spool(0)));
    EXPECT_EQ(first->End(60), 0) << first->Log();
    ExpectCleanLog(*first, "first copy");
    ExpectCleanLog(*second, "second copy");
    EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(ProgramRun, StalePagingFilesOfARunThatDiedAreRemovedAndReused)
{
    Folders(1);
    for (const int n : {0, 2})
        std::ofstream(Spool(n)) << "left by a run that died";
    auto copy = StartRunning(1, "copy", {0, 1, 2});
    // Fresh files under the old names: the first two empty, the third a paging file of the run.
    EXPECT_EQ(fs::file_size(Spool(0)), 0u);
    std::ifstream third(Spool(2));
    const std::string bytes((std::istreambuf_iterator<char>(third)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("left by a run"), std::string::npos);
    EXPECT_FALSE(fs::exists(Spool(3)));
    EXPECT_EQ(copy->End(60), 0) << copy->Log();
    ExpectCleanLog(*copy, "copy");
    EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(ProgramRun, EveryFailingStartUpStepEndsTheProcessCleanly)
{
    using EStep = CTelmoApp::EStartupStep;
    const SFolders f = Folders(1);
    for (const EStep step : {EStep::kPagingFiles, EStep::kResourceFile, EStep::kSplashFile,
             EStep::kSplashCanvas, EStep::kSplashSetUp, EStep::kSplashShown, EStep::kIntlSupport,
             EStep::kStartupTexts, EStep::kSceneSystem, EStep::kPaletteShadows, EStep::kPalettes,
             EStep::kHandOver, EStep::kMenuBar, EStep::kSplashHidden, EStep::kDesktopConsole}) {
        const std::string name = "step" + std::to_string(int(step));
        CCopy copy(T55_TEST_TELMO, {}, m_root.Path(), f, LogPath(name),
            {"T55_FAIL_STEP=" + std::to_string(int(step))});
        EXPECT_EQ(copy.Wait(120), 1) << name << ":\n" << copy.Log();
        ExpectCleanLog(copy, name);
        EXPECT_TRUE(SpoolFiles().empty()) << name;
        // Without its desktop console the program stops fatally at once, leaving its hand-over socket to
        // the next copy, which takes it over as a dead copy's.
        if (step != EStep::kDesktopConsole)
            EXPECT_FALSE(fs::exists(fs::symlink_status(Socket(f)))) << name;
        else
            EXPECT_NE(copy.Log().find("Creation of the desktop console failed."), std::string::npos)
                << copy.Log();
    }
}

} // namespace
