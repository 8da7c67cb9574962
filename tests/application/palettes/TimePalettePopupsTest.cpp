/*
 * Drives the palette's selection buttons, options menu, key buttons and preview menu through
 * messages and direct calls, and checks the resulting selection, keys and flags. A menu is never
 * shown for real: the fixture's tracker records the items, runs gInspect, releases the button and
 * answers from gChoiceMenu and gChoicePosition or from gChoice. These are static and keep their
 * values from one call to the next within a test, so a later step inherits earlier choices unless
 * it sets them. Menu pointers may be used only inside gInspect; gTexts and gCommands can be read
 * afterwards.
 */
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Selection.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "tests/application/palettes/TimePaletteFixture.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Adds to the time palette fixture a clock that runs by itself, helpers for objects, selection and
// keys, and a press that lasts long enough to open a popup.
class TimePalettePopupsTest : public TimePaletteTest {
protected:
    // The base goes first because it builds the palette the tests use. The clock then gains a
    // millisecond per reading, so a wait on elapsed time ends without real time passing;
    // HoldButton later puts its own clock in its place, and the base TearDown removes whichever is
    // set.
    void SetUp() override
    {
        TimePaletteTest::SetUp();
        CTimer::SetClock([] {
            static uint32_t now = 1000;
            return ++now;
        });
    }
    // Family names are set through CFamilyTable::Current(), outside the fixture's own objects, so
    // they are put back here or the next test would see them.
    void TearDown() override
    {
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        CFamilyTable::ResetDefaults();
        TimePaletteTest::TearDown();
    }
    // With rebuild false the document tables don't yet list the sphere; a later Rebuild, or a
    // later call that rebuilds, must follow before a popup is opened.
    C3dObject* Sphere(const char* name, bool rebuild = true)
    {
        return AddObject(&C3dSphere::New, name, rebuild);
    }
    // Replaces the selection, adding in the order given, which SelectedNames can then show. A
    // failed ASSERT leaves only this helper, and the test itself goes on.
    void Select(std::initializer_list<C3dObject*> objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    // A press held past the click time on the element, answered by the tracker.
    int32_t Hold(const char* name)
    {
        // Button and clock must be set before the message, since the press is timed while the
        // message is handled. The tracker lets the button go when a menu opens; otherwise the poll
        // hook does so at the 3000th reading, which keeps a wait for the release from running
        // forever.
        HoldButton();
        const int32_t result = Send(CUIMessage::kCommand, name);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        return result;
    }
    // The commands of a menu's items from a 0-based position on.
    static std::vector<uint32_t> Commands(CMenu* menu, uint32_t from)
    {
        // Counts from 0, while gChoicePosition counts from 1: from = 2 skips the "all" item and
        // the separator and starts at the item that gChoicePosition = 3 would choose.
        std::vector<uint32_t> out;
        for (uint32_t i = from; i < menu->Count(); ++i)
            out.push_back(menu->ItemCommand(i));
        return out;
    }
    // A track without a timeline counts as having no key. The case is normal: deleting a track's
    // last key leaves TimelineAt null.
    bool KeyAt(C3dAnimBase* item, int32_t track, double t)
    {
        z3dCTimelineBase* timeline = item->Timelines().TimelineAt(track);
        return timeline != nullptr && timeline->HasKeyAt(t);
    }
    // Only the status is checked, not whether a key was added. SkyTrack relies on this, as it
    // tries tracks that may make no timeline.
    void AddKey(C3dAnimBase* item, int32_t track, double t)
    {
        bool added = false;
        ASSERT_EQ(item->AddKey(t, added, track), 0) << track;
    }
    // The sky's first track that makes a timeline.
    int32_t SkyTrack()
    {
        // Finding the track has a side effect: a key at 0.5 stays on it. Tests that delete at
        // another time use that key as the one that must survive. Gives -1 if no track makes a
        // timeline.
        C3dAnimBase* sky = Doc().Sky();
        for (int32_t track = 0; track < sky->TimelineCount(); ++track) {
            AddKey(sky, track, 0.5);
            if (sky->Timelines().TimelineAt(track) != nullptr)
                return track;
        }
        return -1;
    }
};

} // namespace

