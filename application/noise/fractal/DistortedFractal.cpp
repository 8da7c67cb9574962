/*
 * Evaluates a main fractal at a point displaced by samples of a second, distortion fractal. Make
 * allocates the object and then both sub-fractals, and Set reconfigures them in place. Both routes
 * pass amount and size through Store, which turns them into the displacement factor and the
 * sampling scale that the evaluators read. Evaluate moves x and y only, Evaluate3 all three
 * coordinates, and ColourVector builds on Evaluate.
 */
#include "application/noise/fractal/DistortedFractal.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// The object's own fractal part is never evaluated.
constexpr float kOwnOctaves = 5.0f;
constexpr float kOwnH = 1.0f;
constexpr float kOwnLacunarity = 2.1f;

} // namespace

CDistortedFractal::CDistortedFractal(SMakeKey, float amount, float size)
    : CFractalFunction(0, kOwnOctaves, kOwnH, kOwnLacunarity)
{
    Store(amount, size);
}

int32_t CDistortedFractal::Make(std::unique_ptr<CDistortedFractal>& made, float amount, float size,
    int32_t basis, float octaves, float H, float lacunarity)
{
    return Make(made, amount, size, basis, octaves, H, basis, octaves, H, lacunarity);
}

int32_t CDistortedFractal::Make(std::unique_ptr<CDistortedFractal>& made, float amount, float size,
    int32_t distortionBasis, float distortionOctaves, float distortionH, int32_t mainBasis, float mainOctaves,
    float mainH, float lacunarity)
{
    std::unique_ptr<CDistortedFractal> fractal;
    // The order matters: the || chain stops at the first failure, so fractal is dereferenced only
    // once it exists. After a failure the local pointer releases whatever was already made.
    if (PoolCreateOwned(fractal, SMakeKey(), amount, size) != kErrNone
        || PoolCreateOwned(fractal->m_distortion, distortionBasis, distortionOctaves, distortionH, lacunarity)
            != kErrNone
        || PoolCreateOwned(fractal->m_main, mainBasis, mainOctaves, mainH, lacunarity) != kErrNone)
        return kErrMemory;
    made = std::move(fractal);
    return kErrNone;
}

void CDistortedFractal::Set(float amount, float size, int32_t basis, float octaves, float H, float lacunarity)
{
    Set(amount, size, basis, octaves, H, basis, octaves, H, lacunarity);
}

void CDistortedFractal::Set(float amount, float size, int32_t distortionBasis, float distortionOctaves,
    float distortionH, int32_t mainBasis, float mainOctaves, float mainH, float lacunarity)
{
    Store(amount, size);
    // Relies on both sub-fractals existing, which Make guarantees by handing out an object only
    // when all three allocations succeeded.
    m_distortion->SetParameters(distortionBasis, distortionOctaves, distortionH, lacunarity);
    m_main->SetParameters(mainBasis, mainOctaves, mainH, lacunarity);
}

void CDistortedFractal::Store(float amount, float size)
{
    if (size != 0.0f) {
        // Size stretches the distortion pattern and its strength together: amount 0.5 with size 4
        // stores 2 and samples at 0.25 of the point.
        m_amount = amount * size;
        m_scale = 1.0f / size;
    } else {
        m_amount = amount;
        // Scale 0 puts the distortion samples at the same place for every point, so the whole main
        // fractal shifts by one constant displacement.
        m_scale = 0.0f;
    }
}

float CDistortedFractal::Evaluate(const C3Vector& p) const
{
    // With no displacement the distortion sums would be wasted work, so they are skipped.
    if (m_amount == 0.0f)
        return m_main->Evaluate(p);
    C3Vector q(p.x * m_scale + 0.5f, p.y * m_scale + 0.5f, p.z * m_scale + 0.5f);
    const float dx = m_distortion->Evaluate(q);
    // The second sample is taken 10 further along x; at the same q dy would equal dx and points
    // would move only along the diagonal.
    q.x += 10.0f;
    const float dy = m_distortion->Evaluate(q);
    return m_main->Evaluate(C3Vector(p.x + dx * m_amount, p.y + dy * m_amount, p.z));
}

float CDistortedFractal::Evaluate3(const C3Vector& p) const
{
    if (m_amount == 0.0f)
        return m_main->Evaluate3(p);
    const C3Vector q(p.x * m_scale + 0.5f, p.y * m_scale + 0.5f, p.z * m_scale + 0.5f);
    const C3Vector d = m_distortion->EvaluateVector(q);
    return m_main->Evaluate3(C3Vector(p.x + d.x * m_amount, p.y + d.y * m_amount, p.z + d.z * m_amount));
}

C3Vector CDistortedFractal::ColourVector(const C3Vector& p) const
{
    C3Vector q = p;
    C3Vector v;
    v.x = Evaluate(q);
    // The offsets accumulate in q. Each component is a full Evaluate, so a non-zero amount costs
    // nine fractal sums per colour.
    q.x += 10.5f;
    v.y = Evaluate(q);
    q.y += 10.5f;
    v.z = Evaluate(q);
    return v;
}
