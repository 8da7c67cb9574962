// The registry of the 25 terrain fractal types, indexed by type number, and the working objects the
// types share (one of each per process: a set-up re-parameterises the object another type left). An
// evaluation is valid after its own type's set-up, when no set-up of a type sharing its objects ran
// since; without its working object it gives 0. Main thread only.
#pragma once

#include "application/noise/terrain/TerrainFractalEntry.h"

#include <cstdint>

class CFractal;
class CDistortedFractal;
class CMultifractal;
class CMultiGrey_2;

inline constexpr int32_t kTerrainFractalTypes = 25;

struct TerrainFractalShared {
    CFractal* fractal = nullptr;
    CFractal* warpFractal = nullptr;
    CDistortedFractal* distortedFractal = nullptr;
    CMultifractal* multifractal = nullptr;
    CMultiGrey_2* multiGrey = nullptr;
    float warpAmount = 0.0f;
    float shatteredNorm = 1.0f;
    float cellWeights[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float cellAmplitudes[7] = {};
};

TerrainFractalShared& TerrainShared();

// Clears the 25 positions and builds the entries (CTextureEngine::BuildFractalRegistry). Working objects
// already held stay held: the next set-up re-parameterises them. The registry is live from here on,
// also when the result is kErrMemory (the entries that could not be made null): DestroyFractalRegistry
// ends it either way.
[[nodiscard]] int32_t CreateFractalRegistry(TerrainFractalEntry** registry);
// Deletes the 25 entries, and the working objects with the last registry alive; the shared float
// values stay.
void DestroyFractalRegistry(TerrainFractalEntry** registry);

// The name and routines of a type, 0 ... 24.
struct TerrainFractalType {
    const char* name;
    TerrainEvaluateFn evaluate;
    TerrainSetupFn setup;
};
const TerrainFractalType& TerrainFractalTypeAt(int32_t index);
