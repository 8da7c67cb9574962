/*
 * Stores, loads and copies an ordered vector list. Write and Read share one layout, the count
 * followed by 24 bytes for each vector, and ComputeSize reckons with the same 24, so a change to
 * the stored vector touches all three.
 */
#include "application/presets/VectorListBlock.h"

#include <new>

bool CVectorListBlock::Write(IPStream* stream)
{
    if (!stream)
        return false;
    WriteFrame(*stream);
    const int32_t count = int32_t(m_vectors.size());
    WriteGuarded([&] {
        stream->WriteLong(&count);
        for (const SPresetVector& v : m_vectors)
            WritePresetVector(*stream, v);
    });
    WriteName(stream);
    return true;
}

// The count starts after the size field, which the size of this type does not count.
bool CVectorListBlock::Read(IPStream* stream)
{
    if (!stream)
        return false;
    int32_t size = 0;
    int32_t count = 0;
    ReadGuarded([&] {
        stream->ReadLong(&size);
        stream->ReadLong(&count);
    });
    uint32_t consumed = 4;
    // The count is taken as unsigned and multiplied in 64 bits, so a count of -1 asks for
    // 4294967295 * 24 bytes instead of wrapping to a small number. Four vectors ask for 96.
    Require(uint64_t(uint32_t(count)) * 24, uint32_t(size), consumed);
    ClearVectors();
    ReadGuarded([&] {
        for (uint32_t i = 0; i < uint32_t(count); ++i)
            m_vectors.push_back(ReadPresetVector(*stream));
    });
    consumed += uint32_t(count) * 24;
    ReadTail(*stream, uint32_t(size), consumed);
    return true;
}

void CVectorListBlock::ComputeSize()
{
    m_size = 8 + 24 * uint32_t(m_vectors.size()) + uint32_t(GetNameSize());
}

CPresetBlock* CVectorListBlock::Duplicate() const
{
    try {
        auto* copy = new CVectorListBlock;
        // A failure while copying the list frees the half-made block before the error goes on.
        // Running out of memory then becomes null; a finished copy is the caller's to delete.
        try {
            copy->m_vectors = m_vectors;
        } catch (...) {
            delete copy;
            throw;
        }
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CVectorListBlock::AddVector(const double& x, const double& y, const double& z)
{
    m_vectors.push_back({x, y, z});
    return true;
}

bool CVectorListBlock::GetFirstVector(double& x, double& y, double& z) const
{
    return FirstPresetVector(m_vectors, x, y, z);
}

bool CVectorListBlock::RemoveFirstVector()
{
    return DropFirstEntry(m_vectors);
}

bool CVectorListBlock::ClearVectors()
{
    m_vectors.clear();
    return true;
}
