// The preset palette's name and description fields (renaming in place, Tab between them) and its
// scroll bar (dragging the thumb, paging, the arrows' hover looks), and what closing leaves.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/files/PresetDescription.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/PresetKind.h"
#include "application/presets/PresetTableMarks.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dPath.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"
#include "tests/application/scene/document/DocumentFixture.h"
#include "tests/support/ScriptedInput.h"

namespace {

class ObjMatPresetsFields : public ObjMatPresetsTest {
protected:
    void SetUp() override
    {
        ObjMatPresetsTest::SetUp();
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), &Listen));
    }
    void TearDown() override
    {
        C3dCurrentDocument::SetClock(nullptr);
        cf.RemoveAllMembers();
        ObjMatPresetsTest::TearDown();
    }
    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        if (const auto* message = dynamic_cast<const CUIMessage*>(parms))
            reinterpret_cast<ObjMatPresetsFields*>(self)->heard.push_back(
                std::string(message->m_group) + "/" + message->m_name);
        return 0;
    }
    // A shown palette on a user collection of count presets of the current kind, cell 1 current.
    void Library(uint32_t count)
    {
        OpenUserCollection();
        AddMaterials(count);
        palette->m_firstVisible = 0;
        palette->PlacePopup({.show = true});
        ASSERT_TRUE(palette->Visible());
    }
    int32_t ClickCell(uint32_t cell)
    {
        const CElement* e = palette->Cell(cell);
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        return palette->ClickGrid(CUIMessage(
            CUIMessage::kCommand, palette->Grid(), C2iVector(at.left + 5, at.top + 5), C2iVector(0, 0), 0));
    }
    std::string DescriptionName(int32_t identity)
    {
        CPresetDescription description {CSuCreation(palette->Collection(), 0)};
        if (ReadResourceBlock(palette->Collection(), &description,
                CResRef(PresetKind(palette->Kind()).descriptionType, identity))
            != 0)
            return "-";
        return description.Name();
    }
    // The bar's rectangle on the desktop.
    CiRect Bar() const
    {
        const CElement* bar = palette->ScrollParent();
        return bar->LocalToPelixDesktop(bar->LocalLocation());
    }

    std::vector<std::string> heard;
};

} // namespace

TEST_F(ObjMatPresetsFields, RenamingInPlaceWritesTheDescriptionAndNamesTheWorkCopy)
{
    for (const int32_t kind : {kMaterialPresets, kTexturePresets}) {
        SCOPED_TRACE(kind);
        palette->SetKind(kind);
        Library(3);
        ASSERT_EQ(ClickCell(1), 0);
        const int32_t chosen = palette->m_chosen;
        ASSERT_EQ(presets::RewriteDescription(palette->Collection(), PresetKind(kind).descriptionType, chosen,
                      "Granite", "Grey and coarse"),
            0);
        ASSERT_EQ(ClickCell(1), 0);
        palette->m_textureMenuStale = false;
        const CUIMessage name(CUIMessage::kCommand, "preset name", "", CObjMatPresets::kTree, 0);
        EXPECT_EQ(palette->HandleUIMessage(name), 26);
        CTextEdit* nameEdit = palette->TextFields().EditOf(palette->NameText());
        CTextEdit* descriptionEdit = palette->TextFields().EditOf(palette->DescriptionText());
        ASSERT_NE(nameEdit, nullptr);
        EXPECT_TRUE(nameEdit->m_shown);
        EXPECT_TRUE(nameEdit->HasFocus());
        EXPECT_FALSE(palette->NameText()->Visible());
        nameEdit->SetText("Basalt");
        // Tab: the description opens with the focus and its whole text selected, the name is back in
        // its element.
        static_cast<void>(nameEdit->Notify(px::kWmKeyDown, 9, 0));
        EXPECT_TRUE(descriptionEdit->m_shown);
        EXPECT_TRUE(descriptionEdit->HasFocus());
        EXPECT_STREQ(descriptionEdit->Text(), "Grey and coarse");
        EXPECT_EQ(descriptionEdit->Field()->SelStart(), 0);
        EXPECT_EQ(descriptionEdit->Field()->SelEnd(), 15);
        EXPECT_FALSE(nameEdit->m_shown);
        EXPECT_TRUE(palette->NameText()->Visible());
        EXPECT_STREQ(palette->NameText()->TxString(), "Basalt");
        // Shift+Tab wraps back to the name.
        px::HeadlessSetKeyDown(0x10, true);
        static_cast<void>(descriptionEdit->Notify(px::kWmKeyDown, 9, 0));
        px::HeadlessSetKeyDown(0x10, false);
        EXPECT_TRUE(nameEdit->m_shown);
        EXPECT_FALSE(descriptionEdit->m_shown);
        EXPECT_EQ(palette->EndTextEditing(), 0);
        EXPECT_FALSE(nameEdit->m_shown);
        EXPECT_EQ(DescriptionName(chosen), "Basalt");
        if (kind == kMaterialPresets)
            EXPECT_STREQ(palette->WorkMaterial()->Name(), "Basalt");
        else
            EXPECT_STREQ(palette->WorkTexture()->Name(), "Basalt");
        EXPECT_EQ(palette->m_textureMenuStale, kind == kTexturePresets);
        static_cast<void>(palette->Close(false));
    }
}

