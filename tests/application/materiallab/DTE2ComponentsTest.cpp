// The deep texture editor's components panel: the count, the outputs, the colour-mode and blend-mode
// menus, dragging one component onto another, and the texture presets.
#include "tests/application/materiallab/DTE2Fixture.h"

#include "application/presets/ObjMatPresets.h"

namespace {

struct SLibraryChoice {
    int32_t submenu = -1;
    int32_t position = 0;
};
SLibraryChoice gLibraryChoice;

// The preset library's texture menu answered with a preset of one of its submenus.
bool ChooseTexture(CMenu&, CMenu* const* submenus, uint32_t count, const C2iVector&, intptr_t, CMenu*& chosen,
    int32_t& position)
{
    if (gLibraryChoice.submenu < 0 || uint32_t(gLibraryChoice.submenu) >= count)
        return false;
    chosen = submenus[gLibraryChoice.submenu];
    position = gLibraryChoice.position;
    return true;
}

} // namespace

class DTE2ComponentsTest : public DTE2Test {
protected:
    void SetUp() override
    {
        DTE2Test::SetUp();
        gLibraryChoice = SLibraryChoice();
        CObjMatPresets::SetMenuTracker(&ChooseTexture);
    }
    // The editor opened from the menu on a texture of count components.
    void OpenOn(int32_t count, bool secondBumps = false)
    {
        Fill(editor->WorkingTexture(), count, secondBumps);
        ASSERT_EQ(editor->Open(nullptr, 0), 0);
    }
};

TEST_F(DTE2ComponentsTest, TheHighlightsSwitchComponentsOnAndOffAndShowTheirControls)
{
    struct SCase {
        int32_t count;
        const char* pressed;
        int32_t after;
    };
    for (const SCase& c :
        {SCase {2, "comp3 hilite", 3}, SCase {3, "comp2 hilite", 2}, SCase {2, "comp2 hilite", 1},
            SCase {1, "comp3 hilite", 3}, SCase {3, "comp3 hilite", 2}, SCase {3, "comp1 hilite", 1}}) {
        SCOPED_TRACE(std::string(c.pressed) + " from " + std::to_string(c.count));
        OpenOn(c.count);
        EXPECT_EQ(Send(c.pressed, "dte"), 26);
        EXPECT_EQ(editor->ComponentCount(), c.after);
        EXPECT_EQ(editor->WorkingTexture().Data().count, c.after);
        EXPECT_EQ(Lit("comp2 hilite"), c.after >= 2);
        EXPECT_EQ(Lit("comp3 hilite"), c.after >= 3);
        // The controls of components 2 and 3 show with their components; their activate areas the
        // other way round.
        for (const char* name : {"c2 preview", "c2 color1", "c2 bump", "c2 name", "c2 reset", "blend mode 0"})
            EXPECT_EQ(Find(name)->Visible() != 0, c.after >= 2) << name;
        for (const char* name :
            {"c3 preview", "c3 color0", "c3 alpha", "c3 noise", "c3 color mode", "blend mode 1"})
            EXPECT_EQ(Find(name)->Visible() != 0, c.after >= 3) << name;
        EXPECT_EQ(Find("c1 activate area")->Visible() != 0, c.after < 2);
        EXPECT_EQ(Find("c2 activate area")->Visible() != 0, c.after < 3);
        // One undo gives the count back.
        ASSERT_EQ(editor->SwapWithUndoCopy(), 26);
        EXPECT_EQ(editor->ComponentCount(), c.count);
        ASSERT_EQ(Send("cancel", "dte"), 26);
    }
}

