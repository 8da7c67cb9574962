// Takes the input as what a peer of network rendering may send: a compressed block for the block
// codec, a discovery datagram and a stored client record. Each must be refused or read within its
// bounds.
#include "application/netrender/Client.h"
#include "application/netrender/NetBlockCompressor.h"
#include "application/netrender/NetProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNetBlockCompressor* const compressor = LoadBlockCompressor();
    if (compressor != nullptr && size <= UINT32_MAX) {
        uint8_t* out = nullptr;
        uint32_t length = 0;
        if (compressor->Decompress(data, uint32_t(size), 16000, out, length) == 0)
            delete[] out;
    }
    uint8_t datagram[net::kDatagramBytes] = {};
    if (size != 0)
        std::memcpy(datagram, data, std::min(size, sizeof datagram));
    const net::SDatagram d = net::SDatagram::Decode(datagram);
    if (std::strlen(d.text) >= net::kDatagramTextBytes)
        __builtin_trap();
    uint8_t record[CClient::kRecordBytes] = {};
    if (size != 0)
        std::memcpy(record, data, std::min(size, sizeof record));
    CClient client;
    LoadClientRecord(record, client);
    if (std::strlen(client.Name()) >= CClient::kNameBytes)
        __builtin_trap();
    return 0;
}