// --- Selection popups ---

TEST_F(TimePalettePopupsTest, AClickOnATypeButtonSelectsTheVisibleTypeWithoutAMenu)
{
    C3dObject* a = Sphere("a");
    C3dObject* b = Sphere("b");
    C3dObject* hidden = Sphere("hidden");
    hidden->SetFlags(C3dObject::kHidden, true);
    AddObject(&C3dCube::New, "box");
    // The button is up, so the message counts as a click and not as a press and hold: the type is
    // selected at once and the tracker is never called.
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel spheres"), 0);
    EXPECT_EQ(gTracked, 0);
    std::vector<std::string> names = SelectedNames();
    // Sorted because the order in which the button selects is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"a", "b"}));
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    EXPECT_EQ(CTimePalette::Overlay(Find("sel spheres")), 0.0f);
}

TEST_F(TimePalettePopupsTest, StonesAndMeshesAreListedApart)
{
    // Both objects come from the same factory; only the kMarkedMesh flag makes the first a stone,
    // so the lists must be split by flag and not by class.
    C3dObject* stone = AddObject(&C3dTriangleMesh::New, "stone");
    stone->SetFlags2(C3dObject::kMarkedMesh, true);
    AddObject(&C3dTriangleMesh::New, "mesh");
    ASSERT_EQ(Hold("sel stones"), 0);
    ASSERT_EQ(gTexts.size(), 1u);
    EXPECT_EQ(gTexts[0], std::vector<std::string>({"Select All of Type", "", "stone"}));
    // The options menu's meshes submenu lists the other one; no group and no path: their holders
    // are disabled.
    gInspect = [] {
        EXPECT_FALSE(Disabled(gMenus[0], FourCharCode("sply")));
        EXPECT_TRUE(Disabled(gMenus[0], FourCharCode("sgrp")));
        EXPECT_TRUE(Disabled(gMenus[0], FourCharCode("spth")));
    };
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel pal options"), kUITaken);
    // The menu itself and three submenus. The texts were copied during tracking, so they can be
    // read here although the menus may be gone.
    ASSERT_EQ(gTexts.size(), 4u);
    EXPECT_EQ(gTexts[1], std::vector<std::string>({"All Meshes", "", "mesh"}));
}

TEST_F(TimePalettePopupsTest, ATypePopupListsTheFirstFiveHundredInNaturalOrder)
{
    // Table order 600 down to 1: the first 500 are 600 to 101.
    for (int32_t i = 600; i >= 1; --i)
        AddObject(&C3dCube::New, ("cube " + std::to_string(i)).c_str(), false);
    // One rebuild after the loop lists all 600 cubes, in place of one rebuild per cube.
    Rebuild();
    ASSERT_EQ(Hold("sel cubes"), kErrNone);
    ASSERT_EQ(gTexts.size(), 1u);
    const std::vector<std::string> texts = gTexts[0];
    // 500 objects after "Select All of Type" and the separator. The cut comes before the sort:
    // cubes 600 to 101 are taken in table order, then sorted by number, so "cube 101" stands first
    // at index 2 and "cube 600" last at index 501.
    ASSERT_EQ(texts.size(), 502u);
    EXPECT_EQ(texts[2], "cube 101");
    EXPECT_EQ(texts[501], "cube 600");
    // The items' commands are their places in the popup's own table.
    EXPECT_EQ(*std::max_element(gCommands[0].begin() + 2, gCommands[0].end()), 500u);
    // A trailing number compares by its value; a long name is cut to 31 characters.
    Sphere("ball 10", false);
    Sphere("ball 2", false);
    // This call rebuilds the tables for the two spheres before it as well. The name is cut after
    // "goes ", whose trailing space is the 31st character.
    Sphere("a sphere with a name that goes on and on");
    ASSERT_EQ(Hold("sel spheres"), kErrNone);
    EXPECT_EQ(gTexts[0],
        std::vector<std::string>(
            {"Select All of Type", "", "a sphere with a name that goes ", "ball 2", "ball 10"}));
}

