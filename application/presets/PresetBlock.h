// One typed block of a preset file: type, size, body, name length L and the name with its terminator.
// The size of types 2 to 6 counts the bytes after the size field; the mesh block's (type 1) counts
// the size field too. A reader refuses a block whose lengths or counts need more bytes than it
// declares, and skips what it declares beyond what it knows.
#pragma once

#include "application/presets/IPStream.h"
#include "application/presets/PresetExceptions.h"
#include "application/presets/StreamExceptions.h"

#include <cstdint>

class CPresetBlock {
public:
    static constexpr int32_t kMaxNameLength = 30;

    CPresetBlock() = default;
    CPresetBlock(const CPresetBlock&) = delete;
    CPresetBlock& operator=(const CPresetBlock&) = delete;
    virtual ~CPresetBlock() = default;

    // 0 for the base, else 1 to 6.
    virtual int32_t GetType() const { return 0; }
    // The whole block, type first; CWriteBlock_Error when the stream fails.
    virtual bool Write(IPStream* stream);
    // The block from its size field on (the file reader took the type); CReadBlock_Error when the
    // stream fails or the block is malformed. False only when the data cannot be held.
    virtual bool Read(IPStream* stream);
    virtual void ComputeSize() { m_size = 0; }
    virtual uint32_t GetSize() const { return m_size; }
    // A copy of the contents without the name; null where nothing is copied or memory runs out.
    virtual CPresetBlock* Duplicate() const { return nullptr; }
    // False for null or a text longer than the maximum name length; the old name then stays.
    virtual bool SetName(const char* text);
    virtual const char* GetName() const { return m_name; }
    virtual int32_t ClearName();
    // L: the name's characters + 1.
    virtual int32_t GetNameSize() const;
    virtual int32_t GetMaxNameLength() const { return m_maxNameLength; }
    // Answers 4 + L.
    virtual int32_t WriteName(IPStream* stream);
    // Reads L and the name, of which a longer one keeps its first 29 characters; answers the bytes
    // consumed. available: what the block still declares, which L must not exceed.
    virtual int32_t ReadName(IPStream* stream, uint32_t available);
    // Skips declared - consumed bytes when the block declares more than was read.
    virtual bool SkipToEnd(IPStream* stream, const uint32_t& declared, const uint32_t& consumed);
    virtual bool SkipBytes(IPStream* stream, const uint32_t& count);

    // A new empty block of type 1 to 6; null for another type or when memory runs out.
    static CPresetBlock* Create(const uint32_t& type);

protected:
    // Type and size: ComputeSize first.
    void WriteFrame(IPStream& stream);
    // The name when the block declares one beyond consumed, then the skip to the declared end.
    void ReadTail(IPStream& stream, uint32_t declared, uint32_t consumed);
    // Refuses a length or count whose bytes exceed what the block declares beyond consumed.
    static void Require(uint64_t bytes, uint32_t declared, uint32_t consumed);

    template<typename F> static auto WriteGuarded(F&& step)
    {
        try {
            return step();
        } catch (const StreamExceptions::CWrite_Error&) {
            throw PresetExceptions::CWriteBlock_Error();
        }
    }
    template<typename F> static auto ReadGuarded(F&& step)
    {
        try {
            return step();
        } catch (const StreamExceptions::CRead_Error&) {
            throw PresetExceptions::CReadBlock_Error();
        }
    }

    uint32_t m_size = 0;

private:
    char m_name[32] = {};
    int32_t m_maxNameLength = kMaxNameLength;
};
