/*
 * Turns a property type and a name into an open stream over one resource's bytes and lets a member
 * function of the property read it. A derived property calls ReadRes once for each resource type
 * it is made of.
 */
#include "framework/windowing/toolkit/controls/XTPropBase.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/toolkit/controls/XTPropStream.h"

namespace {

constexpr int32_t kPropPriority = 0x3FFFFFFF;

} // namespace

void ID2StrID(uint16_t type, char* out)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out[0] = '0';
    out[1] = '0';
    out[2] = '0';
    // Only the low four bits count: type 2 gives "0002", and so would 18.
    out[3] = kDigits[type & 0xF];
    out[4] = '\0';
}

int32_t CXTPropBase::SetupFromRes(CResourceEnv*, const char*)
{
    return kErrNone;
}

// The reader is a derived class's method cast to the base's pointer type, so this object must
// really be of that class when it is called.
int32_t CXTPropBase::ReadRes(CResourceEnv* env, const char* name, uint16_t type, Reader reader)
{
    if (!env || !name || !*name || !reader || !env->IsValid())
        return kErrParam;
    char resType[5];
    ID2StrID(type, resType);
    const CResRef ref(resType, name);
    uint32_t stored = 0;
    if (!env->ResEntryDataSize(ref, stored))
        return kErrGeneric;
    CSubscriber record(CSuCreation(env, stored));
    const CSuParms parms(true, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, kPropPriority);
    if (!record.Subscribe(parms))
        return kErrGeneric;
    int32_t r = kErrNone;
    {
        // The stream points straight into the record's memory, so the hold spans the whole read;
        // the inner scope ends it before Unsubscribe.
        const CHolder hold(&record);
        if (!hold.IsHeld()) {
            r = kErrGeneric;
        } else {
            CXTPropStream stream;
            if (stream.Create(record) == kErrNone)
                r = (this->*reader)(stream);
        }
    }
    record.Unsubscribe();
    return r;
}
