#include "tools/renderclient/ClientSession.h"

#include "application/netrender/NarStepData.h"
#include "application/netrender/NetProtocol.h"
#include "application/render/RenderStats.h"
#include "tests/tools/renderclient/RenderClientFixture.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <thread>
#include <vector>

// A step's words, so that a failing row of a table names its step.
static void PrintTo(const CNarStepData& s, std::ostream* out)
{
    *out << "frame " << s.frame << " [(" << s.top << "," << s.left << ")-(" << s.bottom << "," << s.right
         << ")]";
}

namespace {

using ClientSession = RenderClientTest;

} // namespace

// Commands are answered on their connections; 'CLCL' and an unknown code end the session, and a
// wrong number is answered 'BADC' before it ends.
TEST_F(ClientSession, CommandsAreAnsweredAndTheSessionEndsOnCloseUnknownCodesAndWrongNumbers)
{
    for (const uint32_t last : {net::kClcl, FourCharCode("ZZZZ"), 0u}) {
        SCOPED_TRACE(last);
        OpenSession();
        Command(net::kGodi);
        ASSERT_TRUE(ServeUntil([&] { return command.HasData(); }));
        std::vector<uint8_t> held(16, 0xFF);
        command.ReadBlock(held.data(), 16);
        EXPECT_EQ(held, std::vector<uint8_t>(16, 0));
        Command(net::kRess);
        EXPECT_EQ(NextNotification(), net::kSsrt);
        if (last != 0) {
            Command(last);
        } else {
            command.WriteU32(net::kGodi);
            command.WriteU32(1541);
        }
        EXPECT_FALSE(ServeUntil([] { return false; }));
        EXPECT_TRUE(session->Ended());
        if (last == 0) {
            EXPECT_EQ(command.ReadU32(), net::kBadc);
        }
        EXPECT_FALSE(command.IsAlive());
    }
}

// A source larger than a scene can be is refused at its size word, before any room is made for it.
TEST_F(ClientSession, ASourceLargerThanTheBoundEndsTheSessionAtItsSize)
{
    struct SCase {
        uint32_t bound;
        uint32_t size;
    };
    for (const SCase& c : {SCase {SClientOptions::kSourceBytesAtMost, 0xFFFFFFFFu}, SCase {1000, 1001}}) {
        SCOPED_TRACE(c.size);
        options.sourceBytesAtMost = c.bound;
        OpenSession();
        Command(net::kSoda);
        const std::vector<uint8_t> id(16, 7);
        command.SendBlock(id.data(), 16);
        command.WriteU32(c.size);
        command.WriteU32(0);
        EXPECT_FALSE(ServeUntil([] { return false; }));
        EXPECT_FALSE(command.IsAlive());
    }
}

