/*
 * Exercises the time editor's arithmetic and its exchange with an animation clock, for the most
 * part without a dialog. LoadFromDocument splits the clock's times into entries, CommitField puts
 * one typed number into an entry, and ApplyToDocument composes the entries back into the clock.
 * What the editor would show goes through the CEditTimeFields interface, where StringFields keeps
 * it as strings and flags to compare. The clock is reached through C3dCurrentDocument, so the
 * fixture puts its own there and restores the earlier one. The last test needs a document window,
 * because the movie preview belongs to it.
 */
#include "application/dialogs/EditTime.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace {

using Entry = CEditTime::STimeEntry;

// The dialog's fields as strings.
class StringFields : public CEditTimeFields {
public:
    // New text clears the selected flag, so a field counts as selected just when SelectField comes
    // after its text. The assertion returns early on a bad index, which keeps the array from being
    // written outside its bounds.
    void SetFieldText(uint32_t index, const char* text) override
    {
        ASSERT_LT(index, CEditTime::kFieldCount);
        texts[index] = text;
        selected[index] = false;
    }
    void SelectField(uint32_t index) override
    {
        ASSERT_LT(index, CEditTime::kFieldCount);
        selected[index] = true;
    }
    // Keeps the last index and whether a redraw was asked for: choosing a time asks for one,
    // loading leaves it to InvalidateAll.
    void ShowModeText(uint32_t index, bool redraw) override
    {
        modeText = index;
        modeRedrawn = redraw;
    }
    void ShowCheck(ECheck check, bool on) override
    {
        ASSERT_LT(check, kCheckCount);
        checks[check] = on ? 1 : 0;
    }
    void InvalidateAll() override { ++invalidations; }

    std::array<std::string, CEditTime::kFieldCount> texts;
    std::array<bool, CEditTime::kFieldCount> selected {};
    // A value that no mode text has, so a call that was not made shows up in a comparison.
    uint32_t modeText = 99;
    bool modeRedrawn = false;
    // -1 means the check was never set, which differs from being set to off.
    std::array<int, kCheckCount> checks {-1, -1, -1, -1, -1, -1, -1};
    int invalidations = 0;
};

// Turns an entry into hours, minutes, seconds, frames and frame number, so that a test compares
// and prints it as one value.
std::array<int32_t, 5> Parts(const Entry& e)
{
    return {e.m_hours, e.m_minutes, e.m_seconds, e.m_frames, e.m_frameNumber};
}

// The frame number n is stored as given and not worked out from the parts. Some tests pass 0 where
// just the parts matter.
Entry MakeEntry(int32_t h, int32_t m, int32_t s, int32_t f, int32_t n)
{
    Entry e;
    e.m_hours = h;
    e.m_minutes = m;
    e.m_seconds = s;
    e.m_frames = f;
    e.m_frameNumber = n;
    return e;
}

// The editor on a clock of its own made the current document's.
class EditTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The current document's clock is global. The earlier pointer is kept for TearDown,
        // because this clock dies with the fixture.
        m_savedClock = C3dCurrentDocument::Clock();
        C3dCurrentDocument::SetClock(&clock);
        // The editor writes to the fields through this pointer. They are declared before it, so
        // they are destroyed after it.
        edit.SetFields(&fields);
    }
    void TearDown() override { C3dCurrentDocument::SetClock(m_savedClock); }

    void SetRate(double rate) { ASSERT_EQ(clock.SetFrameRate(rate), kErrNone); }
    // The setters for duration and current time take a pointer, so the by-value parameter gives
    // them an address that is valid for the call.
    void SetDuration(double seconds) { clock.SetDuration(&seconds); }
    void SetCurrent(double seconds) { clock.SetCurrentTime(&seconds, false); }
    // The number typed into a field, as the field's key handling sends it; the beeps it caused.
    uint32_t Type(uint32_t field, double value)
    {
        // The counter runs on through the whole test program, so the difference is what this one
        // commit caused. The commit gets the number alone; nothing is written to fields.texts
        // unless the editor does it.
        const uint32_t before = px::BeepCount();
        const CUIMessage message(
            CUIMessage::kCommand, CEditTime::FieldName(field), "text edit", "edit time", 0);
        EXPECT_EQ(edit.CommitField(message, value), kErrNone);
        return px::BeepCount() - before;
    }

    z3dCAnimManager clock;
    StringFields fields;
    CEditTime edit;

