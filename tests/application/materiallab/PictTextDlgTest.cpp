/*
 * Drives the new picture dialog through field keys, interface messages and a scripted menu, and
 * checks its size limits, proposed names, picture creation and focus order. The fixture builds on
 * the library's one: it sets up the dialog, puts its own function in place of the menu tracking
 * and opens the library, so a test begins with opening the dialog itself. Menu choices are
 * scripted through a shared position, which has to be set before the message that opens the menu.
 * The last test builds a second dialog on a different resource file.
 */
#include "tests/application/materiallab/PictTexturesFixture.h"

#include "application/ui/TextEdit.h"
#include "framework/elements/CoElement.h"

class PictTextDlgTest : public PictTexturesTest {
protected:
    void SetUp() override
    {
        // The base creates the dialog and the library, so it must run before either is used here.
        PictTexturesTest::SetUp();
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
        // Static, so a position left by an earlier test would still be there; 0 makes the menu
        // answer as dismissed.
        gPosition = 0;
        CPictTextDlg::SetMenuTracker(&Answer);
        OpenLibrary();
    }
    // Answers in place of a tracked menu. A position of 0 or less returns false with the outputs
    // untouched; otherwise the menu passed in is reported as the chosen one, together with the
    // position.
    static bool Answer(
        CMenu& menu, CMenu* const*, uint32_t, const C2iVector&, intptr_t, CMenu*& chosen, int32_t& position)
    {
        if (gPosition <= 0)
            return false;
        chosen = &menu;
        position = gPosition;
        return true;
    }
    // The field's text replaced as typed, then its key message handled as the dialog hears it.
    int32_t Type(int32_t field, const char* text)
    {
        CTextEdit* edit = dialog->Field(field);
        // The whole text is in place before the key is handled, so the key only triggers the
        // reading of the field: after "300" the test expects 300, not 3000.
        edit->SetText(text);
        CPlatformData data;
        data.SetMessage(CPlatformData::kKeyDown);
        data.SetMessage0('0');
        // Indexed by the field constant, so the order must match kNameField, kWidthField and
        // kHeightField.
        static const char* const names[] = {"name", "width", "height"};
        CElement* element = FindChildElement(dialog->HoElement(), names[field]);
        FocusField(field);
        CElement* hit = nullptr;
        return CPictTextDlg::FieldKeyProc(element, hit, data);
    }
    void FocusField(int32_t field)
    {
        // The other two fields give up the focus first, so that only the requested one holds it.
        for (int32_t i = 0; i < 3; ++i)
            if (i != field)
                dialog->Field(i)->Deactivate();
        dialog->Field(field)->Activate(true);
    }
    int32_t Dialog(const char* name)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", CPictTextDlg::kTree, 0);
        return dialog->HandleUIMessage(message);
    }

    // Static because the tracker is a plain function without access to the fixture object.
    static inline int32_t gPosition = 0;
};

TEST_F(PictTextDlgTest, TypedSizesAreKeptWithinOneTo1024)
{
    ASSERT_EQ(dialog->Open(library.get()), 0);
    ASSERT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->Field(CPictTextDlg::kWidthField)->Value(), 128.0);
    struct SCase {
        const char* typed;
        int32_t kept;
    };
    // Both ends of the range and the empty text, which ends as 1. The size and the field's value
    // are compared separately, so the limited number must also be written back: 5000 has to read
    // 1024 in the field too.
    for (const SCase& c : {SCase {"0", 1}, SCase {"5000", 1024}, SCase {"", 1}, SCase {"300", 300}}) {
        SCOPED_TRACE(c.typed);
        Type(CPictTextDlg::kWidthField, c.typed);
        EXPECT_EQ(dialog->Width(), c.kept);
        EXPECT_EQ(dialog->Field(CPictTextDlg::kWidthField)->Value(), double(c.kept));
    }
    Type(CPictTextDlg::kHeightField, "2000");
    EXPECT_EQ(dialog->Height(), 1024);
}

TEST_F(PictTextDlgTest, TheSizeMenuSetsBothSides)
{
    ASSERT_EQ(dialog->Open(library.get()), 0);
    // The second position stands for 256, which must reach the width, the height and the text
    // fields.
    gPosition = 2;
    EXPECT_EQ(Dialog("arrow"), kUITaken);
    EXPECT_EQ(dialog->Width(), 256);
    EXPECT_EQ(dialog->Height(), 256);
    EXPECT_EQ(dialog->Field(CPictTextDlg::kHeightField)->Value(), 256.0);
    // A dismissed menu still counts as handled but must leave the 256 chosen before.
    gPosition = 0;
    EXPECT_EQ(Dialog("arrow"), kUITaken);
    EXPECT_EQ(dialog->Width(), 256);
}

