// The velocity preset strip on the built file and the factory presets, the user's file written by
// the tests in the scratch per-user store: the slots' thumbnails, presses that apply, store and
// delete presets, the held scroll button on the test clock, and the reload that keeps the user's
// presets.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/ScriptedInput.h"

#include <vector>

namespace {

class TimeRoomPresetsTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        const CIxText names(*file, 1000, CIxText::kNoIndex);
        ASSERT_TRUE(names.IsValid());
        files = {names.Text(0), names.Text(1), names.Text(2)};
        RemoveUserFile();
        ASSERT_EQ(dialog->ScrollPresets(1), 0);
        ball = OpenOnSelectedTimeline("ball", {0, 1, 2, 4});
        ASSERT_NE(dialog->m_pSelInfo, nullptr);
    }
    void TearDown() override
    {
        TimeRoomTest::TearDown();
        RemoveUserFile();
    }
    void RemoveUserFile() const
    {
        CFileSp spec;
        if (ResolveVelocityPresetFile(files, false, spec) == kErrNone)
            static_cast<void>(CFile(spec).Delete());
    }
    z3dCTimelineBase* Timeline() const { return ball->Timelines().TimelineAt(kTrack); }
    CImElement* Slot(uint32_t i) const { return dialog->m_presetSlots[i]; }
    const CAccelPreset& Entry(uint32_t i) const { return dialog->m_presets.Entry(i); }
    int32_t Press(uint32_t slot, bool alt = false) { return dialog->PressPresetSlot(slot, alt); }
    // A curve for the timeline to edit: a bend at the middle.
    void EditACurve()
    {
        auto* curve = new z3dCAccelEngine;
        ASSERT_EQ(curve->Reset(), 0);
        ASSERT_EQ(curve->InsertPoint(0.5, 0.9), 0);
        Timeline()->SetCurve(curve, true);
        dialog->m_pSelCurve = curve;
    }
    uint32_t Colour(uint32_t i) const { return 0xFF000000u | dialog->m_curveColors[i].Get(); }
    static uint32_t Pixel(CImage* image, int32_t x, int32_t y)
    {
        CImNavigator pixels(image);
        return pixels.Row(uint32_t(y))[x].Get();
    }
    static std::vector<intptr_t> Shown(const CTimeRoom& room)
    {
        std::vector<intptr_t> out;
        for (uint32_t i = 0; i < room.m_presetSlots.Count(); ++i)
            out.push_back(room.m_presetSlots[i]->UserData0());
        return out;
    }

    SVelocityPresetFiles files;
    C3dObject* ball = nullptr;
};

constexpr uint32_t kFactoryPresets = 4;

} // namespace

TEST_F(TimeRoomPresetsTest, TheStripShowsTheIdentityTheFactoryPresetsAndAFreeSlot)
{
    // The identity, five factory presets and the free entry that keeps a slot to store into.
    ASSERT_EQ(dialog->m_presets.Count(), kFactoryPresets + 2);
    EXPECT_EQ(Shown(*dialog), (std::vector<intptr_t> {0, 1, 2, 3, 4, 5, 6, 7}));
    for (uint32_t i = 0; i <= kFactoryPresets; ++i) {
        ASSERT_NE(Entry(i).thumbnail, nullptr) << i;
        EXPECT_EQ(Slot(i)->Image(), Entry(i).thumbnail) << i;
    }
    for (uint32_t i = kFactoryPresets + 1; i < 8; ++i)
        EXPECT_EQ(Slot(i)->Image(), nullptr) << i;
    // The identity's thumbnail: its diagonal and the built-in marks in its corners.
    CImage* identity = Entry(0).thumbnail;
    const CiRect all = identity->TotalArea();
    const int32_t w = all.Width();
    const int32_t h = all.Height();
    EXPECT_EQ(w, Slot(0)->LocalLocation().Width());
    EXPECT_EQ(Pixel(identity, 1, h - 2), Colour(6));
    EXPECT_EQ(Pixel(identity, w - 2, 1), Colour(6));
    EXPECT_NE(Pixel(identity, w / 2, h / 2), Colour(0));
    EXPECT_EQ(Pixel(identity, w / 2, 2), Colour(0));
    // A factory preset starts with the built-in mark.
    EXPECT_EQ(Pixel(Entry(1).thumbnail, 1, h - 2), Colour(6));
}

