// A whole preset file: the header, the block count and the owned blocks in order. The caller opens and
// closes the file, binds a stream over it with SetStream, then calls Write or Read; readers catch
// PresetExceptions::CPreset_Error.
#pragma once

#include "application/presets/PresetBlock.h"
#include "application/presets/PresetHeader.h"

#include <cstdint>
#include <list>

class CPresetFile : public CPresetHeader {
public:
    CPresetFile() = default;
    // Deletes every block, then releases the stream.
    ~CPresetFile() override;

    // The file owns the block from then on; false for null (or when memory runs out: the caller then
    // keeps it).
    bool AddBlock(CPresetBlock* block);
    uint32_t BlockCount() const { return uint32_t(m_blocks.size()); }
    bool GetFirstBlock(CPresetBlock*& block) const;
    // Drops the first entry without deleting its block, which the caller took with GetFirstBlock.
    bool RemoveFirstBlock();
    bool DeleteAllBlocks();

    // Header, count and blocks, the stream flushed after them; false, writing nothing, without a
    // stream or without blocks.
    bool Write();
    // Replaces the blocks by those of the stream; false without a stream or for a header size below
    // 216. A block of a type outside 1 to 6 is skipped by its size. Blocks read before a failure stay.
    bool Read();

private:
    void ReadBlock(IPStream& stream);

    std::list<CPresetBlock*> m_blocks;
};
