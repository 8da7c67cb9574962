// CImage: a spooled grid of 32-bit ARGB pixels (CImVector), rows top down at a fixed byte stride, each
// pixel at row * BytesPerRow() + column * 4. The pixels may be touched only while the image is held
// (CImNavigator, CHolder); operations work on the active area, and operations on two or three images
// combine the pixels that share a logical position (grid position + logical origin).
#pragma once

#include "framework/imaging/ImVector.h"
#include "framework/spool/SpoolGridT.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CArgbSurface;
class CFile;
class CImCreation;
class CImNavigator;
class CImParms;
class CImPlatformData;
class CImVector64;
class CMemBlock;
class CShadowData;
class CSpGradient;
class CSpoolGrid;
struct BITMAPINFOHEADER;

class CImage : public CSpoolGridT<CImVector> {
public:
    // A grid of the creation's shape in the creation's system, tied to no resource.
    explicit CImage(const CImCreation& creation);
    // The same, subscribed with the parameters; with their restore flag the pixels come from the
    // referenced resource.
    CImage(const CImCreation& creation, const CImParms& parms);
    // Copies end the program (the spool memory cannot be copied).
    CImage(const CImage&) = default;
    CImage& operator=(const CImage&) = default;
    ~CImage() override;

    // New shape of 4-byte pixels (bytesPerRow 0: packed); the pixels survive as a byte prefix when
    // keep is set, and lazy only records the size while the image has no storage. On success the
    // active area is the whole grid and the logical origin stays. False (shape unchanged) with the
    // grid's result: 22 when the size does not fit 32 bits.
    bool Resize(uint32_t width, uint32_t height, uint32_t bytesPerRow, const SResizing& how = {});
    // The grid's forms that take a unit size or a byte count end the program.
    bool Resize(
        uint32_t bytesPerUnit, uint32_t width, uint32_t height, uint32_t bytesPerRow, const SResizing& how);
    bool Resize(uint32_t size, const SResizing& how);
    // Exchanges memory, subscription and grid state with another image.
    bool Swap(CImage& other);
    // An image exchanges only with an image: ends the program.
    bool Swap(CSpoolGrid& other);

    uint32_t PixelDepth() const { return BytesPerUnit() * 8; }
    uint32_t DIBPixelDepth() const { return BytesPerUnit() * 8; }

    // One image, over its active area. Every operation answers false when the pixels cannot be held
    // (nothing changed), true otherwise, an empty area included.
    bool SetIVs(uint32_t p);
    bool SetIVs(const CImVector* v) { return SetIVs(v->Get()); }
    bool SetIVsRGB(uint32_t p);
    bool SetIVsRGB(const CImVector* v) { return SetIVsRGB(v->Get()); }
    bool SetIVsA(uint8_t v);
    bool SetIVsR(uint8_t v);
    bool SetIVsG(uint8_t v);
    bool SetIVsB(uint8_t v);
    bool ZeroIVs() { return SetIVs(uint32_t(0)); }
    // k of 256 keeps the pixels; below it the colour is scaled and the alpha cleared (ScaleIVs) or kept.
    bool ScaleIVs(uint32_t k);
    bool ScaleIVsRGB(uint32_t k);
    bool NegateIVsA();
    bool NegateIVsRGB();
    bool DesaturateIVs();
    // Weight w of 0..256 toward the colour; the plain blend leaves alpha 0.
    bool BlendIVs(uint32_t w, const CImVector& c);
    bool BlendIVsRGB(uint32_t w, const CImVector& c);

