// The terrain editor's window background: a picture stretched over the window, textured by the
// element's own 256 x 256 tile and coloured through a tint ramp, with a 2-bit dither from an R250
// shift-register generator (one word per row) so that the dark gradients do not band; or a plain
// colour. The pixel loop runs in integer fixed point: 16.16 source positions, 8.8 samples.
#include "application/terraineditor/TerrainEditor.h"

#include "application/ui/LoadImageFromResource.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/spool/ResourceEnv.h"

#include <algorithm>

namespace {

// The generator XORs each word with the one kR250Lag places ahead in a ring of kR250Words, so
// these two numbers fix the sequence and have to change together, if at all.
constexpr uint32_t kR250Words = 250;
constexpr uint32_t kR250Lag = 103;
constexpr uint32_t kTileMask = 255;

// The state is a ring of words with two cursors, which stay 103 places apart modulo 250 because
// both advance by one on every draw. The next table holds each index's successor, which spares a
// modulo per step. While the words are all zero, every draw yields zero, so InitR250 has to run
// before NextR250 is of use.
struct SR250 {
    uint32_t first = 0;
    uint32_t second = kR250Lag;
    uint32_t words[kR250Words] = {};
    uint8_t next[kR250Words] = {};
};

SR250 g_r250;
CImage* g_pBackground = nullptr;
CImVector g_tint = CImVector(0xFF718074u);
CImVector g_tintRamp[256];
bool g_rampBuilt = false;
CImVector g_plainColour = CImVector(0xFF000000u);

// The program starts its generator once, from the runtime generator's stream.
const bool g_r250Started = [] {
    CTerrainEditor::InitR250(CRand15::gs);
    return true;
}();

// The layer an element fills on.
bool IsFillLayer(CElement* self, uint32_t layer)
{
    // An element that is no CCoElement has no fill layer of its own to ask for and is filled on
    // layer 1.
    const auto* coloured = dynamic_cast<const CCoElement*>(self);
    return layer == (coloured != nullptr ? coloured->FillLayer() : 1);
}

uint32_t Channel(CImVector colour, int shift)
{
    return (colour.Get() >> shift) & 0xFF;
}

} // namespace

// Restarts the generator and takes 750 draws from rand, three per word, so the caller's stream
// moves on by that much. The words are filled from index 249 down to 0, and the order decides
// which draw lands where.
void CTerrainEditor::InitR250(CRand15& rand)
{
    g_r250.first = 0;
    g_r250.second = kR250Lag;
    for (uint32_t i = kR250Words; i-- > 0;) {
        // Three separate statements fix the order of the draws; inside one expression the compiler
        // could call Next in another order and give a different sequence for the same seed.
        const uint32_t a = uint32_t(rand.Next());
        const uint32_t b = uint32_t(rand.Next());
        const uint32_t c = uint32_t(rand.Next());
        g_r250.words[i] = ((((a << 12) ^ b) << 12) ^ c);
    }
    // Words 3, 10, 17 ... made linearly independent: word k keeps only its bits at and below b,
    // with bit b set.
    for (int32_t bit = 31; bit >= 0; --bit) {
        // Bit 31 goes to word 3 and bit 0 to word 220, so k stays inside the ring. For bit 4, k is
        // 3 + 7 * 27 = 192 and the mask is 31: word 192 keeps bits 0 to 4, and bit 4 is forced on.
        const uint32_t k = 3 + 7 * uint32_t(31 - bit);
        const uint32_t mask = bit == 31 ? 0xFFFFFFFFu : (2u << bit) - 1;
        g_r250.words[k] = (g_r250.words[k] & mask) | (1u << bit);
    }
    for (uint32_t i = 0; i < kR250Words; ++i)
        g_r250.next[i] = uint8_t(i + 1 == kR250Words ? 0 : i + 1);
}

