#include "framework/windowing/canvas/ImCanvas.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"

#include <cstring>

namespace {

int32_t Word(const uint8_t* p)
{
    int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

void FlipWord(char* data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data + at, 4);
    v = PelixByteFlip_(v);
    std::memcpy(data + at, &v, 4);
}

void FlipImca(CSpoolMem* block)
{
    for (const uint32_t at : {24u, 60u, 64u, 68u})
        FlipWord(block->Get(), at);
}

int32_t TargetError(CImage* target)
{
    const int32_t code = target->SmResult();
    return PelixError_(code != kErrNone ? code : kErrGeneric);
}

} // namespace

CImCanvas::CImCanvas(
    const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background, int32_t priority)
    : CCanvas(destination, visible, style, background, priority)
{
}

CImCanvas::~CImCanvas()
{
    ResetImage(m_autoDestroy);
}

bool CImCanvas::IsValid() const
{
    return CCanvas::IsValid() && (!m_image || m_image->IsValid());
}

void CImCanvas::ResetImage(uint8_t destroy)
{
    if (m_image && destroy) {
        if (m_shared) {
            CSubscriber* shared = m_image;
            if (const int32_t r = ReleaseSharedResource(shared); r != kErrNone)
                static_cast<void>(PelixError_(r));
        } else {
            delete m_image;
        }
    }
    m_image = nullptr;
    m_shared = 0;
}

int32_t CImCanvas::SetImage(CImage* image, uint8_t shared, uint8_t destroyOld, uint8_t repaintNow)
{
    if (image == m_image)
        return 0;
    ResetImage(destroyOld);
    m_image = image;
    m_shared = image ? shared : 0;
    if (repaintNow)
        return Repaint(nullptr) ? 0 : 1;
    Invalidate(nullptr);
    return 0;
}

int32_t CImCanvas::SetImage(CResourceEnv& env, int32_t number, const char* name, uint8_t shared,
    uint8_t resource, uint8_t destroyOld, uint8_t repaintNow)
{
    const CImResRef ref = name ? CImResRef(name, true) : CImResRef(number, true);
    const CImParms parms(true, ref, CSmRef(), CImage::StorageP, CSpoolSys::SSCFProc, kResPriority);
    const CImCreation creation(&env);
    CImage* image = nullptr;
    int32_t r = kErrNone;
    if (shared)
        r = LoadSharedImage(image, creation, parms);
    else if (resource)
        r = CreateImageResource(image, creation, parms);
    else
        r = CreateImage(image, creation, parms);
    if (r != kErrNone)
        return r;
    return SetImage(image, shared, destroyOld, repaintNow);
}

CiRect CImCanvas::ImageArea_(const C2iVector& origin) const
{
    CiRect area = m_image->TotalArea();
    area.Offset(origin);
    return area;
}

int32_t CImCanvas::SetImLogicalOrigin(const C2iVector& origin, uint8_t repaintNow)
{
    if (!m_image) {
        m_origin = origin;
        return 0;
    }
    const CiRect before = ImageArea_(m_origin);
    const CiRect after = ImageArea_(origin);
    m_origin = origin;
    const bool overlap = !CiRect::Intersection(before, after).Empty();
    if (repaintNow) {
        if (overlap) {
            const CiRect both = CiRect::Union(before, after);
            return Repaint(&both) ? 0 : 1;
        }
        if (!Repaint(&before))
            return 1;
        return Repaint(&after) ? 0 : 1;
    }
    if (overlap) {
        const CiRect both = CiRect::Union(before, after);
        Invalidate(&both);
    } else {
        Invalidate(&before);
        Invalidate(&after);
    }
    return 0;
}