    // Two images: the target (this) and a source, over the common logical area.
    bool CopyIVs(CImage* source);
    bool CopyIVsRGB(CImage* source);
    bool CopyIVsA(CImage* source);
    bool CopyIVsGray(CImage* source);
    bool SwapIVs(CImage* source);
    bool SwapIVsRGB(CImage* source);
    bool NegateIVsA(CImage* source);
    bool NegateIVsRGB(CImage* source);
    bool DesaturateIVs(CImage* source);
    // The colour scaled by the source's blue.
    bool ScaleIVs(CImage* source);
    bool ScaleIVsRGB(CImage* source);
    bool MultiplyIVs(CImage* source);
    bool MultiplyIVsRGB(CImage* source);
    bool BlendIVs25(CImage* source);
    bool BlendIVs50(CImage* source);
    bool BlendIVs75(CImage* source);
    // The source laid over the target by its own alpha.
    bool BlendIVs(CImage* source);
    bool BlendIVsRGB(CImage* source);
    bool BlendIVs(uint32_t w, CImage* source);
    bool BlendIVsRGB(uint32_t w, CImage* source);
    bool BlendIVsGray(uint32_t w, CImage* source);
    bool BlendScaledIVs(uint32_t k, CImage* source);
    bool BlendScaledIVsRGB(uint32_t k, CImage* source);
    bool BlendScaledAlphaIVs(uint32_t k, CImage* source);
    bool BlendScaledAlphaIVsRGB(uint32_t k, CImage* source);
    bool BlendScaledAlphaIVsGray(uint32_t k, CImage* source);
    bool BlendTintedIVs(uint32_t w, CImage* source, const CImVector& tint);
    bool BlendTintedScaledAlphaIVs(uint32_t w, CImage* source, const CImVector& tint);
    // Repeats the tile's active area over the target; the tile's origin and area are restored.
    bool BlendTiledIVs(uint32_t w, CImage* tile, const CImVector* tint, bool scaledAlpha);
    bool BlendTiledScaledAlphaIVs(uint32_t amount, CImage* source, const CImVector* v)
    {
        return BlendTiledIVs(amount, source, v, true);
    }

    // Three images: the target is overwritten from a (the base) and b (the top).
    bool ScaleIVs(CImage* a, CImage* b);
    bool ScaleIVsRGB(CImage* a, CImage* b);
    bool MultiplyIVs(CImage* a, CImage* b);
    bool MultiplyIVsRGB(CImage* a, CImage* b);
    bool BlendIVs(CImage* a, CImage* b);
    bool BlendIVsRGB(CImage* a, CImage* b);
    bool BlendIVs(uint32_t w, CImage* a, CImage* b);
    bool BlendIVsRGB(uint32_t w, CImage* a, CImage* b);
    bool BlendScaledIVs(uint32_t k, CImage* a, CImage* b);
    bool BlendScaledIVsRGB(uint32_t k, CImage* a, CImage* b);
    bool BlendScaledAlphaIVs(uint32_t k, CImage* a, CImage* b);
    bool BlendScaledAlphaIVsRGB(uint32_t k, CImage* a, CImage* b);
    bool ComposeIVs(CImage* a, CImage* b);
    bool FadeIVs(uint32_t amount, CImage* a, CImage* b);

    // Blurs, scrolling, median and gamma (ImageFilters.cpp, ImageBlur.cpp).
    // Separable blurs of the active area, rows with radius rx and then columns with radius ry (pixels);
    // wrap makes every row and column a ring, else its end values are held. BlurIVs weights colour by
    // alpha, so clear pixels lend no colour. False when the pixels or the scratch line cannot be had.
    bool BlurIVs(uint32_t rx, uint32_t ry, bool wrap);
    bool BlurIVs(uint32_t r, bool wrap) { return BlurIVs(r, r, wrap); }
    bool BlurIVsRGB(uint32_t rx, uint32_t ry, bool wrap);
    bool BlurIVsRGB(uint32_t r, bool wrap) { return BlurIVsRGB(r, r, wrap); }
    bool BlurIVsA(uint32_t rx, uint32_t ry, bool wrap);
    bool BlurIVsA(uint32_t r, bool wrap) { return BlurIVsA(r, r, wrap); }
    // Moves the active area's pixels by delta; fill (may be null) covers what is uncovered, which
    // otherwise keeps its old pixels.
    bool ScrollIVs(const C2iVector& delta, const CImVector* fill);
    // This image receives the colour median of source over a square window of 2r + 1 pixels, r the
    // radius rounded (at most 127), edges clamped; written pixels are opaque. area (grid coordinates) null:
    // each image's own active area. Only positions inside both areas are written; source must differ.
    bool Median(CImage* source, float radius, const CiRect* area);
    // Maps red, green and blue through the shared gamma table; alpha stays. Gamma 1 changes nothing.
    bool GammaCorrect(float gamma);
    static void GammaCorrect(float gamma, CImVector& v);

