/*
 * Builds messages and reads back their class, number and parameters, the values that dispatch and
 * handlers work from. A table covers the class 1 messages, and single tests cover what a table row
 * can't show: other classes, data kept outside the parameters, and the difference between copying,
 * which throws, and assigning, which works.
 */
#include "framework/windowing/messages/XTMsg.h"

#include "framework/foundation/XPException.h"
#include "framework/foundation/iRect.h"
#include "tests/framework/windowing/TestTargets.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Par2 and Par3 have no column, because they are expected to be 0 in all rows.
struct SMsgCase {
    const char* name;
    std::function<std::unique_ptr<CXTMsg>()> make;
    uint32_t number;
    intptr_t par0;
    intptr_t par1;
};

void PrintTo(const SMsgCase& c, std::ostream* os)
{
    *os << c.name;
}

// Like PrintTo above, it sits in the unnamed namespace, so helpers of the same name in other test
// sources don't collide with it.
template<typename T, typename... Args> std::function<std::unique_ptr<CXTMsg>()> Maker(Args... args)
{
    return [=] { return std::unique_ptr<CXTMsg>(new T(args...)); };
}

class XTMsgNumbers : public testing::TestWithParam<SMsgCase> { };

} // namespace

TEST(XTMsg, ConstructorFillsTheEightFieldsInOrder)
{
    // The arguments are message class, number and the first two parameters. Class() is a field
    // apart from MsgClass(): 5 lands in the latter and the former stays 0. The negative value
    // shows that parameters keep their sign.
    const CXTMsg msg(5u, 9u, 11, -12);
    EXPECT_EQ(msg.Class(), 0);
    EXPECT_EQ(msg.Value(), 0);
    EXPECT_EQ(msg.Par0(), 11);
    EXPECT_EQ(msg.Par1(), -12);
    EXPECT_EQ(msg.Par2(), 0);
    EXPECT_EQ(msg.Par3(), 0);
    EXPECT_EQ(msg.Msg(), 9u);
    EXPECT_EQ(msg.MsgClass(), 5u);
}

TEST(XTMsg, CopyConstructionThrowsTheRefusal)
{
    const CXTCmdMsg original(7u);
    try {
        // The source is a named object, so the copy can't be elided and the constructor does run.
        // The derived type adds no way round the refusal of its base.
        CXTCmdMsg copy(original);
        // Ends the test at once if the copy succeeds. An exception of another type isn't caught
        // here and gtest reports it as a failure.
        FAIL() << "copied a message";
    } catch (const CXPRunTimeError& e) {
        EXPECT_STREQ(e.what(), "CXTMsg copy constructor disabled");
    }
}

TEST_P(XTMsgNumbers, ClassOneMessageCarriesItsNumberAndParameters)
{
    const std::unique_ptr<CXTMsg> msg = GetParam().make();
    EXPECT_EQ(msg->MsgClass(), 1u);
    EXPECT_EQ(msg->Msg(), GetParam().number);
    EXPECT_EQ(msg->Par0(), GetParam().par0);
    EXPECT_EQ(msg->Par1(), GetParam().par1);
    EXPECT_EQ(msg->Par2(), 0);
    EXPECT_EQ(msg->Par3(), 0);
}

