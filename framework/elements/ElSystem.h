// The table of an element's children: a registered-object system whose registration sets each
// child's parent and whose look-ups answer elements. It owns its elements: destroying it
// unregisters and deletes every one. Finds sort by priority first; Element counts entries in the
// table's present order (ascending priority after any sort, entries added since at the end).
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/spool/ExSysCreation.h"
#include "framework/spool/ExSystem.h"

#include <cstdint>

class CElement;

class CElSystem : public CExSystem {
public:
    CElSystem(CElement* host, const CExSysCreation& creation = CExSysCreation());
    CElSystem(const CElSystem&) = delete;
    CElSystem& operator=(const CElSystem&) = delete;
    // Unregisters and deletes every element.
    ~CElSystem() override;

    CElement* HostElement() const { return m_host; }
    // A host element and a valid table.
    bool IsValid() const;

    [[nodiscard]] int32_t Register(
        CElement* element, int32_t priority, intptr_t userData = 0, CFProcedure procedure = nullptr);

    // From the first entry, or the last with backward; 6 when nothing matches.
    [[nodiscard]] int32_t FindByName(const char* name, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByClass(const char* cls, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByGroup(const char* group, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByProc(CFProcedure procedure, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByPriority(int32_t priority, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByUserData(intptr_t userData, CElement*& element, uint8_t backward = 0);
    // From index (16 when it is not below the count), leaving in index where the search stopped.
    [[nodiscard]] int32_t FindByName(
        uint32_t& index, const char* name, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByClass(
        uint32_t& index, const char* cls, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByGroup(
        uint32_t& index, const char* group, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByProc(
        uint32_t& index, CFProcedure procedure, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByPriority(
        uint32_t& index, int32_t priority, CElement*& element, uint8_t backward = 0);
    [[nodiscard]] int32_t FindByUserData(
        uint32_t& index, intptr_t userData, CElement*& element, uint8_t backward = 0);

    // The element at index in the present order; 16 when index is not below the count.
    [[nodiscard]] int32_t Element(uint32_t index, CElement*& element);
    // Replaces the element of an entry (the old one unregistered, and deleted with deleteOld).
    [[nodiscard]] int32_t SetElement(uint32_t index, CElement* element, uint8_t deleteOld);

protected:
    // The element's Registering, then its SetParent(host); 14 for null.
    [[nodiscard]] int32_t Register_(CExObject* object) override;
    // The element's Unregistering, then its SetParent(null); 14 for null.
    [[nodiscard]] int32_t Unregister_(CExObject* object) override;

private:
    CElement* m_host = nullptr;
};
