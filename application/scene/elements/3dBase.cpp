/*
 * Stores a scene element as a flat record behind a resource entry and hands out identifiers from
 * one process-wide counter. ReadResource and WriteResource move a block into the resource
 * environment, subscribe it to the entry, hold it, let the virtual ReadRecord or WriteRecord work
 * on the bytes, then release and unsubscribe. Identifiers drawn by Attach and RenewResourceId stay
 * in a shared set until the element changes its identifier or dies. Neither the set nor the
 * counter is locked.
 */
#include "application/scene/elements/3dBase.h"

#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <bit>
#include <cstring>
#include <new>
#include <unordered_set>

uint8_t NewIdentityOnDuplicate = 0;

namespace {

// Identifiers drawn from the counter and still kept by a living element. Counting runs over
// 1 .. INT32_MAX and skips these, so a wrapped counter never hands out a number in use.
std::unordered_set<int32_t>& LiveCountedIds()
{
    // Never destroyed, so elements that outlive static destruction still find it.
    static auto* ids = new std::unordered_set<int32_t>;
    return *ids;
}

uint32_t s_lastCounted = 0;

// A free counter identifier and whether it could be reserved (false only when memory ran out).
int32_t DrawCountedId(bool& reserved)
{
    auto& live = LiveCountedIds();
    int32_t id = 0;
    do {
        // From INT32_MAX the counter goes back to 1, so 0 is never drawn; Attach reads 0 as "no
        // identifier yet". With the last number 4 and 5 and 6 still live, the loop answers 7.
        s_lastCounted = s_lastCounted >= uint32_t(INT32_MAX) ? 1 : s_lastCounted + 1;
        id = int32_t(s_lastCounted);
    } while (live.contains(id));
    try {
        live.insert(id);
        reserved = true;
    } catch (const std::bad_alloc&) {
        reserved = false;
    }
    return id;
}

// The record's words are little-endian, the writer's order on this platform.
uint32_t LoadWord(const char* p)
{
    // Copied bytewise because p may point anywhere in a char buffer, with no alignment for a word.
    uint32_t word = 0;
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        word = ByteFlip_(word);
    return word;
}

void StoreWord(char* p, uint32_t word)
{
    if constexpr (std::endian::native == std::endian::big)
        word = ByteFlip_(word);
    std::memcpy(p, &word, 4);
}

CSuParms EntryParms(const CResRef& ref, bool restore)
{
    return CSuParms(
        restore, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, C3dBase::kSubscriptionPriority);
}

} // namespace

C3dBase::~C3dBase()
{
    DropCountedId_();
    m_state = 0;
}

int32_t C3dBase::CopyTo(C3dBase& other) const
{
    other.SetName(m_name);
    return kErrNone;
}

int32_t C3dBase::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    char* data = block.Get();
    if (!data || block.Size() == 0)
        return kErrNotFound;
    // The offset is compared first, so the unsigned subtraction cannot wrap. In a block of 300
    // bytes offset 36 leaves exactly 264 and passes, while 40 leaves 260 and is refused.
    if (offset > block.Size() || block.Size() - offset < kRecordSize)
        return kErrInvalidFormat;
    char* part = data + offset;
    // An order word 1 from the other byte order reads as 0x01000000 here. The order word itself is
    // left alone, so IsSwappedRecord still answers true for the block afterwards.
    if (LoadWord(part) != kOrderMark)
        StoreWord(part + 4, ByteFlip_(LoadWord(part + 4)));
    // A name without terminator in its field is cut to the longest name that fits.
    const char* name = part + 8;
    const size_t length = strnlen(name, kMaxNameLength);
    std::memcpy(m_name, name, length);
    // Length is at most 255, so at least one zero is written and the name is always terminated.
    std::memset(m_name + length, 0, kNameSize - length);
    offset += kRecordSize;
    return kErrNone;
}

int32_t C3dBase::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    char* data = block.Get();
    if (!data || offset > block.Size() || block.Size() - offset < kRecordSize)
        return kErrBufferSize;
    char* part = data + offset;
    StoreWord(part, kOrderMark);
    StoreWord(part + 4, kRecordVersion);
    // The whole field, so the stored bytes depend on the name alone.
    std::memcpy(part + 8, m_name, kNameSize);
    offset += kRecordSize;
    return kErrNone;
}

int32_t C3dBase::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    // Set before any look-up, so the element keeps the new identifier even when the read fails.
    SetResourceId(identifier);
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
    if (!env)
        return code;
    if (!block.MoveToSystem(env, true))
        return PelixError_(block.SmResult());
    if (!block.Subscribe(EntryParms(CResRef(ResTypeName(), identifier), true)))
        return PelixError_(env->ResResult());
    if (!block.Hold())
        code = PelixError_(block.SmResult());
    else {
        uint32_t offset = 0;
        code = ReadRecord(block, offset);
        block.Release();
    }
    // The block stays in the environment, free of the entry, in every case.
    block.Unsubscribe();
    return code;
}

