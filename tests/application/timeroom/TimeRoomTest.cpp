// The time room on its built file over a new document: the rows the timeline area holds, the list's
// filters and order, the key marks, the duration following the keys, playback and the room's
// opening and closing.
#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/EvaluationMode.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/text/FoStyle.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/PressElement.h"
#include "tests/support/ScriptedInput.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using CTLInfo = CTimeRoom::CTLInfo;
using TimeRoomRoomTest = TimeRoomHearingTest;

} // namespace

// The row count is the area's height divided by twenty and rounded down, so a partly fitting row
// is left out: 59 pixels give 2 rows, 19 give none, and 340 give exactly 17.
TEST_F(TimeRoomTest, TheTimelineAreaHoldsOneRowPerTwentyPixels)
{
    const struct {
        int32_t height;
        int32_t rows;
    } cases[] = {{59, 2}, {19, 0}, {340, 17}};
    CElement* area = Find("timeline area");
    ASSERT_NE(area, nullptr);
    for (const auto& c : cases) {
        // FillRows runs on an emptied area in each case, so the count comes from the new height
        // and not from rows of the case before.
        ASSERT_EQ(area->DestroyDescendents(), 0);
        const CiRect at = area->Location();
        ASSERT_EQ(area->SetLocation(CiRect(at.top, at.left, at.top + c.height, at.right), 0), 0);
        ASSERT_EQ(dialog->FillRows(), 0);
        EXPECT_EQ(dialog->m_rowCount, c.rows) << c.height;
        EXPECT_EQ(int32_t(dialog->RowCount()), c.rows) << c.height;
        // Filling only makes the rows. No entry has been given to them yet, so the number shown
        // stays 0.
        EXPECT_EQ(dialog->m_rowsShown, 0);
    }
}

// A row's UserData0 holds the address of the list entry it shows, or 0 when it shows none.
// Visibility and this value have to change together, because code that handles a row reads the
// entry back from it.
TEST_F(TimeRoomTest, FewerEntriesThanRowsShowFromTheTopAndHideTheRest)
{
    C3dObject* ball = Animated("a", {0, 1, 2});
    ASSERT_EQ(Doc().SelectionAdd(ball, true), 0);
    Open();
    // Closing every group leaves one visible entry per top-level entry. That keeps the list
    // shorter than the rows, which the assertion on the count below relies on.
    dialog->SetExpansionAll(CTLInfo::kTimelinesOpen | CTLInfo::kChildrenOpen, false);
    ASSERT_EQ(dialog->RefreshRows({.recount = true}), 0);
    const int32_t visible = dialog->m_tlInfo.CountVisible();
    ASSERT_LT(visible, dialog->m_rowCount);
    EXPECT_EQ(dialog->m_firstRow, 0);
    // With everything in view there is nothing to scroll to, so the largest first row is 0 as
    // well.
    EXPECT_EQ(dialog->m_maxFirstRow, 0);
    for (int32_t k = 0; k < dialog->m_rowCount; ++k) {
        CElement* row = dialog->Row(uint32_t(k));
        EXPECT_EQ(row->Visible() != 0, k < visible) << k;
        EXPECT_EQ(row->UserData0() != 0, k < visible) << k;
    }
    auto* first = reinterpret_cast<const CTLInfo*>(dialog->Row(0)->UserData0());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_pObject, ball);
    // The top entry of an object stands for the object itself. It has no timeline of its own;
    // those follow in its group.
    EXPECT_EQ(first->m_pTimeline, nullptr);
}

