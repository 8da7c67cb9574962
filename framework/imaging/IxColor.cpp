/*
 * Opens a stored colour list, checks its layout and reads single colours from it on demand. The
 * constructors all go through Open_, which leaves its outcome in m_result and the platform count
 * in m_platforms. GetColor turns an index into a position in the selected platform block, takes a
 * CIxCoHolder for the read and copies the four bytes out.
 */
#include "framework/imaging/IxColor.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SharedResource.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

constexpr uint32_t kColorSize = 4;

uint32_t StoredColors(const CSubscriber* list)
{
    // The size test comes before the subtraction, which would otherwise wrap. A 56-byte list has
    // (56 - 24) / 4 = 8 colours.
    return list && list->Size() >= CIxColor::kHeaderSize ? (list->Size() - CIxColor::kHeaderSize) / kColorSize
                                                         : 0;
}

} // namespace

CIxColor::CIxColor(CResourceEnv& env, int32_t identity, uint32_t index)
{
    Open_(env, identity, nullptr, false, index);
}

CIxColor::CIxColor(CResourceEnv& env, const char* name, uint32_t index)
{
    Open_(env, 0, name, true, index);
}

CIxColor::CIxColor(CResourceEnv& env, int32_t identity, const char* name, uint32_t index)
{
    Open_(env, identity, name, false, index);
}

void CIxColor::Open_(CResourceEnv& env, int32_t identity, const char* name, bool byName, uint32_t index)
{
    m_result = SetupSharedList(m_subscriber, env, kCIxColorResType, identity, name, byName, StorageP);
    if (m_result == kErrNone)
        m_result = Validate();
    if (m_result != kErrNone)
        return;
    {
        CIxCoHolder hold(*this);
        m_result = hold.Result();
        if (m_result != kErrNone)
            return;
        // The byte counts the blocks after the first: 1 means two blocks, so 8 colours give 4 per
        // block, while 7 cannot be split and fail. It must be set before GetColor runs, because
        // index_ and entries_ depend on it.
        m_platforms = uint8_t(m_subscriber->Get()[kPlatformsOffset]);
        if (m_platforms && StoredColors(m_subscriber) % (uint32_t(m_platforms) + 1) != 0) {
            m_result = kErrNotEnough;
            return;
        }
    }
    // An initial index that cannot be read fails the whole open: m_result keeps the error and
    // IsValid() is false, though the list stays subscribed until destruction.
    if (index != kNoIndex) {
        CImVector colour;
        m_result = GetColor(index, &colour);
        if (m_result == kErrNone) {
            m_index = index;
            m_color = colour;
        }
    }
}

CIxColor::~CIxColor()
{
    DropSharedResource(m_subscriber);
}

bool CIxColor::IsValid() const
{
    return m_result == kErrNone && m_subscriber && m_subscriber->IsValid();
}

int32_t CIxColor::SetIndex(uint32_t index)
{
    if (index == kNoIndex) {
        m_index = kNoIndex;
        m_color = 0u;
        return kErrNone;
    }
    CImVector colour;
    const int32_t result = GetColor(index, &colour);
    if (result == kErrNone) {
        m_index = index;
        m_color = colour;
    }
    return result;
}

CImVector CIxColor::Color(uint32_t index) const
{
    CImVector colour(0u);
    if (GetColor(index, &colour) != kErrNone)
        return CImVector(0u);
    return colour;
}

int32_t CIxColor::GetColor(uint32_t index, CImVector* colour) const
{
    if (index == kNoIndex)
        return kErrParam;
    // With m_platforms 1 and 8 stored colours, index 1 becomes position 1 + 4 = 5.
    const uint64_t position = index_(index);
    CIxCoHolder hold(*this);
    if (hold.Result() != kErrNone)
        return hold.Result();
    // The stored size, not the logical one: a list is read only as far as its storage reaches.
    const uint64_t size = m_subscriber->CMemBlock::Size();
    if (size < kHeaderSize)
        return kErrInvalidFormat;
    const uint64_t stored = (size - kHeaderSize) / kColorSize;
    if (position >= stored)
        return kErrNotFound;
    uint32_t value = 0;
    // Copied bytewise, so the source address needs no alignment.
    std::memcpy(&value, m_subscriber->Get() + kHeaderSize + kColorSize * position, sizeof value);
    *colour = CImVector(PelixByteFlip_(value));
    return kErrNone;
}

uint32_t CIxColor::entries_() const
{
    // The divisor is at least 1, so a list without platform blocks counts all its colours.
    return StoredColors(m_subscriber) / (uint32_t(m_platforms) + 1);
}

int32_t CIxColor::Validate() const
{
    if (!m_subscriber)
        return kErrStatus;
    const uint32_t size = m_subscriber->Size();
    if (size < kHeaderSize || (size - kHeaderSize) % kColorSize != 0)
        return kErrInvalidFormat;
    return kErrNone;
}

bool CIxColor::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    // A colour list is never written back.
    return ReadOnlyListStorage(block, message, arg, "ixco", kHeaderSize);
}

CIxCoHolder::CIxCoHolder(const CIxColor& color)
    : CHolder(color.Subscriber(), SReleasing {}, nullptr, color.Subscriber() != nullptr)
    , m_color(color)
{
    // The null test comes first because the error lookup calls the subscriber.
    if (!color.Subscriber())
        m_result = kErrStatus;
    else if (!IsHeld())
        m_result = PelixError_(color.Subscriber()->SmResult());
}
