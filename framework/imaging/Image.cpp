/*
 * Ties the spooled grid to 4-byte pixels: resizing and swapping pass to the grid base, while the
 * overloads that could bring in another unit size end the program.
 */
#include "framework/imaging/Image.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"

CImage::CImage(const CImCreation& creation)
    : CSpoolGridT<CImVector>(creation)
{
}

CImage::CImage(const CImCreation& creation, const CImParms& parms)
    : CSpoolGridT<CImVector>(creation, parms)
{
}

CImage::~CImage() = default;

bool CImage::Resize(uint32_t width, uint32_t height, uint32_t bytesPerRow, const SResizing& how)
{
    return CSpoolGrid::Resize(sizeof(CImVector), width, height, bytesPerRow, how);
}

bool CImage::Resize(uint32_t, uint32_t, uint32_t, uint32_t, const SResizing&)
{
    Fatality_(__FILE__, __LINE__, "CImage::Resize(): illegal call to overloaded method");
}

bool CImage::Resize(uint32_t, const SResizing&)
{
    Fatality_(__FILE__, __LINE__, "CImage::Resize(): illegal call to overloaded method");
}

bool CImage::Swap(CImage& other)
{
    // Without the qualifier this call would choose this same overload and recurse endlessly.
    return CSpoolGrid::Swap(other);
}

bool CImage::Swap(CSpoolGrid&)
{
    // A plain grid may hold units of another size, so it is refused even when it is an image.
    Fatality_(__FILE__, __LINE__, "CImage::Swap(): illegal call to overloaded method");
}