// EntryOf looks at the top level only. A null result therefore means either that an element is not
// listed or that it stands under another entry, and the checks on m_pChildren tell the two apart.
TEST_F(TimeRoomTest, FiltersAndOrderOfTheList)
{
    // parent (animated) with an animated child and its unanimated grandchild; an unanimated holder
    // with an animated child; a lone unanimated object.
    C3dObject* parent = Animated("parent", {0, 1});
    C3dObject* child = Animated("child", {0, 2});
    C3dObject* grandchild = Animated("grandchild", {});
    // An empty list of times makes an object without keys, which is what the animated-only filter
    // leaves out.
    C3dObject* holder = Animated("holder", {});
    C3dObject* held = Animated("held", {1, 3});
    C3dObject* lone = Animated("lone", {});
    Link(parent, child);
    Link(child, grandchild);
    Link(holder, held);
    C3dAnimBase* sky = Doc().Sky();
    C3dAnimBase* sun = Doc().Sun();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sun, nullptr);

    // The selection empty: every object, and the switch stays set. The unanimated holder gives its
    // place to its animated child; the sky and then the sun come last.
    Open();
    // The switch asks for selected objects only, yet an empty selection lists all of them. The
    // switch itself must not be cleared, so that a later selection narrows the list again, as the
    // last part of this test does.
    EXPECT_EQ(dialog->m_bSelectedOnly, 1);
    std::vector<const C3dAnimBase*> top = TopLevel();
    EXPECT_NE(EntryOf(parent), nullptr);
    EXPECT_EQ(EntryOf(child), nullptr);
    EXPECT_EQ(EntryOf(holder), nullptr);
    EXPECT_EQ(EntryOf(lone), nullptr);
    ASSERT_NE(EntryOf(held), nullptr);
    // The holder is filtered out, so its child moves up: no parent entry and no indent, just as if
    // it had no parent in the scene.
    EXPECT_EQ(EntryOf(held)->m_indent, 0);
    EXPECT_EQ(EntryOf(held)->m_pParent, nullptr);
    const CTLInfo* parentEntry = EntryOf(parent);
    ASSERT_NE(parentEntry, nullptr);
    ASSERT_NE(parentEntry->m_pChildren, nullptr);
    ASSERT_EQ(parentEntry->m_pChildren->Count(), 1u);
    EXPECT_EQ((*parentEntry->m_pChildren)[0].m_pObject, child);
    // Each level of the list is indented by 5 more than the one above it.
    EXPECT_EQ((*parentEntry->m_pChildren)[0].m_indent, 5);
    // The parent invariant: each timeline entry points at the stored entry that owns its list.
    ASSERT_NE(parentEntry->m_pTimelines, nullptr);
    // The entries point at their owner by address. If an entry were moved or copied after its
    // timelines were filled in, these pointers would be left on the old place, so the check
    // compares addresses, not contents.
    for (uint32_t i = 0; i < parentEntry->m_pTimelines->Count(); ++i)
        EXPECT_EQ((*parentEntry->m_pTimelines)[i].m_pParent, parentEntry);
    for (uint32_t i = 0; i < dialog->m_tlInfo.Count(); ++i)
        for (uint32_t j = 0;
             dialog->m_tlInfo[i].m_pTimelines && j < dialog->m_tlInfo[i].m_pTimelines->Count(); ++j)
            EXPECT_EQ((*dialog->m_tlInfo[i].m_pTimelines)[j].m_pParent, &dialog->m_tlInfo[i]);

    // Everything listed: the sky and the sun last, in this order.
    dialog->m_bAnimatedOnly = 0;
    // The switches are set directly as fields here, so the list has to be rebuilt by hand before
    // they show.
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    top = TopLevel();
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[top.size() - 2], sky);
    EXPECT_EQ(top.back(), sun);
    EXPECT_NE(EntryOf(lone), nullptr);
    EXPECT_NE(EntryOf(holder), nullptr);
    // Now that the holder is listed itself, its child goes back under it and leaves the top level.
    EXPECT_EQ(EntryOf(held), nullptr);

    // Without the hierarchy no entry has a child list and children stand at the top level.
    dialog->m_bHierarchy = 0;
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    for (uint32_t i = 0; i < dialog->m_tlInfo.Count(); ++i)
        EXPECT_EQ(dialog->m_tlInfo[i].m_pChildren, nullptr) << i;
    EXPECT_NE(EntryOf(child), nullptr);
    EXPECT_NE(EntryOf(grandchild), nullptr);
    dialog->m_bHierarchy = 1;
    dialog->m_bAnimatedOnly = 1;

    // A selected child of a selected parent is listed once, under the parent; an unselected child
    // and its descendants not at all.
    ASSERT_EQ(Doc().SelectionAdd(parent, true), 0);
    // With true the object replaces the selection, with false it joins it. Parent and child are
    // now both selected, while the grandchild is not.
    ASSERT_EQ(Doc().SelectionAdd(child, false), 0);
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    top = TopLevel();
    ASSERT_EQ(std::count(top.begin(), top.end(), parent), 1);
    EXPECT_EQ(std::count(top.begin(), top.end(), child), 0);
    ASSERT_NE(EntryOf(parent)->m_pChildren, nullptr);
    EXPECT_EQ((*EntryOf(parent)->m_pChildren)[0].m_pObject, child);
    // This replaces the selection by the parent alone, so the child drops out although it has keys
    // and its parent is listed.
    ASSERT_EQ(Doc().SelectionAdd(parent, true), 0);
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    EXPECT_EQ(EntryOf(parent)->m_pChildren, nullptr);
    EXPECT_EQ(EntryOf(child), nullptr);
    EXPECT_EQ(EntryOf(grandchild), nullptr);
}

// FindVisible numbers entries as the rows show them: an entry, then its timelines, then its
// children, each group counted only while it is open.
TEST_F(TimeRoomTest, VisibleOrderCountsAndIcons)
{
    C3dObject* parent = Animated("parent", {0, 1});
    C3dObject* child = Animated("child", {0, 2});
    Link(parent, child);
    Open();
    // Every group closed: one visible entry per top-level entry; past the end nothing.
    dialog->SetExpansionAll(CTLInfo::kTimelinesOpen | CTLInfo::kChildrenOpen, false);
    const int32_t top = int32_t(dialog->m_tlInfo.Count());
    EXPECT_EQ(dialog->m_tlInfo.CountVisible(), top);
    // Positions count from 0, so the number of top-level entries is the first position past the
    // end.
    int32_t n = top;
    CTLInfo* entry = nullptr;
    EXPECT_FALSE(dialog->m_tlInfo.FindVisible(n, entry));
    // The parent opened: it, its timeline, then its child with its timeline, in this order.
    int32_t at = 0;
    // The parent's place is searched for, not assumed, since other entries may stand before it and
    // all positions below are relative to it.
    while (at < top && dialog->m_tlInfo[uint32_t(at)].m_pObject != parent)
        ++at;
    ASSERT_LT(at, top);
    dialog->m_tlInfo[uint32_t(at)].SetExpansion(CTLInfo::kTimelinesOpen | CTLInfo::kChildrenOpen, true, true);
    // Three entries are added: the parent's timeline, the child and the child's timeline. The last
    // one shows that opening the parent this way also reaches the groups of its children.
    EXPECT_EQ(dialog->m_tlInfo.CountVisible(), top + 3);
    const std::vector<std::pair<const C3dAnimBase*, bool>> order
        = {{parent, false}, {parent, true}, {child, false}, {child, true}};
    for (int32_t i = 0; i < int32_t(order.size()); ++i) {
        // The position is set anew on every pass, so a lookup does not depend on what the one
        // before left in it.
        n = at + i;
        ASSERT_TRUE(dialog->m_tlInfo.FindVisible(n, entry)) << i;
        EXPECT_EQ(entry->m_pObject, order[size_t(i)].first) << i;
        EXPECT_EQ(entry->m_pTimeline != nullptr, order[size_t(i)].second) << i;
    }
    // The group state lives in the element: a rebuild keeps it.
    EXPECT_NE(parent->AnimFlags() & CTLInfo::kChildrenOpen, 0u);
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    EXPECT_EQ(dialog->m_tlInfo.CountVisible(), top + 3);

    // One more icon shift moves every icon to the next image of list 905, wrapping.
    const uint32_t icons = dialog->m_images905->Entries();
    ASSERT_GE(icons, 7u);
    std::vector<uint32_t> before;
    for (uint32_t i = 0; i < dialog->m_tlInfo.Count(); ++i)
        before.push_back(dialog->m_tlInfo[i].m_icon);
    // A shift of one less than the number of icons makes nearly every index wrap. With 7 icons and
    // a shift of 6, icon 3 becomes (3 + 6) % 7 = 2, and only icon 0 moves up, to 6.
    dialog->m_iconShift = icons - 1;
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    for (uint32_t i = 0; i < dialog->m_tlInfo.Count(); ++i)
        EXPECT_EQ(dialog->m_tlInfo[i].m_icon, (before[i] + icons - 1) % icons) << i;
    dialog->m_iconShift = 0;
}