// Values missing from the expected parameters are held elsewhere in the message: Notify is built
// from 40, 5 and -3 but has just -3 in Par0, and the 77 of Timer shows up in neither column.
INSTANTIATE_TEST_SUITE_P(All, XTMsgNumbers,
    testing::Values(SMsgCase {"CreateWnd", Maker<CXTCreateWndMsg>(), 1, 0, 0},
        SMsgCase {"DestroyWnd", Maker<CXTDestroyWndMsg>(), 2, 0, 0},
        SMsgCase {"LButtonDown", Maker<CXTLButtonDownMsg>(3, -4), 3, 3, -4},
        SMsgCase {"LButtonUp", Maker<CXTLButtonUpMsg>(5, 6), 4, 5, 6},
        SMsgCase {"MouseMove", Maker<CXTMouseMoveMsg>(7, 8), 5, 7, 8},
        SMsgCase {"Paint", [] { return std::unique_ptr<CXTMsg>(new CXTPaintMsg(TestContext(), nullptr)); }, 6,
            0, 0},
        SMsgCase {"MouseDragged", Maker<CXTMouseDraggedMsg>(9, 10), 7, 9, 10},
        SMsgCase {"CreateCtrl", Maker<CXTCreateCtrlMsg>(nullptr), 8, 0, 0},
        SMsgCase {"DestroyCtrl", Maker<CXTDestroyCtrlMsg>(), 9, 0, 0},
        SMsgCase {"MouseEnter", Maker<CXTMouseEnterMsg>(11, 12), 10, 11, 12},
        SMsgCase {"MouseExit", Maker<CXTMouseExitMsg>(13, 14), 11, 13, 14},
        SMsgCase {"Notify", Maker<CXTNotifyMsg>(uint32_t(40), uint16_t(5), int32_t(-3)), 12, -3, 0},
        SMsgCase {"ScrollBarNotify", Maker<CXTScrollBarNotifyMsg>(uint32_t(41), int32_t(6)), 12, 6, 0},
        SMsgCase {"Timer", Maker<CXTTimerMsg>(uint32_t(77)), 13, 0, 0},
        SMsgCase {"Cmd", Maker<CXTCmdMsg>(uint32_t(1)), 14, 0, 0},
        SMsgCase {"BkgndPaint",
            [] { return std::unique_ptr<CXTMsg>(new CXTBkgndPaintMsg(TestContext(), nullptr)); }, 15, 0, 0}),
    [](const testing::TestParamInfo<SMsgCase>& info) { return std::string(info.param.name); });

TEST(XTMsg, CommandInAModuleClassKeepsNumberFourteen)
{
    // With two arguments the first is the class, so 7 replaces the class 1 of the one-argument
    // form.
    const CXTCmdMsg msg(7u, 0x1234u);
    EXPECT_EQ(msg.MsgClass(), 7u);
    EXPECT_EQ(msg.Msg(), 14u);
    EXPECT_EQ(msg.CommandID(), 0x1234u);
}

TEST(XTMsg, BackgroundPaintCarriesWhatThePaintMessageCarries)
{
    const CiRect rect(1, 2, 30, 40);
    const CXTPaintMsg paint(TestContext(), &rect);
    const CXTBkgndPaintMsg background(TestContext(), &rect);
    EXPECT_EQ(background.Msg(), 15u);
    EXPECT_EQ(background.MsgClass(), 1u);
    // Compares addresses: the messages refer to the context and the rectangle they were given, so
    // both have to outlive the message.
    EXPECT_EQ(&background.Context(), &paint.Context());
    EXPECT_EQ(background.UpdateRect(), paint.UpdateRect());
    EXPECT_EQ(background.UpdateRect(), &rect);
}

TEST(XTMsg, ScrollBarNotificationIsTypeTwoWithItsCodeInParZero)
{
    const CXTScrollBarNotifyMsg msg(0xABCDu, -7);
    EXPECT_EQ(msg.Msg(), 12u);
    // The constructor sets the type itself. As number 12 is shared with the general notification,
    // this type is what marks the sender as a scroll bar.
    EXPECT_EQ(msg.SenderType(), 2u);
    EXPECT_EQ(msg.SenderID(), 0xABCDu);
    EXPECT_EQ(msg.NotifyMsg(), -7);
    EXPECT_EQ(msg.Par0(), -7);
}

TEST(XTMsg, AssigningAMouseMessageCopiesNumberCoordinatesAndEveryParameter)
{
    CXTLButtonDownMsg down(-5, 6);
    // The constructor leaves these fields at 0, so they get distinct nonzero values to reveal one
    // that the assignment misses.
    down.SetValue(21);
    down.SetPar2(22);
    down.SetPar3(23);
    CXTMouseMoveMsg move(100, 200);
    // Assignment crosses message types: the object is still a CXTMouseMoveMsg in C++, but its
    // number goes from 5 to the 3 of a button press.
    move = down;
    EXPECT_EQ(move.Msg(), 3u);
    EXPECT_EQ(move.x(), -5);
    EXPECT_EQ(move.y(), 6);
    EXPECT_EQ(move.Value(), 21);
    EXPECT_EQ(move.Par2(), 22);
    EXPECT_EQ(move.Par3(), 23);
}
