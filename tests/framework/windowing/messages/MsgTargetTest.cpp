/*
 * Sends messages to targets, by pointer and by registry handle, and checks which handler runs and
 * what answer comes back. The dispatch cases call the target directly, so they need no
 * registration. The later tests register targets under identifiers and send through the resulting
 * handle, which makes the process-wide registry shared state between them; they use different
 * identifiers and end with their registrations gone. An answer of 26 stands for a message that no
 * handler took.
 */
#include "framework/windowing/messages/MsgTarget.h"

#include "framework/windowing/messages/XTMsgAPI.h"
#include "tests/framework/windowing/TestTargets.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A target that overrides nothing.
class CPlainTarget : public CMsgTarget {
public:
    // The targets of this type live on the stack, so counting is a constant and nothing is deleted
    // on release.
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }
    // Hands the message straight to OnMsg, with no handle lookup on the way.
    int32_t Send(CXTMsg& msg) { return OnMsg(msg); }
};

struct SDispatchCase {
    const char* name;
    // A factory instead of a message, because gtest copies its parameters and copying a message
    // throws.
    std::function<std::unique_ptr<CXTMsg>()> make;
    const char* handler; // null: no handler is called and the answer is 26
};

// gtest finds this by argument lookup and prints the name in failures instead of the raw bytes of
// the struct.
void PrintTo(const SDispatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// T is named by the caller and Args are deduced by value, so the arguments are stored in the
// closure and can be used long after this call returns. A reference argument would be copied too,
// which is why the paint cases, which take a context, write their own lambda.
template<typename T, typename... Args> std::function<std::unique_ptr<CXTMsg>()> Maker(Args... args)
{
    return [=] { return std::unique_ptr<CXTMsg>(new T(args...)); };
}

class MsgTargetDispatch : public testing::TestWithParam<SDispatchCase> { };

} // namespace

TEST_P(MsgTargetDispatch, NumberSelectsOneHandler)
{
    const std::unique_ptr<CXTMsg> msg = GetParam().make();
    // Handlers answer 0 here, which can't be confused with the 26 of an unhandled message.
    CRecordingTarget target(0);
    const int32_t result = target.Send(*msg);
    if (GetParam().handler) {
        EXPECT_EQ(result, 0);
        // Comparing the whole list also catches a second handler being called after the right one.
        EXPECT_EQ(target.calls, std::vector<std::string> {GetParam().handler});
    } else {
        EXPECT_EQ(result, 26);
        EXPECT_TRUE(target.calls.empty());
    }
    // The inherited handlers answer 26 as well, so a recognised message and an unknown one look
    // the same to the sender of a plain target.
    CPlainTarget plain;
    EXPECT_EQ(plain.Send(*msg), 26);
}

// Class 1 with numbers 1 to 15 is the range that dispatches. The null cases probe its borders: 0
// and 16 lie just outside, and number 3 in class 2 would be a button press in class 1. Both
// notification types share number 12 and so end in one handler.
INSTANTIATE_TEST_SUITE_P(All, MsgTargetDispatch,
    testing::Values(SDispatchCase {"CreateWnd", Maker<CXTCreateWndMsg>(), "OnCreate(wnd)"},
        SDispatchCase {"DestroyWnd", Maker<CXTDestroyWndMsg>(), "OnDestroy(wnd)"},
        SDispatchCase {"LButtonDown", Maker<CXTLButtonDownMsg>(1, 2), "OnLButtonDown"},
        SDispatchCase {"LButtonUp", Maker<CXTLButtonUpMsg>(1, 2), "OnLButtonUp"},
        SDispatchCase {"MouseMove", Maker<CXTMouseMoveMsg>(1, 2), "OnMouseMove"},
        SDispatchCase {"Paint",
            [] { return std::unique_ptr<CXTMsg>(new CXTPaintMsg(TestContext(), nullptr)); }, "OnPaint"},
        SDispatchCase {"MouseDragged", Maker<CXTMouseDraggedMsg>(1, 2), "OnMouseDragged"},
        SDispatchCase {"CreateCtrl", Maker<CXTCreateCtrlMsg>(nullptr), "OnCreate(ctrl)"},
        SDispatchCase {"DestroyCtrl", Maker<CXTDestroyCtrlMsg>(), "OnDestroy(ctrl)"},
        SDispatchCase {"MouseEnter", Maker<CXTMouseEnterMsg>(1, 2), "OnMouseEnter"},
        SDispatchCase {"MouseExit", Maker<CXTMouseExitMsg>(1, 2), "OnMouseExit"},
        SDispatchCase {"Notify", Maker<CXTNotifyMsg>(uint32_t(1), uint16_t(1), int32_t(1)), "OnNotify"},
        SDispatchCase {"ScrollBarNotify", Maker<CXTScrollBarNotifyMsg>(uint32_t(1), int32_t(1)), "OnNotify"},
        SDispatchCase {"Timer", Maker<CXTTimerMsg>(uint32_t(1)), "OnTimer"},
        SDispatchCase {"Cmd", Maker<CXTCmdMsg>(uint32_t(1)), "OnCmd"},
        SDispatchCase {"BkgndPaint",
            [] { return std::unique_ptr<CXTMsg>(new CXTBkgndPaintMsg(TestContext(), nullptr)); },
            "OnBkgndPaint"},
        SDispatchCase {"ClassTwo", Maker<CXTMsg>(2u, 3u, 0, 0), nullptr},
        SDispatchCase {"ClassTwoNumberFourteen", Maker<CXTMsg>(2u, 14u, 0, 0), nullptr},
        SDispatchCase {"NumberZero", Maker<CXTMsg>(1u, 0u, 0, 0), nullptr},
        SDispatchCase {"NumberSixteen", Maker<CXTMsg>(1u, 16u, 0, 0), nullptr},
        SDispatchCase {"CmdOfModuleClass", Maker<CXTCmdMsg>(7u, 1u), nullptr},
        // Numbers that name a message with data of its own reach no handler from a plain message.
        SDispatchCase {"PlainPaintNumber", Maker<CXTMsg>(1u, 6u, 0, 0), nullptr},
        SDispatchCase {"PlainNotifyNumber", Maker<CXTMsg>(1u, 12u, 0, 0), nullptr}),
    [](const testing::TestParamInfo<SDispatchCase>& info) { return std::string(info.param.name); });