TEST_F(TimePalettePopupsTest, ChoosingAnObjectFollowsTheFourToggleRules)
{
    C3dObject* other = Sphere("other");
    C3dObject* ball = Sphere("ball");
    struct SCase {
        bool selected;
        bool shift;
        std::vector<std::string> want;
    };
    // Without Shift the result is the chosen object alone, whether or not it was selected. With
    // Shift only its own state turns over and "other" stays selected.
    const SCase cases[] = {
        {false, false, {"ball"}},
        {false, true, {"other", "ball"}},
        {true, true, {"other"}},
        {true, false, {"ball"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.shift));
        if (c.selected)
            Select({other, ball});
        else
            Select({other});
        // The check marks show the selection; "ball" is the first object (position 3).
        gInspect = [&] { EXPECT_EQ(Checked(gMenus[0], 3), c.selected); };
        // "ball" sorts before "other" although it was made second, so it follows the two leading
        // items at position 3.
        gChoiceMenu = 0;
        gChoicePosition = 3;
        px::HeadlessSetKeyDown(px::kKeyShift, c.shift);
        ASSERT_EQ(Hold("sel spheres"), kErrNone);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EXPECT_EQ(SelectedNames(), c.want);
    }
}

TEST_F(TimePalettePopupsTest, AKindWithoutObjectsShowsOnlyTheResourceItems)
{
    // The popup holds only its resource item: no menu is shown and nothing selected.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    // No menu opens here, so the tracker can't release the button; the poll hook or the end of
    // Hold does.
    ASSERT_EQ(Hold("sel tori"), kErrNone);
    EXPECT_EQ(gTracked, 0);
    EXPECT_TRUE(SelectedNames().empty());
    // "sel groups" selects the groups.
    C3dObject* m1 = Sphere("m1");
    C3dObject* m2 = Sphere("m2");
    Select({m1, m2});
    C3dObject* group = nullptr;
    ASSERT_EQ(manager->DocWindow()->GroupSelection({.outGroup = &group, .name = "g"}), 0);
    // Cleared so that the selection checked below can only come from the button. The members m1
    // and m2 must not be selected along with their group.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel groups"), 0);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>({group->Name()}));
}

TEST_F(TimePalettePopupsTest, SelectCameraIsOfferedOnlyWhenTheViewLooksThroughAnother)
{
    C3dCamera* main = Doc().StandardCamera(C3dDocument::kPerspective);
    Doc().SetActiveCamera(main);
    gInspect = [] { EXPECT_TRUE(Disabled(gMenus[0], FourCharCode("scam"))); };
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel pal options"), kUITaken);
    Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kDirector));
    // Hidden first, so that the IsShown check below proves that the command shows the camera
    // again.
    main->SetShown(false);
    gInspect = [] { EXPECT_FALSE(Disabled(gMenus[0], FourCharCode("scam"))); };
    gChoice = FourCharCode("scam");
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel pal options"), kUITaken);
    EXPECT_TRUE(main->IsShown());
    EXPECT_NE(main->Flags3() & CSelection::kCameraDisplayFlag, 0u);
    EXPECT_EQ(main->Flags() & 0x4u, 0u);
    // 'avcr' turns the stepping mode.
    gChoice = FourCharCode("avcr");
    // gInspect still holds the check from the step before, so this call also requires that "scam"
    // is still enabled after the camera was selected.
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel pal options"), kUITaken);
    EXPECT_TRUE(palette->ObjectStepping());
}

