// The framework's math library: fast roots, table logarithm, exponential, sine and cosine, shaping
// curves, ray helpers, integer helpers and a real-input FFT. All members are static; Initialize must
// have run before the first sincos_. Float overloads compute in double and round where they store.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

class C2Vector;

// Three doubles, the ray argument of CMath::reflectray_ and CMath::refractray_.
class C3lVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    void Get(double& gx, double& gy, double& gz) const
    {
        gx = x;
        gy = y;
        gz = z;
    }
    void Set(double sx, double sy, double sz)
    {
        x = sx;
        y = sy;
        z = sz;
    }
};

class CMath {
public:
    static constexpr double pi_ = 3.141592653589793;
    static constexpr double _2pi_ = 6.283185307179586;
    static constexpr float pir_ = 3.14159265f;
    static constexpr float _2pir_ = 6.28318531f;

    // The class has no data; assigning copies nothing.
    CMath& operator=(const CMath&) { return *this; }

    // Builds the sine tables; may run again (it rebuilds the same values). Always true.
    static bool Initialize();
    static void Terminate() { }

    // Roots and reciprocals.
    static float sqrt_(float x);
    // Inline: the renderer normalises every normal and direction it makes, and a call into the
    // framework's library costs as much as the root.
    static double sqrt_(double x) { return std::sqrt(x); }
    static float sqrtinv_(float x);
    static double sqrtinv_(double x) { return 1.0 / std::sqrt(x); }
    // a·(1/√(a·b)) from a bit estimate and Newton steps; 0 when a·b is not positive.
    static float sqrt_(float a, float b);
    static double sqrt_(double a, double b);
    // ⌊√n⌋. With incremental set, a root within one of the previous incremental call's root is
    // found from a shared cache of neighbouring squares (not thread-safe in that mode).
    static uint32_t isqrt_(uint32_t n, unsigned char incremental);
    // Puts the incremental cache back to its start (root 2).
    static void isqrtreset_();
    static float cbrt_(float x);
    static double cbrt_(double x);
    static float hypot_(float a, float b);
    static float hypot_(float a, float b, float c);
    static double hypot_(double a, double b);
    static double hypot_(double a, double b, double c);
    static float hypotinv_(float a, float b);
    static float hypotinv_(float a, float b, float c);
    static double hypotinv_(double a, double b);
    static double hypotinv_(double a, double b, double c);
    static void normalize_(float& x, float& y);
    static void normalize_(float& x, float& y, float& z);
    static void normalize_(double& x, double& y);
    static void normalize_(double& x, double& y, double& z);
    // In place over n doubles, three at a time from bit estimates and four Newton steps.
    static void invertarray_(double* p, uint32_t n);
    static void sqrtarray_(double* p, uint32_t n);
    static void sqrtinvarray_(double* p, uint32_t n);

    // Exponential and logarithm. log2_ of a non-positive or NaN value is -infinity; exp2_ overflows
    // to +infinity and gives 0 where the biased exponent would be 0 or below (x below about -1021).
    static double log2_(double x);
    static float log2_(float x);
    static double exp2_(double x);
    static float exp2_(float x);
    static double log_(double x);
    static float log_(float x);
    static double log10_(double x);
    static float log10_(float x);
    static double exp_(double x);
    static float exp_(float x);
    static double pow_(double x, double y);
    static float pow_(float x, float y);
    static double gamma_(double x, double g);
    static double gammai_(double x, double g);
    static double fmod_(double x, double y);
    static float fmod_(float x, float y);

