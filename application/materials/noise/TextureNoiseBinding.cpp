/*
 * Turns a packed code and placement settings into a record that can be sampled repeatedly: the
 * matrix is computed and the functions looked up once, then sampling just multiplies the point and
 * calls the bound mode. A record must therefore be built, or rebound after loading, before it is
 * sampled. A separate chooser picks mixing kinds from channel masks.
 */
#include "application/materials/noise/TextureNoiseBinding.h"

#include <cmath>

void BindNoiseFunctions(int32_t code, STextureNoise& record)
{
    // Code 26 (binary 11010) gives type 6 and dimension 2.
    record.m_Basis = TextureFunctionForType((code >> 2) & 63);
    record.m_Dimension = code & 3;
    NoiseModeForCode(code, record.m_Octaves, record.m_Mode);
}

void BuildPlacementMatrix(double a, double b, const float* l, double s, double (&m)[3][3])
{
    constexpr double kRadians = 0.01745329252;
    const double ra = a * kRadians;
    const double rb = b * kRadians;
    const double ca = std::cos(ra);
    const double sa = std::sin(ra);
    const double cb = std::cos(rb);
    const double sb = std::sin(rb);
    const double l1 = s * l[0];
    const double l2 = s * l[1];
    const double l3 = s * l[2];
    m[0][0] = l1 * ca;
    m[0][1] = l1 * sa * cb;
    m[0][2] = -l1 * sa * sb;
    m[1][0] = -l2 * sa;
    m[1][1] = l2 * ca * cb;
    m[1][2] = l2 * ca * sb;
    m[2][0] = 0.0;
    m[2][1] = l3 * sb;
    m[2][2] = l3 * cb;
}

void BuildNoiseRecord(const STextureNoiseSettings& settings, STextureNoise& record)
{
    // With both stored angles 0, the added 90 makes the mapped point about (l1 * y, -l2 * x, l3 *
    // z).
    BuildPlacementMatrix(
        double(settings.m_AngleA) + 90.0, settings.m_AngleB, settings.m_Scale, 1.0, record.m_Matrix);
    BindNoiseFunctions(settings.m_Code, record);
}

double SampleNoiseRecord(const STextureNoise& record, const double* p)
{
    double q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = record.m_Matrix[i][0] * p[0] + record.m_Matrix[i][1] * p[1] + record.m_Matrix[i][2] * p[2];
    return record.m_Mode(record.m_Basis, q, record.m_Dimension, record.m_Octaves);
}

int32_t ChooseMixKinds(
    int32_t mask1, int32_t mask2, int32_t& colour, int32_t& vector, int32_t& value, int32_t mode)
{
    const int32_t u = mask1 | mask2;
    const int32_t both = mask1 & mask2;

    colour = 0;
    if (u & 2) {
        if (mask1 == 2 && mask2 == 1)
            colour = 3;
        else if (mask1 == 2 && (mask2 == 4 || mask2 == 5))
            colour = 5;
        // Later tests override earlier ones, so their order matters: masks 2 and 1 first give 3,
        // which mode 0 replaces with 7.
        if (mode == 0) {
            if ((mask1 & 2) && !(mask2 & 2))
                colour = 7;
            if (mask2 & 2)
                colour = 6;
        }
        if (!(mask1 & 2) && (mask2 & 2))
            colour = 6;
        if (both & 2)
            colour = 1;
    }

    vector = 0;
    if (u & 4) {
        vector = (mask1 & 4) ? 0 : 6;
        if ((mask1 == 1 || mask1 == 3) && mask2 == 4)
            vector = 2;
        if (mask1 == 4 && (mask2 == 1 || mask2 == 3))
            vector = 3;
        if ((mode == 0 || mode == 1) && (mask2 & 4))
            vector = 6;
        // Comes last so that a vector in both masks gives 1 even in modes 0 and 1, where the line
        // above has just set 6.
        if (both & 4)
            vector = 1;
    }

    value = 0;
    if (both & 1)
        value = 1;
    else if (mask2 & 1)
        value = 6;
    else if (mask1 & 1)
        value = 7;
    return u;
}