// A server that sends its source one byte every 15 seconds is given up after about 20 seconds of
// the clock, though no single wait lasts that long.
TEST_F(ClientSession, ASourceThatTricklesInIsGivenUp)
{
    OpenSession();
    Command(net::kSoda);
    const std::vector<uint8_t> id(16, 7);
    command.SendBlock(id.data(), 16);
    command.WriteU32(1000);
    command.WriteU32(0);
    std::atomic<bool> ended {false};
    std::thread serving([&] {
        while (session->Serve())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended = true;
    });
    int sent = 0;
    for (; sent < 10 && !ended; ++sent) {
        const uint8_t byte = uint8_t(sent);
        command.write_data(&byte, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gTestNow += 15000;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(Eventually([&] { return ended.load(); }));
    stop = true;
    serving.join();
    EXPECT_LE(sent, 3);
}

// Step rectangles come from the network: those outside the picture, however their words would
// overflow, are given up at once ('STCL'); one inside is rendered and its result has the statistics
// and a pixel for each of its places.
TEST_F(ClientSession, StepsOutsideThePictureAreGivenUpBeforeAnythingIsComputed)
{
    OpenDefaultScene();
    OpenSession();
    const int32_t w = renderer->Width();
    const int32_t h = renderer->Height();
    const struct {
        CNarStepData step;
        uint32_t answer;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 1}, net::kStcl},
        {{0, 0, INT_MIN, 8, INT_MAX, 0, 1}, net::kStcl},
        {{0, INT_MIN, 0, INT_MAX, 8, 0, 1}, net::kStcl},
        {{0, 0, 0, 8, w + 1, 0, 1}, net::kStcl},
        {{0, h - 7, 0, h + 1, 8, 0, 1}, net::kStcl},
        {{0, -1, 0, 7, 8, 0, 1}, net::kStcl},
        {{0, 0, 8, 8, 4, 0, 1}, net::kStcl},
        {{0, h - 12, w - 8, h - 4, w, 0, 1}, net::kStdn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.step));
        Command(net::kSstd);
        Step(c.step);
        uint32_t code = NextNotification();
        while (code == net::kStpg) {
            notification.ReadU32();
            std::vector<uint8_t> progress;
            notification.ReadBlock(progress, notification.ReadU32());
            code = NextNotification();
        }
        EXPECT_EQ(code, c.answer);
    }
    Command(net::kGsrt);
    ASSERT_TRUE(ServeUntil([&] { return command.HasData(); }));
    const uint32_t size = command.ReadU32();
    EXPECT_EQ(size, CRenderStats::kStoredSize + 4u * 8 * 8);
    std::vector<uint8_t> result;
    command.ReadBlock(result, size);
    EXPECT_EQ(result.size(), size);
    EXPECT_EQ(steps, int32_t(std::size(cases)));
}

// A server that sends no command for the idle time while no step runs loses its session; each
// command starts that time afresh. A step keeps the session however long it runs, and its progress is
// told at least every ten seconds even when it has not moved.
TEST_F(ClientSession, TheSessionEndsAfterTheIdleTimeWithoutACommandWhileNoStepRuns)
{
    OpenDefaultScene();
    options.holdFirstStep = true;
    OpenSession();
    const auto served = [&](uint32_t code) {
        Command(code);
        return ServeUntil([&] { return command.HasData(); });
    };
    for (int i = 0; i < 3; ++i) {
        gTestNow += 19000;
        ASSERT_TRUE(served(net::kGodi)) << i;
        std::vector<uint8_t> held(16);
        command.ReadBlock(held.data(), 16);
    }
    // The progress of a step: the word, then its block.
    const auto progress = [&] {
        const uint32_t word = notification.ReadU32();
        std::vector<uint8_t> block;
        notification.ReadBlock(block, notification.ReadU32());
        return word;
    };
    // The step waits after its first band, half of its rows.
    Command(net::kSstd);
    Step({0, 0, 0, 16, 8, 0, 1});
    uint32_t told = 0;
    while (told != 50) {
        ASSERT_EQ(NextNotification(), net::kStpg);
        told = progress();
    }
    gTestNow += 60000;
    ASSERT_EQ(NextNotification(), net::kStpg);
    EXPECT_EQ(progress(), 50u);
    EXPECT_FALSE(session->Ended());
    // Asked to split, it hands the last four rows on and finishes its own.
    Command(net::kRess);
    ASSERT_EQ(NextNotification(), net::kSspl);
    for (int block = 0; block < 2; ++block) {
        std::vector<uint8_t> step;
        notification.ReadBlock(step, notification.ReadU32());
        EXPECT_EQ(step.size(), CNarStepData::kBytes);
    }
    uint32_t code = NextNotification();
    while (code == net::kStpg) {
        progress();
        code = NextNotification();
    }
    EXPECT_EQ(code, net::kStdn);
    // No command came since the split request: the idle time runs from it.
    gTestNow += 19000;
    EXPECT_TRUE(session->Serve());
    gTestNow += 2000;
    EXPECT_FALSE(ServeUntil([] { return false; }));
    EXPECT_TRUE(session->Ended());
    EXPECT_FALSE(command.IsAlive());
}