int32_t C3dBase::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    CResRef ref(ResTypeName(), m_resourceId);
    // Each pass tries one identifier. An error other than a duplicate ends the loop even with
    // renumbering on.
    while (!env->AddResEntry(ref)) {
        const int32_t code = env->ResResult();
        if (code != kErrDuplicated || !NewIdentityOnDuplicate)
            return PelixError_(code);
        int32_t fresh = 0;
        // A random 0 is drawn again, since 0 means that the element has no identifier.
        while (fresh == 0)
            fresh = int32_t(CRandom::uint32_(CRandom::gs));
        SetResourceId(fresh);
        // The reference has to follow the element's identifier: the retry, the subscription and
        // the clean-up below all use it.
        ref.SetIdentity(fresh);
    }
    int32_t code = kErrNone;
    // RecordSize is virtual and covers the subclass parts; WriteRecord fails when the block is
    // smaller than what it writes.
    if (!block.Resize(RecordSize()))
        code = kErrMemory;
    else if (!block.MoveToSystem(env, true))
        code = PelixError_(block.SmResult());
    else if (!block.Subscribe(EntryParms(ref, false)))
        code = PelixError_(env->ResResult());
    else {
        if (!block.Hold())
            code = PelixError_(block.SmResult());
        else {
            uint32_t offset = 0;
            code = WriteRecord(block, offset);
            // The block is marked changed and to be written only after a complete record. A
            // failing release is reported only when nothing failed earlier, so the first error
            // wins.
            if (!block.Release({.changed = code == kErrNone, .write = code == kErrNone}) && code == kErrNone)
                code = PelixError_(block.SmResult());
        }
        if (!block.Unsubscribe() && code == kErrNone)
            code = PelixError_(env->ResResult());
    }
    if (code != kErrNone) {
        // Removing the entry can replace the environment's result, so the code that explains the
        // failure is saved and put back.
        const int32_t kept = env->ResResult();
        env->RemoveResEntry(ref);
        env->SetResResult(kept);
    }
    return code;
}

int32_t C3dBase::RemoveResource(CSubscriber& block, int32_t identifier)
{
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(block.SystemPhy(), kErrNotFound, code);
    if (!env)
        return code;
    if (!env->RemoveResEntry(CResRef(ResTypeName(), identifier)))
        return PelixError_(env->ResResult());
    return kErrNone;
}

void C3dBase::SetName(const char* text)
{
    const size_t length = text ? strnlen(text, kMaxNameLength) : 0;
    // The source may be this element's own name or a part of it, so the copy must allow overlap. A
    // null text has length 0 and never reaches the copy.
    if (length)
        std::memmove(m_name, text, length);
    std::memset(m_name + length, 0, kNameSize - length);
}

int32_t C3dBase::Attach(C3dBaseSys* system)
{
    ++m_refCount;
    // An identifier that is already set, such as one read from a file, is kept; only 0 draws from
    // the counter.
    if (m_resourceId == 0) {
        bool reserved = false;
        m_resourceId = DrawCountedId(reserved);
        m_countedId = reserved;
    }
    m_system = system;
    return kErrNone;
}

int32_t C3dBase::Detach()
{
    // The identifier and its reservation stay, so an element that is attached again keeps its
    // number.
    m_system = nullptr;
    --m_refCount;
    return kErrNone;
}

void C3dBase::SetResourceId(int32_t identifier)
{
    // Without this return, setting the same number again would drop the reservation while the
    // element still uses it.
    if (identifier == m_resourceId)
        return;
    DropCountedId_();
    m_resourceId = identifier;
}

void C3dBase::RenewResourceId()
{
    // Must come before the new number is stored, because DropCountedId_ erases whatever
    // m_resourceId holds at that moment.
    DropCountedId_();
    bool reserved = false;
    m_resourceId = DrawCountedId(reserved);
    m_countedId = reserved;
}

int32_t C3dBase::CountedIdentity()
{
    bool reserved = false;
    const int32_t id = DrawCountedId(reserved);
    // Given back at once. The number still does not come up again until the counter has wrapped,
    // because s_lastCounted has moved past it.
    if (reserved)
        LiveCountedIds().erase(id);
    return id;
}

void C3dBase::RestartCounterForTests()
{
    s_lastCounted = 0;
}

bool C3dBase::IsSwappedRecord(const CMemBlock& block)
{
    return block.Get() && block.Size() >= 4 && LoadWord(block.Get()) != kOrderMark;
}

void C3dBase::DropCountedId_()
{
    // Only numbers this element reserved are erased; one set from outside may equal a number that
    // another element holds in the set.
    if (m_countedId)
        LiveCountedIds().erase(m_resourceId);
    m_countedId = false;
}

void DisposeSceneObject(C3dBase* element)
{
    if (!element)
        return;
    if (C3dBaseSys* system = element->System()) {
        // Not registered after all (a stale back pointer): the element is still deleted.
        if (system->Remove(element, {.destroy = true}) != kErrNotFound)
            return;
    }
    delete element;
}
