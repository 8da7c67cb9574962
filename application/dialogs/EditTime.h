// The time editor: a working copy of the document clock's frame rate, current time, working range,
// duration, stretch switch, play mode and time display, each time held as hours, minutes, seconds,
// frames and a frame number. Eleven number fields edit the copy (CommitField clamps what they take
// and beeps once); only ApplyToDocument writes it into the clock. The copy shows itself through
// CEditTimeFields: by default the modal dialog of the tree "edit time" of "edittime.dat" it is
// itself, with the eleven fields, three radio groups of check images and "text mode" choosing the
// time of the upper row from menu 555; without resources the copy works unseen. OK writes the copy
// into the clock and tells the windows that show the time; Cancel changes nothing. There is one: the
// constructor records it for the field procedures. Main thread only.
#pragma once

#include "application/dialogs/EditTimeFields.h"
#include "application/dialogs/NumberFields.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"

#include <cstdint>

class CImElement;
class CMenu;
class CTextEdit;
class CTxElement;
class CUIMessage;
class z3dCAnimManager;

class CEditTime : public CUIHostCanvas, public CEditTimeFields {
public:
    static constexpr const char* kTree = "edit time";
    // The popup of the upper row's time: items current time, range start, range end.
    static constexpr int32_t kTimeMenu = 555;
    // Tracks the popup at the point of the window; true with the chosen item's command.
    using FMenuTracker = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, uintptr_t& command);
    // For tests: who answers the popup (null: the menu itself).
    static void SetMenuTracker(FMenuTracker tracker);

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

    // Hidden, with a drop shadow; its own fields show the copy.
    explicit CEditTime(CUICmFunction* cmdFunction = nullptr, CResourceEnv* resEnv = nullptr);
    CEditTime(const CEditTime&) = delete;
    CEditTime& operator=(const CEditTime&) = delete;
    ~CEditTime() override;
    // The editor made last, until it is deleted.
    static CEditTime* Instance();

    // Not owned; null for none.
    void SetFields(CEditTimeFields* fields) { m_pFields = fields; }

    // The tree's error, 6 when an element is missing, 9 when an edit cannot be made; then no edit
    // is left and the next opening tries again.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Set up when needed, the copy loaded from the document, then Open; the first error, else 0.
    [[nodiscard]] int32_t OpenFromDocument();
    // Shown modally with the remembered field focused and its text selected: the focused field the
    // pointer rested over at the last closing, else "text cur hour".
    void Open();
    // Kind 1 only. "edit time" from another group opens it (26, or the first error); hidden, 0. Then
    // its own group: a field's number committed, a check image's radio group, "text mode" the
    // popup, OK and Cancel, each 26.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Hidden: nothing. Otherwise the elements, then the edits that meet the rectangle.
    bool Repaint(const CiRect* rect) override;
    // The popup of menu 555 at the point with the shown time checked; a choice shows that time in
    // the upper row. A menu that cannot be made changes nothing.
    void PickTimeEntry(const C2iVector& at);

    // The dialog's side of the copy.
    void SetFieldText(uint32_t index, const char* text) override;
    void SelectField(uint32_t index) override;
    void ShowModeText(uint32_t index, bool redraw) override;
    void ShowCheck(ECheck check, bool on) override;
    void InvalidateAll() override;

    const CNumberFields& Fields() const { return m_fieldSet; }
    CTextEdit* Edit(uint32_t field) const { return m_fieldSet.Edit(field); }
    CImElement* Check(ECheck check) const { return check < kCheckCount ? m_checks[check] : nullptr; }
    CTxElement* ModeText() const { return m_pModeText; }
    // The field element the next opening focuses; null: "text cur hour".
    static CElement* RememberedField();

    // The field procedures: a press focuses the field; the pointer over the focused field is the
    // I-beam and remembers it; keys as the dialog's fields take them.
    static int32_t FieldButtonDown(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t FieldPointerMove(CElement* self, const C2iVector& point);
    static int32_t FieldKeyDown(CElement* self, CElement*& hit, CPlatformData& data);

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
    [[nodiscard]] int32_t CommitField(const CUIMessage& message, double value);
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
    void Ok_();
    void Cancel_();
    // A message of kind 1 and value 1 of the group "edit time", offered to every window.
    void Broadcast_(const char* name);
    // One check image of its radio group on, the others off, drawn at once.
    void ShowRadio_(ECheck first, uint32_t count, ECheck on);

    CEditTimeFields* m_pFields = nullptr;
    CElement* m_pFirstField = nullptr;
    CImElement* m_checks[kCheckCount] = {};
    CTxElement* m_pModeText = nullptr;
    CTextEditTable m_fields {32};
    // The fields in the order of the table and of the tree.
    CNumberFields m_fieldSet;
};
