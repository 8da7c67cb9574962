// The deep texture editor's window: its openers, closing, keys, hover help and its data.
#include "tests/application/materiallab/DTE2Fixture.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"

#include <SDL.h>
#include <cstring>

namespace {

bool SameTexture(const C3dTexture& a, const C3dTexture& b)
{
    return C3dTexture::SameSettings(a.Data(), b.Data());
}

} // namespace

TEST_F(DTE2Test, ATargetIsEditedOnACopyAndHandedBackOnlyByOkAfterRecordUndo)
{
    C3dTexture target;
    Fill(target, 2);
    C3dTexture before;
    ASSERT_EQ(target.CopyTo(before), 0);

    // Cancelled: the target stays, the opener hears the closing message with 1 and nothing else.
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->TargetTexture(), &target);
    EXPECT_TRUE(SameTexture(editor->WorkingTexture(), target));
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_TRUE(SameComponent(editor->KeptComponent(k), target.Data().components[k])) << k;
    EXPECT_EQ(editor->ComponentCount(), 2);
    editor->SetComponentCount(3);
    heard.clear();
    ASSERT_EQ(Send("cancel", "dte"), 26);
    EXPECT_FALSE(editor->Visible());
    EXPECT_TRUE(SameTexture(target, before));
    EXPECT_TRUE(Heard("record undo").empty());
    ASSERT_EQ(Heard("mat comp").size(), 1u);
    EXPECT_EQ(Heard("mat comp")[0].group, "dte");
    EXPECT_EQ(Heard("mat comp")[0].data[1], 1);
    EXPECT_EQ(editor->TargetTexture(), nullptr);
    EXPECT_EQ(editor->m_openerName, nullptr);

    // Accepted: "record undo" reaches the opener while its texture is still the old one, then the
    // copy, then the closing message with 0.
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    editor->SetComponentCount(1);
    bool oldAtRecord = false;
    onHeard = [&](const SDteHeard& h) {
        if (h.name == "record undo")
            oldAtRecord = SameTexture(target, before);
    };
    heard.clear();
    ASSERT_EQ(Send("ok", "dte"), 26);
    ASSERT_EQ(Heard("record undo").size(), 1u);
    EXPECT_EQ(Heard("record undo")[0].group, "mat comp");
    EXPECT_TRUE(oldAtRecord);
    ASSERT_EQ(Heard("mat comp").size(), 1u);
    EXPECT_EQ(Heard("mat comp")[0].data[1], 0);
    size_t record = heard.size();
    size_t closing = heard.size();
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i].name == "record undo")
            record = i;
        if (heard[i].name == "mat comp")
            closing = i;
    }
    EXPECT_LT(record, closing);
    EXPECT_EQ(target.Data().count, 1);
    EXPECT_TRUE(SameTexture(target, editor->WorkingTexture()));
}

TEST_F(DTE2Test, AMenuOpeningSendsNothingAndShowsTheTextureAsTheLastOpeningLeftIt)
{
    // An empty working texture takes a random texture preset.
    TexturePresets({{"Marble", 2}});
    ASSERT_EQ(editor->WorkingTexture().Data().count, 0);
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    EXPECT_EQ(editor->WorkingTexture().Data().count, 2);
    EXPECT_STREQ(editor->WorkingTexture().Name(), "Marble");
    EXPECT_EQ(editor->ComponentCount(), 2);

    // An edit that was cancelled is still there at the next opening, and neither opening is heard.
    editor->SetComponentCount(3);
    heard.clear();
    ASSERT_EQ(Send("cancel", "dte"), 26);
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    EXPECT_EQ(editor->WorkingTexture().Data().count, 3);
    EXPECT_EQ(editor->ComponentCount(), 3);
    EXPECT_TRUE(Lit("comp3 hilite"));
    ASSERT_EQ(Send("cancel", "dte"), 26);
    EXPECT_TRUE(Heard("record undo").empty());
    EXPECT_TRUE(Heard("mat comp").empty());
    for (const SDteHeard& h : heard)
        EXPECT_NE(h.group, "dte") << h.name;
}

