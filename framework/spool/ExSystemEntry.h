// One entry of a registered-object system, laid out as a callback entry so that the callback
// machinery runs it: the object is the identity, the priority and user word sit in the two user
// words, and the entry data starts zeroed. Plain bytes.
#pragma once

#include "framework/foundation/CFEntry.h"

#include <cstdint>

class CExObject;

class CExSystemEntry : public CCFEntry {
public:
    CExSystemEntry(CExObject* object = nullptr, int32_t priority = 0, intptr_t userData = 0,
        CFProcedure procedure = nullptr)
        : CCFEntry(reinterpret_cast<intptr_t>(object), procedure, priority, userData)
    {
    }

    CExObject* ExObject() const { return reinterpret_cast<CExObject*>(Identity()); }
    void SetExObject(CExObject* object) { SetIdentity(reinterpret_cast<intptr_t>(object)); }
    [[nodiscard]] int32_t Priority() const { return int32_t(CmFunc0()); }
    void SetPriority(int32_t priority) { SetCmFunc0(priority); }
    intptr_t UserData() const { return CmFunc1(); }
    void SetUserData(intptr_t userData) { SetCmFunc1(userData); }
};
