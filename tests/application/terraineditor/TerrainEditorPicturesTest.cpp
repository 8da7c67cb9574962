// The terrain editor's pictures tab: the five blends, the sources (snapshots resampled or copied,
// flat greys, pictures), the apply step with its key, the clipboard, the blend drag, and pictures
// turned into elevations from a file, the picture library and with the drape; the terrain's texture
// removed.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/files/FileDialog.h"
#include "application/files/imio/ImIO.h"
#include "application/materiallab/PictTextures.h"
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/ui/Clipboard.h"
#include "application/ui/Menu.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/imaging/ImNavigator.h"
#include "platform/SystemClipboard.h"
#include "tests/application/terraineditor/ElevationGrids.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <memory>
#include <string>

namespace {

// The picture file the scripted open dialog answers with, or its answer.
std::string g_pictureFile;
// Any value but kErrNone plays a dialog that ended without a file: AnswerPicture returns it and
// leaves the caller's chosen file untouched.
int32_t g_dialogAnswer = kErrNone;
// Counts cancelled dialogs too. SetUp puts it back to zero, so within one test the number is
// cumulative.
int g_dialogCalls = 0;

int32_t AnswerPicture(const SFileDialogRequest&, CFileSp& chosen)
{
    ++g_dialogCalls;
    if (g_dialogAnswer == kErrNone)
        chosen = CFileSp(g_pictureFile.c_str());
    return g_dialogAnswer;
}

// The user's "ok" (or g_libraryButton) in the picture library, pressed from the first heartbeat of
// its loop.
bool g_okSent = false;
const char* g_libraryButton = "ok";
// The key under which PressLibraryOk joins the heartbeat. The same value has to go to
// RemoveFromHCF, or the presser would stay subscribed.
constexpr intptr_t kOkPresser = 0x6F6B;
int32_t PressLibraryOk(intptr_t, const CCFEntryParms*, CCFEntryData*)
{
    CPictTextures* library = CPictTextures::Instance();
    if (g_okSent || library == nullptr)
        return 0;
    // Set before the message goes out, so a heartbeat that runs while the library handles it
    // returns at once instead of pressing again. A test that wants another press has to clear the
    // flag itself.
    g_okSent = true;
    const CUIMessage ok(CUIMessage::kCommand, g_libraryButton, "", CPictTextures::kGroup, 0);
    static_cast<void>(library->HandleUIMessage(ok));
    // The loop waits for an event before it looks whether it should end.
    sdltest::PushMotion(library->DestWindow(), 1, 1);
    return 0;
}

// A track without a timeline counts as zero keys, so counts taken before and after a step can be
// compared even if the step is what creates the timeline.
uint32_t KeyCount(C3dHeightField& terrain, int32_t track)
{
    const z3dCTimelineBase* timeline = terrain.Timelines().TimelineAt(track);
    return timeline != nullptr ? timeline->KeyCount() : 0;
}

} // namespace