private:
    z3dCAnimManager* m_savedClock = nullptr;
};

// Splitting ------------------------------------------------------------------------------------------

struct SplitCase {
    double rate;
    double seconds;
    // Hours, minutes, seconds and frames, in the order of SplitSeconds' outputs.
    std::array<int32_t, 4> parts;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.seconds << " s at " << c.rate << " fps";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(EditTimeTest, SplitGivesHoursMinutesSecondsAndFrames)
{
    // In the first row 7322.5 is 2 x 3600 + 2 x 60 + 2.5, and half a second at 10 fps is 5 frames.
    // At 30 fps, 1.99 leaves 29.7 frames, cut to 29, while 1.99999 leaves 29.9997 and counts as
    // second 2. Negative and NaN times give zeros, and 1e300 stops at the largest int32_t of hours
    // with the other parts 0.
    for (const SplitCase& c :
        {SplitCase {10, 7322.5, {2, 2, 2, 5}}, SplitCase {30, 3599, {0, 59, 59, 0}},
            SplitCase {25, 2.4, {0, 0, 2, 10}},
            // Within the clock's tolerance of the next second: that second, never a frame equal to the rate.
            SplitCase {30, 1.99999, {0, 0, 2, 0}}, SplitCase {30, 1.99, {0, 0, 1, 29}},
            SplitCase {25, -3, {0, 0, 0, 0}}, SplitCase {25, kNaN, {0, 0, 0, 0}},
            // Rates below 1 that a document can hold: whole seconds, no division by a zero rate.
            SplitCase {0.5, 7.25, {0, 0, 7, 0}}, SplitCase {0.2, 3600.5, {1, 0, 0, 0}},
            SplitCase {29.97, 3 + 10 / 29.97, {0, 0, 3, 10}}, SplitCase {30, 1e300, {2147483647, 0, 0, 0}}}) {
        SCOPED_TRACE(testing::PrintToString(c));
        // Set directly, which gets round the lower bound of 1 that CommitField keeps, so rates
        // such as 0.5 can be tried.
        edit.m_frameRate = c.rate;
        std::array<int32_t, 4> parts {};
        edit.SplitSeconds(c.seconds, parts[0], parts[1], parts[2], parts[3]);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST_F(EditTimeTest, EveryFrameComposesBackToItsTime)
{
    // At whole rates the clock's frames n / rate; at a fractional rate the dialog's own times, whole
    // seconds and frames of 1 / rate.
    for (const int32_t rate : {1, 7, 24, 25, 30, 60, 999}) {
        edit.m_frameRate = rate;
        // Steps of 37 sample the range instead of testing each frame. At 1 fps it reaches about
        // 111 hours, more than an hour field accepts, so splitting must not stop at 99.
        for (int32_t n = 0; n < 400000; n += 37) {
            Entry e;
            edit.SplitSeconds(n / double(rate), e.m_hours, e.m_minutes, e.m_seconds, e.m_frames);
            ASSERT_LT(e.m_frames, rate);
            // Whole numbers, so this must be exact. At 24 fps frame 37 splits into 1 second and 13
            // frames, and 24 + 13 is 37 again.
            ASSERT_EQ((3600 * e.m_hours + 60 * e.m_minutes + e.m_seconds) * rate + e.m_frames, n)
                << n << " at " << rate;
            // The composed time is allowed a tiny difference, because n / rate and seconds plus
            // frames / rate may round differently.
            ASSERT_NEAR(edit.EntrySeconds(e), n / double(rate), 1e-9);
        }
    }
    edit.m_frameRate = 29.97;
    for (int32_t s = 0; s < 200; s += 3)
        for (int32_t f = 0; f < 30; ++f) {
            // Built as whole seconds plus frames / rate, the form in which the dialog composes a
            // time, so exact equality can be asked for below.
            const double t = s + f / 29.97;
            Entry e;
            edit.SplitSeconds(t, e.m_hours, e.m_minutes, e.m_seconds, e.m_frames);
            ASSERT_EQ(edit.EntrySeconds(e), t) << s << " s " << f << " frames";
        }
}

// Showing --------------------------------------------------------------------------------------------

struct FormatCase {
    // A number for one field and the text it must be shown as.
    uint32_t field;
    double value;
    const char* text;
};

TEST_F(EditTimeTest, AFieldValueIsWrittenInItsFormatAndSelected)
{
    // A value that is whole to two decimals is written without them, so 3.0004 gives "3", while
    // 2.5 gives "2.50". The zero in front depends on the field: 4 is "04" for frames and "4" for
    // hours.
    for (const FormatCase& c : {FormatCase {CEditTime::kFieldFps, 2.5, "2.50"},
             FormatCase {CEditTime::kFieldFps, 3.0004, "3"}, FormatCase {CEditTime::kFieldCurFrame, 4, "04"},
             FormatCase {CEditTime::kFieldCurHour, 4, "4"}, FormatCase {CEditTime::kFieldDurMinute, 0, "00"},
             FormatCase {CEditTime::kFieldDurSecond, 12, "12"},
             FormatCase {CEditTime::kFieldCurNumber, 99999, "99999"},
             FormatCase {CEditTime::kFieldFps, 29.97, "29.97"}}) {
        SCOPED_TRACE(testing::Message() << c.value << " in field " << c.field);
        // Cleared first, so that the flag checked below comes from this call and not from an
        // earlier row with the same field.
        fields.selected[c.field] = false;
        edit.ShowFieldValue(c.field, c.value, CEditTime::TakesLeadingZero(c.field));
        EXPECT_EQ(fields.texts[c.field], c.text);
        EXPECT_TRUE(fields.selected[c.field]);
    }
}

TEST_F(EditTimeTest, AValueForNoFieldShowsNothing)
{
    // kFieldCount is one past the last field. Were it passed on, the assertion in StringFields
    // would fail the test.
    edit.ShowFieldValue(CEditTime::kFieldCount, 5, false);
    for (const std::string& text : fields.texts)
        EXPECT_TRUE(text.empty());
    // This editor has no fields attached, so showing and refreshing must get by without them.
    CEditTime unseen;
    unseen.ShowFieldValue(0, 5, false);
    unseen.RefreshFields();
}

TEST_F(EditTimeTest, LoadingShowsTheClockInEveryField)
{
    SetRate(30);
    SetDuration(90);
    SetCurrent(3725.5);
    clock.SetRangeStartTime(1.5);
    clock.SetRangeEndTime(80);
    clock.SetSecondSwitch(true);
    clock.SetPlayMode(z3dCAnimManager::kPlayPingPong);
    ASSERT_EQ(edit.LoadFromDocument(), kErrNone);

    // 3725.5 seconds are 1 h 2 min 5.5 s, and half a second is 15 frames at 30 fps; 3725 x 30 + 15
    // is 111765. That is above the 99999 accepted from typing, so loading does not hold the number
    // to it.
    EXPECT_EQ(Parts(edit.m_current), (std::array<int32_t, 5> {1, 2, 5, 15, 111765}));
    EXPECT_EQ(Parts(edit.m_rangeStart), (std::array<int32_t, 5> {0, 0, 1, 15, 45}));
    EXPECT_EQ(Parts(edit.m_rangeEnd), (std::array<int32_t, 5> {0, 1, 20, 0, 2400}));
    EXPECT_EQ(Parts(edit.m_duration), (std::array<int32_t, 5> {0, 1, 30, 0, 2700}));
    // The upper row shows the current time at first; the two range times are loaded into their
    // entries but are not in any field.
    EXPECT_EQ(fields.texts,
        (std::array<std::string, CEditTime::kFieldCount> {
            "1", "02", "05", "15", "111765", "30", "0", "01", "30", "00", "2700"}));
    EXPECT_EQ(fields.modeText, 0u);
    // Scale from the second switch, pendulum from ping-pong, and time from the display mode.
    EXPECT_EQ(fields.checks, (std::array<int, 7> {1, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(fields.invalidations, 1);

    // The upper row keeps its time from one opening to the next.
    edit.ShowTimeEntry(CEditTime::kShowRangeStart, true);
    // The range start is the second of the three times, hence index 1.
    EXPECT_EQ(fields.modeText, 1u);
    EXPECT_TRUE(fields.modeRedrawn);
    clock.SetDisplayMode(z3dCAnimManager::kDisplayMinutes);
    clock.SetSecondSwitch(false);
    clock.SetPlayMode(z3dCAnimManager::kPlayWrap);
    ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
    EXPECT_EQ(edit.m_shownEntry, uint32_t(CEditTime::kShowRangeStart));
    // The row is filled again from the clock, with the range start of 1.5 seconds: "01" in the
    // seconds and 45 as its frame number.
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurSecond], "01");
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurNumber], "45");
    EXPECT_FALSE(fields.modeRedrawn);
    // The other choice in each group: crop, repeat, and frames, which is also what a display in
    // minutes turns into.
    EXPECT_EQ(fields.checks, (std::array<int, 7> {0, 1, 0, 1, 0, 0, 1}));
}

// Entering values ------------------------------------------------------------------------------------

TEST_F(EditTimeTest, AFrameNumberSplitsIntoTheShownTime)
{
    edit.m_frameRate = 25;
    edit.m_current = MakeEntry(0, 3, 4, 5, 4630);
    edit.ShowTimeEntry(CEditTime::kShowRangeStart, false);
    // Written by hand because Type does not touch the texts; the check further down sees whether
    // the commit left "60" there.
    fields.texts[CEditTime::kFieldCurNumber] = "60";
    EXPECT_EQ(Type(CEditTime::kFieldCurNumber, 60), 0u);
    // 60 frames at 25 fps are 2 whole seconds, 50 frames, with 10 left over. The commit goes to
    // the range start, as that is the time shown.
    EXPECT_EQ(Parts(edit.m_rangeStart), (std::array<int32_t, 5> {0, 0, 2, 10, 60}));
    EXPECT_EQ(fields.texts[1], "00");
    EXPECT_EQ(fields.texts[2], "02");
    EXPECT_EQ(fields.texts[3], "10");
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurNumber], "60");
    // The time that is not shown must stay as it was.
    EXPECT_EQ(Parts(edit.m_current), (std::array<int32_t, 5> {0, 3, 4, 5, 4630}));
}

