// A scroll bar's property: the control property ('0002') and twelve bitmap names ('0003' of the same
// name), four settings (0 normal, 1 pressed, 2, 3 the track's picture) for each of three regions
// (0 increment arrow, 1 decrement arrow, 2 track). The '0003' data: version 100, then per region a
// short count and that many entries of a short setting followed, for settings 0 to 3 only, by the
// name; a later entry replaces an earlier one.
#pragma once

#include "framework/windowing/toolkit/controls/XTCtrlProperty.h"

#include <string>

class CXTScrollBarProp : public CXTCtrlProperty {
public:
    static constexpr uint16_t kScrollBarPropType = 3;
    enum ERgn : uint32_t { kIncrArrow = 0, kDecrArrow = 1, kScrubber = 2 };
    enum ERgnSettings : uint32_t { kNormal = 0, kPressed = 1, kThird = 2, kFourth = 3 };
    static constexpr uint32_t kRegions = 3;
    static constexpr uint32_t kSettings = 4;

    CXTScrollBarProp() = default;
    CXTScrollBarProp(const CXTScrollBarProp&) = default;
    CXTScrollBarProp& operator=(const CXTScrollBarProp&) = default;
    ~CXTScrollBarProp() override = default;

    bool IsOfType(uint16_t type) const override
    {
        return type == kScrollBarPropType || CXTCtrlProperty::IsOfType(type);
    }
    // Records the environment, reads '0002' and, when that answers 0, '0003'.
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name) override;

    // A region above 2 or a setting above 3 is ignored.
    void SetBmp(ERgn region, ERgnSettings setting, const char* name);
    // Empty when none was stored; null for a region above 2 or a setting above 3.
    const char* GetBmp(ERgn region, ERgnSettings setting) const;

    // The reader of the '0003' data; 0.
    [[nodiscard]] int32_t OnReadBmpNames(CXTPropStream& stream);

private:
    std::string m_names[kRegions][kSettings];
};
