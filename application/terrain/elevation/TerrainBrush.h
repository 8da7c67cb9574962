// The terrain editor's paint brush: behaviour, size, hardness, flow and level, a stamp of 16-bit
// weights built for one radius, and two private copies of elevations (before the last effect and the
// effect's full-strength result) for the behaviours that paint an effect in or out. The editor's stroke
// handler rebuilds the stamp when Radius() is 0 and feeds PaintSegment the pointer's path in cells.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <functional>
#include <memory>

class C3dHeightField;
class CElevationBlock;
class CSpoolMem;

class CTerrainBrush : public CBaseObject {
public:
    // Behaviours. Option held swaps 1 and 2 and 4 and 5, and inverts the level of 0.
    static constexpr int32_t kLevel = 0;
    static constexpr int32_t kPaintIn = 1;
    static constexpr int32_t kPaintOut = 2;
    static constexpr int32_t kErode = 3;
    static constexpr int32_t kLower = 4;
    static constexpr int32_t kRaise = 5;

    // The behaviour icon takes an image number 0 .. 5; the level control redraws its marker at a
    // position 0 .. 1.
    using IconProc = std::function<void(int32_t image)>;
    using LevelProc = std::function<void(double position)>;

    CTerrainBrush();
    ~CTerrainBrush() override;
    CTerrainBrush(const CTerrainBrush&) = delete;
    CTerrainBrush& operator=(const CTerrainBrush&) = delete;

    void SetShowProcs(IconProc icon, LevelProc level);

    // The controls' settings. Size, hardness and flow make the stamp stale (radius 0).
    void SetSize(float size);
    void SetHardness(double hardness);
    void SetFlow(double flow);
    // position 0 .. 1 of the level control; the level is (1 - position) x 65535, truncated.
    void SetLevelPosition(double position);
    // The position alone, while the level control is dragged; the level follows at the release.
    void DragLevelPosition(double position) { m_levelPosition = position; }
    void SetLevel(int32_t level) { m_level = level; }
    float Size() const { return m_size; }
    double Hardness() const { return m_hardness; }
    double Flow() const { return m_flow; }
    int32_t Level() const { return m_level; }
    double LevelPosition() const { return m_levelPosition; }
    double ShownLevel() const { return m_shownLevel; }
    int32_t Radius() const { return m_radius; }

    void SetBehavior(int32_t behavior);
    int32_t Behavior() const { return m_behavior; }
    int32_t EffectiveBehavior(bool optionDown) const;
    // Shows the effective behaviour on the icon and the level it paints to on the level control, each
    // only when it differs from what this brush showed last.
    void ShowBehavior(bool optionDown);

    // r = trunc(size x 0.5 x gridSize) (size first limited to 1), then BuildStamp.
    bool PrepareStamp(int32_t gridSize);
    // A (2r + 1)^2 stamp for r = max(radius, 1); false, with no stamp and radius 0, when its block
    // cannot be had.
    bool BuildStamp(int32_t radius);
    // The weight at offset (di, dj) from a dab's centre, |di|, |dj| <= radius; 0 without a stamp.
    uint16_t Weight(int32_t di, int32_t dj) const;

    // Replace the before or result copy by the terrain's elevations: 0, 1 without a terrain, or 9 when
    // they cannot be held or the copy cannot be made (the copy is then missing).
    [[nodiscard]] int32_t CaptureBefore(C3dHeightField* terrain);
    [[nodiscard]] int32_t CaptureResult(C3dHeightField* terrain);
    // Resamples the copies not of the grid size to it: 0, or 9 with both copies as they were.
    [[nodiscard]] int32_t ResizeCopies(int32_t gridSize);
    int32_t BeforeCopySize() const { return m_beforeCopySize; }
    int32_t ResultCopySize() const { return m_resultCopySize; }
    bool HasBeforeCopy() const { return m_pBeforeCopy != nullptr; }
    bool HasResultCopy() const { return m_pResultCopy != nullptr; }

    // Paints the segment (x0, y0) .. (x1, y1) in cells into the n x n grid the caller holds, a dab every
    // radius div 8 + 1 cells from the segment's lower-x end (x major) or higher-y end (y major); the far
    // end is left to the next segment. With *wraps the grid is a torus. Nothing happens without a
    // stamp, for erosion, or when the copy a behaviour reads is missing or cannot be resampled.
    void PaintSegment(uint16_t* elevations, int32_t gridSize, bool optionDown, int32_t x1, int32_t y1,
        int32_t x0, int32_t y0, const bool* wraps);

private:
    [[nodiscard]] int32_t Capture(C3dHeightField* terrain, std::unique_ptr<CSpoolMem>& copy, int32_t& size);
    // One dab at (cx, cy); false when the stamp's square lies wholly outside the grid.
    template<typename Target>
    bool Dab(uint16_t* grid, int32_t n, int32_t cx, int32_t cy, bool wrap, int32_t behavior,
        const Target& target) const;
    template<typename Target>
    void Walk(uint16_t* grid, int32_t n, int32_t x1, int32_t y1, int32_t x0, int32_t y0, bool wrap,
        int32_t behavior, const Target& target) const;

    std::unique_ptr<CElevationBlock> m_pStamp;
    uint16_t* m_stampWeights = nullptr;
    std::unique_ptr<CSpoolMem> m_pBeforeCopy;
    std::unique_ptr<CSpoolMem> m_pResultCopy;
    int32_t m_resultCopySize = 0;
    int32_t m_beforeCopySize = 0;
    IconProc m_behaviorIcon;
    LevelProc m_levelControl;
    int32_t m_radius = 0;
    double m_flow = 0.6;
    double m_hardness = 1.0;
    int32_t m_level = 65535;
    float m_size = 0.5f;
    double m_levelPosition = 0.0;
    double m_shownLevel = 0.0;
    int32_t m_behavior = kLevel;
    // What the icon and the level control last showed.
    int32_t m_shownImage = 0;
    float m_shownLevelMark = 0.0f;
};
