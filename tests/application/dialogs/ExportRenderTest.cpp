// The export render dialog on the built "exportrender.dat" over a document window with a new
// document: what Prepare shows for a document size, values typed key by key into its fields with
// their limits and proportions, the toggle and "ok" procedures, and the values kept between uses.
#include "application/dialogs/ExportRender.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/dialogs/DialogOnDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SShown {
    int32_t width;
    int32_t height;
    const char* aspect;
    const char* printWidth;
    const char* printHeight;
    const char* memory;
};

void PrintTo(const SShown& s, std::ostream* os)
{
    *os << s.width << " x " << s.height;
}

struct STyped {
    int32_t width;
    int32_t height;
    uint32_t field;
    const char* typed;
    int32_t wantWidth;
    int32_t wantHeight;
    int32_t wantDpi;
    // The texts of the five fields afterwards.
    std::vector<std::string> texts;
    bool beeps;
};

void PrintTo(const STyped& s, std::ostream* os)
{
    *os << "\"" << s.typed << "\" in " << CExportRender::FieldName(s.field) << " of " << s.width << " x "
        << s.height;
}

class ExportRenderTest : public DialogOnDocumentTest<CExportRender> {
protected:
    ExportRenderTest()
        : DialogOnDocumentTest("exportrender.dat")
    {
    }
    void OpenOn(int32_t width, int32_t height)
    {
        const C2iVector size(width, height);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        ASSERT_EQ(dialog->Prepare(window.get()), 0);
        dialog->Open(0);
        ASSERT_TRUE(dialog->Visible());
    }
    static std::string Shown(const CTxElement* element)
    {
        return element && element->TxString() ? element->TxString() : "";
    }
};

} // namespace

TEST_F(ExportRenderTest, SetUpBindsEveryElementAndStartsAt72Dpi)
{
    for (uint32_t i = 0; i < CExportRender::kFieldCount; ++i)
        EXPECT_NE(dialog->Edit(i), nullptr) << CExportRender::FieldName(i);
    EXPECT_NE(dialog->AutoRotateCheck(), nullptr);
    EXPECT_NE(dialog->DocTitle(), nullptr);
    EXPECT_NE(dialog->InfoText1(), nullptr);
    EXPECT_NE(dialog->InfoText2(), nullptr);
    EXPECT_EQ(dialog->Dpi(), 72);
    EXPECT_EQ(dialog->AutoRotate(), 0);
    EXPECT_EQ(dialog->Size(), C2iVector(0, 0));
    EXPECT_FALSE(dialog->Visible());
    // Hidden, nothing is taken.
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kErrNone);
    EXPECT_EQ(dialog->Prepare(nullptr), kErrParam);
}

TEST_F(ExportRenderTest, PrepareShowsTheAspectPrintSizeAndMemory)
{
    const SShown rows[] = {
        {640, 480, " 4:3", "8.89", "6.67", "1.23 MB"},
        {1920, 1080, " 16:9", "26.67", "15", "8.29 MB"},
        {1366, 768, " 1.78:1", "18.97", "10.67", "4.20 MB"},
        {500, 500, " 1:1", "6.94", "6.94", "1000 KB"},
        {100, 25, " 4:1", "1.39", "0.35", "10000 bytes"},
    };
    for (const SShown& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        ASSERT_NO_FATAL_FAILURE(OpenOn(row.width, row.height));
        EXPECT_EQ(dialog->Size(), C2iVector(row.width, row.height));
        EXPECT_EQ(Shown(dialog->InfoText1()), std::string("Aspect ratio:") + row.aspect);
        EXPECT_EQ(Shown(dialog->InfoText2()), std::string("Image memory: ") + row.memory);
        EXPECT_EQ(Texts(),
            (std::vector<std::string> {std::to_string(row.width), std::to_string(row.height), "72",
                row.printWidth, row.printHeight}));
        EXPECT_TRUE(dialog->Edit(CExportRender::kSizeX)->HasFocus());
        static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    }
}