TEST_F(DTE2Test, AMenuOpeningOnAnEmptyTextureStaysEmptyWhenTheLibraryHasNoTexturePreset)
{
    palette->SetKind(kTexturePresets);
    OpenUserCollection("Empty");
    ASSERT_EQ(palette->CloseCollection(), 0);
    UseFolder(Folder(User(), "Empty"));
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    EXPECT_EQ(editor->WorkingTexture().Data().count, 0);
    EXPECT_EQ(editor->ComponentCount(), 0);
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2Test, OptionCancelStripsTheTargetsTimelinesAndKeepsItsSettings)
{
    C3dTexture target;
    Fill(target, 2);
    bool changed = false;
    ASSERT_EQ(target.AddKey(0.0, changed, 0), 0);
    ASSERT_EQ(target.AddKey(1.0, changed, C3dTexture::kTrackSettings), 0);
    ASSERT_GT(target.TimelineKeyCount(0), 0u);
    ASSERT_GT(target.TimelineKeyCount(C3dTexture::kTrackSettings), 0u);
    C3dTexture before;
    ASSERT_EQ(target.CopyTo(before), 0);

    editor->m_openerName = "edit skyfog";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    editor->SetComponentCount(1);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    ASSERT_EQ(Send("cancel", "dte"), 26);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(target.TimelineKeyCount(0), 0u);
    EXPECT_EQ(target.TimelineKeyCount(C3dTexture::kTrackSettings), 0u);
    for (uint32_t i = 0; i < target.Timelines().Length(); ++i)
        EXPECT_EQ(target.Timelines().TimelineAt(int32_t(i)), nullptr) << i;
    EXPECT_TRUE(SameTexture(target, before));
    ASSERT_EQ(Heard("edit skyfog").size(), 1u);
    EXPECT_EQ(Heard("edit skyfog")[0].data[1], 1);

    // From the menu there is no target: Option+cancel changes nothing.
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    C3dTexture working;
    ASSERT_EQ(editor->WorkingTexture().CopyTo(working), 0);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    ASSERT_EQ(Send("cancel", "dte"), 26);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_TRUE(SameTexture(editor->WorkingTexture(), working));
    EXPECT_TRUE(SameTexture(target, before));
}

TEST_F(DTE2Test, OkWithAutomaticKeysKeysTheTargetsSettingsTrack)
{
    C3dTexture target;
    Fill(target, 2);
    z3dCAnimManager& clock = Doc().Clock();
    clock.SetAutoKey(true);
    const double at = 2.0;
    clock.SetCurrentTime(&at, false);
    editor->m_openerName = "terrain editor";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    editor->SetComponentCount(3);
    ASSERT_EQ(Send("ok", "dte"), 26);
    clock.SetAutoKey(false);
    EXPECT_EQ(target.Data().count, 3);
    EXPECT_GT(target.TimelineKeyCount(C3dTexture::kTrackSettings), 0u);
    EXPECT_EQ(target.TimelineKeyCount(0), 0u);
}

