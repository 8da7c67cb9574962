// A subscriber whose spool memory is an array of fixed-size units: unit i lies at byte
// i * BytesPerUnit(). Invariant: the logical size is BytesPerUnit() * TotalUnits(). Units are
// reachable only while the table is held.
#pragma once

#include "framework/spool/Subscriber.h"

#include <cstdint>

class CStCreation;
class CSuParms;

class CSpoolTable : public CSubscriber {
public:
    // A creation whose size does not fit 32 bits gives an invalid, unsubscribed table with result 22.
    explicit CSpoolTable(const CStCreation& creation);
    CSpoolTable(const CStCreation& creation, const CSuParms& parms);
    ~CSpoolTable() override = default;

    uint32_t BytesPerUnit() const { return m_bytesPerUnit; }
    uint32_t TotalUnits() const { return m_totalUnits; }

    // Resizes the spool memory to bytesPerUnit * totalUnits and records both; false with result 22
    // when that size does not fit 32 bits, or with the spool block's result.
    bool Resize(uint32_t bytesPerUnit, uint32_t totalUnits, const SResizing& how = {});
    // A table is never resized by bytes: ends the program.
    bool Resize(uint32_t size, const SResizing& how);

    // The subscribers' exchange, then the shapes'. Fields of derived classes stay.
    bool Swap(CSpoolTable& other);

private:
    void Refuse_(int32_t code);

    uint32_t m_bytesPerUnit = 0;
    uint32_t m_totalUnits = 0;
};