// A mark keeps its exact time beside its pixel position, because several keys can fall on one
// pixel and the position alone could not put them in order.
TEST_F(TimeRoomTest, KeyMarksSitAtTheirTimesSortAndComeBackFromThePool)
{
    C3dObject* ball = Animated("ball", {0, 1, 2});
    C3dObject* single = Animated("single", {1});
    Open();
    // A closed group has no rows, so the groups are opened before RowOf can find the row of a
    // timeline.
    OpenAllGroups();
    z3dCTimelineBase* line = ball->Timelines().TimelineAt(kTrack);
    ASSERT_NE(line, nullptr);
    const int32_t k = RowOf(line);
    ASSERT_GE(k, 0);
    CImElement* track = Track(uint32_t(k));
    ASSERT_EQ(Children(track), 3u);
    // The key at 0 sits at x 0, the others at time / seconds per pixel.
    const float spp = dialog->SecondsPerPixel();
    // Adding 0.5 before the cut to an integer rounds to the nearest pixel. At 0.03 seconds per
    // pixel the key at 1 s lies at 33.3 and sits at 33, the one at 2 s at 66.7 and sits at 67.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Child(track, i)->Location().left, int32_t(double(i) / spp + 0.5)) << i;
    // A negative time is placed and stored as 0.
    CElement* mark = Child(track, 2);
    dialog->PlaceKeyMark(mark, -1.0);
    EXPECT_EQ(mark->Location().left, 0);
    float stored = -1;
    const auto bits = uint32_t(mark->UserData2());
    // The mark's UserData2 carries the bits of a float, not a converted number. They are copied
    // back with memcpy, since a plain cast would turn the bit pattern into a large integer value.
    std::memcpy(&stored, &bits, sizeof stored);
    EXPECT_EQ(stored, 0.0f);
    // Marks 0.0002 s apart sort by time.
    dialog->PlaceKeyMark(Child(track, 0), 0.5004);
    // The first two marks are now in the wrong order, and the third lies at 0 from the step above.
    // Sorted, the track must read 0, 0.5002, 0.5004.
    dialog->PlaceKeyMark(Child(track, 1), 0.5002);
    CElement* early = Child(track, 1);
    // A row's UserData1 of 1 says that its marks have moved. ResortChangedRows goes by this flag
    // and sets it back to 0, so placing a mark without setting it leaves the order as it was.
    dialog->Row(uint32_t(k))->SetUserData1(1);
    ASSERT_EQ(dialog->ResortChangedRows(), 0);
    EXPECT_EQ(Child(track, 0), mark);
    EXPECT_EQ(Child(track, 1), early);
    EXPECT_EQ(early->UserData1(), 1);
    EXPECT_EQ(dialog->Row(uint32_t(k))->UserData1(), 0);
    // A mark taken off a track is the next one handed out.
    ASSERT_EQ(dialog->ReleaseKeyMark(early), 0);
    EXPECT_EQ(Children(track), 2u);
    CImElement* again = nullptr;
    ASSERT_EQ(dialog->GetKeyMark(track, again, false), 0);
    EXPECT_EQ(again, early);
    EXPECT_EQ(Children(track), 3u);
    // The pool is empty again because the released mark itself was handed out and put back on the
    // track, not a new one made beside it.
    EXPECT_EQ(dialog->m_spareKeyMarks.Count(), 0u);

    // A one-key timeline is named in the dim style and cannot be shown in the curve editor.
    z3dCTimelineBase* one = single->Timelines().TimelineAt(kTrack);
    const int32_t j = RowOf(one);
    ASSERT_GE(j, 0);
    EXPECT_EQ(uint32_t(Name(uint32_t(j))->TxStyle()->Color()), uint32_t(dialog->m_smallBarFontDim.Color()));
    EXPECT_EQ(uint32_t(Name(uint32_t(k))->TxStyle()->Color()), uint32_t(dialog->m_smallBarFont.Color()));
    // Bit 0 of the editor flags marks a timeline as shown in the curve editor. It is set by hand
    // here to see that naming a one-key timeline takes it away again.
    one->SetEditorFlags(one->EditorFlags() | 1u);
    dialog->SetRowNameStyle(one, Name(uint32_t(j)), false);
    EXPECT_EQ(one->EditorFlags() & 1u, 0u);
    EXPECT_EQ(dialog->m_pSelCurve, nullptr);
}

