// One member of a callback list: an identity (usually the subscriber's address), its procedure,
// two user words (notification and recovery lists keep the priority in the first) and four data
// words. Plain bytes: the list copies entries as memory.
#pragma once

#include "framework/foundation/BaseRecord.h"

#include <cstdint>

class CCFEntryParms;

// The entry's own data words.
class CCFEntryData : public CBaseRecord {
public:
    constexpr CCFEntryData(intptr_t d0 = 0, intptr_t d1 = 0, intptr_t d2 = 0, intptr_t d3 = 0)
        : m_data0(d0)
        , m_data1(d1)
        , m_data2(d2)
        , m_data3(d3)
    {
    }

    intptr_t Data0() const { return m_data0; }
    void SetData0(intptr_t v) { m_data0 = v; }
    intptr_t Data1() const { return m_data1; }
    void SetData1(intptr_t v) { m_data1 = v; }
    intptr_t Data2() const { return m_data2; }
    void SetData2(intptr_t v) { m_data2 = v; }
    intptr_t Data3() const { return m_data3; }
    void SetData3(intptr_t v) { m_data3 = v; }

private:
    intptr_t m_data0 = 0;
    intptr_t m_data1 = 0;
    intptr_t m_data2 = 0;
    intptr_t m_data3 = 0;
};

// A non-zero result ends a run of the list.
using CFProcedure = int32_t (*)(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

class CCFEntry : public CBaseRecord {
public:
    CCFEntry(intptr_t identity = 0, CFProcedure procedure = nullptr, intptr_t cmFunc0 = 0,
        intptr_t cmFunc1 = 0, const CCFEntryData& data = CCFEntryData())
        : m_identity(identity)
        , m_procedure(procedure)
        , m_cmFunc0(cmFunc0)
        , m_cmFunc1(cmFunc1)
        , m_data(data)
    {
    }

    intptr_t Identity() const { return m_identity; }
    void SetIdentity(intptr_t id) { m_identity = id; }
    CFProcedure Procedure() const { return m_procedure; }
    void SetProcedure(CFProcedure p) { m_procedure = p; }
    intptr_t CmFunc0() const { return m_cmFunc0; }
    void SetCmFunc0(intptr_t v) { m_cmFunc0 = v; }
    intptr_t CmFunc1() const { return m_cmFunc1; }
    void SetCmFunc1(intptr_t v) { m_cmFunc1 = v; }
    CCFEntryData& Data() { return m_data; }
    const CCFEntryData& Data() const { return m_data; }

private:
    intptr_t m_identity = 0;
    CFProcedure m_procedure = nullptr;
    intptr_t m_cmFunc0 = 0;
    intptr_t m_cmFunc1 = 0;
    CCFEntryData m_data;
};