TEST_F(EditTimeTest, APartGivesItsFrameNumber)
{
    // 8 s 5 frames at 7 fps is frame 61, although (8 + 5 / 7) x 7 falls just below 61.
    edit.m_frameRate = 7;
    edit.m_current = MakeEntry(0, 0, 8, 0, 56);
    EXPECT_EQ(Type(CEditTime::kFieldCurFrame, 5), 0u);
    EXPECT_EQ(edit.m_current.m_frameNumber, 61);
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurNumber], "61");
    EXPECT_EQ(Type(CEditTime::kFieldDurHour, 1), 0u);
    // The lower row works the same way: one hour is 3600 seconds, and 3600 x 7 gives 25200.
    EXPECT_EQ(edit.m_duration.m_frameNumber, 25200);
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurNumber], "25200");
}

// One number typed into a field at a given rate, with the value that must be stored and the text
// that must be written back.
struct BoundCase {
    uint32_t field;
    double rate;
    double typed;
    double stored;
    const char* written; // null: the typed text stays
};

void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << c.typed << " in field " << c.field << " at " << c.rate << " fps";
}

// The current frame may go up to the rate less one, 24 at 25 fps, but the duration's frame up to
// the rate itself. At 0.5 fps no frame is left, so 1 becomes 0. A -0.5 is held and beeped although
// it would cut to 0, while 4.7 is stored as 4 with its text left alone. NaN goes to the lower
// bound.
const BoundCase kBoundCases[] = {BoundCase {CEditTime::kFieldCurHour, 25, 100, 99, "99"},
    BoundCase {CEditTime::kFieldDurHour, 25, 99, 99, nullptr},
    BoundCase {CEditTime::kFieldCurSecond, 25, -3, 0, "00"},
    BoundCase {CEditTime::kFieldDurSecond, 25, -0.5, 0, "00"},
    BoundCase {CEditTime::kFieldDurMinute, 25, 60, 59, "59"},
    BoundCase {CEditTime::kFieldCurMinute, 25, 59, 59, nullptr},
    BoundCase {CEditTime::kFieldCurFrame, 25, 24, 24, nullptr},
    BoundCase {CEditTime::kFieldCurFrame, 25, 25, 24, "24"},
    BoundCase {CEditTime::kFieldDurFrame, 25, 25, 25, nullptr},
    BoundCase {CEditTime::kFieldDurFrame, 25, 26, 25, "25"},
    BoundCase {CEditTime::kFieldCurNumber, 25, 100000, 99999, "99999"},
    BoundCase {CEditTime::kFieldDurNumber, 25, 4.7, 4, nullptr},
    BoundCase {CEditTime::kFieldFps, 25, 1000, 999, "999"}, BoundCase {CEditTime::kFieldFps, 25, 0, 1, "1"},
    BoundCase {CEditTime::kFieldFps, 25, 24.5, 24.5, nullptr},
    BoundCase {CEditTime::kFieldCurFrame, 0.5, 1, 0, "00"},
    BoundCase {CEditTime::kFieldFps, 25, kNaN, 1, "1"}};

