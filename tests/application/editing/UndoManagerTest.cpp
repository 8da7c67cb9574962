#include "application/editing/undo/UndoManager.h"

#include "application/editing/undo/NOPAction.h"
#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/WindowSystem.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Logs its undos, redos and deletion; fails on request.
class LogAction : public CUndoableAction {
public:
    LogAction(int id, std::vector<int>* log)
        : m_id(id)
        , m_log(log)
    {
    }
    // Writes the negated id, so a log of -2, -4 reads as action 2 deleted, then 4. The log has to
    // outlive the ring; the fixture owns it and the rings are locals of the tests.
    ~LogAction() override { m_log->push_back(-m_id); }
    int32_t Undo() override
    {
        ++undos;
        // Counts the call even when it is told to fail, and changes nothing else. Any value other
        // than 0 makes the ring treat the step as not done.
        return fail;
    }
    int32_t Redo() override
    {
        ++redos;
        return fail;
    }

    int undos = 0;
    int redos = 0;
    int32_t fail = 0;

private:
    int m_id;
    std::vector<int>* m_log;
};

// Moves the clock the way animated actions do.
class TimedAction : public CUndoableAction {
public:
    int32_t Undo() override
    {
        // The clock has to be moved before the stored times are switched, and a failed move leaves
        // them untouched. Undo and Redo can share this body because the switch turns the direction
        // round each time.
        if (const int32_t code = RestoreTime(); code != 0)
            return code;
        return SwitchTime();
    }
    int32_t Redo() override
    {
        if (const int32_t code = RestoreTime(); code != 0)
            return code;
        return SwitchTime();
    }
};

class UndoManagerTest : public UndoTest {
protected:
    LogAction* Push(CUndoManager& ring, int id)
    {
        auto* action = new LogAction(id, &log);
        EXPECT_EQ(ring.Push(action), 0);
        return action;
    }
    // Runs command and answers how many beeps it made.
    template<typename Fn> uint32_t Beeps(Fn command)
    {
        // The platform's count is a running total, so only the difference belongs to this command.
        const uint32_t before = px::BeepCount();
        EXPECT_EQ(command(), 0);
        return px::BeepCount() - before;
    }

    std::vector<int> log;
};

} // namespace

TEST_F(UndoManagerTest, NewRingBeepsForBothCommandsAndZeroLevelsAreRefused)
{
    CUndoManager ring(16);
    ASSERT_TRUE(ring.IsValid());
    EXPECT_EQ(Beeps([&] { return ring.Undo(); }), 1u);
    EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 1u);
    EXPECT_EQ(ring.TopAction(), nullptr);

    CUndoManager none(0);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Undo(), kErrMemory);
    EXPECT_EQ(none.Redo(), kErrMemory);
    // A push into an unusable ring is not kept.
    EXPECT_EQ(none.Push(new LogAction(1, &log)), 0);
    EXPECT_EQ(log, std::vector<int>({-1}));
}

TEST_F(UndoManagerTest, SeventeenPushesKeepTheLastSixteen)
{
    CUndoManager ring(16);
    std::vector<LogAction*> actions;
    for (int i = 1; i <= 17; ++i)
        actions.push_back(Push(ring, i));
    // The seventeenth push finds all sixteen slots taken and deletes the oldest action, id 1.
    EXPECT_EQ(log, std::vector<int>({-1}));
    for (int i = 17; i >= 2; --i) {
        // Ids start at 1 and indices at 0, so action i sits at i - 1. Running from 17 down to 2
        // makes sixteen undos, and the next one has nothing left and beeps.
        EXPECT_EQ(ring.TopAction(), actions[size_t(i - 1)]);
        EXPECT_EQ(Beeps([&] { return ring.Undo(); }), 0u) << i;
        EXPECT_TRUE(actions[size_t(i - 1)]->IsUndone());
    }
    EXPECT_EQ(Beeps([&] { return ring.Undo(); }), 1u);
    for (int i = 2; i <= 17; ++i) {
        EXPECT_EQ(ring.RedoAction(), actions[size_t(i - 1)]);
        EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 0u) << i;
        EXPECT_FALSE(actions[size_t(i - 1)]->IsUndone());
        EXPECT_EQ(actions[size_t(i - 1)]->redos, 1);
    }
    EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 1u);
    EXPECT_EQ(ring.TopAction(), actions[16]);
}

