// The sky preset palette under the pointer and the keyboard: the document's request with its wait,
// press-and-hold tracking, the item scroll, renaming in place, re-making a thumbnail, the import and
// export dialogs with their remembered folders, and old flat scene files.
#include "tests/application/presets/SkyFogPresetsFixture.h"

#include "application/editing/SkyAction.h"
#include "application/files/FileDialog.h"
#include "application/files/OldTelmoFile.h"
#include "application/files/PersisFile.h"
#include "application/presets/PresetTableMarks.h"
#include "application/scene/document/3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/skyeditor/SkySession.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/ui/TextEdit.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/support/ScriptedInput.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;

// Both sides of the file dialog: the strings and the call count record what was asked, while
// answer and chosen are set by a test beforehand. An answer of 0 accepts the chosen path; another
// value is returned to the caller as the dialog's result.
struct SDialog {
    int32_t calls = 0;
    std::string filter;
    std::string name;
    std::string startFolder;
    int32_t answer = 0;
    std::string chosen;
};
// The answerer is a plain function without a context argument, so it finds the running test's
// record here. It has to be set before a dialog can open.
SDialog* gDialog = nullptr;

int32_t Answer(const SFileDialogRequest& request, CFileSp& chosen)
{
    ++gDialog->calls;
    size_t length = 0;
    // The filter is a run of strings closed by two zero bytes, so a normal string length would
    // stop after the first. The loop stops at the first of the two and the copy below adds both:
    // "A\0B\0\0" gives length 3 and a string of 5 bytes.
    while (request.filter && (request.filter[length] || request.filter[length + 1]))
        ++length;
    gDialog->filter = request.filter ? std::string(request.filter, length + 2) : "";
    gDialog->name = request.initialName ? request.initialName : "";
    gDialog->startFolder = request.startFolder ? request.startFolder->Name() : "";
    // The output is written only for an accepted dialog, so a cancelled one leaves the caller's
    // file as it was.
    if (gDialog->answer == 0)
        chosen = CFileSp(gDialog->chosen.c_str());
    return gDialog->answer;
}

// A per-user store of its own for the preferences file, and the answered file dialog.
class SkyFogPresetsTracking : public SkyFogPresetsTest {
protected:
    void SetUp() override
    {
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        // Set before the base SetUp, so that the palette's setup already sees the scratch store
        // and the preferences of whoever runs the tests stay untouched.
        setenv("XDG_DATA_HOME", m_store.Path().c_str(), 1);
        gDialog = &dialog;
        SetFileDialogAnswerer(Answer);
        SkyFogPresetsTest::SetUp();
    }
    void TearDown() override
    {
        // The palette is destroyed first, while the scratch store and the dialog answerer are
        // still in place for anything it does on closing.
        SkyFogPresetsTest::TearDown();
        SetFileDialogAnswerer(nullptr);
        gDialog = nullptr;
        // Key state is global to the headless platform, so the modifiers are released here to keep
        // them from leaking into the next test.
        px::HeadlessSetKeyDown(kShift, false);
        px::HeadlessSetKeyDown(kControl, false);
        // The optional tells a variable that was unset from one that was set but empty, and each
        // is restored as it was.
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // A point in desktop coordinates for scripted pointer input. ClickGrid takes points in the
    // same coordinates as the cell's location, for which Inside is used.
    C2iVector OnDesktop(uint32_t cell) const
    {
        const CElement* e = palette->Cell(cell);
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        return C2iVector(at.left + 5, at.top + 5);
    }
    C2iVector Inside(uint32_t cell) const
    {
        const CiRect at = palette->Cell(cell)->Location();
        return C2iVector(at.left + 2, at.top + 2);
    }
    static std::string Remembered(size_t slot)
    {
        // The preferences are opened anew on each call, so the test sees what was stored and not a
        // copy kept by the palette.
        CPersisFile prefs;
        return prefs.IsValid() ? prefs.Slot(slot).Name() : "";
    }
    // The thumbnail pixel of the preset's stored image at (3, 3).
    uint32_t ThumbnailPixel(int32_t number)
    {
        CImParms parms(true);
        parms.SetReference(CResRef(CSkyFogPresets::kThumbnailType, number));
        const CiRect area = palette->PreviewRect();
        CImage* image = nullptr;
        // A failed load returns a marker colour instead of asserting, since a function with a
        // return value cannot use the fatal assertions. The marker differs from the colours the
        // tests expect.
        if (LoadImageFromResource(image,
                CImCreation(palette->Collection(), uint32_t(area.Width()), uint32_t(area.Height())), parms)
                != 0
            || !image)
            return 0xDEADBEEFu;
        uint32_t pixel = 0;
        {
            // The navigator works on the image, so its scope ends before the image is deleted.
            CImNavigator nav(image);
            pixel = uint32_t(nav.Row(3)[3]);
        }
        delete image;
        return pixel;
    }

    // gDialog points at this member between SetUp and TearDown.
    SDialog dialog;

private:
    ScratchFolder m_store;
    std::optional<std::string> m_savedStore;
};

} // namespace