TEST_F(EditTimeTest, AValueOutsideItsBoundsIsHeldWrittenBackAndBeepedOnce)
{
    // The rows share one editor, so entries keep what earlier rows stored. Each row therefore sets
    // its rate again and looks just at its own field.
    for (const BoundCase& c : kBoundCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        edit.m_frameRate = c.rate;
        // A marker: if it is still there after the commit, the editor did not write the field.
        fields.texts[c.field] = "typed";
        EXPECT_EQ(Type(c.field, c.typed), c.written ? 1u : 0u);
        // Listed in the order of the field indexes, so that values[c.field] finds what the commit
        // stored.
        const std::array<double, CEditTime::kFieldCount> values {double(edit.m_current.m_hours),
            double(edit.m_current.m_minutes), double(edit.m_current.m_seconds),
            double(edit.m_current.m_frames), double(edit.m_current.m_frameNumber), edit.m_frameRate,
            double(edit.m_duration.m_hours), double(edit.m_duration.m_minutes),
            double(edit.m_duration.m_seconds), double(edit.m_duration.m_frames),
            double(edit.m_duration.m_frameNumber)};
        EXPECT_EQ(values[c.field], c.stored);
        EXPECT_EQ(fields.texts[c.field], c.written ? c.written : "typed");
    }
}

