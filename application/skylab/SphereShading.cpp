/*
 * Shades balls with integer arithmetic from tables that depend on size and colour. Setup has to
 * run first, since the light calculation and both drawing passes read its radius and tables, and
 * the caller fills the colour or alpha ramps before drawing. A knob position becomes a light
 * vector, and one shared walk over the disc turns that into a signed brightness per pixel, which
 * the lit and mask passes look up in their own ramps. Dragging works apart from this, on a
 * floating-point direction.
 */
#include "application/skylab/SphereShading.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
// Squared disc length of a unit direction in sphere units, a little short of 1024² so that the
// depth never is the root of a negative number.
constexpr int32_t kUnitSquared = 1048000;

// Two thirds of a grade: the ramps' 256 grades reach 170.
int32_t Grade(int32_t i)
{
    return int32_t(i * 0.6666666666666666);
}

uint32_t TowardWhite(uint32_t colour, uint32_t weight)
{
    CImVector v(colour);
    v.Blend(weight, kWhite);
    return v.Get();
}

uint32_t Grey(int32_t level)
{
    return CImVector::MakeRGB(uint8_t(level), uint8_t(level), uint8_t(level));
}

int32_t Isqrt(int64_t n)
{
    return int32_t(CMath::isqrt_(uint32_t(std::max<int64_t>(n, 0)), 0));
}

} // namespace

void SSphereShading::Setup(int32_t width, int32_t height)
{
    Width = width;
    Height = height;
    Radius = width >> 1;
    Centre[0] = Radius + 1;
    Centre[1] = height / 2 + 1;
    // Widths 0 to 3 end here, with the tables left as they were; the zero radius is what
    // LightVector and Walk_ test before dividing by it or reading them.
    if (Radius < 2) {
        Radius = 0;
        return;
    }
    Step = 262144 / Radius;
    EdgeStart = int32_t((int64_t(Radius - 2) << 20) / Radius);
    // Spreads the fade over the ring's span of squared distance. Radius 100 gives EdgeStart
    // 1027604, a span of 20972 and a scale of 12. Rounding down keeps span x scale within 262144,
    // so DrawLit never subtracts more than 256.
    EdgeScale = 262144 / (1048576 - EdgeStart);
    for (uint32_t k = 0; k < kDepthEntries; ++k)
        Depth[k] = Isqrt(int64_t(kUnitSquared) - 1024 * int64_t(k));
    const int32_t q = 1024 - (Radius >> 10);
    const int32_t q2 = (q * q) >> 10;
    const int32_t e = int32_t((int64_t(q2) * q2) >> 10);
    // e is 1024 below a radius of 1024 pixels; the index stays inside the table for any radius.
    Bias = (1536 - DepthAt(uint32_t(std::clamp(1024 - e, 0, int32_t(kDepthEntries) - 1)))) << 6;
}

int32_t SSphereShading::DepthAt(uint32_t k) const
{
    // An index past the table is a caller's fault: it is reported, and the look-up keeps to the table's
    // last entry, so that no build reads past it (the report goes on rather than stopping).
    T55_ASSERT(k < kDepthEntries);
    return Depth[std::min(k, kDepthEntries - 1)];
}

void SSphereShading::BuildSunRamps(uint32_t sunColour, uint32_t* lit, uint32_t* shade)
{
    const auto clamp = [](uint32_t c) { return std::clamp<int32_t>(int32_t(c & 0xFF), 32, 232); };
    const int32_t r = clamp(sunColour >> 16);
    const int32_t g = clamp(sunColour >> 8);
    const int32_t b = clamp(sunColour);
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t grade = Grade(i);
        lit[i] = CImVector::MakeRGB(
            uint8_t((r * grade) >> 8), uint8_t((g * grade) >> 8), uint8_t((b * grade) >> 8));
        shade[i] = Grey((64 * grade) >> 8);
    }
    for (uint32_t k = 0; k < 16; ++k)
        lit[256 + k] = TowardWhite(lit[255], k * 16);
    // Saved before the loop, whose last pass overwrites entry 255.
    const uint32_t top = shade[255];
    for (uint32_t k = 0; k < 12; ++k)
        shade[244 + k] = TowardWhite(top, 256 * k / 12);
}

