// A stack on a dynamic table: the top is the table's last entry.
#pragma once

#include "framework/foundation/DynTable.h"

template<typename T> class CStackT : public CDynTable<T> {
public:
    using CDynTable<T>::CDynTable;

    bool Push(const T& value) { return this->Append(&value, 1); }
    // False when the stack is empty; value may be null.
    bool Pop(T* value)
    {
        if (this->Count() == 0)
            return false;
        if (value)
            *value = (*this)[this->Count() - 1];
        return this->RemoveAt(this->Count() - 1, 1);
    }
    // The stack must not be empty.
    T& Top() const { return (*this)[this->Count() - 1]; }
    bool IsEmpty() const { return this->Count() == 0; }
};