TEST_F(EditTimeTest, ANewFrameRateRecountsTheFrameNumbersAtOnce)
{
    edit.m_frameRate = 25;
    edit.m_current = MakeEntry(0, 0, 2, 3, 53);
    edit.m_duration = MakeEntry(0, 0, 10, 5, 255);
    EXPECT_EQ(Type(CEditTime::kFieldFps, 1000), 1u);
    EXPECT_EQ(edit.m_frameRate, 999);
    // The parts stay and are counted at the new rate, which is 999 after the limit: 2 x 999 + 3 is
    // 2001, and 10 x 999 + 5 is 9995.
    EXPECT_EQ(edit.m_current.m_frameNumber, 2001);
    EXPECT_EQ(edit.m_duration.m_frameNumber, 9995);
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurNumber], "2001");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurNumber], "9995");

    // Frame parts above a lower rate come down to it first, so the numbers match the parts.
    edit.m_current = MakeEntry(0, 0, 2, 24, 74);
    edit.m_duration = MakeEntry(0, 0, 10, 20, 270);
    EXPECT_EQ(Type(CEditTime::kFieldFps, 10), 0u);
    // 24 and 20 frames both come down to 10, so the numbers are 2 x 10 + 10 = 30 and 10 x 10 + 10
    // = 110. Frames left at 24 would have given 44.
    EXPECT_EQ(Parts(edit.m_current), (std::array<int32_t, 5> {0, 0, 2, 10, 30}));
    EXPECT_EQ(Parts(edit.m_duration), (std::array<int32_t, 5> {0, 0, 10, 10, 110}));
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurFrame], "10");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurFrame], "10");

    // With another time in the upper row its fields stay as they are.
    edit.ShowTimeEntry(CEditTime::kShowRangeEnd, false);
    fields.texts[CEditTime::kFieldCurNumber] = "kept";
    EXPECT_EQ(Type(CEditTime::kFieldFps, 20), 0u);
    // The hidden current time is still counted again, 2 x 20 + 10 = 50, even though the upper
    // row's text keeps its marker.
    EXPECT_EQ(edit.m_current.m_frameNumber, 50);
    EXPECT_EQ(fields.texts[CEditTime::kFieldCurNumber], "kept");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurNumber], "210");
}