TEST_F(TimeRoomPresetsTest, AUsedSlotAppliesACopyAndTheIdentityLeavesNoCurve)
{
    dialog->m_curveZoom = 3;
    const CTimeRoom::SCurveView pushed {1.5f, 0.25f, 0.25f};
    ASSERT_TRUE(dialog->m_viewHistory.Append(&pushed));
    EXPECT_EQ(Press(1), kErrNone);
    z3dCAccelEngine* applied = Timeline()->Curve();
    ASSERT_NE(applied, nullptr);
    EXPECT_NE(applied, Entry(1).curve);
    EXPECT_EQ(dialog->m_pSelCurve, applied);
    ASSERT_EQ(applied->PointCount(), Entry(1).curve->PointCount());
    EXPECT_EQ(applied->Point(1).value, Entry(1).curve->Point(1).value);
    // The view goes home, its history stays.
    EXPECT_FLOAT_EQ(dialog->m_curveZoom, 0.98f);
    EXPECT_EQ(dialog->m_viewHistory.Count(), 1u);
    EXPECT_EQ(Press(0), kErrNone);
    EXPECT_EQ(Timeline()->Curve(), nullptr);
    EXPECT_EQ(dialog->m_pSelCurve, nullptr);
    // Without a selected row a used slot does nothing; without a curve a free one does nothing.
    dialog->ClearRowSelection(false);
    EXPECT_EQ(Press(2), kErrNone);
    EXPECT_EQ(Timeline()->Curve(), nullptr);
    EXPECT_EQ(Press(5), kErrNone);
    EXPECT_FALSE(Entry(5).IsUsed());
    EXPECT_EQ(Slot(5)->Image(), nullptr);
}

TEST_F(TimeRoomPresetsTest, StoringAndDeletingUserPresetsKeepsAFreeSlotInTheStrip)
{
    ASSERT_NO_FATAL_FAILURE(EditACurve());
    EXPECT_EQ(Press(5), kErrNone);
    ASSERT_TRUE(Entry(5).IsUsed());
    EXPECT_FALSE(Entry(5).IsBuiltIn());
    ASSERT_NE(Entry(5).thumbnail, nullptr);
    EXPECT_EQ(Slot(5)->Image(), Entry(5).thumbnail);
    ASSERT_NE(Entry(5).curve, dialog->m_pSelCurve);
    EXPECT_EQ(Entry(5).curve->PointCount(), 3u);
    // A user preset's start pixel is the user's mark.
    const int32_t h = Entry(5).thumbnail->TotalArea().Height();
    EXPECT_EQ(Pixel(Entry(5).thumbnail, 1, h - 2), Colour(5));
    // Slots past the list extend it; the last one makes eight entries and none free, so a new free
    // entry comes after it and the strip steps on to show it.
    EXPECT_EQ(Press(6), kErrNone);
    EXPECT_EQ(Press(7), kErrNone);
    ASSERT_EQ(dialog->m_presets.Count(), 9u);
    EXPECT_TRUE(Entry(7).IsUsed());
    EXPECT_FALSE(Entry(8).IsUsed());
    EXPECT_EQ(Slot(7)->UserData0(), 8);
    EXPECT_EQ(Slot(7)->Image(), nullptr);
    // Alt on a built-in slot does nothing, on a user slot frees the entry and refills the strip.
    const std::vector<intptr_t> before = Shown(*dialog);
    ASSERT_EQ(Slot(1)->UserData0(), 2);
    EXPECT_EQ(Press(1, true), kErrNone);
    EXPECT_TRUE(Entry(2).IsUsed());
    EXPECT_EQ(Shown(*dialog), before);
    EXPECT_EQ(Slot(5)->UserData0(), 6);
    EXPECT_EQ(Press(5, true), kErrNone);
    // The free entry 8 went; entry 6 is free in its place and nothing shows for it.
    ASSERT_EQ(dialog->m_presets.Count(), 8u);
    EXPECT_FALSE(Entry(6).IsUsed());
    EXPECT_TRUE(Entry(7).IsUsed());
    for (uint32_t i = 0; i < 8; ++i) {
        const auto index = uint32_t(Slot(i)->UserData0());
        EXPECT_EQ(Slot(i)->Image(), Entry(index).IsUsed() ? Entry(index).thumbnail : nullptr) << i;
    }
}

