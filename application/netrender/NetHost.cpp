/*
 * Counts the users of networking in the process, loading the block compressor for the first and
 * releasing it after the last, and converts IPv4 addresses between text and network byte order.
 */
#include "application/netrender/NetHost.h"

#include "application/netrender/NetBlockCompressor.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex gUsersLock;
int32_t gUsers = 0;
// Written only by the first and last user, read by the network threads between.
std::atomic<CNetBlockCompressor*> gCompressor {nullptr};

} // namespace

void NetStartup()
{
    std::lock_guard<std::mutex> hold(gUsersLock);
    if (gUsers++ > 0)
        return;
    // A write to a connection the other side has closed then returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    gCompressor = LoadBlockCompressor();
}

void NetCleanup()
{
    std::lock_guard<std::mutex> hold(gUsersLock);
    // A cleanup without a startup changes nothing, so the count cannot fall below 0.
    if (gUsers == 0 || --gUsers > 0)
        return;
    // The pointer is taken out before the release, so BlockCompressor hands out null from then on.
    if (CNetBlockCompressor* compressor = gCompressor.exchange(nullptr))
        compressor->Release();
}

int32_t NetUsers()
{
    std::lock_guard<std::mutex> hold(gUsersLock);
    return gUsers;
}

CNetBlockCompressor* BlockCompressor()
{
    return gCompressor;
}

void LocalHostName(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    std::memset(buffer, 0, size);
    // One byte is held back, so a cut-off name is still terminated.
    if (gethostname(buffer, size - 1) != 0 || buffer[0] == '\0')
        std::snprintf(buffer, size, "%s", AddressToText(htonl(INADDR_LOOPBACK)).c_str());
    buffer[size - 1] = '\0';
}

std::string AddressToText(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr in {};
    in.s_addr = address;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

bool TextToAddress(const char* text, uint32_t& address)
{
    in_addr in {};
    if (text == nullptr || inet_pton(AF_INET, text, &in) != 1)
        return false;
    address = in.s_addr;
    return true;
}
