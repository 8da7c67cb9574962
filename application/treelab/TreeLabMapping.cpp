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

CTreeLabMapping::SValues CTreeLabMapping::LoadValues(const C3dTreeParms& parms)
{
    SValues v;
    v.branchesPerSegment = float(parms.m_MaxBranchesPerSegment);
    v.branchesPerSegmentSecond = float(parms.m_MinBranchesPerSegment);
    v.distribution = float(parms.m_SegmentDistribution * 10);
    v.segments = float(parms.m_MaxSegments);
    v.segmentsSecond = float(parms.m_MinSegments);
    v.trunkThicknessSecond = float(parms.m_BranchEndWidth * 1000);
    v.trunkThickness = float(parms.m_BranchStartWidth * 1000);
    v.branchThicknessSecond = float(parms.m_MinBranchingWidth * 100);
    v.branchThickness = float(parms.m_MaxBranchingWidth * 100);
    v.leafSize = float(parms.m_LeafSize * 100);
    v.randomness = float(parms.m_Randomness * 100);
    v.startAngle = float(parms.m_MinBranchAngle / double(kSinglePi) * 180);
    v.endAngle = float(parms.m_MaxBranchAngle / double(kSinglePi) * 180);
    const int32_t formation = parms.m_LeafFormation - kFirstFormation;
    v.formation = formation >= 0 && formation < kFormations ? formation : -1;
    v.leafCount = float(parms.m_LeavesPerTwig);
    v.gravity = float(parms.m_Gravity * 100);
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