TEST_F(SkyFogPresetsTracking, AHeldButtonTakesTheHoveredPresetAndAReleaseElsewhereTakesNone)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(24);
    palette->m_firstVisible = 0;
    const std::vector<int32_t> numbers = Numbers();
    // The first round moves off the grid before releasing, the second releases on the cell.
    // Tracking closes the collection at its end, so the second round also shows that the palette
    // brings it back by itself.
    for (const bool releaseOnCell : {false, true}) {
        SCOPED_TRACE(releaseOnCell);
        palette->PlacePopup({.show = true});
        ASSERT_TRUE(palette->Visible());
        presettest::ExpectInsideTheBand(*palette);
        // TrackPopup is called directly here, so the test raises the flag itself and lowers it
        // again at the end of the round.
        palette->m_popupTracking = true;
        int32_t over = 0;
        const CiRect root = palette->HoElement()->LocalToPelixDesktop(palette->HoElement()->LocalLocation());
        sdltest::CScriptedInput input;
        // Row 3 lies inside the band; a pass reads the pointer and the button twice.
        input.Press(OnDesktop(20).x, OnDesktop(20).y).Hold(3).Run([&] { over = palette->m_chosen; });
        // Inside the band, beside the grid: no preset.
        if (!releaseOnCell)
            input.Move(root.left + 20, root.top + 200).Hold(3);
        input.Release().Begin();
        EXPECT_EQ(palette->TrackPopup(), 0);
        // Read while the button was still down: in both rounds the preset under the pointer was
        // chosen at that moment. Only the place of the release decides whether it stays.
        EXPECT_EQ(over, numbers[20]);
        EXPECT_EQ(palette->m_chosen, releaseOnCell ? numbers[20] : 0);
        EXPECT_FALSE(palette->Visible());
        // Tracking ends with the palette hidden and its file closed, whether or not a preset was
        // taken.
        EXPECT_EQ(palette->Collection(), nullptr);
        palette->m_popupTracking = false;
    }
}

TEST_F(SkyFogPresetsTracking, TheItemScrollStepsOnePresetAndStopsAtItsEnds)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(40);
    // The additions left the view at its end; stepping forward needs it at the start.
    palette->m_firstVisible = 0;
    ASSERT_EQ(palette->DrawGrid(), 0);
    ASSERT_EQ(palette->Grid()->Descendency()->Count(), 31u);
    CImage* grid = palette->GridImage();
    // The holder lives through the read, as the image's pixels are reached through it.
    const auto pixel = [&](uint32_t cell) {
        const CHolder hold(grid);
        const CiRect at = palette->Cell(cell)->Location();
        return grid->At(uint32_t(at.left + 10), uint32_t(at.top + 10))->Get();
    };
    // A distinct picture in cell 1 moves into cell 0.
    {
        const CHolder hold(grid, true);
        const CiRect at = palette->Cell(1)->Location();
        grid->At(uint32_t(at.left + 10), uint32_t(at.top + 10))->Set(0xFF123456u);
    }
    // The step travels in the message's point: y = 1 means one preset forward, unlike row
    // scrolling, which moves by six.
    CUIMessage step(CUIMessage::kCommand, "scroll item", "", CSkyFogPresets::kTree, 0);
    step.m_point1 = C2iVector(0, 1);
    EXPECT_EQ(palette->ScrollByItems(step, false), 0);
    EXPECT_EQ(palette->m_firstVisible, 1u);
    // The painted colour exists in no stored thumbnail. Finding it in cell 0 shows that the
    // existing picture was moved up by a cell and not drawn again from the file.
    EXPECT_EQ(pixel(0), 0xFF123456u);
    // With 40 presets and 30 cells the last valid first position is 10, which is passed as the end
    // of the walk.
    presettest::WalkTheItemScrollToItsEnds(*palette, CSkyFogPresets::kTree, 10);
}

