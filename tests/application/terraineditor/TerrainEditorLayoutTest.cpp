// The terrain editor's panel layouts: the presets' names by screen size, the installed presets read
// for the window's size, the user's layout kept in the per-user store and winning once written, a
// damaged layout refused, panels put back on a smaller screen, the user's presets written
// big-endian beside the installed file, which is never written.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/scene/storage/ResourceBlock.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kPresetsFile = "Terrain Editor Layouts.dat";

C2iVector Corner(const CElement* panel)
{
    return panel->Location().TopLeft();
}

} // namespace

class TerrainEditorLayout : public TerrainEditorTest {
protected:
    // The window and its root at a preset size, as Control with a digit makes them.
    void ResizeTo(int32_t width, int32_t height)
    {
        const tagRECT area {0, 0, width, height};
        px::SetWorkArea(&area);
        ASSERT_TRUE(editor->Resize(C2iVector(width, height), false));
        ASSERT_EQ(editor->HoElement()->SetLocation(CiRect(0, 0, height, width), 0), 0);
    }
    CElement* Panel(const char* name) const { return Find(name); }
    static std::string InStore(const char* name)
    {
        CFileSp spec;
        EXPECT_EQ(CApplCore::appl_->ResolvePersRelative(name, spec), 0);
        return spec.Name();
    }
    static std::string InData(const char* name)
    {
        CFileSp spec;
        EXPECT_EQ(CApplCore::appl_->ResolveDataRelative(name, spec), 0);
        return spec.Name();
    }
};

