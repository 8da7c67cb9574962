/*
 * Manages spool blocks through handles that count themselves inside the block. Handles join a
 * block through ShareData and leave it through Release; before bytes are written, Allocate makes
 * sure that no other handle sees the change. The copying methods build on these steps and hold a
 * block for as long as they use its bytes. The count is a plain word without locking, so it must
 * stay on one thread.
 */
#include "application/animation/spool/z3dCKeySpoolMemInfo.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {
void CopyUserWords(CSpoolMem& target, const CSpoolMem& source)
{
    // Word 0 is left out on purpose: it counts the target's own handles, and copying it would make
    // the target be deleted too early or never.
    target.SetUserData(CSpoolMem::kUser1, source.UserData(CSpoolMem::kUser1));
    target.SetUserData(CSpoolMem::kUser3, source.UserData(CSpoolMem::kUser3));
}

// Lets go of a block as a handle does: deleted on its last count, else one count less.
void LetGo(CSpoolMem* block)
{
    if (block == nullptr)
        return;
    const int32_t count = z3dCKeySpoolMemInfo::CountOf(*block);
    if (count < 2)
        delete block;
    else
        z3dCKeySpoolMemInfo::SetCountOf(*block, count - 1);
}
} // namespace

int32_t z3dCKeySpoolMemInfo::CountOf(const CSpoolMem& block)
{
    return int32_t(block.UserData(CSpoolMem::kUser0));
}

void z3dCKeySpoolMemInfo::SetCountOf(CSpoolMem& block, int32_t count)
{
    block.SetUserData(CSpoolMem::kUser0, count);
}

CSpoolMem* z3dCKeySpoolMemInfo::NewBlock(uint32_t length)
{
    CSpoolEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (env == nullptr)
        return nullptr;
    CSubscriber* block = nullptr;
    if (PoolCreate(block, CSuCreation(env, length), CSuParms()) != kErrNone)
        return nullptr;
    // Creation can succeed and still leave an unusable block, which is deleted here so that
    // callers only have to test for null.
    if (!block->IsValid()) {
        delete block;
        return nullptr;
    }
    // The one count stands for the caller, who must store the block in a handle or let go of it.
    SetCountOf(*block, 1);
    return block;
}

void z3dCKeySpoolMemInfo::Release()
{
    LetGo(m_block);
    m_block = nullptr;
}

void z3dCKeySpoolMemInfo::AddRef()
{
    if (m_block != nullptr)
        SetCountOf(*m_block, CountOf(*m_block) + 1);
}

void z3dCKeySpoolMemInfo::DropRef()
{
    // The count may reach 0 while m_block still points at the block, so a caller has to replace
    // the pointer or restore the count.
    if (m_block != nullptr)
        SetCountOf(*m_block, CountOf(*m_block) - 1);
}

int32_t z3dCKeySpoolMemInfo::UseCount() const
{
    return m_block != nullptr ? CountOf(*m_block) : 0;
}

bool z3dCKeySpoolMemInfo::IsShared() const
{
    return m_block != nullptr && CountOf(*m_block) > 1;
}

int32_t z3dCKeySpoolMemInfo::BlockTag() const
{
    return m_block != nullptr ? int32_t(m_block->UserData(CSpoolMem::kUser3)) : 0;
}

void z3dCKeySpoolMemInfo::SetBlockTag(int32_t tag)
{
    if (m_block != nullptr)
        m_block->SetUserData(CSpoolMem::kUser3, tag);
}

int32_t z3dCKeySpoolMemInfo::ShareData(CSpoolMem* block)
{
    // Needed before Release: if this is the last handle, Release would delete the very block that
    // is about to be counted again.
    if (block == m_block)
        return 0;
    Release();
    m_block = block;
    AddRef();
    return 0;
}

