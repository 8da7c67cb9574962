// What the rays of a render did, for measurements: rays traced by kind, the terrain walks' steps and
// quad tests by the kind of ray that asked, the light rays by light and how they ended. Each render
// worker counts its own (CRenderWorker::m_counters); the render adds them into its set-up's record
// (C3dRaytraceParm::m_counters), which the caller clears. Nothing rendered reads them, and they are
// neither stored nor sent (the render report's statistics are CRenderStats).
#pragma once

#include <cstddef>
#include <cstdint>

class CRenderCounters {
public:
    // The kind of a ray, given when it is made: a camera sample, a mirror or refraction child, a light
    // ray from TraceToLight, a ray continued straight through a surface (see-through, volume or light
    // continuation), or the hemisphere ray of indirect ambient light.
    enum class EKind : uint8_t { kCamera, kReflected, kRefracted, kLight, kContinued, kAmbient };
    static constexpr size_t kKinds = 6;
    // Light rays are counted by the light's index in the set-up's list; the last entry takes every
    // light from that index on.
    static constexpr size_t kLights = 8;

    static const char* KindName(EKind kind);

    void Clear() { *this = CRenderCounters(); }
    CRenderCounters& Add(const CRenderCounters& other);

    // Traced rays by kind (each C3dRay::Trace once; a light ray answered by the light cache is not
    // traced).
    uint64_t m_rays[kKinds] = {};
    // Terrain walks by the kind of the ray: pyramid cells and quads stepped through, and quads whose
    // planes were tested.
    uint64_t m_terrainSteps[kKinds] = {};
    uint64_t m_terrainQuads[kKinds] = {};
    // Light rays by light, every one TraceToLight casts once: traced, or answered by the light cache.
    uint64_t m_lightRays[kLights] = {};
    // Of those: answered by the light cache's blocker without a trace; cast from a hit whose shading
    // normal faces away from the light; cast from a point off any surface (the air, a volume);
    // stopped by an opaque blocker.
    uint64_t m_lightCached = 0;
    uint64_t m_lightFacingAway = 0;
    uint64_t m_lightOffSurface = 0;
    uint64_t m_lightBlocked = 0;
    // Terrain walks of light rays that their light's table (a sun's or a point light's) ended early:
    // clear of every quad from a column or ring on, or shown under the surface (answered as blocked
    // without a step).
    uint64_t m_lightCleared = 0;
    uint64_t m_lightShadowed = 0;
    // Traced light rays by light and by how they ended (0 lit, partly or wholly; 1 stopped by an
    // opaque blocker), with the terrain walks' steps and quad tests they made.
    uint64_t m_lightOutcomes[2][kLights] = {};
    uint64_t m_lightSteps[2][kLights] = {};
    uint64_t m_lightQuads[2][kLights] = {};
};
