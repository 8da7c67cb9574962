/*
 * Reads the leading settings words of one resource block into the object and hands them out as two
 * pairs and a rectangle once the whole read has succeeded.
 */
#include "application/files/Win2DocSettings.h"

#include "application/files/FileBytes.h"
#include "application/files/Win2File.h"
#include "application/scene/storage/ResourceBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"

int32_t CWin2DocSettings::Read(
    const CWin2File& reader, int32_t (&first)[2], int32_t (&second)[2], int32_t (&rect)[4])
{
    CResourceEnv* env = reader.Env();
    if (!env || !env->IsValid())
        return kErrParam;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    if (const int32_t result = ReadResourceBlock(env, &block, CResRef(kResTypeName, kResId)))
        return result;
    if (!block.Hold())
        return PelixError_(block.SmResult());
    int32_t result = kErrInvalidFormat;
    // A longer block passes and its tail is ignored: eight words need just the first 32 bytes.
    if (block.Size() >= 4 * kWords) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.Get());
        for (uint32_t i = 0; i < kWords; ++i)
            words[i] = int32_t(imbytes::BE32(bytes + 4 * i));
        result = kErrNone;
    }
    // The hold ends before the result is examined, so a block that is too short does not stay
    // held.
    block.Release(false);
    if (result != kErrNone)
        return result;
    first[0] = words[0];
    first[1] = words[1];
    second[0] = words[2];
    second[1] = words[3];
    for (int i = 0; i < 4; ++i)
        rect[i] = words[4 + i];
    return kErrNone;
}