TEST_F(DTE2Test, OkOnAPicturePaintsTheTextureIntoItAfterRecordUndo)
{
    C3dTexture texture;
    Fill(texture, 1);
    ASSERT_EQ(texture.CopyTo(editor->WorkingTexture()), 0);
    auto owned = std::make_unique<CImage>(CImCreation(CAppl::Appl()->SpoolEnv(), 16u, 12u), CImParms());
    CImage* picture = owned.get();
    ASSERT_TRUE(picture->IsValid());
    picture->SetIVs(0xFF00FF00u);
    editor->m_openerName = "terrain editor";
    ASSERT_EQ(editor->OpenOnPicture(picture, 0), 0);
    EXPECT_EQ(editor->TargetPicture(), picture);
    ASSERT_EQ(Send("ok", "dte"), 26);
    EXPECT_EQ(Heard("record undo").size(), 1u);
    EXPECT_EQ(editor->TargetPicture(), nullptr);
    // The texture's own colours replaced the green everywhere.
    {
        const CiRect total = picture->TotalArea();
        CImNavigator pixels(picture, &total);
        ASSERT_TRUE(pixels.IsValid());
        uint32_t green = 0;
        for (uint32_t y = 0; y < 12; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                green += pixels.Row(y)[x].Get() == 0xFF00FF00u ? 1 : 0;
        EXPECT_EQ(green, 0u);
    }
}

TEST_F(DTE2Test, CommandKeysSwapUndoFlipTheStepAndTheSynchronousPreviewsAndClearTheTexture)
{
    C3dTexture target;
    Fill(target, 2);
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);

    // Command+Z swaps with the undo copy; a second one swaps back.
    editor->SetComponentCount(3);
    ASSERT_EQ(KeyDown('Z', true), 26);
    EXPECT_EQ(editor->WorkingTexture().Data().count, 2);
    EXPECT_EQ(editor->ComponentCount(), 2);
    EXPECT_FALSE(Lit("comp3 hilite"));
    ASSERT_EQ(KeyDown('Z', true), 26);
    EXPECT_EQ(editor->WorkingTexture().Data().count, 3);
    EXPECT_TRUE(Lit("comp3 hilite"));

    // Command+P and Command+A flip and flip back.
    EXPECT_EQ(editor->PreviewStartStep(), CDTE2::kCoarseStep);
    KeyDown('P', true);
    EXPECT_EQ(editor->PreviewStartStep(), CDTE2::kFineStep);
    KeyDown('P', true);
    EXPECT_EQ(editor->PreviewStartStep(), CDTE2::kCoarseStep);
    EXPECT_FALSE(editor->SynchronousPreviews());
    KeyDown('A', true);
    EXPECT_TRUE(editor->SynchronousPreviews());
    KeyDown('A', true);
    EXPECT_FALSE(editor->SynchronousPreviews());
    // A restart uses the start step.
    KeyDown('P', true);
    editor->RestartAllPreviews();
    EXPECT_EQ(editor->Preview(0)->UserData(CExObject::kUser0), uint32_t(CDTE2::kFineStep));

    // Command+N clears the components and leaves the editor open, with either case; Command+Z then
    // brings the texture back.
    for (const uint32_t key : {uint32_t('N'), uint32_t('n')}) {
        SCOPED_TRACE(key);
        const int32_t count = editor->WorkingTexture().Data().count;
        ASSERT_GT(count, 0);
        EXPECT_EQ(KeyDown(key, true), 26);
        EXPECT_EQ(editor->WorkingTexture().Data().count, 0);
        EXPECT_FALSE(
            SameComponent(editor->WorkingTexture().Data().components[0], target.Data().components[0]));
        EXPECT_EQ(editor->ComponentCount(), 0);
        EXPECT_TRUE(editor->Visible());
        EXPECT_EQ(editor->TargetTexture(), &target);
        ASSERT_EQ(KeyDown('Z', true), 26);
        EXPECT_EQ(editor->WorkingTexture().Data().count, count);
    }
    EXPECT_TRUE(Heard("mat comp").empty());

    // Through the window: Control+N as SDL delivers it clears and stays, Escape cancels.
    Type(SDLK_n, true);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->WorkingTexture().Data().count, 0);
    EXPECT_TRUE(Heard("mat comp").empty());
    Type(SDLK_ESCAPE, false);
    EXPECT_FALSE(editor->Visible());
    ASSERT_EQ(Heard("mat comp").size(), 1u);
    EXPECT_EQ(Heard("mat comp")[0].data[1], 1);
    EXPECT_EQ(target.Data().count, 2);
}

TEST_F(DTE2Test, ReturnAcceptsThroughTheWindow)
{
    C3dTexture target;
    Fill(target, 1);
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    editor->SetComponentCount(2);
    Type(SDLK_RETURN, false);
    EXPECT_FALSE(editor->Visible());
    ASSERT_EQ(Heard("mat comp").size(), 1u);
    EXPECT_EQ(Heard("mat comp")[0].data[1], 0);
    EXPECT_EQ(target.Data().count, 2);
}

