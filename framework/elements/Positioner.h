// Places a rectangle in a parent rectangle: each of position and size is a fraction of the parent's
// size plus pixels, and the alignment point of the rectangle (a fraction of its own size) goes to
// that position. A quantity whose fix switch is clear follows the rectangle the element is given
// instead and is remembered as a fixed offset. Set up from a 68-byte "posi" record. A value type.
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CResourceEnv;

class CPositioner : public CBaseObject {
public:
    // Bytes of a "posi" record.
    static constexpr uint32_t kRecordSize = 68;

    CPositioner() = default;
    CPositioner(const C2Vector& dPos, const C2iVector& sPos, const C2Vector& dSize, const C2iVector& sSize,
        const C2Vector& align, uint8_t fixXSize, uint8_t fixYSize, uint8_t fixXPos, uint8_t fixYPos);
    CPositioner(const C2Vector& dPos, const C2Vector& sPos, const C2Vector& dSize, const C2Vector& sSize,
        const C2Vector& align, uint8_t fixXSize, uint8_t fixYSize, uint8_t fixXPos, uint8_t fixYPos);
    CPositioner(const CPositioner&) = default;
    CPositioner& operator=(const CPositioner&) = default;
    ~CPositioner() override = default;

    C2Vector DPos() const { return m_dPos; }
    C2Vector SPos() const { return m_sPos; }
    C2Vector DSize() const { return m_dSize; }
    C2Vector SSize() const { return m_sSize; }
    C2Vector Align() const { return m_align; }
    C2iVector SiPos() const { return C2iVector_(m_sPos); }
    C2iVector SiSize() const { return C2iVector_(m_sSize); }
    uint8_t FixXSize() const { return m_fixXSize; }
    uint8_t FixYSize() const { return m_fixYSize; }
    uint8_t FixXPos() const { return m_fixXPos; }
    uint8_t FixYPos() const { return m_fixYPos; }
    void SetDPos(const C2Vector& v) { m_dPos = v; }
    void SetSPos(const C2Vector& v) { m_sPos = v; }
    void SetSPos(const C2iVector& v) { m_sPos = C2Vector_(v); }
    void SetDSize(const C2Vector& v) { m_dSize = v; }
    void SetSSize(const C2Vector& v) { m_sSize = v; }
    void SetSSize(const C2iVector& v) { m_sSize = C2Vector_(v); }
    void SetAlign(const C2Vector& v) { m_align = v; }
    void SetFixXSize(uint8_t on) { m_fixXSize = on; }
    void SetFixYSize(uint8_t on) { m_fixYSize = on; }
    void SetFixXPos(uint8_t on) { m_fixXPos = on; }
    void SetFixYPos(uint8_t on) { m_fixYPos = on; }

    // The placement in parent.
    CRect Position(const CRect& parent) const;
    // Freezes the quantities whose switch is clear to current (stored here), then places.
    CRect Position(const CRect& parent, const CRect& current);
    // The same on integer rectangles, each result coordinate rounded half up.
    CiRect Position(const CiRect& parent) const;
    CiRect Position(const CiRect& parent, const CiRect& current);

    // Nearest integer with halves going up, the sum taken in single precision.
    static C2iVector C2iVector_(const C2Vector& v);
    static CiRect CiRect_(const CRect& r);
    static C2Vector C2Vector_(const C2iVector& v);
    static CRect CRect_(const CiRect& r);

    // From the "posi" record of that name, or of that number when name is null; a missing record
    // is an error. A failed load keeps the members.
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name);
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    // A new positioner set up from the record; on failure none (null) and the error.
    [[nodiscard]] static int32_t CreateFromRes(CPositioner*& positioner, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CPositioner*& positioner, CResourceEnv* env, const char* name);
    // The record's storage procedure: swaps offsets 24 to 67 and checks size, tag and version.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

private:
    C2Vector m_dPos;
    C2Vector m_sPos;
    C2Vector m_dSize;
    C2Vector m_sSize;
    C2Vector m_align;
    uint8_t m_fixXSize = 0;
    uint8_t m_fixYSize = 0;
    uint8_t m_fixXPos = 0;
    uint8_t m_fixYPos = 0;
};
