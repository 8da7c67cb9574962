// The cancel-render question over the document window: answered "resume" (0) or "cancel" (26) by
// its buttons, its background showing the picture it was given, the interface's level as it was
// afterwards; and the duration text of the render reports.
#include "application/shell/CancelRender.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/docoutput/DocOutputFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

class CancelRenderTest : public DocOutputTest { };

CElement* Child(CCancelRender& dialog, const char* name)
{
    return FindChildElement(dialog.HoElement(), name);
}

struct SSeen {
    int32_t turns = 0;
    bool visible = false;
    uint32_t picture = 99;
    int32_t shownIndex = -1;
    int32_t level = -1;
};

} // namespace

TEST_F(CancelRenderTest, TheButtonsAnswerResumeOrCancelAndTheLevelComesBack)
{
    struct SCase {
        const char* button;
        uint32_t picture;
        int32_t answer;
    };
    const SCase cases[] = {{CCancelRender::kResume, CCancelRender::kPictureRenderToDisk, kErrNone},
        {CCancelRender::kCancel, CCancelRender::kPictureRenderToDisk, CDocWindow::kCancelChosen},
        {CCancelRender::kResume, CCancelRender::kPictureMovie, kErrNone},
        {CCancelRender::kCancel, CCancelRender::kPictureMovie, CDocWindow::kCancelChosen}};
    // The pressed look is held for two ticks of the clock.
    outputtest::Step() = 17;
    for (const SCase& c : cases) {
        const int32_t level = Cf().ModalityLevel();
        const uint32_t beeps = px::BeepCount();
        SSeen seen;
        CCancelRender::SetTurnHook([&](CCancelRender& dialog) {
            ++seen.turns;
            seen.visible = dialog.Visible();
            seen.picture = dialog.Picture();
            seen.level = Cf().ModalityLevel();
            if (auto* background = dynamic_cast<CImElement*>(Child(dialog, CCancelRender::kBackground));
                background != nullptr && background->IxImage() != nullptr)
                seen.shownIndex = int32_t(background->IxImage()->Index());
            // The press goes through the button's own procedure, as a click does.
            CElement* button = Child(dialog, c.button);
            ASSERT_NE(button, nullptr);
            // The pointer over the button, as a click leaves it.
            const CiRect at = button->LocalToPelixDesktop(button->LocalLocation());
            px::HeadlessSetCursor((at.left + at.right) / 2, (at.top + at.bottom) / 2);
            CElement* hit = nullptr;
            CPlatformData data;
            static_cast<void>(button->TButton()(button, hit, C2iVector(4, 4), data));
            while (Cf().PostedCount() > 0)
                static_cast<void>(Cf().DispatchPosted());
        });
        EXPECT_EQ(window->ConfirmCancelRender(c.picture), c.answer) << c.button;
        EXPECT_GE(seen.turns, 1);
        EXPECT_TRUE(seen.visible);
        EXPECT_EQ(seen.picture, c.picture);
        EXPECT_EQ(seen.shownIndex, int32_t(c.picture));
        EXPECT_EQ(seen.level, level + 1);
        EXPECT_EQ(Cf().ModalityLevel(), level);
        EXPECT_EQ(px::BeepCount(), beeps + 1);
    }
}

TEST_F(CancelRenderTest, OnlyCommandsOfItsOwnGroupEndTheQuestion)
{
    int32_t turns = 0;
    CCancelRender::SetTurnHook([&](CCancelRender& dialog) {
        ++turns;
        // Another group's command and a drag of its own group leave it open.
        EXPECT_EQ(dialog.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "cancel", "", "doc window", 0)),
            kErrNone);
        EXPECT_EQ(
            dialog.HandleUIMessage(CUIMessage(CUIMessage::kDragStep, "cancel", "", CCancelRender::kTree, 0)),
            kErrNone);
        EXPECT_FALSE(dialog.Ended());
        if (turns == 3) {
            EXPECT_EQ(dialog.HandleUIMessage(
                          CUIMessage(CUIMessage::kCommand, "cancel", "", CCancelRender::kTree, 0)),
                kUITaken);
        }
    });
    EXPECT_EQ(window->ConfirmCancelRender(CCancelRender::kPictureRenderToDisk), CDocWindow::kCancelChosen);
    EXPECT_EQ(turns, 3);
}

TEST(FormatDuration, DaysAndHoursOnlyWhenThereAreAny)
{
    struct SCase {
        int32_t seconds;
        const char* text;
    };
    const SCase cases[] = {{0, "00:00"}, {5, "00:05"}, {65, "01:05"}, {600, "10:00"}, {3599, "59:59"},
        {3725, "1:02:05"}, {36000, "10:00:00"}, {86399, "23:59:59"}, {86405, "1:00:05"},
        {90061, "1:01:01:01"}, {126000, "1:11:00:00"}, {-7, "00:00"}};
    for (const SCase& c : cases) {
        char text[32];
        CDocWindow::FormatDuration(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
    // A small buffer is cut, never overrun.
    char small[4];
    CDocWindow::FormatDuration(90061, small, sizeof small);
    EXPECT_STREQ(small, "1:0");
}