TEST_F(TimePalettePopupsTest, FamiliesComeInTheOrderTheyAppearOrByNameWithControl)
{
    CFamilyTable::Current().SetName(0, "Zinc");
    CFamilyTable::Current().SetName(1, "Amber");
    CFamilyTable::Current().SetName(3, "Moss");
    // Every object of the document other than these counts as family 0 too.
    const int32_t families[] = {3, 0, 3, 1};
    // Moves the objects already in the document to family 3. They precede the new spheres in the
    // table, so the order of appearance is 3, 0, 1, with the repeated 3 listed once, and family 1
    // holds nothing but "f1".
    C3dObjectSpoolTable& table = Doc().ObjectTable();
    {
        const CHolder hold(&table);
        for (uint32_t i = 0; i < table.Count(); ++i)
            if (auto* object = dynamic_cast<C3dObject*>(table.Entries()[i]))
                object->SetFamily(3);
    }
    for (int32_t f : families)
        Sphere(("f" + std::to_string(f)).c_str())->SetFamily(f);
    // No choice is set yet, so the tracker answers false; the message is still taken, and the
    // recorded commands, which are the family numbers, can be checked.
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel families"), kUITaken);
    ASSERT_EQ(gMenus.size(), 1u);
    EXPECT_EQ(gCommands[0], std::vector<uint32_t>({3, 0, 1}));
    // By name the order becomes Amber (1), Moss (3), Zinc (0), so position 1 now stands for family
    // 1 and no longer for family 3.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    gChoiceMenu = 0;
    gChoicePosition = 1;
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel families"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(gTexts[0], std::vector<std::string>({"Amber", "Moss", "Zinc"}));
    // The first item chosen: family 1 is selected.
    EXPECT_EQ(SelectedNames(), std::vector<std::string>({"f1"}));
}

// --- Key popups ---

TEST_F(TimePalettePopupsTest, AClickOnDeleteKeyWithNothingSelectedTakesTheSkyAndTheSunsTracks)
{
    ShowTimePage();
    SetDuration(4);
    SetTime(2);
    C3dAnimBase* sky = Doc().Sky();
    C3dLight* sun = Doc().Sun();
    C3dCamera* main = Doc().StandardCamera(C3dDocument::kPerspective);
    const int32_t skyTrack = SkyTrack();
    ASSERT_GE(skyTrack, 0);
    // The keys are added anew in each pass because the first one deletes some of them. The main
    // camera loses its key only when the view looks through it; of the sun's two keys, track 15
    // loses its own and track 2 keeps it.
    for (const bool through : {false, true}) {
        SCOPED_TRACE(through);
        Doc().SetActiveCamera(through ? main : Doc().StandardCamera(C3dDocument::kDirector));
        AddKey(sky, skyTrack, 2);
        AddKey(sun, 15, 2);
        AddKey(sun, 2, 2);
        AddKey(main, 2, 2);
        EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), kUITaken);
        EXPECT_EQ(gTracked, 0);
        EXPECT_FALSE(KeyAt(sky, skyTrack, 2));
        EXPECT_TRUE(KeyAt(sky, skyTrack, 0.5));
        EXPECT_FALSE(KeyAt(sun, 15, 2));
        EXPECT_TRUE(KeyAt(sun, 2, 2));
        EXPECT_EQ(KeyAt(main, 2, 2), !through);
    }
}

TEST_F(TimePalettePopupsTest, ShiftClickOnDeleteKeyRemovesTheSelectionsWholeTracks)
{
    ShowTimePage();
    SetDuration(4);
    SetTime(2);
    C3dObject* ball = Sphere("ball");
    AddKey(ball, 2, 1);
    AddKey(ball, 2, 2);
    AddKey(ball, 3, 3);
    Select({ball});
    // Without Shift only the key at the time goes.
    EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), kUITaken);
    EXPECT_FALSE(KeyAt(ball, 2, 2));
    EXPECT_TRUE(KeyAt(ball, 2, 1));
    EXPECT_TRUE(KeyAt(ball, 3, 3));
    // No key is left at time 2 now, yet both tracks must go: with Shift the current time plays no
    // part.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(ball->Timelines().TimelineAt(2), nullptr);
    EXPECT_EQ(ball->Timelines().TimelineAt(3), nullptr);
}

