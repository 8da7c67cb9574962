// The matrix stack of the scene traversal and the wireframe drawing context: the top is the last
// entry. Users keep at least one entry; Top has no empty check.
#pragma once

#include "application/math/34Matrix.h"
#include "framework/foundation/StackT.h"

class C34MatrixStack : public CStackT<C34Matrix> {
public:
    using CStackT<C34Matrix>::CStackT;

    // Leaves exactly one entry, the identity; false when the table cannot grow.
    bool Reset()
    {
        RemoveAll();
        const C34Matrix identity;
        return Append(&identity, 1);
    }
};
