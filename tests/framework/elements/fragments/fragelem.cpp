// A fragment that registers an element's button, key and pointer procedures when entered. Each
// procedure names itself as the hit and answers a value of its own, so a test can tell them apart.
#include "framework/elements/Element.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/spool/Fragment.h"
#include "framework/spool/FragmentData.h"

#include <cstdint>

namespace {

int32_t Button(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return 41;
}

int32_t Key(CElement* self, CElement*& hit, CPlatformData&)
{
    hit = self;
    return 42;
}

int32_t Pointer(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return 43;
}

} // namespace

extern "C" int32_t fentry_(CFragmentData* data)
{
    CSymbolTable& symbols = data->Fragment()->Symbols();
    int32_t result
        = symbols.AddSymbol(reinterpret_cast<char*>(&Button), "button", int32_t(FourCharCode("e_bu")));
    if (result == 0)
        result = symbols.AddSymbol(reinterpret_cast<char*>(&Key), "key", int32_t(FourCharCode("e_ke")));
    if (result == 0)
        result
            = symbols.AddSymbol(reinterpret_cast<char*>(&Pointer), "pointer", int32_t(FourCharCode("e_po")));
    return result;
}

extern "C" int32_t fexit_(CFragmentData*)
{
    return 0;
}
