/*
 * Builds pictures, keeps their resource reference in step with their number and name, and offers
 * two pixel operations on whole images. Each constructor draws an identity from C3dBase and makes
 * it the first number. SetNumber and SetPictureName both edit a copy of the reference and hand it
 * to SetReference_. Pictures start with no use counted, so a creator must add one or delete the
 * picture itself.
 */
#include "application/materials/picture/3dCImage.h"

#include "application/scene/elements/3dBase.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"

#include <cstring>

C3dImResRef::C3dImResRef(int32_t number, const char* name)
    : CImResRef(number, false)
{
    static_cast<void>(SetType(kResType));
    static_cast<void>(SetName(name));
    SetByName(false);
}

C3dCImSuParms::C3dCImSuParms(bool restore, const C3dImResRef& reference)
    : CImParms(restore, reference, CSmRef(), CImage::StorageP, CSpoolSys::SSCFProc, kSizeLimit)
{
}

C3dCImage::C3dCImage(const CImCreation& creation)
    : CImage(creation)
    , m_identity(C3dBase::CountedIdentity())
{
    SetNumber(m_identity);
}

C3dCImage::C3dCImage(const CImCreation& creation, const CImParms& parms)
    : CImage(creation, parms)
    , m_identity(C3dBase::CountedIdentity())
{
    SetNumber(m_identity);
}

C3dCImage* C3dCImage::CreateFromBitmap(
    CImCreation& creation, const CImParms& parms, const BITMAPINFOHEADER* header, size_t length)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (!header || !CImage::PictDimensions(header, width, height))
        return nullptr;
    // The caller's creation object is changed here and keeps the bitmap's size afterwards.
    creation.SetWidth(width);
    creation.SetHeight(height);
    C3dCImage* picture = nullptr;
    if (PoolCreate(picture, creation, parms) != kErrNone)
        return nullptr;
    // Plain delete is right because no use has been counted yet; DropUseOf would take the count
    // below 0.
    if (!picture->IsValid() || !picture->From(header, length, false)) {
        delete picture;
        return nullptr;
    }
    return picture;
}

void C3dCImage::DropUseOf(C3dCImage* picture)
{
    // Needs an earlier AddUse for each call: from 0 the unsigned count wraps to its maximum and
    // the picture is not deleted.
    if (picture && picture->DropUse() == 0)
        delete picture;
}

void C3dCImage::SetNumber(int32_t number)
{
    CResRef reference = ResourceRef();
    // The type is set along with the number, so a reference that arrived with another type becomes
    // a picture reference.
    if (std::strcmp(reference.Type(), C3dImResRef::kResType) != 0)
        static_cast<void>(reference.SetType(C3dImResRef::kResType));
    reference.SetIdentity(number);
    reference.SetByName(false);
    SetReference_(reference);
}

int32_t C3dCImage::SetPictureName(const char* name)
{
    CResRef reference = ResourceRef();
    // The name goes into the copy first, so a refused name leaves the picture's reference as it
    // was.
    if (const int32_t code = reference.SetName(name); code != 0)
        return code;
    SetReference_(reference);
    return 0;
}

// The reference changes, the link state stays.
void C3dCImage::SetReference_(const CResRef& reference)
{
    const bool linked = HasResourceLink();
    LinkResourceRef(reference);
    if (!linked)
        UnlinkResourceRef();
}

bool InvertImageAlpha(CImage& picture)
{
    const CiRect all = picture.TotalArea();
    if (all.Empty())
        return true;
    CImNavigator nav(&picture, &all, {.changed = true});
    if (!nav.IsValid())
        return false;
    // The XOR flips only the top byte: alpha 64 becomes 191 and the colour bytes stay. A second
    // call restores the picture.
    const uint32_t width = uint32_t(all.right - all.left);
    for (uint32_t y = 0; y < uint32_t(all.bottom - all.top); ++y) {
        CImVector* row = nav.Row(y);
        for (uint32_t x = 0; x < width; ++x)
            row[x] = row[x].Get() ^ 0xFF000000u;
    }
    return true;
}

bool EnsureTwoImageRows(CImage& picture)
{
    const uint32_t rows = picture.TotalRows();
    if (rows == 0)
        return false;
    if (rows >= 2)
        return true;
    const uint32_t width = picture.UnitsPerRow();
    if (!picture.Resize(width, 2, 0, {.keep = true}))
        return false;
    const CiRect all = picture.TotalArea();
    // Made after the resize so that it covers both rows; row 1 does not exist before.
    CImNavigator nav(&picture, &all, {.changed = true});
    if (!nav.IsValid())
        return false;
    std::memcpy(nav.Row(1), nav.Row(0), size_t(width) * sizeof(CImVector));
    return true;
}