// Updates the ring in place: the word under the first cursor is XORed with the one under the
// second, stored and returned. From the 148th call on, the second cursor reads words that earlier
// calls have already replaced, which is what carries the sequence on.
uint32_t CTerrainEditor::NextR250()
{
    const uint32_t i1 = g_r250.first;
    const uint32_t i2 = g_r250.second;
    g_r250.first = g_r250.next[i1];
    g_r250.second = g_r250.next[i2];
    g_r250.words[i1] ^= g_r250.words[i2];
    return g_r250.words[i1];
}

// Scales the tint so that entry i has its largest channel equal to i, with the others in
// proportion and rounded down. For 0xFF718074 the channels are 113, 128 and 116, so entry 64 is
// (56, 64, 58) and entry 255 is (225, 255, 231). Every entry is opaque, whatever the alpha of the
// tint.
void CTerrainEditor::BuildTintRamp(CImVector tint)
{
    const uint32_t r = Channel(tint, 16);
    const uint32_t g = Channel(tint, 8);
    const uint32_t b = Channel(tint, 0);
    const uint32_t m = std::max({r, g, b});
    // A black tint has no largest component to scale by: its ramp is black.
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t rr = m == 0 ? 0 : i * r / m;
        const uint32_t gg = m == 0 ? 0 : i * g / m;
        const uint32_t bb = m == 0 ? 0 : i * b / m;
        g_tintRamp[i] = CImVector(0xFF000000u | (rr << 16) | (gg << 8) | bb);
    }
    g_tint = tint;
    g_rampBuilt = true;
}

CImVector CTerrainEditor::TintRampEntry(uint8_t index)
{
    return g_tintRamp[index];
}

void CTerrainEditor::ReleaseBackground()
{
    // Deleting a null pointer does nothing, and the pointer is cleared at once, so repeated calls
    // are harmless and DrawTintedBackground finds no picture to read.
    delete g_pBackground;
    g_pBackground = nullptr;
}

// Chooses between the two draw callbacks and prepares the data they read from the globals above.
// It can be called again after m_bPlainBackground changes, since each path installs its own
// callback and invalidates the element.
void CTerrainEditor::SetupBackground()
{
    CResourceEnv* env = ResEnv();
    if (env == nullptr)
        return;
    // The colour is replaced only by a valid resource; otherwise the previous value, black at
    // first, stays.
    if (const CIxColor plain(*env, 0, 0); plain.IsValid())
        g_plainColour = plain.Color(0);
    CElement* background = Find_("bk");
    if (background == nullptr)
        return;
    // The plain colour is drawn by the element itself, which stays shown so that it is drawn.
    if (m_bPlainBackground != 0) {
        background->SetRender(&DrawPlainBackground);
        static_cast<void>(background->Invalidated(0));
        return;
    }
    // The old picture goes first, because the loader below receives g_pBackground itself as the
    // place for its result.
    ReleaseBackground();
    const CImParms parms(true, CImResRef(kBackgroundPicture, false));
    if (LoadImageFromResource(g_pBackground, CImCreation(env), parms) == kErrNone) {
        // A valid tint resource rebuilds the ramp on every setup. Without one, the default tint is
        // used, and just once, so a ramp that was built earlier survives.
        if (const CIxColor tint(*env, "background tint", 0); tint.IsValid())
            BuildTintRamp(tint.Color(0));
        else if (!g_rampBuilt)
            BuildTintRamp(g_tint);
    }
    // Installed whether or not the load succeeded; the callback draws nothing as long as
    // g_pBackground is null.
    background->SetRender(&DrawTintedBackground);
    static_cast<void>(background->Invalidated(0));
}

