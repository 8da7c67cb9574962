/*
 * Walks an object table once, takes a hold on the shape data not yet held and remembers just those
 * objects, so that the destructor gives back only what the constructor took.
 */
#include "application/render/passes/ShapeHold.h"

#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

#include <new>

CShapeHold::CShapeHold(C3dObjectSpoolTable* table)
{
    if (table == nullptr || !table->Hold())
        return;
    try {
        for (uint32_t i = 0; i < table->Count(); ++i) {
            // An object listed twice is already held at its second turn and is skipped, so it is
            // released once.
            auto* object = dynamic_cast<C3dObject*>(table->Entries()[i]);
            if (object != nullptr && !object->IsShapeDataHeld() && object->HoldShapeData() == kErrNone
                && object->IsShapeDataHeld())
                m_held.push_back(object);
        }
    } catch (const std::bad_alloc&) {
        // Objects not held here are held by their own queries.
    }
    table->Release();
}

CShapeHold::~CShapeHold()
{
    for (C3dObject* object : m_held)
        static_cast<void>(object->ReleaseShapeData());
}
