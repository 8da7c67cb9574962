// The object system's collections into element tables and its scene-wide refresh.
#include "application/scene/3dBaseSpoolTable.h"
#include "application/scene/3dObject.h"
#include "application/scene/C3dBaseSys.h"
#include "framework/foundation/ResultCodes.h"

// Holds this system, then the target, and appends the elements that keep accepts, in entry order.
// The target is emptied only after both holds succeeded, so a failed hold leaves its entries
// alone. A failed append ends the loop, and the elements appended before it stay.
template<typename Keep> int32_t C3dBaseSys::Collect_(C3dBaseSpoolTable& target, bool append, Keep keep)
{
    if (!Hold())
        return PelixError_(SmResult());
    if (!target.Hold()) {
        Release();
        return kErrMemory;
    }
    if (!append)
        target.DeleteAll();
    int32_t code = 0;
    for (uint32_t i = 0; i < Count() && code == 0; ++i) {
        C3dBase* element = Entries()[i].object;
        if (keep(*element) && !target.Append(&element))
            code = kErrMemory;
    }
    target.Release(true);
    Release();
    return code;
}

int32_t C3dBaseSys::CollectObjectsOfClass(uint32_t family, C3dBaseSpoolTable& target, bool append)
{
    return Collect_(target, append, [family](const C3dBase& e) { return e.FamilyTag() == family; });
}

// The class is excluded only together with its family: when excludedFamily differs from family,
// nothing is left out.
int32_t C3dBaseSys::CollectObjectsExcept(
    uint32_t family, uint32_t excludedFamily, uint32_t excludedClass, C3dBaseSpoolTable& target, bool append)
{
    return Collect_(target, append, [=](const C3dBase& e) {
        return e.FamilyTag() == family && !(e.FamilyTag() == excludedFamily && e.ClassTag() == excludedClass);
    });
}

int32_t C3dBaseSys::RefreshObjects()
{
    if (!Hold())
        return PelixError_(SmResult());
    int32_t code = 0;
    for (uint32_t i = 0; i < Count() && code == 0; ++i) {
        C3dBase* element = Entries()[i].object;
        // The cast passes over an element that has the object tag without being a C3dObject. The
        // first error ends the loop and becomes the answer.
        if (element->FamilyTag() == C3dBase::kFamObject)
            if (auto* object = dynamic_cast<C3dObject*>(element))
                code = object->PrepareRayTests();
    }
    Release();
    return code;
}
