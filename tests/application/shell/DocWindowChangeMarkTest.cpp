// Every edit, whichever window makes it, marks the document changed: a table of edits from the time
// room, the time editor, the material lab and the document window, each made on a document just
// saved, after which the document is changed and the menus offer Save and Revert; looking, zooming
// and opening and closing windows leave it as saved.
#include "application/dialogs/EditTime.h"
#include "application/files/FileDialog.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materials/material/3dMaterial.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/shell/ProgramMenus.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/ScriptedInput.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Runs a table of rows against one shared scene. Each row first saves the document and checks that
// both menu items are off, then runs its lambda and compares the window's changed flag and the two
// items with the row's expectation. The rows work on the same document in order, so each starts
// from the scene the earlier ones left, and the save at the top of the loop is what resets the
// flag between them. The file dialog and the popup menu are replaced by functions that answer at
// once, and mouse drags are played from scripts.
CFileSp gSavedAs;
// The answerer is a plain function with no state of its own, so the path it hands out sits in the
// variable above, which SetUp fills.
int32_t AnswerWithSavedAs(const SFileDialogRequest&, CFileSp& chosen)
{
    chosen = gSavedAs;
    return kErrNone;
}

class DocWindowChangeMarkTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for here before window and manager are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(menus.Load());
        // The window is given the address of a member of this fixture, which is why TearDown takes
        // the bar away again before the menus are unloaded.
        window->SetMenuBar(&menus.bar);
        SetFileDialogAnswerer(AnswerWithSavedAs);
        gSavedAs = CFileSp(PathOf("edited.qv5").c_str());
        // Four keys, so that the marks with index 1 (dragged) and 3 (deleted) both exist.
        ball = Animated("ball", {0, 1, 2, 3});
        ball->SetMaterial(C3dMaterial::CreateDefault());
        double duration = 10;
        Doc().Clock().SetDuration(&duration);
        Doc().Clock().SetRangeEndTime(duration);
        ASSERT_EQ(CResourceEnv::CreateData(timeFile, "edittime.dat", CFile::kPermRead), 0);
        editTime = std::make_unique<CEditTime>(&cf(), timeFile);
        ASSERT_EQ(editTime->EnsureSetUp(), 0);
        ASSERT_EQ(CResourceEnv::CreateData(labFile, "materialcomposer.dat", CFile::kPermRead), 0);
        lab = std::make_unique<CMaterialComposer>(&cf(), labFile);
        ASSERT_EQ(lab->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        // The dialogs were built on the two resource files, so they go first and the files after
        // them. The files are raw pointers that this fixture deletes itself.
        lab.reset();
        editTime.reset();
        delete labFile;
        labFile = nullptr;
        delete timeFile;
        timeFile = nullptr;
        // The answerer is set outside the fixture and would otherwise still be in place for the
        // next test.
        SetFileDialogAnswerer(nullptr);
        window->SetMenuBar(nullptr);
        menus.Unload();
        TimeRoomTest::TearDown();
    }
    // Save, as the menu gives it (the first time under a name the file dialog is answered with).
    void Save()
    {
        uint32_t save = FourCharCode("save");
        ASSERT_EQ(manager->HandleMenuCommand(save), kUITaken);
        ASSERT_EQ(window->Flags() & CDocWindow::kFlagChanged, 0u);
    }
    // The array reference takes only a literal of four characters and its terminator. An item that
    // is not in the menus fails the expectation and reads as disabled.
    bool Enabled(const char (&code)[5])
    {
        std::string text;
        bool enabled = false;
        EXPECT_TRUE(menus.Item(FourCharCode(code), text, enabled)) << code;
        return enabled;
    }
    // The room open with every group open, the pointer then pressed on the mark of the ball's key i
    // and moved to each place (given against the press), released.
    void DragKey(uint32_t i, std::initializer_list<int32_t> places)
    {
        // RowOf gives a negative number when the timeline has no row, so it is checked before the
        // conversion to unsigned.
        const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
        ASSERT_GE(k, 0);
        CElement* mark = Child(Track(uint32_t(k)), i);
        ASSERT_NE(mark, nullptr);
        CElement* row = dialog->Row(uint32_t(k));
        const CiRect r = mark->LocalToPelixDesktop(mark->LocalLocation());
        // The middle of the mark in desktop coordinates, which the script uses. The row gets the
        // same point converted to its own coordinates.
        const C2iVector at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2);
        // Offsets count from the press, not from the last place: {20, 40} ends 40 to the right,
        // not 60. An empty list leaves a press and release on the spot, a plain click.
        for (const int32_t dx : places)
            script.Move(at.x + dx, at.y).Hold(3);
        // The script must be running before RowProc is called, because the whole drag is followed
        // inside that one call.
        script.Hold(2).Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(CTimeRoom::RowProc(row, hit, row->PelixDesktopToLocal(at), data), kUITaken);
    }
    void OpenRoom()
    {
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
    }
    void CloseRoom() { ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken); }
    // The room open on the ball's timeline shown in the curve editor.
    void OpenOnCurve()
    {
        ASSERT_NO_FATAL_FAILURE(OpenRoom());
        const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
        ASSERT_GE(k, 0);
        // Selecting the timeline's row is what puts it in the curve editor. Without m_pSelInfo
        // there would be no curve to press on.
        dialog->SelectRow(Name(uint32_t(k)));
        ASSERT_NE(dialog->m_pSelInfo, nullptr);
    }

    ProgramMenus menus;
    C3dObject* ball = nullptr;
    CResourceEnv* timeFile = nullptr;
    CResourceEnv* labFile = nullptr;
    std::unique_ptr<CEditTime> editTime;
    std::unique_ptr<CMaterialComposer> lab;
};