    // Trigonometry.
    static double sin_(double x);
    static float sin_(float x);
    static double cos_(double x);
    static float cos_(float x);
    static double tan_(double x);
    static float tan_(float x);
    static double atan_(double x);
    static float atan_(float x);
    static double atan2_(double y, double x);
    static float atan2_(float y, float x);
    static double asin_(double x);
    static float asin_(float x);
    static double acos_(double x);
    static float acos_(float x);
    // Table sine and cosine of an angle in radians (Initialize must have run).
    static void sincos_(float a, float& s, float& c);
    static void sincos_(double a, double& s, double& c);
    // sin(t)/t with t = x·π (or x·w·π); NaN at 0.
    static double sinc_(double x);
    static float sinc_(float x);
    static double sinc_(double x, double w);
    static float sinc_(float x, float w);
    // Piecewise-cubic waves of period 2/k, the sign flipping every unit of k·x.
    static double sinoid_(double x, float a, float b, float c, float k);
    static double cosoid_(double x, float a, float b, float c, float k);
    // Odd polynomial arctangent; beyond lim the argument is reflected to lim/|x| and the result to c5 - y.
    static double atanoid_(double x, double c1, double c2, double c3, double c4, double c5, float lim);
    // Logarithms from a caller's cubic on the significand; 0 for x at most 1e-307 or NaN.
    static double logoid_(double x, double c1, double c2, double c3, double c4, double k);
    static double logoid10_(double x, double c1, double c2, double c3, double c4, double k);
    static double logoid2_(double x, double c1, double c2, double c3, double c4);

    // Shaping curves of procedural textures.
    static float step_(float x, float e, float lo, float hi);
    static float pulse_(float x, float e0, float e1, float lo, float hi);
    static float bstep_(float x, float e0, float e1, float lo, float hi);
    static float smoothstep_(float x, float e0, float e1);
    static double bias_(double x, double b);
    static double gain_(double x, double g);
    // Catmull-Rom spline through n knots at x in [0, 1] (clamped); x = 1 gives knots[n - 2]. Fewer
    // than four knots define no spline and give 0.
    static double spline_(double x, const double* knots, uint32_t n);

    // Geometry.
    // Real roots of a·t² + b·t + c in ascending order; false (outputs untouched) when there are not two
    // distinct ones, a double root or a = 0 included.
    static bool solvequad_(double a, double b, double c, double& r0, double& r1);
    static void reflectray_(const C3lVector* d, const C3lVector* n, C3lVector* out);
    // Mirror direction into refl and the unpolarised Fresnel reflectance as result; refr is written only
    // when a refracted direction exists (the result is 1 for total reflection).
    static double refractray_(
        const C3lVector* d, const C3lVector* n, double eta, C3lVector* refl, C3lVector* refr);
    // Whether a ray of unit direction hits the origin-centred sphere of squared radius r2.
    static bool xsectunitsphere_(double ox, double oy, double oz, double dx, double dy, double dz, double r2);
    static bool xsectunitcube_(double ox, double oy, double oz, double dx, double dy, double dz);

