/*
 * Carries a block's bytes to or from a resource entry by subscribing the block to that entry for a
 * short time. Writing adds the entry, subscribes, and lets a release marked as changed and to be
 * written store the bytes; reading subscribes with restore set and holds the block once. Both
 * first move the block into the environment and report the first error met.
 */
#include "application/scene/storage/ResourceBlock.h"

#include "application/scene/elements/3dBase.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

namespace {

// Renumbering gives up after this many taken draws: a file cannot hold that many of one type.
constexpr int kMaxRedraws = 4096;

CSuParms BlockParms(const CResRef& reference, bool restore, CSpoolMem::StorageProc storage)
{
    return CSuParms(restore, reference, CSmRef(), storage, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
}

int32_t NonZeroDraw()
{
    uint32_t n = 0;
    while (n == 0)
        n = CRandom::uint32_(CRandom::gs);
    return int32_t(n);
}

} // namespace

int32_t WriteResourceBlock(CResourceEnv* env, CSubscriber* block, const CResRef& reference, int32_t* stored,
    CSpoolMem::StorageProc storage)
{
    if (!env || !block)
        return kErrParam;
    if (!block->MoveToSystem(env, true))
        return PelixError_(block->SmResult());
    CResRef ref = reference;
    bool added = env->AddResEntry(ref);
    // The given identity is tried first. Just a duplicate leads to a redraw; another error, or
    // NewIdentityOnDuplicate being 0, ends the loop and is returned below.
    for (int draws = 0; !added && env->ResResult() == kErrDuplicated && NewIdentityOnDuplicate != 0;
         ++draws) {
        if (draws == kMaxRedraws)
            return kErrDuplicated;
        ref.SetIdentity(NonZeroDraw());
        added = env->AddResEntry(ref);
    }
    if (!added)
        return PelixError_(env->ResResult());

    int32_t code = kErrNone;
    // Each step runs only if the one before it succeeded, so code holds the first failure.
    if (!block->Subscribe(BlockParms(ref, false, storage)))
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : block->SmResult());
    else if (!block->Hold())
        code = PelixError_(block->SmResult());
    else if (!block->Release({.changed = true, .write = true}))
        code = PelixError_(block->SmResult());
    // Unsubscribe stands before the test of code so that it also runs after a failure; its own
    // error counts only if there was none before.
    if (block->DoesSubscribe() && !block->Unsubscribe() && code == kErrNone)
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : block->SmResult());
    if (code != kErrNone) {
        // Removes the entry under ref, whose identity may differ from the caller's after a redraw.
        env->RemoveResEntry(ref);
        return code;
    }
    if (stored)
        *stored = ref.Identity();
    return kErrNone;
}

int32_t ReadResourceBlock(
    CSpoolSys* env, CSubscriber* block, const CResRef& reference, CSpoolMem::StorageProc storage)
{
    if (!env || !block)
        return kErrParam;
    if (!block->MoveToSystem(env, true))
        return PelixError_(block->SmResult());
    if (!block->Subscribe(BlockParms(reference, true, storage))) {
        // ResResult belongs to CResourceEnv, so the kind of system is checked before the cast. Its
        // error takes precedence over the block's.
        const auto* res
            = env->Identify() == CSpoolSys::kResourceEnv ? static_cast<CResourceEnv*>(env) : nullptr;
        return PelixError_(res && res->ResResult() != kErrNone ? res->ResResult() : block->SmResult());
    }
    int32_t code = kErrNone;
    // The hold brings out a load error here, while the block is still subscribed.
    if (!block->Hold())
        code = PelixError_(block->SmResult());
    else
        block->Release(false);
    block->Unsubscribe();
    return code;
}

SHeldBlock::~SHeldBlock()
{
    // The block must already be held when the guard is made.
    block->Release(false);
}