TEST_F(TimePalettePopupsTest, DeletingAllAnimationEmptiesTheUndoRingAndSaysSo)
{
    ShowTimePage();
    SetDuration(4);
    SetTime(2);
    C3dObject* ball = Sphere("ball");
    AddKey(ball, 2, 1);
    const int32_t skyTrack = SkyTrack();
    // A time step is undoable before.
    EXPECT_EQ(Send(CUIMessage::kCommand, "end"), kUITaken);
    ASSERT_NE(Doc().UndoRing().TopAction(), nullptr);
    // The three modifiers together ask for the deletion of all animation, with nothing selected
    // beforehand. The palette's notice is read from stderr, so the capture has to start before the
    // message is sent.
    for (uint32_t key : {px::kKeyShift, px::kKeyAlt, px::kKeyControl})
        px::HeadlessSetKeyDown(key, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    for (uint32_t key : {px::kKeyShift, px::kKeyAlt, px::kKeyControl})
        px::HeadlessSetKeyDown(key, false);
    EXPECT_NE(told.find(CTimePalette::kAllKeysDeleted), std::string::npos) << told;
    EXPECT_EQ(ball->Timelines().TimelineAt(2), nullptr);
    EXPECT_EQ(Doc().Sky()->Timelines().TimelineAt(skyTrack), nullptr);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    // Said again when there was nothing to delete.
    for (uint32_t key : {px::kKeyShift, px::kKeyAlt, px::kKeyControl})
        px::HeadlessSetKeyDown(key, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(CTimePalette::kAllKeysDeleted), std::string::npos);
    for (uint32_t key : {px::kKeyShift, px::kKeyAlt, px::kKeyControl})
        px::HeadlessSetKeyDown(key, false);
}

TEST_F(TimePalettePopupsTest, TheAddKeyPopupOffersTheCamerasTracksFromOneAndTheSunsSunTracks)
{
    ShowTimePage();
    SetDuration(4);
    // Beyond the duration of 4 on purpose: adding a key has to stretch the animation to 5.
    SetTime(5);
    C3dObject* ball = Sphere("ball");
    Select({ball});
    // Menu 0 is the popup itself; 1 to 4 are the submenus of camera, sky, sun and ball. The
    // camera's track 0 must not be offered, and the sun offers just 15 to 17.
    gInspect = [] {
        ASSERT_EQ(gMenus.size(), 5u);
        const std::vector<uint32_t> camera = Commands(gMenus[1], 2);
        ASSERT_FALSE(camera.empty());
        EXPECT_EQ(std::count(camera.begin(), camera.end(), 0u), 0);
        EXPECT_EQ(Commands(gMenus[3], 2), std::vector<uint32_t>({15, 16, 17}));
        EXPECT_EQ(Texts(gMenus[0]).back(), "ball");
    };
    // The sky's first track, beyond the end: the animation grows to the current time.
    gChoiceMenu = 2;
    gChoicePosition = 3;
    // kErrCancelled is the expected result of this popup even when an item was chosen and its key
    // added.
    ASSERT_EQ(Hold("add key"), kErrCancelled);
    EXPECT_DOUBLE_EQ(Clock().Duration(), 5);
    const uint32_t track = uint32_t(SkyTrack());
    EXPECT_TRUE(KeyAt(Doc().Sky(), int32_t(track), 5) || track != 0);
    EXPECT_EQ(palette->KeyMenuCount(), 0u);
    // All tracks of the ball.
    gInspect = nullptr;
    // The ball's submenu at its first item, the one for all tracks, and not a single track as
    // above.
    gChoiceMenu = 4;
    gChoicePosition = 1;
    ASSERT_EQ(Hold("add key"), kErrCancelled);
    EXPECT_TRUE(ball->Timelines().HasKeyAt(5));
    EXPECT_EQ(CTimePalette::Overlay(Find("add key")), 0.0f);
}

TEST_F(TimePalettePopupsTest, TheDeleteKeyPopupListsKeyedTracksByTheirIndex)
{
    ShowTimePage();
    SetDuration(4);
    SetTime(2);
    C3dObject* ball = Sphere("ball");
    // Track 3 has its only key at the current time, track 4 has keys on either side of it but none
    // there, so the two popups below treat them differently.
    AddKey(ball, 3, 2);
    AddKey(ball, 4, 1);
    AddKey(ball, 4, 3);
    Select({ball});
    // Without Shift: only the track keyed at the time; the camera, sky and sun have no key there.
    gInspect = [] {
        ASSERT_EQ(gMenus.size(), 2u);
        EXPECT_EQ(Commands(gMenus[1], 2), std::vector<uint32_t>({3}));
        // The entries for camera, sky and sun remain in the popup with commands 1 to 3 but are
        // disabled, and no submenus come with them; the ball's submenu is therefore number 1.
        for (uint32_t fixed = 1; fixed <= 3; ++fixed)
            EXPECT_TRUE(Disabled(gMenus[0], fixed)) << fixed;
    };
    gChoiceMenu = 1;
    gChoicePosition = 3;
    EXPECT_EQ(Hold("del key"), kErrNone);
    EXPECT_EQ(ball->Timelines().TimelineAt(3), nullptr);
    EXPECT_TRUE(KeyAt(ball, 4, 1));
    // With Shift at the press every existing track is offered, the camera, sky and sun too; a track
    // without a key at the time loses all its keys.
    gInspect = [] {
        ASSERT_EQ(gMenus.size(), 5u);
        EXPECT_EQ(Commands(gMenus[4], 2), std::vector<uint32_t>({4}));
    };
    // With three more submenus in front, the ball's moves from 1 to 4. Position 3 is kept from
    // above and now means track 4, as track 3 is gone.
    gChoiceMenu = 4;
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Hold("del key"), kErrNone);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(ball->Timelines().TimelineAt(4), nullptr);
}

