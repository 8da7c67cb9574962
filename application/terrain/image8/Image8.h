// CImage8: a spooled grid of one-byte pixels (grey levels, or indices into its 256-colour palette),
// rows top down, pixel (x, y) at y * BytesPerRow() + x. It mirrors CImage at one byte per pixel: the
// pixels may be touched only while the image is held (CIm8Navigator), and operations work on the
// active area. Invariant: the bitmap block's colour table mirrors the palette as of the last
// UpdatePlatformColors (SetPaletteEntry with update, or AllocPlatform).
#pragma once

#include "application/terrain/image8/Im8Navigator.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/SpoolGridT.h"
#include "framework/spool/SpoolMem.h"
#include "platform/WinBitmap.h"

#include <cstdint>
#include <memory>

class CArgbSurface;
class CIm8PlatformData;
class CImage;
class CMemBlock;
class CSuParms;
class CiRect;
class C2iVector;

// The bitmap information the image is drawn with: the 40-byte header and 256 colour entries.
struct SIm8BitmapInfo {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
static_assert(sizeof(SIm8BitmapInfo) == 1064);

class CImage8 : public CSpoolGridT<CImVector8> {
public:
    // The grid, the grey palette and the bitmap block; a refused block leaves PlatformReady false
    // and the image otherwise usable.
    CImage8(const CSgCreationT<CImVector8>& creation, const CSuParms& parms);
    explicit CImage8(const CSgCreationT<CImVector8>& creation);
    CImage8(const CImage8&) = delete;
    CImage8& operator=(const CImage8&) = delete;
    ~CImage8() override;

    bool PlatformReady() const { return m_platformReady; }
    const SIm8BitmapInfo* BitmapInfo() const { return m_bitmapInfo.get(); }
    SIm8BitmapInfo* BitmapInfo() { return m_bitmapInfo.get(); }
    const CImVector& PaletteEntry(uint8_t index) const { return m_palette[index]; }

    // Takes the bitmap block, sets the grey palette and fills the colour table; false without a block.
    bool AllocPlatform();
    // The palette's blue, green and red into the colour table; false without a block.
    bool UpdatePlatformColors();
    // 0; 1 when update was asked for and the colour table could not be refreshed; 16 (nothing
    // changed) for an index outside 0..255.
    [[nodiscard]] int32_t SetPaletteEntry(int32_t index, const CImVector& colour, bool update);

    // A new shape of one-byte pixels (bytesPerRow 0: packed), flags as the grid's; the active area
    // becomes the whole grid. False with the grid's result.
    bool Resize(uint32_t width, uint32_t height, uint32_t bytesPerRow, const SResizing& how = {});
    // The grid's forms that take a unit size or a byte count, and exchange with a grid, end the program.
    bool Resize(
        uint32_t bytesPerUnit, uint32_t width, uint32_t height, uint32_t bytesPerRow, const SResizing& how);
    bool Resize(uint32_t size, const SResizing& how);
    bool Swap(CSpoolGrid& other);

    // This image's active area receives the source's active area scaled to its size: 0 nearest,
    // 1 smooth (box average down by two or more, bilinear otherwise); 2 (bicubic) and other modes
    // answer false with nothing written. True at once when either area is empty, and a plain copy
    // for equal sizes. False when an image cannot be held.
    bool Resample(CImage8* source, int32_t mode);
    // Over the common logical active area, every 32-bit pixel becomes the palette entry of the 8-bit
    // pixel at the same logical place. False when an image cannot be held.
    bool CopyToImage(CImage* image);

    // Drawing through the bitmap block's colour table, the fourth byte 0. The source rectangle (grid
    // coordinates) is clipped to the grid and the destination's top-left moves with it; pixels are
    // drawn at the same size, clipped to the surface's clip rectangle. False when the image cannot be
    // held or has no bitmap block. Without rectangles: the active area onto the logical active area.
    bool Blit(CArgbSurface* dc);
    bool Blit(CArgbSurface* dc, const CiRect& source, const CiRect& destination);
    // data must hold this image. The surface form draws into the surface; the raw form into rows of
    // 32-bit pixels pitch pixels apart, inside bounds (target coordinates).
    void BlitRect(CIm8PlatformData& data, CArgbSurface* dc, const CiRect& source, const CiRect& destination);
    void BlitRect(CIm8PlatformData& data, uint32_t* pixels, int32_t pitch, const CiRect& bounds,
        const CiRect& source, const CiRect& destination);

    // Storage of the pixels and the 80-byte header block (Image8Storage.cpp).
    static constexpr uint32_t kPersistencySize = 80;
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    bool SpRead();
    bool SpWrite();
    bool SpPreserve_(CMemBlock* record);
    bool SpRestore_(const CMemBlock* record);

private:
    void SetGreyPalette_();

    CImVector m_palette[256];
    std::unique_ptr<SIm8BitmapInfo> m_bitmapInfo;
    bool m_platformReady = false;
};
