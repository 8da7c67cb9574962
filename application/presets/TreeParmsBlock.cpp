#include "application/presets/TreeParmsBlock.h"

namespace {

// The 18 fields pass through one of these in record order, so reading and writing cannot disagree.
struct SWriter {
    IPStream& stream;
    void operator()(const int32_t& v) { stream.WriteLong(&v); }
    void operator()(const double& v) { stream.WriteDouble(&v); }
};
struct SReader {
    IPStream& stream;
    void operator()(int32_t& v) { stream.ReadLong(&v); }
    void operator()(double& v) { stream.ReadDouble(&v); }
};

} // namespace

template<typename Stream> void CTreeParmsBlock::Fields(Stream& stream)
{
    stream(m_MinBranchesPerSegment);
    stream(m_MaxBranchesPerSegment);
    stream(m_MinSegments);
    stream(m_MaxSegments);
    stream(m_LeafCount);
    stream(m_MinBranchAngle);
    stream(m_MaxBranchAngle);
    stream(m_BranchStartWidth);
    stream(m_BranchEndWidth);
    stream(m_MinBranchingWidth);
    stream(m_MaxBranchingWidth);
    stream(m_Randomness);
    stream(m_SegmentDistribution);
    stream(m_LeafSize);
    stream(m_LeafFormation);
    stream(m_Rotation);
    stream(m_Gravity);
    stream(m_Seed);
}

bool CTreeParmsBlock::Write(IPStream* stream)
{
    if (!stream)
        return false;
    WriteFrame(*stream);
    SWriter writer {*stream};
    WriteGuarded([&] { Fields(writer); });
    WriteName(stream);
    return true;
}

// The count starts after the size field, which the size of this type does not count.
bool CTreeParmsBlock::Read(IPStream* stream)
{
    if (!stream)
        return false;
    int32_t size = 0;
    SReader reader {*stream};
    ReadGuarded([&] {
        stream->ReadLong(&size);
        Fields(reader);
    });
    ReadTail(*stream, uint32_t(size), kRecordSize);
    return true;
}

void CTreeParmsBlock::ComputeSize()
{
    m_size = 4 + kRecordSize + uint32_t(GetNameSize());
}
