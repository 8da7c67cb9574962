// What a scene document stores beside its objects: the view and render image sizes and region, the
// render options, the document mode word and the animation clock's settings. The data lives in the
// record itself (not in the spool block, which stays empty); the storage procedure turns it into the
// 416-byte stored form of the resource "telmodocset" and back, as the spool block's persistency
// record: the 49 words of bytes 0-195 big-endian, bytes 196-415 neither written nor read.
#pragma once

#include "framework/spool/ResRef.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstddef>
#include <cstdint>

class C3dEnvParm;
class C3dRaytraceParm;
class CResourceEnv;
class CSpoolSys;
class CSuCreation;
class z3dCAnimManager;

// The record in the machine's byte order; each field at the offset it has in the stored form.
struct SDocSettingsData {
    int32_t viewSize[2] = {}; // width, height
    int32_t renderSize[2] = {}; // width, height in pixels
    int32_t renderRegion[4] = {}; // top, left, bottom, right; empty when left == right or top == bottom
    int32_t renderProgress[6] = {}; // the render parameters' resume state
    uint32_t modeWord = 0; // the document mode word; 0 leaves the document's word on load
    float duration = 0; // seconds
    float frameRate = 0;
    float currentTime = 0; // seconds
    float rangeStart = 0; // seconds
    float rangeEnd = 0; // seconds
    int32_t antiAliasing = 0; // the render parameters' quality, 0-4
    int32_t accelQuality = 0; // 0-2
    int32_t windowByte = 0;
    int32_t autoKey = 0; // switch
    int32_t timePaletteWord = 0;
    int32_t marksPresent = 0; // switch: marks holds the clock's marks
    float marks[7] = {};
    int32_t skyWindow = 0;
    int32_t secondSwitch = 0;
    int32_t playMode = 0;
    int32_t displayMode = 0;
    float timeScale = 0;
    uint32_t interfaceValues = 0; // (first << 16) | (second << 8) | third, carried only
    int32_t renderExtras = 0; // switch: the fields from stochasticSamples on are valid
    int32_t stochasticSamples = 0; // samples of anti-aliasing option 2
    int32_t gridSize = 0; // grid side of anti-aliasing option 4
    int32_t modeBit80000 = 0; // switch
    int32_t modeBit40000 = 0; // switch
    uint32_t optimiserCode = 0; // 'bspT' or 'grid'
    int32_t renderWords[2] = {}; // the render parameters' ray depth and area-light samples
    float focalDistance = 0;
    float depthOfField = 0; // the lens size
    uint8_t reserved[220] = {};
};

// The render set-up a record is copied into and taken from.
struct SRenderSetup {
    C3dRaytraceParm* parms = nullptr;
    C3dEnvParm* env = nullptr; // its flag word is the document mode word
    uint32_t* optimiserCode = nullptr;
};

class CDocSettings : public CSubscriber {
public:
    static constexpr const char* kResTypeName = "telmodocset";
    static constexpr int32_t kResId = 0;
    static constexpr uint32_t kDataSize = 416;
    static constexpr uint32_t kStoredWords = 49;
    static constexpr uint32_t kFieldBytes = 4 * kStoredWords;
    static constexpr uint32_t kDocModeBit80000 = 0x80000;
    static constexpr uint32_t kDocModeBit40000 = 0x40000;

    // A record in the creation's system (its size is ignored: the block carries no data), cleared.
    explicit CDocSettings(const CSuCreation& creation);
    // The same, subscribing at once with parms.
    CDocSettings(const CSuCreation& creation, const CSuParms& parms);
    CDocSettings(const CDocSettings&) = delete;
    CDocSettings& operator=(const CDocSettings&) = delete;
    ~CDocSettings() override;

    SDocSettingsData& Data() { return m_data; }
    const SDocSettingsData& Data() const { return m_data; }
    // All 416 bytes of other's record.
    void CopyData(const CDocSettings& other) { m_data = other.m_data; }

    // The stored form: kFieldBytes bytes of stored are read or written, word by word.
    void ReadBlock(const uint8_t* stored);
    void WriteBlock(uint8_t* stored) const;

    // Reads the resource of env into this record through a temporary one: 16 when env is not a
    // valid spool system, 14 when it is no resource environment, 9 when the temporary cannot be
    // made, 13 when it is not valid, else the subscription's error (6 for a missing resource, 2 for
    // a stored form of another size). This record changes only on success.
    [[nodiscard]] int32_t ReadFrom(CSpoolSys* env);
    // Stores this record as the resource of env, replacing one already there; a resource made here
    // is removed again on failure.
    [[nodiscard]] int32_t WriteTo(CResourceEnv* env) const;

    // Applies a read record to the clock: reset, the switches and modes, rate, duration, current
    // time and range; the auto-key switch unless keepAutoKey; the range-set switch; the marks when
    // present (mark index -1). Values that are not finite, a rate the clock refuses and a time
    // scale that is not positive keep what the reset gave.
    void ApplyToClock(z3dCAnimManager& clock, bool keepAutoKey) const;
    // Copies the record into the render set-up: quality, optimisation level, optimiser 'bspT', a
    // mode word that is not 0; with the render extras also the sample counts, the two mode bits, the
    // optimiser code, the two render words and the depth of field. Fields of a null target stay.
    void ApplyToRenderSetup(const SRenderSetup& setup) const;
    // What a save stores: the clock's settings and marks (marks present), and the render set-up
    // with the render extras.
    void TakeFromClock(const z3dCAnimManager& clock);
    void TakeFromRenderSetup(const SRenderSetup& setup);

private:
    SDocSettingsData m_data;
};

static_assert(sizeof(SDocSettingsData) == CDocSettings::kDataSize);
static_assert(offsetof(SDocSettingsData, modeWord) == 56);
static_assert(offsetof(SDocSettingsData, antiAliasing) == 80);
static_assert(offsetof(SDocSettingsData, marks) == 104);
static_assert(offsetof(SDocSettingsData, renderExtras) == 156);
static_assert(offsetof(SDocSettingsData, depthOfField) == 192);

// Messages 8 (the stored form into the record), 9 (the record into the stored form) and 10 (the
// stored size); anything else the framework's default handling.
bool DocSettingsStorage(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

class CDocSetResRef : public CResRef {
public:
    CDocSetResRef()
        : CResRef(CDocSettings::kResTypeName, CDocSettings::kResId)
    {
    }
};

class CDocSetParms : public CSuParms {
public:
    explicit CDocSetParms(bool restore, const CResRef& reference = CDocSetResRef());
};
