// A fragment that registers a procedure, a datum and a named procedure when entered. Its entry answers
// what the test program's hook says, and its exit reports to the test program.
#include "framework/foundation/CFEntryParms.h"
#include "framework/spool/Fragment.h"
#include "framework/spool/FragmentData.h"
#include "framework/spool/PdProc.h"

#include <cstdint>

extern "C" int32_t FragmentTestEntry_(const char* name);
extern "C" void FragmentTestExit_(const char* name);

namespace {

int32_t counter = 5;

int32_t Add(int32_t a, int32_t b)
{
    return a + b;
}

// Answers its "size" parameter plus the caller's value.
int32_t DoIt(CIxText* list, CCFEntryParms* parms)
{
    int32_t size = 0;
    const int32_t result = CPdProc::int32_(*list, "size", size, 0, true);
    return result != 0 ? result : size + int32_t(parms ? parms->Value() : 0);
}

} // namespace

extern "C" int32_t fentry_(CFragmentData* data)
{
    CFragment* fragment = data->Fragment();
    data->SetData0(1);
    CSymbolTable& symbols = fragment->Symbols();
    int32_t result = symbols.AddSymbol(reinterpret_cast<char*>(&Add), "add", CFragment::kClassProc);
    if (result == 0)
        result = symbols.AddSymbol(reinterpret_cast<char*>(&counter), "counter", CFragment::kClassData);
    if (result == 0)
        result = symbols.AddSymbol(reinterpret_cast<char*>(&DoIt), "doit", CPdProc::kClass);
    return result != 0 ? result : FragmentTestEntry_(fragment->Name());
}

extern "C" int32_t fexit_(CFragmentData* data)
{
    FragmentTestExit_(data->Fragment()->Name());
    return 0;
}

extern "C" const char* information_(CFragmentData*)
{
    return "Test fragment";
}

extern "C" const char* version_(CFragmentData*)
{
    return "1.0";
}
