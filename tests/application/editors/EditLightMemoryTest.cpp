// The light editor's second half on the built "editlight.dat": the resources of its dots, gel
// buttons, preview and options menu; the memory dots and the defaults; gradient files laid byte by
// byte and chosen through the file dialog; the gel from a picture, the material lab and the presets.
#include "application/files/PersisFile.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materiallab/PictTextures.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/presets/ObjMatPresets.h"
#include "application/ui/Menu.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/dialogs/ScratchStore.h"
#include "tests/application/editors/EditLightFixture.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A gradient file's bytes, big-endian, as the import format lays them out.
class CGradientBytes {
public:
    // Writes the eight header bytes: four signature letters and two 16-bit words. The count is
    // written as given and not compared with the number of Gradient() calls, which is how a file
    // with a count of 0 and no gradient can be made.
    explicit CGradientBytes(uint32_t count)
    {
        for (char c : {'8', 'B', 'G', 'R'})
            m_bytes.push_back(uint8_t(c));
        Word16(3);
        Word16(count);
    }
    // One gradient of RGB colour stops (0xRRGGBB at positions 0..1, midpoint 50 %), opaque.
    CGradientBytes& Gradient(const std::vector<std::pair<uint32_t, double>>& stops)
    {
        // Length byte of the four-letter name that follows.
        m_bytes.push_back(4);
        for (char c : {'n', 'a', 'm', 'e'})
            m_bytes.push_back(uint8_t(c));
        Word16(uint32_t(stops.size()));
        // Each stop takes 20 bytes, so a gradient of two stops takes 65 bytes in all, and a file
        // of three such gradients 8 + 3 * 65 = 203.
        for (const auto& [rgb, at] : stops) {
            // Positions are scaled from 0..1 to 0..4096, so 0.5 would be written as 2048.
            Word32(uint32_t(at * 4096));
            Word32(50);
            Word16(0);
            // Red, green and blue in that order. Multiplying by 257 spreads 8 bits evenly over 16:
            // 0xFF becomes 0xFFFF and 0x80 becomes 0x8080, so both ends of the range are met
            // exactly.
            for (int shift : {16, 8, 0})
                Word16(((rgb >> shift) & 0xFF) * 257);
            Word32(0);
        }
        // One opacity stop, at position 0 with midpoint 50 and the value 255, makes the whole
        // gradient opaque.
        Word16(1);
        Word32(0);
        Word32(50);
        Word16(255);
        for (int i = 0; i < 6; ++i)
            m_bytes.push_back(0);
        // Returned so that several gradients can be chained in front of Write(), in file order.
        return *this;
    }
    // Binary mode keeps a byte of value 0x0A from being turned into a line ending on Windows. The
    // stream closes on return, so the file is complete before the editor is told to read it.
    void Write(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
    }

private:
    // High byte first whatever the machine's own order: 0x1234 gives 12 34. Bits above the low 16
    // are dropped.
    void Word16(uint32_t v)
    {
        m_bytes.push_back(uint8_t(v >> 8));
        m_bytes.push_back(uint8_t(v));
    }
    // The high half goes first, so the position 4096 is written as 00 00 10 00.
    void Word32(uint32_t v)
    {
        Word16(v >> 16);
        Word16(v & 0xFFFF);
    }
    std::vector<uint8_t> m_bytes;
};

// What the file dialog saw and answers while the test's dialog stands in for it.
struct SLightDialogSeen {
    // Stays at -1 if the dialog never ran or had no command function to ask, which no expected
    // level matches.
    int32_t modality = -1;
    std::string filter;
    std::string answer;
};
// Points at a local of the running test, so the test must set it to null again before that local
// goes away. While it is null the dialog answers as cancelled.
SLightDialogSeen* gLightDialog = nullptr;
// Read only while gLightDialog is set.
CUICmFunction* gLightDialogFunction = nullptr;