    // Crop, transposition, turns, mirrors and resampling (ImageGeometry.cpp, ImageResample.cpp).
    enum EFilter : int32_t { kNearest = 0, kBilinear = 1, kBicubic = 2 };
    // The grid shrinks to the active area, which becomes the whole grid; the logical origin moves so
    // that every kept pixel keeps its logical position. An empty active area leaves a 0 x 0 grid.
    // False with the resize's result.
    bool Crop();
    // Transposes the whole grid: pixel (x, y) moves to (y, x) of a packed grid of the old height by
    // the old width, all of it active; the logical origin stays. The old pixels go through a
    // temporary image in the application's spool environment: false without one.
    bool FlipDiagonal();
    // Quarter turns of the whole grid; RotateCW moves pixel (x, y) of a W x H grid to (H - 1 - y, x).
    bool RotateCW();
    bool RotateCCW();
    // Half turn and mirrors of the active area (activeOnly) or of the whole grid, whose active area
    // is then mirrored with the pixels. A failure restores the active area.
    bool Rotate180(bool activeOnly);
    bool FlipH(bool activeOnly);
    bool FlipV(bool activeOnly);
    // This image's active area receives the source's active area scaled to its size. Scaling goes
    // down when either dimension shrinks. Nearest: nearest pixels; bilinear: box average down and
    // bilinear up (nearest from a source one pixel wide or high); bicubic is not available and fails
    // without drawing, as does an unknown filter. True at once when either area is empty.
    bool Resample(CImage* source, EFilter filter);

    // Shadows, glows, alpha repair, bitmaps and drawing (ImageShadow.cpp, ImageBitmap.cpp).
    // Darken (shadow) or tint toward a colour (glow) where this image's logical active area meets a
    // coverage source: in-alpha sources carry the coverage in their alpha bytes, compressed ones four
    // columns' coverage per word, the first column in the top byte. amount scales the coverage
    // (c * amount >> 8, at most 255); 256 is the form without it. False when a source is null or an
    // image cannot be held.
    bool ApplyInAlphaShadowIVs(CImage* source);
    bool ApplyInAlphaShadowIVs(uint32_t amount, CImage* source);
    bool ApplyCompressedShadowIVs(CImage* source);
    bool ApplyCompressedShadowIVs(uint32_t amount, CImage* source);
    bool ApplyInAlphaGlowIVs(CImage* source, const CImVector& colour);
    bool ApplyInAlphaGlowIVs(uint32_t amount, CImage* source, const CImVector& colour);
    bool ApplyCompressedGlowIVs(CImage* source, const CImVector& colour);
    bool ApplyCompressedGlowIVs(uint32_t amount, CImage* source, const CImVector& colour);
    // A new image (made from creation, whose size it sets, and parms; the caller owns it) holding this
    // image with the shadow or glow that data describes, its logical origin at the combined area's
    // top-left; null on any failure. This image is not changed.
    CImage* MakeShadow(CImCreation& creation, const CImParms& parms, const CShadowData& data);
    // Makes the active area opaque unless one of 1000 random probes of it (drawn from CRandom::gs)
    // meets a non-zero alpha. An empty active area is not probed and answers true unchanged.
    bool ProcessAlphaChannel();

