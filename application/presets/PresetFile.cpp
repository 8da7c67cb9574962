/*
 * Moves a list of owned block pointers to and from a stream, behind the header and a block count.
 * Write lets each block store itself and flushes at the end; Read empties the list, then has
 * ReadBlock pick a class by the type number and let the new block read its own body. Stream
 * failures around counts and blocks are turned into preset errors.
 */
#include "application/presets/PresetFile.h"

#include "application/presets/StreamSkip.h"

#include <memory>
#include <new>

CPresetFile::~CPresetFile()
{
    DeleteAllBlocks();
}

bool CPresetFile::AddBlock(CPresetBlock* block)
{
    if (!block)
        return false;
    try {
        m_blocks.push_back(block);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CPresetFile::GetFirstBlock(CPresetBlock*& block) const
{
    if (m_blocks.empty())
        return false;
    block = m_blocks.front();
    return true;
}

bool CPresetFile::RemoveFirstBlock()
{
    if (m_blocks.empty())
        return false;
    m_blocks.pop_front();
    return true;
}

bool CPresetFile::DeleteAllBlocks()
{
    for (CPresetBlock* block : m_blocks)
        delete block;
    m_blocks.clear();
    return true;
}

bool CPresetFile::Write()
{
    IPStream* stream = Stream();
    if (m_blocks.empty() || !stream)
        return false;
    if (!WriteHeader())
        return false;
    try {
        const int32_t count = int32_t(m_blocks.size());
        stream->WriteLong(&count);
        bool written = false;
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            written = (*it)->Write(stream);
            // A block that answers false ends the write at once; for the last one the flush still
            // runs and its answer becomes the result.
            if (!written && std::next(it) != m_blocks.end())
                return false;
        }
        // Inside the try because bytes still in the stream's buffer may fail only now.
        stream->Flush();
        return written;
    } catch (const StreamExceptions::CWrite_Error&) {
        throw PresetExceptions::CWriteBlock_Error();
    }
}

bool CPresetFile::Read()
{
    IPStream* stream = Stream();
    if (!stream)
        return false;
    // Done before the header is read, so a refused header leaves the file without blocks.
    DeleteAllBlocks();
    if (!ReadHeader())
        return false;
    int32_t count = 0;
    try {
        stream->ReadLong(&count);
    } catch (const StreamExceptions::CRead_Error&) {
        throw PresetExceptions::CReadBlock_Error();
    }
    // Nothing is reserved from the count: one larger than the stream's contents ends in the
    // CReadBlock_Error of the first block past the end.
    for (uint32_t i = 0; i < uint32_t(count); ++i)
        ReadBlock(*stream);
    return true;
}

// One block from its type on. Every failure leaves the stream where nothing more can be read right, so
// it ends the file's read: a block that cannot be held, like a malformed one, is a CReadBlock_Error.
void CPresetFile::ReadBlock(IPStream& stream)
{
    int32_t type = 0;
    try {
        stream.ReadLong(&type);
        if (type < 1 || type > 6) {
            // Every type declares its size: an unknown block is skipped by it.
            int32_t size = 0;
            stream.ReadLong(&size);
            SkipStreamBytes(stream, uint32_t(size));
            return;
        }
    } catch (const StreamExceptions::CRead_Error&) {
        throw PresetExceptions::CReadBlock_Error();
    }
    // Owns the block until it is in the list, so every throw below deletes it.
    std::unique_ptr<CPresetBlock> block(CPresetBlock::Create(uint32_t(type)));
    if (!block)
        throw PresetExceptions::CReadBlock_Error();
    bool read = false;
    try {
        read = block->Read(&stream);
    } catch (const StreamExceptions::CRead_Error&) {
        throw PresetExceptions::CReadBlock_Error();
    }
    if (!read)
        throw PresetExceptions::CReadBlock_Error();
    // Adding the entry may throw while the pointer above still owns the block; the assignment
    // after it cannot, so ownership passes without a gap.
    m_blocks.push_back(nullptr);
    m_blocks.back() = block.release();
}