// Takes the place of the real file dialog through the platform's provider hook. It runs inside the
// editor's import call, so the modality level it notes is the one in force while a dialog would be
// on screen.
int32_t AnswerLightDialog(const CPlatform::SFileAsk& ask, CFileSp& result, CFileSp&, uint32_t&)
{
    if (gLightDialog == nullptr)
        return kErrCancelled;
    gLightDialog->modality = gLightDialogFunction != nullptr ? gLightDialogFunction->ModalityLevel() : -1;
    // The filter is a run of zero-terminated strings ended by an empty one. Each step jumps over
    // one string and its terminator, and "|" marks the joins: "All files(*.*)" and "*.*" become
    // "All files(*.*)|*.*|".
    for (const char* at = ask.filter; at != nullptr && *at != '\0'; at += std::strlen(at) + 1)
        gLightDialog->filter += std::string(at) + "|";
    result = CFileSp(gLightDialog->answer.c_str());
    return kErrNone;
}

// Adds the memory dots, the gel toggle and gradient reading to the light editor's fixture, along
// with scratch storage for preferences and gradient files. Dots are pressed through their button
// proc, while most other controls are worked by messages.
class EditLightMemoryTest : public EditLightTest {
protected:
    // Unused file answers and held keys are global state and would leak into the next test. They
    // are cleared before the base class runs, because that may still send "cancel" to an open
    // editor.
    void TearDown() override
    {
        CPlatform::ClearFileAnswers();
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EditLightTest::TearDown();
    }
    CImElement* Dot(int32_t n) const
    {
        // Room for "light ", up to five digits, " dot" and the terminator. snprintf cuts a longer
        // name short instead of writing past the end.
        char name[16];
        std::snprintf(name, sizeof name, "light %d dot", int(n));
        return CImElement::Cast(Find(name));
    }
    // The image index a dot or gel button is showing. For a dot, 0 is empty, 1 filled and 2 the
    // current one. 99 stands for a missing element, list or index, so a comparison with a real
    // state fails instead of crashing.
    static uint32_t Look(const CImElement* element)
    {
        const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
        return list != nullptr && list->Index() != CIxImage::kNoIndex ? list->Index() : 99;
    }
    // A press on the dot as its button proc takes it, Option held when asked.
    int32_t PressDot(int32_t n, bool option)
    {
        // The proc is called directly and the Option state is read from the scripted keyboard, so
        // the key is set before the call and let go right after it. Later presses are plain unless
        // they ask for Option.
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
        CElement* hit = nullptr;
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        const int32_t r = CEditLight::MemoryDotProc(Dot(n), hit, C2iVector(5, 5), data);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        EXPECT_EQ(hit, Dot(n));
        return r;
    }
    // The wanted state travels in the message's parameter, so this sets the button on or off and
    // does not flip it.
    int32_t Toggle(const char* name, bool on)
    {
        return Send(name, CEditLight::kTree, CUIMessage::kCommand, on ? 1 : 0);
    }
    // Packs each colour stop as 0xRRGGBB, in stored order and without its position. Adding 0.5
    // before the cast rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128, while 1.0 still
    // gives 255.
    static std::vector<uint32_t> Stops(const C3dGradient& gradient)
    {
        std::vector<uint32_t> colours;
        for (uint32_t i = 0; i < gradient.ColorStops().Count(); ++i) {
            const auto& stop = gradient.ColorStops()[i];
            colours.push_back(uint32_t(stop.red * 255 + 0.5f) << 16 | uint32_t(stop.green * 255 + 0.5f) << 8
                | uint32_t(stop.blue * 255 + 0.5f));
        }
        return colours;
    }
    // Both are destroyed only after TearDown, so the scratch files still exist while the editor is
    // being closed.
    ScratchStore store;
    ScratchFolder files;
};

} // namespace