TEST_F(ExportRenderTest, TypedValuesAreLimitedAndHeldToTheAspect)
{
    using E = CExportRender;
    const STyped rows[] = {
        {640, 480, E::kOutSizeX, "2.5", 180, 135, 72, {"180", "135", "72", "2.5", "1.88"}, false},
        {640, 480, E::kDpi, "300", 640, 480, 300, {"640", "480", "300", "2.13", "1.60"}, false},
        {640, 480, E::kSizeX, "100.5", 100, 75, 72, {"100.5", "75", "72", "1.39", "1.04"}, false},
        {1366, 768, E::kSizeX, "1366", 1366, 767, 72, {"1366", "767", "72", "18.97", "10.65"}, false},
        {640, 480, E::kDpi, "20000", 640, 480, 9999, {"640", "480", "9999", "0.06", "0.05"}, true},
        // 9999 inches at 72 dpi are far more than 65535 pixels; the print fields keep their values.
        {640, 480, E::kOutSizeX, "9999", 65535, 65535, 72, {"65535", "65535", "72", "9999", "7499.25"},
            false},
        // The width would pass 65535: the typed height is lowered to keep 4 : 1.
        {100, 25, E::kSizeY, "20000", 65532, 16383, 72, {"65532", "16383", "72", "910.17", "227.54"}, true},
        // A first digit 1 in "size x" of 4 : 3 derives the height 0: it becomes 1, typing goes on.
        {640, 480, E::kSizeX, "1", 1, 1, 72, {"1", "1", "72", "0.01", "0.01"}, false},
        {640, 480, E::kSizeY, "0", 1, 1, 72, {"1", "1", "72", "0.01", "0.01"}, true},
    };
    for (const STyped& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        ASSERT_NO_FATAL_FAILURE(OpenOn(row.width, row.height));
        const uint32_t beeps = px::BeepCount();
        Type(row.field, row.typed);
        EXPECT_EQ(dialog->Size(), C2iVector(row.wantWidth, row.wantHeight));
        EXPECT_EQ(dialog->Dpi(), row.wantDpi);
        EXPECT_EQ(Texts(), row.texts);
        EXPECT_EQ(px::BeepCount() > beeps, row.beeps);
        EXPECT_EQ(dialog->ImageBytes(), uint64_t(row.wantWidth) * uint64_t(row.wantHeight) * 4);
        if (row.wantWidth == 65535 && row.wantHeight == 65535) {
            EXPECT_EQ(Shown(dialog->InfoText2()), "Image memory: 17.18 GB");
        }
        static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
        dialog->Open(0);
        // The dialog goes back to its default resolution for the next row.
        Type(E::kDpi, "72");
        static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    }
}

TEST_F(ExportRenderTest, AnEmptiedFieldBecomesOneWithABeep)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn(640, 480));
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    ASSERT_TRUE(dialog->Edit(CExportRender::kDpi)->HasFocus());
    const uint32_t beeps = px::BeepCount();
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(dialog->Dpi(), 1);
    EXPECT_EQ(std::string(dialog->Edit(CExportRender::kDpi)->Text()), "1");
    EXPECT_EQ(std::string(dialog->Edit(CExportRender::kOutSizeX)->Text()), "640");
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // Shift+Tab goes back to "size y".
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    Key(SDLK_TAB);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_TRUE(dialog->Edit(CExportRender::kSizeY)->HasFocus());
}

TEST_F(ExportRenderTest, CancelKeepsResolutionAndAutoRotateButNotTheSize)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn(640, 480));
    Type(CExportRender::kDpi, "300");
    // The toggle's procedure with the button already up counts as a click released inside.
    CElement* toggle = dialog->AutoRotateCheck();
    CElement* hit = nullptr;
    CPlatformData data;
    EXPECT_EQ(toggle->TButton()(toggle, hit, C2iVector(4, 4), data), kErrNone);
    EXPECT_EQ(dialog->AutoRotate(), 1);
    EXPECT_EQ(dialog->AutoRotateCheck()->ImOpacity(), 1.0f);
    const int32_t level = cf.ModalityLevel();
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), level - 1);

    ASSERT_NO_FATAL_FAILURE(OpenOn(1920, 1080));
    EXPECT_EQ(dialog->Size(), C2iVector(1920, 1080));
    EXPECT_EQ(dialog->Dpi(), 300);
    EXPECT_EQ(dialog->AutoRotate(), 1);
    EXPECT_EQ(dialog->AutoRotateCheck()->ImOpacity(), 1.0f);
    EXPECT_EQ(Texts(), (std::vector<std::string> {"1920", "1080", "300", "6.40", "3.60"}));
}

TEST_F(ExportRenderTest, OkPostsItsPressAndClosesWithTheRenderResult)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn(640, 480));
    // Another window asks for the dialog while it is open: one level more.
    const int32_t level = cf.ModalityLevel();
    EXPECT_EQ(dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, CExportRender::kTree, "", "menus", 0)),
        kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), level + 1);
    EXPECT_EQ(dialog->Level(), level + 1);
    while (cf.PostedCount() > 0)
        static_cast<void>(cf.DispatchPosted());

    CElement* ok = FindChildElement(dialog->HoElement(), "ok");
    ASSERT_NE(ok, nullptr);
    CElement* hit = nullptr;
    CPlatformData data;
    EXPECT_EQ(ok->TButton()(ok, hit, C2iVector(4, 4), data), kUITaken);
    EXPECT_TRUE(dialog->Visible());
    ASSERT_EQ(cf.PostedCount(), 1u);
    // The dialog closes and renders to disk: without image export plug-ins in the folder the
    // render answers the plug-in host's -43, and the document keeps its image size.
    CDocWindow::SetPluginFolder("no such plug-in folder/");
    EXPECT_EQ(cf.DispatchPosted(), kErrFileNotFound);
    CDocWindow::SetPluginFolder(nullptr);
    EXPECT_EQ(window->DocumentImageSize(), C2iVector(640, 480));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(dialog->Size(), C2iVector(640, 480));
}
