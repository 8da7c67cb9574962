/*
 * Reads a message as a state machine that keeps its place between calls, so a message may arrive
 * split at any byte. Begin picks the first stage, and Continue then runs stages until the message
 * is complete, the socket has nothing more or the call's budget is spent. Plain blocks go straight
 * into their buffer, while packed ones pass chunk by chunk through m_chunk and the shared codec.
 * Completion leaves the reader in its reading state until Reset or the next Begin.
 */
#include "application/netrender/NetBlockReader.h"

#include "application/netrender/NetBlockCompressor.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetProtocol.h"
#include "application/netrender/NetSocket.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/Timer.h"

#include <algorithm>
#include <memory>

namespace {

// Bytes one call takes at most, so that a fast peer does not keep the others waiting either.
constexpr uint32_t kBudgetBytes = 16 * CNetSocket::kPieceBytes;

[[noreturn]] void Broken()
{
    throw netsocket_runtime_error("CNetBlockReader : broken block");
}

} // namespace

void CNetBlockReader::Begin(uint32_t tag, uint32_t words, uint32_t blocks, uint32_t blockBytesAtMost)
{
    T55_ASSERT(words <= kWordsAtMost && blocks <= kBlocksAtMost);
    Reset();
    m_reading = true;
    m_tag = tag;
    m_wordCount = words;
    m_blockCount = blocks;
    m_atMost = blockBytesAtMost;
    // A message without words starts at its first block, and one with neither is complete at the
    // first Continue.
    m_stage = words != 0 ? EStage::kWord : blocks != 0 ? EStage::kSize : EStage::kDone;
    m_start = CTimer::MilliSeconds();
    m_last = m_start;
}

void CNetBlockReader::Reset()
{
    m_reading = false;
    m_tag = 0;
    m_stage = EStage::kDone;
    m_part = 0;
    m_wordBytes = 0;
    // Swapping with an empty vector gives the memory back, which clear() would not have to do.
    for (std::vector<uint8_t>& block : m_blocks)
        std::vector<uint8_t>().swap(block);
    std::vector<uint8_t>().swap(m_chunk);
    m_size = 0;
    m_chunkLength = 0;
    m_moved = 0;
}

bool CNetBlockReader::Continue(CNetSocket& socket)
{
    T55_ASSERT(m_reading);
    const uint64_t movedBefore = m_moved;
    uint32_t budget = kBudgetBytes;
    while (m_stage != EStage::kDone && budget != 0) {
        switch (m_stage) {
        case EStage::kWord:
            if (TakeWord_(socket, budget)) {
                m_words[m_part] = net::GetBigEndian32(m_word);
                if (++m_part == m_wordCount) {
                    // m_part counts words first and blocks afterwards, so it restarts here.
                    m_part = 0;
                    m_stage = m_blockCount != 0 ? EStage::kSize : EStage::kDone;
                }
            }
            break;
        case EStage::kSize:
            if (TakeWord_(socket, budget)) {
                m_size = net::GetBigEndian32(m_word);
                // Refused before any byte of the block is taken, since the size comes from the
                // peer.
                if (m_size > m_atMost)
                    throw netsocket_runtime_error("CNetBlockReader : block too large");
                m_stage = EStage::kType;
            }
            break;
        case EStage::kType:
            if (TakeWord_(socket, budget)) {
                const uint32_t type = net::GetBigEndian32(m_word);
                if (type == 1 && BlockCompressor() == nullptr)
                    throw netsocket_runtime_error("CNetBlockReader : no codec for a packed block");
                if (type > 1)
                    throw netsocket_runtime_error("CNetBlockReader : unknown block type");
                if (type == 1)
                    m_stage = EStage::kTotal;
                else if (m_size == 0)
                    NextPart_();
                else
                    m_stage = EStage::kPlain;
            }
            break;
        case EStage::kPlain: {
            std::vector<uint8_t>& block = m_blocks[m_part];
            // The buffer's size is the number of bytes already received, so the difference is what
            // remains after earlier calls.
            if (TakeBytes_(socket, block, m_size - uint32_t(block.size()), budget))
                NextPart_();
            break;
        }
        case EStage::kTotal:
            if (TakeWord_(socket, budget)) {
                // A packed block repeats its unpacked size after the type word, and both must
                // agree because m_size bounds the unpacking.
                if (net::GetBigEndian32(m_word) != m_size)
                    Broken();
                if (m_size == 0)
                    NextPart_();
                else
                    m_stage = EStage::kChunkLength;
            }
            break;
        case EStage::kChunkLength:
            if (TakeWord_(socket, budget)) {
                m_chunkLength = net::GetBigEndian32(m_word);
                if (!ChunkLengthAccepted(m_chunkLength))
                    Broken();
                m_chunk.clear();
                m_stage = EStage::kChunk;
            }
            break;
        case EStage::kChunk:
            if (TakeBytes_(socket, m_chunk, m_chunkLength - uint32_t(m_chunk.size()), budget))
                Unpack_();
            break;
        case EStage::kDone:
            break;
        }
    }
    // A complete message returns before the pace check, so it is never rejected for having been
    // slow.
    if (m_stage == EStage::kDone)
        return true;
    CheckPace_(movedBefore);
    return false;
}

