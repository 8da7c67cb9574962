// One deferred call of the application's system queue: a procedure and a copy of its parameters.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/CFEntryParms.h"

#include <cstdint>

// Keeps the parameters as a member of its own, so a call can be made after the caller's object has
// gone. The non-const Data() suits Proc, which may change its parameters. A default entry has a
// null procedure, which must be set before the call.
class CSysQueueEntry : public CBaseObject {
public:
    using Proc = int32_t (*)(CCFEntryParms& parms);

    CSysQueueEntry() = default;
    CSysQueueEntry(Proc procedure, const CCFEntryParms& data)
        : m_procedure(procedure)
        , m_data(data)
    {
    }
    CSysQueueEntry(const CSysQueueEntry&) = default;
    CSysQueueEntry& operator=(const CSysQueueEntry&) = default;
    ~CSysQueueEntry() override = default;

    Proc Procedure() const { return m_procedure; }
    void SetProcedure(Proc procedure) { m_procedure = procedure; }
    CCFEntryParms& Data() { return m_data; }
    const CCFEntryParms& Data() const { return m_data; }
    void SetData(const CCFEntryParms& data) { m_data = data; }

private:
    Proc m_procedure = nullptr;
    CCFEntryParms m_data;
};
