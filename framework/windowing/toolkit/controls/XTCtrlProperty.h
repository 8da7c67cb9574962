// A control's place and identifier before it exists, read from the '0002' resource: version 100,
// then left, top, right, bottom as floats and the identifier, big-endian. Another version reads
// nothing more and still succeeds.
#pragma once

#include "framework/foundation/Rect.h"
#include "framework/windowing/toolkit/controls/XTPropBase.h"

class CXTCtrlProperty : public CXTPropBase {
public:
    static constexpr uint16_t kCtrlPropType = 2;
    static constexpr int32_t kVersion = 100;

    CXTCtrlProperty() = default;
    CXTCtrlProperty(const CRect& rect, uint32_t id);
    CXTCtrlProperty(const CXTCtrlProperty& other);
    CXTCtrlProperty& operator=(const CXTCtrlProperty& other);
    ~CXTCtrlProperty() override = default;

    bool IsOfType(uint16_t type) const override
    {
        return type == kCtrlPropType || CXTPropBase::IsOfType(type);
    }
    // The '0002' resource of the name; the environment is not recorded.
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name) override;

    uint32_t ControlID() const { return m_id; }
    const CRect& ControlRect() const { return m_rect; }
    void SetControlID(uint32_t id) { m_id = id; }
    void SetControlRect(const CRect& rect) { m_rect = rect; }

    // The reader of the '0002' data; 0.
    [[nodiscard]] int32_t OnReadRes(CXTPropStream& stream);

protected:
    void CopyFrom(const CXTCtrlProperty& other);

private:
    uint32_t m_id = 0;
    CRect m_rect;
};