TEST_F(EditTimeTest, ARangeEndPastTheDurationByFrameNumberLengthensIt)
{
    edit.m_frameRate = 25;
    edit.m_duration = MakeEntry(0, 0, 4, 0, 100);
    // With the range end in the upper row, a number typed into that row's fields goes to the range
    // end.
    edit.ShowTimeEntry(CEditTime::kShowRangeEnd, false);
    EXPECT_EQ(Type(CEditTime::kFieldCurNumber, 150), 0u);
    EXPECT_EQ(Parts(edit.m_rangeEnd), (std::array<int32_t, 5> {0, 0, 6, 0, 150}));
    // 150 frames are 6 seconds, past the duration of 4, so the duration takes over the same parts
    // and its fields are shown again.
    EXPECT_EQ(Parts(edit.m_duration), (std::array<int32_t, 5> {0, 0, 6, 0, 150}));
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurSecond], "06");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurNumber], "150");

    // The same end through its seconds, or a larger frame number of another time, leaves it.
    edit.m_duration = MakeEntry(0, 0, 4, 0, 100);
    edit.m_rangeEnd = Entry();
    // 6 seconds give the same frame 150, but a part leaves the duration alone; it grows for the
    // range end's frame number.
    EXPECT_EQ(Type(CEditTime::kFieldCurSecond, 6), 0u);
    EXPECT_EQ(edit.m_rangeEnd.m_frameNumber, 150);
    edit.ShowTimeEntry(CEditTime::kShowRangeStart, false);
    EXPECT_EQ(Type(CEditTime::kFieldCurNumber, 200), 0u);
    EXPECT_EQ(Parts(edit.m_duration), (std::array<int32_t, 5> {0, 0, 4, 0, 100}));
}

TEST_F(EditTimeTest, AFrameCountSplitsIntoTheDuration)
{
    edit.m_frameRate = 30;
    EXPECT_EQ(Type(CEditTime::kFieldDurNumber, 111765), 1u);
    // 111765 is held to 99999 with one beep, and the parts come from the held number: 3333 seconds
    // are 55 min 33 s and use 99990 frames, which leaves 9.
    EXPECT_EQ(Parts(edit.m_duration), (std::array<int32_t, 5> {0, 55, 33, 9, 99999}));
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurHour], "0");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurMinute], "55");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurFrame], "09");
    EXPECT_EQ(fields.texts[CEditTime::kFieldDurNumber], "99999");
}

TEST_F(EditTimeTest, AMessageNamingNoFieldChangesNothing)
{
    edit.m_frameRate = 25;
    edit.m_current = MakeEntry(1, 2, 3, 4, 93179);
    fields.texts.fill("typed");
    const uint32_t before = px::BeepCount();
    // Names of other elements, an empty name and one that is a letter too long: a field is found
    // by its exact name.
    for (const char* name : {"text mode", "check scale", "", "text cur hours"}) {
        const CUIMessage message(CUIMessage::kCommand, name, "text edit", "edit time", 0);
        // 1000 is above the limit of most fields, so a name taken for one of those would give
        // itself away by a beep as well as by a changed value.
        EXPECT_EQ(edit.CommitField(message, 1000), kErrNone);
    }
    EXPECT_EQ(px::BeepCount(), before);
    EXPECT_EQ(edit.m_frameRate, 25);
    EXPECT_EQ(Parts(edit.m_current), (std::array<int32_t, 5> {1, 2, 3, 4, 93179}));
    EXPECT_EQ(Parts(edit.m_duration), (std::array<int32_t, 5> {}));
    for (const std::string& text : fields.texts)
        EXPECT_EQ(text, "typed");
}

// Applying -------------------------------------------------------------------------------------------

TEST_F(EditTimeTest, AWholeRangeFollowsANewDuration)
{
    for (const uint8_t stretch : {0, 1}) {
        // Both rounds use the same clock, so it is put back to its start before each.
        clock.Reset();
        SetRate(25);
        SetDuration(10);
        // The range from 0 to 10 covers the whole duration. That is what makes it follow the new
        // duration below.
        clock.SetRangeEndTime(10);
        ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
        edit.m_stretch = stretch;
        edit.m_duration = MakeEntry(0, 0, 20, 0, 500);
        ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
        EXPECT_EQ(clock.Duration(), 20) << int(stretch);
        EXPECT_EQ(clock.RangeStartTime(), 0);
        // The editor's own range end still says 10 seconds; the clock gets 20 because the range
        // was whole when it was loaded.
        EXPECT_EQ(clock.RangeEndTime(), 20);
        EXPECT_EQ(clock.RangeEndFrame(), 500u);
        // A range that covers everything does not count as set.
        EXPECT_FALSE(clock.RangeSet());
        EXPECT_EQ(clock.SecondSwitch(), stretch != 0);
    }
}

