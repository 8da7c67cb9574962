// CFrImNavigator: an image navigator that reads its area at fractional texture coordinates (u, v),
// 0..1 spanning the area, by nearest pixel or bilinear blend under five edge rules: S soft wrap
// (tiling), H hard wrap, R replicated edges, CS and CH a constant colour outside (soft and hard
// edge). Soft mapping spreads 0..1 over W pixels, hard mapping puts 0 on the first pixel and 1 on
// the last. The look-ups take the area's first pixel (B_()) and row stride (R_()) of this navigator
// and the wrap period one (1 in practice); they read only while the navigator is valid and never
// outside its area, whatever the coordinates.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/ImVector64.h"
#include "framework/spool/Holder.h"

#include <cstdint>

class CImage;

class CFrImNavigator : public CImNavigator {
public:
    // area in grid coordinates, null for the active area. Position (0, 0), constant colour opaque
    // black; a one-pixel dimension makes that hard reciprocal infinite.
    explicit CFrImNavigator(CImage* image, const CiRect* area = nullptr, const SReleasing& release = {},
        CHolder::ErrorProc errorProc = nullptr);
    CFrImNavigator(CImage* image, const SReleasing& release, CHolder::ErrorProc errorProc = nullptr)
        : CFrImNavigator(image, nullptr, release, errorProc)
    {
    }
    // The hold moves with the navigator, so it is released once.
    CFrImNavigator(CFrImNavigator&&) noexcept = default;
    ~CFrImNavigator() override = default;

    const CImVector& ConstantIV() const { return m_constant; }
    void SetConstantIV(const CImVector& c) { m_constant = c; }

    float PosU() const { return m_u; }
    float PosV() const { return m_v; }
    void GoAbsU(float u) { m_u = u; }
    void GoAbsV(float v) { m_v = v; }
    void GoRelU(float d) { m_u += d; }
    void GoRelV(float d) { m_v += d; }

    // Texture space to pixel space: soft over W (H) pixels, hard over W - 1 (H - 1); the _f forms
    // do not wrap.
    float MapUSoft(float u, float one) const { return norm_(u, one) * m_uSoft; }
    float MapVSoft(float v, float one) const { return norm_(v, one) * m_vSoft; }
    float MapUSoft_f(float u) const { return u * m_uSoft; }
    float MapVSoft_f(float v) const { return v * m_vSoft; }
    float MapUHard(float u, float one) const { return norm_(u, one) * m_uHard; }
    float MapVHard(float v, float one) const { return norm_(v, one) * m_vHard; }
    float MapUHard_f(float u) const { return u * m_uHard; }
    float MapVHard_f(float v) const { return v * m_vHard; }
    // Pixel space to texture space.
    float MapXSoft(int32_t x, float one) const { return norm_(float(x) * m_xSoft, one); }
    float MapYSoft(int32_t y, float one) const { return norm_(float(y) * m_ySoft, one); }
    float MapXSoft_f(int32_t x) const { return float(x) * m_xSoft; }
    float MapYSoft_f(int32_t y) const { return float(y) * m_ySoft; }
    float MapXHard(int32_t x, float one) const { return norm_(float(x) * m_xHard, one); }
    float MapYHard(int32_t y, float one) const { return norm_(float(y) * m_yHard, one); }
    float MapXHard_f(int32_t x) const { return float(x) * m_xHard; }
    float MapYHard_f(int32_t y) const { return float(y) * m_yHard; }

