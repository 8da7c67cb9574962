// Reads the input as the element tree of a drawn form: the first byte the number of children (0 to
// 3), then the bodies of the root's element record and text element record and the set's entries,
// each behind its type and version and stored unchecked as resources of number 1 and name "form"
// in a resource file kept for the run.
// The form is laid out from them; what loads must lie inside the window it gives.
#include "application/ui/DrawnForm.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/TxElRecord.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// A record of the type: its tag, the version and size - 8 bytes of the input from at on (zeros past
// its end).
std::string Record(const char* type, uint32_t size, const uint8_t* data, size_t length, size_t& at)
{
    std::string out = std::string(type) + "0100";
    for (uint32_t i = 8; i < size; ++i, ++at)
        out += char(at < length ? data[at] : 0);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzDrawnForm");
    if (!started || size == 0 || size > 2048)
        return 0;
    const uint32_t children = data[0] % 4;
    size_t at = 1;
    const std::string element = Record(CElementRecord::kType, CElementRecord::kSize, data, size, at);
    const std::string text = Record(CTxElRecord::kType, CTxElRecord::kSize, data, size, at);
    // The set's header carries the count its entries fill exactly; the entries come from the input.
    std::string set = std::string(CElSetRecord::kType) + "0100" + std::string(64, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        set += char(uint8_t(children >> shift));
    for (uint32_t i = 0; i < children * CElSetRecord::kEntrySize; ++i, ++at)
        set += char(at < size ? data[at] : 0);
    // One resource file for the run, the three records stored afresh for each input.
    static CResFile file;
    if (!file.IsValid())
        return fuzz::Broken();
    CResourceEnv& env = file.Env();
    const std::pair<const char*, const std::string*> records[]
        = {{CElementRecord::kType, &element}, {CTxElRecord::kType, &text}, {CElSetRecord::kType, &set}};
    for (const auto& [type, bytes] : records) {
        env.RemoveResEntry(CResRef(type, 1));
        if (file.Add(type, 1, *bytes, "form") != 0)
            return fuzz::Broken();
    }
    CDrawnForm form;
    if (form.Load(env, "form") != kErrNone) {
        if (form.Controls() != 0 || form.Width() != 0)
            return fuzz::Broken();
        return 0;
    }
    if (form.Width() <= 0 || form.Width() > CDrawnForm::kMaxSide
        || form.Height() <= CDrawnForm::kCaptionHeight || form.Controls() != children)
        return fuzz::Broken();
    return 0;
}