// A key mark is wider than its exact time, so the bar has to go a little further than the last
// key.
TEST_F(TimeRoomTest, TheExtentBarReachesTwoPixelsPastTheLastKey)
{
    C3dObject* ball = Animated("ball", {0, 1, 2});
    Open();
    OpenAllGroups();
    const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
    ASSERT_GE(k, 0);
    CImElement* track = Track(uint32_t(k));
    const float spp = dialog->SecondsPerPixel();
    EXPECT_EQ(track->UserData0(), 0);
    // The 2.5 is the two pixels plus the half for rounding. At 0.03 seconds per pixel the key at 2
    // s gives 66.7 + 2.5, so the bar ends at 69 or later.
    EXPECT_GE(track->UserData1(), int32_t(2.0 / spp + 2.5));
    // Only the end changes: the stored values follow.
    ASSERT_EQ(dialog->SetTrackExtent(track, 0, 50, {.partial = true, .redraw = true}), 0);
    EXPECT_EQ(track->UserData0(), 0);
    EXPECT_EQ(track->UserData1(), 50);
}

// Opening the room remembers the duration, here 10 s, as the upper limit for everything that
// follows. The clock therefore has to be set before Open and shortened only after it.
TEST_F(TimeRoomTest, KeysPastTheDurationLengthenItUpToTheDurationAtOpening)
{
    z3dCAnimManager& clock = Doc().Clock();
    double ten = 10;
    clock.ChangeDuration(&ten, false);
    clock.SetRangeEndTime(10);
    C3dObject* ball = Animated("ball", {0, 1});
    Open();
    double five = 5;
    clock.ChangeDuration(&five, false);
    clock.SetRangeEndTime(5);
    bool changed = false;
    // AddKey takes its time in the clock's own units, so seconds are multiplied by the time scale.
    ASSERT_EQ(ball->AddKey(7 * clock.TimeScale(), changed, kTrack), 0);
    ASSERT_EQ(dialog->UpdateTimeRange(false), 0);
    EXPECT_NEAR(clock.Duration(), 7, 1e-6);
    // The range ended together with the duration, both at 5, so it follows the duration to 7.
    EXPECT_NEAR(clock.RangeEndTime(), 7, 1e-6);
    // Never beyond the duration at opening; a range that ended earlier stays.
    clock.SetRangeEndTime(3);
    ASSERT_EQ(ball->AddKey(12 * clock.TimeScale(), changed, kTrack), 0);
    ASSERT_EQ(dialog->UpdateTimeRange(false), 0);
    // The key at 12 s would ask for a duration of 12, but the limit from the opening holds it at
    // 10. The range ended at 3, before the duration, and is left alone.
    EXPECT_NEAR(clock.Duration(), 10, 1e-6);
    EXPECT_NEAR(clock.RangeEndTime(), 3, 1e-6);
}

// An empty timeline is taken away while the key marks are rebuilt, which also makes the entries
// that pointed at it invalid.
TEST_F(TimeRoomTest, ATimelineThatLosesItsLastKeyIsDeletedAndTheListRebuilt)
{
    C3dObject* ball = Animated("ball", {0, 1});
    C3dObject* other = Animated("other", {0, 2});
    Open();
    z3dCTimelineBase* line = ball->Timelines().TimelineAt(kTrack);
    // The timeline is selected first, so that its deletion also has a reference in the selection
    // to deal with.
    ASSERT_EQ(dialog->AddSelectedTimeline(ball, line), 0);
    ASSERT_EQ(line->RemoveAllKeys(), 0);
    ASSERT_EQ(dialog->RebuildKeyMarks(false), 0);
    EXPECT_EQ(ball->Timelines().TimelineAt(kTrack), nullptr);
    // The flag is already cleared: the list was rebuilt within the same call and is not left for
    // later. The ball has no other keys, so the animated-only filter drops it.
    EXPECT_EQ(dialog->m_bListStale, 0);
    EXPECT_EQ(EntryOf(ball), nullptr);
    EXPECT_NE(EntryOf(other), nullptr);
}

// In play mode 0 a step taken at the range end turns playback off, and in mode 1 it goes on. Both
// cases start exactly at the end, so a single step decides.
TEST_F(TimeRoomTest, PlaybackStopsAtTheRangeEndOnceAndGoesOnInRepeat)
{
    Animated("ball", {0, 1});
    z3dCAnimManager& clock = Doc().Clock();
    Open();
    const struct {
        int32_t mode;
        bool playing;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        clock.SetPlayMode(c.mode);
        double end = clock.RangeEndTime();
        clock.SetCurrentTime(&end, true);
        dialog->m_bPlaying = 1;
        EXPECT_EQ(dialog->PlaybackStep(), 0) << c.mode;
        EXPECT_EQ(dialog->m_bPlaying != 0, c.playing) << c.mode;
    }
    // The repeat case leaves playback running, so it is switched off before the test ends.
    dialog->m_bPlaying = 0;
}

// Each beat that is let through moves the clock by one frame, so the frame number tells how many
// were accepted.
TEST_F(TimeRoomTest, TheHeartbeatPlaysOnlyWhileNoWindowAboveTakesTheInput)
{
    Animated("ball", {0, 2});
    z3dCAnimManager& clock = Doc().Clock();
    const double duration = 5;
    clock.ChangeDuration(&duration, false);
    clock.SetRangeEndTime(duration);
    Open();
    clock.SetPlayMode(1);
    double start = 0;
    clock.SetCurrentTime(&start, true);
    dialog->m_bPlaying = 1;
    const auto beat = [&](const CCFEntryParms* parms) {
        // The heartbeat is a plain function that gets the room as an integer, so the address is
        // passed in that form.
        EXPECT_EQ(TimeRoomHeartbeat(intptr_t(dialog.get()), parms, nullptr), 0);
        return clock.CurrentFrame();
    };
    const CCFEntryParms plain;
    const CCFEntryParms refused(0, 1);
    // With these parameters the beat is refused and still returns 0. Only the unchanged frame
    // shows that nothing was played.
    EXPECT_EQ(beat(&refused), 0u);
    // A window entering modality above the room takes the input from it.
    cf().SetModalityLevel(cf().ModalityLevel() + 1);
    // The room notices that the modality level is no longer the one it opened with and holds
    // still. Playback stays switched on, so it goes on by itself once the level is back.
    EXPECT_EQ(beat(&plain), 0u);
    cf().SetModalityLevel(cf().ModalityLevel() - 1);
    EXPECT_EQ(beat(&plain), 1u);
    // Null parameters count as a normal beat, and the clock reaches frame 2.
    EXPECT_EQ(beat(nullptr), 2u);
    dialog->m_bPlaying = 0;
}

