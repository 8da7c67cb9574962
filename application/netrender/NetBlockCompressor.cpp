#include "application/netrender/NetBlockCompressor.h"

#include "application/netrender/NetHost.h"

#include <atomic>
#include <cstring>
#include <new>
#include <zlib.h>

namespace {

std::atomic<bool> gAvailable {true};

void PutU32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

uint32_t GetU32(const uint8_t* in)
{
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | uint32_t(in[3]);
}

} // namespace

void CNetBlockCompressor::AddRef()
{
    ++m_references;
}

void CNetBlockCompressor::Release()
{
    if (--m_references <= 0)
        delete this;
}

int32_t CNetBlockCompressor::Compress(
    const uint8_t* input, uint32_t length, uint8_t*& block, uint32_t& blockLength)
{
    block = nullptr;
    blockLength = 0;
    if (input == nullptr || length == 0)
        return 1;
    uLongf packed = compressBound(length);
    auto* out = new (std::nothrow) uint8_t[kHeaderBytes + packed];
    if (out == nullptr)
        return 1;
    if (compress2(out + kHeaderBytes, &packed, input, length, Z_DEFAULT_COMPRESSION) != Z_OK
        || packed > UINT32_MAX - kHeaderBytes) {
        delete[] out;
        return 1;
    }
    blockLength = uint32_t(packed) + kHeaderBytes;
    PutU32(out, blockLength);
    PutU32(out + 4, kVersion);
    PutU32(out + 8, length);
    block = out;
    return 0;
}

int32_t CNetBlockCompressor::Decompress(
    const uint8_t* block, uint32_t size, uint32_t room, uint8_t*& output, uint32_t& outputLength)
{
    output = nullptr;
    outputLength = 0;
    if (block == nullptr || size < kHeaderBytes)
        return 1;
    const uint32_t total = GetU32(block);
    const uint32_t version = GetU32(block + 4);
    const uint32_t length = GetU32(block + 8);
    if (version != kVersion || total != size || length == 0 || length > room)
        return 1;
    auto* out = new (std::nothrow) uint8_t[length];
    if (out == nullptr)
        return 1;
    uLongf unpacked = length;
    if (uncompress(out, &unpacked, block + kHeaderBytes, size - kHeaderBytes) != Z_OK || unpacked != length) {
        delete[] out;
        return 1;
    }
    output = out;
    outputLength = length;
    return 0;
}

CNetBlockCompressor* LoadBlockCompressor()
{
    if (!gAvailable)
        return nullptr;
    auto* compressor = new (std::nothrow) CNetBlockCompressor;
    if (compressor != nullptr)
        compressor->AddRef();
    return compressor;
}

void SetBlockCompressorAvailable(bool available)
{
    gAvailable = available;
}
