// Stores the input as an "ixtx" text list and as an "ixco" colour list of one resource file kept for
// the run, opens both and reads every text and colour, then replaces a text and reads the list again.
// An input that does not begin with a list type and has an odd first byte gets sound headers
// ("ixtx0100" / "ixco0100") in place of that byte, so that noise reaches the entry walk. Every read must end
// in a result code or the invalid-text literal.
#include "framework/imaging/IxColor.h"
#include "framework/spool/IxText.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

size_t g_sink = 0;

void ReadTexts(CIxText& list)
{
    CIxTxHolder hold(&list, true);
    if (hold.Result() != 0)
        return;
    const uint32_t count = std::min(list.Entries() + 2, 4096u);
    for (uint32_t i = 0; i < count; ++i) {
        const char* text = list.Text(i);
        if (list.Encoding() == CIntlSupport::kWide16Bit && std::strcmp(text, CIxText::kInvalidText) != 0) {
            uint16_t c = 1;
            for (size_t n = 0; c != 0; n += 2, ++g_sink)
                std::memcpy(&c, text + n, sizeof c);
        } else {
            g_sink += std::strlen(text);
        }
    }
}

void Exercise(CResourceEnv& env)
{
    {
        CIxText list(env, 1, 0);
        ReadTexts(list);
        if (list.Result() == 0 && list.Entries() > 0) {
            const uint16_t wide[] = {'f', 'u', 'z', 'z', 0};
            const char* text
                = list.Encoding() == CIntlSupport::kWide16Bit ? reinterpret_cast<const char*>(wide) : "fuzz";
            static_cast<void>(list.SetText(list.Entries() - 1, text));
            static_cast<void>(list.SetIndex(list.Entries() - 1));
            ReadTexts(list);
        }
    }
    CIxColor colour(env, 1, 0);
    const uint32_t count = std::min(colour.Entries() + 2, 4096u);
    for (uint32_t i = 0; i < count; ++i)
        g_sink += colour.Color(i).A_();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzIxText");
    if (!started || size > 0x10000)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string colours = text;
    const bool typed = text.starts_with("ixtx") || text.starts_with("ixco");
    if (!typed && size > 0 && (data[0] & 1)) {
        text = "ixtx0100" + text.substr(1);
        colours = "ixco0100" + colours.substr(1);
    }
    // One resource file for the run, its two lists stored afresh for each input.
    static CResFile kept;
    CResFile* file = &kept;
    if (!file->IsValid())
        return 0;
    file->Env().RemoveResEntry(CResRef("ixtx", 1));
    file->Env().RemoveResEntry(CResRef("ixco", 1));
    if (file->Add("ixtx", 1, text) != 0 || file->Add("ixco", 1, colours) != 0)
        return 0;
    Exercise(file->Env());
    return 0;
}