TEST(MsgTarget, HandlerAnswerComesBackUnchanged)
{
    // 7 is neither 0 nor 26, so an answer replaced along the way would show.
    CRecordingTarget target(7);
    CXTTimerMsg msg(3);
    EXPECT_EQ(XTSendMsg(&target, msg), 7);
}

TEST(MsgTarget, SecondRegistrationKeepsTheFirstHandle)
{
    CRecordingTarget target;
    // Unregistering a target that was never registered succeeds and does nothing visible.
    EXPECT_EQ(target.Unregister(), 0);
    ASSERT_EQ(target.Register(TestID(0x100)), 0);
    const uint32_t first = target.Handle();
    EXPECT_NE(first, 0u);
    // The repeated call also answers 0, so success alone doesn't tell that the new identifier took
    // effect; the handle still belongs to 0x100.
    EXPECT_EQ(target.Register(TestID(0x101)), 0);
    EXPECT_EQ(target.Handle(), first);
    CXTCmdMsg msg(1u);
    EXPECT_EQ(XTSendMsg(first, msg), 0);
    EXPECT_EQ(target.Unregister(), 0);
    EXPECT_EQ(target.Handle(), 0u);
    // The target has dropped its handle, but a sender may still hold the old value: it now answers
    // 26, and the call count below stays at 1.
    EXPECT_EQ(XTSendMsg(first, msg), 26);
    EXPECT_EQ(target.calls.size(), 1u);
}

// True makes the first target leave, false the second.
class MsgTargetSharedID : public testing::TestWithParam<bool> { };

TEST_P(MsgTargetSharedID, SendsReachTheLastToRegisterUntilEitherUnregisters)
{
    CRecordingTarget first;
    CRecordingTarget second;
    ASSERT_EQ(first.Register(TestID(0x200)), 0);
    // The same identifier yields the same handle with a count of 2, and the entry's one target
    // pointer now names the second target.
    ASSERT_EQ(second.Register(TestID(0x200)), 0);
    const uint32_t handle = first.Handle();
    EXPECT_EQ(second.Handle(), handle);
    EXPECT_EQ(XTMsgTargetRegistry().RefCount(handle), 2u);
    CXTCmdMsg msg(1u);
    EXPECT_EQ(XTSendMsg(handle, msg), 0);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls.size(), 1u);

    CRecordingTarget& leaving = GetParam() ? first : second;
    CRecordingTarget& staying = GetParam() ? second : first;
    EXPECT_EQ(leaving.Unregister(), 0);
    // Whichever target leaves, the entry loses its pointer. Even when the second one stays, it
    // gets no more messages, although the handle remains valid with one count left.
    EXPECT_EQ(XTSendMsg(handle, msg), 26);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(staying.Handle(), handle);
    EXPECT_EQ(staying.Unregister(), 0);
    // The count went from 2 to 1 to 0, and the last step frees the entry.
    EXPECT_FALSE(XTMsgTargetRegistry().IsValid(handle));
}

INSTANTIATE_TEST_SUITE_P(FirstOrSecond, MsgTargetSharedID, testing::Bool());

TEST(MsgTarget, DestroyedTargetLeavesTheRegistry)
{
    // Kept outside the block so that the handle can be tried after the target's destructor has run
    // without an explicit Unregister.
    uint32_t handle = 0;
    {
        CRecordingTarget target;
        ASSERT_EQ(target.Register(TestID(0x300)), 0);
        handle = target.Handle();
    }
    EXPECT_FALSE(XTMsgTargetRegistry().IsValid(handle));
    CXTCmdMsg msg(1u);
    EXPECT_EQ(XTSendMsg(handle, msg), 26);
}

TEST(MsgTarget, CopyStartsUnregisteredAndLeavesTheOriginalsRegistration)
{
    CRecordingTarget original;
    ASSERT_EQ(original.Register(TestID(0x400)), 0);
    const uint32_t handle = original.Handle();
    {
        CRecordingTarget copy(original);
        EXPECT_EQ(copy.Handle(), 0u);
        CRecordingTarget assigned;
        ASSERT_EQ(assigned.Register(TestID(0x401)), 0);
        const uint32_t own = assigned.Handle();
        // Assignment leaves the handle of the left side alone: it keeps 0x401 and doesn't take
        // over 0x400.
        assigned = original;
        EXPECT_EQ(assigned.Handle(), own);
    }
    // Copy and assigned target are destroyed by now. A copied handle would have been released with
    // them and taken the original's count to 0.
    EXPECT_EQ(XTMsgTargetRegistry().RefCount(handle), 1u);
    CXTCmdMsg msg(1u);
    EXPECT_EQ(XTSendMsg(handle, msg), 0);
    EXPECT_EQ(original.calls.size(), 1u);
    EXPECT_EQ(original.Unregister(), 0);
}