// Joins the scripted file dialog, the scratch folder and the grid helpers. The dialog hands out
// picture.png in that folder, but the file is written only by WritePicture, so a test that loads a
// picture calls that first.
class TerrainEditorPictures : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        g_dialogAnswer = kErrNone;
        g_dialogCalls = 0;
        g_pictureFile = folder / "picture.png";
        SetFileDialogAnswerer(&AnswerPicture);
    }
    void TearDown() override
    {
        SetFileDialogAnswerer(nullptr);
        // Key state is global to the headless platform. A test that fails an ASSERT between key
        // down and key up leaves early, and the next test would otherwise start with the modifier
        // still held.
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        TerrainEditorTest::TearDown();
    }
    // Gives the terrain n x n cells and overwrites them all. The grid must hold exactly n x n
    // values, because the copy checks no bounds. A failed ASSERT here leaves only this helper; the
    // calling test runs on with its failure recorded.
    static void SetGrid(C3dHeightField& terrain, const Grid& grid, int32_t n)
    {
        // Resizing comes first: it fills the new grid from the old one, so done after the copy it
        // would replace the exact values a test wants.
        if (terrain.GridSize() != n) {
            ASSERT_EQ(terrain.Resample(n), 0);
        }
        ASSERT_EQ(terrain.MakeElevationsPrivate(), 0);
        // The holder has to outlive the copy, since Elevations() is a raw pointer into the block
        // it holds.
        const C3dHeightField::CMemHolder hold(terrain, true);
        ASSERT_TRUE(hold.IsHeld());
        std::copy(grid.begin(), grid.end(), terrain.Elevations());
    }
    // A w x h picture of one colour in the picture file.
    void WritePicture(uint32_t w, uint32_t h, uint32_t rgb)
    {
        CImage picture(CImCreation(CAppl::Appl()->SpoolEnv(), w, h), CImParms());
        ASSERT_TRUE(picture.IsValid());
        ASSERT_TRUE(picture.SetIVsRGB(rgb));
        ASSERT_EQ(imIO::SaveImage(CFileSp(g_pictureFile.c_str()), &picture, ".png", 0, nullptr), kErrNone);
    }
    // The deleter is DisposeSceneObject, so a terrain made here goes the way of a scene object and
    // not through plain delete, also when an ASSERT ends the test early.
    static std::unique_ptr<C3dHeightField, void (*)(C3dHeightField*)> MadeTerrain(int32_t n)
    {
        C3dHeightField* made = nullptr;
        EXPECT_EQ(C3dHeightField::CreateWithSize(made, n), 0);
        return {made, [](C3dHeightField* t) { DisposeSceneObject(t); }};
    }
    ScratchFolder folder;
};

