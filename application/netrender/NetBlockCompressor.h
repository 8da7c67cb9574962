// The block codec of network transfers, over zlib: a compressed block is a 12-byte big-endian header
// (total length with the header, format version 1, uncompressed length) and the codec's bytes. One
// process-wide instance lives while networking is started; without it every block goes plain.
#pragma once

#include <cstdint>
#include <memory>

class CNetBlockCompressor {
public:
    static constexpr uint32_t kHeaderBytes = 12;
    static constexpr uint32_t kVersion = 1;

    CNetBlockCompressor() = default;
    CNetBlockCompressor(const CNetBlockCompressor&) = delete;
    CNetBlockCompressor& operator=(const CNetBlockCompressor&) = delete;

    virtual void AddRef();
    // Deletes the object when the last reference goes.
    virtual void Release();
    // 0 with a new block (owned by the caller, freed with delete[]) and its total length; 1 for no
    // input, a zero length, no memory or a codec failure.
    virtual int32_t Compress(const uint8_t* input, uint32_t length, uint8_t*& block, uint32_t& blockLength);
    // 0 with the data (owned by the caller, freed with delete[]) and its length; 1 for a version other
    // than 1, a header whose lengths disagree with size, an uncompressed length above room, or bytes
    // that do not decompress to exactly that length.
    virtual int32_t Decompress(
        const uint8_t* block, uint32_t size, uint32_t room, uint8_t*& output, uint32_t& outputLength);

protected:
    virtual ~CNetBlockCompressor() = default;

private:
    int32_t m_references = 0;
};

// A compressor with one reference taken, or null when compression is off on this machine.
CNetBlockCompressor* LoadBlockCompressor();
// For tests: false makes LoadBlockCompressor find none, as on a machine without the codec.
void SetBlockCompressorAvailable(bool available);
// The instance of the running networking, or null.
CNetBlockCompressor* BlockCompressor();

// The receiving side of a packed block, shared by the waiting and the non-waiting reader. A chunk
// length is taken only from a header's size up to the longest chunk a sender makes, before any byte
// of the chunk is read.
bool ChunkLengthAccepted(uint32_t length);
// One chunk of a packed block that still misses `missing` bytes, unpacked by compressor; null for a
// chunk that does not decompress within that room.
std::unique_ptr<uint8_t[]> UnpackBlockChunk(CNetBlockCompressor& compressor, const uint8_t* chunk,
    uint32_t length, uint32_t missing, uint32_t& unpackedLength);