bool CImCanvas::Repaint(const CiRect* rect)
{
    if (!m_image)
        return Erase(rect);
    const CImStSaver saver(m_image, m_origin, false);
    const CiRect area = rect ? CiRect::Intersection(Local(), *rect) : Local();
    if (area.Empty())
        return true;
    const CiRect covered = CiRect::Intersection(area, m_image->LogicalTotalArea());
    if (!covered.Empty()) {
        CArgbSurface* dc = DrawingDest();
        CiRect source = covered;
        source.Offset(-m_origin.x, -m_origin.y);
        const bool copied = m_image->Blit(dc, source, covered);
        if (dc)
            ReleaseDrawingDest(dc);
        else
            DecrDCCount();
        if (!copied)
            return false;
    }
    CiRect bands[4];
    const int32_t n = covered.Empty() ? 1 : CiRect::Difference(area, covered, bands);
    if (covered.Empty())
        bands[0] = area;
    for (int32_t i = 0; i < n; ++i)
        Erase(&bands[i]);
    return true;
}

int32_t CImCanvas::RasterizeOnto(CImage* target)
{
    if (!target)
        return kErrParam;
    const CImStSaver saver(m_image, m_origin, false);
    const CiRect active = target->LogicalActiveArea();
    const CiRect covered = m_image ? CiRect::Intersection(active, m_image->LogicalTotalArea()) : CiRect();
    if (covered.Empty())
        return target->SetIVs(BkColor().Get()) ? kErrNone : TargetError(target);
    if (!target->CopyIVs(m_image))
        return TargetError(target);
    const CiRect saved = target->ActiveArea();
    CiRect bands[4];
    const int32_t n = CiRect::Difference(active, covered, bands);
    int32_t r = kErrNone;
    for (int32_t i = 0; i < n && r == kErrNone; ++i)
        if (!target->SetLogicalActiveArea(bands[i]) || !target->SetIVs(BkColor().Get()))
            r = TargetError(target);
    target->SetActiveArea(saved);
    return r;
}

bool CImCanvas::ImcaStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
        if (!block)
            return false;
        if (block->CMemBlock::Size() != kImcaResSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        FlipImca(block);
        if (std::memcmp(block->Get(), "imca", 4) != 0 || std::memcmp(block->Get() + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block || block->CMemBlock::Size() != kImcaResSize)
            return false;
        FlipImca(block);
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

int32_t CImCanvas::SetupFromRes(CResourceEnv& env, int32_t number, const char* name)
{
    if (const int32_t r = CCanvas::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    uint8_t rec[kImcaResSize] = {};
    const int32_t read = ReadRecord_(env, "imca", number, name, kImcaResSize, &CImCanvas::ImcaStorageP, rec);
    if (read == kErrNotFound)
        return kErrNone;
    if (read != kErrNone)
        return read;
    // The name field is used only up to its last byte, which ends it whatever the file holds.
    char recName[33] = {};
    std::memcpy(recName, rec + 28, 32);
    recName[31] = '\0';
    const auto options = uint32_t(Word(rec + 68));
    static_cast<void>(SetImLogicalOrigin(C2iVector(Word(rec + 60), Word(rec + 64)), 1));
    m_autoDestroy = (options & kImcaAutoDestroy) ? 1 : 0;
    if (!(options & kImcaSetImage))
        return kErrNone;
    const bool own = (options & kImcaOwnReference) != 0;
    const int32_t imageNumber = own ? number : Word(rec + 24);
    const char* imageName = own ? name : recName;
    const bool byName = (options & kImcaByName) && imageName;
    return SetImage(env, byName ? 0 : imageNumber, byName ? imageName : nullptr,
        (options & kImcaShared) ? 1 : 0, (options & kImcaResource) ? 1 : 0, 1, 1);
}

int32_t CImCanvas::CreateFromRes_(CImCanvas*& canvas, CResourceEnv& env, int32_t number, const char* name)
{
    canvas = nullptr;
    CImCanvas* made = nullptr;
    if (PoolCreate(made, CiRect(), 0, kStylePopup, nullptr, kResPriority) != kErrNone)
        return kErrMemory;
    const int32_t r = SetupMade_(made, env, number, name);
    if (r == kErrNone)
        canvas = made;
    return r;
}

int32_t CImCanvas::CreateFromRes(CImCanvas*& canvas, CResourceEnv& env, int32_t number)
{
    return CreateFromRes_(canvas, env, number, nullptr);
}

int32_t CImCanvas::CreateFromRes(CImCanvas*& canvas, CResourceEnv& env, const char* name)
{
    return CreateFromRes_(canvas, env, 0, name);
}
