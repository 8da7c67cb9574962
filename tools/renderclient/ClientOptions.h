// What a render client is told at its start: where it listens, the name it presents, where it keeps a
// job's source and the largest source it takes, how long it waits for a silent server, and the two
// behaviours the tests ask for.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct SClientOptions {
    // The default bound of a source: more than any scene the program writes.
    static constexpr uint32_t kSourceBytesAtMost = 1u << 30;

    // The local address its sockets bind (network order; 0: every local address).
    uint32_t address = 0;
    // The host name it presents (empty: the machine's).
    std::string name;
    // The folder the received source is kept in.
    std::string workFolder;
    // A server announcing a larger source is not served.
    uint32_t sourceBytesAtMost = kSourceBytesAtMost;
    // A session whose server sends no command for this many seconds (of the application's clock)
    // while no step runs is ended, so that a server that went away or stays silent frees the client
    // for the next one; while a step runs, TCP keep-alive finds a server that vanished in about as
    // long.
    uint32_t idleSeconds = 20;
    // Where it tells what it refused and why; null for nowhere.
    FILE* messages = stderr;
    // When not 0: the process ends abruptly on receiving this step (counted from 1), as a machine that
    // goes down in the middle of its work.
    int32_t exitAtStep = 0;
    // The first step received pauses after its first band until a split is asked for.
    bool holdFirstStep = false;
};