TEST_F(ObjMatPresetsFields, AMissingDescriptionIsNotMadeWhenAnEditEnds)
{
    Library(3);
    ASSERT_EQ(ClickCell(2), 0);
    const int32_t chosen = palette->m_chosen;
    ASSERT_TRUE(palette->Collection()->RemoveResEntry(CResRef("CPresetDescr", chosen)));
    const CUIMessage name(CUIMessage::kCommand, "preset description", "", CObjMatPresets::kTree, 0);
    EXPECT_EQ(palette->HandleUIMessage(name), 26);
    palette->TextFields().EditOf(palette->DescriptionText())->SetText("Dark");
    EXPECT_EQ(palette->EndTextEditing(), 0);
    CResEntry entry;
    EXPECT_FALSE(palette->Collection()->GetResEntry(CResRef("CPresetDescr", chosen), entry));
    EXPECT_STREQ(palette->DescriptionText()->TxString(), "Dark");
    // Without a current preset nothing opens.
    palette->m_chosen = 0;
    EXPECT_EQ(palette->HandleUIMessage(name), 0);
    EXPECT_FALSE(palette->TextFields().EditOf(palette->DescriptionText())->m_shown);
}

TEST_F(ObjMatPresetsFields, TheDescriptionKeepsItsOwnBufferThroughEditsAndShownPresets)
{
    Library(3);
    const char* buffer = palette->TextFields().DescriptionBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(palette->DescriptionText()->TxString(), buffer);
    ASSERT_EQ(ClickCell(1), 0);
    const int32_t chosen = palette->m_chosen;
    // An edited description, then the longest one a record holds shown from the collection.
    const std::string longest(CPresetTextFields::kDescriptionLength, 'd');
    const CUIMessage open(CUIMessage::kCommand, "preset description", "", CObjMatPresets::kTree, 0);
    EXPECT_EQ(palette->HandleUIMessage(open), 26);
    palette->TextFields().EditOf(palette->DescriptionText())->SetText("Dark");
    EXPECT_EQ(palette->EndTextEditing(), 0);
    EXPECT_STREQ(buffer, "Dark");
    ASSERT_EQ(presets::RewriteDescription(palette->Collection(), PresetKind(palette->Kind()).descriptionType,
                  palette->m_chosen, "Long", longest.c_str()),
        0);
    EXPECT_EQ(palette->DescriptionText()->TxString(), buffer);
    ASSERT_EQ(ClickCell(0), 0);
    ASSERT_EQ(ClickCell(1), 0);
    ASSERT_EQ(palette->m_chosen, chosen);
    EXPECT_EQ(palette->DescriptionText()->TxString(), buffer);
    EXPECT_EQ(std::string(buffer), longest);
    // A longer text is cut to what the buffer holds.
    palette->TextFields().SetText(palette->DescriptionText(), std::string(400, 'x').c_str(), -1);
    EXPECT_EQ(std::string(buffer), std::string(CPresetTextFields::kDescriptionBytes - 1, 'x'));
    // The name element holds its text as before.
    palette->TextFields().SetText(palette->NameText(), "Slate", -1);
    EXPECT_STREQ(palette->NameText()->TxString(), "Slate");
    EXPECT_NE(palette->NameText()->TxString(), buffer);
}

