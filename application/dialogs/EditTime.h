// The time editor: a working copy of the document clock's frame rate, current time, working range,
// duration, stretch switch, play mode and time display, each time held as hours, minutes, seconds,
// frames and a frame number. Eleven number fields edit the copy (CommitField clamps what they take
// and beeps once); only ApplyToDocument writes it into the clock. The dialog reaches its fields
// through CEditTimeFields; without one the copy works unseen. Main thread only.
#pragma once

#include "application/dialogs/EditTimeFields.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CUIMessage;
class z3dCAnimManager;

class CEditTime : public CBaseObject {
public:
    // One time split into parts.
    struct STimeEntry {
        int32_t m_hours = 0;
        int32_t m_minutes = 0; // 0-59 after the hours
        int32_t m_seconds = 0; // 0-59 after the minutes
        int32_t m_frames = 0; // after the whole seconds
        int32_t m_frameNumber = 0; // the time as a frame; for the duration its length in frames
    };

    // The number fields, in the order of the dialog's table of edits.
    enum EField : uint32_t {
        kFieldCurHour,
        kFieldCurMinute,
        kFieldCurSecond,
        kFieldCurFrame,
        kFieldCurNumber,
        kFieldFps,
        kFieldDurHour,
        kFieldDurMinute,
        kFieldDurSecond,
        kFieldDurFrame,
        kFieldDurNumber,
        kFieldCount
    };
    // The time the upper row of fields (0-4) shows and edits; any other value shows the current time.
    enum EShown : uint32_t { kShowCurrent = 0, kShowRangeStart = 1, kShowRangeEnd = 2 };

    // The element name of a field; null outside the eleven.
    static const char* FieldName(uint32_t field);
    // The field of that element name, -1 for none.
    static int32_t FieldIndex(const char* name);
    // Minutes, seconds and frames are written with two digits.
    static bool TakesLeadingZero(uint32_t field);

    CEditTime() = default;
    CEditTime(const CEditTime&) = delete;
    CEditTime& operator=(const CEditTime&) = delete;
    ~CEditTime() override = default;

    // Not owned; null for none.
    void SetFields(CEditTimeFields* fields) { m_pFields = fields; }

    // 3600 h + 60 m + s + frames / m_frameRate.
    double EntrySeconds(const STimeEntry& entry) const;
    // The parts of a time at m_frameRate, none negative; frames restart at each whole second, so a
    // time made of whole seconds and whole frames of 1 / rate gives its own parts back, at fractional
    // rates too. Negative and non-numeric times give 0; hours stop at the 32-bit limit.
    void SplitSeconds(double seconds, int32_t& hours, int32_t& minutes, int32_t& secs, int32_t& frames) const;
    // The number as text into a field, then the whole text selected: two decimals when the
    // single-precision value is more than 0.001 from a whole number, else the whole number, with a
    // leading zero below 10 when asked. Nothing outside the eleven fields or without fields.
    void ShowFieldValue(uint32_t field, double value, bool leadingZero);
    // Makes which the time of the upper row and shows it there, with text which of "text mode".
    void ShowTimeEntry(uint32_t which, bool redraw);
    // Every value of the copy into the fields and the check images; the dialog is redrawn.
    void RefreshFields();

    // The copy from the current document's clock, then RefreshFields; 0, or 15 without a document
    // (nothing changes).
    [[nodiscard]] int32_t LoadFromDocument();
    // A number entered into the field the message's element names: outside the field's bounds it is
    // held to them, written back and announced by one beep; the parts, frame numbers and fields that
    // follow from it are updated. A name of no field changes nothing. 0.
    int32_t CommitField(const CUIMessage& message, double value);
    // The copy into the current document's clock; the document window's movie preview is marked out
    // of date when a time or the rate changed. 0, or 15 without a document (nothing changes).
    [[nodiscard]] int32_t ApplyToDocument();

    // The working copy, read and written by the dialog.
    double m_frameRate = 15.0; // frames per second
    STimeEntry m_current;
    STimeEntry m_rangeStart;
    STimeEntry m_rangeEnd;
    STimeEntry m_duration;
    uint8_t m_stretch = 0; // 1: a new duration rescales the animation; 0: it crops or extends it
    uint8_t m_showTime = 1; // 1: hours:minutes:seconds.frames; 0: frame numbers
    int32_t m_playMode = 0; // 0 once, 1 repeat, 2 back and forth
    uint32_t m_shownEntry = kShowCurrent; // kept from one opening to the next

private:
    STimeEntry& ShownEntry_();
    EShown Shown_() const;
    // The entry's frame number from its parts: trunc(seconds × rate + 0.0005), as the clock counts.
    int32_t FrameNumberOf_(const STimeEntry& entry) const;
    // The entry's parts from seconds.
    void Split_(double seconds, STimeEntry& entry) const;
    // The first count of an entry's parts and frame number into consecutive fields from first.
    void ShowEntry_(const STimeEntry& entry, uint32_t first, uint32_t count = 5);
    void ShowChecks_();
    void CommitFrameRate_(double rate);
    void Load_(const z3dCAnimManager& clock);
    // True when a time or the rate changed.
    bool Apply_(z3dCAnimManager& clock) const;

    CEditTimeFields* m_pFields = nullptr;
};
