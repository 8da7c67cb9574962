// Reads the input as the stored form of a document's settings: the first byte chooses the document
// settings (even) or the family settings (odd), the rest is the stored record handed to the storage
// procedure. A record that reads is written back, must give the same stored bytes, and the document
// settings are applied to a clock and a render set-up. Every input must end in a result code.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/document/FamSettings.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/SuCreation.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template<typename Record>
bool ReadBack(Record& record, CSpoolMem::StorageProc storage, fuzz::CInputBlock& input, uint32_t fields)
{
    if (!storage(&record, CSpoolMem::kStApplyPersistency, &input))
        return false;
    uint32_t size = 0;
    storage(&record, CSpoolMem::kStPersistencySize, &size);
    CMemBlock written(size, CMemPool::Objects());
    if (written.Get() == nullptr)
        return false;
    std::memset(written.Get(), 0, size);
    storage(&record, CSpoolMem::kStBuildPersistency, &written);
    if (std::memcmp(written.Get(), input.Get(), fields) != 0)
        std::abort();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static CSpoolEnv* const spool = fuzz::StartInFolder("FuzzDocumentSettings");
    if (!spool || size < 1 || size > 0x10000)
        return 0;
    fuzz::CInputBlock input(data + 1, size - 1);
    if (!input.Copied())
        return 0;
    if ((data[0] & 1) != 0) {
        CFamSettings families(CSuCreation(spool, 0));
        if (ReadBack(families, FamSettingsStorage, input, CFamSettings::kDataSize)) {
            char name[64];
            for (int32_t i = 0; i < 25; ++i)
                families.CopyName(i, name, sizeof name);
        }
        return 0;
    }
    CDocSettings settings(CSuCreation(spool, 0));
    if (!ReadBack(settings, DocSettingsStorage, input, CDocSettings::kFieldBytes))
        return 0;
    z3dCAnimManager clock;
    settings.ApplyToClock(clock, (data[0] & 2) != 0);
    clock.CurrentTimeText();
    C3dRaytraceParm parms(1, 1, 6, 0);
    C3dEnvParm env(C3dEnvParm::kDefaultFlags);
    uint32_t optimiser = 0;
    settings.ApplyToRenderSetup({&parms, &env, &optimiser});
    return 0;
}
