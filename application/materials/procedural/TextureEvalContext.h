// The working state of procedural texture evaluation: the transformed points of the evaluation in
// progress, the blend factor of one combination, and the three inputs (slope, height, side) that the
// caller sets before evaluating and that colour maps, blends and filters read. Each thread has its own
// context, so render workers on different threads never share it; on one thread evaluations must not
// overlap.
#pragma once

#include <cstdint>

struct STextureEvalContext {
    double m_Point[3] = {}; // after turbulence
    double m_Neighbours[3][3] = {}; // the point plus 0.001 along x, y, z, after turbulence
    double m_ComponentPoints[3][3] = {}; // per component, in its noise space
    double m_ComponentNeighbours[3][3][3] = {}; // per component, its three neighbour points
    double m_TextureSlope = 0.0;
    double m_TextureHeight = 0.0;
    double m_TextureSide = 0.0;
    double m_BlendFactor = 0.0;
};

// This thread's context.
STextureEvalContext& TextureEvalContext();

// Makes the fixed tables the noise functions read and clears this thread's three inputs. Calling it
// again rewrites the same values.
void InitNoiseTables();
