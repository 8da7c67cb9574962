// One named terrain fractal type: its set-up draws the type's parameters from CRandom::gs and prepares
// the shared working objects; its evaluation maps a point of the plane to an elevation.
#pragma once

#include "application/noise/terrain/TerrainFractalParams.h"
#include "framework/foundation/3Vector.h"
#include "framework/foundation/BaseRecord.h"

#include <cstdint>
#include <memory>

using TerrainEvaluateFn = void (*)(const C3Vector& p, float* value);
using TerrainSetupFn = void (*)(TerrainFractalParams* params);

class TerrainFractalEntry : public CBaseRecord {
public:
    TerrainFractalEntry() = default;
    // Copies the name.
    TerrainFractalEntry(int32_t index, const char* name, TerrainEvaluateFn evaluate, TerrainSetupFn setup);

    int32_t Index() const { return m_index; }
    const char* Name() const { return m_name ? m_name.get() : ""; }
    TerrainEvaluateFn Evaluate() const { return m_evaluate; }
    TerrainSetupFn Setup() const { return m_setup; }

private:
    int32_t m_index = -1;
    std::unique_ptr<char[]> m_name;
    TerrainEvaluateFn m_evaluate = nullptr;
    TerrainSetupFn m_setup = nullptr;
};
