// A message of a peer read over many passes without ever waiting: first a number of words, then a
// number of sized blocks (a size word, then a data block of that many bytes, plain or packed, as
// CNetSocket::SendBlock writes it), taken from a socket as far as its bytes have come. Each block is
// bounded before anything of it is read, and its room grows with the bytes that arrived. A message
// that has gone 20 seconds on the application's clock without a byte, or has run 20 seconds without
// keeping up the socket's minimum rate, is given up: the peer sends too slowly.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CNetSocket;

class CNetBlockReader {
public:
    static constexpr uint32_t kWordsAtMost = 2;
    static constexpr uint32_t kBlocksAtMost = 2;

    // Idle: nothing is being read.
    CNetBlockReader() = default;

    // Starts a message of that many words and blocks (each at most its bound) under the caller's tag;
    // the clock of the message starts now.
    void Begin(uint32_t tag, uint32_t words, uint32_t blocks, uint32_t blockBytesAtMost);
    // Back to idle, the bytes read dropped.
    void Reset();
    bool Reading() const { return m_reading; }
    uint32_t Tag() const { return m_tag; }

    // Reads what has arrived of the message on socket, at most about a megabyte a call, and true once
    // it is complete. A closed connection, a block larger than its bound and a broken block fail with
    // netsocket_runtime_error, a peer too slow with netsocket_timeout_error.
    bool Continue(CNetSocket& socket);

    // The parts of a complete message.
    uint32_t Word(uint32_t index) const { return m_words[index]; }
    const std::vector<uint8_t>& Block(uint32_t index) const { return m_blocks[index]; }
    // The block's bytes taken out, leaving it empty.
    std::vector<uint8_t> TakeBlock(uint32_t index) { return std::move(m_blocks[index]); }

private:
    enum class EStage { kWord, kSize, kType, kPlain, kTotal, kChunkLength, kChunk, kDone };

    // Takes what has come of the next 4-byte word into m_word; true once it is whole.
    bool TakeWord_(CNetSocket& socket, uint32_t& budget);
    // Takes what has come of count bytes into the end of into, from the byte at; true once whole.
    bool TakeBytes_(CNetSocket& socket, std::vector<uint8_t>& into, uint32_t count, uint32_t& budget);
    // The stage after a part is whole.
    void NextPart_();
    void Unpack_();
    void CheckPace_(uint64_t movedBefore);

    bool m_reading = false;
    uint32_t m_tag = 0;
    uint32_t m_wordCount = 0;
    uint32_t m_blockCount = 0;
    uint32_t m_atMost = 0;
    EStage m_stage = EStage::kDone;
    uint32_t m_part = 0;
    uint8_t m_word[4] = {};
    uint32_t m_wordBytes = 0;
    uint32_t m_words[kWordsAtMost] = {};
    std::vector<uint8_t> m_blocks[kBlocksAtMost];
    // The block being read: its announced size, and for a packed one the chunk on its way.
    uint32_t m_size = 0;
    std::vector<uint8_t> m_chunk;
    uint32_t m_chunkLength = 0;
    // The message's clock: when it began, when a byte last came, and the bytes so far.
    uint32_t m_start = 0;
    uint32_t m_last = 0;
    uint64_t m_moved = 0;
};