TEST_F(DTE2Test, TheHoveredElementsHelpLineIsTheStatusText)
{
    TexturePresets({{"Marble", 2}});
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    static uint32_t now = 1000;
    CTimer::SetClock([] { return now; });
    const auto beat = [&](const char* over) {
        const C2iVector at = Middle(over);
        px::HeadlessSetCursor(at.x, at.y);
        now += 100;
        ASSERT_EQ(CDTE2::OnHeartbeat(intptr_t(editor.get()), nullptr, nullptr), 0);
    };
    for (const char* name : {"ok", "cancel", "c1 random", "comp2 hilite"}) {
        SCOPED_TRACE(name);
        beat(name);
        EXPECT_EQ(editor->Hovered(), Find(name));
        CIxText texts(*m_file, name, CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        ASSERT_EQ(texts.Result(), 0);
        ASSERT_GT(texts.Entries(), 0u);
        ASSERT_NE(Text("status text")->TxString(), nullptr);
        EXPECT_STREQ(Text("status text")->TxString(), texts.Text(0));
    }
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2Test, TheDataHoldsTheMenusTheCursorsAndAHelpLineForEveryControl)
{
    // Menu 1002 names the blend modes the editor shows; menu 1004 its two colour spaces, a third
    // item, then the colour modes.
    ASSERT_NE(editor->BlendMenu(), nullptr);
    EXPECT_EQ(editor->BlendMenu()->Count(), 19u);
    CMenu* colours = nullptr;
    ASSERT_EQ(CMenu::CreateMenuFromRes(m_file, CDTE2::kColorModeMenu, colours, editor->DestWindow()), 0);
    ASSERT_NE(colours, nullptr);
    EXPECT_GE(colours->Count(), 4u);
    delete colours;

    // The four panels are top-level and hidden; every panel starts inside the desktop.
    for (int32_t i = 0; i < 4; ++i) {
        CElement* panel = editor->FloatingPanel(i);
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_EQ(panel->Parent(), editor->HoElement()) << i;
        EXPECT_FALSE(panel->Visible()) << i;
    }

    for (const auto& [name, cursor] : std::vector<std::pair<const char*, uint32_t>> {
             {"filter preview", 124u},
             {"nedit direction", 124u},
             {"filter A value", 112u},
             {"filter C value", 112u},
             {"noise scrubber", 112u},
             {"phase scrubber", 112u},
             {"nedit freq", 112u},
             {"nedit octaves", 112u},
             {"nedit YZ value", 112u},
             {"ok", 0u},
         }) {
        ASSERT_NE(Find(name), nullptr) << name;
        EXPECT_EQ(Find(name)->UserData(CExObject::kUser2), cursor) << name;
    }
    EXPECT_EQ(Find("c1 activate area")->UserData(CExObject::kUser0), 1u);
    EXPECT_EQ(Find("c2 activate area")->UserData(CExObject::kUser0), 2u);

    // Every control the user can press has its help line.
    for (const char* name :
        {"ok", "cancel", "noise rock", "filter rock", "phase rock", "add texture", "blend mode 0",
            "blend mode 1", "c1 random", "c0 random", "c3 color mode", "c0 name", "c2 preview", "c1 bump",
            "c3 reset", "c0 color2", "comp1 hilite", "sphere preview", "flat preview", "filter list",
            "noise edit", "phase right arrow", "nedit ok", "nedit XY value"}) {
        CIxText texts(*m_file, name, CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        ASSERT_EQ(texts.Result(), 0) << name;
        ASSERT_GT(texts.Entries(), 0u) << name;
        EXPECT_GT(std::strlen(texts.Text(0)), 5u) << name;
    }
}

TEST_F(DTE2Test, OptionControlOkFromTheMenuPaintsTheTextureIntoTheRenderedImage)
{
    C3dTexture texture;
    Fill(texture, 1);
    ASSERT_EQ(texture.CopyTo(editor->WorkingTexture()), 0);
    CImage* image = Doc().RenderImage();
    ASSERT_NE(image, nullptr);
    image->SetIVs(0xFF00FF00u);
    const auto green = [&] {
        const CiRect total = image->TotalArea();
        CImNavigator pixels(image, &total);
        uint32_t count = 0;
        for (int32_t y = 0; y < total.Height(); ++y)
            for (int32_t x = 0; x < total.Width(); ++x)
                count += pixels.Row(uint32_t(y))[x].Get() == 0xFF00FF00u ? 1 : 0;
        return count;
    };
    // Without the keys "ok" leaves the picture alone.
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    ASSERT_EQ(Send("ok", "dte"), 26);
    EXPECT_EQ(green(), uint32_t(image->TotalArea().Width() * image->TotalArea().Height()));
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    ASSERT_EQ(Send("ok", "dte"), 26);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(green(), 0u);
    EXPECT_TRUE(Heard("record undo").empty());
}

TEST_F(DTE2Test, AnInterfaceFileWithoutTheTreeFailsTheOpeningAndChangesNothing)
{
    editor.reset();
    CResourceEnv* other = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(other, "objmatpresets.dat", CFile::kPermRead), 0);
    auto broken = std::make_unique<CDTE2>(&cf, other);
    C3dTexture target;
    Fill(target, 2);
    C3dTexture before;
    ASSERT_EQ(target.CopyTo(before), 0);
    broken->m_openerName = "mat comp";
    EXPECT_NE(broken->Open(&target, 0), 0);
    EXPECT_FALSE(broken->Visible());
    EXPECT_EQ(broken->TargetTexture(), nullptr);
    EXPECT_EQ(broken->WorkingTexture().Data().count, 0);
    EXPECT_TRUE(SameTexture(target, before));
    EXPECT_TRUE(Heard("record undo").empty());
    broken.reset();
    delete other;
}