TEST_F(UndoManagerTest, OneLevelTogglesTheSingleActionAndEachPushDeletesThePrevious)
{
    CUndoManager ring(1);
    LogAction* first = Push(ring, 1);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Beeps([&] { return ring.Undo(); }), 0u);
        EXPECT_TRUE(first->IsUndone());
        // The second undo must beep without reaching the action again; the count of 3 after three
        // rounds confirms that.
        EXPECT_EQ(Beeps([&] { return ring.Undo(); }), 1u);
        EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 0u);
        EXPECT_FALSE(first->IsUndone());
        EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 1u);
    }
    EXPECT_EQ(first->undos, 3);
    LogAction* second = Push(ring, 2);
    // With a single slot even an action that is still done has to make way for the next push.
    EXPECT_EQ(log, std::vector<int>({-1}));
    EXPECT_EQ(ring.TopAction(), second);
    Push(ring, 3);
    EXPECT_EQ(log, std::vector<int>({-1, -2}));
}

TEST_F(UndoManagerTest, ClearEmptiesTheRingAndThePushGoesWhereNextStood)
{
    CUndoManager ring(4);
    Push(ring, 1);
    Push(ring, 2);
    EXPECT_EQ(ring.Clear(), 0);
    // The actions are deleted oldest first.
    EXPECT_EQ(log, std::vector<int>({-1, -2}));
    EXPECT_EQ(Beeps([&] { return ring.Undo(); }), 1u);
    EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 1u);
    LogAction* third = Push(ring, 3);
    // Slots 0 and 1 were used, so the push takes slot 2.
    EXPECT_EQ(ring.TopAction(), third);
    // Clearing does not rewind the ring: the third action stands in slot 2, with 1 before it and 3
    // after it.
    EXPECT_EQ(ring.PreviousIndex(), 1u);
    EXPECT_EQ(ring.NextIndex(), 3u);
}

TEST_F(UndoManagerTest, PushAfterUndosDeletesEveryUndoneAction)
{
    CUndoManager ring(16);
    Push(ring, 1);
    Push(ring, 2);
    Push(ring, 3);
    ASSERT_EQ(ring.Undo(), 0);
    LogAction* fourth = Push(ring, 4);
    // Only the undone action 3 goes. Actions 1 and 2 are still done and stay below the new one.
    EXPECT_EQ(log, std::vector<int>({-3}));
    EXPECT_EQ(ring.TopAction(), fourth);

    ASSERT_EQ(ring.Undo(), 0);
    ASSERT_EQ(ring.Undo(), 0);
    Push(ring, 5);
    // Both undone actions go: Redo has nothing left to reach (a freed one would trip the sanitizer).
    EXPECT_EQ(log, std::vector<int>({-3, -2, -4}));
    EXPECT_EQ(Beeps([&] { return ring.Redo(); }), 1u);
    EXPECT_EQ(ring.RedoAction(), nullptr);
}

TEST_F(UndoManagerTest, AFailingActionKeepsTheRingWhereItWas)
{
    CUndoManager ring(16);
    Push(ring, 1);
    LogAction* second = Push(ring, 2);
    second->fail = kErrNesting;
    EXPECT_EQ(ring.Undo(), kErrNesting);
    // The ring passes the action's error on and moves neither its position nor the undone mark, so
    // the same action can be tried again.
    EXPECT_FALSE(second->IsUndone());
    EXPECT_EQ(ring.TopAction(), second);
    second->fail = 0;
    ASSERT_EQ(ring.Undo(), 0);
    second->fail = kErrMemory;
    EXPECT_EQ(ring.Redo(), kErrMemory);
    EXPECT_TRUE(second->IsUndone());
    // The same rule the other way round: after a failed redo the action is still the next one to
    // redo.
    EXPECT_EQ(ring.RedoAction(), second);
    second->fail = 0;
    EXPECT_EQ(ring.Redo(), 0);
    EXPECT_EQ(ring.TopAction(), second);
}