    // 32-bit rotations.
    static constexpr uint32_t rotl1_(uint32_t x) { return std::rotl(x, 1); }
    static constexpr uint32_t rotl2_(uint32_t x) { return std::rotl(x, 2); }
    static constexpr uint32_t rotl3_(uint32_t x) { return std::rotl(x, 3); }
    static constexpr uint32_t rotl4_(uint32_t x) { return std::rotl(x, 4); }
    static constexpr uint32_t rotl5_(uint32_t x) { return std::rotl(x, 5); }
    static constexpr uint32_t rotl6_(uint32_t x) { return std::rotl(x, 6); }
    static constexpr uint32_t rotl7_(uint32_t x) { return std::rotl(x, 7); }
    static constexpr uint32_t rotl8_(uint32_t x) { return std::rotl(x, 8); }
    static constexpr uint32_t rotl9_(uint32_t x) { return std::rotl(x, 9); }
    static constexpr uint32_t rotl10_(uint32_t x) { return std::rotl(x, 10); }
    static constexpr uint32_t rotl11_(uint32_t x) { return std::rotl(x, 11); }
    static constexpr uint32_t rotl12_(uint32_t x) { return std::rotl(x, 12); }
    static constexpr uint32_t rotl13_(uint32_t x) { return std::rotl(x, 13); }
    static constexpr uint32_t rotl14_(uint32_t x) { return std::rotl(x, 14); }
    static constexpr uint32_t rotl15_(uint32_t x) { return std::rotl(x, 15); }
    static constexpr uint32_t rotl16_(uint32_t x) { return std::rotl(x, 16); }
    static constexpr uint32_t rotr1_(uint32_t x) { return std::rotr(x, 1); }
    static constexpr uint32_t rotr2_(uint32_t x) { return std::rotr(x, 2); }
    static constexpr uint32_t rotr3_(uint32_t x) { return std::rotr(x, 3); }
    static constexpr uint32_t rotr4_(uint32_t x) { return std::rotr(x, 4); }
    static constexpr uint32_t rotr5_(uint32_t x) { return std::rotr(x, 5); }
    static constexpr uint32_t rotr6_(uint32_t x) { return std::rotr(x, 6); }
    static constexpr uint32_t rotr7_(uint32_t x) { return std::rotr(x, 7); }
    static constexpr uint32_t rotr8_(uint32_t x) { return std::rotr(x, 8); }
    static constexpr uint32_t rotr9_(uint32_t x) { return std::rotr(x, 9); }
    static constexpr uint32_t rotr10_(uint32_t x) { return std::rotr(x, 10); }
    static constexpr uint32_t rotr11_(uint32_t x) { return std::rotr(x, 11); }
    static constexpr uint32_t rotr12_(uint32_t x) { return std::rotr(x, 12); }
    static constexpr uint32_t rotr13_(uint32_t x) { return std::rotr(x, 13); }
    static constexpr uint32_t rotr14_(uint32_t x) { return std::rotr(x, 14); }
    static constexpr uint32_t rotr15_(uint32_t x) { return std::rotr(x, 15); }
    static constexpr uint32_t rotr16_(uint32_t x) { return std::rotr(x, 16); }
    static constexpr uint32_t rotl_(uint32_t x, uint32_t k) { return std::rotl(x, int(k & 31)); }
    static constexpr uint32_t rotr_(uint32_t x, uint32_t k) { return std::rotr(x, int(k & 31)); }

    // Bit counts and the high words of products.
    static constexpr uint32_t cntlzw_(uint32_t x) { return uint32_t(std::countl_zero(x)); }
    static constexpr uint32_t left1_(uint32_t x) { return 32 - cntlzw_(x); }
    [[nodiscard]] static constexpr int32_t mulhw_(int32_t a, int32_t b)
    {
        return int32_t((int64_t(a) * b) >> 32);
    }
    static constexpr uint32_t mulhwu_(uint32_t a, uint32_t b) { return uint32_t((uint64_t(a) * b) >> 32); }

    // Division by multiplication and shifts. Unsigned div3_ is exact for every input; signed div3_ floors
    // x/3 for x >= 0 and (x-1)/3 below. Unsigned div5_ and div9_ floor for inputs below 2^24; the signed
    // forms round up for magnitudes below 2^22.
    static constexpr uint32_t div3_(uint32_t x) { return uint32_t((uint64_t(x) * 0xAAAAAAABu) >> 33); }
    [[nodiscard]] static constexpr int32_t div3_(int32_t x)
    {
        return int32_t((int64_t(x) * 0x55555556) >> 32);
    }
    static uint32_t div5_(uint32_t x);
    [[nodiscard]] static int32_t div5_(int32_t x);
    static uint32_t div9_(uint32_t x);
    [[nodiscard]] static int32_t div9_(int32_t x);

    // Order statistics of 3, 5 or 9 values; span_ is max - min, mean_ uses the division patterns above.
    [[nodiscard]] static int32_t min_(int32_t a, int32_t b, int32_t c);
    [[nodiscard]] static int32_t min_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    [[nodiscard]] static int32_t min_(
        int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i);
    [[nodiscard]] static int32_t max_(int32_t a, int32_t b, int32_t c);
    [[nodiscard]] static int32_t max_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    [[nodiscard]] static int32_t max_(
        int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i);
    [[nodiscard]] static int32_t med_(int32_t a, int32_t b, int32_t c);
    [[nodiscard]] static int32_t med_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    [[nodiscard]] static int32_t med_(
        int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i);
    [[nodiscard]] static int32_t span_(int32_t a, int32_t b, int32_t c);
    [[nodiscard]] static int32_t span_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    [[nodiscard]] static int32_t span_(
        int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i);
    [[nodiscard]] static int32_t mean_(int32_t a, int32_t b, int32_t c);
    [[nodiscard]] static int32_t mean_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    [[nodiscard]] static int32_t mean_(
        int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i);

