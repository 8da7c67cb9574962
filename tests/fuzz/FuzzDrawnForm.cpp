// Reads the input as the element tree of a drawn form: the first byte the number of children (0 to
// 3), then the bodies of the root's element record and text element record and the set's entries,
// each behind its type and version and stored unchecked as resources of number 1 and name "form".
// The form is laid out from them; what loads must lie inside the window it gives.
#include "application/ui/DrawnForm.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/TxElRecord.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A raw record of the type: its tag, the version and size - 8 bytes of the input from at on
// (zeros past its end) as hex lines.
std::string Record(const char* type, uint32_t size, const uint8_t* data, size_t length, size_t& at)
{
    std::string out = std::string("record ") + type + " 1 form\n    fourcc " + type + "\n    fourcc 0100\n";
    out += "    hex ";
    char pair[3];
    for (uint32_t i = 8; i < size; ++i, ++at) {
        std::snprintf(pair, sizeof pair, "%02x", at < length ? data[at] : 0);
        out += pair;
    }
    return out + "\nend\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzDrawnForm");
    if (!started || size == 0 || size > 2048)
        return 0;
    const uint32_t children = data[0] % 4;
    size_t at = 1;
    std::string manifest = Record(CElementRecord::kType, CElementRecord::kSize, data, size, at);
    manifest += Record(CTxElRecord::kType, CTxElRecord::kSize, data, size, at);
    // The set's header carries the count its entries fill exactly; the entries come from the input.
    manifest += "record eset 1 form\n    fourcc eset\n    fourcc 0100\n    zero 64\n    u32be "
        + std::to_string(children) + "\n";
    if (children > 0) {
        manifest += "    hex ";
        char pair[3];
        for (uint32_t i = 0; i < children * CElSetRecord::kEntrySize; ++i, ++at) {
            std::snprintf(pair, sizeof pair, "%02x", at < size ? data[at] : 0);
            manifest += pair;
        }
        manifest += "\n";
    }
    manifest += "end\n";
    CManifest parsed;
    std::string error;
    const std::string path = fuzz::Folder() + "/form.dat";
    if (!parsed.Parse(manifest, "fuzz.manifest", fuzz::Folder(), error)
        || !BuildResourceFile(parsed, path, error))
        std::abort();
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    if (!env.IsValid())
        std::abort();
    CDrawnForm form;
    if (form.Load(env, "form") != kErrNone) {
        if (form.Controls() != 0 || form.Width() != 0)
            std::abort();
        return 0;
    }
    if (form.Width() <= 0 || form.Width() > CDrawnForm::kMaxSide
        || form.Height() <= CDrawnForm::kCaptionHeight || form.Controls() != children)
        std::abort();
    return 0;
}