TEST_F(ObjMatPresetsFields, TheThumbFollowsTheDragAndKeepsMovingBeyondTheBar)
{
    // 40 presets: R = 2, a 194-pixel thumb with 20 pixels of travel.
    Library(40);
    ASSERT_TRUE(palette->ScrollParent()->Visible());
    const CiRect bar = Bar();
    const int32_t x = bar.left + 8;
    {
        sdltest::CScriptedInput input;
        // The drag reads where it starts, then the pointer and the button each pass.
        input.Press(x, bar.top + 50).Hold(1).Move(x, bar.top + 80).Hold(4).Release().Begin();
        EXPECT_EQ(palette->DragScrollThumb(), 0);
    }
    EXPECT_EQ(palette->Scroller()->Location().top, 30);
    EXPECT_EQ(palette->m_firstVisible, 12u);
    // Above the bar the thumb goes on up 5 pixels a pass until its top.
    {
        sdltest::CScriptedInput input;
        input.Press(x, bar.top + 50).Hold(1).Move(x, bar.top - 20).Hold(20).Release().Begin();
        EXPECT_EQ(palette->DragScrollThumb(), 0);
    }
    EXPECT_EQ(palette->Scroller()->Location().top, 10);
    EXPECT_EQ(palette->m_firstVisible, 0u);
    // Without a table nothing is dragged.
    static_cast<void>(palette->CloseCollection());
    EXPECT_EQ(palette->DragScrollThumb(), 26);
}

TEST_F(ObjMatPresetsFields, APressOnTheTrackPagesFiveRowsTowardsIt)
{
    // 100 presets: R = 12, a 94-pixel thumb.
    Library(100);
    const CiRect bar = Bar();
    struct {
        int32_t x;
        int32_t y;
        uint32_t first;
    } const cases[] = {
        // Beside the track: nothing.
        {bar.left + 2, bar.top + 150, 0},
        // Below the thumb: five rows.
        {bar.left + 8, bar.top + 150, 30},
        // Below it again, towards the end of the range: stops at 6 R.
        {bar.left + 8, bar.top + 220, 60},
        {bar.left + 8, bar.top + 220, 72},
        // Above the thumb: back five rows.
        {bar.left + 8, bar.top + 20, 42},
    };
    for (const auto& c : cases) {
        sdltest::CScriptedInput input;
        input.Press(c.x, c.y).Release().Begin();
        EXPECT_EQ(palette->PageScroll(), 0);
        EXPECT_EQ(palette->m_firstVisible, c.first) << c.y;
    }
}

