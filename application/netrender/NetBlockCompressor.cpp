/*
 * Packs a buffer into one self-describing block and unpacks it again, with reference counting for
 * the shared codec object. Compress and Decompress clear their outputs first and set them only on
 * success, so a failure leaves nothing to free. The last two functions serve a reader of chunks:
 * one vets a chunk's length before it is read, the other unpacks it within the room left.
 */
#include "application/netrender/NetBlockCompressor.h"

#include "application/netrender/NetHost.h"
#include "application/netrender/NetProtocol.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <zlib.h>

namespace {

std::atomic<bool> gAvailable {true};

} // namespace

void CNetBlockCompressor::AddRef()
{
    ++m_references;
}

void CNetBlockCompressor::Release()
{
    // The count starts at zero, so an owner must have called AddRef before this;
    // LoadBlockCompressor does so.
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
    // The worst-case size for this input, so that data which does not shrink still fits behind the
    // header.
    uLongf packed = compressBound(length);
    auto* out = new (std::nothrow) uint8_t[kHeaderBytes + packed];
    if (out == nullptr)
        return 1;
    if (compress2(out + kHeaderBytes, &packed, input, length, Z_DEFAULT_COMPRESSION) != Z_OK
        || packed > UINT32_MAX - kHeaderBytes) {
        delete[] out;
        return 1;
    }
    // The stored total counts the header too: 100 packed bytes give 112.
    blockLength = uint32_t(packed) + kHeaderBytes;
    net::PutBigEndian32(out, blockLength);
    net::PutBigEndian32(out + 4, kVersion);
    net::PutBigEndian32(out + 8, length);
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
    const uint32_t total = net::GetBigEndian32(block);
    const uint32_t version = net::GetBigEndian32(block + 4);
    const uint32_t length = net::GetBigEndian32(block + 8);
    // Checked before allocating, so a header cannot make this reserve more than room bytes.
    if (version != kVersion || total != size || length == 0 || length > room)
        return 1;
    auto* out = new (std::nothrow) uint8_t[length];
    if (out == nullptr)
        return 1;
    uLongf unpacked = length;
    // Data that ends early can still unpack without error, hence the comparison with the announced
    // length.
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

bool ChunkLengthAccepted(uint32_t length)
{
    return length >= CNetBlockCompressor::kHeaderBytes && length <= net::kChunkMax;
}

std::unique_ptr<uint8_t[]> UnpackBlockChunk(CNetBlockCompressor& compressor, const uint8_t* chunk,
    uint32_t length, uint32_t missing, uint32_t& unpackedLength)
{
    uint8_t* unpacked = nullptr;
    unpackedLength = 0;
    // The room is the smaller of what the block still misses and the input limit of one chunk, so
    // a chunk cannot overrun its block.
    if (compressor.Decompress(chunk, length, std::min(missing, net::kChunkInput), unpacked, unpackedLength)
        != 0)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(unpacked);
}
