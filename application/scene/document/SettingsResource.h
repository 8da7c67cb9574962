// Reading and writing a settings record as its resource through a temporary record of the same
// class in the resource environment, so that the document's own record never leaves its system.
#pragma once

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
    // The records' operator new answers null when memory runs out.
    record.reset(new Record(CSuCreation(env, 0)));
    if (!record)
        return kErrMemory;
    if (!record->IsValid())
        return kErrCreation;
    return kErrNone;
}

template<typename Record, typename Parms>
int32_t Read(CSpoolSys* env, const CResRef& reference, std::unique_ptr<Record>& record)
{
    if (const int32_t code = MakeTemporary(env, record); code != kErrNone)
        return code;
    auto* res = static_cast<CResourceEnv*>(env);
    if (!record->Subscribe(Parms(true, reference))) {
        const int32_t code = res->ResResult() != kErrNone ? res->ResResult() : record->SmResult();
        return PelixError_(code);
    }
    static_cast<void>(record->Unsubscribe());
    return kErrNone;
}

template<typename Record, typename Parms, typename Fill>
int32_t Write(CResourceEnv* env, const CResRef& reference, Fill fill)
{
    std::unique_ptr<Record> record;
    if (const int32_t code = MakeTemporary(env, record); code != kErrNone)
        return code;
    fill(*record);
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
        static_cast<void>(env->RemoveResEntry(reference));
    return code;
}

} // namespace settings_io