    // Draw into a surface; false only when the image cannot be held. Source rectangles are in grid
    // coordinates, destinations in the surface's. Without rectangles: the active area onto the
    // logical active area; with a point: the active area with its top-left there.
    bool Blit(CArgbSurface* dc);
    bool Blit(CArgbSurface* dc, const C2iVector& at);
    bool Blit(CArgbSurface* dc, const CiRect& rect);
    bool Blit(CArgbSurface* dc, const CiRect& source, const CiRect& destination);
    // Stretches the source, clipped to the grid, onto the destination; nothing for an empty clip.
    // data must hold this image.
    virtual void BlitRect(
        CImPlatformData& data, CArgbSurface* dc, const CiRect& source, const CiRect& destination);
    // A new surface of the active area's size holding its pixels, owned by the caller; null when the
    // surface cannot be made or the image cannot be held.
    CArgbSurface* RasterizePicture();

    // Bitmaps: the 40-byte header, the colour table (8-bit: biClrUsed entries, 256 when 0) and the
    // rows, bottom up, of 8 (colour table), 16 (5-5-5), 24 or 32 bits, uncompressed. The header and
    // file forms never read past the bytes present; the forms with a header pointer and no length
    // trust the caller that the whole bitmap follows the header in memory.
    // Dimensions: false for a missing resource, a null header or a file refused as below (the code
    // in err_).
    static bool PictDimensions(int32_t resourceId, uint32_t& width, uint32_t& height);
    static bool PictDimensions(const CFile& file, uint32_t& width, uint32_t& height);
    static bool PictDimensions(const BITMAPINFOHEADER* header, uint32_t& width, uint32_t& height);
    // Converts the bitmap into the top-left of the active area, picture's top row first: 32-bit
    // pixels keep their fourth byte as alpha, the others get alpha 0; processAlpha then repairs the
    // alpha (ProcessAlphaChannel). False with SmResult(): 1 for a refused header (top-down,
    // compressed, other depths, sides below 1), 2 for a file shorter than 54 bytes, not starting
    // "BM", or whose rows the bytes present do not hold, 9 without memory for the file, or the file's
    // or the hold's code.
    bool From(int32_t resourceId, bool processAlpha);
    bool From(const CFile& file, bool processAlpha);
    bool From(const BITMAPINFOHEADER* header, bool processAlpha);
    // length: the bytes from the header's start that may be read.
    bool From(const BITMAPINFOHEADER* header, size_t length, bool processAlpha);
    // A new image of the picture's size (set in creation) subscribed with parms and converted with
    // From, owned by the caller; null (err_ holds the code) when the bitmap is refused or the image
    // cannot be made.
    static CImage* CreateFrom(
        CImCreation& creation, const CImParms& parms, int32_t resourceId, bool processAlpha);
    static CImage* CreateFrom(
        CImCreation& creation, const CImParms& parms, const CFile& file, bool processAlpha);
    static CImage* CreateFrom(
        CImCreation& creation, const CImParms& parms, const BITMAPINFOHEADER* header, bool processAlpha);
    static CImage* CreateFrom(CImCreation& creation, const CImParms& parms, const BITMAPINFOHEADER* header,
        size_t length, bool processAlpha);
    // The picture with its shadow or glow (MakeShadow), creation set to the result's size; the
    // picture's place in the result's grid goes to pictureBounds when it is not null.
    static CImage* CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
        int32_t resourceId, bool processAlpha, CiRect* pictureBounds);
    static CImage* CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
        const CFile& file, bool processAlpha, CiRect* pictureBounds);
    static CImage* CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
        const BITMAPINFOHEADER* header, bool processAlpha, CiRect* pictureBounds);
    static CImage* CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
        const BITMAPINFOHEADER* header, size_t length, bool processAlpha, CiRect* pictureBounds);

    // Tinting through a gradient (ImageTint.cpp).
    // Red, green and blue of every pixel become entry G (the pixel's green) of the gradient's
    // 256-colour table (CSpGradient::CvtTo256x32); alpha stays. False, nothing changed, when the
    // gradient or the image cannot be held.
    bool TintIVs(CSpGradient& gradient);
    // The same through a temporary CSpGradient::Colorize ramp of the colour in the application's
    // spool environment; false when there is none.
    bool TintIVs(const CImVector& color);

    // Storage of the pixels and the 80-byte persistent header (ImageStorage.cpp).
    static constexpr uint32_t kPersistencySize = 80;
    // The storage procedure every image's parameters name.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
    // The largest run-length output for n pixels: 4 1/16 bytes per pixel plus 16, in 64 bits so it
    // never wraps.
    static uint64_t PRLEMaxBytes(uint32_t n) { return uint64_t(n) * 65u / 16 + 16; }