TEST_F(EditLightMemoryTest, TheResourcesBindDotsGelButtonsPreviewOptionsAndTheStrip)
{
    ASSERT_NE(NewLight(&CDocWindow::CreateSpotlight), nullptr);
    // An ASSERT inside Open() leaves only Open(). The macro is what stops the test when the editor
    // did not appear.
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int32_t n = 0; n < CEditLight::kDotSlots; ++n) {
        CImElement* dot = Dot(n);
        ASSERT_NE(dot, nullptr) << n;
        // Cast to plain pointers so that the two procs can be compared and printed by the test
        // library.
        EXPECT_EQ(reinterpret_cast<const void*>(dot->TButton()),
            reinterpret_cast<const void*>(&CEditLight::MemoryDotProc))
            << n;
        // The number stored in the element must agree with the number in its name, dot 0 being the
        // defaults.
        EXPECT_EQ(dot->UserData0(), n);
        // One picture for each state that Look() tells apart: empty, filled and current.
        EXPECT_EQ(dot->IxImage()->Entries(), 3u) << n;
    }
    for (const char* name : {"texture gels", "picttextures"}) {
        CImElement* button = CImElement::Cast(Find(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->TButton(), nullptr) << name;
        EXPECT_EQ(button->IxImage()->Entries(), 3u) << name;
    }
    // A control that is missing counts as one without a button proc, so it fails by name and the
    // loop goes on to the others.
    for (const char* name : {"light preview", "light options", "ok", "cancel", "scrubber"})
        EXPECT_NE(Find(name) != nullptr ? Find(name)->TButton() : nullptr, nullptr) << name;
    EXPECT_TRUE(editor->Strip().IsSetUp());
    // The preview's picture is the element's; the preview lies where the element does.
    CImElement* preview = CImElement::Cast(Find("light preview"));
    // Compares pointers, so an equal picture held separately would not do: what the preview draws
    // must land in the element's own image.
    EXPECT_EQ(preview->Image(), editor->Preview().m_pImage);
    EXPECT_EQ(editor->PreviewRect().Width(), preview->LocalLocation().Width());
    CMenu* menu = nullptr;
    ASSERT_EQ(
        CMenu::CreateMenuFromRes(editor->Strip().ResEnv(), CEditLight::kOptionsMenu, menu, 0), kErrNone);
    ASSERT_NE(menu, nullptr);
    // A position above 0 counts as found, so each of the four commands must really be in the menu
    // built from the resource.
    for (const uint32_t code :
        {FourCharCode("rntr"), FourCharCode("rscn"), FourCharCode("prvq"), FourCharCode("nrmq")})
        EXPECT_GT(menu->ItemPosition(code), 0) << code;
    // The menu was created for this test, which therefore has to delete it.
    delete menu;
    const CIxText filter(*editor->Strip().ResEnv(), "grad file filter", CIxText::kNoIndex);
    EXPECT_TRUE(filter.IsValid());
}

