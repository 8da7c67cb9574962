/*
 * Holds one run of raw bytes and moves it between memory and a preset stream. The block owns the
 * bytes, and m_data is non-null exactly when m_length is not 0, a rule that AllocateData and
 * FreeData keep for the methods that fill the block. Read gathers the bytes in a local buffer
 * first and replaces what is held only once they have all arrived.
 */
#include "application/presets/DataBlock.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The bytes of a data length are read in pieces of this size, so the memory held grows with what the
// file delivers, never with what it declares.
constexpr uint32_t kReadPiece = 0x10000;

} // namespace

CDataBlock::~CDataBlock()
{
    delete[] m_data;
}

bool CDataBlock::Write(IPStream* stream)
{
    if (!stream)
        return false;
    WriteFrame(*stream);
    const int32_t length = int32_t(m_length);
    WriteGuarded([&] {
        stream->WriteLong(&length);
        if (m_data && m_length != 0)
            stream->WriteBytes(m_data, m_length);
    });
    WriteName(stream);
    return true;
}

// The count starts after the size field, which the size of this type does not count.
bool CDataBlock::Read(IPStream* stream)
{
    if (!stream)
        return false;
    int32_t size = 0;
    int32_t length = 0;
    ReadGuarded([&] {
        stream->ReadLong(&size);
        stream->ReadLong(&length);
    });
    uint32_t count = 4;
    Require(uint32_t(length), uint32_t(size), count);
    std::vector<char> bytes;
    try {
        while (bytes.size() < uint32_t(length)) {
            const size_t held = bytes.size();
            // A length of 150000 is read as pieces of 65536, 65536 and 18928 bytes.
            const size_t piece = std::min<size_t>(uint32_t(length) - held, kReadPiece);
            bytes.resize(held + piece);
            ReadGuarded([&] { stream->ReadBytes(bytes.data() + held, uint32_t(piece)); });
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory empties the block, as a failed AllocateData does, so the earlier
        // bytes are not kept.
        FreeData();
        return false;
    }
    if (!AllocateData(uint32_t(length)))
        return false;
    if (m_length != 0)
        std::memcpy(m_data, bytes.data(), m_length);
    count += m_length;
    ReadTail(*stream, uint32_t(size), count);
    return true;
}

void CDataBlock::ComputeSize()
{
    // The 8 includes the 4 bytes of the length field, where Read starts its count. 100 data bytes
    // and a name size of 5 give 113.
    m_size = 8 + m_length + uint32_t(GetNameSize());
}

// The name is not copied. An empty block gives an empty copy, so null means that memory ran out.
CPresetBlock* CDataBlock::Duplicate() const
{
    auto* copy = new (std::nothrow) CDataBlock;
    if (!copy)
        return nullptr;
    if (m_data && m_length != 0) {
        if (!copy->AllocateData(m_length)) {
            delete copy;
            return nullptr;
        }
        std::memcpy(copy->m_data, m_data, m_length);
    }
    return copy;
}

// The old bytes are freed before the copy is made, so source must not point into this block's own
// data.
bool CDataBlock::SetData(const void* source, const uint32_t& length)
{
    if (!AllocateData(length))
        return false;
    if (length != 0 && !source) {
        FreeData();
        return false;
    }
    if (length != 0)
        std::memcpy(m_data, source, length);
    return true;
}

bool CDataBlock::GetData(void* destination, const uint32_t& capacity) const
{
    if (!m_data || m_length == 0 || capacity < m_length || !destination)
        return false;
    std::memcpy(destination, m_data, m_length);
    return true;
}

// The length is read again after FreeData has set m_length to 0, so the reference must not be to
// this block's own m_length.
bool CDataBlock::AllocateData(const uint32_t& length)
{
    FreeData();
    if (length == 0)
        return true;
    m_data = new (std::nothrow) char[length];
    if (!m_data)
        return false;
    m_length = length;
    return true;
}

bool CDataBlock::FreeData()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
    return true;
}
