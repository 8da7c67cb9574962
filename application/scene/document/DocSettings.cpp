/*
 * Carries a document's settings between three places: the record in memory, its big-endian stored
 * form, and the live clock and render set-up. One field visitor drives both ReadBlock and
 * WriteBlock, so the two directions share a single order. ReadFrom and WriteTo hand the resource
 * work to the settings_io templates, with CDocSetParms naming DocSettingsStorage as the storage
 * procedure. For a save the Take methods fill the record first; after a load the Apply methods
 * push it out.
 */
#include "application/scene/document/DocSettings.h"

#include "application/scene/document/SettingsResource.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The 49 stored words in their stored order; f takes each field by reference.
template<typename D, typename F> void VisitStoredWords(D& d, F&& f)
{
    // Offsets are counted, not written down, so this order has to match SDocSettingsData: fourteen
    // words precede modeWord, which puts it at byte 14 * 4 = 56. Moving a field here shifts the
    // ones after it in documents already stored.
    for (auto& v : d.viewSize)
        f(v);
    for (auto& v : d.renderSize)
        f(v);
    for (auto& v : d.renderRegion)
        f(v);
    for (auto& v : d.renderProgress)
        f(v);
    f(d.modeWord);
    f(d.duration);
    f(d.frameRate);
    f(d.currentTime);
    f(d.rangeStart);
    f(d.rangeEnd);
    f(d.antiAliasing);
    f(d.accelQuality);
    f(d.windowByte);
    f(d.autoKey);
    f(d.timePaletteWord);
    f(d.marksPresent);
    for (auto& v : d.marks)
        f(v);
    f(d.skyWindow);
    f(d.secondSwitch);
    f(d.playMode);
    f(d.displayMode);
    f(d.timeScale);
    f(d.interfaceValues);
    f(d.renderExtras);
    f(d.stochasticSamples);
    f(d.gridSize);
    f(d.modeBit80000);
    f(d.modeBit40000);
    f(d.optimiserCode);
    for (auto& v : d.renderWords)
        f(v);
    f(d.focalDistance);
    f(d.depthOfField);
}

// Goes through memcpy because the stored bytes need not be aligned for a 32-bit read, then turns
// the big-endian word into machine order.
uint32_t LoadBE(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return PelixByteFlip_(v);
}

void StoreBE(uint8_t* p, uint32_t v)
{
    v = PelixByteFlip_(v);
    std::memcpy(p, &v, 4);
}

// Keeps the bit pattern, so a float of 1.0 travels as 0x3F800000 and not as the integer 1.
// bit_cast also rejects, at compile time, a field that is not four bytes wide.
template<typename T> uint32_t AsWord(T value)
{
    return std::bit_cast<uint32_t>(value);
}

template<typename T> T FromWord(uint32_t word)
{
    return std::bit_cast<T>(word);
}

CSpoolSys* SystemOf(const CSuCreation& creation)
{
    return creation.System();
}

} // namespace

CDocSettings::CDocSettings(const CSuCreation& creation)
    : CSubscriber(CSuCreation(SystemOf(creation), 0))
{
}

CDocSettings::CDocSettings(const CSuCreation& creation, const CSuParms& parms)
    : CSubscriber(CSuCreation(SystemOf(creation), 0), parms)
{
}

CDocSettings::~CDocSettings() = default;

void CDocSettings::ReadBlock(const uint8_t* stored)
{
    uint32_t offset = 0;
    VisitStoredWords(m_data, [&](auto& field) {
        field = FromWord<std::remove_reference_t<decltype(field)>>(LoadBE(stored + offset));
        offset += 4;
    });
}

void CDocSettings::WriteBlock(uint8_t* stored) const
{
    uint32_t offset = 0;
    VisitStoredWords(m_data, [&](const auto& field) {
        StoreBE(stored + offset, AsWord(field));
        offset += 4;
    });
}

// Passes 196 field bytes beside the stored size of 416; the two differ because the reserved tail
// is not carried.
bool DocSettingsStorage(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return settings_io::Storage<CDocSettings>(
        block, message, arg, CDocSettings::kFieldBytes, CDocSettings::kDataSize);
}

CDocSetParms::CDocSetParms(bool restore, const CResRef& reference)
    : CSuParms(restore, reference, CSmRef(), DocSettingsStorage, CSpoolSys::SSCFProc, kDefaultPriority)
{
}

int32_t CDocSettings::ReadFrom(CSpoolSys* env)
{
    return settings_io::Read<CDocSettings, CDocSetParms>(env, CDocSetResRef(), *this);
}

int32_t CDocSettings::WriteTo(CResourceEnv* env) const
{
    return settings_io::Write<CDocSettings, CDocSetParms>(env, CDocSetResRef(), *this);
}

// Applying and taking -------------------------------------------------------------------------------

