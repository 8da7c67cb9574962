// The steps every element kind takes the same way: making one from its resource, by number or by
// name, answering the element registry's constructor entry for the kind's resource type, and finding
// one of the kind by its path name. A kind's own statics forward here.
#pragma once

#include "framework/elements/ConstructR.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/elements/ElementRecord.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

class CResourceEnv;

namespace elementkind {

// A T set up from its resource; null with the set-up's result when it fails, nothing left behind.
template<class T, class Key> int32_t CreateFromRes(T*& element, CResourceEnv* env, Key key)
{
    element = nullptr;
    auto made = std::make_unique<T>(CElemCreate(CiRect(0, 0, 0, 0), 0, 0, 0));
    // An element's storage comes from the pool, which answers null rather than throwing.
    if (!made)
        return kErrMemory;
    if (!made->IsValid())
        return kErrCreation;
    int32_t r = kErrNone;
    if constexpr (std::is_same_v<Key, const char*>)
        r = made->SetupFromRes(env, key);
    else
        r = made->SetupFromRes(env, key, nullptr);
    if (r != kErrNone)
        return r;
    element = made.release();
    return kErrNone;
}

// 1 when the registry's record asks for resType and a T was made (or failed) into it, 0 otherwise.
template<class T> int32_t RegistryP(const CCFEntryParms* parms, const char* resType)
{
    if (!parms || parms->Class() != 0 || parms->Value() != 0)
        return 0;
    auto* record = reinterpret_cast<CConstructR*>(parms->Par0());
    const size_t typeLength = std::strlen(resType);
    if (!record || !record->Entry() || strnlen(record->Entry(), CElSetRecord::kKindBytes) != typeLength
        || std::memcmp(record->Entry(), resType, typeLength) != 0)
        return 0;
    T* made = nullptr;
    const int32_t r = record->ByName() ? CreateFromRes(made, record->Env(), record->Name())
                                       : CreateFromRes(made, record->Env(), record->Number());
    record->Element() = made;
    record->SetResult(r);
    return 1;
}

// The element at path from `from` when it is a T; kErrType when it is of another kind.
template<class T> int32_t FindByPathName(CElement& from, const char* path, T*& found)
{
    found = nullptr;
    CElement* element = nullptr;
    if (const int32_t r = from.CElement::FindByPathName(path, element); r != kErrNone)
        return r;
    found = dynamic_cast<T*>(element);
    return found ? kErrNone : kErrType;
}

} // namespace elementkind