TEST_F(SkyFogPresetsTracking, ANameTypedInPlaceAndTabbedAwayReachesTheDescriptionAtOk)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(2);
    palette->PlacePopup({.show = true});
    // The click chooses the preset first; the texts edited afterwards belong to the chosen one.
    ASSERT_EQ(palette->ClickGrid(Inside(1), {.shift = false}), 0);
    const CUIMessage name(CUIMessage::kCommand, "preset name", "", CSkyFogPresets::kTree, 0);
    EXPECT_EQ(palette->HandleUIMessage(name), 26);
    CTextEdit* nameEdit = palette->TextFields().EditOf(palette->NameText());
    CTextEdit* descriptionEdit = palette->TextFields().EditOf(palette->DescriptionText());
    ASSERT_NE(nameEdit, nullptr);
    EXPECT_TRUE(nameEdit->m_shown);
    // The edit field takes the place of the text element, so only one of the two is visible at a
    // time.
    EXPECT_FALSE(palette->NameText()->Visible());
    EXPECT_STREQ(nameEdit->Text(), "Sky1");
    nameEdit->SetText("Evening");
    // Tab: the description's edit opens and the name goes back into its element.
    static_cast<void>(nameEdit->Notify(px::kWmKeyDown, 9, 0));
    // Leaving by Tab commits the name to its element at once, but the collection receives it only
    // when the palette closes with ok.
    EXPECT_FALSE(nameEdit->m_shown);
    EXPECT_TRUE(descriptionEdit->m_shown);
    EXPECT_TRUE(descriptionEdit->HasFocus());
    EXPECT_STREQ(palette->NameText()->TxString(), "Evening");
    descriptionEdit->SetText("Red and low");
    // The description's edit is still open here. Closing has to end it and collect its text first,
    // or "Red and low" would be lost.
    EXPECT_EQ(palette->Close(true), 26);
    EXPECT_FALSE(descriptionEdit->m_shown);
    ASSERT_EQ(palette->OpenCollection(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Sky0", "Evening"}));
    CPresetDescription description {CSuCreation(palette->Collection(), 0)};
    ASSERT_EQ(ReadResourceBlock(palette->Collection(), &description,
                  CResRef(CSkyFogPresets::kDescriptionType, Numbers()[1])),
        0);
    EXPECT_EQ(description.Description(), "Red and low");
}

TEST_F(SkyFogPresetsTracking, TheDescriptionIsShownAndEditedInItsOwnBuffer)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(2);
    palette->PlacePopup({.show = true});
    // The address is kept to show later that the element displays this very buffer, not a copy of
    // it.
    const char* buffer = palette->TextFields().DescriptionBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(palette->ClickGrid(Inside(1), {.shift = false}), 0);
    // The longest text allowed, to check that the buffer has room for all of it and its
    // terminator.
    const std::string longest(CPresetTextFields::kDescriptionLength, 'd');
    const CUIMessage open(CUIMessage::kCommand, "preset description", "", CSkyFogPresets::kTree, 0);
    EXPECT_EQ(palette->HandleUIMessage(open), 26);
    palette->TextFields().EditOf(palette->DescriptionText())->SetText("Dark");
    EXPECT_EQ(palette->EndTextEditing(), 0);
    EXPECT_STREQ(buffer, "Dark");
    // Written straight into the file, behind the palette's back, so the palette cannot know the
    // new text yet.
    ASSERT_EQ(presets::RewriteDescription(palette->Collection(), CSkyFogPresets::kDescriptionType,
                  palette->m_chosen, "Long", longest.c_str()),
        0);
    // Choosing another preset and coming back makes the palette read the description from the file
    // again.
    ASSERT_EQ(palette->ClickGrid(Inside(0), {.shift = false}), 0);
    ASSERT_EQ(palette->ClickGrid(Inside(1), {.shift = false}), 0);
    // Compares the pointers and not the characters: the element's string must be the buffer
    // itself.
    EXPECT_EQ(palette->DescriptionText()->TxString(), buffer);
    EXPECT_EQ(std::string(buffer), longest);
}

