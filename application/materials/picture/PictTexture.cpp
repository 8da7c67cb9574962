/*
 * Samples a picture as a texture and stores the texture with a reference to that picture. The
 * record holds only the picture's number; ReadResource resolves it through the global picture
 * list, and WriteResource stores the picture before the record that names it. SetImage is where
 * the texture takes and gives up its use of a picture, while the navigator it samples through is
 * borrowed from the list. A picture outside the global list therefore has no navigator and gives
 * no samples.
 */
#include "application/materials/picture/PictTexture.h"

#include "application/materials/picture/3dCImage.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/ResourceEnv.h"

#include <cmath>
#include <cstring>

namespace {

// Pixel index n brought into 0 .. size - 1; negative indices count back from one before the end.
int64_t WrapIndex(int64_t n, int64_t size)
{
    // Needs a size above 0, which Sample checks first. With size 10, index 12 becomes 2, -1
    // becomes 8 and -10 becomes 9.
    return n >= 0 ? n % size : size - 1 - ((-n) % size);
}

// a toward b by t, byte by byte, truncated toward zero.
uint32_t BlendPixels(uint32_t a, uint32_t b, double t)
{
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t ca = int32_t((a >> shift) & 0xFF);
        const int32_t cb = int32_t((b >> shift) & 0xFF);
        // The signed difference is truncated, so the direction matters: halfway from 10 to 15 is
        // 12, from 15 to 10 it is 13.
        const int32_t c = ca == cb ? ca : ca + int32_t(std::trunc(t * double(cb - ca)));
        out |= uint32_t(c & 0xFF) << shift;
    }
    return out;
}

// Coordinates beyond this cannot be turned into pixel indices.
constexpr double kMaxCoordinate = 4.0e18;

} // namespace

CPictTexture::~CPictTexture()
{
    // Gives back the texture's use, which deletes the picture if it was the last one.
    SetImage(nullptr);
}

CPictTexture* CPictTexture::CreateDefault()
{
    return static_cast<CPictTexture*>(NewSceneElement<CPictTexture>());
}

C3dBase* CPictTexture::Create()
{
    return CreateDefault();
}

int32_t CPictTexture::CreateForImage(CPictTexture*& out, C3dCImage* picture)
{
    out = CreateDefault();
    if (out == nullptr)
        return kErrMemory;
    out->SetImage(picture);
    out->RenewResourceId();
    // The name is taken only from a real picture; a null picture still yields a valid texture
    // without an image.
    if (picture != nullptr)
        out->SetName(picture->PictureName());
    return kErrNone;
}

void CPictTexture::SetDefaults()
{
    CBaseTexture::SetDefaults();
    m_mapping = STextureMapping {kMapParametric, 0};
    m_scale = z3dC3VctL {0, 0, 0};
}

int32_t CPictTexture::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = CBaseTexture::ReadRecord(block, offset); code != kErrNone)
        return code;
    // The offset is compared first because the unsigned subtraction would wrap if it lay beyond
    // the end.
    if (offset > block.Size() || block.Size() - offset < kPicturePartSize)
        return kErrInvalidFormat;
    // Only the number is read here, in the record's byte order; the picture itself is resolved in
    // ReadResource.
    m_pictureNumber = Get32(block.Get() + offset + 4, IsSwappedRecord(block));
    offset += kPicturePartSize;
    return kErrNone;
}

int32_t CPictTexture::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = CBaseTexture::WriteRecord(block, offset); code != kErrNone)
        return code;
    if (!block.Get() || offset > block.Size() || block.Size() - offset < kPicturePartSize)
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // The reserved bytes are zero, so the stored bytes depend on the fields alone.
    std::memset(part, 0, kPicturePartSize);
    Put32(part, uint32_t(kPicturePartVersion));
    Put32(part + 4, m_pictureNumber);
    offset += kPicturePartSize;
    return kErrNone;
}

int32_t CPictTexture::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = CBaseTexture::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    CImageList* list = CImageList::Global();
    if (list == nullptr)
        return kErrNotFound;
    const int32_t number = int32_t(m_pictureNumber);
    // Searching before reading lets textures that name the same number share one picture object.
    C3dCImage* picture = list->FindNumber(number);
    if (picture == nullptr) {
        if (const int32_t code = list->ReadImage(system, C3dImResRef(number, nullptr)); code != kErrNone)
            return code;
        // ReadImage returns only a code, so the picture it appended is fetched by its number.
        picture = list->FindNumber(number);
        if (picture == nullptr)
            return kErrNotFound;
    }
    SetImage(picture);
    return kErrNone;
}

int32_t CPictTexture::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (m_picture != nullptr) {
        // An unnamed picture takes the texture's name, so that its stored entry has one.
        if (m_picture->PictureName()[0] == '\0')
            static_cast<void>(m_picture->SetPictureName(Name()));
        CImageList* list = CImageList::Global();
        int32_t code = kErrNone;
        // WriteImage touches no entries, so an empty temporary list is enough.
        if (list == nullptr)
            code = CImageList().WriteImage(env, m_picture);
        else {
            // The picture moves while it is written: its navigator lets go of it meanwhile.
            list->ParkNavigator(m_picture);
            code = list->WriteImage(env, m_picture);
            // Restored before the result is checked, so a failed write also leaves the texture
            // with a rebuilt navigator.
            list->RestoreNavigator(m_picture);
            m_navigator = list->NavigatorFor(m_picture);
        }
        if (code != kErrNone)
            return code;
        // Must precede the base call, so that the record is written with the picture's current
        // number.
        m_pictureNumber = uint32_t(m_picture->Number());
    }
    return CBaseTexture::WriteResource(env, block);
}

