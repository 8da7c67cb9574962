// A colour ramp with a separate opacity ramp, stored as a scene element by whoever owns it (a light,
// an editor). Each ramp is a table of stops kept sorted by position by every operation that adds
// stops; a stop's midpoint says where between the previous stop and itself the blend reaches one half.
#pragma once

#include "application/scene/elements/3dBase.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CFileSp;
class CImage;
class CImVector;

class C3dGradient : public C3dBase {
public:
    struct SGradientColorEntry {
        float red = 0;
        float green = 0;
        float blue = 0;
        float position = 0;
        float midpoint = 0.5f;
    };
    struct SGradientAlphaEntry {
        float value = 1;
        float position = 0;
        float midpoint = 0.5f;
    };

    // Bits of the two flag words, each for its own ramp: a shifted position that leaves the range
    // re-enters at the other end; a position outside the stops repeats the ramp periodically.
    static constexpr uint32_t kCycleShift = 0x01;
    static constexpr uint32_t kRepeatOutside = 0x02;

    static constexpr uint32_t kClassBase = FourCharCode("base");
    static constexpr uint32_t kStopGrowth = 32;
    // The record part: header, then 28 bytes per colour stop and 20 per alpha stop.
    static constexpr uint32_t kPartHeaderSize = 52;
    static constexpr uint32_t kStoredColorStop = 28;
    static constexpr uint32_t kStoredAlphaStop = 20;
    static constexpr int32_t kPartVersion = 1;

    // Named "Gradient", no stops, both flag words 0.
    C3dGradient();
    ~C3dGradient() override = default;

    bool IsValid() const override;
    uint32_t FamilyTag() const override { return kFamGradient; }
    uint32_t ClassTag() const override { return kClassBase; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamGradient; }
    const char* ResTypeName() const override { return "C3dBaseGradient"; }
    // White at 0 to black at 1, opaque throughout, midpoints 0.5, no flags.
    void SetDefaults() override;
    uint32_t RecordSize() const override;
    // 2 when the stored stop counts do not fit in the record, 9 when a table cannot grow (after the
    // stops read so far).
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;

    // Append and re-sort by position; 9 when the table cannot grow.
    [[nodiscard]] int32_t AddColorStop(const SGradientColorEntry& entry);
    // Red from byte 2, green from byte 1, blue from byte 0 of the packed colour.
    [[nodiscard]] int32_t AddColorStopRGB(const CImVector& color, float position, float midpoint);
    [[nodiscard]] int32_t AddAlphaStop(const SGradientAlphaEntry& entry);
    [[nodiscard]] int32_t AddAlphaStopValues(float value, float position, float midpoint);

    CDynTable<SGradientColorEntry>& ColorStops() { return m_colorStops; }
    const CDynTable<SGradientColorEntry>& ColorStops() const { return m_colorStops; }
    CDynTable<SGradientAlphaEntry>& AlphaStops() { return m_alphaStops; }
    const CDynTable<SGradientAlphaEntry>& AlphaStops() const { return m_alphaStops; }
    uint32_t ColorFlags() const { return m_colorFlags; }
    void SetColorFlags(uint32_t flags) { m_colorFlags = flags; }
    uint32_t AlphaFlags() const { return m_alphaFlags; }
    void SetAlphaFlags(uint32_t flags) { m_alphaFlags = flags; }

    // Replace this gradient's stops and flags by the other's; the first error (9) is the answer,
    // with the stops added so far kept.
    [[nodiscard]] int32_t CopyColorsFrom(const C3dGradient& other);
    [[nodiscard]] int32_t CopyAlphasFrom(const C3dGradient& other);
    [[nodiscard]] int32_t CopyFrom(const C3dGradient& other);

    // The ramp at t after the repeat rule and the shift s; no stop leaves out unchanged. A ramp whose
    // first and last stop share one position answers its first stop.
    void ColorAt(float t, float s, float out[3]) const;
    void AlphaAt(float t, float s, float& out) const;
    // The plain ramp at t; fewer than two stops leave out unchanged.
    void ColorAtPosition(float t, float out[3]) const;
    void AlphaAtPosition(float t, float& out) const;

    // Paint the ramp across the image's active area from left to right, every row alike: colour with
    // opacity in the alpha byte, or the opacity as grey (opaque black, transparent white) with alpha
    // byte 0. 16 for a missing or unusable image, 9 when it cannot be held.
    [[nodiscard]] int32_t DrawColorBar(CImage* image) const;
    [[nodiscard]] int32_t DrawAlphaBar(CImage* image) const;

    // Reads every gradient of a gradient file ("8BGR", version 3, big-endian) into new gradients,
    // one table entry each in file order; the table's earlier entries are dropped, not deleted.
    // -43 when the file cannot be opened, -36 when it cannot be read, 2 for a wrong signature or
    // version, a count of gradients the bytes after it could not hold (the table is then left as it
    // was) or a file that ends inside a gradient, 9 when memory runs out. After a failure past the
    // header the gradients made so far stay in the table (the rest null) for DeleteGradientTable.
    [[nodiscard]] static int32_t ImportGradientFile(CDynTable<C3dGradient*>& table, const CFileSp& file);

private:
    // The position of the ramp after the repeat rule and the shift, for stops first .. last.
    static float ShiftedPosition_(float t, float s, float first, float last, uint32_t flags);

    CDynTable<SGradientColorEntry> m_colorStops;
    CDynTable<SGradientAlphaEntry> m_alphaStops;
    uint32_t m_colorFlags = 0;
    uint32_t m_alphaFlags = 0;
};

// Deletes every gradient of the table, leaving its count (the caller empties or destroys it). 0.
int32_t DeleteGradientTable(CDynTable<C3dGradient*>& table);
