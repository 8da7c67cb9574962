/*
 * Draws one row of texture preview per call, either as a lit surface or as separate colour, value
 * and relief images. Each pixel puts its position into this thread's evaluation context, evaluates
 * the texture at a matching point and reads the answer from m_data.result, so the context must be
 * set before the evaluation. With a step above 1, one sample covers a block of four by four
 * pixels: the row is drawn in runs of four, then copied down.
 */
#include "application/materials/procedural/RoundDownScope.h"
#include "application/materials/procedural/TextureColorOps.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/Int32Arith.h"
#include "framework/foundation/Navigator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Writes a 32-bit pixel when (x, y) lies inside the image; callers may hand any row and width.
void PutPixel(const CNavigator& image, int64_t x, int64_t y, uint32_t pixel)
{
    // Blocks rely on this clipping at the right edge: at width 10 the block starting at 8 also
    // asks for pixels 10 and 11, which are dropped.
    if (x < 0 || y < 0 || x >= image.TotalX() || y >= image.TotalY() || image.BytesPerUnit() < 4
        || !image.B_())
        return;
    std::memcpy(image.B_() + size_t(y) * image.BytesPerRow() + size_t(x) * image.BytesPerUnit(), &pixel,
        sizeof pixel);
}

// Copies row y of the image into the next three rows that exist.
void CopyRowDown(const CNavigator& image, int64_t y)
{
    if (y < 0 || y >= image.TotalY() || !image.B_())
        return;
    const size_t bytes = size_t(image.TotalX()) * image.BytesPerUnit();
    const char* source = image.B_() + size_t(y) * image.BytesPerRow();
    // Row 4 fills rows 5 to 7, so block callers advance four rows at a time; the copy stops at the
    // last row of the image.
    for (int64_t k = y + 1; k <= y + 3 && k < image.TotalY(); ++k)
        std::memcpy(image.B_() + size_t(k) * image.BytesPerRow(), source, bytes);
}

uint32_t Grey(uint32_t g)
{
    // The multiplication repeats the byte in the three colour channels, so 0x7F becomes 0x7F7F7F.
    return (g & 0xFF) * 0x010101u;
}

// The relief grey of a bump vector: single pixels centre it on 127, blocks on 191.
uint32_t BumpGrey(const double* v, bool blocks)
{
    const double slope = 5.0 * v[2] + 8.0 * v[1] + v[0];
    if (!blocks)
        return Grey(255 - TextureClampByte(double(Trunc32_(slope * 64.0 + 128.0))));
    // Blocks react four times as strongly as single pixels: a slope of 0.25 gives k = 128 and grey
    // 127. A negative k is drawn as full white.
    const int32_t k = Trunc32_(slope * 256.0 + 64.0);
    return Grey(k < 0 ? 255 : uint32_t(255 - std::min(k, 255)));
}

// Shade can reach 2, so a channel of 200 may scale to 400; each channel is therefore clamped
// before packing.
uint32_t ScaleColor(uint32_t c, double shade)
{
    return TextureWithRGB(c, TextureClampByte(double(CImVector::R_(c)) * shade),
        TextureClampByte(double(CImVector::G_(c)) * shade),
        TextureClampByte(double(CImVector::B_(c)) * shade));
}

void Normalize(double* n)
{
    // A zero vector has no direction and is left as it is, which avoids dividing by zero.
    const double d = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (d > 0.0)
        for (int i = 0; i < 3; ++i)
            n[i] /= d;
}

} // namespace

