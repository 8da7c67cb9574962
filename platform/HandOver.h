// The single-copy hand-over between the copies of one program run by one user (the stand-in for
// finding the running copy's window and sending it WM_COPYDATA): a stream socket in a folder of the
// user's runtime folder, "$XDG_RUNTIME_DIR/<program>" with mode 0700. A copy that finds another one
// listening hands its command line over and ends; otherwise it listens itself. Both ends check that
// the peer runs as the same user. Functions return 0 or an errno value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CHandOverServer {
public:
    // Longest text accepted, its terminating zero included.
    static constexpr uint32_t kMaxText = 65536;
    // How long a peer may take to send its text, and how long a sender waits for the confirmation.
    static constexpr int kReceiveTimeoutMs = 2000;
    static constexpr int kConfirmTimeoutMs = 15000;

    CHandOverServer() = default;
    CHandOverServer(const CHandOverServer&) = delete;
    CHandOverServer& operator=(const CHandOverServer&) = delete;
    // Stops listening and removes the socket when it is still this one's.
    ~CHandOverServer();

    bool IsListening() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // One waiting hand-over: 0 with the text (empty for an empty command line) once the sender was
    // confirmed; EAGAIN when none waits; EPERM for a peer of another user, EMSGSIZE for a text over
    // kMaxText, EPROTO for a damaged or unfinished one: those are dropped unanswered. Never blocks
    // longer than kReceiveTimeoutMs.
    int Receive(std::string& text);

    // Either hands text over to the copy listening at socketPath (handedOver set) or, when no copy
    // listens there, starts listening itself. Copies starting at once agree through a lock file
    // beside the socket, so exactly one listens. A socket left by a copy that died is replaced.
    int HandOverOrListen(const std::string& socketPath, const std::string& text, bool& handedOver);

private:
    int Listen_(const std::string& socketPath);
    void Close_();

    int m_fd = -1;
    std::string m_path;
    // The socket file this object made, so that it never removes a successor's.
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};

namespace px {

// The hand-over socket of the program: "$XDG_RUNTIME_DIR/<program>/handover"; the folder is made
// with mode 0700 when missing and must be a folder (no link) of this user with no access for
// others. ENOENT without an absolute $XDG_RUNTIME_DIR, EPERM for a folder that fails the check,
// ENAMETOOLONG for a path a socket cannot have.
int HandOverSocketPath(const char* program, std::string& path);

// Sends text to the copy listening at socketPath and waits for its confirmation: 0 when confirmed;
// ECONNREFUSED or ENOENT when no copy listens; EPERM when the listener runs as another user;
// ETIMEDOUT without a confirmation.
int HandOverText(const std::string& socketPath, const std::string& text);

} // namespace px
