// What the tree lab's controls stand for, without a window: a slider's value (and a double slider's
// lower value) written into a tree-shape parameter set, a set shown as slider values, and a colour
// swatch turned into a material's two first colour channels. The scales are single-precision
// products widened into the parameters, as the lab has always stored them.
#pragma once

#include "application/terrain/tree/3dTreeParms.h"

#include <cstdint>

class CTreeLabMapping {
public:
    // The controls' identifiers.
    enum : int32_t {
        kBranchesPerSegment = 1,
        kSegments = 2,
        kTrunkThickness = 3,
        kBranchThickness = 4,
        kDistribution = 5,
        kGravity = 6,
        kLeafSize = 7,
        kLeafCount = 8,
        kRandomness = 9,
        kTrunkUniform = 18,
        kTrunkImage = 19,
        kTrunkMaterial = 20,
        kLeafUniform = 21,
        kLeafImage = 22,
        kLeafMaterial = 23,
        kTrunkSwatch = 24,
        kLeafSwatch = 25,
        kDefaultDot = 26,
        kFirstDot = 27,
        kLastDot = 32,
        kLeafShapeCombo = 33,
        kStacked = 34,
        kConiferous = 38,
        kStartAngle = 39,
        kEndAngle = 40,
        kTreeShapeCombo = 41,
    };
    // The leaf formations of the five formation buttons, from "stacked radio" on.
    static constexpr int32_t kFirstFormation = 3;
    static constexpr int32_t kFormations = 5;
    // The lower thumb of "branches per segment" never passes this.
    static constexpr float kBranchesSecondCap = 4;
    static constexpr float kSinglePi = 3.1415927f;
    static constexpr double kPerDegree = 0.005555555555555556;
    static constexpr float kPerByte = 0.003921569f;

    // The slider values that show a parameter set; formation -1 when none of the five buttons
    // stands for it.
    struct SValues {
        float branchesPerSegment = 0;
        float branchesPerSegmentSecond = 0;
        float segments = 0;
        float segmentsSecond = 0;
        float trunkThickness = 0;
        float trunkThicknessSecond = 0;
        float branchThickness = 0;
        float branchThicknessSecond = 0;
        float distribution = 0;
        float gravity = 0;
        float leafSize = 0;
        float leafCount = 0;
        float randomness = 0;
        float startAngle = 0;
        float endAngle = 0;
        int32_t formation = -1;
    };

    // A parameter control's value (second: a double slider's lower value) into the set; false for
    // an identifier that writes no parameter.
    static bool ApplySliderValue(C3dTreeParms& parms, int32_t id, float value, float second);
    static SValues LoadValues(const C3dTreeParms& parms);
    // A swatch colour 0x00RRGGBB as colour channel 0 and as channel 1, a fifth of it.
    static void SwatchToChannels(uint32_t rgb, float channel0[3], float channel1[3]);
};