// While the room is open it shows the scene through standard camera 7, so that the camera looked
// through before can be animated like any other element.
TEST_F(TimeRoomTest, OpeningThroughTheCameraListsItAndClosingMakesItTheViewAgain)
{
    C3dCamera* camera = Doc().StandardCamera(0);
    ASSERT_NE(camera, nullptr);
    Doc().SetActiveCamera(camera);
    // Only the ball is selected. The camera is therefore in the list because the room was opened
    // through it, not because of the selection.
    ASSERT_EQ(Doc().SelectionAdd(Animated("ball", {0, 1}), true), 0);
    camera->SetFlags(0x4, true);
    // The lower two bits of this global change from 1 to 2 for as long as the room is open.
    // Closing clears them and does not bring the 1 back.
    EvaluationMode = 0x1;
    Open();
    EXPECT_EQ(Doc().ActiveCamera(), Doc().StandardCamera(7));
    EXPECT_EQ(dialog->m_bListCamera, 1);
    EXPECT_EQ(dialog->m_bOwnCamera, 0);
    EXPECT_EQ(dialog->m_pViewCamera, camera);
    EXPECT_EQ(camera->Flags() & 0x4, 0u);
    EXPECT_EQ(EvaluationMode & 0x3, 0x2u);
    const std::vector<const C3dAnimBase*> top = TopLevel();
    EXPECT_NE(std::find(top.begin(), top.end(), camera), top.end());
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(Doc().ActiveCamera(), camera);
    // The camera's flag 0x4 was set before the opening and taken away during it, so closing has to
    // return it.
    EXPECT_NE(camera->Flags() & 0x4, 0u);
    EXPECT_EQ(EvaluationMode & 0x3, 0u);
    // The entries hold plain pointers to scene elements, so the list is emptied on closing and
    // does not outlive what it points at.
    EXPECT_EQ(dialog->m_tlInfo.Count(), 0u);
    // The evaluation mode is shared by the whole program, so it is put back for the tests that
    // follow.
    EvaluationMode = 0;
}

// Sharing works in both directions: the room takes the palette's zoom on opening and hands its own
// back on closing. Without it neither side sees the other's.
TEST_F(TimeRoomTest, TheTimePalettesZoomIsSharedOnlyWhenAsked)
{
    CResourceEnv* env = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(env, "timepalette.dat", CFile::kPermRead), 0);
    const std::unique_ptr<CResourceEnv> own(env);
    auto palette = std::make_unique<CTimePalette>(&cf(), env);
    // Making the palette is what registers it as the one the room finds through
    // TimePalettePointer.
    ASSERT_EQ(TimePalettePointer(), palette.get());
    const struct {
        uint8_t share;
        float whileOpen;
        // Unshared, the room stays at 0.0045 and the palette keeps 0.02 although the room ends at
        // 0.03. Shared, the room opens at 0.02 and the palette ends up with the room's 0.03.
        float paletteAfter;
    } cases[] = {{0, 0.0045f, 0.02f}, {1, 0.02f, 0.03f}};
    for (const auto& c : cases) {
        palette->SetSecondsPerPixel(0.02f);
        dialog->SetSecondsPerPixel(0.0045f);
        dialog->m_bShareScale = c.share;
        Open();
        EXPECT_FLOAT_EQ(dialog->SecondsPerPixel(), c.whileOpen) << int(c.share);
        // The frames per pixel are derived from the zoom and must follow it. At 30 frames a
        // second, 0.02 seconds per pixel make 0.6 frames per pixel.
        EXPECT_FLOAT_EQ(dialog->m_framesPerPixel, float(c.whileOpen * Doc().Clock().FrameRate()));
        dialog->SetSecondsPerPixel(0.03f);
        ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
        EXPECT_FLOAT_EQ(palette->SecondsPerPixel(), c.paletteAfter) << int(c.share);
    }
    dialog->m_bShareScale = 0;
    // The palette goes before the resource file it was made from, which is still held above.
    palette.reset();
}

