// Baking a terrain's material channels into images: the surface sampled on a pixel grid over the
// shape box, the material shaded at each sample, one image per requested channel.
#include "application/files/ImPictFile.h"
#include "application/materials/material/3dMaterial.h"
#include "application/render/3dShadingHit.h"
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

enum class EChannelKind { Color, Value, Bump };

struct SBakedChannel {
    int32_t index;
    EChannelKind kind;
};

// The channels a terrain bakes, by material channel index.
constexpr SBakedChannel kBaked[] = {{0, EChannelKind::Color}, {1, EChannelKind::Color},
    {2, EChannelKind::Color}, {4, EChannelKind::Color}, {5, EChannelKind::Value}, {6, EChannelKind::Value},
    {7, EChannelKind::Value}, {8, EChannelKind::Value}, {9, EChannelKind::Value}, {10, EChannelKind::Bump}};

// Maps 0..1 to 0..255 by truncation, with values outside clamped: 0.5 gives 127, 1.0 gives 255 and
// -0.2 gives 0. Clamping comes before the cast because converting a negative double to unsigned is
// undefined.
uint32_t Byte(double v)
{
    const double scaled = std::trunc(v * 255);
    return uint32_t(std::clamp(scaled, 0.0, 255.0));
}

// The multiplication repeats the byte in red, green and blue, so 0x80 becomes 0xff808080. The
// value must not exceed 255, or it would carry into the neighbouring channels.
uint32_t Grey(uint32_t v)
{
    return 0xff000000u | v * 0x010101u;
}

// Packs three floats as opaque ARGB, the first one in the red byte.
uint32_t ColorPixel(const float* c)
{
    return 0xff000000u | Byte(c[0]) << 16 | Byte(c[1]) << 8 | Byte(c[2]);
}

// The baked pixel of channel index from the shading values and the bump gradient.
uint32_t ChannelPixel(int32_t index, const C3dMaterial::SShadeParms& p, const C3dVector& bump)
{
    switch (index) {
    case 0:
        return ColorPixel(p.diffuseColor);
    case 1:
        return ColorPixel(p.ambientColor);
    case 2:
        return ColorPixel(p.specularColor);
    case 4:
        return ColorPixel(p.transColor);
    case 5:
        return Grey(Byte(p.diffuse));
    case 6:
        return Grey(Byte(p.ambient));
    case 7:
        return Grey(Byte(p.specular));
    case 8:
        return Grey(Byte(p.trans));
    case 9:
        return Grey(Byte(p.reflect));
    default: {
        // Index 10 is the only baked channel that gets here. A zero gradient gives 128 and so grey
        // 127; a gradient of 1 along x gives 192 and so grey 63.
        const double v = std::trunc((5 * bump.z + 8 * bump.y + bump.x) * 64 + 128);
        return Grey(255 - uint32_t(std::clamp(v, 0.0, 255.0)));
    }
    }
}

// Tells whether the channel index is in kBaked; RenderChannelMap passes over requests for other
// channels.
bool Bakes(int32_t index)
{
    return std::any_of(
        std::begin(kBaked), std::end(kBaked), [index](const SBakedChannel& c) { return c.index == index; });
}

// An image being baked: the request and the navigator holding the image.
struct SBake {
    // Points into the caller's table, so an image stored here is visible to the caller at once.
    C3dHeightField::SChannelRequest* request;
    int32_t channel; // -1 for the height map
    std::unique_ptr<CImNavigator> pixels;
};

// Undoes a bake that failed or was cancelled. It also works on a half-built list, since requests
// not reached yet hold null images and deleting null does nothing.
void DropImages(std::vector<SBake>& bakes)
{
    for (SBake& bake : bakes) {
        // The navigator works on the image, so it has to go before the image is deleted.
        bake.pixels.reset();
        delete bake.request->image;
        bake.request->image = nullptr;
    }
}

} // namespace

// Reports which baked channels have a texture and the size to bake them at, one pixel per grid
// point. The caller provides kChannelCount entries, and all of them are cleared first, so a
// terrain without a material yields a valid table with no maps.
int32_t C3dHeightField::MapChannels(SChannelMap* channels)
{
    if (channels == nullptr)
        return kErrParam;
    const int32_t n = GridSize();
    const C3dMaterial* material = Material();
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        channels[i].hasMap = 0;
        channels[i].width = 0;
        channels[i].height = 0;
    }
    if (material == nullptr)
        return 0;
    for (const SBakedChannel& baked : kBaked) {
        const C3dMaterial::SComponentSlots& slots = material->Component(baked.index);
        // One texture in any slot of the component is enough to count as a map.
        if (std::none_of(
                std::begin(slots.textures), std::end(slots.textures), [](auto* t) { return t != nullptr; }))
            continue;
        channels[baked.index].hasMap = 1;
        channels[baked.index].width = n;
        channels[baked.index].height = n;
    }
    return 0;
}

