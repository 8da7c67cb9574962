// A control's styles as (style group, bits) pairs, handed to a control's creation parameters. The
// list owns its array; copies and assignments duplicate the entries, so no two lists share one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

class CCtrlStyle {
public:
    // Pairs of group and bits, closed by a group of 0: CCtrlStyle(1, 1, 2, 1, 0). A first group of 0
    // makes an empty list; without memory for the array the list is empty too.
    template<typename... TArgs>
    requires(std::is_integral_v<TArgs>&&...) explicit CCtrlStyle(TArgs... args)
        : CCtrlStyle(std::initializer_list<uint32_t> {static_cast<uint32_t>(args)...})
    {
    }
    CCtrlStyle(std::initializer_list<uint32_t> values);
    CCtrlStyle(const CCtrlStyle& other);
    CCtrlStyle& operator=(const CCtrlStyle& other);
    ~CCtrlStyle();

    // The bits of the first entry of the group and 0; 1 when the group is not in the list.
    [[nodiscard]] int32_t GetStyle(uint16_t group, uint32_t& bits) const;
    uint32_t Count() const { return m_count; }

private:
    struct SEntry {
        uint16_t group = 0;
        uint32_t bits = 0;
    };

    void CopyFrom_(const CCtrlStyle& other);

    SEntry* m_entries = nullptr;
    uint32_t m_count = 0;
};
