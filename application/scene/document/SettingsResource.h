// Reading and writing a settings record as its resource through a temporary record of the same
// class in the resource environment, so that the document's own record never leaves its system.
#pragma once

#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"

#include <cstdint>
#include <memory>

namespace settings_io {

// The checks and the temporary record that ReadFrom and WriteTo share.
template<typename Record> int32_t MakeTemporary(CSpoolSys* env, std::unique_ptr<Record>& record)
{
    if (!env || !env->IsValid())
        return kErrParam;
    if (env->Identify() != CSpoolSys::kResourceEnv)
        return kErrType;
    if (PoolCreateOwned(record, CSuCreation(env, 0)) != kErrNone)
        return kErrMemory;
    if (!record->IsValid())
        return kErrCreation;
    return kErrNone;
}

inline bool Fail(CSpoolMem* block, int32_t code)
{
    block->SetSmResult(code);
    return false;
}

// The storage messages of a record whose stored form is storedBytes bytes read and written by its
// ReadBlock and WriteBlock, in a persistent block of dataSize bytes.
template<typename Record>
bool Storage(
    CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg, uint32_t storedBytes, uint32_t dataSize)
{
    auto* settings = static_cast<Record*>(block);
    if (!settings)
        return false;
    switch (message) {
    case CSpoolMem::kStApplyPersistency: {
        const auto* stored = static_cast<const CMemBlock*>(arg);
        if (!stored || !stored->Get() || stored->Size() < storedBytes)
            return Fail(block, kErrInvalidFormat);
        settings->ReadBlock(reinterpret_cast<const uint8_t*>(stored->Get()));
        return true;
    }
    case CSpoolMem::kStBuildPersistency: {
        auto* stored = static_cast<CMemBlock*>(arg);
        if (!stored || !stored->Get() || stored->Size() < storedBytes)
            return Fail(block, kErrBufferSize);
        settings->WriteBlock(reinterpret_cast<uint8_t*>(stored->Get()));
        return true;
    }
    case CSpoolMem::kStPersistencySize:
        if (!arg)
            return Fail(block, kErrParam);
        *static_cast<uint32_t*>(arg) = dataSize;
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

// Reads the record at reference into target; target is left as it was on failure.
template<typename Record, typename Parms>
[[nodiscard]] int32_t Read(CSpoolSys* env, const CResRef& reference, Record& target)
{
    std::unique_ptr<Record> record;
    if (const int32_t code = MakeTemporary(env, record); code != kErrNone)
        return code;
    auto* res = static_cast<CResourceEnv*>(env);
    if (!record->Subscribe(Parms(true, reference))) {
        const int32_t code = res->ResResult() != kErrNone ? res->ResResult() : record->SmResult();
        return PelixError_(code);
    }
    record->Unsubscribe();
    target.CopyData(*record);
    return kErrNone;
}

template<typename Record, typename Parms>
[[nodiscard]] int32_t Write(CResourceEnv* env, const CResRef& reference, const Record& source)
{
    std::unique_ptr<Record> record;
    if (const int32_t code = MakeTemporary(env, record); code != kErrNone)
        return code;
    record->CopyData(source);
    bool made = true;
    if (!env->AddResEntry(reference)) {
        if (env->ResResult() != kErrDuplicated)
            return PelixError_(env->ResResult());
        made = false;
    }
    int32_t code = kErrNone;
    if (!record->Subscribe(Parms(false, reference)))
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : record->SmResult());
    else if (!record->Preserve())
        code = PelixError_(record->SmResult() != kErrNone ? record->SmResult() : env->ResResult());
    if (record->DoesSubscribe() && !record->Unsubscribe() && code == kErrNone)
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : record->SmResult());
    if (code != kErrNone && made)
        env->RemoveResEntry(reference);
    return code;
}

} // namespace settings_io
