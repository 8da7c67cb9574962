/*
 * Loads numbered text lists from one resource file into process-wide pointers and copies single
 * texts out on request. Loading opens the file as s_env and builds the lists on it; a lookup then
 * holds its list while it reads. A failed load can leave the file and some lists in place until
 * the next load or free clears them.
 */
#include "application/scene/elements/TimelineDescriptions.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kFileName = "tldescriptions.dat";
constexpr int32_t kRecoveryPriority = 0x3fffffff;

CResourceEnv* s_env = nullptr;
CIxText* s_lists[kTimelineDescriptionLists] = {};

} // namespace

int32_t LoadTimelineDescriptions(const char* folder)
{
    FreeTimelineDescriptions();
    // The old lists are already gone here, so this and the later failures leave no earlier
    // descriptions to fall back on.
    if (!CApplCore::appl_)
        return kErrStatus;
    std::string path;
    try {
        path = std::string(folder ? folder : "") + kFileName;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    CFileSp spec;
    if (const int32_t code = CApplCore::appl_->ResolveApplRelative(path.c_str(), spec); code != kErrNone)
        return code;
    s_env = nullptr;
    if (PoolCreate(s_env, spec, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), kRecoveryPriority, true)
        != kErrNone)
        return kErrMemory;
    if (!s_env->IsValid())
        return PelixError_(s_env->ResResult());
    for (int32_t list = 0; list < kTimelineDescriptionLists; ++list) {
        CIxText* text = nullptr;
        if (PoolCreate(text, *s_env, list, CIxText::kNoIndex) != kErrNone)
            return kErrMemory;
        // A list the file lacks stays unloaded; the lists after it still load.
        if (!text->Subscriber() && (text->Result() == kErrNotFound || text->Result() == kErrNone)) {
            delete text;
            continue;
        }
        // Stored before its result is checked, so that a damaged list is still freed later;
        // TimelineDescription turns it away by that same result.
        s_lists[list] = text;
        if (text->Result() != kErrNone)
            return text->Result();
        // The subscriber cannot be null here: a null one with kErrNone was dropped above, and one
        // with another error has returned.
        if (!text->Subscriber()->IsValid())
            return kErrNone;
    }
    return kErrNone;
}

int32_t FreeTimelineDescriptions()
{
    // The lists go before the environment they were built on. Deleting null entries does nothing,
    // so repeated calls work.
    for (CIxText*& list : s_lists) {
        delete list;
        list = nullptr;
    }
    delete s_env;
    s_env = nullptr;
    return kErrNone;
}

int32_t TimelineDescription(int32_t list, uint32_t item, CMemBlock& block)
{
    if (list < 0 || list >= kTimelineDescriptionLists || !s_lists[list]
        || s_lists[list]->Result() != kErrNone)
        return kErrNotFound;
    CIxText* text = s_lists[list];
    // Taken before the count and the text are read and kept until return, so it also covers the
    // copy below.
    const CIxTxHolder hold(text, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    if (item >= text->Entries())
        return kErrNotFound;
    const char* description = text->Text(item);
    const size_t length = std::strlen(description);
    if (!block.Resize(length + 1, false))
        return kErrMemory;
    std::memcpy(block.Get(), description, length + 1);
    return kErrNone;
}