TEST_F(EditTimeTest, TheRangeIsBroughtInsideTheDuration)
{
    struct Case {
        double start, end, expectedStart, expectedEnd;
        bool set;
    };
    // An end past 10 is cut to 10. A start past it is cut too, which leaves an empty range at 10
    // that still counts as set. From 0 to 12 becomes the whole duration, so the range is no longer
    // set, and 3 to 7 passes unchanged.
    for (const Case& c : {Case {2, 15, 2, 10, true}, Case {12, 15, 10, 10, true}, Case {0, 12, 0, 10, false},
             Case {3, 7, 3, 7, true}}) {
        clock.Reset();
        SetRate(25);
        SetDuration(10);
        // The loaded range of 1 to 9 is not whole, so applying has to work from the edited range
        // and not stretch it to the duration.
        clock.SetRangeStartTime(1);
        clock.SetRangeEndTime(9);
        clock.SetRangeSet(true);
        ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
        // The frame number is left at 0 while the seconds are not: applying composes the time from
        // the parts.
        edit.m_rangeStart = MakeEntry(0, 0, int32_t(c.start), 0, 0);
        edit.m_rangeEnd = MakeEntry(0, 0, int32_t(c.end), 0, 0);
        ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
        EXPECT_EQ(clock.RangeStartTime(), c.expectedStart) << c.start << ".." << c.end;
        EXPECT_EQ(clock.RangeEndTime(), c.expectedEnd) << c.start << ".." << c.end;
        EXPECT_EQ(clock.RangeSet(), c.set) << c.start << ".." << c.end;
    }
}

TEST_F(EditTimeTest, AMinutesDisplayOpensAsFramesAndIsConfirmedAsFrames)
{
    clock.SetDisplayMode(z3dCAnimManager::kDisplayMinutes);
    ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
    EXPECT_EQ(edit.m_showTime, 0);
    EXPECT_EQ(fields.checks[CEditTimeFields::kCheckFrames], 1);
    EXPECT_EQ(fields.checks[CEditTimeFields::kCheckTime], 0);
    // Confirming without an edit still changes the mode, as the editor knows just frames and time
    // and the minutes cannot be kept.
    ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
    EXPECT_EQ(clock.DisplayMode(), z3dCAnimManager::kDisplayFrame);
    edit.m_showTime = 1;
    ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
    EXPECT_EQ(clock.DisplayMode(), z3dCAnimManager::kDisplayTimecode);
}

// A rate and a time on one of its frames, added to whole seconds to place all the clock's times on
// frames.
struct UneditedCase {
    double rate;
    double frameTime; // one frame's time, less than a second
};

void PrintTo(const UneditedCase& c, std::ostream* os)
{
    *os << c.rate << " fps";
}

TEST_F(EditTimeTest, ConfirmingWithoutEditsKeepsEveryTimeOnAFrame)
{
    // The fractional rates are where splitting and composing could lose a last bit. At 0.5 fps a
    // time holds whole seconds alone, so its frame part is 0.
    for (const UneditedCase& c :
        {UneditedCase {25, 7 / 25.0}, UneditedCase {30, 29 / 30.0}, UneditedCase {7, 5 / 7.0},
            UneditedCase {29.97, 10 / 29.97}, UneditedCase {23.976, 23 / 23.976}, UneditedCase {0.5, 0}}) {
        SCOPED_TRACE(testing::PrintToString(c));
        const double rate = c.rate;
        const double f = c.frameTime;
        clock.Reset();
        SetRate(rate);
        SetDuration(3725 + f);
        SetCurrent(61 + f);
        clock.SetRangeStartTime(2 + f);
        clock.SetRangeEndTime(3000 + f);
        clock.SetRangeSet(true);
        // A full copy of the clock, so each value is compared exactly with what it was; a
        // tolerance would hide a time that creeps a little at each OK.
        const z3dCAnimManager before = clock;
        ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
        ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
        EXPECT_EQ(clock.FrameRate(), before.FrameRate());
        EXPECT_EQ(clock.Duration(), before.Duration());
        EXPECT_EQ(clock.CurrentTime(), before.CurrentTime());
        EXPECT_EQ(clock.RangeStartTime(), before.RangeStartTime());
        EXPECT_EQ(clock.RangeEndTime(), before.RangeEndTime());
        EXPECT_EQ(clock.CurrentFrame(), before.CurrentFrame());
        EXPECT_EQ(clock.DurationFrame(), before.DurationFrame());
        EXPECT_TRUE(clock.RangeSet());
    }
}