protected:
    bool SpPersistency_(uint32_t* size);

    // Blur line passes and the gamma table.
    // Smooth n packed wide pixels in place with [1 2 1] / 4 passes at the spacings r, (r + 1) / 2 ... 1,
    // r the radius limited to n - 1; wrap makes the line a ring, else its end values are held.
    static void Blur64Scan(CImVector64* line, uint32_t n, uint32_t radius, bool wrap);
    static void Blur64ScanRGB(CImVector64* line, uint32_t n, uint32_t radius, bool wrap);
    static void Blur64ScanA(CImVector64* line, uint32_t n, uint32_t radius, bool wrap);
    // Row or column conversions between 32-bit pixels (stride in pixels) and a packed line of
    // 64-bit pixels. S: premultiplied by alpha. RGB and A carry only their channels: widening leaves the
    // others 0, narrowing leaves the 32-bit pixel's others as they are.
    static void BlurCvt32to64S(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64Sto32(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    static void BlurCvt32to64(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64to32(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    static void BlurCvt32to64RGB(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64to32RGB(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    static void BlurCvt32to64A(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride);
    static void BlurCvt64to32A(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride);
    // Fills gtable for the gamma unless gcurrent already is that gamma.
    static void ComputeGamma(float gamma);
    // Entry c is channel c corrected for gcurrent; shared by all images, main thread only.
    static uint8_t gtable[256];
    static float gcurrent;

    // Resampling kernels.
    // Each scales the source navigator's area onto the destination navigator's area and reads only
    // inside the source's area; an empty area on either side draws nothing and succeeds.
    // d(x, y) = s(x, y).
    bool ResampleCopy(CImNavigator& source, CImNavigator& dest);
    // d(x, y) = s(floor(x * W / w), floor(y * H / h)) for a W x H source and a w x h destination; the
    // 2x and 4x forms take every second or fourth pixel of exactly twice or four times the size.
    bool NearestScDown(CImNavigator& source, CImNavigator& dest);
    bool NearestScDown_2x(CImNavigator& source, CImNavigator& dest);
    bool NearestScDown_4x(CImNavigator& source, CImNavigator& dest);
    // Row y takes source row floor(y * (H - 1) / (h - 1)); in a row each source pixel repeats w / W or
    // w / W + 1 times, w copies in all. The 2x and 4x forms fill 2 x 2 or 4 x 4 blocks.
    bool NearestScUp(CImNavigator& source, CImNavigator& dest);
    bool NearestScUp_2x(CImNavigator& source, CImNavigator& dest);
    bool NearestScUp_4x(CImNavigator& source, CImNavigator& dest);
    // Box average of (W / w) x (H / h) blocks, all four channels; factors below 2 go to BilinearScUp.
    bool BilinearScDown(CImNavigator& source, CImNavigator& dest);
    // Bilinear sampling in 16.16 fixed point with 8-bit weights, all four channels; destinations
    // under 3 pixels on a side and sources of one pixel on a side go to NearestScUp.
    bool BilinearScUp(CImNavigator& source, CImNavigator& dest);
    // Not available: false, the destination untouched.
    bool BicubicScDown(CImNavigator& source, CImNavigator& dest);
    bool BicubicScUp(CImNavigator& source, CImNavigator& dest);
};