bool CNetBlockReader::TakeWord_(CNetSocket& socket, uint32_t& budget)
{
    // Bytes of a partly received word stay in m_word: after 3 of 4, the next call asks for just 1.
    const uint32_t got = socket.ReadAvailable(m_word + m_wordBytes, 4 - m_wordBytes);
    m_moved += got;
    m_wordBytes += got;
    // Zero bytes end the pass by emptying the budget. A word may be larger than the budget left,
    // so the subtraction is clamped to keep it from wrapping.
    budget = got == 0 ? 0 : budget - std::min(budget, got);
    if (m_wordBytes < 4)
        return false;
    m_wordBytes = 0;
    return true;
}

bool CNetBlockReader::TakeBytes_(
    CNetSocket& socket, std::vector<uint8_t>& into, uint32_t count, uint32_t& budget)
{
    const size_t at = into.size();
    const uint32_t want = std::min({count, budget, CNetSocket::kPieceBytes});
    into.resize(at + want);
    const uint32_t got = socket.ReadAvailable(into.data() + at, want);
    // Cut back to what really came, as callers work out the remainder from this size.
    into.resize(at + got);
    m_moved += got;
    budget = got == 0 ? 0 : budget - got;
    // False also when count exceeded one piece; the loop in Continue then comes back to the same
    // stage while budget remains.
    return got == count;
}

void CNetBlockReader::NextPart_()
{
    m_stage = ++m_part == m_blockCount ? EStage::kDone : EStage::kSize;
}

void CNetBlockReader::Unpack_()
{
    std::vector<uint8_t>& block = m_blocks[m_part];
    const uint32_t got = uint32_t(block.size());
    CNetBlockCompressor* compressor = BlockCompressor();
    if (compressor == nullptr)
        throw netsocket_runtime_error("CNetBlockReader : no codec for a packed block");
    // The room passed is what the block still misses: with m_size 100 and 60 bytes unpacked, a
    // chunk announcing more than 40 fails.
    uint32_t length = 0;
    const std::unique_ptr<uint8_t[]> unpacked
        = UnpackBlockChunk(*compressor, m_chunk.data(), m_chunkLength, m_size - got, length);
    if (unpacked == nullptr)
        Broken();
    block.insert(block.end(), unpacked.get(), unpacked.get() + length);
    // Equality is enough to detect the end: each accepted chunk adds at least one byte and cannot
    // go past m_size.
    if (block.size() == m_size)
        NextPart_();
    else
        m_stage = EStage::kChunkLength;
}

void CNetBlockReader::CheckPace_(uint64_t movedBefore)
{
    const uint32_t now = CTimer::MilliSeconds();
    if (m_moved != movedBefore)
        m_last = now;
    // Unsigned differences stay right when the millisecond counter wraps around.
    const uint32_t waited = now - m_last;
    const uint32_t running = now - m_start;
    // The average since Begin counts, not the current speed: after 30 seconds, 30 times the
    // minimum rate must have arrived. The product is taken in 64 bits so that it cannot overflow.
    const bool trickling = running > CNetSocket::kTimeoutMilliSeconds
        && m_moved < uint64_t(running) * CNetSocket::kMinimumBytesPerSecond / 1000;
    if (waited > CNetSocket::kTimeoutMilliSeconds || trickling)
        throw netsocket_timeout_error("CNetBlockReader : the peer sends too slowly");
}