int32_t z3dCKeySpoolMemInfo::Allocate(uint32_t length)
{
    // Only a block with a single handle may be reused or resized; with two, a resize would change
    // the other handle's data as well.
    if (m_block != nullptr && CountOf(*m_block) == 1) {
        if (m_block->Size() == length)
            return 0;
        return m_block->Resize(length) ? 0 : kErrMemory;
    }
    // The shared block stays with its other handles.
    DropRef();
    // This handle's count is already gone, so the pointer is overwritten even when NewBlock gives
    // null, and the old block is not counted down twice.
    m_block = NewBlock(length);
    return m_block != nullptr ? 0 : kErrMemory;
}

int32_t z3dCKeySpoolMemInfo::SetData(const void* bytes, uint32_t length)
{
    if (const int32_t code = Allocate(length); code != 0)
        return code;
    CHolder hold(m_block, true);
    if (!hold.IsHeld())
        return kErrMemory;
    if (length != 0)
        std::memcpy(m_block->Get(), bytes, length);
    return 0;
}

int32_t z3dCKeySpoolMemInfo::AssignCopy(CSpoolMem& source)
{
    // A block of its own already holds these bytes.
    if (&source == m_block && CountOf(source) == 1)
        return 0;
    // The source may be this handle's own block while others share it. Allocate then moves this
    // handle to a new block, and the others keep the source alive for the copy below.
    CHolder from(&source);
    if (!from.IsHeld())
        return kErrMemory;
    const uint32_t length = source.Size();
    if (const int32_t code = Allocate(length); code != 0)
        return code;
    CHolder to(m_block, true);
    if (!to.IsHeld())
        return kErrMemory;
    if (length != 0)
        std::memcpy(m_block->Get(), source.Get(), length);
    CopyUserWords(*m_block, source);
    return 0;
}

bool z3dCKeySpoolMemInfo::SameData(const z3dCKeySpoolMemInfo& other) const
{
    // Two empty handles are equal, an empty and a filled one are not.
    if (m_block == nullptr || other.m_block == nullptr)
        return m_block == other.m_block;
    // Differing sizes settle the matter without holding either block. User words take no part in
    // the comparison, so the tag is not compared.
    if (m_block->Size() != other.m_block->Size())
        return false;
    CHolder a(m_block);
    CHolder b(other.m_block);
    if (!a.IsHeld() || !b.IsHeld())
        return false;
    return m_block->Size() == 0 || std::memcmp(m_block->Get(), other.m_block->Get(), m_block->Size()) == 0;
}

int32_t z3dCKeySpoolMemInfo::PrepareCopyTarget(CSpoolMem*& target) const
{
    if (m_block == nullptr)
        return kErrParam;
    const uint32_t length = m_block->Size();
    if (target != nullptr && CountOf(*target) > 1) {
        // The other handles keep the block with one count less. The pointer is cleared at once, so
        // if NewBlock fails the caller is not left with a block it no longer counts for.
        SetCountOf(*target, CountOf(*target) - 1);
        target = nullptr;
    }
    if (target == nullptr) {
        target = NewBlock(length);
        return target != nullptr ? 0 : kErrMemory;
    }
    return target->Resize(length) ? 0 : kErrMemory;
}

int32_t z3dCKeySpoolMemInfo::CopyInto(CSpoolMem*& target) const
{
    if (m_block == nullptr) {
        LetGo(target);
        target = nullptr;
        return 0;
    }
    // Must come before PrepareCopyTarget, which would take a block shared by both for a foreign
    // one and replace it with a copy.
    if (target == m_block)
        return 0;
    if (const int32_t code = PrepareCopyTarget(target); code != 0)
        return code;
    CHolder from(m_block);
    CHolder to(target, true);
    if (!from.IsHeld() || !to.IsHeld())
        return kErrMemory;
    if (m_block->Size() != 0)
        std::memcpy(target->Get(), m_block->Get(), m_block->Size());
    CopyUserWords(*target, *m_block);
    return 0;
}