TEST_F(TerrainEditorLayout, PresetNamesSnapSmallHeights)
{
    const struct {
        int32_t width, height;
        bool snap;
        const char* name;
    } cases[] = {
        {1280, 1024, true, "TEEdit12801024"},
        {1024, 700, true, "TEEdit800600"},
        {800, 500, true, "TEEdit640480"},
        {1024, 768, true, "TEEdit1024768"},
        {1024, 600, true, "TEEdit1024600"},
        {1024, 700, false, "TEEdit1024700"},
        {300, 20, true, "TEEdit30020"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTerrainEditor::LayoutPresetName(c.width, c.height, c.snap), c.name);
}

TEST_F(TerrainEditorLayout, TheInstalledPresetForTheScreenIsRead)
{
    // The built presets file: the 3D preview's corner at the right of each screen.
    const struct {
        int32_t width, height;
        C2iVector preview3d, timeline;
    } screens[] = {
        {1280, 1024, {870, 10}, {10, 952}},
        {1024, 700, {390, 10}, {10, 528}},
        {800, 500, {340, 10}, {10, 408}},
    };
    for (const auto& screen : screens) {
        ResizeTo(screen.width, screen.height);
        ASSERT_EQ(editor->LoadLayoutPreset(), 0);
        EXPECT_EQ(Corner(Panel("Pnel 3d preview")), screen.preview3d) << screen.width;
        EXPECT_EQ(Corner(Panel("Pnel Timeline")), screen.timeline) << screen.width;
        EXPECT_EQ(Corner(Panel("Pnel Brush Controls")), C2iVector(10, 10));
    }
    // A size without a preset moves nothing.
    ResizeTo(1000, 900);
    const C2iVector kept = Corner(Panel("Pnel 3d preview"));
    ASSERT_EQ(editor->LoadLayoutPreset(), 0);
    EXPECT_EQ(Corner(Panel("Pnel 3d preview")), kept);
}

TEST_F(TerrainEditorLayout, TheUsersLayoutWinsOnceWrittenAndADamagedOneMovesNothing)
{
    EXPECT_EQ(editor->LoadUserLayout(), kErrNotFound);
    CElement* preview = Panel("Pnel 3d preview");
    CiRect moved = preview->Location();
    moved.Offset(37 - moved.left, 55 - moved.top);
    ASSERT_EQ(preview->SetLocation(moved, 0), 0);
    ASSERT_EQ(editor->SaveUserLayout(), 0);
    // The store holds the words as the machine has them, under the panel's cut name.
    CMemBlock* stored = nullptr;
    ASSERT_EQ(CAppl::Appl()->PersAtom("terrain editor", "Pnel 2d prev00", stored), 0);
    const std::unique_ptr<CMemBlock> atom(stored);
    ASSERT_EQ(atom->Size(), CTerrainEditor::kLayoutBytes);
    int32_t words[18] = {};
    std::memcpy(words, atom->Get(), sizeof words);
    EXPECT_EQ(words[10], 37);
    EXPECT_EQ(words[11], 55);
    EXPECT_EQ(words[0], 0);

    // The preset moves it, the user's layout brings it back; the set-up reads no preset then.
    ASSERT_EQ(editor->LoadLayoutPreset(), 0);
    EXPECT_NE(Corner(preview), C2iVector(37, 55));
    ASSERT_EQ(editor->LoadUserLayout(), 0);
    EXPECT_EQ(Corner(preview), C2iVector(37, 55));

    CMemBlock shortRecord(68, CMemPool::Objects());
    std::memset(shortRecord.Get(), 0, 68);
    ASSERT_EQ(CAppl::Appl()->PersAdd("terrain editor", "Pnel 2d prev00", shortRecord), 0);
    ASSERT_EQ(editor->LoadLayoutPreset(), 0);
    const C2iVector before = Corner(preview);
    EXPECT_EQ(editor->LoadUserLayout(), kErrInvalidFormat);
    EXPECT_EQ(Corner(preview), before);
}

TEST_F(TerrainEditorLayout, APanelOffASmallerScreenGoesBackToItsDefaultPlace)
{
    CElement* timeline = Panel("Pnel Timeline");
    CElement* brush = Panel("Pnel Brush Controls");
    CiRect off = timeline->Location();
    off.Offset(900 - off.left, 700 - off.top);
    ASSERT_EQ(timeline->SetLocation(off, 0), 0);
    const C2iVector brushAt = Corner(brush);
    EXPECT_EQ(editor->KeepPanelsOnCanvas(), 0);
    const CiRect canvas = editor->HoElement()->LocalLocation();
    EXPECT_EQ(CiRect::Intersection(canvas, timeline->Location()), timeline->Location());
    EXPECT_NE(Corner(timeline), C2iVector(900, 700));
    EXPECT_EQ(Corner(brush), brushAt);
}

TEST_F(TerrainEditorLayout, TheUsersPresetsAreWrittenBigEndianAndReadFirst)
{
    NewTerrain();
    Edit();
    const std::string installed = InData(kPresetsFile);
    const std::string before = ScratchFolder::Read(installed);
    ASSERT_FALSE(before.empty());
    CElement* preview = Panel("Pnel 3d preview");
    CiRect moved = preview->Location();
    moved.Offset(0x0102 - moved.left, 0x0013 - moved.top);
    ASSERT_EQ(preview->SetLocation(moved, 0), 0);

    // Control with "/" saves the preset for the window's size.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    CPlatformData slash(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
    slash.SetMessage0('/');
    slash.SetMessage1('/');
    EXPECT_EQ(editor->HandleKeyDown(&slash), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(ScratchFolder::Read(installed), before);

    // The raw bytes of the stored record: the words big-endian.
    {
        CResourceEnv file(CFileSp(InStore(kPresetsFile).c_str()), CFile::kPermRead);
        ASSERT_TRUE(file.IsValid());
        CSubscriber block(CSuCreation(&file, 0));
        ASSERT_EQ(ReadResourceBlock(&file, &block, CResRef("terrain editor", "TEEdit1024768")), 0);
        ASSERT_TRUE(block.Hold());
        ASSERT_EQ(block.Size(), CTerrainEditor::kLayoutBytes);
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.Get());
        EXPECT_EQ(bytes[40], 0);
        EXPECT_EQ(bytes[41], 0);
        EXPECT_EQ(bytes[42], 0x01);
        EXPECT_EQ(bytes[43], 0x02);
        EXPECT_EQ(bytes[47], 0x13);
        static_cast<void>(block.Release(false));
    }
    // Read back through the layouts: the user's preset before the installed one.
    moved.Offset(500 - moved.left, 20 - moved.top);
    ASSERT_EQ(preview->SetLocation(moved, 0), 0);
    ASSERT_EQ(editor->LoadLayoutPreset(), 0);
    EXPECT_EQ(Corner(preview), C2iVector(0x0102, 0x0013));
    ASSERT_EQ(Send("cancel"), kUITaken);
}