TEST_F(EditTimeTest, ATimeBetweenFramesIsConfirmedAsItsFrame)
{
    SetRate(25);
    SetDuration(10);
    clock.SetRangeEndTime(10);
    SetCurrent(1.013);
    ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
    ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
    // 1.013 seconds at 25 fps are 25.325 frames, cut to frame 25, which is 1.0 exactly.
    EXPECT_EQ(clock.CurrentTime(), 1.0);
    EXPECT_EQ(clock.CurrentFrame(), 25u);
    EXPECT_EQ(clock.RangeEndTime(), 10);
    EXPECT_FALSE(clock.RangeSet());
}

TEST_F(EditTimeTest, ThePendulumDirectionSurvivesOnlyInPendulumMode)
{
    for (const int32_t mode : {0, 1, 2}) {
        // Set again in each round, because the previous confirmation wrote its own mode and
        // direction into the clock.
        clock.SetPlayMode(z3dCAnimManager::kPlayPingPong);
        clock.SetPlaysBackward(true);
        ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
        edit.m_playMode = mode;
        ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
        EXPECT_EQ(clock.PlayMode(), mode);
        // Changing to another mode drops the backward direction; staying in ping-pong keeps it, so
        // confirming does not turn a running pendulum round.
        EXPECT_EQ(clock.PlaysBackward(), mode == z3dCAnimManager::kPlayPingPong) << mode;
    }
}

TEST_F(EditTimeTest, WithoutADocumentNothingChanges)
{
    C3dCurrentDocument::SetClock(nullptr);
    edit.m_frameRate = 40;
    edit.m_current = MakeEntry(0, 0, 5, 0, 200);
    // Loading fails before anything is copied: the rate, the current time and the fields checked
    // below are as they were.
    EXPECT_EQ(edit.LoadFromDocument(), kErrStatus);
    EXPECT_EQ(edit.ApplyToDocument(), kErrStatus);
    EXPECT_EQ(edit.m_frameRate, 40);
    EXPECT_EQ(Parts(edit.m_current), (std::array<int32_t, 5> {0, 0, 5, 0, 200}));
    EXPECT_EQ(fields.invalidations, 0);
    // The fixture's clock is no longer the current one, so it must not be reached by either call.
    EXPECT_EQ(clock.FrameRate(), z3dCAnimManager::kDefaultRate);
    EXPECT_EQ(clock.CurrentTime(), 0);
}

// On the document window ---------------------------------------------------------------------------

class EditTimeOnDocument : public PaletteManagerTest { };

TEST_F(EditTimeOnDocument, TheMoviePreviewIsMadeAgainOnlyAfterAChange)
{
    CDocWindow* window = manager->DocWindow();
    z3dCAnimManager& clock = Doc().Clock();
    // The document window has made its own clock the current one; the editor below works on it
    // without being given a clock.
    ASSERT_EQ(C3dCurrentDocument::Clock(), &clock);
    // No fields are attached, so the test depends on the stored values alone.
    CEditTime edit;
    window->SetMoviePreview(true);
    ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
    edit.m_playMode = z3dCAnimManager::kPlayWrap;
    edit.m_stretch = 1;
    ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
    // Play mode and stretch do reach the clock, but they change no time, so the preview is kept.
    EXPECT_TRUE(window->MoviePreview());
    EXPECT_EQ(clock.PlayMode(), z3dCAnimManager::kPlayWrap);

    ASSERT_EQ(edit.LoadFromDocument(), kErrNone);
    // Just the seconds are raised and the frame number is left behind, which is enough because the
    // clock's time is composed from the parts.
    edit.m_current.m_seconds += 1;
    ASSERT_EQ(edit.ApplyToDocument(), kErrNone);
    // The current time differs from the clock's, so the preview is dropped.
    EXPECT_FALSE(window->MoviePreview());
    EXPECT_EQ(clock.CurrentTime(), edit.EntrySeconds(edit.m_current));
}

} // namespace