// A which of 0 to 2 previews that component alone; any other number previews the combined texture
// and leaves gradientRequest and outputFlags set in m_data for it. Shape 1 is a box corner, 2 a
// ball, anything else a flat square.
void C3dTexture::DrawPreview(CNavigator& image, int32_t y, int32_t step, int32_t which, int32_t shape)
{
    const int64_t width = image.TotalX();
    const bool blocks = step > 1;
    const int stride = blocks ? 4 : 1;
    bool value = false;
    bool colour = false;
    bool bump = false;
    const bool ofComponent = which >= 0 && which <= 2;
    if (ofComponent) {
        const uint32_t mask = m_data.components[which].outputMask;
        value = mask & CTextureComponent::kOutputValue;
        colour = mask & CTextureComponent::kOutputColor;
        bump = mask & CTextureComponent::kOutputVector;
    } else {
        // Only a count of exactly 3 includes the third component; other counts above 1 use two,
        // and the rest use one.
        const int active = m_data.count == 3 ? 3 : m_data.count > 1 ? 2 : 1;
        uint32_t gradients = 0;
        for (int i = 0; i < active; ++i) {
            const CTextureComponent& c = m_data.components[i];
            value |= bool(c.outputMask & CTextureComponent::kOutputValue);
            colour |= bool(c.outputMask & CTextureComponent::kOutputColor);
            gradients |= c.gradientFlag;
        }
        m_data.gradientRequest = gradients;
        // A combined colour map turns a plain value into colour, so the value alone is enough to
        // ask for colour.
        colour |= value && m_data.colorMap.mode != 0;
        m_data.outputFlags
            = (gradients ? kOutputVector : 0) | (value ? kOutputValue : 0) | (colour ? kOutputColor : 0);
        bump = gradients != 0;
    }
    if (!value && !colour && !bump) {
        for (int64_t x = 0; x < width; ++x)
            PutPixel(image, x, y, 0);
        // A block row is blank all the way down, as a drawn one is.
        if (blocks)
            CopyRowDown(image, y);
        return;
    }

    STextureEvalContext& ctx = TextureEvalContext();
    const CRoundDownScope rounding;
    const double w = double(width);
    const int64_t half = width / 2;
    const double h = double(half);
    ctx.m_TextureHeight = 1.0 - double(y) / w;
    for (int64_t x = 0; x < width; x += stride) {
        double p[3] = {};
        double n[3] = {0.0, 0.0, 1.0};
        if (shape == 1) {
            // The three box faces meet 12 pixels right of and above the centre; at width 100 that
            // is (62, 38). Below and left of it lies the front face. Subtracting the smaller
            // offset from the larger slants the top and right faces, and the points agree along
            // shared edges: a = -0.1, b = 0.2 samples (-0.06, 0, 0.04).
            const double a = double(x - half - 12) / h;
            const double b = double(half - 12 - y) / h;
            if (a >= 0.0 || b >= 0.0) {
                if (a <= b) {
                    p[0] = 0.2 * (a - b);
                    p[2] = 0.2 * b;
                    n[1] = 1.0;
                } else {
                    p[1] = 0.2 * (b - a);
                    p[2] = 0.2 * a;
                    n[0] = 1.0;
                }
                n[2] = 0.0;
            } else {
                p[0] = 0.2 * a;
                p[1] = 0.2 * b;
            }
            ctx.m_TextureSlope = 1.0 - n[1];
            ctx.m_TextureSide = n[1];
            // This replaces the height taken from the row: it is 1 on the top face and falls going
            // down the others.
            ctx.m_TextureHeight = 3.0 * p[1] + 1.0;
        } else if (shape == 2) {
            const double dx = double(x - half);
            const double dy = double(half - y);
            const float d = std::sqrt(float(dx * dx + dy * dy));
            n[0] = dx;
            n[1] = dy;
            // Depth falls linearly with distance from the centre. With h = 50 and a pixel 30 to
            // the right, (30, 0, 20) normalizes to about (0.83, 0, 0.55), and a fifth of that is
            // the sample point. Pixels beyond the radius keep the origin as their point.
            n[2] = h - double(d);
            Normalize(n);
            ctx.m_TextureSlope = 1.0 - std::abs(n[1]);
            if (double(d) <= h)
                for (int i = 0; i < 3; ++i)
                    p[i] = 0.2 * n[i];
            ctx.m_TextureSide = std::clamp(n[0], 0.0, 1.0);
        } else {
            p[0] = 0.2 * double(x) / w;
            p[1] = 0.2 * (1.0 - double(y) / w);
            ctx.m_TextureSlope = double(x) / w;
            ctx.m_TextureSide = 1.0 - double(x) / w;
        }

        STextureResult& r = m_data.result;
        if (ofComponent) {
            // Component numbers start at 1 here, while which starts at 0.
            EvaluateComponentAt(p[0], p[1], p[2], which + 1);
        } else {
            SData::EvaluateAt(p[0], p[1], p[2], m_data);
            // Without colour the value is shown as grey; a texture with only gradients gets
            // mid-grey, so that its relief is visible through the shading.
            if (!colour)
                r.color = value ? TextureValueGrey(r.value) : 0x7F7F7Fu;
        }
        if (bump)
            for (int i = 0; i < 3; ++i)
                n[i] -= 10.0 * r.vector[i];
        // An undisturbed flat surface has n = (0, 0, 1) and shade 1, which keeps its colours. The
        // box's top face gets 1.3 and its right face 0.5.
        const double shade = std::clamp((n[2] + 1.0) * 0.5 + 0.8 * n[1], 0.0, 2.0);
        const uint32_t pixel = ScaleColor(r.color.Get(), shade);
        for (int k = 0; k < stride; ++k)
            PutPixel(image, x + k, y, pixel);
    }
    if (blocks)
        CopyRowDown(image, y);
}