TEST_F(TimeRoomTest, TheZoomAndTheListSwitchesLastFromOneOpeningToTheNext)
{
    Animated("ball", {0, 1, 2});
    Open();
    // Every object listed (Control+S) and the slider dragged 40 pixels to the right.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    Key(SDLK_s);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    ASSERT_EQ(dialog->m_bSelectedOnly, 0);
    CElement* arrow = g_pScaleIndicatorArrow;
    const int32_t from = arrow->Location().left;
    {
        sdltest::CScriptedInput script;
        const C2iVector at = arrow->LocalToPelixDesktop(C2iVector(4, 4));
        // DragZoomSlider follows the mouse until the button is released, so the whole drag has to
        // be scripted before the call. Moving in two steps of 20 pixels also exercises the
        // tracking between press and release.
        script.Press(at.x, at.y).Hold(2).Move(at.x + 20, at.y).Hold(3).Move(at.x + 40, at.y).Hold(3);
        script.Release().Begin();
        EXPECT_EQ(dialog->DragZoomSlider(at), kUITaken);
    }
    ASSERT_EQ(arrow->Location().left, from + 40);
    const float zoom = dialog->SecondsPerPixel();
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    Open();
    EXPECT_EQ(dialog->m_bSelectedOnly, 0);
    EXPECT_FLOAT_EQ(dialog->SecondsPerPixel(), zoom);
    // The arrow's place has to agree with the zoom that was kept. If only one of them lasted, the
    // next drag would start from a wrong value.
    EXPECT_EQ(arrow->Location().left, from + 40);
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    // A zoom given from outside (a new document's) is where the slider shows it at the next opening.
    dialog->SetSecondsPerPixel(CTimeRoom::kStartSecondsPerPixel);
    Open();
    EXPECT_EQ(arrow->Location().left, dialog->ZoomPositionOf(CTimeRoom::kStartSecondsPerPixel));
    // The room first opened at the start zoom, so the arrow is back where it stood before the
    // drag.
    EXPECT_EQ(arrow->Location().left, from);
}

// All three values differ from the fixed colours used when the file has no colour list 1, so a
// list that is not read shows up here.
TEST_F(TimeRoomTest, TheNameStylesTakeTheFilesColours)
{
    EXPECT_EQ(uint32_t(dialog->m_smallBarFontSel.Color()), 0xFFFFE040u);
    EXPECT_EQ(uint32_t(dialog->m_bigBarFontHi.Color()), 0xFFFF7060u);
    EXPECT_EQ(uint32_t(dialog->m_smallBarFontDim.Color()), 0xFF5A626Cu);
}

TEST_F(TimeRoomRoomTest, OkReleasedOutsideSendsNothingAndInsideClosesTheRoom)
{
    Animated("ball", {0, 1});
    const int32_t level = cf().ModalityLevel();
    Open();
    EXPECT_EQ(cf().ModalityLevel(), level + 1);
    CElement* ok = Find("ok");
    ASSERT_NE(ok, nullptr);
    // Messages from the opening are dropped, so that an empty list after the first press proves
    // that it sent nothing.
    told.clear();
    // The second argument lets go of the button outside the element, which cancels the press.
    EXPECT_EQ(sdltest::PressElement(ok, true), 0);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_TRUE(told.empty());
    sdltest::PressElement(ok, false);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(Told("time palette", "time room"));
    EXPECT_TRUE(Told("update palettes", "CTimeRoom"));
    // Opening raised the level by one. Closing must give back exactly that one, or the windows
    // below would stay without input.
    EXPECT_EQ(cf().ModalityLevel(), level);
}

// The room finds its elements by name, so a renamed or missing one in the interface file makes the
// set-up fail. This list has to follow what the room binds.
TEST_F(TimeRoomTest, TheFileHoldsEveryElementTheRoomBinds)
{
    std::vector<std::string> names = {CTimeRoom::kLayout, "timeline area", "time room background bottom",
        "ok", "scroll bar", "scroll up", "scroll down", "scroll knob", "top controls shadow", "scrubber line",
        "smpte", "curtimelinetext", "curobjecttext", "scale indicator", "scale indicator arrow",
        "timescale bar", "timescale selection arrow", "timescale arrow left", "timescale arrow right",
        "timescale image", "top controls", "render preview", "zoom in", "zoom out", "fit in view", "pan",
        "render selection", "velocity preset", "curve area", "curve scale area top", "curve scale area right",
        "preview screen area", "drawer", "drawer arrow left", "drawer arrow right", "drawer scrubber bar",
        "drawer scrubber"};
    for (int i = 0; i < 7; ++i)
        names.push_back("time dot " + std::to_string(i));
    for (int i = 0; i < 8; ++i) {
        names.push_back("velocity preset" + std::to_string(i));
        names.push_back("memory dot " + std::to_string(i));
        // The drawers are numbered from 1 to 8 in the file, while presets and dots count from 0.
        names.push_back("drawer " + std::to_string(i + 1));
    }
    for (const std::string& name : names)
        EXPECT_NE(Find(name.c_str()), nullptr) << name;
    EXPECT_EQ(dialog->m_presetSlots.Count(), CTimeRoom::kPresetSlots);
    // The curve area keeps the velocity editor's size; the row and the key mark are made by name.
    ASSERT_NE(dialog->m_pCurveArea, nullptr);
    EXPECT_EQ(dialog->m_pCurveArea->Location().Width(), CTimeRoom::kCurveWidth);
    EXPECT_EQ(dialog->m_pCurveArea->Location().Height(), CTimeRoom::kCurveHeight);
    EXPECT_EQ(dialog->AddRow(), 0);
    CImElement* mark = nullptr;
    CImElement* track = Track(0);
    ASSERT_NE(track, nullptr);
    // The last argument asks for a selected mark, which the mark records as 1 in its UserData0.
    EXPECT_EQ(dialog->GetKeyMark(track, mark, true), 0);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->UserData0(), 1);
    // Image list 1000 holds a plain and a selected mark for every icon of list 905.
    EXPECT_GE(dialog->m_images1000->Entries(), 2 * dialog->m_images905->Entries());
    EXPECT_EQ(dialog->ReleaseKeyMark(mark), 0);
}