// Stands in for the popup menu: whatever the menu holds, item 1 counts as chosen and nothing waits
// for a user.
int32_t FirstItem(CMenu&, const C2iVector&, intptr_t)
{
    return 1;
}

} // namespace

TEST_F(DocWindowChangeMarkTest, EveryEditMarksTheSavedDocumentChangedAndOffersSaveAndRevert)
{
    CTimeRoom::SetMenuTracker(&FirstItem);
    const struct {
        const char* what;
        std::function<void()> edit;
        bool changes;
    } rows[] = {
        {"the time room opened and closed",
            [&] {
                OpenRoom();
                CloseRoom();
            },
            false},
        {"the time room's zoom dragged",
            [&] {
                OpenRoom();
                const C2iVector at = g_pScaleIndicatorArrow->LocalToPelixDesktop(C2iVector(4, 4));
                {
                    // The inner block ends the script's life before the room is closed, so no
                    // scripted input is left over for the closing.
                    sdltest::CScriptedInput script;
                    script.Press(at.x, at.y).Hold(2).Move(at.x + 30, at.y).Hold(3).Release().Begin();
                    EXPECT_EQ(dialog->DragZoomSlider(at), kUITaken);
                }
                CloseRoom();
            },
            false},
        {"a key dragged in the time room",
            [&] {
                OpenRoom();
                DragKey(1, {20, 40});
                CloseRoom();
            },
            true},
        {"a key deleted in the time room",
            [&] {
                OpenRoom();
                // No places given, so this only clicks the key's mark; the Backspace that follows
                // then acts on that key.
                DragKey(3, {});
                Key(SDLK_BACKSPACE);
                CloseRoom();
            },
            true},
        {"a velocity curve point added and dragged",
            [&] {
                OpenOnCurve();
                // The point halfway along the curve in both directions, turned into pixels, so the
                // press lands on the curve itself.
                const C2Vector on = dialog->CurveToPixels(0.5f, 0.5f);
                const C2iVector at(int32_t(on.x), int32_t(on.y));
                const C2iVector desk = dialog->m_pCurveArea->LocalToPelixDesktop(at);
                {
                    sdltest::CScriptedInput script;
                    // Moving 30 pixels up while pressed takes the new point off the place where it
                    // was added.
                    script.Press(desk.x, desk.y).Hold(2).Move(desk.x, desk.y - 30).Hold(3).Release().Begin();
                    EXPECT_EQ(dialog->HandleCurvePress(at, desk), kErrNone);
                }
                ASSERT_NE(dialog->m_pSelCurve, nullptr);
                // The two points the curve had before and the one just added.
                EXPECT_EQ(dialog->m_pSelCurve->PointCount(), 3u);
                CloseRoom();
            },
            true},
        {"a velocity preset applied",
            [&] {
                OpenOnCurve();
                EXPECT_EQ(dialog->PressPresetSlot(1, false), kErrNone);
                CloseRoom();
            },
            true},
        {"a repeat mode chosen from a timeline's menu",
            [&] {
                OpenRoom();
                const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
                ASSERT_GE(k, 0);
                EXPECT_EQ(
                    dialog->ShowTimelineMenu(C2iVector(), CTimeRoom::RowEntry(dialog->Row(uint32_t(k)))),
                    kErrNone);
                CloseRoom();
            },
            true},
        {"the time editor's OK",
            [&] {
                // Nothing is altered between opening and OK: confirming the editor is enough to
                // count as a change.
                ASSERT_EQ(editTime->OpenFromDocument(), kErrNone);
                EXPECT_EQ(editTime->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "ok button", "",
                              CEditTime::kTree, CUIMessage::kBroadcast)),
                    kUITaken);
            },
            true},
        {"the material lab's OK",
            [&] {
                ASSERT_EQ(window->RebuildDocumentTables(true), 0);
                // The lab works on the selection, so the ball is made the only selected object
                // before it is opened.
                ASSERT_EQ(Doc().Selection().Clear(), 0);
                ASSERT_EQ(Doc().Selection().Add(ball, false), 0);
                ASSERT_EQ(lab->Open(), 0);
                lab->EnterModality(0);
                lab->SetChannelColor(0, 0xFF0000, true);
                EXPECT_EQ(
                    lab->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "ok", "", "time controls", 0)),
                    kUITaken);
            },
            true},
        {"the document window's Duplicate",
            [&] {
                ASSERT_EQ(Doc().Selection().Clear(), 0);
                ASSERT_EQ(Doc().Selection().Add(ball, false), 0);
                uint32_t duplicate = FourCharCode("dupl");
                EXPECT_EQ(manager->HandleMenuCommand(duplicate), kUITaken);
            },
            true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Fatal failures inside a helper or lambda only leave that function; the wrapper makes
        // them end the test here.
        ASSERT_NO_FATAL_FAILURE(Save());
        // The menu items are brought up to date by this call, so it comes before each reading of
        // them, here and after the edit.
        ASSERT_EQ(window->UpdateMenuStates(), 0);
        ASSERT_FALSE(Enabled("save"));
        ASSERT_FALSE(Enabled("rvrt"));
        ASSERT_NO_FATAL_FAILURE(row.edit());
        EXPECT_EQ((window->Flags() & CDocWindow::kFlagChanged) != 0, row.changes);
        ASSERT_EQ(window->UpdateMenuStates(), 0);
        EXPECT_EQ(Enabled("save"), row.changes);
        EXPECT_EQ(Enabled("rvrt"), row.changes);
    }
    // The tracker is static in CTimeRoom and outlives this test, so it is taken out again.
    CTimeRoom::SetMenuTracker(nullptr);
}
