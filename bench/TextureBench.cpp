// Procedural texture evaluation per point: a three-component texture (value, colour and bump
// components with blend modes) displaced by turbulence, with and without gradients.
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>

namespace {

void Fill(C3dTexture& texture)
{
    C3dTexture::SData& d = texture.Data();
    d.count = 3;
    d.outputFlags = C3dTexture::kOutputValue | C3dTexture::kOutputColor | C3dTexture::kOutputVector;
    d.blendMode2 = 4;
    d.blendMode3 = 9;
    // The shift binds tighter than the or, so the first value is 6 * 4 + 2 = 26.
    d.turbulence = {6 << 2 | 2, 600.0f, 20.0f, 40.0f, {3.0f, 3.0f, 3.0f}};
    d.colorMap.mode = 6;
    d.colorMap.colors[1] = 0x00808040u;
    d.colorMap.colors[2] = 0x00FFFFFFu;
    const uint32_t masks[3] = {1, 3, 5};
    // The same packing with a further field from bit 8 up: the first code is 13 * 256 + 6 * 4 + 2
    // = 3354, the second 5670, and the third leaves the upper field zero and comes to 122.
    const int32_t codes[3] = {(10 * 1 + 3) << 8 | 6 << 2 | 2, (10 * 2 + 2) << 8 | 9 << 2 | 2, 30 << 2 | 2};
    for (int i = 0; i < 3; ++i) {
        CTextureComponent& c = d.components[i];
        c.outputMask = masks[i];
        c.noiseCode = codes[i];
        c.angle[0] = float(15 * i);
        // Scales of 5, 9 and 13 with angles of 0, 15 and 30 make the three components differ.
        c.scale[0] = c.scale[1] = c.scale[2] = float(5 + 4 * i);
        c.colorMap.mode = 4;
        c.colorMap.colors[1] = 0x00204080u;
        c.colorMap.colors[2] = 0x00F0E0D0u;
    }
}

void Texture_ThreeComponentsTurbulent(benchmark::State& state)
{
    const BenchFramework framework;
    InitNoiseTables();
    C3dTexture texture;
    texture.SetDefaults();
    Fill(texture);
    // Runs after Fill, since it works on the components set there; the argument of 1 selects the
    // run with gradients.
    texture.UpdateComponents(state.range(0) != 0);
    double x = 0.013;
    for (auto _ : state) {
        // The result is left in the texture's own data, which is why the next line reads it from
        // there.
        C3dTexture::SData::EvaluateAt(x, 0.5 * x + 0.1, 0.2 - x, texture.Data());
        benchmark::DoNotOptimize(texture.Data().result.value);
        x += 0.00731;
        // The point moves along a straight line and starts over after 6,839 steps, so successive
        // evaluations fall on different points and the coordinates stay bounded.
        if (x > 50.0)
            x = 0.013;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Texture_ThreeComponentsTurbulent)->Arg(0)->Arg(1)->ArgName("gradients");

} // namespace