// Draws the same row into all three images from one evaluation per sample. The colour image sets
// the width. Gradient flags are overridden while drawing and restored at the end, but the colour
// bit added to outputFlags stays.
void C3dTexture::DrawChannelPreviewRow(
    CNavigator& colourImage, CNavigator& valueImage, CNavigator& bumpImage, int32_t row, int32_t step)
{
    uint32_t saved[3];
    bool bump = false;
    // All three components are saved and changed whatever the count, so the restoring loop can run
    // over all three as well.
    for (int i = 0; i < 3; ++i) {
        CTextureComponent& c = m_data.components[i];
        saved[i] = c.gradientFlag;
        bump |= bool(c.outputMask & CTextureComponent::kOutputVector);
        c.gradientFlag = c.outputMask & CTextureComponent::kOutputVector;
    }
    m_data.outputFlags |= kOutputColor;
    auto requestGradients = [this] {
        const CTextureComponent* c = m_data.components;
        m_data.gradientRequest = c[0].gradientFlag | (m_data.count > 1 ? c[1].gradientFlag : 0)
            | (m_data.count == 3 ? c[2].gradientFlag : 0);
    };
    // gradientRequest is derived from the component flags, so it must be rebuilt after they change
    // here and again after they are restored.
    requestGradients();

    {
        STextureEvalContext& ctx = TextureEvalContext();
        const CRoundDownScope rounding;
        const int64_t width = colourImage.TotalX();
        const bool blocks = step > 1;
        const int stride = blocks ? 4 : 1;
        ctx.m_TextureHeight = 1.0 - double(row) / double(width);
        for (int64_t i = 0; i < width; i += stride) {
            const double u = double(i) / double(width);
            ctx.m_TextureSlope = std::abs(u);
            ctx.m_TextureSide = 1.0 - std::abs(u);
            SData::EvaluateAt(0.2 * u, 0.2 * ctx.m_TextureHeight, 0.0, m_data);
            const STextureResult& r = m_data.result;
            const uint32_t grey = Grey(TextureLowByte(r.value * 254.0));
            // Without a vector output, single pixels get the same 127 grey that BumpGrey gives a
            // zero vector, while blocks get black.
            const uint32_t relief = bump ? BumpGrey(r.vector, blocks) : blocks ? 0u : 0x7F7F7Fu;
            for (int k = 0; k < stride; ++k) {
                PutPixel(colourImage, i + k, row, r.color.Get());
                PutPixel(valueImage, i + k, row, grey);
                PutPixel(bumpImage, i + k, row, relief);
            }
        }
        if (blocks)
            for (const CNavigator* image : {&colourImage, &valueImage, &bumpImage})
                CopyRowDown(*image, row);
    }

    for (int i = 0; i < 3; ++i)
        m_data.components[i].gradientFlag = saved[i];
    requestGradients();
}
