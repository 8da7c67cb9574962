/*
 * Has each object except cameras reset its own size, then announces the change under a new stamp.
 */
#include "application/editing/SetToUnity.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

int32_t CSetToUnity::ApplyTo(C3dObject& object, const SOrigObjInfo&)
{
    if (object.IsCamera())
        return kErrNone;
    object.SetToUnity();
    object.NotifyChange(C3dObject::NewChangeStamp(), 1);
    return kErrNone;
}
