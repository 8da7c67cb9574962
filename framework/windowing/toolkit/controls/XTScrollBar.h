// A horizontal or vertical bar of a decrement arrow, an increment arrow and a track between them,
// drawn from the bitmaps its scroll-bar property names. A press on an arrow moves the position by one
// within the range and notifies the parent; the position itself is not drawn, nothing repeats while
// the button is held and the pointer is not captured. Regions are control-local rectangles whose
// bottom and right are the last pixel inside.
#pragma once

#include "framework/windowing/graphics/GfxBitmap.h"
#include "framework/windowing/graphics/XPSmartPtr.h"
#include "framework/windowing/toolkit/controls/XTControl.h"

class CXTScrollBarProp;

class CXTScrollBar : public CXTControl {
public:
    static constexpr uint32_t kScrollBarType = 2;
    static constexpr uint16_t kBarStyleGroup = 2;
    static constexpr uint32_t kStyleHorz = 1;
    // The bar's regions; RgnFromPt answers kNoRgn off all three.
    enum ERgn : uint32_t { kDecrRgn = 0, kIncrRgn = 1, kScrubberRgn = 2, kNoRgn = 4 };
    enum EState : uint32_t {
        kNormal = 0,
        kIncrPressed = 1,
        kIncrThird = 2,
        kDecrPressed = 3,
        kDecrThird = 4
    };
    // The code of the notification an arrow sends.
    static constexpr int32_t kPosChanged = 1;

    CXTScrollBar() = default;
    CXTScrollBar(const CXTScrollBar&) = delete;
    // Copies every field, the bitmaps by reference.
    CXTScrollBar& operator=(const CXTScrollBar& other);
    // Destroys the control, then lets the bitmaps go.
    ~CXTScrollBar() override;

    // Style group 2, then the control's creation; 16 when something throws.
    [[nodiscard]] int32_t Create(const CCreateParms& parms) override;
    bool IsOfType(uint32_t type) const override
    {
        return type == kScrollBarType || CXTControl::IsOfType(type);
    }
    [[nodiscard]] int32_t SetStyle(uint16_t group, uint32_t bits) override;
    bool HasStyle(uint16_t group, uint32_t bits) const override;
    [[nodiscard]] int32_t RemoveStyle(uint16_t group, uint32_t bits) override;

    bool IsHorz() const { return (m_barStyle & kStyleHorz) != 0; }
    // 16 when minimum > maximum; otherwise the position is moved into the range and the bar repainted.
    [[nodiscard]] virtual int32_t SetRange(const int32_t& minimum, const int32_t& maximum);
    [[nodiscard]] virtual int32_t GetRange(int32_t& minimum, int32_t& maximum) const;
    // 16 outside the range. Neither setter notifies.
    [[nodiscard]] virtual int32_t SetPos(const int32_t& pos);
    int32_t Pos() const { return m_pos; }
    // Lays the regions out over the client rectangle; 1 when it cannot be had.
    [[nodiscard]] virtual int32_t InitCtrlRgns();
    // 1 for a region outside 0..2.
    [[nodiscard]] virtual int32_t SetCtrlRgnRect(uint32_t region, const CRect& rect);
    [[nodiscard]] virtual int32_t GetCtrlRgnRect(uint32_t region, CRect& out) const;
    // The first region holding the control-local point, edges included; kNoRgn for none.
    virtual uint32_t RgnFromPt(const C2Vector& p) const;
    void SetState(EState state) { m_state = state; }
    EState State() const { return m_state; }

protected:
    [[nodiscard]] int32_t OnCreate(CXTCreateCtrlMsg& msg) override;
    [[nodiscard]] int32_t OnDestroy(CXTDestroyCtrlMsg& msg) override;
    [[nodiscard]] int32_t OnLButtonDown(CXTLButtonDownMsg& msg) override;
    [[nodiscard]] int32_t OnLButtonUp(CXTLButtonUpMsg& msg) override;
    [[nodiscard]] int32_t OnMouseMove(CXTMouseMoveMsg& msg) override;
    [[nodiscard]] int32_t OnPaint(CXTPaintMsg& msg) override;

    virtual void DrawIncrArrow(CGfxContext& gc);
    virtual void DrawDecrArrow(CGfxContext& gc);
    virtual void DrawScrubber(CGfxContext& gc);
    virtual void LoadIncrArrowBitmaps(const CXTScrollBarProp& prop);
    virtual void LoadDecrArrowBitmaps(const CXTScrollBarProp& prop);
    virtual void LoadScrubberBitmaps(const CXTScrollBarProp& prop);
    virtual void DestroyIncrArrowBitmaps();
    virtual void DestroyDecrArrowBitmaps();
    virtual void DestroyScrubberBitmaps();
    // One step up or down within the range, notifying the parent; nothing at the limit.
    virtual void IncrPosition();
    virtual void DecrPosition();

private:
    using CBitmaps = CXPSmartPtr<CGfxBitmap>[4];

    // The state for a pointer message at a canvas point; invalidates when it changed. 0.
    [[nodiscard]] int32_t Track_(int32_t x, int32_t y, uint32_t message);
    void LoadArrow_(const CXTScrollBarProp& prop, uint32_t propRegion, CBitmaps& bitmaps);
    void Draw_(CGfxContext& gc, CGfxBitmap* bitmap, uint32_t region);

    CRect m_rgn[3];
    CBitmaps m_incr;
    CBitmaps m_decr;
    CBitmaps m_track;
    EState m_state = kNormal;
    int32_t m_min = 0;
    int32_t m_max = 0;
    int32_t m_pos = 0;
    uint32_t m_barStyle = 0;
};
