// A depth-first walk over the object forest of a scene with a stack of accumulated matrices: the
// top of the stack while an object is visited is its local matrix (own, then offset) followed by
// its ancestors'. Subclasses visit each object once; a non-zero visit result ends the walk and
// skips the object's children. The caller owns the stack and the traversal, for one walk at a time.
#pragma once

#include "application/math/34Matrix.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dBase;
class C3dObject;
template<typename T> class CSpoolDynTable;

class CTraversal : public CBaseObject {
public:
    // Empties the stack and pushes one identity matrix.
    explicit CTraversal(CDynTable<C34Matrix>& stack);
    ~CTraversal() override = default;

    // Every object of the table without a parent, in table order, with its tree. 0, 9 (the table
    // cannot be held or the stack cannot grow) or the first non-zero visit result.
    [[nodiscard]] int32_t Run(CSpoolDynTable<C3dBase*>& objects);
    [[nodiscard]] int32_t VisitTree(C3dObject& object);

    virtual int32_t Visit(C3dObject& object) = 0;

protected:
    const C34Matrix& Top() const { return m_stack[m_stack.Count() - 1]; }

private:
    CDynTable<C34Matrix>& m_stack;
};
