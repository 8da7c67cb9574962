#include "application/treelab/TreeLabMapping.h"

#include <algorithm>
#include <cmath>

bool CTreeLabMapping::ApplySliderValue(C3dTreeParms& parms, int32_t id, float value, float second)
{
    double low = 0;
    double high = 0;
    switch (id) {
    case kBranchesPerSegment:
        parms.SetBranchesPerSegment(int32_t(second), int32_t(value));
        return true;
    case kSegments:
        parms.m_MinSegments = int32_t(second);
        parms.m_MaxSegments = int32_t(value);
        return true;
    case kTrunkThickness:
        parms.m_BranchStartWidth = value * 0.001f;
        parms.m_BranchEndWidth = second * 0.001f;
        return true;
    case kBranchThickness:
        parms.m_MinBranchingWidth = second * 0.01f;
        parms.m_MaxBranchingWidth = value * 0.01f;
        return true;
    case kDistribution:
        parms.m_SegmentDistribution = value * 0.1f;
        return true;
    case kGravity:
        parms.m_Gravity = std::clamp(value * 0.01f, 0.0f, 1.0f);
        return true;
    case kLeafSize:
        parms.m_LeafSize = value * 0.01f;
        return true;
    case kLeafCount:
        parms.m_LeavesPerTwig = int32_t(value);
        return true;
    case kRandomness:
        parms.m_Randomness = value * 0.01f;
        return true;
    case kStartAngle:
    case kEndAngle:
        parms.BranchAngles(low, high);
        (id == kStartAngle ? low : high) = value * double(kSinglePi) * kPerDegree;
        parms.SetBranchAngles(low, high);
        return true;
    default:
        if (id >= kStacked && id <= kConiferous) {
            parms.m_LeafFormation = id - kStacked + kFirstFormation;
            return true;
        }
        return false;
    }
}

namespace {

// The sliders show whole numbers and drop a fraction: a typed 80 stored as 0.8 comes back as 79.99
// and must show 80 again.
float Whole(double value)
{
    return float(std::round(value));
}

} // namespace

CTreeLabMapping::SValues CTreeLabMapping::LoadValues(const C3dTreeParms& parms)
{
    SValues v;
    v.branchesPerSegment = float(parms.m_MaxBranchesPerSegment);
    v.branchesPerSegmentSecond = float(parms.m_MinBranchesPerSegment);
    v.distribution = Whole(parms.m_SegmentDistribution * 10.0);
    v.segments = float(parms.m_MaxSegments);
    v.segmentsSecond = float(parms.m_MinSegments);
    v.trunkThicknessSecond = Whole(parms.m_BranchEndWidth * 1000.0);
    v.trunkThickness = Whole(parms.m_BranchStartWidth * 1000.0);
    v.branchThicknessSecond = Whole(parms.m_MinBranchingWidth * 100.0);
    v.branchThickness = Whole(parms.m_MaxBranchingWidth * 100.0);
    v.leafSize = Whole(parms.m_LeafSize * 100.0);
    v.randomness = Whole(parms.m_Randomness * 100.0);
    v.startAngle = Whole(parms.m_MinBranchAngle / double(kSinglePi) * 180);
    v.endAngle = Whole(parms.m_MaxBranchAngle / double(kSinglePi) * 180);
    const int32_t formation = parms.m_LeafFormation - kFirstFormation;
    v.formation = formation >= 0 && formation < kFormations ? formation : -1;
    v.leafCount = float(parms.m_LeavesPerTwig);
    v.gravity = Whole(parms.m_Gravity * 100.0);
    return v;
}

void CTreeLabMapping::SwatchToChannels(uint32_t rgb, float channel0[3], float channel1[3])
{
    for (int32_t i = 0; i < 3; ++i) {
        const uint32_t byte = (rgb >> (16 - 8 * i)) & 0xFF;
        channel0[i] = float(byte) * kPerByte;
        channel1[i] = float(std::floor(0.2 * byte)) * kPerByte;
    }
}
