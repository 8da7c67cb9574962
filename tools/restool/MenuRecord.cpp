/*
 * Moves a menu between two plain byte strings and its resource entry, and turns flag words into
 * bit masks and back. Storing and loading share a local block class that carries the header beside
 * its data: the storage procedure copies the 80 bytes from the block into the entry's record, or
 * from the record into the block. The items are the block's ordinary data and are copied while it
 * is held.
 */
#include "tools/restool/MenuRecord.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "tools/restool/ResultText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A block whose header entry is the menu's 80 bytes.
class CMenuBlock : public CSubscriber {
public:
    explicit CMenuBlock(CSpoolSys* system, uint32_t size)
        : CSubscriber(CSuCreation(system, size))
    {
    }
    // Must be exactly kHeaderBytes long before the block is added, or building the record fails.
    // In a block about to be loaded it stays empty until the record is applied.
    std::string m_header;

    // The cast is valid for CMenuBlock objects alone, so parms naming this procedure must go with
    // such a block, as in StoreMenu and ReadMenu.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
    {
        auto* menu = static_cast<CMenuBlock*>(block);
        switch (message) {
        case CSpoolMem::kStPersistencySize:
            *static_cast<uint32_t*>(arg) = menures::kHeaderBytes;
            return true;
        // Size and build are answered without the base procedure, so the size announced above and
        // the bytes copied here must stay the same constant.
        case CSpoolMem::kStBuildPersistency: {
            auto* record = static_cast<CMemBlock*>(arg);
            if (!record || record->Size() < menures::kHeaderBytes
                || menu->m_header.size() != menures::kHeaderBytes)
                return false;
            std::memcpy(record->Get(), menu->m_header.data(), menures::kHeaderBytes);
            return true;
        }
        case CSpoolMem::kStApplyPersistency: {
            const auto* record = static_cast<const CMemBlock*>(arg);
            if (!record || record->Size() < menures::kHeaderBytes) {
                menu->SetSmResult(kErrInvalidFormat);
                return false;
            }
            // Bytes past the first 80 are ignored. The base procedure still gets the message, and
            // its answer is the result.
            menu->m_header.assign(record->Get(), menures::kHeaderBytes);
            return CSpoolMem::StorageP(block, message, arg);
        }
        default:
            return CSpoolMem::StorageP(block, message, arg);
        }
    }
};

} // namespace

namespace menures {

const SMenuFlagName kMenuFlags[2] = {{"scrolling", 1}, {"multicheck", 4}};
// Bit 0x0008 has no name here, so FlagText prints it as a number; the order of the table is the
// order of words in that text.
const SMenuFlagName kItemFlags[8] = {{"separator", 0x0001}, {"disabled", 0x0002}, {"checkable", 0x0004},
    {"haskey", 0x0010}, {"control", 0x0020}, {"alt", 0x0040}, {"option", 0x0080}, {"shift", 0x0100}};

bool ParseFlags(const std::string& text, const SMenuFlagName* names, size_t count, uint32_t& flags)
{
    flags = 0;
    if (text == "-")
        return true;
    size_t at = 0;
    // The bound is <= so that an empty last word is examined too: "alt|" yields "alt" and then "",
    // which is refused, as is an empty text. "alt|shift" gives 0x0040 and then 0x0100, together
    // 0x0140, and ends with at 10 past the size 9.
    while (at <= text.size()) {
        const size_t end = std::min(text.find('|', at), text.size());
        const std::string word = text.substr(at, end - at);
        bool known = false;
        for (size_t i = 0; i < count && !known; ++i)
            if (word == names[i].name) {
                flags |= names[i].bit;
                known = true;
            }
        if (!known)
            return false;
        at = end + 1;
    }
    return true;
}

std::string FlagText(uint32_t flags, const SMenuFlagName* names, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        if (flags & names[i].bit) {
            if (!out.empty())
                out += '|';
            out += names[i].name;
            // Clearing named bits leaves the unnamed ones for the hexadecimal tail: item flags
            // 0x0148 become "alt|shift|0x8".
            flags &= ~names[i].bit;
        }
    if (flags) {
        char rest[16];
        std::snprintf(rest, sizeof rest, "0x%X", unsigned(flags));
        out += out.empty() ? rest : std::string("|") + rest;
    }
    return out.empty() ? "-" : out;
}

int32_t StoreMenu(CResourceEnv& env, CSpoolEnv& spool, const std::string& header, const std::string& items,
    const CResRef& ref)
{
    if (header.size() != kHeaderBytes)
        return kErrParam;
    CMenuBlock block(&spool, uint32_t(items.size()));
    block.m_header = header;
    if (!block.IsValid())
        return kErrMemory;
    // An empty menu needs no hold or copy. Otherwise the inner scope releases the block before it
    // is handed to AddResource.
    if (!items.empty()) {
        CHolder hold(&block, {.changed = true}, QuietErrorP);
        if (!hold.IsHeld())
            return block.SmResult() ? block.SmResult() : kErrMemory;
        std::memcpy(block.Get(), items.data(), items.size());
    }
    const CSuParms parms(
        false, ref, CSmRef(), &CMenuBlock::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    return CResourceEnv::AddResource(&env, &block, parms, false);
}

bool ReadMenu(CResourceEnv& env, const CResRef& ref, std::string& header, std::string& items, int32_t& code)
{
    CMenuBlock block(&env, 0);
    CSuParms parms(
        true, ref, CSmRef(), &CMenuBlock::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    code = CResourceEnv::LoadResource(&env, block, parms, false);
    if (code != kErrNone)
        return false;
    // Loading has filled m_header through StorageP, but the items can be read only under a hold.
    // Both outputs stay untouched on failure.
    CHolder hold(&block, {}, QuietErrorP);
    if (!hold.IsHeld()) {
        code = block.SmResult() ? block.SmResult() : kErrGeneric;
        return false;
    }
    header = block.m_header;
    items.assign(block.Get(), block.Size());
    return true;
}

} // namespace menures
