/*
 * Fills texture settings with random but constrained choices, drawing everything from the shared
 * generator CRandom::gs. Each component is randomized first; the texture then collects their
 * output masks and decides whether the combined result gets a colour map of its own. Later choices
 * depend on earlier ones, so the order of steps matters.
 */
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/Int32Arith.h"
#include "framework/foundation/Random.h"

namespace {

uint32_t Draw()
{
    return CRandom::uint32_(CRandom::gs);
}

// The low 16 bits of a draw as a signed number.
double Signed16()
{
    return double(int16_t(uint16_t(Draw() & 0xFFFF)));
}

// Uniform over about 0 ... 1; V's divisor lets it reach a little past both ends.
double U()
{
    return Signed16() / 65535.0 + 0.5;
}

double V()
{
    // The extreme draws give about -0.000015 and exactly 1.0, so a product such as 16.0 * V()
    // reaches 16 only on the top draw.
    return Signed16() / 65534.0 + 0.5;
}

int32_t Mod(int32_t k)
{
    // Only 12 bits are used, so k must lie between 1 and 4096 for every remainder to be possible.
    return int32_t(Draw() & 0xFFF) % k;
}

// Dimension 0-2, noise type 1-48, octaves 0-2, mode 1-7.
int32_t RandomNoiseCode()
{
    const int32_t dimension = Mod(3);
    const int32_t octaves = Mod(3);
    const int32_t mode = Mod(7);
    const int32_t type = Mod(48);
    // The constant 2564 is 2560 + 4 and lifts mode and type to start at 1. Draws of dimension 1,
    // octaves 2, mode 3 and type 5 give 1 + 512 + 7680 + 20 + 2564 = 10777.
    return dimension + 256 * octaves + 2560 * mode + 4 * type + 2564;
}

void RandomRGB(CImVector& c)
{
    c.SetRGB(uint8_t(Draw()), uint8_t(Draw()), uint8_t(Draw()));
}

} // namespace

void CTextureComponent::Randomize()
{
    outputMask = uint32_t(Mod(7) + 1);
    // The vector output survives in about a quarter of cases. If it was the only one, the mask
    // becomes 0 and colour takes its place.
    if (!(U() > 0.75))
        outputMask &= ~kOutputVector;
    if (outputMask == 0)
        outputMask = kOutputColor;

    filter.type = Trunc32_(V() * 12.0);
    if (!(U() > 0.4))
        filter.type = 0;
    filter.count = Mod(7) + 2;
    const double x = 1.5 * V() + 0.5;
    filter.a = float(x);
    // The pair sums to 1, with a between about 0.5 and 2; types 1 and 3 then override one of the
    // two.
    filter.b = float(1.0 - x);
    if (filter.type == 1)
        filter.b = 0.0f;
    else if (filter.type == 3)
        filter.a = float(17.0 * V() + 3.0);

    noiseCode = RandomNoiseCode();
    angle[0] = float(360.0 * V() - 180.0);
    angle[1] = float(360.0 * V() - 180.0);
    scale[0] = float(599.0 * V() + 1.0);
    scale[1] = float(double(scale[0]) + 200.0 * V() - 100.0);
    scale[2] = float(double(scale[0]) + 200.0 * V() - 100.0);

    // About four in five components get no phase noise, though its angles and scales are still
    // drawn below.
    if (U() > 0.2) {
        phase.m_Code = 0;
        phase.m_Amount = 0.0f;
    } else {
        phase.m_Code = RandomNoiseCode();
        phase.m_Amount = float(Mod(101));
    }
    phase.m_AngleA = float(360.0 * V() - 180.0);
    phase.m_AngleB = float(360.0 * V() - 180.0);
    phase.m_Scale[0] = float(399.0 * V() + 1.0);
    phase.m_Scale[1] = float(double(phase.m_Scale[0]) + 200.0 * V() - 100.0);
    phase.m_Scale[2] = float(double(phase.m_Scale[0]) + 200.0 * V() - 100.0);

    int32_t mode = Mod(17);
    if (mode == 9 || mode == 10)
        mode = 6;
    // A component has a colour mode exactly when it outputs colour; modes 0, 9 and 10 fall back to
    // 6.
    if (!(outputMask & kOutputColor))
        mode = 0;
    else if (mode == 0)
        mode = 6;
    colorMap.mode = mode;
    colorMap.colorSpace = U() > 0.2 ? STextureColorMap::kSpaceRGB : STextureColorMap::kSpaceHSL;
    for (CImVector& c : colorMap.colors)
        RandomRGB(c);
}

// Components beyond the drawn count keep their previous settings.
void C3dTexture::Randomize()
{
    m_data.count = Mod(3) + 1;
    m_data.components[0].Randomize();
    m_data.outputFlags = m_data.components[0].outputMask;
    for (int i = 1; i < m_data.count; ++i) {
        m_data.components[i].Randomize();
        m_data.outputFlags |= m_data.components[i].outputMask;
    }
    // Taken before colour may be added below, so it holds only what the components themselves
    // produce.
    m_data.combinedMask = m_data.outputFlags;
    m_data.blendMode2 = Trunc32_(16.0 * V());
    m_data.blendMode3 = Trunc32_(16.0 * V());

    // When the components already give colour, about three in four textures skip the combined map;
    // without colour one is always set up, with mode 1 to 16.
    if ((m_data.outputFlags & kOutputColor) && U() > 0.25) {
        m_data.colorMap.mode = 0;
        return;
    }
    m_data.outputFlags |= kOutputColor;
    m_data.colorMap.colorSpace = STextureColorMap::kSpaceRGB;
    m_data.colorMap.mode = int32_t(Draw() & 15) + 1;
    for (CImVector& c : m_data.colorMap.colors)
        c.SetRGB(
            uint8_t(Trunc32_(255.0 * V())), uint8_t(Trunc32_(255.0 * V())), uint8_t(Trunc32_(255.0 * V())));
}