TEST_F(PictTextDlgTest, OkMakesThePictureAndAdvancesTheProposedName)
{
    ASSERT_EQ(dialog->Open(library.get()), 0);
    EXPECT_STREQ(dialog->Field(CPictTextDlg::kNameField)->Text(), "Image0");
    // Cancelling makes no picture and uses up no name: the next opening proposes "Image0" again.
    EXPECT_EQ(Dialog("cancel"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(List().Count(), 0u);
    ASSERT_EQ(dialog->Open(library.get()), 0);
    EXPECT_STREQ(dialog->Field(CPictTextDlg::kNameField)->Text(), "Image0");
    Type(CPictTextDlg::kNameField, "Sky");
    Type(CPictTextDlg::kWidthField, "40");
    Type(CPictTextDlg::kHeightField, "20");
    // The swatch reports its colour as the end of a drag, with the value in the first data slot.
    CUIMessage colour(CUIMessage::kDragEnd, "color", "", CPictTextDlg::kTree, 0);
    colour.m_data[0] = 0x00336699;
    EXPECT_EQ(dialog->HandleUIMessage(colour), kUITaken);
    EXPECT_EQ(Dialog("ok"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    ASSERT_EQ(List().Count(), 1u);
    C3dCImage* made = List()[0].picture;
    EXPECT_STREQ(made->PictureName(), "Sky");
    EXPECT_EQ(made->UnitsPerRow(), 40u);
    EXPECT_EQ(made->TotalRows(), 20u);
    // The colour's alpha 0 everywhere: the new picture is made opaque.
    EXPECT_EQ(Pixel(made, 7, 7), 0xFF336699u);
    // The new picture also becomes the current one and appears in the library's first cell without
    // a further command.
    EXPECT_EQ(CPictTextures::CurrentPicture(), made);
    EXPECT_TRUE(library->Cell(0)->Visible());
    // The next opening proposes the next name and the confirmed size.
    ASSERT_EQ(dialog->Open(library.get()), 0);
    EXPECT_STREQ(dialog->Field(CPictTextDlg::kNameField)->Text(), "Image1");
    EXPECT_EQ(dialog->Field(CPictTextDlg::kWidthField)->Value(), 40.0);
}

TEST_F(PictTextDlgTest, TabWalksTheFieldsAndWraps)
{
    ASSERT_EQ(dialog->Open(library.get()), 0);
    // Starts on the last field, so one Tab must wrap to the name, and Shift with Tab from there
    // must wrap back to the height.
    FocusField(CPictTextDlg::kHeightField);
    CPlatformData tab;
    tab.SetMessage(CPlatformData::kKeyDown);
    tab.SetMessage0(9);
    CElement* hit = nullptr;
    static_cast<void>(CPictTextDlg::FieldKeyProc(FindChildElement(dialog->HoElement(), "height"), hit, tab));
    EXPECT_TRUE(dialog->Field(CPictTextDlg::kNameField)->HasFocus());
    EXPECT_FALSE(dialog->Field(CPictTextDlg::kHeightField)->HasFocus());
    // Shift is taken from the simulated keyboard, not from the message, so it is released right
    // after the call; otherwise the later Tabs would run backwards.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    static_cast<void>(CPictTextDlg::FieldKeyProc(FindChildElement(dialog->HoElement(), "name"), hit, tab));
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_TRUE(dialog->Field(CPictTextDlg::kHeightField)->HasFocus());
    // The field Tab reached last takes the focus at the next opening.
    static_cast<void>(CPictTextDlg::FieldKeyProc(FindChildElement(dialog->HoElement(), "height"), hit, tab));
    EXPECT_TRUE(dialog->Field(CPictTextDlg::kNameField)->HasFocus());
    static_cast<void>(CPictTextDlg::FieldKeyProc(FindChildElement(dialog->HoElement(), "name"), hit, tab));
    ASSERT_TRUE(dialog->Field(CPictTextDlg::kWidthField)->HasFocus());
    EXPECT_EQ(Dialog("cancel"), kUITaken);
    // Puts the focus on a field other than the one Tab reached last, so the next opening can only
    // pass if the dialog remembered the width.
    FocusField(CPictTextDlg::kHeightField);
    ASSERT_EQ(dialog->Open(library.get()), 0);
    EXPECT_TRUE(dialog->Field(CPictTextDlg::kWidthField)->HasFocus());
    EXPECT_FALSE(dialog->Field(CPictTextDlg::kHeightField)->HasFocus());
}

TEST_F(PictTextDlgTest, ATreeWithoutTheSwatchFailsSetUp)
{
    const std::string path = std::string(T55_BINARY_DIR) + "/materiallab_data/noswatch.dat";
    // Declared before the dialog that uses it, so it is destroyed after it.
    CResourceEnv file(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    CPictTextDlg other(&cf, &file);
    EXPECT_EQ(other.EnsureSetUp(), kErrType);
    EXPECT_FALSE(other.IsSetUp());
    // A second try fails the same way and leaves nothing half made.
    EXPECT_EQ(other.EnsureSetUp(), kErrType);
}
