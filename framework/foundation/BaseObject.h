// Base of nearly every class: a record with a virtual destructor, so owners can delete through it.
#pragma once

#include "framework/foundation/BaseRecord.h"

class CBaseObject : public CBaseRecord {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = default;
    CBaseObject& operator=(const CBaseObject&) = default;
    virtual ~CBaseObject() = default;
};