void SSphereShading::BuildCelestialRamps(uint32_t* lit, uint32_t* shade)
{
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t grade = Grade(i);
        const auto rg = uint8_t((128 * grade) >> 8);
        lit[i] = CImVector::MakeRGB(rg, rg, uint8_t((154 * grade) >> 8));
        shade[i] = Grey((100 * grade) >> 8);
    }
    // Entry 255 is rewritten on the way, so the later highlights start from the rewritten value.
    for (uint32_t k = 0; k < 20; ++k)
        lit[254 + k] = TowardWhite(lit[255], 256 * k / 20);
    const uint32_t top = shade[255];
    for (uint32_t k = 0; k < 10; ++k)
        shade[244 + k] = TowardWhite(top, 256 * k / 10);
}

void SSphereShading::BuildPhaseAlpha(float s, uint32_t* alpha)
{
    // The exponent falls from 11 at s = 0 to about 1 at s = 100, and each entry is 256 x (i /
    // 256)^x, below 256 for every i. Entry 127 (i = 128) is thus 0 at s = 0, 4 at s = 50 and 128
    // at s = 100: a larger s lets the alpha fall off more slowly from entry 0.
    const double x = 11 - double(0.1f) * s;
    const double d = std::pow(256.0, x - 1);
    for (uint32_t i = 0; i < kPhaseEntries; ++i)
        alpha[255 - i] = (uint32_t(std::trunc(std::pow(double(i), x) / d)) & 0xFF) << 24;
}

SSphereShading::SLight SSphereShading::LightVector(double a, double b, bool negate, EKnob knob) const
{
    SLight light;
    if (Radius <= 0)
        return light;
    const auto A = int32_t(a * 100);
    const auto B = int32_t(b * 100);
    const auto knobOffset = [&](int32_t v) {
        if (knob == EKnob::kSun)
            return int32_t(double((Radius - 8) * v) * double(0.01f));
        return int32_t(v * (Radius - 5.33333333) * 0.01);
    };
    const int32_t pa = knobOffset(A);
    const int32_t pb = knobOffset(B);
    int64_t la = int64_t(double(pa * 1024) / Radius);
    int64_t lb = int64_t(double(pb * 1024) / Radius);
    // A knob outside the disc is pulled back to a length of about 1000, which keeps m below
    // positive for the root.
    if (la * la + lb * lb > kUnitSquared) {
        const int64_t n = Isqrt(la * la + lb * lb);
        la = la * 1000 / n;
        lb = lb * 1000 / n;
    }
    // m is the squared depth of the knob's point. Mirroring the axis about that point gives 2 x
    // depth x (la, lb, depth) less the axis, and the shift by 9 is that doubling over 1024. A
    // centred knob gives (0, 0, 1022); la = 724 gives Lc = -1, light from the side.
    const int64_t m = kUnitSquared - la * la - lb * lb;
    const int64_t w = Isqrt(m);
    light.La = int32_t((w * la) >> 9);
    light.Lb = int32_t((w * lb) >> 9);
    light.Lc = int32_t((m >> 9) - 1024);
    if (negate)
        light.Lc = -light.Lc;
    return light;
}

// Hands pixel the brightness and squared distance of each point. Returns true when there is
// nothing to draw; false means the navigator was not valid. Pixels on the axes and diagonals are
// written more than once, with the same value.
template<typename FPixel> bool SSphereShading::Walk_(CImage& image, const SLight& light, FPixel pixel) const
{
    const CiRect all = image.TotalArea();
    const int32_t width = all.right - all.left;
    const int32_t height = all.bottom - all.top;
    if (Radius <= 0 || width <= 0 || height <= 0)
        return true;
    CImNavigator nav(&image, &all, {.changed = true, .write = true});
    if (!nav.IsValid())
        return false;
    const int32_t centre = Radius - 1;
    const auto put = [&](int32_t column, int32_t row, uint32_t value) {
        if (column >= 0 && column < width && row >= 0 && row < height)
            nav.Row(uint32_t(row))[column] = value;
    };
    // One eighth of the disc is walked; each table look-up serves its eight mirror pixels.
    for (int32_t j = centre; j >= 0; --j) {
        const int32_t v = (j * Step) >> 8;
        for (int32_t i = 0; i <= j; ++i) {
            const int32_t u = (i * Step) >> 8;
            const int32_t r2 = u * u + v * v;
            // u only grows along i, so the rest of this run lies outside too.
            if (r2 >= 1048577)
                break;
            // The depth term is common to all eight mirrors. Full light is about 1024 x 1024, or
            // 256 grades after the callers' shift by 12; Bias adds at least 8 more, which moves
            // the zero line past the true terminator and lets the brightest spot reach the
            // highlight entries.
            const int32_t s0 = light.Lc * DepthAt(uint32_t(r2 >> 10)) + Bias;
            const struct {
                int32_t dx, dy, x, y;
            } kMirrors[] = {{i, -j, u, v}, {-i, -j, -u, v}, {i, j, u, -v}, {-i, j, -u, -v}, {j, -i, v, u},
                {-j, -i, -v, u}, {j, i, v, -u}, {-j, i, -v, -u}};
            for (const auto& at : kMirrors)
                put(centre + at.dx, centre + at.dy, pixel(s0 + light.La * at.x + light.Lb * at.y, r2));
        }
    }
    return true;
}

