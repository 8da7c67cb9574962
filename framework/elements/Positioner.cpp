/*
 * Computes rectangles from fractions of a parent plus pixel offsets, and loads those numbers from
 * a fixed-size record. Both integer overloads of Position convert to floats, use the float
 * versions and round each edge at the end. Loading goes from CreateFromRes through Create_ to
 * SetupFromRes, which subscribes to the record; StorageP brings its words into machine order and
 * checks it, and the members are read only while the block is held.
 */
#include "framework/elements/Positioner.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

// The record's subscription priority, as for the other interface records.
constexpr int32_t kRecordPriority = 0x3FFFFFFF;
// The tag and version lie below this offset and are never flipped, so they compare the same in
// either byte order. From here to byte 68 there are 11 words: ten floats and the flags.
constexpr uint32_t kFirstSwapped = 24;

float Float_(const char* p)
{
    // Copied bytewise, so the record's data needs no float alignment.
    float v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

C2Vector Vector_(const char* p)
{
    return C2Vector(Float_(p), Float_(p + 4));
}

// Flips the 32-bit words of [from, to) between the file's order and the machine's.
void FlipWords_(CSpoolMem* block, uint32_t from, uint32_t to)
{
    char* data = block->Get();
    for (uint32_t at = from; at < to; at += 4) {
        uint32_t v = 0;
        std::memcpy(&v, data + at, 4);
        v = PelixByteFlip_(v);
        std::memcpy(data + at, &v, 4);
    }
}

// Nearest integer, halves up: the sum in single precision, as the stored floats were placed.
int32_t Round_(float v)
{
    // The bias makes the sum positive, so the cast, which cuts toward zero, acts as a floor: -2.5
    // gives 1048574 and then -2, while 2.5 gives 3. This holds for v above -1048576.5. Floats of
    // this size lie 1/8 apart, so 2.45 becomes 1048579 and also gives 3; summing in double would
    // change such results.
    const float s = v + 1048576.5f;
    return int32_t(s) - 1048576;
}

} // namespace

CPositioner::CPositioner(const C2Vector& dPos, const C2iVector& sPos, const C2Vector& dSize,
    const C2iVector& sSize, const C2Vector& align, uint8_t fixXSize, uint8_t fixYSize, uint8_t fixXPos,
    uint8_t fixYPos)
    : CPositioner(dPos, C2Vector_(sPos), dSize, C2Vector_(sSize), align, fixXSize, fixYSize, fixXPos, fixYPos)
{
}

CPositioner::CPositioner(const C2Vector& dPos, const C2Vector& sPos, const C2Vector& dSize,
    const C2Vector& sSize, const C2Vector& align, uint8_t fixXSize, uint8_t fixYSize, uint8_t fixXPos,
    uint8_t fixYPos)
    : m_dPos(dPos)
    , m_sPos(sPos)
    , m_dSize(dSize)
    , m_sSize(sSize)
    , m_align(align)
    , m_fixXSize(fixXSize)
    , m_fixYSize(fixYSize)
    , m_fixXPos(fixXPos)
    , m_fixYPos(fixYPos)
{
}

CRect CPositioner::Position(const CRect& parent) const
{
    const float sx = parent.right - parent.left;
    const float sy = parent.bottom - parent.top;
    // Position and size are worked out first, then the alignment point is put on the position.
    // With a parent from 10 to 210, dPos 0.5, sPos 0, dSize 0, sSize 80 and align 0.5, px is 110,
    // zx is 80 and the result runs from 70 to 150.
    const float px = parent.left + m_dPos.x * sx + m_sPos.x;
    const float py = parent.top + m_dPos.y * sy + m_sPos.y;
    const float zx = m_dSize.x * sx + m_sSize.x;
    const float zy = m_dSize.y * sy + m_sSize.y;
    const float tx = px - m_align.x * zx;
    const float ty = py - m_align.y * zy;
    CRect r;
    r.top = ty;
    r.left = tx;
    r.bottom = ty + zy;
    r.right = tx + zx;
    return r;
}

CRect CPositioner::Position(const CRect& parent, const CRect& current)
{
    const float zx = current.right - current.left;
    const float zy = current.bottom - current.top;
    // The alignment point of current, not its corner, is what gets stored, since placing subtracts
    // the aligned share of the size again. Placing also adds the parent's corner, so current
    // counts from there: 30 to 110 with align 0.5 stores 70, and a parent starting at 10 then
    // gives 40 to 120.
    const float ax = current.left + zx * m_align.x;
    const float ay = current.top + zy * m_align.y;
    if (!m_fixXPos) {
        // With the fraction at zero the stored offset no longer moves when the parent's size
        // changes, in later calls too.
        m_dPos.x = 0;
        m_sPos.x = ax;
    }
    if (!m_fixYPos) {
        m_dPos.y = 0;
        m_sPos.y = ay;
    }
    if (!m_fixXSize) {
        m_dSize.x = 0;
        m_sSize.x = zx;
    }
    if (!m_fixYSize) {
        m_dSize.y = 0;
        m_sSize.y = zy;
    }
    return Position(parent);
}

