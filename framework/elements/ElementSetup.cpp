#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceTypes.h"

// Set-up from element records and element sets is not built yet: each answers 28.

CElRegistrar CElement::sregistrar(reinterpret_cast<intptr_t>(kCElementResType), &CElement::RegistryP);

int32_t CElement::SetupFromRes(CResourceEnv*, int32_t, const char*)
{
    return kErrNotImplemented;
}

int32_t CElement::CreateFromRes(CElement*& element, CResourceEnv*, int32_t)
{
    element = nullptr;
    return kErrNotImplemented;
}

int32_t CElement::CreateFromRes(CElement*& element, CResourceEnv*, const char*)
{
    element = nullptr;
    return kErrNotImplemented;
}

int32_t CElement::LinkSymbolReferenceTable(CResourceEnv*, int32_t, const char*)
{
    return kErrNotImplemented;
}

int32_t CElement::RegistryP(intptr_t, const CCFEntryParms*, CCFEntryData*)
{
    return 0;
}

int32_t CElement::ConstructDescendents(uint8_t, uint8_t)
{
    return kErrNotImplemented;
}

int32_t CElement::SetupDescendencyResEnv(CResourceEnv*, const char*)
{
    return kErrNotImplemented;
}

int32_t CElRegistry::ConstructFromRes(CElement*, CResourceEnv*, int32_t, const char*)
{
    return kErrNotImplemented;
}
