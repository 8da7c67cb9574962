/*
 * Names the ray kinds and sums two counter records. Add lists the counters one by one, so a new
 * one has to be entered here as well, whereas Clear covers it through the default member values.
 */
#include "application/render/RenderCounters.h"

const char* CRenderCounters::KindName(EKind kind)
{
    switch (kind) {
    case EKind::kCamera:
        return "camera";
    case EKind::kReflected:
        return "reflected";
    case EKind::kRefracted:
        return "refracted";
    case EKind::kLight:
        return "light";
    case EKind::kContinued:
        return "continued";
    case EKind::kAmbient:
        return "ambient";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number; the result
    // is never null.
    return "";
}

CRenderCounters& CRenderCounters::Add(const CRenderCounters& other)
{
    for (size_t i = 0; i < kKinds; ++i) {
        m_rays[i] += other.m_rays[i];
        m_terrainSteps[i] += other.m_terrainSteps[i];
        m_terrainQuads[i] += other.m_terrainQuads[i];
    }
    for (size_t i = 0; i < kLights; ++i) {
        m_lightRays[i] += other.m_lightRays[i];
        for (size_t k = 0; k < 2; ++k) {
            m_lightOutcomes[k][i] += other.m_lightOutcomes[k][i];
            m_lightSteps[k][i] += other.m_lightSteps[k][i];
            m_lightQuads[k][i] += other.m_lightQuads[k][i];
        }
    }
    m_lightCached += other.m_lightCached;
    m_lightFacingAway += other.m_lightFacingAway;
    m_lightOffSurface += other.m_lightOffSurface;
    m_lightBlocked += other.m_lightBlocked;
    m_lightCleared += other.m_lightCleared;
    m_lightShadowed += other.m_lightShadowed;
    return *this;
}