TEST_F(TimePalettePopupsTest, ThePreviewOptionsExcludeEachOtherAndANewWindowsAreChecked)
{
    ShowTimePage();
    CDocWindow* window = manager->DocWindow();
    ASSERT_EQ(window->MoviePreviewFlags(), 0xB9u);
    gInspect = [] {
        for (const uint32_t on :
            {FourCharCode("stry"), FourCharCode("frms"), FourCharCode("apmd"), FourCharCode("lins")})
            EXPECT_TRUE(Checked(gMenus[0], gMenus[0]->ItemPosition(on))) << on;
        for (const uint32_t off : {FourCharCode("frmb"), FourCharCode("autp"), FourCharCode("pags")})
            EXPECT_FALSE(Checked(gMenus[0], gMenus[0]->ItemPosition(off))) << off;
    };
    gChoice = FourCharCode("frmb");
    // Needed just for the call that passes true, which waits to see whether the press is held. The
    // calls with false open the menu whatever the button does.
    HoldButton();
    EXPECT_EQ(palette->TrackPreviewButton(C2iVector(), true), 0);
    gInspect = nullptr;
    EXPECT_EQ(window->MoviePreviewFlags() & 0x24u, 0x4u);
    // Choosing the option that is already on turns it off and does not bring its partner back, so
    // both bits of 0x24 end up clear.
    EXPECT_EQ(palette->TrackPreviewButton(C2iVector(), false), 0);
    EXPECT_EQ(window->MoviePreviewFlags() & 0x24u, 0u);
    struct SCase {
        uint32_t command;
        uint32_t want;
    };
    // The order matters, since choosing an option that is on would clear it. "apmd" and "lins" are
    // on at the start, so "autp" and "pags" come before them and switch them off first.
    const SCase cases[]
        = {{FourCharCode("frms"), 0x20}, {FourCharCode("frmb"), 0x4}, {FourCharCode("autp"), 0x2},
            {FourCharCode("apmd"), 0x10}, {FourCharCode("pags"), 0x100}, {FourCharCode("lins"), 0x80}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        gChoice = c.command;
        EXPECT_EQ(palette->TrackPreviewButton(C2iVector(), false), 0);
        const uint32_t w = window->MoviePreviewFlags();
        EXPECT_NE(w & c.want, 0u);
        EXPECT_NE(w & 0x8u, 0u);
    }
    // The mask leaves 0x14: of the pairs, "frmb" (0x4) and "apmd" (0x10) were chosen last and stay
    // on, while 0x2, 0x20 and 0x100 are off. The bit 0x80 lies outside the mask and was checked in
    // the last pass of the loop.
    EXPECT_EQ(window->MoviePreviewFlags() & 0x136u, 0x94u & 0x136u);
    // A click answers 1 and changes nothing.
    px::HeadlessSetKeyDown(px::kKeyLButton, false);
    // Passing true with the button already up is a click, answered with 1 in place of the 0 of a
    // tracked menu; sent as a message, the same click is answered with kUITaken.
    EXPECT_EQ(palette->TrackPreviewButton(C2iVector(), true), 1);
    EXPECT_EQ(Send(CUIMessage::kCommand, "preview button"), kUITaken);
}