TEST_F(TimeRoomPresetsTest, AThumbnailThatCannotBeMadeAnswers9AndShowsNothing)
{
    ASSERT_NO_FATAL_FAILURE(EditACurve());
    // Slots of no size take no picture.
    const CiRect place = Slot(0)->Location();
    ASSERT_EQ(Slot(0)->SetLocation(CiRect(place.top, place.left, place.top, place.left), 0), 0);
    EXPECT_EQ(Press(5), kErrMemory);
    EXPECT_EQ(Slot(5)->Image(), nullptr);
    EXPECT_EQ(Entry(5).thumbnail, nullptr);
    ASSERT_EQ(Slot(0)->SetLocation(place, 0), 0);
}

TEST_F(TimeRoomPresetsTest, AHeldScrollButtonStepsOncePerMoreThanTenTicksAndWraps)
{
    CImElement* button = dialog->m_pPresetScroll;
    ASSERT_NE(button, nullptr);
    const CiRect r = button->LocalLocation();
    const C2iVector inside((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const C2iVector desk = button->LocalToPelixDesktop(inside);
    // Held for some readings of the test clock: the ticks it lasted, the steps it took.
    const auto hold = [&](uint32_t readings, int32_t& steps, uint32_t& ticks) {
        const int32_t first = dialog->m_firstPresetSlot;
        uint32_t start = 0;
        uint32_t end = 0;
        {
            sdltest::CScriptedInput script;
            script.Press(desk.x, desk.y).Run([&] { start = script.Now(); }).Hold(readings).Run([&] {
                end = script.Now();
            });
            script.Release().Begin();
            CElement* hit = nullptr;
            CPlatformData data;
            EXPECT_EQ(button->TButton()(button, hit, inside, data), kUITaken);
        }
        ticks = end * 3 / 50 - start * 3 / 50;
        steps = (dialog->m_firstPresetSlot - first + 8) % 8;
    };
    int32_t steps = 0;
    uint32_t ticks = 0;
    hold(500, steps, ticks);
    ASSERT_GT(ticks, 22u);
    ASSERT_LT(ticks, 70u);
    // A step at the press, then one each time more than ten ticks have passed.
    EXPECT_GE(steps, int32_t(ticks / 11));
    EXPECT_LE(steps, int32_t(ticks / 11) + 1);
    EXPECT_EQ(button->ImOpacity(), 0);
    // Held longer: more than eight steps, so the first slot has wrapped over the eight slots (the
    // list is shorter than the strip).
    const int32_t before = dialog->m_firstPresetSlot;
    hold(2500, steps, ticks);
    ASSERT_GT(ticks / 11, 8u);
    const auto fewest = int32_t(ticks / 11);
    EXPECT_TRUE(dialog->m_firstPresetSlot == (before + fewest) % 8
        || dialog->m_firstPresetSlot == (before + fewest + 1) % 8);
    const std::vector<intptr_t> shown = Shown(*dialog);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(shown[i], (dialog->m_firstPresetSlot + int32_t(i)) % 8) << i;
}

TEST_F(TimeRoomPresetsTest, AReloadKeepsTheUserPresetsThroughClosing)
{
    ASSERT_NO_FATAL_FAILURE(EditACurve());
    for (uint32_t slot : {5u, 6u, 7u})
        EXPECT_EQ(Press(slot), kErrNone) << slot;
    ASSERT_TRUE(Entry(7).IsUsed());
    // Saved, then Alt on the scroll button: the list as saved, the user's presets in it.
    ASSERT_EQ(dialog->m_presets.SavePresets(files), 0);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    const int32_t answer = dialog->HandleElementMessage(
        CUIMessage(CUIMessage::kCommand, "velocity preset", "", CTimeRoom::kTree, 0));
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(answer, kUITaken);
    ASSERT_GE(dialog->m_presets.Count(), 8u);
    for (uint32_t i : {5u, 6u, 7u}) {
        EXPECT_TRUE(Entry(i).IsUsed()) << i;
        EXPECT_FALSE(Entry(i).IsBuiltIn()) << i;
    }
    EXPECT_NE(Entry(7).thumbnail, nullptr);
    EXPECT_EQ(Slot(0)->UserData0(), 0);
    // Closed with ok: the user's file still holds both.
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    CAccelPresetList read;
    ASSERT_EQ(read.LoadPresets(files), 0);
    ASSERT_GE(read.Count(), 8u);
    for (uint32_t i : {5u, 6u, 7u}) {
        EXPECT_TRUE(read.Entry(i).IsUsed()) << i;
        EXPECT_FALSE(read.Entry(i).IsBuiltIn()) << i;
    }
}
