/*
 * Implements the terrain types as pairs of a set-up and an evaluator, bound to their names in
 * kTypes. A set-up draws from CRandom::gs, creates or re-parameterises working objects in gShared
 * and records its choices in params. Evaluators read gShared and never params, so a type's set-up
 * must run before its evaluator, and a later set-up of another type can change the result by
 * reusing the same object. Creating and destroying registries counts users, and the last one out
 * frees the objects.
 */
#include "application/noise/terrain/TerrainFractalRegistry.h"

#include "application/noise/colour/MultiGrey_2.h"
#include "application/noise/fractal/DistortedFractal.h"
#include "application/noise/fractal/Fractal.h"
#include "application/noise/fractal/Multifractal.h"
#include "application/noise/lattice/LatticeNoise.h"
#include "application/noise/lattice/VoronoiNearest.h"
#include "application/noise/terrain/TextureEngine.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <memory>

namespace {

constexpr float kLacunarity = 2.1f;

// One set of working objects and constants for all types and all registries; each pointer stays
// null until a set-up first needs it.
TerrainFractalShared gShared;
// Registries alive: the working objects go with the last one.
int32_t gLiveRegistries = 0;

// One uniform draw in [0, 1) from the shared stream.
double u()
{
    return CRandom::real_(CRandom::gs);
}

int32_t basisDraw()
{
    // The draw stays below 1, so truncation gives 0 to 30: u = 0.5 gives 15.
    return int32_t(31.0 * u());
}

// Elevations below 0 or NaN become 0, above 1 become 1.
float clampUnit(double v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, takes this
    // branch.
    if (!(v > 0.0))
        return 0.0f;
    return v > 1.0 ? 1.0f : float(v);
}

C3Vector scaled(const C3Vector& p, float k)
{
    return {p.x * k, p.y * k, p.z * k};
}

// Without memory for a working object its slot stays empty and the types that use it evaluate to 0.
void useFractal(CFractal*& slot, int32_t basis, float octaves, float H, float lacunarity)
{
    // An existing object is re-parameterised in place, so the pointer in the slot stays valid from
    // one set-up to the next. The creation result is dropped because evaluators test the slot
    // itself.
    if (slot)
        slot->SetParameters(basis, octaves, H, lacunarity);
    else
        static_cast<void>(PoolCreate(slot, basis, octaves, H, lacunarity));
}

void useMultifractal(CMultifractal*& slot, float offset, int32_t basis, float octaves, float H)
{
    // On an existing object this leaves the gain of an earlier set-up in place. That is harmless
    // to the types using this overload, since none of them evaluates a hybrid form.
    if (slot)
        slot->Set(offset, basis, octaves, H, kLacunarity);
    else
        static_cast<void>(PoolCreate(slot, offset, basis, octaves, H, kLacunarity));
}

void useMultifractal(CMultifractal*& slot, float offset, float gain, int32_t basis, float octaves, float H)
{
    if (slot)
        slot->Set(offset, gain, basis, octaves, H, kLacunarity);
    else
        static_cast<void>(PoolCreate(slot, offset, gain, basis, octaves, H, kLacunarity));
}

// Arguments for CDistortedFractal in the order its Set and Make take them. Callers fill it by
// position, and most neighbouring fields are floats, so reordering them would compile and silently
// swap values.
struct Distortion {
    float amount;
    float size;
    int32_t distortionBasis;
    float distortionOctaves;
    float distortionH;
    int32_t mainBasis;
    float mainOctaves;
    float mainH;
    float lacunarity;
};

void useDistorted(const Distortion& d, TerrainFractalParams* params)
{
    CDistortedFractal*& slot = gShared.distortedFractal;
    if (slot) {
        slot->Set(d.amount, d.size, d.distortionBasis, d.distortionOctaves, d.distortionH, d.mainBasis,
            d.mainOctaves, d.mainH, d.lacunarity);
    } else {
        // Make hands the object over in a unique_ptr; ownership passes to the raw slot only on
        // success and ends in DestroyFractalRegistry.
        std::unique_ptr<CDistortedFractal> made;
        if (CDistortedFractal::Make(made, d.amount, d.size, d.distortionBasis, d.distortionOctaves,
                d.distortionH, d.mainBasis, d.mainOctaves, d.mainH, d.lacunarity)
            == kErrNone)
            slot = made.release();
    }
    // Recorded whether or not the object could be made, so params describes the draw, not the
    // state of the slot.
    params->basis = d.mainBasis;
    params->octaves = d.mainOctaves;
    params->H = d.mainH;
    params->lacunarity = d.lacunarity;
    params->distortionAmount = d.amount;
    params->distortionSize = d.size;
    params->distortionBasis = d.distortionBasis;
    params->distortionOctaves = d.distortionOctaves;
    params->distortionH = d.distortionH;
}

// start + range x u().
struct RandomRange {
    double start;
    // A width, not an upper end: {0.5, 1.5} spans 0.5 to 2.0.
    double range;
};

// Random amount, distortion H and main H from their ranges, size 0.5 ... 2, distortion octaves 1 ... 5
// and main octaves 4 ... 7, drawn in that order (amount, size, octaves, H), with the default lacunarity.
void randomDistortedSetup(TerrainFractalParams* params, RandomRange amountRange, RandomRange hdRange,
    RandomRange hmRange, int32_t distortionBasis, int32_t mainBasis)
{
    // Each draw is a statement of its own, which fixes the order in which the stream is consumed;
    // swapping two lines gives different terrain for the same seed.
    const float amount = float(amountRange.start + amountRange.range * u());
    const float size = float(0.5 + 1.5 * u());
    const float octD = float(1.0 + 4.0 * u());
    const float octM = float(4.0 + 3.0 * u());
    const float HD = float(hdRange.start + hdRange.range * u());
    const float HM = float(hmRange.start + hmRange.range * u());
    // Has to come before useDistorted, which writes params. Reset also clears scale, offsets and
    // type, so a caller that wants those kept must write them after the set-up.
    params->Reset();
    useDistorted({amount, size, distortionBasis, octD, HD, mainBasis, octM, HM, kLacunarity}, params);
}

void writeFractal(TerrainFractalParams* params, int32_t basis, float octaves, float H, float lacunarity)
{
    params->basis = basis;
    params->octaves = octaves;
    params->H = H;
    params->lacunarity = lacunarity;
}

// Set-up of the types that use sharedFractal alone.
void fractalSetup(TerrainFractalParams* params, int32_t basis, float octaves, float H)
{
    // H arrives as an already drawn argument, so the stream has been read before the record is
    // cleared.
    params->Reset();
    useFractal(gShared.fractal, basis, octaves, H, kLacunarity);
    writeFractal(params, basis, octaves, H, kLacunarity);
}

void multifractalSetup(TerrainFractalParams* params, float offset, int32_t basis, float H)
{
    // Octaves are fixed at 7 for these types. The gain field stays at its reset value of 0 unless
    // the caller writes it afterwards.
    params->Reset();
    useMultifractal(gShared.multifractal, offset, basis, 7.0f, H);
    writeFractal(params, basis, 7.0f, H, kLacunarity);
    params->offset = offset;
}

// A fractal evaluator of sharedFractal or sharedMultifractal at the scaled point, v mapped to a v + b.
template<class Object, void (Object::*Member)(const C3Vector&, FractalSample&) const>
float sampleOf(const Object* object, const C3Vector& p)
{
    // The evaluator is a template argument, so one helper serves every member with this signature.
    // With a null object the sample is returned as constructed.
    FractalSample s;
    if (object)
        (object->*Member)(p, s);
    return s.value;
}

float distortedValue(const C3Vector& p)
{
    return gShared.distortedFractal ? gShared.distortedFractal->Evaluate(p) : 0.0f;
}

// The warp of the warped types: sharedWarpFractal's Fbm at 4 p and at 4 p + (10.5, 0, 0).
bool warped(const C3Vector& p, C3Vector& moved)
{
    const CFractal* warp = gShared.warpFractal;
    if (!warp)
        return false;
    // One fractal supplies both displacements. Reading it twice at the same point would make dx
    // equal dy and push every point along the diagonal, hence the shift of 10.5 for the second
    // reading.
    const C3Vector q = scaled(p, 4.0f);
    const float dx = sampleOf<CFractal, &CFractal::Fbm>(warp, q);
    const float dy = sampleOf<CFractal, &CFractal::Fbm>(warp, C3Vector(q.x + 10.5f, q.y, q.z));
    const float w = gShared.warpAmount;
    // The displacement is added in the coordinates of p, not of the fourfold q, and z passes
    // through. On the false return moved is left untouched.
    moved = {p.x + w * dx, p.y + w * dy, p.z};
    return true;
}

// 0 "PerlinHills_2"
void perlinHillsSetup(TerrainFractalParams* params)
{
    // Draws nothing and touches no shared object, so this type always looks the same and leaves
    // the random stream where it was.
    params->Reset();
}
// Brings noise of about -1 to 1 into 0 to 1: a noise of -0.4 becomes 0.6 x 0.5 = 0.3.
void perlinHills(const C3Vector& p, float* value)
{
    *value = clampUnit((double(GNoise2(scaled(p, 3.0f))) + 1.0) * 0.5);
}

// 1 "Classic_2"
void classicSetup(TerrainFractalParams* params)
{
    const float H = float(0.3 + 1.4 * u());
    params->Reset();
    useFractal(gShared.fractal, 0, 9.0f, H, kLacunarity);
    writeFractal(params, 0, 9.0f, H, kLacunarity);
}
// Sea level for a zero sum is 0.5; sums beyond -2.5 or 2.5 are cut flat by the clamp.
void classic(const C3Vector& p, float* value)
{
    *value = clampUnit(0.2 * sampleOf<CFractal, &CFractal::Fbm>(gShared.fractal, scaled(p, 2.0f)) + 0.5);
}

// 2 "RoundHills_2"
void roundHillsSetup(TerrainFractalParams* params)
{
    fractalSetup(params, 0, 7.0f, float(0.8 + 0.7 * u()));
}
void roundHills(const C3Vector& p, float* value)
{
    *value = clampUnit(0.5 * sampleOf<CFractal, &CFractal::Turbulence>(gShared.fractal, p));
}

// 3 "Slickrock_2"
void slickrockSetup(TerrainFractalParams* params)
{
    fractalSetup(params, 0, 7.0f, float(0.8 + u()));
}
// Ridge values from -0.8 to 1.2 cover the whole elevation range; anything outside is flattened.
void slickrock(const C3Vector& p, float* value)
{
    *value = clampUnit(0.5 * sampleOf<CFractal, &CFractal::Ridges>(gShared.fractal, p) + 0.4);
}

// 4 "Ridges_2"
void ridgesSetup(TerrainFractalParams* params)
{
    const float offset = float(0.95 + 0.1 * u());
    const float H = float(0.1 + 0.4 * u());
    multifractalSetup(params, offset, 0, H);
}
// There is no bias, so valleys rest at 0 and a ridged value of 5 already reaches the top.
void ridges(const C3Vector& p, float* value)
{
    const float v = sampleOf<CMultifractal, &CMultifractal::ValueRidgedMultifractal>(
        gShared.multifractal, scaled(p, 1.5f));
    *value = clampUnit(0.2 * v);
}

// 5 "RollingHills_2"
void rollingHillsSetup(TerrainFractalParams* params)
{
    const float offset = float(0.1 + 0.5 * u());
    const float H = float(0.6 + u());
    multifractalSetup(params, offset, 0, H);
}
// The bias of 0.25 puts the floor at a value of -1.25 and the ceiling at 3.75.
void rollingHills(const C3Vector& p, float* value)
{
    const float v
        = sampleOf<CMultifractal, &CMultifractal::ValueHeteroTerrain>(gShared.multifractal, scaled(p, 3.0f));
    *value = clampUnit(0.2 * v + 0.25);
}

// 6 "AlpineValleys_2"
void alpineValleysSetup(TerrainFractalParams* params)
{
    const float offset = float(0.4 + 0.2 * u());
    const float gain = float(0.5 + 0.5 * u());
    const float H = float(0.4 * u());
    params->Reset();
    // The one set-up that passes a gain to the multifractal, because its evaluator uses the hybrid
    // form, where the gain matters.
    useMultifractal(gShared.multifractal, offset, gain, 0, 7.0f, H);
    writeFractal(params, 0, 7.0f, H, kLacunarity);
    params->offset = offset;
    params->gain = gain;
}
void alpineValleys(const C3Vector& p, float* value)
{
    const float v = sampleOf<CMultifractal, &CMultifractal::ValueHybridMultifractal>(
        gShared.multifractal, scaled(p, 2.0f));
    *value = clampUnit(0.12 * v + 0.2);
}

// 7 "Chaotic_2"
void chaoticSetup(TerrainFractalParams* params)
{
    const float offset = float(0.5 + 0.1 * u());
    const float H = float(0.7 + 0.5 * u());
    multifractalSetup(params, offset, 0, H);
}
// The cascade is a product and usually small, so it is stretched by 4: a value of 0.2 already
// reaches 1, and one of -0.05 falls to 0.
void chaotic(const C3Vector& p, float* value)
{
    const float v
        = sampleOf<CMultifractal, &CMultifractal::ValueCascade>(gShared.multifractal, scaled(p, 2.0f));
    *value = clampUnit(4.0 * v + 0.2);
}

// 8 "Pocked_2"
void pockedSetup(TerrainFractalParams* params)
{
    fractalSetup(params, 13, 7.0f, float(0.7 + u()));
}
// With a bias of 1.0 every sum at or above 0 is clamped to a flat top, and only negative sums cut
// into it: -2 gives 0.4.
void pocked(const C3Vector& p, float* value)
{
    *value = clampUnit(0.3 * sampleOf<CFractal, &CFractal::Fbm>(gShared.fractal, p) + 1.0);
}

// 9 "Crystalline_2"
void crystallineSetup(TerrainFractalParams* params)
{
    fractalSetup(params, 19, 7.0f, float(1.0 + 0.9 * u()));
}
// The 1 is added inside the product here, so a zero sum gives 0.3, not the flat top of the Pocked
// type.
void crystalline(const C3Vector& p, float* value)
{
    *value = clampUnit(0.3 * (sampleOf<CFractal, &CFractal::Fbm>(gShared.fractal, p) + 1.0));
}

// 10 "Lava_2"
void lavaSetup(TerrainFractalParams* params)
{
    // Amount spans 0 to 0.8, the distortion's H 0.5 to 2.0 and the main H 0.7 to 1.7. The two last
    // arguments are the distortion basis, then the main basis.
    randomDistortedSetup(params, {0.0, 0.8}, {0.5, 1.5}, {0.7, 1.0}, 0, 3);
}
void lava(const C3Vector& p, float* value)
{
    *value = clampUnit(0.4 * distortedValue(p) + 0.5);
}

// 11 "Metamorphism_2"
void metamorphismSetup(TerrainFractalParams* params)
{
    randomDistortedSetup(params, {0.5, 0.1}, {0.9, 0.3}, {1.0, 0.1}, 13, 13);
}
void metamorphism(const C3Vector& p, float* value)
{
    *value = clampUnit(0.4 * distortedValue(p) + 0.8);
}

// 12 "Metamorphosed_2"
void metamorphosedSetup(TerrainFractalParams* params)
{
    randomDistortedSetup(params, {0.1, 0.7}, {0.9, 0.4}, {1.0, 0.2}, 11, 11);
}
// A bias of only 0.02 sends most negative values to 0, leaving raised forms on a flat floor.
void metamorphosed(const C3Vector& p, float* value)
{
    *value = clampUnit(0.35 * distortedValue(p) + 0.02);
}

// 13 "Fractured_2"
void fracturedSetup(TerrainFractalParams* params)
{
    // The power favours small amounts: u = 0.25 gives 0.01 + 0.5 x 0.125 = 0.0725, where a linear
    // draw would give 0.135.
    const float amount = float(0.01 + 0.5 * std::pow(u(), 1.5));
    const float size = float(0.5 + 1.5 * u());
    const float octD = float(2.0 + 2.0 * u());
    const float octM = float(2.0 + 5.0 * u());
    // A single H serves both the distortion and the main fractal, and this set-up passes a
    // lacunarity of 2.0 in place of the default.
    const float H = float(0.8 + 0.7 * u());
    params->Reset();
    useDistorted({amount, size, 22, octD, H, 26, octM, H, 2.0f}, params);
}
void fractured(const C3Vector& p, float* value)
{
    *value = clampUnit(0.3 * distortedValue(scaled(p, 0.5f)) + 0.7);
}

// 14 "Dikes_2": b displaces, a multiplies, on creation and on re-parameterisation alike.
void dikesSetup(TerrainFractalParams* params)
{
    const float a = float(0.7 + 0.3 * u());
    const float b = float(0.2 + 0.2 * u());
    const float c = float(0.1 + 0.5 * u());
    params->Reset();
    if (gShared.multiGrey)
        gShared.multiGrey->Set(b, a, c);
    else
        static_cast<void>(PoolCreate(gShared.multiGrey, b, a, c));
    // The record has no fields of its own for these three draws: a is kept in distortionAmount, c
    // in H and b in gain.
    params->distortionAmount = a;
    params->H = c;
    params->gain = b;
}
void dikes(const C3Vector& p, float* value)
{
    FractalSample s;
    // The sample enters Evaluate with a value of 0.1. Without an object it is overwritten by 0,
    // otherwise the surface would lie at 3 x 0.1 = 0.3.
    s.value = 0.1f;
    if (gShared.multiGrey)
        gShared.multiGrey->Evaluate(scaled(p, 3.0f), s);
    else
        s.value = 0.0f;
    *value = clampUnit(3.0 * s.value);
}

// 15 "WarpedSlickrock_2"
void warpedSlickrockSetup(TerrainFractalParams* params)
{
    const float HA = float(0.8 + u());
    const float HB = float(0.1 + 0.4 * u());
    // Kept in gShared because evaluators receive no params. WarpedRidges and RoundDunes write the
    // same variable, so the last set-up run decides its value.
    gShared.warpAmount = float(0.02 + 0.02 * u());
    params->Reset();
    useFractal(gShared.fractal, 0, 7.0f, HA, kLacunarity);
    // The warp lives in its own slot; sharing the main one would overwrite the parameters just
    // set.
    useFractal(gShared.warpFractal, 0, 3.0f, HB, kLacunarity);
    writeFractal(params, 0, 7.0f, HA, kLacunarity);
    params->distortionAmount = gShared.warpAmount;
    params->distortionBasis = 0;
    params->distortionOctaves = 3.0f;
    params->distortionH = HB;
}
void warpedSlickrock(const C3Vector& p, float* value)
{
    // The ridges are read at the displaced point without further scaling, so the warp shifts them
    // by exactly warpAmount times the warp sums.
    C3Vector moved;
    const float v = warped(p, moved) ? sampleOf<CFractal, &CFractal::Ridges>(gShared.fractal, moved) : 0.0f;
    *value = clampUnit(0.6 * v + 0.4);
}

// 16 "WarpedRidges_2"
void warpedRidgesSetup(TerrainFractalParams* params)
{
    const float offset = float(0.95 + 0.1 * u());
    const float HM = float(0.1 + 0.4 * u());
    const float HB = float(0.1 + 0.4 * u());
    gShared.warpAmount = float(0.01 + 0.02 * u());
    params->Reset();
    useMultifractal(gShared.multifractal, offset, 0, 7.0f, HM);
    useFractal(gShared.warpFractal, 0, 4.0f, HB, kLacunarity);
    writeFractal(params, 0, 7.0f, HM, kLacunarity);
    params->offset = offset;
    params->distortionAmount = gShared.warpAmount;
    params->distortionBasis = 0;
    params->distortionOctaves = 4.0f;
    params->distortionH = HB;
}
void warpedRidges(const C3Vector& p, float* value)
{
    C3Vector moved;
    float v = 0.0f;
    // The point is warped first and scaled afterwards, so the displacement is enlarged by 1.5
    // along with the terrain and keeps its proportion to it.
    if (warped(p, moved))
        v = sampleOf<CMultifractal, &CMultifractal::ValueRidgedMultifractal>(
            gShared.multifractal, scaled(moved, 1.5f));
    *value = clampUnit(0.2 * v);
}

// 17 "Zorch_2"
void zorchSetup(TerrainFractalParams* params)
{
    // H is drawn before the basis; both are taken in separate statements to keep that order fixed.
    const float H = float(0.3 + 1.4 * u());
    const int32_t basis = basisDraw();
    fractalSetup(params, basis, 7.0f, H);
}
void zorch(const C3Vector& p, float* value)
{
    *value = clampUnit(0.2 * sampleOf<CFractal, &CFractal::Fbm>(gShared.fractal, p) + 0.5);
}

// 18 "WarpedZorch_2"
void warpedZorchSetup(TerrainFractalParams* params)
{
    const float amount = float(0.1 + 0.7 * u());
    const float size = float(0.5 + 1.5 * u());
    // The main basis is drawn first although the distortion basis comes first in the list below;
    // the names, not the draw order, decide where each goes.
    const int32_t basisM = basisDraw();
    const int32_t basisD = basisDraw();
    const float octD = float(1.0 + 4.0 * u());
    const float octM = float(4.0 + 3.0 * u());
    const float HD = float(0.9 + 0.4 * u());
    const float HM = float(1.0 + 0.2 * u());
    params->Reset();
    useDistorted({amount, size, basisD, octD, HD, basisM, octM, HM, kLacunarity}, params);
}
void warpedZorch(const C3Vector& p, float* value)
{
    *value = clampUnit(0.2 * distortedValue(p) + 0.5);
}

// 19 "Mordor_2"
void mordorSetup(TerrainFractalParams* params)
{
    const float offset = float(1.1 + 0.15 * u());
    const float H = float(0.5 + 0.8 * u());
    multifractalSetup(params, offset, 13, H);
}
void mordor(const C3Vector& p, float* value)
{
    *value = clampUnit(0.3 * sampleOf<CMultifractal, &CMultifractal::Multifractal>(gShared.multifractal, p));
}

// 20 "ShatteredHills_2"
void shatteredHillsSetup(TerrainFractalParams* params)
{
    const float offset = float(0.62 + 0.15 * u());
    const float H = float(0.8 + 0.5 * u());
    // The inverse square of the offset evens out the height between draws, as a larger offset
    // raises the product: 0.7 gives about 2.04, so the evaluator's factor becomes about 1.53.
    const double inverse = 1.0 / offset;
    gShared.shatteredNorm = float(inverse * inverse);
    multifractalSetup(params, offset, 19, H);
    // Must follow multifractalSetup, whose Reset would clear it. The value is only recorded here;
    // the multifractal never receives it as a gain.
    params->gain = gShared.shatteredNorm;
}
void shatteredHills(const C3Vector& p, float* value)
{
    const float v = sampleOf<CMultifractal, &CMultifractal::Multifractal>(gShared.multifractal, p);
    *value = clampUnit(0.75 * gShared.shatteredNorm * v + 0.05);
}

// 21 "CauliflowerHills_2"
void cauliflowerHillsSetup(TerrainFractalParams* params)
{
    // Everything but H is fixed. The tiny offset keeps the product of the octaves very small,
    // which the evaluator makes up for with its large factor.
    multifractalSetup(params, 0.01f, 5, float(1.6 + 0.2 * u()));
}
// A product of 0.00000001 becomes 0.25 and one of 0.00000004 reaches 1, so the factor has to
// change along with offset or octaves.
void cauliflowerHills(const C3Vector& p, float* value)
{
    const float v = sampleOf<CMultifractal, &CMultifractal::InvertedMultifractal>(
        gShared.multifractal, scaled(p, 0.25f));
    *value = clampUnit(25000000.0 * v);
}

// 22 "Mudcracks_2": zero along the cracks, where the two nearest features are about equally far.
void mudcracksSetup(TerrainFractalParams* params)
{
    params->Reset();
    // Uses no random draws, so every set-up gives the same cracks.
    useFractal(gShared.warpFractal, 0, 4.0f, 0.3f, kLacunarity);
    writeFractal(params, 0, 4.0f, 0.3f, kLacunarity);
}
void mudcracks(const C3Vector& p, float* value)
{
    const CFractal* warp = gShared.warpFractal;
    if (!warp) {
        *value = 0.0f;
        return;
    }
    // A fine warp at 20 times the frequency moves each point by 0.002 times the sums before the
    // cell scale of 5 applies, so the cracks wander without changing the cell layout.
    const C3Vector q = scaled(p, 20.0f);
    const float dx = sampleOf<CFractal, &CFractal::Fbm>(warp, q);
    const float dy = sampleOf<CFractal, &CFractal::Fbm>(warp, C3Vector(q.x + 10.5f, q.y, q.z));
    const C3Vector c(5.0f * (p.x + 0.002f * dx), 5.0f * (p.y + 0.002f * dy), 5.0f * p.z);
    float dist[2];
    VoronoiseNearest2Single(c, 2, dist);
    const double f1 = dist[0];
    // The kernel returns squared distances, so roots are taken before subtracting. With squares
    // 0.04 and 0.0625 the gap is 0.05 / 1.04 = 0.048, a crack; with 0.04 and 0.09 it is 0.096, and
    // the height is 0.3 x 0.54 = 0.162. No clamp is needed: the point's own cell holds a feature,
    // so f1 is at most 2 and the height at most 0.75.
    const double gap = (std::sqrt(double(dist[1])) - std::sqrt(f1)) / (f1 + 1.0);
    *value = gap < 0.05 ? 0.0f : float(0.3 * (f1 + 0.5));
}

// 23 "PlanetX_2": weighted sums of the four nearest feature distances over seven octaves.
void planetXSetup(TerrainFractalParams* params)
{
    double total = 0.0;
    for (float& c : gShared.cellWeights) {
        // Three draws are summed per weight, so weights gather around 1.5 and extreme ones are
        // rare.
        const double a = u();
        const double b = u();
        const double d = u();
        c = float(a + b + d);
        total += c;
    }
    // Dividing by the total makes the weights of the first octave add up to 1, whatever was drawn.
    const double norm = 1.0 / total;
    const float H = float(0.7 + 0.5 * u());
    gShared.cellAmplitudes[0] = float(norm);
    // Each octave fades by 2 to the power -H: with H = 1 the fourth amplitude is an eighth of the
    // first.
    for (int32_t k = 1; k < 7; ++k)
        gShared.cellAmplitudes[k]
            = float((long double)norm * std::pow(2.0L, (long double)(-k) * (long double)H));
    params->Reset();
    // Only H is recorded; weights and amplitudes exist in gShared alone, so params cannot rebuild
    // this type.
    params->H = H;
}
void planetX(const C3Vector& p, float* value)
{
    C3Vector q = scaled(p, 2.0f);
    const float* c = gShared.cellWeights;
    double sum = 0.0;
    for (int32_t i = 0; i < 7; ++i) {
        float f[4];
        VoronoiseNearest2(q, 4, f);
        // The distances enter squared, as the kernel delivers them.
        sum += double(gShared.cellAmplitudes[i]) * (c[0] * f[0] + c[1] * f[1] + c[2] * f[2] + c[3] * f[3]);
        // Doubling at the end of each pass makes the octaves sample 2 p, 4 p and so on up to 128
        // p.
        q = scaled(q, 2.0f);
    }
    *value = clampUnit(0.7 * sum - 0.25);
}

// 24 "RoundDunes_2"
void roundDunesSetup(TerrainFractalParams* params)
{
    // Amount spans 0.1 to 2.0, far stronger than the other warps, and is the only thing this type
    // draws.
    gShared.warpAmount = float(0.1 + 1.9 * u());
    params->Reset();
    params->distortionAmount = gShared.warpAmount;
}
void roundDunes(const C3Vector& p, float* value)
{
    // Needs no working object: the noise is a free function, and its result of -1 to 1 is mapped
    // onto 0 to 1.
    const float v = WVNoise2Scaled(scaled(p, 2.0f), gShared.warpAmount);
    *value = clampUnit((double(v) + 1.0) * 0.5);
}

// The position in this table is the type's index, so inserting or moving a row renumbers the types
// after it. A row holds name, evaluator and set-up.
constexpr TerrainFractalType kTypes[kTerrainFractalTypes] = {
    {"PerlinHills_2", perlinHills, perlinHillsSetup},
    {"Classic_2", classic, classicSetup},
    {"RoundHills_2", roundHills, roundHillsSetup},
    {"Slickrock_2", slickrock, slickrockSetup},
    {"Ridges_2", ridges, ridgesSetup},
    {"RollingHills_2", rollingHills, rollingHillsSetup},
    {"AlpineValleys_2", alpineValleys, alpineValleysSetup},
    {"Chaotic_2", chaotic, chaoticSetup},
    {"Pocked_2", pocked, pockedSetup},
    {"Crystalline_2", crystalline, crystallineSetup},
    {"Lava_2", lava, lavaSetup},
    {"Metamorphism_2", metamorphism, metamorphismSetup},
    {"Metamorphosed_2", metamorphosed, metamorphosedSetup},
    {"Fractured_2", fractured, fracturedSetup},
    {"Dikes_2", dikes, dikesSetup},
    {"WarpedSlickrock_2", warpedSlickrock, warpedSlickrockSetup},
    {"WarpedRidges_2", warpedRidges, warpedRidgesSetup},
    {"Zorch_2", zorch, zorchSetup},
    {"WarpedZorch_2", warpedZorch, warpedZorchSetup},
    {"Mordor_2", mordor, mordorSetup},
    {"ShatteredHills_2", shatteredHills, shatteredHillsSetup},
    {"CauliflowerHills_2", cauliflowerHills, cauliflowerHillsSetup},
    {"Mudcracks_2", mudcracks, mudcracksSetup},
    {"PlanetX_2", planetX, planetXSetup},
    {"RoundDunes_2", roundDunes, roundDunesSetup},
};

} // namespace

