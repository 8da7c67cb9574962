// A vertical scroll bar over a list of lines: its position is the first visible line, from 1 to
// range - page size + 1. Its arrows step by a line and repeat while held, its track pages, its
// thumb is dragged; every change fires 0x1006. It is hidden while the whole range fits the page.
// Its eight parts are children of its element: the arrows at the ends, the thumb's three pieces
// and the track's three pieces behind them.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

class CImElement;

class CUIScrollBar : public CUIControl {
public:
    static constexpr const char* kBarName = "scroll bar";
    static constexpr const char* kIncArrowName = "inc arrow";
    static constexpr const char* kDecArrowName = "dec arrow";
    static constexpr const char* kIncTipName = "inc tip";
    static constexpr const char* kMidName = "mid";
    static constexpr const char* kDecTipName = "dec tip";
    static constexpr const char* kIncTipBackName = "inc tip back";
    static constexpr const char* kMidBackName = "mid back";
    static constexpr const char* kDecTipBackName = "dec tip back";
    // Ticks between two steps of a held arrow or track (350 ms).
    static constexpr uint32_t kRepeatTicks = 21;

    CUIScrollBar() = default;
    ~CUIScrollBar() override = default;

    // 1: the bar acts through its parts' procedures.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    void Refresh() override;
    // Finds the element of that name among the parent's descendants (the canvas's tree without a
    // parent), binds its parts and lays them out; the bar stays hidden. 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);
    virtual void BindParts();
    virtual void UpdateState(float unused, bool invalidate);
    virtual void ShowEnabled(bool invalidate);
    // The thumb follows the pointer while the button is held; press is the desktop point of the
    // press. 0.
    [[nodiscard]] virtual int32_t DragThumb(CImElement* piece, const C2iVector& press);
    // The track pages towards the pointer, the arrow steps by direction (-1 the increment arrow,
    // towards line 1), at once and then every 21 ticks while the button is held; 26.
    int32_t PageTrack();
    int32_t StepArrow(CImElement* arrow, int32_t direction);

    float Range() const { return m_range; }
    // The position is kept within the new range.
    void SetRange(const float& range);
    float PageSize() const { return m_pageSize; }
    void SetPageSize(const float& pageSize);
    float Position() const { return m_position; }
    // Kept within 1 .. range - page size + 1; fires nothing.
    void SetPosition(const float& position);
    // The element at the rectangle of its parent's coordinates, its parts fitted to it.
    void Layout(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Sizes and places the thumb for the position.
    void UpdateThumb();
    void ShowIfNeeded(bool show);
    void GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    void SetBarName(const char* name);
    void SetIncArrowName(const char* name);
    void SetDecArrowName(const char* name);
    void SetElementName(const char* name) { m_elementName.Set(name); }
    const char* BarName() const { return m_barName.Get(); }
    const char* IncArrowName() const { return m_incArrowName.Get(); }
    const char* DecArrowName() const { return m_decArrowName.Get(); }
    const char* ElementName() const { return m_elementName.Get(); }

    CElement* BarElement() const { return m_element; }
    // The top of the thumb and the height of its middle piece, in the element's coordinates.
    int32_t ThumbTop() const { return m_thumbTop; }
    int32_t MiddleHeight() const { return m_middleHeight; }
    int32_t TrackLength() const { return m_trackLength; }

private:
    float LastPosition_() const { return m_range - m_pageSize + 1.0f; }
    float Clamped_(float position) const;
    // The thumb with its inc tip's top at top.
    void StackThumb_(int32_t top);
    void ShowPieces_(uint32_t image);
    CImElement* Find_(const char* name) const;

    COwnedName m_barName;
    COwnedName m_incArrowName;
    COwnedName m_decArrowName;
    float m_range = 10.0f;
    float m_position = 1.0f;
    float m_pageSize = 5.0f;
    CElement* m_element = nullptr;
    CImElement* m_incArrow = nullptr;
    CImElement* m_decArrow = nullptr;
    CImElement* m_incTip = nullptr;
    CImElement* m_mid = nullptr;
    CImElement* m_decTip = nullptr;
    CImElement* m_incTipBack = nullptr;
    CImElement* m_decTipBack = nullptr;
    CImElement* m_midBack = nullptr;
    COwnedName m_elementName;
    int32_t m_middleHeight = 0;
    int32_t m_incTipHeight = 0;
    int32_t m_decTipHeight = 0;
    int32_t m_incArrowHeight = 0;
    int32_t m_trackLength = 0;
    int32_t m_space = 0;
    int32_t m_thumbTop = 0;
};

// The parts' button procedures: the scroll bar from user datum 0 of the element pressed; 0 while
// that element is inactive.
int32_t ScrollIncArrowProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ScrollDecArrowProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ScrollThumbProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ScrollTrackProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
