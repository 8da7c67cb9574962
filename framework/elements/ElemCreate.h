// What an element is created from: its name, class and group, its location in the parent's
// coordinates and whether it starts visible, active and with a blit image. A value type.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/spool/ExObjCreate.h"

#include <cstdint>

class CElemCreate : public CExObjCreate {
public:
    explicit CElemCreate(const CiRect& location = CiRect(), uint8_t visible = 1, uint8_t active = 1,
        uint8_t blitter = 0, const char* name = nullptr, const char* cls = nullptr,
        const char* group = nullptr)
        : CExObjCreate(name, cls, group)
        , m_location(location)
        , m_visible(visible)
        , m_active(active)
        , m_blitter(blitter)
    {
    }
    CElemCreate(const CElemCreate&) = default;
    CElemCreate& operator=(const CElemCreate&) = default;
    ~CElemCreate() override = default;

    const CiRect& Location() const { return m_location; }
    uint8_t Visible() const { return m_visible; }
    uint8_t Active() const { return m_active; }
    uint8_t Blitter() const { return m_blitter; }
    void SetLocation(const CiRect& location) { m_location = location; }
    void SetVisible(uint8_t visible) { m_visible = visible; }
    void SetActive(uint8_t active) { m_active = active; }
    void SetBlitter(uint8_t blitter) { m_blitter = blitter; }

private:
    CiRect m_location;
    uint8_t m_visible = 1;
    uint8_t m_active = 1;
    uint8_t m_blitter = 0;
};