// Paints the part of the element that falls inside the image's active area. A wrong layer, a
// missing picture or tile, or an empty area counts as nothing to draw and returns kErrNone.
int32_t CTerrainEditor::DrawTintedBackground(CElement* self, uint32_t layer, CImage* image)
{
    CImElement* element = CImElement::Cast(self);
    CImage* tile = element != nullptr ? element->Image() : nullptr;
    if (image == nullptr || !IsFillLayer(self, layer) || g_pBackground == nullptr || tile == nullptr)
        return kErrNone;
    const CiRect location = self->LocalLocation();
    const CiRect area = CiRect::Intersection(location, image->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    const CImNavigator picture(g_pBackground);
    const CImNavigator texture(tile);
    const CiRect target = image->LogicalToActive(area);
    // Row 0 of this navigator is area.top, so output rows are counted from the area, while picture
    // and tile positions below are counted from the element's corner. That keeps a partial redraw
    // aligned with what is already on screen.
    const CImNavigator out(image, &target, {.changed = true, .write = true});
    if (!picture.IsValid() || !texture.IsValid() || !out.IsValid())
        return kErrNone;
    const int64_t pw = picture.TotalX();
    const int64_t ph = picture.TotalY();
    const int64_t tw = texture.TotalX();
    const int64_t th = texture.TotalY();
    // Source steps in 16.16: the picture spans the element's width plus the margin.
    const int64_t stepX = (pw << 16) / (location.Width() + kBackgroundMargin);
    const int64_t stepY = (ph << 16) / std::max(location.Height(), 1);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int64_t row = y - location.top;
        const int64_t sy = row * stepY;
        // Both rows are held at the last one, so the interpolation at the bottom edge blends that
        // row with itself and does not read past the picture.
        const int64_t y0 = std::min(sy >> 16, ph - 1);
        const int64_t y1 = std::min(y0 + 1, ph - 1);
        const uint32_t fy = uint32_t(sy >> 8) & 0xFF;
        const CImVector* top = picture.Row(uint32_t(y0));
        const CImVector* bottom = picture.Row(uint32_t(y1));
        const CImVector* tileRow = texture.Row(uint32_t(row & kTileMask) % uint32_t(th));
        CImVector* pixel = out.Row(uint32_t(y - area.top));
        // One word serves the whole row: k walks through its sixteen 2-bit fields and then starts
        // over, so the dither repeats every 16 pixels across and differs from row to row.
        const uint32_t dither = NextR250();
        uint32_t k = 0;
        for (int32_t x = area.left; x < area.right; ++x, ++pixel, k = (k + 1) & 15) {
            const int64_t column = x - location.left;
            const int64_t sx = (column + kBackgroundMargin / 2) * stepX;
            const int64_t x0 = std::min(sx >> 16, pw - 1);
            const int64_t x1 = std::min(x0 + 1, pw - 1);
            const uint32_t fx = uint32_t(sx >> 8) & 0xFF;
            // The lowest channel alone is read, so picture and tile act as grey images. The
            // weights add up to 256, which keeps each sum at or below 255 * 256.
            const uint32_t upper = Channel(top[x0], 0) * (256 - fx) + Channel(top[x1], 0) * fx;
            const uint32_t lower = Channel(bottom[x0], 0) * (256 - fx) + Channel(bottom[x1], 0) * fx;
            // The sample S in 8.8.
            const uint32_t sample = (upper * (256 - fy) + lower * fy) >> 8;
            const uint32_t t = Channel(tileRow[uint32_t(column & kTileMask) % uint32_t(tw)], 0);
            // Multiplies the tile by the whole part of the sample and divides by 256: a tile value
            // of 128 and a sample of 200 give 100. The result is at most 254, and the dither then
            // takes off 0 to 3, so the index needs a limit at zero but none at the top.
            const int32_t modulated = int32_t((t * (sample & 0xFF00)) >> 16);
            const int32_t index = std::max(modulated - int32_t((dither >> (2 * k)) & 3), 0);
            *pixel = g_tintRamp[index];
        }
    }
    return kErrNone;
}

int32_t CTerrainEditor::DrawPlainBackground(CElement* self, uint32_t layer, CImage* image)
{
    if (image == nullptr || !IsFillLayer(self, layer))
        return kErrNone;
    const CiRect area = CiRect::Intersection(self->LocalLocation(), image->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    // SetIVs takes no rectangle, so the area to fill is handed over through this saver, which has
    // to live until the fill is done.
    const CImAcSaver active(image, area);
    return image->SetIVs(g_plainColour) ? kErrNone : PelixError_(image->SmResult());
}
