/*
 * Walks the object trees depth first and keeps a stack of matrices, whose top belongs to the
 * object being visited. Run puts an identity at the bottom; VisitTree pushes one matrix per
 * object, calls Visit, goes through the children and pops the matrix again. A code other than 0
 * from Visit ends the walk.
 */
#include "application/scene/geometry/Traversal.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolDynTable.h"

#include <vector>

CTraversal::CTraversal(CDynTable<C34Matrix>& stack)
    : m_stack(stack)
{
    m_stack.RemoveAll();
    const C34Matrix identity;
    m_stack.Append(&identity);
}

int32_t CTraversal::Run(CSpoolDynTable<C3dBase*>& objects)
{
    m_stack.RemoveAll();
    const C34Matrix identity;
    if (!m_stack.Append(&identity))
        return kErrMemory;
    // The roots are taken first: a visit may page the table.
    std::vector<C3dObject*> roots;
    if (!objects.Hold())
        return kErrMemory;
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        auto* object = dynamic_cast<C3dObject*>(objects.Entries()[i]);
        if (object != nullptr && object->Parent() == nullptr)
            roots.push_back(object);
    }
    objects.Release();
    for (C3dObject* root : roots)
        if (const int32_t code = VisitTree(*root); code != 0)
            return code;
    return 0;
}

int32_t CTraversal::VisitTree(C3dObject& object)
{
    if (m_stack.Count() == 0)
        return kErrMemory;
    // Kept as a copy, because the append below may move the stack's storage.
    const C34Matrix parent = Top();
    CTransformation& placement = object.Placement();
    const C34Matrix local = C34Matrix::Product(placement.OwnMatrix(), placement.OffsetMatrix());
    const C34Matrix top = C34Matrix::Product(local, parent);
    if (!m_stack.Append(&top))
        return kErrMemory;
    int32_t code = Visit(object);
    for (uint32_t i = 0; code == 0 && i < object.ChildCount(); ++i)
        if (C3dObject* child = object.ChildAt(i))
            code = VisitTree(*child);
    if (m_stack.Count() == 0)
        return kErrMemory;
    // Popped after a failed visit too, so the caller finds its own matrix on top again.
    m_stack.RemoveAt(m_stack.Count() - 1);
    return code;
}
