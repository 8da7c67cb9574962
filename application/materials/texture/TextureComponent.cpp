/*
 * Turns a noise component's settings into its two noise records, first building each placement
 * matrix, then binding the functions its code selects.
 */
#include "application/materials/texture/TextureComponent.h"

namespace {

constexpr double kPhaseAngleOffset = 90.0;

} // namespace

void CTextureComponent::BindFunctions(int32_t code, STextureNoise& record)
{
    BindNoiseFunctions(code, record);
}

void CTextureComponent::UpdateNoiseRecord()
{
    BuildPlacementMatrix(angle[0], angle[1], scale, 1.0, noiseRecord.m_Matrix);
    BindFunctions(noiseCode, noiseRecord);
    // The bit keeps its place: mask 6 gives 4, mask 3 gives 0.
    gradientFlag = outputMask & kOutputVector;
}

void CTextureComponent::UpdatePhaseRecord()
{
    BuildPlacementMatrix(double(phase.m_AngleA) + kPhaseAngleOffset, phase.m_AngleB, phase.m_Scale,
        kPhaseScale, phaseRecord.m_Matrix);
    BindFunctions(phase.m_Code, phaseRecord);
}