    // Clamps. The integer forms test the range with one unsigned comparison; an unsigned x whose top
    // bit is set counts as negative.
    [[nodiscard]] static int32_t iclamp_(int32_t x, uint32_t hi);
    [[nodiscard]] static int32_t iclamp_(int32_t x, int32_t lo, int32_t hi);
    static void iclamp_x(int32_t& x, uint32_t hi);
    static void iclamp_x(uint32_t& x, uint32_t hi);
    static void iclamp_x(int32_t& x, int32_t lo, int32_t hi);
    static void iclamp_x(uint32_t& x, int32_t lo, int32_t hi);
    static float clamp_(float x, float lo, float hi);
    static double clamp_(double x, double lo, double hi);
    static void clamp_x(float& x, float lo, float hi);
    static void clamp_x(double& x, double lo, double hi);

    // Signs: fabs_ of zero is -0.0, fnabs_ is never positive, sgn_ gives -1, 0 or +1.
    static float fabs_(float x);
    static double fabs_(double x);
    static float fnabs_(float x);
    static double fnabs_(double x);
    static float sgn_(float x);
    static double sgn_(double x);

    // Integer part rounded toward minus infinity (saturated to 32 bits) and the fraction x - i.
    static void split1_(double x, double& frac, int32_t& i);
    static void split1_(double x, float& frac, int32_t& i);
    static void split2_(double x, double y, double& fx, double& fy, int32_t& ix, int32_t& iy);
    static void split2_(double x, double y, float& fx, float& fy, int32_t& ix, int32_t& iy);

    // Reciprocal and reciprocal-square-root estimates from a magic constant on the float's bits or the
    // double's high word; the pointer forms write the estimate back and return it.
    static float fres_(float x, uint32_t magic);
    static double fres_(double x, uint32_t magic);
    static float fres_(float* x, uint32_t magic);
    static double fres_(double* x, uint32_t magic);
    static float frsqrte_(float x, uint32_t magic);
    static double frsqrte_(double x, uint32_t magic);
    static float frsqrte_(float* x, uint32_t magic);
    static double frsqrte_(double* x, uint32_t magic);

    // Spectrum of n real samples (n a power of two, at least 16) into n/2 values: out[k-1] = 2·X[k] for
    // k = 1 … n/2-1 and out[n/2-1] = (X[n/2], 0), with X[k] = Σ x[m]·e^(+2πi·k·m/n) unnormalised. Returns
    // X[0]. For any other n, out is left alone and the result is NaN. The integer forms convert into
    // scratch (n floats) as 1 + v/range (unsigned) or 1.5 + v/range (signed) and return X[0] - 1 or
    // X[0] - 1.5.
    static float fftransform_(const float* samples, C2Vector* out, uint32_t n);
    static float fftransform_(const unsigned short* samples, float* scratch, C2Vector* out, uint32_t n);
    static float fftransform_(const unsigned char* samples, float* scratch, C2Vector* out, uint32_t n);
    static float fftransform_(const short* samples, float* scratch, C2Vector* out, uint32_t n);
    static float fftransform_(const char* samples, float* scratch, C2Vector* out, uint32_t n);

private:
    static void initsincos_();
    static void fftconvert_(const unsigned short* samples, float* dest, uint32_t n);
    static void fftconvert_(const unsigned char* samples, float* dest, uint32_t n);
    static void fftconvert_(const short* samples, float* dest, uint32_t n);
    static void fftconvert_(const char* samples, float* dest, uint32_t n);
    static void fftradix2_(C2Vector* data, uint32_t n, uint32_t stage);
    static void fftradix4_(C2Vector* data, uint32_t n, uint32_t stage);
};