    // Nearest pixels, alpha kept. S: the wrapped position; R: the position clamped to the area;
    // C: the constant colour unless trunc(u * W + one) lies in 1..W (and likewise for v).
    void NearestS_(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void NearestR_(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void NearestC_(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void NearestS_(CImVector* out, char* const base, uint32_t rowBytes, float one) const
    {
        NearestS_(out, m_u, m_v, base, rowBytes, one);
    }
    void NearestR_(CImVector* out, char* const base, uint32_t rowBytes, float one) const
    {
        NearestR_(out, m_u, m_v, base, rowBytes, one);
    }
    void NearestC_(CImVector* out, char* const base, uint32_t rowBytes, float one) const
    {
        NearestC_(out, m_u, m_v, base, rowBytes, one);
    }

    // Bilinear blends of four neighbours with weights quantised to 1/256. The 8-bit forms blend red,
    // green and blue and give alpha 0 (rule CH's constant colour apart); the 16-bit forms blend all
    // four channels into 0..65280 (the CH constant as c * 257).
    void LinearS_(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearH_(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearR_(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearCS(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearCH(CImVector* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearS_(CImVector64* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearH_(CImVector64* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearR_(CImVector64* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearCS(CImVector64* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    void LinearCH(CImVector64* out, float u, float v, char* const base, uint32_t rowBytes, float one) const;
    template<typename Out> void LinearS_(Out* out, char* const base, uint32_t rowBytes, float one) const
    {
        LinearS_(out, m_u, m_v, base, rowBytes, one);
    }
    template<typename Out> void LinearH_(Out* out, char* const base, uint32_t rowBytes, float one) const
    {
        LinearH_(out, m_u, m_v, base, rowBytes, one);
    }
    template<typename Out> void LinearR_(Out* out, char* const base, uint32_t rowBytes, float one) const
    {
        LinearR_(out, m_u, m_v, base, rowBytes, one);
    }
    template<typename Out> void LinearCS(Out* out, char* const base, uint32_t rowBytes, float one) const
    {
        LinearCS(out, m_u, m_v, base, rowBytes, one);
    }
    template<typename Out> void LinearCH(Out* out, char* const base, uint32_t rowBytes, float one) const
    {
        LinearCH(out, m_u, m_v, base, rowBytes, one);
    }

protected:
    // Truncation toward zero; out-of-range values and NaN give INT32_MIN, as the processor's
    // conversion does.
    [[nodiscard]] static int32_t trunc_(float t)
    {
        return t > -2147483648.0f && t < 2147483648.0f ? int32_t(t) : INT32_MIN;
    }
    static uint32_t uint32_(float t) { return uint32_t(trunc_(t)); }
    // The floor for non-integral negatives; an integral negative t gives t - one.
    [[nodiscard]] static int32_t flor_(float t, float one) { return t >= 0 ? trunc_(t) : trunc_(t - one); }
    static float frem_(float t) { return t - float(trunc_(t)); }
    // t wrapped into [0, one).
    static float norm_(float t, float one)
    {
        const float f = t - float(trunc_(t)) + one;
        return f >= one ? f - one : f;
    }

    // Cell blends: (x, y) is the cell's top-left pixel in the area, fx and fy the weights 0..255
    // of the right column and the lower row.
    void BlendS_(CImVector* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendH_(CImVector* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendR_(CImVector* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendCS(CImVector* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendCH(CImVector* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendS_(CImVector64* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendH_(CImVector64* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendR_(CImVector64* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendCS(CImVector64* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    void BlendCH(CImVector64* out, int32_t x, int32_t y, uint32_t fx, uint32_t fy, char* const base,
        uint32_t rowBytes) const;
    // The 16-bit blend of (X, Y), (X + 1, Y), (X, Y + 1), (X + 1, Y + 1).
    static void blend4_(CImVector64* out, const CImVector* a, const CImVector* b, const CImVector* c,
        const CImVector* d, uint32_t fx, uint32_t fy);
    // The 8-bit blend of red, green and blue of the same four; alpha 0.
    static void blend4_(CImVector* out, const CImVector* a, const CImVector* b, const CImVector* c,
        const CImVector* d, uint32_t fx, uint32_t fy);

private:
    float m_u = 0;
    float m_v = 0;
    float m_uSoft = 0;
    float m_vSoft = 0;
    float m_xSoft = 0;
    float m_ySoft = 0;
    float m_uHard = 0;
    float m_vHard = 0;
    float m_xHard = 0;
    float m_yHard = 0;
    CImVector m_constant = 0xFF000000;
};