CiRect CPositioner::Position(const CiRect& parent) const
{
    return CiRect_(Position(CRect_(parent)));
}

CiRect CPositioner::Position(const CiRect& parent, const CiRect& current)
{
    return CiRect_(Position(CRect_(parent), CRect_(current)));
}

C2iVector CPositioner::C2iVector_(const C2Vector& v)
{
    return C2iVector(Round_(v.x), Round_(v.y));
}

CiRect CPositioner::CiRect_(const CRect& r)
{
    // Edges are rounded one by one, so rectangles sharing an edge still share it, but a width may
    // change: 0.4 to 10.6 becomes 0 to 11. The order is top, left, bottom, right.
    return CiRect(Round_(r.top), Round_(r.left), Round_(r.bottom), Round_(r.right));
}

C2Vector CPositioner::C2Vector_(const C2iVector& v)
{
    return C2Vector(float(v.x), float(v.y));
}

CRect CPositioner::CRect_(const CiRect& r)
{
    CRect f;
    f.top = float(r.top);
    f.left = float(r.left);
    f.bottom = float(r.bottom);
    f.right = float(r.right);
    return f;
}

bool CPositioner::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    // A read flips the words into machine order. A write flips them into file order beforehand and
    // back afterwards, so the block in memory is usable again.
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block)
            return false;
        // Checked before the flip, which would otherwise run past the end of a shorter block.
        if (block->CMemBlock::Size() != kRecordSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        FlipWords_(block, kFirstSwapped, kRecordSize);
        if (std::memcmp(block->Get(), "posi", 4) != 0 || std::memcmp(block->Get() + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

int32_t CPositioner::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (!env || !env->IsValid())
        return PelixError_(env ? env->ResResult() : kErrParam);
    // A name wins over the number, which is then ignored.
    const CResRef ref = name ? CResRef(kCPositionerResType, name) : CResRef(kCPositionerResType, number);
    uint32_t stored = 0;
    if (!env->ResEntryDataSize(ref, stored))
        return PelixError_(env->ResResult());
    // A record of another size is refused here, before anything is subscribed.
    if (stored != kRecordSize)
        return kErrInvalidFormat;
    CSubscriber record(CSuCreation(env, kRecordSize));
    const CSuParms parms(true, ref, CSmRef(), &CPositioner::StorageP, CSpoolSys::SSCFProc, kRecordPriority);
    if (!record.Subscribe(parms))
        return PelixError_(env->ResResult() != kErrNone ? env->ResResult() : record.SmResult());
    int32_t result = kErrNone;
    {
        // The pointer from Get is used only inside this block, so the hold ends before
        // Unsubscribe. The members are first written once the hold is confirmed, which is why a
        // failed load leaves them alone.
        const CHolder hold(&record);
        if (hold.IsHeld()) {
            const char* p = record.Get();
            m_dPos = Vector_(p + 24);
            m_sPos = Vector_(p + 32);
            m_dSize = Vector_(p + 40);
            m_sSize = Vector_(p + 48);
            m_align = Vector_(p + 56);
            uint32_t flags = 0;
            std::memcpy(&flags, p + 64, 4);
            // One bit for each switch: flags of 5 fix the width and the horizontal position and
            // leave the other two free.
            m_fixXSize = (flags & 0x1) != 0;
            m_fixYSize = (flags & 0x2) != 0;
            m_fixXPos = (flags & 0x4) != 0;
            m_fixYPos = (flags & 0x8) != 0;
        } else {
            // The fallback code keeps a failed hold from being reported as success when the record
            // has no error set.
            result = PelixError_(record.SmResult() != kErrNone ? record.SmResult() : kErrInvalidFormat);
        }
    }
    record.Unsubscribe();
    return result;
}

namespace {

int32_t Create_(CPositioner*& positioner, CResourceEnv* env, int32_t number, const char* name)
{
    // Cleared first and set only after a full load, so the caller owns a positioner exactly when
    // the result is kErrNone.
    positioner = nullptr;
    CPositioner* made = nullptr;
    if (PoolCreate(made) != kErrNone)
        return kErrMemory;
    const int32_t result = made->SetupFromRes(env, number, name);
    if (result != kErrNone) {
        delete made;
        return result;
    }
    positioner = made;
    return kErrNone;
}

} // namespace

int32_t CPositioner::CreateFromRes(CPositioner*& positioner, CResourceEnv* env, int32_t number)
{
    return Create_(positioner, env, number, nullptr);
}

int32_t CPositioner::CreateFromRes(CPositioner*& positioner, CResourceEnv* env, const char* name)
{
    // A null name ends up selecting the record numbered 0.
    return Create_(positioner, env, 0, name);
}
