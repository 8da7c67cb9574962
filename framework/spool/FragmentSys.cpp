#include "framework/spool/FragmentSys.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Fragment.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/SpoolEnv.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kNoSearchPathText
    = "Error while linking the code fragment \"%s\" (no search path available).";

CSpoolSys* ApplSpoolEnv()
{
    return CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// The application's default fragment system, made and deleted here so that the application object
// needs no fragment classes.
int32_t MakeDefaultSys(CResourceEnv& env, const char* listName, CFragmentSys*& sys)
{
    sys = nullptr;
    if (PoolCreate(sys) != kErrNone)
        return kErrMemory;
    const int32_t result = sys->IsValid() ? sys->SetSearchPath(env, listName) : kErrCreation;
    if (result != kErrNone) {
        delete sys;
        sys = nullptr;
    }
    return result;
}

void DeleteDefaultSys(CFragmentSys* sys)
{
    delete sys;
}

const bool kDefaultSysRegistered = CApplCore::SetFragmentSysProcs(MakeDefaultSys, DeleteDefaultSys);

} // namespace

CFragmentSys::CFragmentSys()
    : CSymbolTable(CSymTabCreation(ApplSpoolEnv(), CDynParms(32, 32)))
{
}

CFragmentSys::~CFragmentSys()
{
    // Release whenever the table can be walked, so no library stays loaded past its system.
    if (CSymbolTable::IsValid())
        static_cast<void>(ReleaseAllFragments());
    delete m_searchPath;
    m_searchPath = nullptr;
}

bool CFragmentSys::IsValid() const
{
    return CSymbolTable::IsValid() && (!m_searchPath || m_searchPath->IsValid());
}

int32_t CFragmentSys::SetSearchPath(CResourceEnv& env, const char* listName)
{
    CIxText* list = nullptr;
    if (PoolCreate(list, env, listName, CIxText::kNoIndex) != kErrNone)
        return kErrMemory;
    const int32_t result = list->Result();
    if (result != kErrNone) {
        delete list;
        return result;
    }
    delete m_searchPath;
    m_searchPath = list;
    return kErrNone;
}

int32_t CFragmentSys::GetFragment(CFragment*& fragment, const char* name, const char* folder, bool report)
{
    fragment = nullptr;
    char* symbol = nullptr;
    int32_t result = CSymbolTable::GetSymbol(symbol, name, kClass);
    if (result == kErrNone) {
        fragment = reinterpret_cast<CFragment*>(symbol);
        return kErrNone;
    }
    if (result != kErrNotFound && result != kErrTooMany)
        return result;
    if ((result = CFragment::CheckName(name)) != kErrNone)
        return result;
    if (!m_searchPath) {
        CFragment::Notify(3, kNoSearchPathText, name);
        return kErrNotFound;
    }
    std::unique_ptr<CFragment> made;
    if ((folder ? PoolCreateOwned(made, result, name, folder, report)
                : PoolCreateOwned(made, result, name, *m_searchPath, report))
        != kErrNone)
        return kErrMemory;
    if (result != kErrNone)
        return result;
    if ((result = AddSymbol(reinterpret_cast<char*>(made.get()), name, kClass, 0, 0)) != kErrNone)
        return result;
    fragment = made.release();
    return kErrNone;
}

int32_t CFragmentSys::ReleaseFragment(const char* name)
{
    uint32_t index = 0;
    int32_t result = Index(name, index);
    if (result != kErrNone)
        return result;
    CFragment* fragment = nullptr;
    {
        CHolder holder(this, true);
        if (!holder.IsHeld())
            return PelixError_(SmResult());
        const CSymbolTableEntry& entry = Entries()[index];
        if (entry.Class() != kClass)
            return kErrType;
        fragment = reinterpret_cast<CFragment*>(entry.Symbol());
        RemoveAt(index);
    }
    // Removed first: the library's exit procedure may look at the system again.
    delete fragment;
    return kErrNone;
}

