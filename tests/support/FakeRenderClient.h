// A scripted render client for the network tests, written against the wire protocol alone (no code
// of the program's socket layer). On its own thread it listens on the notification and command ports
// of its address, serves one server at a time after the handshake on each connection, and answers
// 'GODI', 'SODA', 'SSTD', 'GSRT', 'RESS' and 'CLCL' as a render client does; on UDP it answers
// 'WHOS', 'RUTH' and 'GETS' and it can announce itself with 'IJST'. The script makes it misbehave.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CFakeRenderClient {
public:
    struct SScript {
        std::string name = "fake";
        // The number it presents in the handshake.
        uint32_t handshakeProtocol = 1540;
        // The number after the code of its notifications.
        uint32_t notificationProtocol = 1540;
        // Its compression flag in the handshake; it packs blocks of 256 bytes and more when both can.
        bool compress = true;
        // The 'GSRT' result stops after half its bytes and the client goes silent.
        bool stallInResult = false;
        // The 'GSRT' result goes plain, one byte every 50 milliseconds.
        bool trickleResult = false;
        // A step ends with 'STCL' instead of 'STDN'.
        bool giveUpStep = false;
        // 'RESS' is answered 'SSRR' while a step runs.
        bool refuseSplit = false;
        // The value of its 'IMHR' answers.
        uint32_t availability = 2;
        // Each step reports progress ('STPG' with this word and the step's parameters) before it ends.
        uint32_t progress = 0;
        // Steps (counted from 1 in the order received) it keeps until the next 'RESS', which it
        // answers before it ends the step with 'STDN'.
        std::vector<int> heldSteps;
        // While it keeps a step it reports progress every 20 milliseconds.
        bool progressWhileHeld = false;
        // From the step of that number (counted from 1) on it says nothing more, its connections
        // open: no progress, no result, no answer to any command. 0: never.
        int silentFromStep = 0;
        // A 'RESS' for a step it keeps is answered with the 'SSPL' header and the first block's
        // size, sent at once, and then it says nothing more.
        bool silentInSplit = false;
        // A 'RESS' for a step it keeps is never answered; it goes on keeping the step.
        bool ignoreSplits = false;
        // Runs on its thread before each 'STDN' it sends (a test moves its clock there, so that the
        // step takes that long).
        std::function<void()> beforeDone;
        // The identifier of the source it holds when its first session begins.
        std::vector<uint8_t> heldSourceId;
        // A network namespace (a path such as "/run/netns/name") its sockets are made in; empty for
        // the caller's own.
        std::string netNamespace;
        std::vector<uint8_t> result = std::vector<uint8_t>(40, 7);
        // The two blocks of its 'SSPL' answers: the part it keeps and the part it hands back.
        std::vector<uint8_t> splitKept = std::vector<uint8_t>(8, 1);
        std::vector<uint8_t> splitAdded = std::vector<uint8_t>(8, 2);
    };

    // address: IPv4 in network order.
    CFakeRenderClient(uint32_t address, SScript script);
    CFakeRenderClient(const CFakeRenderClient&) = delete;
    CFakeRenderClient& operator=(const CFakeRenderClient&) = delete;
    ~CFakeRenderClient();

    // Binds its ports (in its namespace) and starts its thread; false when a port cannot be bound.
    bool Start();
    void Stop();

    // 'IJST' to the configured broadcast address at the announcement port.
    bool Announce();

    // What it has seen so far.
    std::vector<uint32_t> Commands() const;
    std::vector<uint8_t> SourceId() const;
    std::vector<uint8_t> Source() const;
    std::vector<std::vector<uint8_t>> Steps() const;
    // The server's name from the last command connection's handshake.
    std::string ServerName() const;
    // Connections served so far.
    int Sessions() const { return m_sessions; }
    // Bytes of results trickled so far.
    int TrickledBytes() const { return m_trickled; }

private:
    void Main_();
    void Serve_(int notification, int command);
    void AnswerDatagram_();
    bool Bind_();
    // Runs a call on a thread that has joined the client's namespace.
    template<typename Call> bool InNamespace_(Call call);

    uint32_t m_address;
    SScript m_script;
    int m_notifyListen = -1;
    int m_commandListen = -1;
    int m_udp = -1;
    // The port its answers go to, taken at Start (its thread reads no configuration).
    uint16_t m_commandPort = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_sessions {0};
    std::atomic<int> m_trickled {0};
    int m_stepsReceived = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_commands;
    std::vector<uint8_t> m_sourceId;
    std::vector<uint8_t> m_source;
    std::vector<std::vector<uint8_t>> m_steps;
    std::string m_serverName;
};
