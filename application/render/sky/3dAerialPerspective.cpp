/*
 * Marches lines through a spherical shell of air in steps that follow the density, with random
 * offsets drawn from the caller's stream. AlongRay gathers light along the view ray and at
 * intervals calls SunlightAt, which marches a second line from a sample toward the sun. Both begin
 * with CrossShell_, which writes NearDistance and FarDistance into the object, so AlongRay works
 * from local copies and puts them back at its end. The order of the random draws is part of the
 * result: an added or moved draw changes the samples after it.
 */
#include "application/render/sky/3dAerialPerspective.h"

#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dRay.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by all copies of the object and read without a lock, so it has to be set while no march
// runs.
C3dAerialPerspective::SunReachesProbe gSunReaches = nullptr;

double Draw(CRand15& random)
{
    return double(random.Next()) / CRand15::kMax;
}

C3dVector Along(const C3dVector& origin, const C3dVector& direction, double t)
{
    return {origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
}

double Distance(const C3dVector& a, const C3dVector& b)
{
    const double x = a.x - b.x;
    const double y = a.y - b.y;
    const double z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

double Dot(const C3dVector& a, const C3dVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

C3dColor Times(const C3dColor& a, const C3dColor& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

C3dColor Scaled(const C3dColor& a, double f)
{
    return {float(a.x * f), float(a.y * f), float(a.z * f)};
}

// The first step of a march along the line from t: the step the first density's change over one
// smallest step asks for, cut at end; t moves on by a random part of it.
double FirstStep(const C3dAerialPerspective& air, const C3dVector& origin, const C3dVector& direction,
    double& t, double end, CRand15& random)
{
    const double d1 = air.Density1(Distance(Along(origin, direction, t), air.Centre));
    const double next1 = air.Density1(Distance(Along(origin, direction, t + air.MinStep), air.Centre));
    const double s = std::min(air.NextStep(d1, next1, air.MinStep), end - t);
    t += Draw(random) * s;
    return s;
}

} // namespace

void C3dAerialPerspective::SetDefaults()
{
    GroundRadius = 500;
    GroundLayer = 1.5;
    Density1Scale = 1.638;
    Density2Scale = 1.638;
    Density1Falloff = 0.833;
    Density2Falloff = 1.67;
    Density1Base = 500;
    Density2Base = 500;
    NearDistance = 0;
    FarDistance = 10;
    AirRadius = 510;
    MinStep = 0.2;
    MaxStep = 100;
    StepScale = 0.2;
    StepBias = 0.05;
    SunWeight = 1.0;
    SunScatter = 1;
    SunShadow = 1;
    // The centre lies one ground radius below the scene's origin, which puts the origin on the
    // ground sphere.
    Centre = {0, -500, 0};
    Extinction1 = {0.0196f, 0.0686f, 0.1961f};
    Extinction2 = 0.1;
    ScatterColour = {0.55f, 0.55f, 0.55f};
    Sun = nullptr;
    SunIndex = 0;
    LightSampleEvery = kLightSampleEvery;
    StepCount = 0;
}

void C3dAerialPerspective::Attach(C3dSunLight* sun, int32_t index)
{
    Sun = sun;
    SunIndex = index;
}

void C3dAerialPerspective::SetSunReachesProbe(SunReachesProbe probe)
{
    gSunReaches = probe;
}

double C3dAerialPerspective::Density1(double r) const
{
    // With the defaults, r = 500 gives exp(0) * 1.638 = 1.638, and the shell's edge at r = 510
    // gives exp(-8.33) * 1.638, about 0.0004.
    return std::exp(-(r - Density1Base) * Density1Falloff) * Density1Scale;
}

double C3dAerialPerspective::Density2(double r) const
{
    return std::exp(-(r - Density2Base) * Density2Falloff) * Density2Scale;
}

double C3dAerialPerspective::NextStep(double p, double c, double s) const
{
    // Dense or fast changing air shortens the step. With the defaults and a steady density, 0.1
    // gives 0.2 / 0.15 = 1.33, while 1.638 gives 0.12, which is raised to MinStep; empty air gives
    // 4. MinStep must not exceed MaxStep, as std::clamp requires.
    const double step = StepScale / (StepBias + c * (std::fabs((c - p) / s) + 1));
    // A step of 0 (settings out of their range) gives no number: the smallest step then.
    return std::isnan(step) ? MinStep : std::clamp(step, MinStep, MaxStep);
}

C3dVector C3dAerialPerspective::SunDirection() const
{
    if (!Sun)
        return {0, 1, 0};
    return Sun->m_SunVector;
}

C3dColor C3dAerialPerspective::SunColour_() const
{
    return Sun ? Sun->m_DiscColor : C3dColor {};
}

void C3dAerialPerspective::AddSkyGlow(const C3dVector& up, double r, C3dColor& light) const
{
    // With the defaults the glow starts at r = 500.45 and grows linearly with height from there.
    const double h = r - GroundRadius - 0.3 * GroundLayer;
    if (h < 0)
        return;
    const double c = Dot(up, SunDirection());
    double b = c + 1;
    // Both forms give 1 at c = 0, so the glow has no jump there; on the side away from the sun it
    // falls fast, to about 0.19 at c = -0.1.
    if (c <= 0)
        b = std::pow(c + 1, 16);
    const double a = b * 0.5 * h * 1.5;
    light = {float(light.x + 0.1 * a), float(light.y + 0.2 * a), float(light.z + a)};
}

bool C3dAerialPerspective::CrossShell_(const C3dVector& origin, const C3dVector& direction)
{
    const C3dVector o {Centre.x - origin.x, Centre.y - origin.y, Centre.z - origin.z};
    // b is the distance along the line to its point nearest the centre, and root is half the
    // chord, so the crossings are b - root and b + root; this holds only for a unit direction.
    // With the defaults, looking straight up from (0, 0, 0) gives b = -500 and root = 510: far is
    // 10, and near, -1010, becomes 0 because the origin is inside.
    const double b = Dot(o, direction);
    const double disc = AirRadius * AirRadius - Dot(o, o) + b * b;
    // Written as a negation so that a disc that is not a number also counts as a miss.
    if (!(disc > 0))
        return false;
    const double root = std::sqrt(disc);
    const double far = b + root;
    // The shell lies wholly behind the origin.
    if (!(far > 0))
        return false;
    NearDistance = std::max(b - root, 0.0);
    FarDistance = far;
    return true;
}

void C3dAerialPerspective::AlongRay(C3dRay& ray, CRand15& random)
{
    StepCount = 0;
    const C3dVector origin = ray.m_origin;
    const C3dVector direction = ray.m_direction;
    const double hit = ray.m_eHitDistance;
    if (!CrossShell_(origin, direction))
        return;
    const C3dVector sun = SunDirection();
    const double k = Dot(direction, sun);
    const double k2 = k * k;
    const double phase1 = 0.5 * k2 + 0.75;
    // The power makes a narrow lobe around the sun, k to the 128th. Facing the sun (k = 1) the
    // factor is 10 + 4.5 = 14.5, facing away 1 + 4.5 = 5.5, and at a right angle 3.5.
    const double phase2 = 10 * std::pow(k2, 64) * (k < 0 ? 0.1 : 1.0) + 2 * (phase1 + 1);

    double t = NearDistance;
    const double near = NearDistance;
    const double far = FarDistance;
    const double end = hit != 0 && hit < far ? hit : far;
    const auto densityAt = [&](double at, double& d1, double& d2) {
        const double r = Distance(Along(origin, direction, at), Centre);
        d1 = Density1(r);
        d2 = Density2(r);
        return r;
    };
    double d1 = 0;
    double d2 = 0;
    // Moves t forward, so the start point and its densities have to be taken after it.
    double s = FirstStep(*this, origin, direction, t, end, random);

    const C3dVector start = Along(origin, direction, t);
    const double startR = densityAt(t, d1, d2);
    const auto lightAt = [&](const C3dVector& point, double r) {
        C3dColor light;
        SunlightAt(&ray, point, light, random);
        const C3dVector n {point.x - Centre.x, point.y - Centre.y, point.z - Centre.z};
        const double length = std::sqrt(Dot(n, n));
        const C3dVector up
            = length > 0 ? C3dVector {n.x / length, n.y / length, n.z / length} : C3dVector {0, 1, 0};
        AddSkyGlow(up, r, light);
        return light;
    };
    // Without SunScatter this white light stays in use for the whole march.
    C3dColor light {1, 1, 1};
    if (SunScatter)
        light = lightAt(start, startR);
    C3dColor previous = light;

    C3dColor transmittance {1, 1, 1};
    C3dColor scatter {0, 0, 0};
    int32_t n = 0;
    C3dVector lightPoint = start;
    const int32_t every = std::max(LightSampleEvery, 1);
    while (t < end) {
        const double p1 = d1;
        const double p2 = d2;
        // The sample is a random point of the step that ended at t, which keeps regular steps from
        // showing as bands.
        const C3dVector sample = Along(origin, direction, t - Draw(random) * s);
        const double r = Distance(sample, Centre);
        d1 = Density1(r);
        d2 = Density2(r);
        if (SunScatter) {
            // Light is costly, as each sample marches toward the sun. With an interval of 5, steps
            // 0, 5 and 10 take new light, and the steps between reuse the mean of the last two
            // values.
            if (n % every == 0) {
                previous = light;
                const double v = Draw(random);
                const C3dVector q {lightPoint.x + v * (sample.x - lightPoint.x),
                    lightPoint.y + v * (sample.y - lightPoint.y),
                    lightPoint.z + v * (sample.z - lightPoint.z)};
                light = lightAt(q, r);
                lightPoint = sample;
            }
            ++n;
        }
        // The mean of the densities at both samples times the step length: the amount of air
        // crossed, which the exponentials below turn into the share of light let through.
        const double q1 = (p1 + d1) * s / 2;
        const double q2 = (p2 + d2) * s / 2;
        const C3dColor e1 {float(std::exp(-Extinction1.x * q1)), float(std::exp(-Extinction1.y * q1)),
            float(std::exp(-Extinction1.z * q1))};
        const double e2 = std::exp(-Extinction2 * q2);
        const C3dColor average = Scaled(AddFloat3(light, previous), 0.5);
        const C3dColor lit = Times(average, ScatterColour);
        const C3dColor one {1, 1, 1};
        const C3dColor step
            = AddFloat3(Scaled(Times(SubFloat3(one, e1), lit), phase1), Scaled(lit, phase2 * (1 - e2)));
        // The step's light is added before transmittance takes in the step, so it is dimmed only
        // by the air in front of it.
        scatter = AddFloat3(scatter, Times(transmittance, step));
        transmittance = Times(transmittance, e1);
        ++StepCount;

        // Close to the ray's origin the steps start tiny and grow with t: with the default MinStep
        // of 0.2, t = 0.1 gives a step of 0.02. Farther out, the medium whose density changed more
        // sets the step.
        if (t == 0)
            s = 0.001 * MinStep;
        else if (t > 0 && t < MinStep)
            s = t * MinStep;
        else
            s = std::fabs(d1 - p1) > std::fabs(d2 - p2) ? NextStep(p1, d1, s) : NextStep(p2, d2, s);
        s = std::min(s, end - t);
        // A step that cannot advance ends the march (settings out of their range).
        if (!(s > 0))
            break;
        t += s;
    }
    NearDistance = near;
    FarDistance = far;
    // The colour already in the ray is taken as the light from behind the air, so it has to be
    // final before this call.
    ray.m_color = AddFloat3(scatter, Times(transmittance, ray.m_color));
}

void C3dAerialPerspective::SunlightAt(C3dRay* ray, const C3dVector& point, C3dColor& colour, CRand15& random)
{
    // Set first, so that each early return below leaves black.
    colour = {0, 0, 0};
    if (!Sun)
        return;
    if (SunShadow && ray && gSunReaches) {
        const C3dVector hitPoint = ray->m_hitPoint;
        C3dObject* hitObject = ray->m_pHitObject;
        // The probe asks about the ray's hit point, so the point is lent to the ray. The real hit
        // goes back before the answer is tested, so a blocked point leaves the ray unchanged too.
        ray->m_hitPoint = point;
        ray->m_pHitObject = nullptr;
        const bool reached = gSunReaches(*ray, *Sun, SunIndex);
        ray->m_hitPoint = hitPoint;
        ray->m_pHitObject = hitObject;
        if (!reached)
            return;
    }
    const C3dVector direction = SunDirection();
    if (!CrossShell_(point, direction))
        return;
    double t = NearDistance;
    const double end = FarDistance;
    const auto densityAt = [&](double at, double& d1, double& d2) {
        const double r = Distance(Along(point, direction, at), Centre);
        d1 = Density1(r);
        d2 = Density2(r);
    };
    double d1 = 0;
    double d2 = 0;
    double s = FirstStep(*this, point, direction, t, end, random);
    densityAt(t, d1, d2);
    C3dColor transmittance {1, 1, 1};
    while (t < end) {
        const double p1 = d1;
        const double p2 = d2;
        densityAt(t - Draw(random) * s, d1, d2);
        const double q1 = (p1 + d1) * s / 2;
        const double q2 = (p2 + d2) * s / 2;
        // SunWeight sets how much of the dimming counts: 0 leaves the sunlight whole and 1 applies
        // it fully; at 0.5, air that lets 0.6 through dims to 0.8.
        const double dim2 = 1 - SunWeight * (1 - std::exp(-Extinction2 * q2));
        transmittance
            = {float(transmittance.x * (1 - SunWeight * (1 - std::exp(-Extinction1.x * q1))) * dim2),
                float(transmittance.y * (1 - SunWeight * (1 - std::exp(-Extinction1.y * q1))) * dim2),
                float(transmittance.z * (1 - SunWeight * (1 - std::exp(-Extinction1.z * q1))) * dim2)};
        s = std::fabs(d1 - p1) > std::fabs(d2 - p2) ? NextStep(p1, d1, s) : NextStep(p2, d2, s);
        s = std::min(s, end - t);
        if (!(s > 0))
            break;
        t += s;
    }
    colour = Times(transmittance, SunColour_());
}
