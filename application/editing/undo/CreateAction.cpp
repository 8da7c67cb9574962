/*
 * Takes created objects out of the scene and puts them back, each in two passes: first every
 * object changes system, then the links to parents outside the recorded set are cut or restored.
 * The notes in m_links exist only between an undo and the end of the next redo, and a convert
 * action may rewrite them in between.
 */
#include "application/editing/undo/CreateAction.h"

#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

CCreateAction::CCreateAction(C3dBaseSys* system)
    : m_pSystem(system)
{
}

CCreateAction::~CCreateAction()
{
    // After a redo the holding system no longer contains the recorded objects, so only objects
    // still undone are destroyed here.
    DeleteHoldingSystem(m_pHolding);
}

// The order is parent first: a group with children A and C, where A has child B, is recorded as
// group, A, B, C. A failure keeps the entries already appended.
bool CCreateAction::AddObject(C3dObject* object, bool descendants)
{
    if (object == nullptr)
        return false;
    if (!m_objects.Append(&object))
        return false;
    if (descendants)
        for (uint32_t i = 0; i < object->ChildCount(); ++i)
            if (!AddObject(object->ChildAt(i), true))
                return false;
    return true;
}

bool CCreateAction::HeldLink(const C3dObject* object, SHeldLink& link) const
{
    for (uint32_t i = 0; i < m_links.Count(); ++i)
        if (m_links[i].object == object) {
            link = m_links[i];
            return true;
        }
    return false;
}

bool CCreateAction::SetHeldLink(const SHeldLink& link)
{
    for (uint32_t i = 0; i < m_links.Count(); ++i)
        if (m_links[i].object == link.object) {
            if (link.parent == nullptr)
                m_links.RemoveAt(i);
            else
                m_links[i] = link;
            return true;
        }
    // Dropping a note that does not exist counts as success.
    return link.parent == nullptr || m_links.Append(&link);
}

int32_t CCreateAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    if (m_pHolding == nullptr) {
        m_pHolding = NewHoldingSystem();
        if (m_pHolding == nullptr)
            return kErrMemory;
    }
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        C3dObject* object = m_objects[i];
        object->Deselect();
        if (const int32_t code = MoveInto(object, m_pHolding); code != 0)
            return code;
    }
    // Only once every object is held: a parent among them stays linked.
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        SHeldLink link;
        if (const int32_t code = DetachFromScene(*m_objects[i], m_pHolding, link); code != 0)
            return code;
        if (link.parent != nullptr && !SetHeldLink(link))
            return kErrMemory;
    }
    m_bUndone = 1;
    return 0;
}

int32_t CCreateAction::Redo()
{
    if (m_bUndone == 0)
        return 0;
    if (m_pHolding == nullptr || m_pSystem == nullptr)
        return kErrMemory;
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        C3dObject* object = m_objects[i];
        if (const int32_t code = MoveInto(object, m_pSystem); code != 0)
            return code;
        SHeldLink link;
        // Selects only the roots. An object with a note has no parent yet but gets one in the next
        // pass, so it is left out here.
        if (object->Parent() == nullptr && !HeldLink(object, link))
            object->Select();
    }
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        SHeldLink link;
        if (!HeldLink(m_objects[i], link))
            continue;
        if (const int32_t code = RelinkToScene(*m_objects[i], link); code != 0)
            return code;
    }
    // The notes go only after every relink succeeded; a redo that failed earlier still finds them,
    // and objects already linked are passed over.
    m_links.RemoveAll();
    m_bUndone = 0;
    return 0;
}