// Gives writable access to the same state the evaluators read, so a change made through it shows
// in the next evaluation.
TerrainFractalShared& TerrainShared()
{
    return gShared;
}

const TerrainFractalType& TerrainFractalTypeAt(int32_t index)
{
    // The index is not checked; it must lie between 0 and kTerrainFractalTypes - 1.
    return kTypes[index];
}

int32_t CreateFractalRegistry(TerrainFractalEntry** registry)
{
    // Slots are nulled before the build so that a partly filled table can still be passed to
    // DestroyFractalRegistry, where deleting null does nothing.
    for (int32_t i = 0; i < kTerrainFractalTypes; ++i)
        registry[i] = nullptr;
    // Counted before the build's result is known and not taken back here on an error.
    ++gLiveRegistries;
    return CTextureEngine::BuildFractalRegistry(registry);
}

void DestroyFractalRegistry(TerrainFractalEntry** registry)
{
    for (int32_t i = 0; i < kTerrainFractalTypes; ++i) {
        // Entries belong to this registry and go at once; the array itself stays with the caller.
        delete registry[i];
        registry[i] = nullptr;
    }
    // With two registries alive the first call lowers the count to 1 and stops here, since the
    // other's evaluators still use the shared objects; the second reaches 0 and frees them.
    if (--gLiveRegistries > 0)
        return;
    delete gShared.fractal;
    delete gShared.warpFractal;
    delete gShared.distortedFractal;
    delete gShared.multifractal;
    delete gShared.multiGrey;
    // Nulled so that a set-up for a later registry creates new objects instead of
    // re-parameterising deleted ones.
    gShared.fractal = nullptr;
    gShared.warpFractal = nullptr;
    gShared.distortedFractal = nullptr;
    gShared.multifractal = nullptr;
    gShared.multiGrey = nullptr;
}