// The blend runs from 0 to 256 and weighs source 0 by blend/256. Mode 1 at 64 gives 40000 x 0.25 +
// 10000 x 0.75 = 17500. Its second row pins the rounding: 49151 x 0.5 is cut to 24575 before
// 8191.5 is added, and the sum 32766.5 is cut to 32766; without the first cut it would be 32767.
TEST_F(TerrainEditorPictures, TheBlendsOfTwoElevations)
{
    // The mode 2 rows fit the smaller elevation at 128, source 1 at 0 and source 0 at 256, so 64
    // lies halfway between 40000 and 10000, at 25000. Modes 3 and 4 subtract and add source 1,
    // less of it as the blend rises: 40000 + 10000 x 0.5 = 45000. They stop at 0 and 65535. Mode 5
    // multiplies, 40000 x 10000 / 65536 giving 6103 at blend 0. Modes 0 and 7 return source 0.
    const struct {
        int32_t mode, blend, s0, s1, expected;
    } cases[] = {
        {1, 64, 40000, 10000, 17500},
        {1, 128, 49151, 16383, 32766},
        {2, 128, 40000, 10000, 10000},
        {2, 256, 40000, 10000, 40000},
        {2, 0, 40000, 10000, 10000},
        {2, 64, 10000, 40000, 25000},
        {3, 0, 40000, 10000, 30000},
        {3, 256, 40000, 10000, 40000},
        {3, 0, 10000, 40000, 0},
        {4, 128, 40000, 10000, 45000},
        {4, 0, 60000, 10000, 65535},
        {5, 0, 40000, 10000, 6103},
        {5, 256, 40000, 10000, 40000},
        {7, 64, 40000, 10000, 40000},
        {0, 64, 40000, 10000, 40000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTerrainEditor::BlendElevation(c.mode, c.blend, c.s0, c.s1), c.expected)
            << "mode " << c.mode << " at " << c.blend;
}

TEST_F(TerrainEditorPictures, SnapshotsAreResampledOrCopiedAndFlatSourcesFill)
{
    NewTerrain();
    Edit();
    C3dHeightField& work = *editor->WorkTerrain();
    // Rows and columns climb by different amounts, so swapped axes would show, and the largest
    // value, 63 x 900 + 63 x 17 = 57771, still fits 16 bits.
    const Grid ramp64 = GridOf(64, [](int32_t r, int32_t c) { return uint16_t(r * 900 + c * 17); });
    SetGrid(work, ramp64, 64);
    // Choosing this kind takes the snapshot, here at 64 cells, while the target below has 128 and
    // so forces the resampling.
    ASSERT_EQ(editor->SetPictureSource(0, CTerrainEditor::kSourceKeptTerrain), 0);
    EXPECT_EQ(editor->Source0Kind(), CTerrainEditor::kSourceKeptTerrain);
    // Mode 7 keeps source 0 alone.
    editor->SetBlendMode(7);
    auto target = MadeTerrain(128);
    ASSERT_EQ(editor->ComposeTerrain(*target), 0);
    Grid resampled(Cells(128));
    // The expected grid comes from the resampler itself. The test therefore shows that
    // ComposeTerrain uses it and keeps the target's size, not how good the resampling is.
    ResampleElevations(ramp64.data(), resampled.data(), 64, 128);
    EXPECT_EQ(ElevationsOf(*target), resampled);
    EXPECT_EQ(target->GridSize(), 128);

    // The snapshot is the working terrain when it was taken, copied exactly at its own size.
    const Grid ramp128 = GridOf(128, [](int32_t r, int32_t c) { return uint16_t(r * 500 + c * 3); });
    SetGrid(work, ramp128, 128);
    ASSERT_EQ(Send("image src0", "pictures panel"), kUITaken);
    // The working terrain is flattened after the snapshot, so a source that followed the live
    // terrain would yield 7 everywhere instead of the ramp.
    SetGrid(work, FlatGrid(128, 7), 128);
    ASSERT_EQ(editor->ComposeTerrain(*target), 0);
    EXPECT_EQ(ElevationsOf(*target), ramp128);

    // The flat kinds fill with their levels; the edited terrain is the one as opened.
    const struct {
        int32_t kind;
        uint16_t level;
    } flats[] = {{0, 0}, {64, 0x3FFF}, {128, 0x7FFF}, {192, 0xBFFF}, {255, 0xFFFF}, {3, 1000}};
    // For 64, 128 and 192 the level is kind x 256 - 1, for example 64 x 256 - 1 = 16383 = 0x3FFF;
    // 0 and 255 give the two ends of the range. Kind 3 must give 1000 although the working terrain
    // now holds 7.
    for (const auto& flat : flats) {
        ASSERT_EQ(editor->SetPictureSource(1, flat.kind), 0);
        ASSERT_EQ(editor->FillFromSource(1, *target), 0);
        EXPECT_EQ(ElevationsOf(*target), FlatGrid(128, flat.level)) << flat.kind;
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, ApplyIsOneUndoableStepKeyedOnTheElevationsAlone)
{
    NewTerrain();
    Edit();
    double duration = 10;
    Clock().SetDuration(&duration);
    Clock().SetAutoKey(true);
    double at = 3;
    Clock().SetCurrentTime(&at, false);
    C3dHeightField& work = *editor->WorkTerrain();
    const Grid before = ElevationsOf(work);
    // Neither blend mode nor blend is set in this test, so the expected elevations rest on the
    // values the editor opens with.
    ASSERT_EQ(editor->SetPictureSource(0, 192), 0);
    ASSERT_EQ(editor->SetPictureSource(1, 255), 0);
    // Indexed by the track number itself, so only entries 7 to 11 are used. The counts are taken
    // after the sources are chosen, which leaves the apply as the one step that can change them.
    uint32_t keys[12] = {};
    for (int32_t track = 7; track <= 11; ++track)
        keys[track] = KeyCount(work, track);
    ASSERT_EQ(Send("pictures apply", "pictures panel"), kUITaken);
    // Mix at 128: trunc(trunc(49151 x 0.5) + 65535 x 0.5).
    EXPECT_EQ(ElevationsOf(work), FlatGrid(kGrid, 57342));
    EXPECT_EQ(KeyCount(work, C3dHeightField::kTrackElevations), keys[8] + 1);
    for (const int32_t track : {7, 9, 10, 11})
        EXPECT_EQ(KeyCount(work, track), keys[track]) << track;
    // A single undo has to bring back every cell, which is what shows that the apply was recorded
    // as one step.
    ASSERT_EQ(editor->UndoLastStep(), 0);
    EXPECT_EQ(ElevationsOf(work), before);
    Clock().SetAutoKey(false);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, TheClipboardCarriesSourcesBothWays)
{
    NewTerrain();
    Edit();
    ASSERT_EQ(editor->SetPictureSource(1, 192), 0);
    ASSERT_EQ(Send("pictures copy src1", "pictures panel"), kUITaken);
    {
        CClipboard clipboard(editor->DestWindow());
        const std::unique_ptr<CImage> copied(clipboard.PasteImage());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->UnitsPerRow(), uint32_t(kGrid));
        EXPECT_EQ(copied->TotalRows(), uint32_t(kGrid));
        const CImNavigator pixels(copied.get());
        // The flat level of 192 is 49151 = 0xBFFF, whose high byte is 0xBF. The pixel has to be
        // 0xC0, the kind's own number, so cutting the elevation down to its high byte would not
        // pass.
        EXPECT_EQ(pixels.Row(5)[7].GetRGB(), 0xC0C0C0u);
    }
    // A kind without its terrain has nothing to copy.
    editor->SetSourceKinds(CTerrainEditor::kSourceKeptTerrain, 255);
    EXPECT_EQ(editor->CopySourceToClipboard(0), kErrNotFound);

    // The grey picture pasted back becomes source 0's picture.
    ASSERT_EQ(editor->PasteSourceFromClipboard(0), kErrNone);
    EXPECT_EQ(editor->Source0Kind(), CTerrainEditor::kSourcePicture);
    ASSERT_NE(editor->SourcePicture(0), nullptr);
    editor->SetBlendMode(7);
    auto target = MadeTerrain(kGrid);
    ASSERT_EQ(editor->ComposeTerrain(*target), 0);
    // Just the high byte is compared, so the low byte is left open to the conversion from 8-bit
    // grey.
    EXPECT_EQ(ElevationsOf(*target)[40] >> 8, 0xC0);

    // Nothing on the clipboard: nothing happens.
    ASSERT_TRUE(px::ClipboardPutText("no picture"));
    ASSERT_FALSE(CClipboard(editor->DestWindow()).HasImage());
    ASSERT_EQ(editor->SetPictureSource(1, 64), 0);
    // An empty paste counts as success, unlike the copy above that reports kErrNotFound, so the
    // unchanged kind is the real check.
    EXPECT_EQ(editor->PasteSourceFromClipboard(1), kErrNone);
    EXPECT_EQ(editor->Source1Kind(), 64);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, TheBlendFollowsSidewaysMovesWithinItsRange)
{
    NewTerrain();
    Edit();
    ASSERT_EQ(editor->ShowPicturesTab(), kUITaken);
    // Moving left raises the blend. The move is negated, halved rounding down, added and held
    // within 0 to 256: -20 gives 128 + 10 = 138, while -1 gives half of 1, which is 0, and +1
    // gives half of -1, which is -1, hence 127. From 250, -40 would reach 270 and stops at 256.
    const struct {
        int32_t from, dx, expected;
    } moves[] = {{128, -1, 128}, {128, 1, 127}, {128, -20, 138}, {250, -40, 256}, {5, 40, 0}, {0, 1, 0}};
    for (const auto& move : moves) {
        editor->SetPictureBlend(move.from);
        ASSERT_EQ(Press("pictures blend", move.dx), kUITaken);
        EXPECT_EQ(editor->PictureBlend(), move.expected) << move.from << " by " << move.dx;
    }
    // The step itself: the same rule for any move.
    EXPECT_EQ(CTerrainEditor::StepBlend(128, 10), 133);
    EXPECT_EQ(CTerrainEditor::StepBlend(128, -1), 127);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, APictureBecomesDesaturatedElevationsAtTheGridSize)
{
    NewTerrain();
    Edit();
    C3dHeightField& work = *editor->WorkTerrain();
    SetGrid(work, FlatGrid(128, 1234), 128);
    WritePicture(300, 200, 0xFF0000);
    ASSERT_EQ(editor->LoadPictureElevations(work, {.refresh = true}), 1);
    EXPECT_EQ(g_dialogCalls, 1);
    EXPECT_EQ(work.GridSize(), 128);
    const Grid loaded = ElevationsOf(work);
    // Red alone is dark once grey; undesaturated it would be the red byte, 255.
    EXPECT_EQ(loaded, FlatGrid(128, loaded[0]));
    // The bounds leave the grey weighting open: 0.299 x 255 is about 76 and a plain third is 85,
    // and both pass.
    EXPECT_GT(loaded[0] >> 8, 40);
    EXPECT_LT(loaded[0] >> 8, 120);
    EXPECT_FALSE(editor->Draped());
    // A grid that is no power of two keeps its size as well.
    SetGrid(work, FlatGrid(129, 1234), 129);
    ASSERT_EQ(editor->LoadPictureElevations(work, {.refresh = true}), 1);
    EXPECT_EQ(work.GridSize(), 129);
    EXPECT_EQ(ElevationsOf(work), FlatGrid(129, loaded[0]));

    // A cancelled dialog changes nothing.
    SetGrid(work, FlatGrid(128, 1234), 128);
    g_dialogAnswer = kErrCancelled;
    // A cancelled load returns 1 just as a finished one does, so the result cannot tell them apart
    // and the elevations have to be compared.
    EXPECT_EQ(editor->LoadPictureElevations(work, {.refresh = true}), 1);
    EXPECT_EQ(ElevationsOf(work), FlatGrid(128, 1234));

    // Alt drapes it: the 3D preview then draws every cell even while working quickly.
    g_dialogAnswer = kErrNone;
    SetGrid(work, FlatGrid(256, 1234), 256);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(editor->LoadPictureElevations(work, {.refresh = true}), 1);
    // Alt is let go before the preview is drawn, so the drape has to be remembered from the load
    // and not read from the key.
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_TRUE(editor->Draped());
    ASSERT_EQ(editor->Refresh3DPreview({.detail = false}), 0);
    EXPECT_EQ(editor->Drawn3dCells(), 256);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, ControlOUndoesLikeAnyStepAndThePictureLibraryEndsByItsOk)
{
    NewTerrain();
    Edit();
    C3dHeightField& work = *editor->WorkTerrain();
    WritePicture(64, 64, 0xFFFFFF);
    const Grid before = ElevationsOf(work);
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
    data.SetMessage0('O');
    data.SetMessage1('O');
    ASSERT_EQ(editor->HandleKeyDown(&data), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    // Control is down here as well, yet the shortcut has to load the file: a flat, nearly white
    // terrain is what the written picture gives.
    EXPECT_EQ(ElevationsOf(work), FlatGrid(kGrid, ElevationsOf(work)[0]));
    EXPECT_GE(ElevationsOf(work)[0], 0xFE00);
    ASSERT_EQ(editor->UndoLastStep(), 0);
    EXPECT_EQ(ElevationsOf(work), before);

    // Control: the picture library in a loop of its own, ended by its "cancel" (nothing changes) or
    // its "ok" (the current picture becomes the terrain).
    CPictTextures* library = CPictTextures::Instance();
    ASSERT_NE(library, nullptr);
    // The order matters: "cancel" runs while the terrain still equals the grid in before. After an
    // "ok" that took a picture, the comparison at the end of the loop would fail for "cancel".
    for (const char* button : {"cancel", "ok"}) {
        g_okSent = false;
        g_libraryButton = button;
        // LoadPictureElevations does not return until the library's loop ends, so the button has
        // to be pressed from a heartbeat inside that loop.
        ASSERT_TRUE(CAppl::Appl()->SubscribeToHCF(kOkPresser, &PressLibraryOk));
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        const uint8_t loaded = editor->LoadPictureElevations(work, {.refresh = true});
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        CAppl::Appl()->RemoveFromHCF(kOkPresser);
        EXPECT_TRUE(g_okSent);
        EXPECT_FALSE(library->Visible()) << button;
        const bool taken = std::string(button) == "ok" && CPictTextures::CurrentPicture() != nullptr;
        // The load gives 1 for "cancel" and for an "ok" with a current picture, and 0 for an "ok"
        // when the library has none.
        EXPECT_EQ(loaded, taken || std::string(button) == "cancel" ? 1 : 0) << button;
        EXPECT_EQ(ElevationsOf(work) != before, taken) << button;
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, ShiftAltOnThePictureButtonRemovesTheTextures)
{
    NewTerrain();
    Edit();
    // SetTexture with null does not clear the texture: the check below finds one afterwards. It is
    // how both terrains get something to remove.
    ASSERT_EQ(editor->WorkTerrain()->SetTexture(nullptr), 0);
    ASSERT_EQ(editor->ResultTerrain()->SetTexture(nullptr), 0);
    ASSERT_NE(editor->WorkTerrain()->Texture(), nullptr);
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    const CUIMessage message(CUIMessage::kCommand, "elev picture", "", "elevation panel", 0);
    EXPECT_EQ(editor->HandleEffect(message), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(editor->WorkTerrain()->Texture(), nullptr);
    EXPECT_EQ(editor->ResultTerrain()->Texture(), nullptr);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPictures, ALoadButtonClickedAsksForAFileAndHeldOpensTheKinds)
{
    NewTerrain();
    Edit();
    ASSERT_EQ(editor->ShowPicturesTab(), kUITaken);
    WritePicture(40, 40, 0x808080);
    // The kinds' menu answers with its "gr75" item.
    CTerrainEditor::SetMenuTracker([](CMenu& menu, const C2iVector&, intptr_t, int32_t& position, bool&) {
        // If the menu lacks the item, the position is 0 and the tracker answers as if nothing was
        // chosen, so the kind check at the end would fail.
        position = menu.ItemPosition(FourCharCode("gr75"));
        return position > 0;
    });
    CElement* button = Find("pictures load src1");
    ASSERT_NE(button, nullptr);
    const CiRect r = button->LocalLocation();
    const C2iVector at
        = button->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The event passed in only starts the press. Whether the button is still down comes from the
    // script, which has to stay alive until HandleButtonDown returns; the hold is given in
    // readings of the input, not in time.
    const auto press = [&](uint32_t readings) {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(readings).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        return editor->HandleButtonDown(&data);
    };
    // Released at once: the file dialog, and the picture is source 1.
    ASSERT_EQ(press(2), kUITaken);
    EXPECT_EQ(g_dialogCalls, 1);
    EXPECT_EQ(editor->Source1Kind(), CTerrainEditor::kSourcePicture);
    // Held past 11 ticks: the menu's kind, and no dialog.
    ASSERT_EQ(press(600), kUITaken);
    // The count is still the one from the short press, so the held press opened no second dialog.
    EXPECT_EQ(g_dialogCalls, 1);
    EXPECT_EQ(editor->Source1Kind(), 192);
    // Switching to a flat kind also drops the picture loaded by the first press.
    EXPECT_EQ(editor->SourcePicture(1), nullptr);
    ASSERT_EQ(Send("cancel"), kUITaken);
}
