// Block type 6: the tree-shape parameters, a fixed record of 18 numbers (116 bytes) in the order
// declared here. The block does not check the values.
#pragma once

#include "application/presets/PresetBlock.h"

#include <cstdint>

// Carries a tree's shape numbers between C3dTreeParms and a preset stream: AddTreeParmsBlock fills
// it through the setters, ApplyTreeParmsBlock takes the values out through the getters.
class CTreeParmsBlock : public CPresetBlock {
public:
    // ApplyBlock casts a block to this class on the strength of this number, so no other block
    // class may return 6.
    int32_t GetType() const override { return 6; }
    // Writes the frame, the fields and then the name. False means a null stream; stream failures
    // surface as exceptions.
    bool Write(IPStream* stream) override;
    // Stores each field as it arrives, so a read that throws midway leaves the earlier fields
    // replaced. ReadTail then gets the declared size, with kRecordSize as the part already taken.
    bool Read(IPStream* stream) override;
    // Gives 120 plus the name size: with a name size of 10, m_size becomes 130.
    void ComputeSize() override;

    // Seven 4-byte integers and eleven 8-byte doubles: 28 + 88 = 116. The fields are streamed one
    // by one, so padding in the class does not count and sizeof cannot replace this.
    static constexpr uint32_t kRecordSize = 116;

    void SetMinBranchesPerSegment(const int32_t& value) { m_MinBranchesPerSegment = value; }
    int32_t MinBranchesPerSegment() const { return m_MinBranchesPerSegment; }
    void SetMaxBranchesPerSegment(const int32_t& value) { m_MaxBranchesPerSegment = value; }
    int32_t MaxBranchesPerSegment() const { return m_MaxBranchesPerSegment; }
    void SetMinSegments(const int32_t& value) { m_MinSegments = value; }
    int32_t MinSegments() const { return m_MinSegments; }
    void SetMaxSegments(const int32_t& value) { m_MaxSegments = value; }
    int32_t MaxSegments() const { return m_MaxSegments; }
    void SetLeafCount(const int32_t& value) { m_LeafCount = value; }
    int32_t LeafCount() const { return m_LeafCount; }
    void SetMinBranchAngle(const double& value) { m_MinBranchAngle = value; }
    double MinBranchAngle() const { return m_MinBranchAngle; }
    void SetMaxBranchAngle(const double& value) { m_MaxBranchAngle = value; }
    double MaxBranchAngle() const { return m_MaxBranchAngle; }
    void SetBranchStartWidth(const double& value) { m_BranchStartWidth = value; }
    double BranchStartWidth() const { return m_BranchStartWidth; }
    void SetBranchEndWidth(const double& value) { m_BranchEndWidth = value; }
    double BranchEndWidth() const { return m_BranchEndWidth; }
    void SetMinBranchingWidth(const double& value) { m_MinBranchingWidth = value; }
    double MinBranchingWidth() const { return m_MinBranchingWidth; }
    void SetMaxBranchingWidth(const double& value) { m_MaxBranchingWidth = value; }
    double MaxBranchingWidth() const { return m_MaxBranchingWidth; }
    void SetRandomness(const double& value) { m_Randomness = value; }
    double Randomness() const { return m_Randomness; }
    void SetSegmentDistribution(const double& value) { m_SegmentDistribution = value; }
    double SegmentDistribution() const { return m_SegmentDistribution; }
    void SetLeafSize(const double& value) { m_LeafSize = value; }
    double LeafSize() const { return m_LeafSize; }
    void SetLeafFormation(const int32_t& value) { m_LeafFormation = value; }
    int32_t LeafFormation() const { return m_LeafFormation; }
    void SetRotation(const double& value) { m_Rotation = value; }
    double Rotation() const { return m_Rotation; }
    void SetGravity(const double& value) { m_Gravity = value; }
    double Gravity() const { return m_Gravity; }
    // AddTreeParmsBlock does not call this, so its blocks carry 0.
    void SetSeed(const int32_t& value) { m_Seed = value; }
    int32_t Seed() const { return m_Seed; }

private:
    // The call order inside is the file layout, so moving a line there changes the format for
    // reading and writing alike.
    template<typename Stream> void Fields(Stream& stream);

    int32_t m_MinBranchesPerSegment = 0;
    int32_t m_MaxBranchesPerSegment = 0;
    int32_t m_MinSegments = 0;
    int32_t m_MaxSegments = 0;
    int32_t m_LeafCount = 0;
    double m_MinBranchAngle = 0;
    double m_MaxBranchAngle = 0;
    double m_BranchStartWidth = 0;
    double m_BranchEndWidth = 0;
    double m_MinBranchingWidth = 0;
    double m_MaxBranchingWidth = 0;
    double m_Randomness = 0;
    double m_SegmentDistribution = 0;
    double m_LeafSize = 0;
    int32_t m_LeafFormation = 0;
    double m_Rotation = 0;
    double m_Gravity = 0;
    int32_t m_Seed = 0;
};