void CDocSettings::ApplyToClock(z3dCAnimManager& clock, bool keepAutoKey) const
{
    // Taken before Reset so that keepAutoKey can restore the clock's own switch afterwards.
    const bool autoKey = clock.AutoKey();
    clock.Reset();
    clock.SetSecondSwitch(m_data.secondSwitch != 0);
    clock.SetPlayMode(m_data.playMode);
    clock.SetDisplayMode(m_data.displayMode);
    static_cast<void>(clock.SetTimeScale(m_data.timeScale));
    static_cast<void>(clock.SetFrameRate(m_data.frameRate));
    const double duration = m_data.duration;
    // A NaN, infinite or negative duration is left out, and the clock keeps the one it has after
    // the reset.
    if (std::isfinite(duration) && duration >= 0)
        clock.SetDuration(&duration);
    const double current = m_data.currentTime;
    clock.SetCurrentTime(&current, false);
    if (std::isfinite(m_data.rangeStart))
        clock.SetRangeStartTime(m_data.rangeStart);
    if (std::isfinite(m_data.rangeEnd))
        clock.SetRangeEndTime(m_data.rangeEnd);
    clock.SetAutoKey(keepAutoKey ? autoKey : m_data.autoKey != 0);
    // Derives the range switch from what the clock now holds, so values skipped above are
    // accounted for. With duration 10, a range of 0 to 10 is whole and gives false; 2 to 10 gives
    // true.
    const bool whole = std::fabs(clock.RangeStartTime()) < 1e-7
        && std::fabs(clock.RangeEndTime() - clock.Duration()) < 1e-7;
    clock.SetRangeSet(!whole);
    if (m_data.marksPresent != 0) {
        for (uint32_t i = 0; i < z3dCAnimManager::kMarkCount; ++i)
            clock.SetMark(i, m_data.marks[i]);
        clock.SetMarkIndex(-1);
    }
}

void CDocSettings::ApplyToRenderSetup(const SRenderSetup& setup) const
{
    C3dRaytraceParm* parms = setup.parms;
    if (parms) {
        parms->m_nQuality = m_data.antiAliasing;
        parms->m_nAccelLevel = m_data.accelQuality;
    }
    // Sets the BSP tree as the fallback for a record without render extras; with them, the last
    // step replaces it by the stored code.
    if (setup.optimiserCode)
        *setup.optimiserCode = C3dRaytraceParm::kBspTree;
    if (setup.env && m_data.modeWord != 0)
        setup.env->m_nFlags = m_data.modeWord;
    if (m_data.renderExtras == 0)
        return;
    if (parms) {
        parms->m_nGoodSamples = m_data.stochasticSamples;
        parms->m_nBestSamples = m_data.gridSize;
        parms->m_nMaxDepth = m_data.renderWords[0];
        parms->m_nShadowSamples = m_data.renderWords[1];
        parms->m_eFocalDistance = m_data.focalDistance;
        parms->m_eAperture = m_data.depthOfField;
    }
    if (setup.env) {
        uint32_t& flags = setup.env->m_nFlags;
        // The two switches win over the mode word copied above: modeWord 0x80001 with both
        // switches at 0 leaves 0x1. When modeWord is 0 they still edit the flags the document
        // already has.
        flags = m_data.modeBit80000 != 0 ? flags | kDocModeBit80000 : flags & ~kDocModeBit80000;
        flags = m_data.modeBit40000 != 0 ? flags | kDocModeBit40000 : flags & ~kDocModeBit40000;
    }
    if (setup.optimiserCode)
        *setup.optimiserCode = m_data.optimiserCode;
}

// Narrows the clock's values to float, the stored width. An end time equal to the duration narrows
// to the same float, which keeps the whole-range test in ApplyToClock meaningful.
void CDocSettings::TakeFromClock(const z3dCAnimManager& clock)
{
    m_data.duration = float(clock.Duration());
    m_data.frameRate = float(clock.FrameRate());
    m_data.currentTime = float(clock.CurrentTime());
    m_data.rangeStart = float(clock.RangeStartTime());
    m_data.rangeEnd = float(clock.RangeEndTime());
    m_data.autoKey = clock.AutoKey() ? 1 : 0;
    m_data.marksPresent = 1;
    for (uint32_t i = 0; i < z3dCAnimManager::kMarkCount; ++i)
        m_data.marks[i] = float(clock.Mark(i));
    m_data.secondSwitch = clock.SecondSwitch() ? 1 : 0;
    m_data.playMode = clock.PlayMode();
    m_data.displayMode = clock.DisplayMode();
    m_data.timeScale = float(clock.TimeScale());
}

// Turns the extras switch on whichever targets are given; a null target leaves its fields as they
// were.
void CDocSettings::TakeFromRenderSetup(const SRenderSetup& setup)
{
    m_data.renderExtras = 1;
    if (const C3dRaytraceParm* parms = setup.parms) {
        m_data.antiAliasing = parms->m_nQuality;
        m_data.accelQuality = parms->m_nAccelLevel;
        m_data.stochasticSamples = parms->m_nGoodSamples;
        m_data.gridSize = parms->m_nBestSamples;
        m_data.renderWords[0] = parms->m_nMaxDepth;
        m_data.renderWords[1] = parms->m_nShadowSamples;
        m_data.focalDistance = float(parms->m_eFocalDistance);
        m_data.depthOfField = float(parms->m_eAperture);
        parms->StoreResumeState(m_data.renderProgress);
    }
    if (setup.env) {
        m_data.modeWord = setup.env->m_nFlags;
        // Both switches come from the word just stored in modeWord, so they agree with it on
        // loading: flags 0xC0000 give 1 and 1.
        m_data.modeBit80000 = (setup.env->m_nFlags & kDocModeBit80000) != 0 ? 1 : 0;
        m_data.modeBit40000 = (setup.env->m_nFlags & kDocModeBit40000) != 0 ? 1 : 0;
    }
    if (setup.optimiserCode)
        m_data.optimiserCode = *setup.optimiserCode;
}