bool SSphereShading::DrawLit(
    CImage& image, const SLight& light, const uint32_t* lit, const uint32_t* shade) const
{
    return Walk_(image, light, [&](int32_t d, int32_t r2) {
        // Both ramps start at black where d is 0, so the two sides meet without a seam and the
        // shade brightens again away from the light.
        uint32_t colour = d >= 0 ? lit[std::min(270, d >> 12)] : shade[std::min(270, (-d) >> 12)];
        if (r2 > EdgeStart) {
            // At radius 100, r2 = 1038000 gives 256 - 121 = 135, a little over half the colour.
            const uint32_t keep = 256 - uint32_t((int64_t(r2 - EdgeStart) * EdgeScale) >> 10);
            const auto fade = [keep](uint32_t c) { return uint8_t(((c & 0xFF) * keep) >> 8); };
            colour = CImVector::MakeRGB(fade(colour >> 16), fade(colour >> 8), fade(colour));
        }
        return colour;
    });
}

bool SSphereShading::DrawPhaseMask(CImage& image, const SLight& light, const uint32_t* alpha) const
{
    return Walk_(image, light,
        [&](int32_t d, int32_t) { return d >= 0 ? 0xFF000000u : alpha[std::min(255, (-d) >> 12)]; });
}

bool SSphereShading::BlendMoon(CImage& image, CImage& moonPicture, CImage& mask, float e)
{
    // e = 50 gives 127. An e above 100 would make the product negative, which has no defined
    // conversion to unsigned. The copy must come first, as the blend works on the copied picture;
    // if the blend fails, image already holds that copy.
    const auto amount = uint32_t(std::trunc(double(100.0f - e) * 2.55));
    return image.CopyIVs(&moonPicture) && image.BlendScaledAlphaIVsRGB(amount, &mask);
}

void SSphereShading::MoveDirectionByStep(
    double& a, double& b, double& c, int32_t dx, int32_t dy, bool farSideBelow)
{
    constexpr double kPerPixel = double(0.005f);
    double ha = kPerPixel * dx;
    // Rows count downward while b points up, hence the sign.
    double hb = -kPerPixel * dy;
    if (farSideBelow ? c < 0 : c > 0) {
        ha = -ha;
        hb = -hb;
    }
    double pa = a + ha;
    double pb = b + hb;
    const double s = std::sqrt(pa * pa + pb * pb);
    // With farSideBelow, a = 0.99, b = 0, c > 0 and dx = 10 reach 1.04, mirror to 0.96 and end at
    // 0.91 with c negative. The next such step runs reversed, to 0.86, so the roll carries on over
    // the far side.
    if (s > 1) {
        // Mirrored back inside the rim, the step taken back once in the mirrored sense.
        pa = pa * (2 - s) / s - ha;
        pb = pb * (2 - s) / s - hb;
        // A long step can mirror past the far rim; the disc part stays a unit direction's.
        if (const double length = std::sqrt(pa * pa + pb * pb); length > 1) {
            pa /= length;
            pb /= length;
        }
        // Rounding after the division can leave the squared length just above 1, so the root is
        // guarded here.
        const double depth = std::sqrt(std::max(0.0, 1 - (pa * pa + pb * pb)));
        c = c > 0 ? -depth : depth;
    } else {
        const double depth = std::sqrt(1 - s * s);
        c = c < 0 ? -depth : depth;
    }
    a = pa;
    b = pb;
}