TEST_F(TimeRoomTest, AClickOnTheTimelineAreaReleasedAtOnceOnlyDeselects)
{
    Animated("ball", {0, 1});
    Open();
    CElement* area = Find("timeline area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(sdltest::PressElement(area, false), 0);
    EXPECT_TRUE(dialog->Visible());
}

// The list shows three levels here: the material under its object, the channels under the
// material, and a channel's textures under that channel.
TEST_F(TimeRoomTest, MaterialChannelsComeInOrderWithTexturesOnlyUnderTheFirstFourteen)
{
    C3dObject* ball = Animated("ball", {});
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    ball->SetMaterial(material);
    CPictTexture* texture = CPictTexture::CreateDefault();
    ASSERT_NE(texture, nullptr);
    // The texture gets no keys of its own, so its entry has no timeline.
    material->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
    const double scale = Doc().Clock().TimeScale();
    // Keyed out of channel order; channel 14 lies past the textured ones.
    for (int32_t channel :
        {C3dMaterial::kSpecular, C3dMaterial::kTrackVolumeColor, C3dMaterial::kDiffuseColor})
        for (double t : {0.0, 1.0}) {
            bool changed = false;
            ASSERT_EQ(material->AddKey(t * scale, changed, channel), 0) << channel;
        }
    Open();
    const CTLInfo* entry = EntryOf(ball);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->m_pTimelines, nullptr);
    const CTLInfo* header = nullptr;
    // The material's header stands among the object's timeline entries and is told apart by its
    // object, as it has no timeline either.
    for (uint32_t i = 0; i < entry->m_pTimelines->Count(); ++i)
        if ((*entry->m_pTimelines)[i].m_pObject == material)
            header = &(*entry->m_pTimelines)[i];
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->m_pTimeline, nullptr);
    ASSERT_NE(header->m_pTimelines, nullptr);
    const struct {
        int32_t track;
        int32_t channel;
        bool textures;
    } expected[] = {{C3dMaterial::kDiffuseColor, 0, true},
        {C3dMaterial::kSpecular, C3dMaterial::kSpecular, false}, {C3dMaterial::kTrackVolumeColor, -1, false}};
    ASSERT_EQ(header->m_pTimelines->Count(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        const CTLInfo& channel = (*header->m_pTimelines)[i];
        EXPECT_EQ(channel.m_pTimeline, material->Timelines().TimelineAt(expected[i].track)) << i;
        EXPECT_EQ(channel.m_channel, expected[i].channel) << i;
        // A texture slot of -1 marks the entry as the channel itself and not as one of its
        // textures.
        EXPECT_EQ(channel.m_texSlot, -1) << i;
        EXPECT_EQ(channel.m_pParent, header) << i;
        ASSERT_EQ(channel.m_pTimelines != nullptr, expected[i].textures) << i;
    }
    // The diffuse colour's texture, in slot 0 of channel 0, under its channel.
    const CTLInfo& textured = (*(*header->m_pTimelines)[0].m_pTimelines)[0];
    EXPECT_EQ(textured.m_pObject, texture);
    EXPECT_EQ(textured.m_pTimeline, nullptr);
    EXPECT_EQ(textured.m_channel, 0);
    EXPECT_EQ(textured.m_texSlot, 0);
    EXPECT_EQ(textured.m_indent, (*header->m_pTimelines)[0].m_indent + 5);
}

// What a track drew since the last reset: the union of the areas it was asked to draw, in its own
// pixels.
CiRect g_trackDrawn;
// Tells whether the rectangle holds anything yet. Clearing this flag is enough for a reset,
// because the first drawing after it replaces the old area.
bool g_trackDrew = false;

int32_t RecordTrackDrawing(CElement* self, uint32_t layer, CImage* image)
{
    if (image != nullptr) {
        const CiRect area = image->LogicalActiveArea();
        // Later areas are joined to the first. Joining the first one as well would mix in the span
        // of the case before.
        g_trackDrawn = g_trackDrew ? CiRect::Union(g_trackDrawn, area) : area;
        g_trackDrew = true;
    }
    // The real drawing still runs, so the track behaves as usual while it is being recorded.
    return CTimeRoom::DrawTrackBar(self, layer, image);
}

// When only the end of the bar moves, just the pixels between the old and the new end change, and
// redrawing the rest would be wasted.
TEST_F(TimeRoomTest, AnExtentChangedInPartInvalidatesOnlyTheSpanBetweenTheEnds)
{
    C3dObject* ball = Animated("ball", {0, 1});
    Open();
    OpenAllGroups();
    const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
    ASSERT_GE(k, 0);
    CImElement* track = Track(uint32_t(k));
    static_cast<CElement*>(track)->SetRender(&RecordTrackDrawing);
    const auto start = int32_t(track->UserData0());
    const auto end = int32_t(track->UserData1());
    const int32_t height = track->Location().Height();
    const int32_t width = track->Location().Width();
    // The longest new end must lie within the track, or the recorded area would be cut at its edge
    // and the spans below would not match.
    ASSERT_LT(end + 40, width);
    // Each case from the extent as it was: the new end, partial, the redrawn span (none: the whole
    // track).
    const struct {
        int32_t newEnd;
        bool partial;
        int32_t left;
        // With an old end of 100, growing to 140 redraws 100 to 140 and shrinking to 70 redraws 70
        // to 100. Without the partial option, or with an unchanged end, the whole track is drawn.
        int32_t right;
    } cases[] = {{end + 40, true, end, end + 40}, {end - 30, true, end - 30, end},
        {end + 40, false, 0, width}, {end, true, 0, width}};
    for (const auto& c : cases) {
        ASSERT_EQ(dialog->SetTrackExtent(track, start, end, {.partial = false}), 0);
        // The flag is reset only after the old extent is back in place, so that just the change
        // under test is recorded.
        g_trackDrew = false;
        ASSERT_EQ(dialog->SetTrackExtent(track, start, c.newEnd, {.partial = c.partial, .redraw = true}), 0);
        ASSERT_TRUE(g_trackDrew) << c.newEnd;
        EXPECT_EQ(g_trackDrawn.left, c.left) << c.newEnd << " " << c.partial;
        EXPECT_EQ(g_trackDrawn.right, c.right) << c.newEnd << " " << c.partial;
        EXPECT_EQ(g_trackDrawn.Height(), height) << c.newEnd;
        EXPECT_EQ(track->UserData1(), c.newEnd);
    }
    // Without redraw nothing is drawn.
    g_trackDrew = false;
    ASSERT_EQ(dialog->SetTrackExtent(track, start, end + 10, {.partial = true}), 0);
    EXPECT_FALSE(g_trackDrew);
    static_cast<CElement*>(track)->SetRender(&CTimeRoom::DrawTrackBar);
}

