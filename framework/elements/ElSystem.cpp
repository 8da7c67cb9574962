/*
 * Adapts the general object table to elements. Registering and unregistering end in two hooks,
 * which tell the element and then set or clear its parent, while look-ups turn the base's object
 * into a CElement. Those downcasts need a table that holds nothing but elements, which is why
 * Register and SetElement take a CElement pointer.
 */
#include "framework/elements/ElSystem.h"

#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"

CElSystem::CElSystem(CElement* host, const CExSysCreation& creation)
    : CExSystem(creation)
    , m_host(host)
{
}

CElSystem::~CElSystem()
{
    // Here, so that each child loses its parent through this class's hooks.
    static_cast<void>(UnregisterAll({.del = true, .compact = true}));
}

bool CElSystem::IsValid() const
{
    return m_host && CExSystem::IsValid();
}

int32_t CElSystem::Register(CElement* element, int32_t priority, intptr_t userData, CFProcedure procedure)
{
    return CExSystem::Register(element, priority, userData, procedure);
}

int32_t CElSystem::Register_(CExObject* object)
{
    if (!object)
        return kErrType;
    // Registering runs before the parent changes, so the element's procedure still sees the former
    // parent. Its answer is dropped; SetParent's result is the one returned.
    auto* element = static_cast<CElement*>(object);
    (void)element->Registering(this);
    return element->SetParent(m_host, 0);
}

int32_t CElSystem::Unregister_(CExObject* object)
{
    if (!object)
        return kErrType;
    // The element is told while its parent is still set, so its procedure can still reach the tree
    // it is leaving.
    auto* element = static_cast<CElement*>(object);
    (void)element->Unregistering(this);
    return element->SetParent(nullptr, 0);
}

namespace {

// The answer of a base find as an element: 14 should the entry hold none.
int32_t Found_(int32_t result, CExObject* object, CElement*& element)
{
    element = nullptr;
    if (result != kErrNone)
        return result;
    // A find can succeed on an entry whose object is null. Turning that into an error means
    // kErrNone comes only with a usable element.
    if (!object)
        return kErrType;
    element = static_cast<CElement*>(object);
    return kErrNone;
}

} // namespace

// Defines both forms of one find. The first picks the start itself: backward with 3 entries begins
// at index 2, and an empty table uses 0 because Count() - 1 would wrap to 4294967295. The second
// starts at the caller's index, which the base receives by reference, and refuses every index on
// an empty table. CExSystem:: is needed because the overloads here hide the base's functions of
// the same name.
#define T55_ELSYSTEM_FIND(Name, KeyType)                                                                     \
    int32_t CElSystem::Name(KeyType key, CElement*& element, uint8_t backward)                               \
    {                                                                                                        \
        element = nullptr;                                                                                   \
        uint32_t index = backward && Count() ? Count() - 1 : 0;                                              \
        CExObject* object = nullptr;                                                                         \
        const int32_t result = CExSystem::Name(index, key, object, backward != 0);                           \
        return Found_(result, object, element);                                                              \
    }                                                                                                        \
    int32_t CElSystem::Name(uint32_t& index, KeyType key, CElement*& element, uint8_t backward)              \
    {                                                                                                        \
        element = nullptr;                                                                                   \
        if (index >= Count())                                                                                \
            return kErrParam;                                                                                \
        CExObject* object = nullptr;                                                                         \
        const int32_t result = CExSystem::Name(index, key, object, backward != 0);                           \
        return Found_(result, object, element);                                                              \
    }

T55_ELSYSTEM_FIND(FindByName, const char*)
T55_ELSYSTEM_FIND(FindByClass, const char*)
T55_ELSYSTEM_FIND(FindByGroup, const char*)
T55_ELSYSTEM_FIND(FindByProc, CFProcedure)
T55_ELSYSTEM_FIND(FindByPriority, int32_t)
T55_ELSYSTEM_FIND(FindByUserData, intptr_t)

#undef T55_ELSYSTEM_FIND

int32_t CElSystem::Element(uint32_t index, CElement*& element)
{
    element = nullptr;
    if (index >= Count())
        return kErrParam;
    CExObject* object = nullptr;
    const int32_t result = ExObject(index, object);
    return Found_(result, object, element);
}

int32_t CElSystem::SetElement(uint32_t index, CElement* element, uint8_t deleteOld)
{
    return SetExObject(index, element, deleteOld != 0);
}