TEST_F(EditLightMemoryTest, DotsStoreRecallClearAndFollowTheNextChange)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    // The value the dot is about to store, kept to compare with after the light has been changed
    // and the dot recalled.
    const int32_t stored = editor->Values().intensity;
    // A fresh dot stores and is the current one.
    EXPECT_EQ(PressDot(3, false), kUITaken);
    EXPECT_EQ(Look(Dot(3)), 2u);
    EXPECT_EQ(CEditLight::CurrentDot(), Dot(3));
    // Dot 0 holds the defaults and has no item of its own, so items run one behind the dots: dot 3
    // is item 2.
    EXPECT_EQ(editor->DotItem(2).m_Filled, 1);
    // A change puts it back to filled; a press then brings the stored values back into the light.
    EXPECT_EQ(Type("light intensity slider", 400), kUITaken);
    EXPECT_EQ(Look(Dot(3)), 1u);
    EXPECT_EQ(CEditLight::CurrentDot(), nullptr);
    EXPECT_EQ(PressDot(3, false), kUITaken);
    EXPECT_EQ(editor->Values().intensity, stored);
    EXPECT_EQ(SliderText("light intensity slider"), std::to_string(stored));
    // The slider counts in fifths of the light's own unit: 25 on the slider is 5.0 in the light.
    EXPECT_NEAR(light->m_Intensity, stored * 0.2, 1e-9);
    EXPECT_EQ(Look(Dot(3)), 2u) << "a loaded dot stays highlighted";
    // After loading, moving a slider puts the dot back to image 1.
    Drag(FindChildElement(Find("light intensity slider"), "slider bar back"), C2iVector(120, 5), 4, 0);
    EXPECT_NE(editor->Values().intensity, stored);
    EXPECT_EQ(Look(Dot(3)), 1u);

    // Option on the defaults dot beeps and changes nothing.
    const int32_t now = editor->Values().intensity;
    const uint32_t beeps = px::BeepCount();
    // Returns 0 and not kUITaken, since the defaults dot cannot be cleared.
    EXPECT_EQ(PressDot(0, true), 0);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(editor->Values().intensity, now);
    EXPECT_EQ(Look(Dot(0)), 0u);

    // Option on the current dot: empty, no dot current; the next press stores again.
    EXPECT_EQ(PressDot(3, false), kUITaken);
    ASSERT_EQ(CEditLight::CurrentDot(), Dot(3));
    EXPECT_EQ(PressDot(3, true), kUITaken);
    EXPECT_EQ(Look(Dot(3)), 0u);
    EXPECT_EQ(CEditLight::CurrentDot(), nullptr);
    EXPECT_EQ(editor->DotItem(2).m_Filled, 0);
    // The same plain press that recalls a filled dot stores into an empty one, so the dot must
    // have been truly emptied.
    EXPECT_EQ(PressDot(3, false), kUITaken);
    EXPECT_EQ(editor->DotItem(2).m_Filled, 1);
    EXPECT_EQ(editor->DotItem(2).m_Values.intensity, editor->Values().intensity);
}