TEST_F(SkyFogPresetsTracking, CommandShiftReplacesTheThumbnailOnlyInTheOpenPalette)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(3);
    const int32_t number = Numbers()[1];
    const uint32_t before = ThumbnailPixel(number);
    // The tracking round comes first, since it must find the original thumbnail still in place;
    // the second round then replaces it.
    for (const bool tracking : {true, false}) {
        SCOPED_TRACE(tracking);
        // Filled anew in each round, because the preview's picture is what a replaced thumbnail is
        // made from. Pure green is easy to recognise.
        ASSERT_TRUE(palette->Preview()->m_pImage->SetIVs(0xFF00FF00u));
        palette->m_popupTracking = tracking;
        EXPECT_EQ(palette->ClickGrid(Inside(1), {.shift = true, .command = true}), 0);
        palette->m_popupTracking = false;
        // The upper byte is masked off, so only the colour is compared: unchanged while tracking,
        // green in the open palette.
        EXPECT_EQ(ThumbnailPixel(number) & 0xFFFFFF, tracking ? before & 0xFFFFFF : 0x00FF00u);
        // The description stays.
        EXPECT_EQ(Names()[1], "Sky1");
    }
}

TEST_F(SkyFogPresetsTracking, ImportAndExportAskWithTheirFiltersAndRememberTheirFolders)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(3);
    // Without a list the filter is the built-in one.
    const char kBuiltIn[] = "Telmo files(*.sky)\0*.sky\0All files(*.*)\0*.*\0";
    // The size of the array is used instead of a string length: it includes the closing zero that
    // follows the last written one, which makes the double zero at the end.
    const std::string builtIn(kBuiltIn, sizeof kBuiltIn);
    EXPECT_EQ(palette->FilterText("no such list"), builtIn);
    // Nothing marked: a beep and no dialog.
    for (uint32_t i = 0; i < palette->PresetCount(); ++i)
        ASSERT_TRUE(palette->SetMark(i, 0));
    // The same 26 is returned as after a completed export, so the call count is what shows that no
    // dialog opened.
    EXPECT_EQ(palette->ExportPresets(), 26);
    EXPECT_EQ(dialog.calls, 0);
    // Two marked go to the chosen file, with ".qsk" forced.
    ASSERT_TRUE(palette->SetMark(0, 1));
    ASSERT_TRUE(palette->SetMark(2, 1));
    const std::string folder = m_scratch / "out";
    std::filesystem::create_directories(folder);
    // The extension is wrong on purpose: the export swaps it for its own, giving "Night.qsk".
    dialog.chosen = folder + "/Night.txt";
    EXPECT_EQ(palette->ExportPresets(), 26);
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.name, "Sky Presets.qsk");
    EXPECT_TRUE(std::filesystem::exists(folder + "/Night.qsk"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Night.txt"));
    EXPECT_EQ(Remembered(CPersisFile::kSlotSkyPresetExport), folder + "/");
    // Asked again for "Night.txt" now that "Night.qsk" exists: the dialog shows the final name.
    EXPECT_EQ(palette->ExportPresets(), 26);
    // Two more calls on top of the first. The answer "Night.txt" turns into a file that already
    // exists and that the user did not name, so the dialog opens a second time showing
    // "Night.qsk".
    EXPECT_EQ(dialog.calls, 3);
    EXPECT_EQ(dialog.name, "Night.qsk");
    EXPECT_EQ(dialog.startFolder, folder + "/");
    // The import starts in its own folder (none yet) and merges the file: 3 + 2 presets.
    dialog.chosen = folder + "/Night.qsk";
    EXPECT_EQ(palette->ImportPresets(), 26);
    // Import and export remember their folders in separate slots, so the export's folder is not
    // offered here.
    EXPECT_EQ(dialog.startFolder, "");
    EXPECT_EQ(palette->PresetCount(), 5u);
    EXPECT_EQ(Remembered(CPersisFile::kSlotSkyPresetImport), folder + "/");
    // A cancelled dialog reads nothing.
    dialog.answer = 24;
    EXPECT_EQ(palette->ImportPresets(), 24);
    EXPECT_EQ(palette->PresetCount(), 5u);
}

TEST_F(SkyFogPresetsTracking, AnOldFlatSceneFileAddsItsSkiesAsWhiteUntitledPresets)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(1);
    oldtest::SFile f;
    oldtest::Bytes file = oldtest::FileOf(f);
    // The records are appended at the current end of the file, so its size now is the offset of
    // the first one.
    const size_t first = file.size();
    for (int32_t level : {2, 3, 4}) {
        oldtest::Bytes record(COldTelmoFile::kSkyPresetSize, 0);
        // The level is stored in steps of 1/1024: the last record holds 4 * 1024 = 4096, which is
        // read back as 4.
        oldtest::Set32(record.data() + 64, uint32_t(level * 1024));
        file.insert(file.end(), record.begin(), record.end());
    }
    // The header is filled in last: the offset of the first record at byte 32 and the number of
    // records at byte 36.
    oldtest::Set32(file.data() + 32, uint32_t(first));
    oldtest::Set32(file.data() + 36, 3);
    const std::string path = m_scratch / "old.t55";
    {
        // The stream's scope ends before the import, so the file is complete when it is read.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    dialog.chosen = path;
    EXPECT_EQ(palette->ImportPresets(), 26);
    // One existing preset plus the three records.
    ASSERT_EQ(palette->PresetCount(), 4u);
    EXPECT_EQ(Names(),
        (std::vector<std::string> {"Sky0", "Untitled Preset", "Untitled Preset", "Untitled Preset"}));
    // These records bring no picture, so their thumbnail is plain white.
    EXPECT_EQ(ThumbnailPixel(Numbers()[3]) & 0xFFFFFF, 0xFFFFFFu);
    // The work sky holds the file's last sky.
    EXPECT_DOUBLE_EQ(palette->WorkSky()->m_Settings.SkyLevel, 4);
}

TEST_F(SkyFogPresetsTracking, TheHeartbeatRendersThePreviewOnlyWhileShown)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(2);
    CPreviewObject* preview = palette->Preview();
    ASSERT_EQ(palette->ClickGrid(Inside(0), {.shift = false}), 0);
    ASSERT_TRUE(preview->m_fRayTraced);
    // Loading a preset starts a render pass even while the palette is hidden; the pass only waits
    // there until a beat draws it.
    ASSERT_TRUE(preview->m_preview.m_fPending);
    // Hidden: nothing is drawn.
    ASSERT_TRUE(preview->m_pImage->SetIVs(0xFF00FF00u));
    // A beat in a hidden palette succeeds but must leave the fill colour as it is.
    EXPECT_EQ(palette->Beat(), 0);
    {
        CImNavigator nav(preview->m_pImage);
        EXPECT_EQ(uint32_t(nav.Row(3)[3]), 0xFF00FF00u);
    }
    // Shown: beats render the pass until it is done.
    palette->PlacePopup({.show = true});
    // Chosen once more after the palette is shown, so that a pass is pending when the beats begin.
    ASSERT_EQ(palette->ClickGrid(Inside(0), {.shift = false}), 0);
    // Each beat does a part of the pass. The limit of 2000 turns a pass that never finishes into a
    // failed check and not an endless loop.
    for (int beat = 0; beat < 2000 && preview->m_preview.m_fPending; ++beat)
        ASSERT_EQ(palette->Beat(), 0);
    EXPECT_FALSE(preview->m_preview.m_fPending);
    CImNavigator nav(preview->m_pImage);
    EXPECT_NE(uint32_t(nav.Row(3)[3]) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SkyFogPresetsTracking, TheDocumentsRequestWaitsTracksAndAppliesWithOneUndoRecordAndKeys)
{
    CDocWindow window(&cf, interface);
    ASSERT_TRUE(window.IsValid());
    const C2iVector size(64, 48);
    ASSERT_EQ(window.NewDocument(&size, &size, false), 0);
    C3dDocument& document = window.Document();
    ASSERT_NE(document.Sky(), nullptr);
    ASSERT_NE(dynamic_cast<C3dSunLight*>(document.Sun()), nullptr);
    // The thickness is set before the session takes the sky, because the undo record starts from
    // the session's settings and has to lead back to 0.25.
    document.Sky()->m_Settings.FogThick = 0.25;
    CSkySession session;
    bool sunColourChanged = false;
    session.TakeFromSky(&document, sunColourChanged);
    ASSERT_EQ(palette->SetDocWindow(&window), 0);
    // The sky and fog palette takes the applied sky into the session, where undo starts from.
    CResourceEnv* skyPaletteFile = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(skyPaletteFile, "skyfogpalette.dat", CFile::kPermRead), 0);
    // Declared before the palette that uses the file, so it is destroyed after it.
    const std::unique_ptr<CResourceEnv> ownedSkyPaletteFile(skyPaletteFile);
    CSkyFogPalette skyPalette(&cf, skyPaletteFile);
    ASSERT_EQ(palette->SetSkyFogPalette(&skyPalette), 0);
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(3);
    // Kept now, because the collection is closed below and its table can no longer be asked.
    const std::vector<int32_t> numbers = Numbers();
    // Closed and hidden, so the request has to open the collection and show the palette on its
    // own.
    static_cast<void>(palette->CloseCollection());
    static_cast<void>(palette->Hide());
    CAppl* appl = CAppl::Appl();
    const CiRect desktop = appl->PelixDesktop();
    const C2iVector extent(desktop.Width(), desktop.Height());
    const int32_t menuBar = appl->MenuBarRect().Height();
    const auto topLeft = [&] {
        return palette->HoElement()->LocalToPelixDesktop(palette->HoElement()->LocalLocation()).TopLeft();
    };
    const CUIMessage request(CUIMessage::kCommand, "sky&fog plopup", "", "skyfog", 0);

    // Held: placed under the pointer after the wait, the hovered preset taken at the release.
    const C2iVector pointer(300, 200);
    const C2iVector place = CSkyFogPresets::PopupPlace(pointer, true, extent, menuBar);
    // A cell of the top row, which lies in the band.
    const CElement* cell = palette->Cell(2);
    const CiRect local = cell->LocalToPelixDesktop(cell->LocalLocation());
    // The cell's centre is taken relative to where the palette stands now and then moved to where
    // the popup will open, because the script must know its target before the palette is placed.
    const C2iVector target
        = C2iVector((local.left + local.right) / 2, (local.top + local.bottom) / 2) - topLeft() + place;
    CUndoableAction* before = document.UndoRing().TopAction();
    bool shownWhileHeld = false;
    C2iVector heldAt;
    {
        sdltest::CScriptedInput input;
        // The first hold outlasts the wait that tells a held button from a click; the second gives
        // the tracking time to notice the new cell before the state is read.
        input.Press(pointer.x, pointer.y)
            .Hold(4)
            .Move(target.x, target.y)
            .Hold(3)
            .Run([&] {
                shownWhileHeld = palette->Visible();
                heldAt = topLeft();
            })
            .Release()
            .Begin();
        // The held request does its whole work inside this call and returns 0. The quick release
        // further down returns 26 with the palette still open.
        EXPECT_EQ(palette->HandleUIMessage(request), 0);
    }
    EXPECT_TRUE(shownWhileHeld);
    EXPECT_EQ(heldAt, place);
    EXPECT_FALSE(palette->Visible());
    EXPECT_FALSE(palette->m_popupTracking);
    EXPECT_EQ(palette->m_chosen, numbers[2]);
    // The third preset has index 2 and therefore thickness 2.0.
    EXPECT_NEAR(document.Sky()->m_Settings.FogThick, 2.0, 1e-6);
    CUndoableAction* applied = document.UndoRing().TopAction();
    ASSERT_NE(applied, before);
    ASSERT_NE(dynamic_cast<CSkyAction*>(applied), nullptr);
    // Undo goes back to 0.25, the sky the session had taken, and redo restores the preset, so a
    // single record covers the change.
    ASSERT_EQ(document.UndoRing().Undo(), 0);
    EXPECT_NEAR(document.Sky()->m_Settings.FogThick, 0.25, 1e-6);
    ASSERT_EQ(document.UndoRing().Redo(), 0);
    EXPECT_NEAR(document.Sky()->m_Settings.FogThick, 2.0, 1e-6);

    // The sky lab's opening cancelled: the lab hears nothing, and its link goes.
    std::unique_ptr<C3dSky> labSky(C3dSky::CreateDefault());
    std::unique_ptr<C3dBase> labLight(C3dSunLight::New());
    auto* labSun = dynamic_cast<C3dSunLight*>(labLight.get());
    ASSERT_NE(labSun, nullptr);
    int32_t labFlags = 0;
    // Opened and cancelled only to leave a possible trace of the lab behind; the ok below must not
    // reach labSky or set labFlags.
    ASSERT_EQ(palette->OpenFromSkyLab("edit skyfog", labSky.get(), labSun, &labFlags), 0);
    heard.clear();
    EXPECT_EQ(palette->Close(false), 26);
    EXPECT_TRUE(heard.empty());

    // A quick release: centred and modal; "ok" without a pick goes to the document, not to the lab:
    // its own sky written back with one more record and, in automatic key mode, the sky and the sun
    // keyed at the current time.
    document.Clock().SetAutoKey(true);
    // The keys are expected at exactly this time, so the clock is moved before the palette is
    // opened.
    const double now = 1.5;
    document.Clock().SetCurrentTime(&now, false);
    {
        sdltest::CScriptedInput input;
        // No hold between press and release, so the button is already up when the palette looks at
        // it after the wait.
        input.Press(pointer.x, pointer.y).Release().Begin();
        EXPECT_EQ(palette->HandleUIMessage(request), 26);
    }
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(topLeft(), CSkyFogPresets::PopupPlace(pointer, false, extent, menuBar));
    // The palette sits on the topmost modal level, which the tracked popup above did not need.
    EXPECT_EQ(palette->Level(), cf.ModalityLevel());
    EXPECT_EQ(palette->m_chosen, 0);
    // Changed behind the open palette: "ok" writes back the sky the palette opened on.
    document.Sky()->m_Settings.FogThick = 5.0;
    // Checked beforehand, so that a key found afterwards must come from the ok.
    EXPECT_FALSE(document.Sky()->Timelines().HasKeyAt(now));
    const CUIMessage ok(CUIMessage::kCommand, "ok", "", CSkyFogPresets::kTree, 1);
    heard.clear();
    EXPECT_EQ(palette->HandleUIMessage(ok), 26);
    EXPECT_FALSE(palette->Visible());
    for (const std::string& message : heard)
        EXPECT_EQ(message.find("edit skyfog"), std::string::npos) << message;
    EXPECT_EQ(labFlags, 0);
    EXPECT_NEAR(document.Sky()->m_Settings.FogThick, 2.0, 1e-6);
    CUndoableAction* written = document.UndoRing().TopAction();
    // A new record was pushed even though no preset was picked.
    EXPECT_NE(written, applied);
    EXPECT_NE(dynamic_cast<CSkyAction*>(written), nullptr);
    for (C3dAnimBase* keyed :
        {static_cast<C3dAnimBase*>(document.Sky()), static_cast<C3dAnimBase*>(document.Sun())})
        EXPECT_TRUE(keyed->Timelines().HasKeyAt(now));
    // A key past the end of the animation has to lengthen it, or the time 1.5 could not be
    // reached.
    EXPECT_GE(document.Clock().Duration(), now);
    document.Clock().SetAutoKey(false);
    // The window and the sky palette are locals of this test, while the preset palette lives until
    // TearDown. Both links are cut here so that it keeps no pointer to destroyed objects.
    ASSERT_EQ(palette->SetSkyFogPalette(nullptr), 0);
    ASSERT_EQ(palette->SetDocWindow(nullptr), 0);
}