void CPictTexture::Sample(STextureSample& sample, const double* /*normal*/)
{
    // Every early return below leaves the sample marked invalid.
    sample.valid = 0;
    if (m_picture == nullptr || m_navigator == nullptr || !m_navigator->IsValid() || !m_picture->IsValid()
        || !m_picture->IsAllocated())
        return;
    const int64_t width = m_picture->UnitsPerRow();
    const int64_t height = m_picture->TotalRows();
    // A picture without pixels gives no result.
    if (width <= 0 || height <= 0)
        return;
    // The edges 0 and 1 count as inside. Outside an untiled picture the colour, alpha and gradient
    // are cleared, but the sample still is not valid.
    if (sample.tile == 0 && (sample.u < 0 || sample.u > 1 || sample.v < 0 || sample.v > 1)) {
        sample.red = sample.green = sample.blue = 0;
        sample.alpha = 0;
        sample.gradient[0] = sample.gradient[1] = sample.gradient[2] = 0;
        return;
    }
    const double x = sample.u * double(width);
    // Rows run against v: with 4 rows, v 0.75 gives row 1 and v 1 gives row 0.
    const double y = double(height) - double(height) * sample.v;
    // Written as negated comparisons so that NaN is caught too; what passes fits into int64_t.
    if (!(std::fabs(x) < kMaxCoordinate) || !(std::fabs(y) < kMaxCoordinate))
        return;
    const int64_t x0 = int64_t(x);
    const int64_t y0 = int64_t(y);
    const double fx = x - double(x0);
    const double fy = y - double(y0);
    const int64_t c0 = WrapIndex(x0, width);
    const int64_t c1 = WrapIndex(x0 + 1, width);
    const CImVector* r0 = m_navigator->Row(uint32_t(WrapIndex(y0, height)));
    const CImVector* r1 = m_navigator->Row(uint32_t(WrapIndex(y0 + 1, height)));
    const uint32_t p00 = r0[c0].Get();
    const uint32_t p10 = r0[c1].Get();
    const uint32_t p01 = r1[c0].Get();
    const uint32_t p11 = r1[c1].Get();
    // The pixel under the point is the nearest-pixel result; otherwise it is blended along x in
    // both rows, then along y between them.
    uint32_t color = p00;
    if ((m_mapping.flags & kNearestPixel) == 0)
        color = BlendPixels(BlendPixels(p00, p10, fx), BlendPixels(p01, p11, fx), fy);
    sample.red = float((color >> 16) & 0xFF) / 255.0f;
    sample.green = float((color >> 8) & 0xFF) / 255.0f;
    sample.blue = float(color & 0xFF) / 255.0f;
    sample.alpha = double(color >> 24) / 255.0;
    if (sample.wantGradient != 0) {
        // The gradient comes from alpha alone, as the full step between neighbouring pixels
        // whatever the blend position. Alphas 255 and 0 side by side give du = 1.
        const double du = (double(p00 >> 24) - double(p10 >> 24)) / 255.0;
        const double dv = (double(p01 >> 24) - double(p00 >> 24)) / 255.0;
        // These two mappings take the differences directly as x and y; the others spread them
        // along the surface tangents.
        if (m_mapping.kind == kMapObjectBox || m_mapping.kind == kMapWorld) {
            sample.gradient[0] = du;
            sample.gradient[1] = dv;
            sample.gradient[2] = 0;
        } else
            for (int i = 0; i < 3; ++i)
                sample.gradient[i] = du * sample.tangentU[i] + dv * sample.tangentV[i];
    }
    sample.valid = 1;
}

int32_t CPictTexture::Duplicate(CBaseTexture*& out) const
{
    out = nullptr;
    CPictTexture* copy = CreateDefault();
    if (copy == nullptr)
        return kErrMemory;
    // Done before SetImage, so a copy that fails here holds no picture and can simply be deleted.
    if (const int32_t code = CBaseTexture::CopyTo(*copy); code != kErrNone) {
        delete copy;
        return code;
    }
    // The picture is shared, not copied; SetImage counts one more use for the new texture.
    copy->SetImage(m_picture);
    out = copy;
    return kErrNone;
}

bool CPictTexture::Equals(const CBaseTexture& other) const
{
    if (!CBaseTexture::Equals(other))
        return false;
    const auto* picture = dynamic_cast<const CPictTexture*>(&other);
    // Compares the picture objects, so two pictures with identical pixels still make the textures
    // unequal.
    return picture != nullptr && picture->m_picture == m_picture;
}

void CPictTexture::SetImage(C3dCImage* picture)
{
    // Setting the same picture again changes neither the use count nor the navigator.
    if (picture == m_picture)
        return;
    C3dCImage* old = m_picture;
    m_picture = picture;
    m_navigator = nullptr;
    if (picture != nullptr) {
        picture->AddUse();
        if (CImageList* list = CImageList::Global())
            m_navigator = list->NavigatorFor(picture);
    }
    // Comes last, when the texture no longer points to the old picture, because this call may
    // delete it.
    C3dCImage::DropUseOf(old);
}