// Bakes the requested channels, and optionally the height map, in one pass over the surface. All
// images are created first, then the terrain is held and sampled pixel by pixel, and every image
// is written from the same sample. On success the images are left to the caller in the requests;
// on failure after creation has begun they are deleted and the pointers are null.
int32_t C3dHeightField::RenderChannelMap(SChannelRequest* table, int32_t layout, SChannelRequest* heightMap)
{
    if (table == nullptr)
        return kErrParam;
    // An underside exists only as the mirror of a symmetric terrain, so other terrains get the
    // upper layout whatever was asked.
    if (!m_Symmetric)
        layout = kLayoutUpper;
    const int32_t n = GridSize();
    std::vector<SBake> bakes;
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        // Cleared for unrequested entries too, so a null image reliably means that nothing was
        // baked.
        table[i].image = nullptr;
        if (table[i].requested && Bakes(int32_t(i)))
            bakes.push_back({&table[i], int32_t(i), nullptr});
    }
    if (heightMap != nullptr) {
        heightMap->image = nullptr;
        if (heightMap->requested)
            bakes.push_back({heightMap, -1, nullptr});
    }
    if (bakes.empty() || n <= 0)
        return kErrParam;
    // The first request sets the size for all of them, and the sizes in the other requests are not
    // read.
    const int32_t w = bakes.front().request->width;
    const int32_t h = bakes.front().request->height;
    // The limit of 32768 applies to one side of the surface; with both sides next to each other
    // the image may be twice as wide.
    if (w <= 0 || h <= 0 || w > 0x8000 || h > 0x8000)
        return kErrParam;
    const int32_t imageWidth = layout == kLayoutBoth ? 2 * w : w;
    CSpoolSys* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    if (spool == nullptr)
        return kErrMemory;
    for (SBake& bake : bakes) {
        CImage* image = nullptr;
        if (PoolCreate(image, CImCreation(spool, uint32_t(imageWidth), uint32_t(h)), CImParms())
            != kErrNone) {
            DropImages(bakes);
            return kErrMemory;
        }
        // The image is stored in the request before it is checked, so DropImages finds it if the
        // check fails.
        bake.request->image = image;
        if (!image->IsValid() || PoolCreateOwned(bake.pixels, image, SReleasing {.changed = true}) != kErrNone
            || !bake.pixels->IsValid()) {
            DropImages(bakes);
            return kErrMemory;
        }
    }
    CMemHolder hold(*this);
    // The tracer samples the surface below, so its cell grid must match the present elevations and
    // clip limits.
    if (!hold.IsHeld() || RebuildCellGrid(true, m_ClipMin, m_ClipMax) != 0) {
        DropImages(bakes);
        return kErrMemory;
    }
    // The height map reads an h x h resampling of the grid; a request of another width takes the
    // nearest of its columns.
    std::vector<uint16_t> heights;
    if (heightMap != nullptr && heightMap->requested) {
        heights.resize(size_t(h) * size_t(h));
        // With h equal to n the buffer has exactly n x n entries and the grid can be copied as it
        // is.
        if (h == n)
            std::copy_n(m_Elevations, heights.size(), heights.begin());
        else
            ResampleElevations(m_Elevations, heights.data(), n, h);
    }
    const C3dMaterial* material = Material();
    const bool textured = material != nullptr && material->TextureCache() != nullptr;
    const C3dBox& scene = CachedWorldBox();
    C3dBox box = m_LocalBox;
    // The box is drawn in by 0.01 on each side, which keeps the first samples off its faces.
    box.min = {box.min.x + 0.01, box.min.y + 0.01, box.min.z + 0.01};
    box.max = {box.max.x - 0.01, box.max.y - 0.01, box.max.z - 0.01};
    const SHFLimits limits = RawLimits();
    const double low = m_ClipMin * 65535;
    const int32_t passes = layout == kLayoutBoth ? 2 : 1;
    for (int32_t j = 0; j < h; ++j) {
        if (CheckCancel(j, h) != 0) {
            DropImages(bakes);
            return kErrCancelled;
        }
        const double z = box.min.z + (box.max.z - box.min.z) * j / h;
        for (int32_t i = 0; i < w; ++i) {
            const double x = box.min.x + (box.max.x - box.min.x) * i / w;
            double s = 0;
            C3dVector flat;
            C3dVector smooth;
            // Object coordinates are centred on the grid and the tracer counts from its corner,
            // hence the shift by n / 2. Where no surface is found, the pixel stays 0 in every
            // image, the height map included.
            const bool on = m_Tracer.SurfaceAt(x + n / 2, z + n / 2, s, flat, smooth, limits);
            for (int32_t pass = 0; pass < passes; ++pass) {
                const bool mirrored = layout == kLayoutUnderside || pass == 1;
                uint32_t pixelsOf[kChannelCount] = {};
                if (on) {
                    C3dMaterial::SShadeParms parms;
                    C3dShadingHit hit;
                    double height = s;
                    C3dVector normal = m_Smooth ? smooth : flat;
                    if (mirrored) {
                        // Reflects the height about the low clip limit: with low 1000 and a
                        // surface at 1500 the underside lies at 500. The vertical part of the
                        // normal turns with it.
                        height = low - (s - low);
                        normal.y = -normal.y;
                    }
                    if (!m_Symmetric)
                        height -= 32767.5;
                    const C3dVector object {x, height, z};
                    C3dVector world;
                    m_placement.WorldMatrix().TransformPoint(object, world);
                    C3dVector worldNormal;
                    ToWorldNormal_(normal, worldNormal);
                    if (material != nullptr) {
                        // The plain material values are fetched first and serve as the result when
                        // there are no textures; ShadeHit then starts from them.
                        material->GetShadeParms(parms);
                        if (textured) {
                            hit.Start(this, world, worldNormal);
                            hit.objectPoint = object;
                            hit.u = double(i) / w;
                            hit.v = double(j) / h;
                            hit.dPdu = {1, 0, 0};
                            hit.dPdv = {0, 0, 1};
                            material->ShadeHit(hit, parms, scene);
                        }
                    }
                    // All baked channels are computed for the sample, and each image then picks
                    // its own by index.
                    for (const SBakedChannel& baked : kBaked)
                        pixelsOf[baked.index] = ChannelPixel(baked.index, parms, hit.bumpGradient);
                }
                for (SBake& bake : bakes) {
                    const uint32_t flags = bake.request->flags;
                    // Mirroring stays within one side's w columns, and the second pass is moved
                    // right by w. With w 100, column 10 mirrors to 89 in the first half and 189 in
                    // the second.
                    const int32_t column = (flags & kMapMirrorColumns ? w - 1 - i : i) + pass * w;
                    // Sample rows run from the low z end, so unless top-down is asked for, row 0
                    // lands on the bottom line of the image.
                    const int32_t row = flags & kMapTopDown ? j : h - 1 - j;
                    uint32_t pixel = 0;
                    if (on && bake.channel >= 0)
                        pixel = pixelsOf[bake.channel];
                    else if (on)
                        pixel = Grey(heights[size_t(j) * size_t(h) + size_t(int64_t(i) * h / w)] >> 8);
                    bake.pixels->Row(uint32_t(row))[column] = CImVector(pixel);
                }
            }
        }
    }
    for (SBake& bake : bakes) {
        bake.pixels.reset();
        // The width written back is that of the finished image, twice the requested one when both
        // sides were baked.
        bake.request->width = imageWidth;
        bake.request->height = h;
    }
    return 0;
}

// Reads a picture and makes it the terrain's elevations. Errors from reading the file or filling
// the grid are returned before the cell grid is touched.
int32_t C3dHeightField::LoadPictFile(const char* path)
{
    if (path == nullptr)
        return kErrParam;
    CImPictFile file {CFileSp(path)};
    if (const int32_t code = file.LoadFile(); code != 0)
        return code;
    int32_t width = 0;
    int32_t height = 0;
    if (const int32_t code = file.GetSize(width, height); code != 0)
        return code;
    const int32_t code = file.ReadPixels(false);
    if (code != 0)
        return code;
    // The image is owned here from now on and freed on every return.
    std::unique_ptr<CImage> image(file.Image());
    // Size 0 lets SetFromImage derive the grid size from the picture.
    if (const int32_t filled = SetFromImage(image.get(), 0); filled != 0)
        return filled;
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return hold.Error();
    static_cast<void>(RebuildCellGrid(true, m_ClipMin, m_ClipMax));
    return code;
}