TEST_F(UndoManagerTest, EveryPushAndEveryUndoOrRedoThatChangedSomethingIsTold)
{
    CUndoManager ring(4);
    int told = 0;
    ring.SetChangeNotice([&told] { ++told; });
    // Each row: what the ring is asked, and whether the scene changed by it.
    LogAction* action = nullptr;
    // The rows depend on their order and share one ring. The undo with nothing left relies on the
    // undo before it, and the failing undo on the redo that made the action available again.
    const struct {
        const char* what;
        std::function<void()> run;
        int told;
    } steps[] = {
        {"a push", [&] { action = Push(ring, 1); }, 1},
        {"an undo", [&] { ASSERT_EQ(ring.Undo(), 0); }, 1},
        {"an undo with nothing left", [&] { ASSERT_EQ(ring.Undo(), 0); }, 0},
        {"a redo", [&] { ASSERT_EQ(ring.Redo(), 0); }, 1},
        {"a failing undo",
            [&] {
                // The failure is switched on for this one call only. An ASSERT inside the lambda
                // ends just the lambda, not the test.
                action->fail = kErrNesting;
                ASSERT_EQ(ring.Undo(), kErrNesting);
                action->fail = 0;
            },
            0},
        {"a null push", [&] { ASSERT_EQ(ring.Push(nullptr), 0); }, 0},
        {"a clear", [&] { ASSERT_EQ(ring.Clear(), 0); }, 0},
    };
    for (const auto& step : steps) {
        // Measured per step, so a wrong count in one row does not spill over into the next.
        const int before = told;
        step.run();
        EXPECT_EQ(told - before, step.told) << step.what;
    }
    // A ring that cannot keep the action still tells of the edit it stood for.
    CUndoManager none(0);
    none.SetChangeNotice([&told] { ++told; });
    const int before = told;
    EXPECT_EQ(none.Push(new LogAction(2, &log)), 0);
    // The action is deleted at once, yet the notice is given, because the edit behind it has
    // already changed the scene.
    EXPECT_EQ(told - before, 1);
}

TEST_F(UndoManagerTest, UndoMovesTheClockToTheChangeAndRedoBackToTheUndoTime)
{
    CUndoManager ring(16);
    const double recorded = 2.5;
    doc->Clock().SetCurrentScaledTime(&recorded, false);
    auto* action = new TimedAction;
    // Takes the clock's present time, 2.5, as the time of the change. The clock is then moved to
    // 7.0, so the undo has a distance to cover.
    action->StoreTime();
    EXPECT_EQ(action->Time(), 2.5);
    ASSERT_EQ(ring.Push(action), 0);

    const double later = 7.0;
    doc->Clock().SetCurrentScaledTime(&later, false);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(doc->Clock().CurrentScaledTime(), 2.5);
    // The undo keeps the time it was called at, and the redo below uses it to bring the clock from
    // 2.5 back to 7.0.
    EXPECT_EQ(action->UndoTime(), 7.0);
    EXPECT_TRUE(action->IsUndone());
    // Evaluated once, at the change's time, before the values came back.
    EXPECT_EQ(doc->evaluatedAt, std::vector<double>({2.5}));

    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(doc->Clock().CurrentScaledTime(), 7.0);
    EXPECT_FALSE(action->IsUndone());
    EXPECT_EQ(doc->evaluatedAt.back(), 7.0);
}

TEST_F(UndoManagerTest, NOPActionUndoesAndRedoesWithoutEffect)
{
    CUndoManager ring(2);
    auto* nop = new CNOPAction;
    EXPECT_TRUE(nop->IsValid());
    ASSERT_EQ(ring.Push(nop), 0);
    // Five rounds in a ring of two levels show that repeated undo and redo do not make its
    // position drift.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ring.Undo(), 0);
        EXPECT_TRUE(nop->IsUndone());
        EXPECT_EQ(ring.Redo(), 0);
        EXPECT_FALSE(nop->IsUndone());
    }
    // The clock still stands at its starting time, and neither an evaluation nor a table rebuild
    // was asked for.
    EXPECT_EQ(doc->Clock().CurrentScaledTime(), 0.0);
    EXPECT_TRUE(doc->evaluatedAt.empty());
    EXPECT_EQ(doc->rebuilds, 0);
}