// The window covers the whole desktop while the layout keeps its size in the middle. Every place
// worked out from window coordinates has to include that offset.
TEST_F(TimeRoomRoomTest, OnALargerDesktopTheRoomLiesCentredAndItsButtonsAnswer)
{
    const tagRECT large {0, 0, 1600, 1000};
    // The work area is set before Open, since the room takes its size and place from it when it
    // opens.
    px::SetWorkArea(&large);
    Animated("ball", {0, 1});
    Open();
    const CiRect window = dialog->Destination();
    EXPECT_EQ(window.Width(), 1600);
    EXPECT_EQ(window.Height(), 1000);
    CElement* layout = Find(CTimeRoom::kLayout);
    ASSERT_NE(layout, nullptr);
    const CiRect root = layout->Translate(layout->LocalLocation(), nullptr);
    // Half of what is left over lies on each side: a layout 1000 pixels wide would start at (1600
    // - 1000) / 2 = 300.
    EXPECT_EQ(root.left, (1600 - root.Width()) / 2);
    EXPECT_EQ(root.top, (1000 - root.Height()) / 2);
    // The curve area's rectangle follows the room's place.
    ASSERT_NE(dialog->m_pCurveArea, nullptr);
    EXPECT_EQ(
        dialog->m_curveRect, dialog->m_pCurveArea->Translate(dialog->m_pCurveArea->LocalLocation(), nullptr));
    EXPECT_GE(dialog->m_curveRect.left, root.left);
    // A click on "ok" where it is drawn closes the room.
    sdltest::PressElement(Find("ok"), false);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(Told("time palette", "time room"));
    // The larger desktop would otherwise stay in force for the tests after this one.
    px::SetWorkArea(nullptr);
}

TEST_F(TimeRoomRoomTest, ControlNOnOkClosesTheRoomAsAClickDoes)
{
    Animated("ball", {0, 1});
    Open();
    CElement* ok = Find("ok");
    ASSERT_NE(ok, nullptr);
    CElement* hit = nullptr;
    CPlatformData key(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 'n', 0);
    key.SetMessage0('n');
    // A plain 'n' is not taken; with Control held it presses "ok".
    EXPECT_EQ(CTimeRoom::OkKeyProc(ok, hit, key), 0);
    EXPECT_TRUE(dialog->Visible());
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    // The letter is the same as before. Only the held Control key, which is read from the keyboard
    // state, makes it count.
    CTimeRoom::OkKeyProc(ok, hit, key);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(Told("update palettes", "CTimeRoom"));
    // Escape closes it the same way.
    Open();
    // The closing message from the first round is still recorded and would satisfy the last check
    // by itself.
    told.clear();
    CPlatformData escape(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 27, 0);
    escape.SetMessage0(27);
    CTimeRoom::OkKeyProc(ok, hit, escape);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(Told("update palettes", "CTimeRoom"));
}

// The ball comes first, so when the one-key timeline is pressed a curve is already on show. The
// second case thus also covers taking that one away.
TEST_F(TimeRoomTest, APressOnATrackShowsItsTimelineInTheCurveEditorUnlessItHasOneKey)
{
    C3dObject* ball = Animated("ball", {0, 1, 2});
    C3dObject* single = Animated("single", {1});
    Open();
    OpenAllGroups();
    const struct {
        const C3dObject* object;
        bool shown;
    } cases[] = {{ball, true}, {single, false}};
    for (const auto& c : cases) {
        z3dCTimelineBase* line = c.object->Timelines().TimelineAt(kTrack);
        const int32_t k = RowOf(line);
        ASSERT_GE(k, 0);
        CElement* row = dialog->Row(uint32_t(k));
        // Past the last mark, on the track: no mark is hit.
        const CiRect track = Track(uint32_t(k))->Location();
        // The keys end at 2 s, near the left of the track, so a point 4 pixels from its right edge
        // is on the bar's track but on no mark.
        const C2iVector point(track.right - 4, track.top + 4);
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(CTimeRoom::RowProc(row, hit, point, data), kUITaken);
        // The row reports itself as the element hit, as the press is handled for the row as a
        // whole.
        EXPECT_EQ(hit, row);
        // One timeline is the selected entry, carries the shown bit and has its name on display,
        // and these three must agree. For a one-key timeline none of them may hold, even though
        // the press itself is taken.
        EXPECT_EQ(dialog->m_pSelInfo != nullptr && dialog->m_pSelInfo->m_pTimeline == line, c.shown) << k;
        EXPECT_EQ((line->EditorFlags() & 1u) != 0, c.shown);
        EXPECT_EQ(dialog->m_pCurTimelineText->Visible() != 0, c.shown);
        if (c.shown) {
            // The editor works on the timeline's own curve and not on a copy, so edits there act
            // on the timeline directly.
            EXPECT_EQ(dialog->m_pSelCurve, line->Curve());
            EXPECT_EQ(
                uint32_t(Name(uint32_t(k))->TxStyle()->Color()), uint32_t(dialog->m_smallBarFontSel.Color()));
            EXPECT_STREQ(dialog->m_pCurObjectText->TxString(), "ball");
        }
    }
}