TEST_F(DTE2ComponentsTest, AnActivateAreaSwitchesItsComponentOnAndPassesThePressOn)
{
    OpenOn(1);
    ASSERT_TRUE(Find("c1 activate area")->Visible());
    // A press over component 2's colour toggle, hidden under the area: the count becomes 2 and the
    // toggle under the pointer takes the press too.
    const uint32_t before = editor->WorkingTexture().Data().components[1].outputMask;
    ASSERT_NE(before & CTextureComponent::kOutputColor, 0u);
    EXPECT_EQ(Click("c2 color"), 26);
    EXPECT_EQ(editor->ComponentCount(), 2);
    EXPECT_FALSE(Find("c1 activate area")->Visible());
    EXPECT_FALSE(Lit("c2 color"));
    EXPECT_EQ(
        editor->WorkingTexture().Data().components[1].outputMask, before & ~CTextureComponent::kOutputColor);

    // At count 2 the area of component 2 does nothing.
    CElement* area = Find("c1 activate area");
    CElement* hit = nullptr;
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    data.SetPointerLoc(Middle("c2 color"));
    ASSERT_NE(area->TButton(), nullptr);
    EXPECT_EQ(area->TButton()(area, hit, C2iVector(5, 5), data), 0);
    EXPECT_EQ(editor->ComponentCount(), 2);
    EXPECT_FALSE(Lit("c2 color"));
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2ComponentsTest, TheOutputTogglesMakeTheComponentsOutputBits)
{
    OpenOn(2);
    struct SCase {
        bool colour;
        bool alpha;
        bool bump;
        uint32_t outputs;
    };
    for (const SCase& c : {SCase {true, false, false, 2u}, SCase {false, true, true, 5u},
             SCase {false, false, false, 0u}, SCase {true, false, true, 6u}, SCase {true, true, true, 7u}}) {
        SCOPED_TRACE(c.outputs);
        // Clicking a toggle inverts it; the last click's message rebuilds the bits from all three.
        const std::pair<const char*, bool> wanted[3]
            = {{"c2 color", c.colour}, {"c2 alpha", c.alpha}, {"c2 bump", c.bump}};
        for (const auto& [name, lit] : wanted)
            if (Lit(name) != lit) {
                EXPECT_EQ(Click(name), 26);
            }
        EXPECT_EQ(editor->WorkingTexture().Data().components[1].outputMask, c.outputs);
        // The component's preview and the combined one start over with the coarse pass.
        EXPECT_EQ(editor->Preview(1)->UserData(CExObject::kUser0), uint32_t(CDTE2::kCoarseStep));
        EXPECT_EQ(editor->Preview(1)->UserData(CExObject::kUser1), 0u);
    }
    // Component 1 was not touched.
    EXPECT_EQ(editor->WorkingTexture().Data().components[0].outputMask,
        CTextureComponent::kOutputColor | CTextureComponent::kOutputValue);
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2ComponentsTest, TheColourModeMenuSetsTheFlagOrTheMode)
{
    OpenOn(2);
    struct SCase {
        int32_t item;
        int32_t flag;
        int32_t mode;
    };
    for (const SCase& c :
        {SCase {1, 0, 6}, SCase {3, 64, 6}, SCase {2, 64, 6}, SCase {5, 0, 1}, SCase {4, 0, 0}}) {
        SCOPED_TRACE(c.item);
        STextureColorMap& map = editor->WorkingTexture().Data().components[1].colorMap;
        map.colorSpace = c.item == 1 ? STextureColorMap::kSpaceHSL : STextureColorMap::kSpaceRGB;
        map.mode = 6;
        gPosition = c.item;
        EXPECT_EQ(Send("c2 color mode", "dte color mode"), 26);
        EXPECT_EQ(map.colorSpace, c.flag);
        EXPECT_EQ(map.mode, c.mode);
        EXPECT_GT(gMenuItems, 4u);
        // The texture's own mode is not the component's.
        EXPECT_EQ(editor->WorkingTexture().Data().colorMap.mode, 4);
    }
    // No choice, no change and no undo copy.
    gPosition = 0;
    const int32_t mode = editor->WorkingTexture().Data().colorMap.mode;
    C3dTexture undo;
    ASSERT_EQ(editor->UndoTexture().CopyTo(undo), 0);
    EXPECT_EQ(Send("c0 color mode", "dte color mode"), 26);
    EXPECT_EQ(editor->WorkingTexture().Data().colorMap.mode, mode);
    EXPECT_TRUE(C3dTexture::SameSettings(editor->UndoTexture().Data(), undo.Data()));
    gPosition = 7;
    EXPECT_EQ(Send("c0 color mode", "dte color mode"), 26);
    EXPECT_EQ(editor->WorkingTexture().Data().colorMap.mode, 3);
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2ComponentsTest, TheBlendModesComeFromTheMenuOrByOptionSteps)
{
    OpenOn(3);
    CMenu* menu = editor->BlendMenu();
    ASSERT_NE(menu, nullptr);
    const int32_t items = int32_t(menu->Count());
    const auto itemText = [&](int32_t mode) {
        const CHolder hold(menu);
        return std::string(menu->Entries()[mode].Text());
    };
    const auto shown = [&](const char* name) {
        const char* text = Text(name)->TxString();
        return std::string(text != nullptr ? text : "");
    };
    EXPECT_EQ(shown("blend mode 0"), itemText(3));
    EXPECT_EQ(shown("blend mode 1"), itemText(6));

    // From the menu: item i is mode i - 1.
    gPosition = 5;
    EXPECT_EQ(Send("blend mode 1", "dte"), 26);
    EXPECT_EQ(editor->WorkingTexture().Data().blendMode3, 4);
    EXPECT_EQ(editor->WorkingTexture().Data().blendMode2, 3);
    EXPECT_EQ(shown("blend mode 1"), itemText(4));
    EXPECT_EQ(gMenuItems, uint32_t(items));

    // An Option-click on the last mode gives the first.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    editor->WorkingTexture().Data().blendMode2 = items - 1;
    {
        const C2iVector at = Middle("blend mode 0");
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(3).Release().Begin();
        EXPECT_EQ(editor->ChooseBlendMode(at, 0), 26);
    }
    EXPECT_EQ(editor->WorkingTexture().Data().blendMode2, 0);
    EXPECT_EQ(shown("blend mode 0"), itemText(0));

    // An Option drag of 30 pixels to the right from mode 1 stops at the last mode.
    editor->WorkingTexture().Data().blendMode2 = 1;
    {
        const C2iVector at = Middle("blend mode 0");
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y);
        for (int32_t dx = 1; dx <= 30; ++dx)
            input.Move(at.x + dx, at.y).Hold(3);
        input.Release().Begin();
        EXPECT_EQ(editor->ChooseBlendMode(at, 0), 26);
    }
    EXPECT_EQ(editor->WorkingTexture().Data().blendMode2, items - 1);
    EXPECT_EQ(shown("blend mode 0"), itemText(items - 1));
    // And two steps left from there go back two.
    {
        const C2iVector at = Middle("blend mode 0");
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Move(at.x - 4, at.y).Hold(3).Move(at.x - 9, at.y).Hold(3).Release().Begin();
        EXPECT_EQ(editor->ChooseBlendMode(at, 0), 26);
    }
    EXPECT_EQ(editor->WorkingTexture().Data().blendMode2, items - 3);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2ComponentsTest, DraggingAComponentPreviewCopiesItOntoAnotherSlot)
{
    OpenOn(2);
    const auto drag = [&](const char* from, const char* to) {
        const C2iVector start = Middle(from);
        const C2iVector end = Middle(to);
        sdltest::CScriptedInput input;
        input.Press(start.x, start.y)
            .Hold(8)
            .Move((start.x + end.x) / 2, (start.y + end.y) / 2)
            .Hold(8)
            .Move(end.x, end.y)
            .Hold(8)
            .Release()
            .Begin();
        return PressAt(start);
    };
    C3dTexture before;
    ASSERT_EQ(editor->WorkingTexture().CopyTo(before), 0);

    // Onto its own slot and onto the combined preview: nothing changes.
    for (const char* onto : {"c2 preview", "c0 preview"}) {
        SCOPED_TRACE(onto);
        EXPECT_EQ(drag("c2 preview", onto), 26);
        EXPECT_TRUE(C3dTexture::SameSettings(editor->WorkingTexture().Data(), before.Data()));
        EXPECT_FALSE(Find("drag preview")->Visible());
    }

    // Component 2 onto the hidden slot of component 3: the record is copied and the count is 3.
    EXPECT_EQ(drag("c2 preview", "c3 preview"), 26);
    const C3dTexture::SData& d = editor->WorkingTexture().Data();
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(editor->ComponentCount(), 3);
    EXPECT_TRUE(SameComponent(d.components[2], before.Data().components[1]));
    EXPECT_TRUE(SameComponent(d.components[0], before.Data().components[0]));
    EXPECT_TRUE(Find("c3 preview")->Visible());
    EXPECT_TRUE(Lit("comp3 hilite"));
    EXPECT_FALSE(Find("drag preview")->Visible());
    // One undo takes the drop back.
    ASSERT_EQ(editor->SwapWithUndoCopy(), 26);
    EXPECT_TRUE(C3dTexture::SameSettings(editor->WorkingTexture().Data(), before.Data()));
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2ComponentsTest, ComponentOneDroppedOnComponentThreeAtCountOneLeavesComponentTwo)
{
    OpenOn(1);
    C3dTexture before;
    ASSERT_EQ(editor->WorkingTexture().CopyTo(before), 0);
    const C2iVector start = Middle("c1 preview");
    const C2iVector end = Middle("c3 preview");
    sdltest::CScriptedInput input;
    input.Press(start.x, start.y).Hold(8).Move(end.x, end.y).Hold(8).Release().Begin();
    EXPECT_EQ(PressAt(start), 26);
    const C3dTexture::SData& d = editor->WorkingTexture().Data();
    EXPECT_EQ(d.count, 3);
    EXPECT_TRUE(SameComponent(d.components[2], before.Data().components[0]));
    EXPECT_TRUE(SameComponent(d.components[1], before.Data().components[1]));
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2ComponentsTest, SwatchesRandomAndResetWorkOnTheWorkingTexture)
{
    C3dTexture target;
    Fill(target, 3);
    C3dTexture kept;
    ASSERT_EQ(target.CopyTo(kept), 0);
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    // The swatches show the texture's colours.
    for (int32_t index : {0, 5, 8, 9, 11}) {
        const CImVector colour = index < 9 ? target.Data().components[index / 3].colorMap.colors[index % 3]
                                           : target.Data().colorMap.colors[index - 9];
        EXPECT_EQ(editor->Swatch(index)->FillColor().Get(), colour.Get()) << index;
    }
    // The colour picker's kinds: 2 takes the undo copy, 3 stores the colour.
    CUIMessage begin(CUIMessage::kDragBegin, "c2 color1", "", "comp color", 0);
    EXPECT_EQ(editor->HandleUIMessage(begin), 0);
    CUIMessage step(CUIMessage::kDragStep, "c2 color1", "", "comp color", 0);
    step.m_data[0] = 0x00123456;
    static_cast<void>(editor->HandleUIMessage(step));
    EXPECT_EQ(editor->WorkingTexture().Data().components[1].colorMap.colors[1].Get(), 0xFF123456u);
    EXPECT_EQ(editor->Swatch(4)->FillColor().Get(), 0xFF123456u);
    EXPECT_EQ(editor->UndoTexture().Data().components[1].colorMap.colors[1].Get(),
        target.Data().components[1].colorMap.colors[1].Get());
    CUIMessage texture(CUIMessage::kDragStep, "c0 color2", "", "comp color", 0);
    texture.m_data[0] = 0x00ABCDEF;
    static_cast<void>(editor->HandleUIMessage(texture));
    EXPECT_EQ(editor->WorkingTexture().Data().colorMap.colors[2].Get(), 0xFFABCDEFu);

    // Random changes the component; reset brings the kept record back.
    EXPECT_EQ(Send("c2 random", "dte"), 26);
    EXPECT_FALSE(SameComponent(editor->WorkingTexture().Data().components[1], target.Data().components[1]));
    EXPECT_TRUE(SameComponent(editor->WorkingTexture().Data().components[0], target.Data().components[0]));
    EXPECT_EQ(Send("c2 reset", "dte"), 26);
    EXPECT_TRUE(SameComponent(editor->WorkingTexture().Data().components[1], target.Data().components[1]));
    EXPECT_EQ(Send("c0 random", "dte"), 26);
    EXPECT_GE(editor->WorkingTexture().Data().count, 1);
    EXPECT_EQ(editor->ComponentCount(), editor->WorkingTexture().Data().count);
    ASSERT_EQ(Send("cancel", "dte"), 26);
    EXPECT_TRUE(C3dTexture::SameSettings(target.Data(), kept.Data()));
}

