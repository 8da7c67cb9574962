// A t55renderclient program started by a test on a loopback address of the test's network namespace,
// with a work folder of its own; ended (SIGTERM, then waited for) with the object.
#pragma once

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the program as a child whose standard output feeds a pipe, so that a test can wait for what
// it prints. The constructor spawns it and keeps the read end, Ready reads that end until the word
// "ready" has come, and the destructor ends the child before closing it. If no pipe can be made,
// both members stay -1, Ready gives false and the destructor does nothing.
class CClientProcess {
public:
    CClientProcess(int last, const std::string& work, int exitAtStep = 0, bool holdFirstStep = false)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(T55_BINARY_DIR) + "/bin/t55renderclient";
        const std::string address = "127.0.0." + std::to_string(last);
        const std::string name = "client" + std::to_string(last);
        const std::string step = std::to_string(exitAtStep);
        std::vector<const char*> argv {program.c_str(), "--address", address.c_str(), "--name", name.c_str(),
            "--work", work.c_str(), "--exit-at-step", step.c_str(), "--hold-first-step",
            holdFirstStep ? "1" : "0", nullptr};
        // posix_spawn leaves the process number unspecified when it fails, so it is put back to -1
        // here.
        if (posix_spawn(
                &m_pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ)
            != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, the child's exit ends the stream and read returns 0
        // instead of blocking.
        close(out[1]);
        m_out = out[0];
    }
    ~CClientProcess()
    {
        // The guard matters: kill with -1 would signal every process the user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }
    CClientProcess(const CClientProcess&) = delete;
    CClientProcess& operator=(const CClientProcess&) = delete;

    // Waits, at most a minute, for the program to say it listens.
    bool Ready()
    {
        std::string said;
        // The text is gathered over several reads, as the word may come split, such as "rea" and
        // then "dy".
        while (m_pid > 0 && said.find("ready") == std::string::npos) {
            pollfd p {m_out, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0)
                return false;
            char bytes[64];
            const ssize_t n = read(m_out, bytes, sizeof bytes);
            if (n <= 0)
                return false;
            said.append(bytes, size_t(n));
        }
        return m_pid > 0;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};
