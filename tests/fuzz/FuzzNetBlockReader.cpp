// Takes the input as what a render client sends the job server: the first byte chooses the message's
// words and blocks and the blocks' bound, the rest comes through a real pair of connected sockets in
// pieces of the second byte's size, and the reader takes it a pass at a time as the job's polling
// thread does. It must end with a whole message within its bound or with a refusal, never waiting.
#include "application/netrender/NetBlockReader.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "application/netrender/NetSocket.h"

#include <algorithm>
#include <cstdint>

namespace {

// More than a socket's buffer takes at once is not sent whole.
constexpr size_t kInputAtMost = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        NetStartup();
        return true;
    }();
    static_cast<void>(started);
    if (size < 2 || size > kInputAtMost)
        return 0;
    CNetSocket peer;
    CNetSocket local;
    if (!CNetSocket::MakePair(peer, local))
        return 0;
    const uint32_t words = data[0] % 3;
    const uint32_t blocks = (data[0] >> 2) % 3;
    const uint32_t atMost = (data[0] & 0x40) != 0 ? 70000 : 300;
    const size_t piece = size_t(data[1]) + 1;
    CNetBlockReader reader;
    reader.Begin(1, words, blocks, atMost);
    try {
        bool whole = false;
        for (size_t at = 2; at < size && !whole; at += piece) {
            peer.write_data(data + at, uint32_t(std::min(piece, size - at)));
            whole = reader.Continue(local);
        }
        peer.Close();
        while (!whole)
            whole = reader.Continue(local);
        for (uint32_t b = 0; b < blocks; ++b)
            if (reader.Block(b).size() > atMost)
                __builtin_trap();
    } catch (const netsocket_runtime_error&) {
    }
    return 0;
}
