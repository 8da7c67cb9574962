// The handle of one key of an object's motion path (a location key, in the parent's space) or of one
// vertex of a path object (in the path's own space). A drag moves the key; with B, C or T held (or
// Option) a horizontal drag changes its bias, continuity, tension (or twist) by 0.01 a pixel. The
// change is applied to every handle of the program's trajectory selection too, shown in the control
// palette's help texts, and recorded in one CTrajectoryAction per press.
#pragma once

#include "application/editing/VertexHandle.h"

#include <cstdint>

class CTrajectoryAction;

class CTrajectoryHandle : public CVertexHandle {
public:
    // What a drag edits.
    static constexpr int32_t kModePosition = 0;
    static constexpr int32_t kModeTension = 10;
    static constexpr int32_t kModeContinuity = 100;
    static constexpr int32_t kModeBias = 1000;
    static constexpr int32_t kModeTwist = 1;
    // Parameter change per pixel of horizontal motion.
    static constexpr double kPerPixel = 0.01;
    static constexpr uint32_t kColor = 0x0000FF;
    static constexpr uint32_t kSelectedColor = 0x00FFFF;
    static constexpr uint32_t kTextSize = 50;
    // Flag bits of a path vertex that ask for its tangents to be recomputed.
    static constexpr uint32_t kRecomputeTangents = 0x30;

    CTrajectoryHandle();
    CTrajectoryHandle(C3dObject* object, const C3dVertexID& vertex, bool pathVertex);
    // Leaves the trajectory selection; deletes its action.
    ~CTrajectoryHandle() override;

    CGrabHandle* CopyTo(CGrabHandle* handle) override;
    [[nodiscard]] int32_t Draw(C3dDraw& view) override;
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t ButtonUp(intptr_t word1, intptr_t word2) override;
    int32_t OnEnter(C3dDraw& view, const C2iVector& point) override;

    // 9 when the selection cannot grow.
    [[nodiscard]] int32_t Select();
    [[nodiscard]] int32_t Deselect();
    // A path vertex's tangents recomputed from its neighbours; 1 when it cannot be opened.
    [[nodiscard]] int32_t MarkKey();

    uint8_t m_bSelected = 0;
    uint8_t m_bPathVertex = 0;
    CTrajectoryAction* m_pAction = nullptr;
    int32_t m_nMode = kModePosition;
    int32_t m_nLastX = 0;
    char m_szValue[kTextSize] = {};
    char m_szTitle[kTextSize] = {};

    // Whether a format of "special text" takes exactly floats conversions of doubles (%f, %e, %g with
    // flags, width and precision; %% aside) and nothing else.
    static bool FormatTakesFloats(const char* format, int32_t floats);

private:
    [[nodiscard]] int32_t DragParameter_(const C2iVector& point);
    [[nodiscard]] int32_t DragPosition_(const C2iVector& point, C3dDraw& view);
    // The control palette's texts, the object evaluated and notified, a path's followers moved.
    [[nodiscard]] int32_t EndStep_();
    // Title item and format item of "special text" into the texts, else the built-in ones.
    void ReadTexts_(uint32_t titleItem, const char* titleText, uint32_t formatItem, const char* formatText,
        int32_t floats, char (&format)[kTextSize]);
    // The selection's other handles other than this one, in order.
    template<typename F> int32_t ForOthers_(F&& each);
};
