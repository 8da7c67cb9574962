/*
 * Holds what the block types share: the name, the frame of type and size, the bounds checks and
 * the factory. A reader keeps a running count of consumed bytes against the declared size; Require
 * checks a length before it is used, and ReadTail takes the name and skips the rest. Stream
 * failures inside the guarded steps become block errors.
 */
#include "application/presets/PresetBlock.h"

#include "application/presets/DataBlock.h"
#include "application/presets/LeafMaterialBlock.h"
#include "application/presets/MaterialBlock.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/StreamSkip.h"
#include "application/presets/TreeParmsBlock.h"
#include "application/presets/VectorListBlock.h"

#include <cstring>
#include <new>

bool CPresetBlock::Write(IPStream*)
{
    return false;
}

bool CPresetBlock::Read(IPStream*)
{
    return false;
}

bool CPresetBlock::SetName(const char* text)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    // At most 30 characters plus the terminator, 31 bytes, go into the 32 of m_name.
    if (length > size_t(m_maxNameLength))
        return false;
    std::memcpy(m_name, text, length + 1);
    return true;
}

int32_t CPresetBlock::ClearName()
{
    std::memset(m_name, 0, size_t(m_maxNameLength));
    return 0;
}

int32_t CPresetBlock::GetNameSize() const
{
    return int32_t(std::strlen(m_name)) + 1;
}

int32_t CPresetBlock::WriteName(IPStream* stream)
{
    const int32_t length = GetNameSize();
    WriteGuarded([&] {
        stream->WriteLong(&length);
        stream->WriteBytes(m_name, uint32_t(length));
    });
    return 4 + length;
}

int32_t CPresetBlock::ReadName(IPStream* stream, uint32_t available)
{
    ClearName();
    Require(4, available, 0);
    int32_t length = 0;
    ReadGuarded([&] { stream->ReadLong(&length); });
    // Tested before the casts to unsigned below; only the length field is consumed and the name
    // stays empty.
    if (length <= 0)
        return 4;
    Require(uint32_t(length), available, 4);
    ReadGuarded([&] {
        // For a length of 40, 30 bytes are read and 10 skipped, the terminator goes to index 29,
        // and the answer is 44.
        if (length > m_maxNameLength) {
            stream->ReadBytes(m_name, uint32_t(m_maxNameLength));
            SkipStreamBytes(*stream, uint32_t(length - m_maxNameLength));
            m_name[m_maxNameLength - 1] = 0;
        } else {
            stream->ReadBytes(m_name, uint32_t(length));
        }
    });
    // A stored name without its terminator ends at the field's end.
    m_name[m_maxNameLength] = 0;
    return 4 + length;
}

bool CPresetBlock::SkipToEnd(IPStream* stream, const uint32_t& declared, const uint32_t& consumed)
{
    // The comparison comes first because the unsigned difference would wrap.
    if (declared > consumed)
        SkipBytes(stream, declared - consumed);
    return true;
}

bool CPresetBlock::SkipBytes(IPStream* stream, const uint32_t& count)
{
    ReadGuarded([&] { SkipStreamBytes(*stream, count); });
    return true;
}

void CPresetBlock::WriteFrame(IPStream& stream)
{
    const int32_t type = GetType();
    ComputeSize();
    const int32_t size = int32_t(m_size);
    WriteGuarded([&] {
        stream.WriteLong(&type);
        stream.WriteLong(&size);
    });
}

void CPresetBlock::ReadTail(IPStream& stream, uint32_t declared, uint32_t consumed)
{
    // A block whose declared size ends with its body has no name field; the object then keeps the
    // name it had.
    if (consumed < declared)
        consumed += uint32_t(ReadName(&stream, declared - consumed));
    SkipToEnd(&stream, declared, consumed);
}

void CPresetBlock::Require(uint64_t bytes, uint32_t declared, uint32_t consumed)
{
    // With 20 declared and 12 consumed, 8 bytes pass and 9 throw. The first test keeps the
    // subtraction from wrapping, and the 64-bit parameter can take a count times an element size
    // beyond 32 bits.
    if (consumed > declared || bytes > uint64_t(declared - consumed))
        throw PresetExceptions::CReadBlock_Error();
}

CPresetBlock* CPresetBlock::Create(const uint32_t& type)
{
    try {
        switch (type) {
        case 1:
            return new CMeshBlock;
        case 2:
            return new CDataBlock;
        case 3:
            return new CVectorListBlock;
        case 4:
            return new CLeafMaterialBlock;
        case 5:
            return new CMaterialBlock;
        case 6:
            return new CTreeParmsBlock;
        default:
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}