int32_t CFragmentSys::ReleaseAllFragments()
{
    while (Count() > 0) {
        CFragment* fragment = nullptr;
        {
            CHolder holder(this, true);
            if (!holder.IsHeld())
                return PelixError_(SmResult());
            const uint32_t last = Count() - 1;
            const CSymbolTableEntry& entry = Entries()[last];
            if (entry.Class() != kClass)
                return kErrType;
            fragment = reinterpret_cast<CFragment*>(entry.Symbol());
            RemoveAt(last);
        }
        delete fragment;
    }
    SetSorted();
    return kErrNone;
}

int32_t CFragmentSys::GetProcedure(char*& procedure, const char* fragment, const char* name)
{
    procedure = nullptr;
    CFragment* found = nullptr;
    const int32_t result = GetFragment(found, fragment, true);
    return result != kErrNone ? result : found->GetProcedure(procedure, name);
}

int32_t CFragmentSys::GetData(char*& datum, const char* fragment, const char* name)
{
    datum = nullptr;
    CFragment* found = nullptr;
    const int32_t result = GetFragment(found, fragment, true);
    return result != kErrNone ? result : found->GetData(datum, name);
}

int32_t CFragmentSys::GetSymbol(
    char*& symbol, const char* fragment, const char* name, int32_t cls, bool report)
{
    symbol = nullptr;
    CFragment* found = nullptr;
    const int32_t result = GetFragment(found, fragment, report);
    return result != kErrNone ? result : found->GetSymbol(symbol, name, cls);
}

int32_t CFragmentSys::GetSymbol(char*& symbol, intptr_t& user0, intptr_t& user1, const char* fragment,
    const char* name, int32_t cls, bool report)
{
    symbol = nullptr;
    user0 = 0;
    user1 = 0;
    CFragment* found = nullptr;
    const int32_t result = GetFragment(found, fragment, report);
    return result != kErrNone ? result : found->GetSymbol(symbol, user0, user1, name, cls);
}

int32_t CFragmentSys::ParseRef(const char* reference, char* fragment, char* symbol)
{
    fragment[0] = '\0';
    symbol[0] = '\0';
    const size_t length = reference ? std::strlen(reference) : 0;
    if (length < kMinRefLength || length > kMaxRefLength)
        return kErrInvalidFormat;
    const char* bar = std::strchr(reference, '|');
    const size_t fragmentLength = bar ? size_t(bar - reference) : length;
    if (fragmentLength == 0)
        return kErrNotFound;
    if (fragmentLength >= CFragment::kNameSize)
        return kErrTooMany;
    if (!bar)
        return kErrInvalidFormat;
    const char* start = bar + 1;
    const char* end = std::strchr(start, '|');
    const size_t symbolLength = end ? size_t(end - start) : std::strlen(start);
    if (symbolLength == 0)
        return kErrNotFound;
    if (symbolLength >= CFragment::kNameSize)
        return kErrTooMany;
    std::memcpy(fragment, reference, fragmentLength);
    fragment[fragmentLength] = '\0';
    std::memcpy(symbol, start, symbolLength);
    symbol[symbolLength] = '\0';
    return kErrNone;
}

int32_t CFragmentSys::ResolveFromSRT(char*& symbol, const char* reference, int32_t cls, CFragmentSys* system)
{
    symbol = nullptr;
    if (!reference || !reference[0])
        return kErrNone;
    char fragmentName[CFragment::kNameSize];
    char symbolName[CFragment::kNameSize];
    int32_t result = ParseRef(reference, fragmentName, symbolName);
    if (result != kErrNone)
        return result;
    if (std::strcmp(symbolName, kNullSymbol) == 0)
        return kErrNotHandled;
    if (!system)
        return kErrNoFragmentSys;
    CFragment* fragment = nullptr;
    if ((result = system->GetFragment(fragment, fragmentName, true)) != kErrNone)
        return result;
    return fragment->GetSymbol(symbol, symbolName, cls);
}