TEST_F(DTE2ComponentsTest, APresetFromTheMenuOrTheLibraryBecomesTheTextureAndItsKeptComponents)
{
    TexturePresets({{"Marble", 2}, {"Slate", 3}});
    OpenOn(1);

    // With Command "c0 name" only clears the chosen flag.
    EXPECT_EQ(Send("add texture", "dte"), 26);
    ASSERT_TRUE(palette->Visible());
    ASSERT_NE(palette->m_editorResult, nullptr);
    *palette->m_editorResult = 1;
    ASSERT_EQ(editor->PresetChosen(), 1);
    static_cast<void>(palette->LeaveModality());
    palette->Hide();
    C3dTexture before;
    ASSERT_EQ(editor->WorkingTexture().CopyTo(before), 0);
    gLibraryChoice = {0, 1};
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    EXPECT_EQ(Send("c0 name", "dte"), 26);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(editor->PresetChosen(), 0);
    EXPECT_TRUE(C3dTexture::SameSettings(editor->WorkingTexture().Data(), before.Data()));

    // From the menu: the preset with its name and resource id, and its components kept.
    gLibraryChoice = {0, 2};
    EXPECT_EQ(Send("c0 name", "dte"), 26);
    EXPECT_STREQ(editor->WorkingTexture().Name(), "Slate");
    EXPECT_EQ(editor->WorkingTexture().Data().count, 3);
    EXPECT_EQ(editor->ComponentCount(), 3);
    EXPECT_EQ(editor->WorkingTexture().ResourceId(), palette->WorkTexture()->ResourceId());
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_TRUE(SameComponent(editor->KeptComponent(k), palette->WorkTexture()->Data().components[k]))
            << k;
    const std::string shownName = Text("c0 name")->TxString() ? Text("c0 name")->TxString() : "";
    EXPECT_EQ(shownName, "Slate");
    // "c1 reset" brings the preset's component 1 back, not the opening's.
    const CTextureComponent preset = editor->WorkingTexture().Data().components[0];
    EXPECT_EQ(Send("c1 random", "dte"), 26);
    EXPECT_EQ(Send("c1 reset", "dte"), 26);
    EXPECT_TRUE(SameComponent(editor->WorkingTexture().Data().components[0], preset));
    // No choice: nothing changes.
    gLibraryChoice = {};
    EXPECT_EQ(Send("c0 name", "dte"), 26);
    EXPECT_STREQ(editor->WorkingTexture().Name(), "Slate");

    // The library closing for the editor: a chosen preset is taken over, a refused one is not.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        EXPECT_EQ(Send("add texture", "dte"), 26);
        ASSERT_TRUE(palette->Visible());
        C3dTexture other;
        Fill(other, 2, false, "Library");
        ASSERT_EQ(other.CopyTo(*palette->WorkTexture()), 0);
        static_cast<void>(palette->LeaveModality());
        palette->Hide();
        ASSERT_TRUE(palette->ApplyToEditor(!accepted));
        EXPECT_EQ(editor->PresetChosen(), 0);
        EXPECT_STREQ(editor->WorkingTexture().Name(), accepted ? "Library" : "Slate");
        EXPECT_EQ(editor->ComponentCount(), accepted ? 2 : 3);
    }
    ASSERT_EQ(Send("cancel", "dte"), 26);
}
