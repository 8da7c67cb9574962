// Reads the input as the preferences file "Telmo55 persis" of a per-user store in the run's folder.
// Every slot must end within itself and give either nothing or an absolute path of at most 259
// characters, which stores back into its slot unchanged; a save and a fresh read give the same record.
#include "application/files/PersisFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started
        = fuzz::Start("FuzzPersisFile") && setenv("XDG_DATA_HOME", fuzz::Folder().c_str(), 1) == 0;
    if (!started)
        return 0;
    CFileSp spec;
    if (CPersisFile::Locate(CPersisFile::kName, spec) != kErrNone)
        std::abort();
    fuzz::WriteInput(spec.Name(), data, size);
    CPersisFile prefs;
    if (prefs.IsValid() != (size > 0))
        std::abort();
    for (size_t slot = 0; slot < CPersisFile::kSlots; ++slot) {
        if (prefs.Record()[slot * CPersisFile::kSlotBytes + CPersisFile::kSlotBytes - 1] != 0)
            std::abort();
        const CFileSp folder = prefs.Slot(slot);
        if (folder.IsEmpty())
            continue;
        const std::string path = folder.Name();
        if (path[0] != '/' || path.size() > CFileSp::kMaxPath || !prefs.SetSlot(slot, folder)
            || std::strcmp(prefs.Slot(slot).Name(), path.c_str()) != 0)
            std::abort();
    }
    if (!prefs.Save())
        std::abort();
    CPersisFile again;
    if (!again.IsValid() || std::memcmp(again.Record(), prefs.Record(), CPersisFile::kRecordBytes) != 0)
        std::abort();
    return 0;
}
