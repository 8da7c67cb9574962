// The hierarchy dialog on its built "edithierarchy.dat": its open message opens it though it was
// never set up, the list is white, Return closes it, and the scroll arrows change nothing.
#include "application/editors/EditHierarchy.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using H = CEditHierarchy;

// Fixture for the hierarchy dialog. The base class loads the named interface file and supplies the
// dialog, the command function `cf` and the key and message helpers. The tests drive the dialog
// through messages, keys and button procs, then judge it by return code, visibility and the
// modality level of `cf`, which must rise by one on opening and fall back on closing.
class EditHierarchyTest : public EditorOnDocumentTest<CEditHierarchy> {
protected:
    EditHierarchyTest()
        : EditorOnDocumentTest("edithierarchy.dat")
    {
    }
    // Only the sending group varies. The tests open the dialog from two different groups, so
    // opening must not depend on who sent the message.
    static CUIMessage OpenMessage(const char* group = "control palette")
    {
        return CUIMessage(CUIMessage::kCommand, H::kTree, "", group, CUIMessage::kBroadcast);
    }
    // Every pixel of the list's picture.
    std::vector<uint32_t> ListPixels() const
    {
        // Filled row by row from the top, so comparing two of these vectors compares the pictures
        // position by position.
        std::vector<uint32_t> pixels;
        CImage* image = dialog->ListImage();
        EXPECT_NE(image, nullptr);
        // EXPECT_NE only records the failure and runs on, so this return keeps the null image from
        // being used below.
        if (!image)
            return pixels;
        const CiRect all = image->TotalArea();
        const CImNavigator nav(image, &all);
        EXPECT_TRUE(nav.IsValid());
        // Validity is tested again in the loop condition because the EXPECT above does not stop
        // the helper. An invalid navigator yields an empty vector.
        for (int32_t y = 0; nav.IsValid() && y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                pixels.push_back(nav.Row(uint32_t(y))[x].GetRGB());
        return pixels;
    }
};

} // namespace

TEST_F(EditHierarchyTest, TheOpenMessageSetsItUpAndOpensItAndReturnClosesIt)
{
    EXPECT_FALSE(dialog->IsSetUp());
    EXPECT_EQ(dialog->HandleUIMessage(OpenMessage()), kUITaken);
    EXPECT_TRUE(dialog->IsSetUp());
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(dialog->Level(), 1);
    CElement* root = dialog->HoElement();
    EXPECT_EQ(FindChildElement(root, "ok")->TButton(), &OpacityButtonProc);
    EXPECT_EQ(FindChildElement(root, "ok")->TKey(), &OpacityButtonReturnKeyProc);
    for (const char* name : {H::kList, H::kScrollUp, H::kScrollDown})
        EXPECT_EQ(FindChildElement(root, name)->TButton(), &ClickProc) << name;
    const std::vector<uint32_t> white = ListPixels();
    // The loop below would pass on an empty vector without checking a single pixel.
    ASSERT_FALSE(white.empty());
    for (const uint32_t pixel : white)
        ASSERT_EQ(pixel, H::kListColour);
    // A second open message while it shows raises no second level.
    EXPECT_EQ(dialog->HandleUIMessage(OpenMessage()), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 1);

    // The level has gone 0, 1, 1 over the two open messages, so a single close must bring it back
    // to 0.
    Key(SDLK_RETURN);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // Hidden, its own messages are not for it.
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kErrNone);
    // Opened again, nothing is set up again and "cancel" closes it too.
    EXPECT_EQ(dialog->HandleUIMessage(OpenMessage("doc window")), kUITaken);
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
}

TEST_F(EditHierarchyTest, TheScrollArrowsChangeNothing)
{
    ASSERT_EQ(dialog->HandleUIMessage(OpenMessage()), kUITaken);
    const std::vector<uint32_t> before = ListPixels();
    for (const char* name : {H::kScrollUp, H::kScrollDown, H::kList}) {
        CElement* arrow = FindChildElement(dialog->HoElement(), name);
        // Starts as null, so finding the arrow here afterwards proves that the proc itself
        // reported the hit.
        CElement* hit = nullptr;
        CPlatformData data;
        static_cast<void>(arrow->TButton()(arrow, hit, C2iVector(3, 3), data));
        EXPECT_EQ(hit, arrow) << name;
    }
    EXPECT_EQ(ListPixels(), before);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
}

TEST_F(EditHierarchyTest, AMissingArrowFailsTheSetUpEachTime)
{
    // Destruction runs in reverse order: the dialog goes first, then the resources it was given as
    // a raw pointer, then the file builder.
    CDamagedInterfaceFile files;
    const std::unique_ptr<CResourceEnv> damaged
        = files.Build("edithierarchy", "\"scroll down\"", "\"scroll dn\"");
    ASSERT_NE(damaged, nullptr);
    CEditHierarchy broken(&cf, damaged.get());
    // The second round proves that a failed set-up is not remembered as done: the next open
    // message tries again and fails the same way. A level raised and not given back would be seen
    // in the modality check.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(broken.HandleUIMessage(OpenMessage()), kErrNotFound);
        EXPECT_FALSE(broken.IsSetUp());
        EXPECT_FALSE(broken.Visible());
        EXPECT_EQ(cf.ModalityLevel(), 0);
    }
}