TEST_F(EditLightMemoryTest, DotsOutliveCancelAndReachAnotherLight)
{
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(spot, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    // Two values that belong to different fields of the light, neither of them a default, so that
    // the recall on another light can be told from its starting state.
    EXPECT_EQ(Type("light intensity slider", 321), kUITaken);
    EXPECT_EQ(Type("soft shadow slider", 40), kUITaken);
    EXPECT_EQ(PressDot(4, false), kUITaken);
    // Cancel undoes the changes to the light but must leave the dot alone, as it belongs to the
    // editor and not to the light.
    ASSERT_EQ(Send("cancel", "time controls"), kErrNone);
    EXPECT_NEAR(spot->m_Intensity, 5.0, 1e-9) << "cancel gave the spot its values back";
    C3dLight* cube = NewLight(&CDocWindow::CreateParallelLight);
    ASSERT_NE(cube, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    // The new light was selected alone, so it must be the first entry. This makes sure the recall
    // below acts on it and not on the earlier spot.
    ASSERT_EQ(editor->RestoreTable()[0].light, cube);
    EXPECT_EQ(editor->DotItem(3).m_Filled, 1);
    // Filled or current are both accepted here; what matters is that the reopened editor does not
    // draw the dot as empty.
    EXPECT_NE(Look(Dot(4)), 0u);
    EXPECT_EQ(PressDot(4, false), kUITaken);
    EXPECT_EQ(editor->Values().intensity, 321);
    // 321 * 0.2 = 64.2 in the light.
    EXPECT_NEAR(cube->m_Intensity, 321 * 0.2, 1e-9);
    // The soft shadow slider counts in hundredths of the radius, so the stored 40 becomes 0.4.
    EXPECT_NEAR(cube->m_Radius, 0.4, 1e-9);
}

TEST_F(EditLightMemoryTest, TheDefaultsDotResetsEveryLightAndKeepsTheSelection)
{
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* cube = NewLight(&CDocWindow::CreateParallelLight);
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(cube, nullptr);
    // Every value set here lies away from its default, otherwise a reset that skipped it would go
    // unnoticed.
    for (C3dLight* light : {spot, cube}) {
        light->m_Intensity = 60;
        light->m_Range = 7;
        light->SetFlags2(C3dLight::kLightInfinite | C3dLight::kLightGel, true);
    }
    // Edge falloff belongs to the cone light and the Y falloff to the cube light, so the reset
    // must also reach fields that only one kind has.
    static_cast<C3dConeLight*>(spot)->m_EdgeFalloff = 0.8;
    static_cast<C3dCubeLight*>(cube)->m_FalloffY = 0.6f;
    ASSERT_NO_FATAL_FAILURE(Select({spot, cube}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(PressDot(0, false), kUITaken);
    const CEditLight::SLightValues& v = editor->Values();
    // 25 on the slider and 5 in each light below are the same default seen from both sides.
    EXPECT_EQ(v.intensity, 25);
    EXPECT_EQ(v.softShadow, 0);
    EXPECT_EQ(v.shadowAmbience, 0);
    EXPECT_EQ(v.softness, 0);
    EXPECT_NEAR(v.falloffRange, 10, 1e-5);
    EXPECT_NEAR(v.gradientRange, 51.2f, 1e-4);
    EXPECT_NEAR(v.gradientOffset, 0, 1e-6);
    EXPECT_EQ(v.infinite, 0);
    EXPECT_EQ(v.gelOn, 0);
    EXPECT_EQ(Stops(v.gradient), (std::vector<uint32_t> {0xFFFFFF, 0x000000}));
    EXPECT_EQ(SliderText("light intensity slider"), "25");
    for (C3dLight* light : {spot, cube}) {
        EXPECT_NEAR(light->m_Intensity, 5, 1e-9);
        // The mask keeps just the two flags set above; both must be gone.
        EXPECT_EQ(light->Flags2() & (C3dLight::kLightInfinite | C3dLight::kLightGel), 0u);
        EXPECT_NE(light->Flags2() & 0x100u, 0u);
        EXPECT_TRUE(light->IsSelected()) << "the defaults leave the selection alone";
        EXPECT_FLOAT_EQ(light->Material()->ValueComponent(C3dMaterial::kTrans).a, 0.5f);
    }
    EXPECT_EQ(static_cast<C3dConeLight*>(spot)->m_EdgeFalloff, 0);
    EXPECT_EQ(static_cast<C3dCubeLight*>(cube)->m_FalloffY, 0);
    // Unlike the numbered dots, the defaults dot was never stored to, yet pressing it highlights
    // it as the current one.
    EXPECT_EQ(Look(Dot(0)), 2u);
}

TEST_F(EditLightMemoryTest, AGradientFileGivesItsFirstGradientToEveryLight)
{
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* cube = NewLight(&CDocWindow::CreateParallelLight);
    // Creating a light selects it alone, so both must be selected again before the editor opens on
    // them.
    ASSERT_NO_FATAL_FAILURE(Select({spot, cube}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Send("gradient button"), kUITaken);
    // A folder of its own, so that the remembered folder checked further down can only have come
    // from this import.
    const std::string folder = files.Path() + "/grads";
    std::filesystem::create_directories(folder);
    const std::string three = folder + "/three.grd";
    // Each gradient has different colours, so the result tells which of the three was taken.
    CGradientBytes(3)
        .Gradient({{0xFF0000, 0}, {0x0000FF, 1}})
        .Gradient({{0x00FF00, 0}, {0xFFFFFF, 1}})
        .Gradient({{0x808080, 0}, {0x000000, 1}})
        .Write(three);
    // The dialog is the framework's: the editor's filter, the palettes held off while it is shown.
    SLightDialogSeen seen;
    seen.answer = three;
    gLightDialog = &seen;
    gLightDialogFunction = editor->CmdFunction();
    const int32_t level = editor->CmdFunction()->ModalityLevel();
    // The provider is shared by the whole process. The earlier one is put back straight after the
    // import, because the later imports in this test use queued answers.
    const CPlatform::FileDialogProvider previous = CPlatform::FileDialogProviderInstalled();
    CPlatform::SetFileDialogProvider(&AnswerLightDialog);
    const int32_t answer = Send("import gradient button");
    CPlatform::SetFileDialogProvider(previous);
    // Cleared while `seen` is still alive, so that no later dialog writes into a dead local.
    gLightDialog = nullptr;
    EXPECT_EQ(answer, kUITaken);
    // The editor raises the level by one around the dialog and must give it back, or the palettes
    // would stay held off.
    EXPECT_EQ(seen.modality, level + 1);
    EXPECT_EQ(editor->CmdFunction()->ModalityLevel(), level);
    EXPECT_EQ(seen.filter, "PS Gradients (*.grd)|*.grd|All files(*.*)|*.*|");
    EXPECT_EQ(Stops(editor->Values().gradient), (std::vector<uint32_t> {0xFF0000, 0x0000FF}));
    for (C3dLight* light : {spot, cube}) {
        ASSERT_NE(light->m_Gradient, nullptr);
        EXPECT_EQ(Stops(*light->m_Gradient), (std::vector<uint32_t> {0xFF0000, 0x0000FF}));
    }
    // The bar shows the red end at its left and the blue end at its right.
    CImElement* bar = CImElement::Cast(Find("gradient bar"));
    ASSERT_NE(bar, nullptr);
    const CiRect area = bar->Image()->ActiveArea();
    CImNavigator pixels(bar->Image(), &area, {.changed = true});
    ASSERT_TRUE(pixels.IsValid());
    const uint32_t left = pixels.Row(0)[0].Get();
    const uint32_t right = pixels.Row(0)[area.Width() - 1].Get();
    EXPECT_EQ(left & 0xFFFFFFu, 0xFF0000u);
    // The last pixel may fall just short of the final stop, so near-blue is accepted: at least 248
    // of 255 blue and at most 4 red.
    EXPECT_GE(right & 0xFFu, 0xF8u) << std::hex << right;
    EXPECT_LE((right >> 16) & 0xFFu, 0x04u) << std::hex << right;
    // The folder is remembered with a closing slash and without the file name.
    EXPECT_STREQ(
        CPersisFile::RememberedFolder(CPersisFile::kSlotGradientFiles).Name(), (folder + "/").c_str());
    EXPECT_FALSE(editor->FolderNotKept());

    // Cancelled: neither the preferences nor the gradient change.
    const std::string other = files.Path() + "/other/";
    std::filesystem::create_directories(other);
    CGradientBytes(1).Gradient({{0x00FF00, 0}, {0x00FF00, 1}}).Write(other + "green.grd");
    // A null answer stands for a cancelled dialog. The folder and file made above differ from the
    // first import, so a wrongly kept choice would be seen.
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(Send("import gradient button"), kErrNone);
    EXPECT_STREQ(
        CPersisFile::RememberedFolder(CPersisFile::kSlotGradientFiles).Name(), (folder + "/").c_str());
    EXPECT_EQ(Stops(editor->Values().gradient), (std::vector<uint32_t> {0xFF0000, 0x0000FF}));

    // A file that is no gradient file, and one that holds no gradient: 2, the gradient kept.
    const std::string text = other + "notes.grd";
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the import opens it.
    std::ofstream(text) << "no gradient here";
    // Just the eight header bytes with a count of 0: a well-formed start, but nothing to load.
    CGradientBytes(0).Write(other + "empty.grd");
    for (const std::string& path : {text, other + "empty.grd"}) {
        SCOPED_TRACE(path);
        CPlatform::QueueFileAnswer(path.c_str());
        EXPECT_EQ(Send("import gradient button"), kErrInvalidFormat);
        EXPECT_EQ(Stops(editor->Values().gradient), (std::vector<uint32_t> {0xFF0000, 0x0000FF}));
        // The light is checked as well as the editor's values, since a failed import must not have
        // touched either.
        EXPECT_EQ(Stops(*spot->m_Gradient), (std::vector<uint32_t> {0xFF0000, 0x0000FF}));
    }
}

TEST_F(EditLightMemoryTest, AGradientLoadsEvenWhenThePreferencesCannotBeSaved)
{
    ASSERT_NE(NewLight(&CDocWindow::CreateSpotlight), nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Send("gradient button"), kUITaken);
    // A folder where the preferences file belongs: nothing can be saved over it.
    CFileSp prefs;
    ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, prefs), kErrNone);
    std::filesystem::create_directories(prefs.Name());
    const std::string path = files.Path() + "/green.grd";
    CGradientBytes(1).Gradient({{0x00FF00, 0}, {0x000000, 1}}).Write(path);
    CPlatform::QueueFileAnswer(path.c_str());
    const uint32_t beeps = px::BeepCount();
    // The import still counts as taken. The folder that could not be saved is reported apart from
    // it, by one beep and by FolderNotKept().
    EXPECT_EQ(Send("import gradient button"), kUITaken);
    EXPECT_TRUE(editor->FolderNotKept());
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(Stops(editor->Values().gradient), (std::vector<uint32_t> {0x00FF00, 0x000000}));
}

TEST_F(EditLightMemoryTest, TheGelButtonsOpenNothingWhileTheGelIsOffAndShowWhichGelIsOn)
{
    // Declared before everything else in the test, so it is destroyed after the other locals.
    PictureListGuard pictures;
    ASSERT_TRUE(PictureListGuard::Ready());
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    CMaterialComposer* lab = CMaterialComposer::Instance();
    CPictTextures* library = CPictTextures::Instance();
    CObjMatPresets* presets = manager->ObjMatPresets();
    ASSERT_NE(lab, nullptr);
    ASSERT_NE(library, nullptr);
    ASSERT_NE(presets, nullptr);
    for (const char* name : {"texture gels", "picttextures"}) {
        // The press is taken even though nothing opens: a gel button stays inert while the gel is
        // off, but still answers for its message.
        EXPECT_EQ(Send(name), kUITaken) << name;
        EXPECT_FALSE(lab->Visible()) << name;
        EXPECT_FALSE(library->Visible()) << name;
    }
    ASSERT_EQ(Toggle("use gel button", true), kUITaken);
    EXPECT_EQ(Look(CImElement::Cast(Find("texture gels"))), 2u) << "no picture gel yet";
    EXPECT_EQ(Look(CImElement::Cast(Find("picttextures"))), 0u);

    // The picture library opens for the editor; its answer makes the picture the gel.
    C3dCImage* picture = nullptr;
    ASSERT_EQ(CPictTexture::CImageList::Global()->AddImage(picture, 4, 4), kErrNone);
    // A plain fill is enough, as the test follows which texture is used and not what it looks
    // like.
    ASSERT_TRUE(picture->SetIVs(0xFF20A040u));
    // The library must be set up before it can be told which picture to show.
    ASSERT_EQ(library->EnsureSetUp(), kErrNone);
    ASSERT_EQ(library->ShowPicture(picture), kErrNone);
    EXPECT_EQ(Send("picttextures"), kUITaken);
    EXPECT_TRUE(library->Visible());
    // The library carries the editor's name as its title, and the answer sent below uses that same
    // name with the library's group.
    EXPECT_STREQ(library->Title(), CEditLight::kTree);
    // These steps stand in for the user closing the library: its modality is dropped, it is hidden
    // and its title cleared before its answer is sent by hand.
    static_cast<void>(library->LeaveModality());
    library->Hide();
    static_cast<void>(library->SetTitle(nullptr, 0));
    EXPECT_EQ(Send(CEditLight::kTree, CPictTextures::kGroup), kUITaken);
    // The light and the editor's own values each have a material, and the gel must arrive in both.
    for (const C3dMaterial* material : {light->Material(), editor->Values().material}) {
        const CBaseTexture* texture = material->ColorComponent(C3dMaterial::kDiffuseColor).textures[0];
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->ClassTag(), CPictTexture::kClassTag);
        EXPECT_EQ(material->ColorComponent(C3dMaterial::kDiffuseColor).mode, CEditLight::kPictureGelMode);
        EXPECT_EQ(material->ValueComponent(C3dMaterial::kTrans).mode, CEditLight::kPictureGelMode);
        // Colour and transparency must share the very same texture, so the pointers are compared.
        EXPECT_EQ(material->ValueComponent(C3dMaterial::kTrans).textures[0], texture);
    }
    // The highlight moves from one gel button to the other, so just one of them marks the kind of
    // gel in use.
    EXPECT_EQ(Look(CImElement::Cast(Find("picttextures"))), 2u);
    EXPECT_EQ(Look(CImElement::Cast(Find("texture gels"))), 0u);
    EXPECT_NE(light->Flags2() & C3dLight::kLightGel, 0u);

    // Shift opens the presets, not the material lab.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    // Shift is read while the message is handled, so it is held for this one call only.
    EXPECT_EQ(Send("texture gels"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_TRUE(presets->Visible());
    EXPECT_FALSE(lab->Visible());
    static_cast<void>(presets->LeaveModality());
    presets->Hide();
    // A preset written into the editor's material comes back as the gel of every light.
    C3dMaterial::SetTexture(
        editor->Values().material->ColorComponent(C3dMaterial::kDiffuseColor), nullptr, 0);
    // With the picture texture removed, an unusual 0.25 in one component serves as the mark to
    // look for in the light afterwards.
    editor->Values().material->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.25f;
    // This group tells the editor that its own material was changed, so the copy goes from the
    // editor to the lights.
    EXPECT_EQ(Send(CEditLight::kTree, "objmatpresets"), kUITaken);
    EXPECT_FLOAT_EQ(light->Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[1], 0.25f);
}

TEST_F(EditLightMemoryTest, TheMaterialLabsAnswerTakesTheFirstLightsMaterialAsTheGel)
{
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* cube = NewLight(&CDocWindow::CreateParallelLight);
    ASSERT_NO_FATAL_FAILURE(Select({spot, cube}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Toggle("use gel button", true), kUITaken);
    CMaterialComposer* lab = CMaterialComposer::Instance();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(Send("texture gels"), kUITaken);
    EXPECT_TRUE(lab->Visible());
    // The lab is closed first, and the editor must still be open to receive the update sent below.
    EXPECT_EQ(lab->Close(false), kUITaken);
    ASSERT_TRUE(editor->Visible());
    // The lab's "ok" wrote its material into the first light; the editor hands it to the others.
    float* colour = editor->RestoreTable()[0].light->Material()->ColorComponent(C3dMaterial::kDiffuseColor).a;
    // The pointer leads straight into the first light's material, so these two writes change that
    // light and nothing else yet.
    colour[0] = 0.9f;
    colour[1] = 0.1f;
    CUIMessage update(CUIMessage::kCommand, "update palettes", nullptr, "CMaterialComposer", 0);
    // Handled but not claimed: the editor returns kErrNone here, where its own controls answer
    // kUITaken.
    EXPECT_EQ(editor->HandleUIMessage(update), kErrNone);
    for (C3dLight* light : {spot, cube}) {
        // One of the two lights was written by hand, so it is the other one that proves the
        // material was passed on.
        EXPECT_FLOAT_EQ(light->Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[0], 0.9f);
        EXPECT_NE(light->Flags2() & C3dLight::kLightGel, 0u);
    }
    // The second component is read here, so together with the loop both written values are seen to
    // travel.
    EXPECT_FLOAT_EQ(editor->Values().material->ColorComponent(C3dMaterial::kDiffuseColor).a[1], 0.1f);
    EXPECT_FLOAT_EQ(CImElement::Cast(Find("use gel button"))->ImOpacity(), 1.0f);
}