TEST_F(ObjMatPresetsFields, TheArrowsLightUnderThePointerAndPressDown)
{
    Library(40);
    CElement* up = palette->ScrollUp();
    const CiRect at = up->LocalToPelixDesktop(up->LocalLocation());
    const auto opacity = [](const CElement* e) { return dynamic_cast<const CCoElement*>(e)->Opacity(); };
    // Hovered without a button: image 1 at half opacity; left: image 0 at full opacity. The
    // heartbeat looks at the pointer while the preview is not being ray-traced.
    palette->Preview()->m_fRayTraced = 0;
    px::HeadlessSetCursor(at.left + 3, at.top + 3);
    EXPECT_EQ(palette->Beat(), 0);
    EXPECT_EQ(up->State0(), 1);
    EXPECT_FLOAT_EQ(opacity(up), 0.5f);
    EXPECT_EQ(palette->ScrollDown()->State0(), 0);
    px::HeadlessSetCursor(at.left - 30, at.top + 3);
    EXPECT_EQ(palette->Beat(), 0);
    EXPECT_EQ(up->State0(), 0);
    EXPECT_FLOAT_EQ(opacity(up), 1.0f);
    // A press on the down arrow scrolls a row and leaves both arrows normal.
    CElement* down = palette->ScrollDown();
    CElement* hit = nullptr;
    CPlatformData data(palette->DestWindow(), px::kWmLButtonDown, 0, 0);
    EXPECT_EQ(CPresetScrollBar::ScrollDownCallback(down, hit, C2iVector(2, 2), data), 0);
    EXPECT_EQ(hit, down);
    EXPECT_EQ(palette->m_firstVisible, 6u);
    EXPECT_EQ(down->State0(), 0);
}

TEST_F(ObjMatPresetsFields, OkInAutomaticKeyModeExtendsTheAnimationAndRefreshesTheTimePalette)
{
    z3dCAnimManager clock;
    clock.SetAutoKey(true);
    const double late = 40.0;
    clock.SetCurrentTime(&late, false);
    C3dCurrentDocument::SetClock(&clock);
    Library(3);
    ASSERT_EQ(ClickCell(0), 0);
    heard.clear();
    const CUIMessage ok(CUIMessage::kCommand, "ok", "", CObjMatPresets::kTree, 1);
    EXPECT_EQ(palette->HandleUIMessage(ok), 26);
    EXPECT_GE(clock.ScaledDuration(), clock.CurrentScaledTime());
    EXPECT_EQ(heard, (std::vector<std::string> {"time palette/added key", "time palette/refresh palette"}));
    // The preview's shapes went with the close.
    EXPECT_EQ(palette->Preview()->m_pSphere, nullptr);
    // Cancel applies nothing and tells the time palette nothing.
    palette->PlacePopup({.show = true});
    heard.clear();
    const CUIMessage cancel(CUIMessage::kCommand, "cancel", "", CObjMatPresets::kTree, 1);
    EXPECT_EQ(palette->HandleUIMessage(cancel), 26);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ObjMatPresetsFields, APathTargetStaysAWireframeAndGetsItsFlagBackAtTheClose)
{
    TestDocument document;
    document.StartScene();
    for (const bool path : {true, false}) {
        SCOPED_TRACE(path);
        C3dObject* target = path ? static_cast<C3dObject*>(document.Make<C3dPath>("route"))
                                 : static_cast<C3dObject*>(document.Make<TestBox>("crate"));
        target->SetFlags(CObjMatPresets::kTargetFlag, true);
        ASSERT_EQ(document.RebuildObjectTables(false), 0);
        ASSERT_EQ(document.SelectionAdd(target, true), 0);
        palette->SetKind(kObjectPresets);
        ASSERT_EQ(palette->PrepareObjectKind(), 0);
        // The target's flag 0x40 is off while the palette is open.
        EXPECT_EQ(target->Flags() & CObjMatPresets::kTargetFlag, 0u);
        Library(2);
        const CiRect rect = palette->PreviewRect();
        const C2iVector at
            = palette->HoElement()->LocalToPelixDesktop(C2iVector(rect.left + 5, rect.top + 5));
        {
            sdltest::CScriptedInput input;
            input.Press(at.x, at.y).Hold(2).Move(at.x + 10, at.y).Hold(2).Release().Begin();
            const CUIMessage drag(CUIMessage::kCommand, "preview image", "", CObjMatPresets::kTree, 0);
            CUIMessage message = drag;
            message.m_point1 = at;
            EXPECT_EQ(palette->HandleUIMessage(message), 26);
        }
        EXPECT_EQ(palette->Preview()->m_fRayTraced == 0, path);
        static_cast<void>(palette->Close(false));
        EXPECT_NE(target->Flags() & CObjMatPresets::kTargetFlag, 0u);
        document.SelectionRemove(target);
    }
}
