/*
 * Drives a render job first by hand and then over the network. The fixture builds a job on a
 * recording movie output and recording events, prepares its source, writes the journal header and
 * creates the steps; the tests hand in results, splits and damaged journals and look at the frame
 * files, statistics and journal. Later tests run the job with scripted fake clients or client
 * programs on loopback addresses and compare the movie with frames rendered in the test process.
 * The default for tiles is shared by all jobs, so the fixture resets it around each test.
 */
#include "application/netrender/NarDispatcher.h"

#include "application/netrender/Client.h"
#include "application/netrender/NarMovieOutput.h"
#include "application/netrender/NarStepData.h"
#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetErrors.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/application/netrender/RenderClientProcess.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/FakeRenderClient.h"
#include "tests/support/NetNamespace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A movie output that keeps what it is given.
class CRecordingOutput : public INarMovieOutput {
public:
    // movieFrame counts from 0 within the movie, frameNumber is the number in the scene: a job
    // that starts at frame 30 delivers 0 and 30 first.
    struct SFrame {
        int32_t movieFrame;
        int32_t frameNumber;
        std::vector<uint8_t> pixels;
    };
    int32_t Begin(QVMovieRecord& record, int32_t formatIndex) override
    {
        ++begun;
        format = formatIndex;
        startFrameNumber = record.frameNumber;
        return beginResult;
    }
    int32_t Frame(QVMovieRecord& record, int32_t) override
    {
        // The record is only passed by reference for the call, so the pixels are copied out; the
        // tests look at them after the movie is finished.
        const auto* pixels = static_cast<const uint8_t*>(record.image.pixels);
        frames.push_back({record.movieFrame, record.frameNumber,
            std::vector<uint8_t>(
                pixels, pixels + size_t(record.image.bytesPerRow) * size_t(record.image.rows))});
        return 0;
    }
    int32_t Finish(QVMovieRecord&, int32_t) override
    {
        ++finished;
        return 0;
    }
    void End() override { ++ended; }

    // Returned from Begin as it is. A test sets it to 10000 to make the movie fail at its start.
    int32_t beginResult = 0;
    int begun = 0;
    int finished = 0;
    int ended = 0;
    int32_t format = -1;
    int32_t startFrameNumber = -1;
    std::vector<SFrame> frames;
};

// Keeps the job's notices in the order they come. busyCalls shows whether a busy notice was taken
// back: a finished job must leave true, then false.
class CRecordingEvents : public INarJobEvents {
public:
    void JobStateChanged(bool clientsChanged) override { changes.push_back(clientsChanged); }
    void JobDone(
        const CXPUUID&, const CRenderStats& stats, const char* title, bool report, const CFileSp&) override
    {
        doneStats = stats;
        doneTitle = title;
        doneReport = report;
        ++done;
    }
    void JobBusy(bool busy) override { busyCalls.push_back(busy); }

    std::vector<bool> changes;
    std::vector<bool> busyCalls;
    CRenderStats doneStats;
    std::string doneTitle;
    bool doneReport = false;
    int done = 0;
};

struct ReleaseJob {
    // The job counts its references, so the pointer gives back its own one instead of deleting the
    // object.
    void operator()(CNarDispatcher* job) const { job->ReleaseRef(); }
};
using JobPtr = std::unique_ptr<CNarDispatcher, ReleaseJob>;

SNarMovieSettings Settings(int32_t width, int32_t height, int32_t start, int32_t end, bool animated)
{
    SNarMovieSettings settings;
    settings.m_formatIndex = 2;
    settings.unitsPerRow = width;
    settings.rows = height;
    // Four bytes per pixel and no padding. The pixel offsets in the tests rely on it, such as (47
    // * 64 + 63) * 4 for the last pixel of a 64 x 48 frame.
    settings.bytesPerRow = width * 4;
    settings.startFrame = start;
    settings.endFrame = end;
    settings.animated = animated;
    // Folder, base name and ending are set apart; the job joins them to /tmp/out/clip.mov.
    std::snprintf(settings.m_movieRecord.image.header.path, QV_TEXT_SIZE, "/tmp/out/");
    std::snprintf(settings.m_baseName, sizeof settings.m_baseName, "clip");
    std::snprintf(settings.m_movieRecord.image.header.text3, QV_PATTERN_SIZE, ".mov");
    return settings;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Step result in wire form: the statistics, then the tile's pixels, each pixel value(x, y).
std::vector<uint8_t> Result(const CNarStepData& tile, uint32_t pixelsCounted, int32_t missing = 0)
{
    // pixelsCounted is a number to be found again in the job's sums and need not match the tile.
    // missing drops pixels from the end, which gives a result of the wrong size.
    CRenderStats stats;
    stats.m_nPixels = pixelsCounted;
    stats.m_nPrimaryRays = 2 * pixelsCounted;
    uint8_t header[CRenderStats::kStoredSize];
    stats.Store(header);
    std::vector<uint8_t> bytes(header, header + sizeof header);
    const int32_t count = tile.Width() * tile.Height() - missing;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = tile.left + i % tile.Width();
        const int32_t y = tile.top + i / tile.Width();
        // The position goes into the colour, y in the low 12 bits and x above them, under opaque
        // alpha: x = 42, y = 99 gives 0xFF02A063. The coordinates are those of the frame and not
        // of the tile, so a tile written to the wrong place shows. Results carry their pixels in
        // network order.
        const uint32_t word = htonl(uint32_t(0xFF000000u | uint32_t(x) << 12 | uint32_t(y)));
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&word),
            reinterpret_cast<const uint8_t*>(&word) + 4);
    }
    return bytes;
}

CNarStepData DataOf(const CNetStep& step)
{
    return CNarStepData::LoadHost(step.Data());
}

std::vector<uint8_t> Wire(const CNarStepData& data)
{
    // Steps travel as 28 bytes in wire form, whereas DataOf reads the host form that a step keeps.
    uint8_t bytes[CNarStepData::kBytes];
    data.StoreWire(bytes);
    return std::vector<uint8_t>(bytes, bytes + sizeof bytes);
}

// The tags of the journal in order, chunk lengths skipped.
std::vector<std::string> JournalTags(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> tags;
    size_t at = 0;
    // A tag is stored as a word with its lowest byte first, so the letters are read backwards: the
    // bytes R, G, T, S are the tag STGR.
    const auto tagAt = [&](size_t i) {
        return std::string {char(bytes[i + 3]), char(bytes[i + 2]), char(bytes[i + 1]), char(bytes[i])};
    };
    while (at + 4 <= bytes.size()) {
        const std::string tag = tagAt(at);
        tags.push_back(tag);
        at += 4;
        // The group marks are bare tags without length or body, so the next tag follows at once.
        if (tag == "STGR" || tag == "ENGR")
            continue;
        uint32_t length;
        std::memcpy(&length, &bytes[at], 4);
        // The length word, the body and a closing word of four bytes follow the tag. In TJOB the
        // length leaves out the word that holds the extra size, so four more bytes are skipped
        // there.
        at += 4 + length + (tag == "TJOB" ? 4 : 0) + 4;
    }
    return tags;
}

class NarDispatcher : public NetStateTest {
protected:
    void SetUp() override
    {
        NetStateTest::SetUp();
        // The default is static and outlives a test. Some tests switch tiles off, so it is set
        // before each test and put back after it.
        CNarDispatcher::SetDefaultUseTiles(true);
    }
    void TearDown() override
    {
        CNarDispatcher::SetDefaultUseTiles(true);
        NetStateTest::TearDown();
    }

    JobPtr MakeJob(const SNarMovieSettings& settings, const char* document = "/docs/Valley.t55")
    {
        // The reference from new goes to the JobPtr. The callback writes five bytes of text as the
        // source, which will do wherever no client reads it as a scene, and its 0 reports success.
        JobPtr job(new CNarDispatcher(&events, output));
        job->PrepareSource(CFileSp(document), settings, [](const CFileSp& source) {
            WriteBytes(source.Name(), {'s', 'c', 'e', 'n', 'e'});
            return 0;
        });
        return job;
    }

    // A job as the server adds it: journal header, then its steps.
    JobPtr StartedJob(const SNarMovieSettings& settings)
    {
        JobPtr job = MakeJob(settings);
        // The header has to be written before the steps are made: the journal begins with TJOB,
        // and CreateSteps appends the TAST chunks behind it.
        job->OnJobAdded();
        job->CreateSteps();
        return job;
    }

    std::string JournalPath(CNarDispatcher& job) const
    {
        CFileSp spec;
        job.JIF_GetFileSp(&spec);
        return spec.Name();
    }

    // Jobs get the address of events and a share of output, so several jobs in one test add to the
    // same counts. That is why a second job expects ended to be 2 or done still to be 1.
    CRecordingEvents events;
    std::shared_ptr<CRecordingOutput> output = std::make_shared<CRecordingOutput>();
};

} // namespace

TEST_F(NarDispatcher, FramesSplitIntoTilesOrStayWhole)
{
    JobPtr tiled = StartedJob(Settings(640, 480, 0, 1, true));
    // Tiles are 100 x 100 and the last ones take what is left: 640 x 480 needs 7 columns and 5
    // rows, 35 tiles for a frame and 70 for two.
    EXPECT_EQ(tiled->TilesPerFrame(), 35u);
    ASSERT_EQ(tiled->StepCount(), 70u);
    const CNarStepData first = DataOf(*tiled->FindStep(1));
    EXPECT_EQ(first.frame, 0);
    EXPECT_EQ(first.right, 100);
    EXPECT_EQ(first.bottom, 100);
    EXPECT_EQ(first.one, 1);
    // Steps are numbered from 1 along the rows: step 7 ends the first row, step 35 is the lower
    // right corner, 40 wide and 80 high, and step 36 opens the next frame.
    const CNarStepData column = DataOf(*tiled->FindStep(7));
    EXPECT_EQ(column.left, 600);
    EXPECT_EQ(column.Width(), 40);
    const CNarStepData last = DataOf(*tiled->FindStep(35));
    EXPECT_EQ(last.top, 400);
    EXPECT_EQ(last.Height(), 80);
    EXPECT_EQ(last.Width(), 40);
    EXPECT_EQ(DataOf(*tiled->FindStep(36)).frame, 1);

    CNarDispatcher::SetDefaultUseTiles(false);
    // A job that is not animated takes its start frame alone; the end frame 9 plays no part.
    JobPtr still = StartedJob(Settings(640, 480, 5, 9, false));
    ASSERT_EQ(still->StepCount(), 1u);
    const CNarStepData whole = DataOf(*still->FindStep(1));
    EXPECT_EQ(whole.frame, 5);
    EXPECT_EQ(whole.Width(), 640);
    EXPECT_EQ(whole.Height(), 480);

    // When the start lies after the end, the job shrinks to one frame, and that is the end frame,
    // 4.
    JobPtr backwards = StartedJob(Settings(64, 48, 12, 4, true));
    EXPECT_EQ(backwards->FrameCount(), 1u);
    ASSERT_EQ(backwards->StepCount(), 1u);
    EXPECT_EQ(DataOf(*backwards->FindStep(1)).frame, 4);
}

TEST_F(NarDispatcher, StepTextsAndWireForm)
{
    char text[64];
    // The fields are frame, top, left, bottom, right, progress and one. The text counts pixels
    // from 1, so top and left gain 1, while bottom and right are exclusive and already read as the
    // last pixel.
    const CNarStepData step {3, 100, 200, 200, 300, 0x01020304, 1};
    CalcStepString(text, sizeof text, &step);
    EXPECT_STREQ(text, "3 [(101,201)-(200,300)]");
    EXPECT_EQ(FailureOf([&] { CalcStepString(text, sizeof text, nullptr); }),
        "pStepData == NULL in CalcStepString");

    JobPtr job = StartedJob(Settings(640, 480, 0, 0, false));
    // Step 2 is the second tile of the first row, so its left edge is 100. That is the word at
    // byte 8, which must read 0, 0, 0, 100 in network order.
    CNetStep probe = *job->FindStep(2);
    CNarStepData data = DataOf(probe);
    // Four different bytes, so that a swap would be seen: the words around it are converted for
    // the wire, the progress word is not.
    data.progress = 0x01020304;
    uint8_t host[CNarStepData::kBytes];
    data.StoreHost(host);
    probe.SetData(host, sizeof host);
    const void* wire = nullptr;
    uint32_t size = 0;
    job->GetStepData(probe, wire, size);
    ASSERT_EQ(size, 28u);
    const auto* bytes = static_cast<const uint8_t*>(wire);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 8, bytes + 12), (std::vector<uint8_t> {0, 0, 0, 100}));
    EXPECT_EQ(0, std::memcmp(bytes + 20, host + 20, 4)) << "the progress word is carried as it is";
    EXPECT_EQ(std::vector<uint8_t>(bytes + 24, bytes + 28), (std::vector<uint8_t> {0, 0, 0, 1}));
    EXPECT_EQ(FailureOf([&] { job->JIF_GetFileSp(nullptr); }), "JIF_GetFileSp : pFileSp == NULL");

    const void* source = nullptr;
    job->GetSourceData(source, size);
    EXPECT_EQ(std::string(static_cast<const char*>(source), size), "scene");
}

TEST_F(NarDispatcher, JobsAreNamedAndFiledByTheirIdentifier)
{
    JobPtr named = MakeJob(Settings(64, 48, 0, 0, false));
    EXPECT_STREQ(named->GetRenderInfo().name, "Valley.t55");
    // Without a document there is no file name to take, so the job is called after its folder,
    // whose 30 hexadecimal digits come from the identifier.
    JobPtr unnamed = MakeJob(Settings(64, 48, 0, 0, false), nullptr);
    const std::string folderName = CNarDispatcher::FolderName(unnamed->Identifier());
    EXPECT_EQ(folderName.size(), 30u);
    EXPECT_EQ(folderName.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(std::string(unnamed->GetRenderInfo().name), folderName);
    EXPECT_EQ(std::string(unnamed->JobFolder()), folder.Path() + "/Temp/" + folderName + "/");
    EXPECT_TRUE(std::filesystem::exists(std::string(unnamed->JobFolder()) + "source.qv5"));
    EXPECT_STREQ(unnamed->MovieRecord().image.header.path, "/tmp/out/clip.mov");

    // A code other than 0 from the callback has to come out of PrepareSource as a failure, so that
    // no job goes on without its source.
    JobPtr failing(new CNarDispatcher(&events, output));
    EXPECT_EQ(FailureOf([&] {
        failing->PrepareSource(
            CFileSp("/docs/a.t55"), Settings(64, 48, 0, 0, false), [](const CFileSp&) { return 5; });
    }),
        "error");
}

TEST_F(NarDispatcher, ResultsAreCheckedAndWrittenIntoTheirFrameFile)
{
    JobPtr job = StartedJob(Settings(640, 480, 30, 31, true));
    CNetStep step = *job->FindStep(1);
    const CNarStepData tile = DataOf(step);
    // Frame files are numbered from 1 by their place in the job, not by scene frame: frame 30 of a
    // job that starts at 30 is 00000001.
    const std::string frameFile = std::string(job->JobFolder()) + "00000001.frm";

    // One pixel short. The size is checked before anything is stored, so there is neither a frame
    // file nor a change in the statistics.
    const std::vector<uint8_t> shortResult = Result(tile, 10, 1);
    EXPECT_EQ(
        FailureOf([&] { job->HandleStepResultData(step, shortResult.data(), uint32_t(shortResult.size())); }),
        "invalid step size");
    EXPECT_FALSE(std::filesystem::exists(frameFile));
    EXPECT_EQ(job->Stats(), CRenderStats());

    const std::vector<uint8_t> good = Result(tile, 10);
    job->HandleStepResultData(step, good.data(), uint32_t(good.size()));
    CNetStep second = *job->FindStep(35);
    const std::vector<uint8_t> other = Result(DataOf(second), 7);
    job->HandleStepResultData(second, other.data(), uint32_t(other.size()));
    const std::vector<uint8_t> before = FileBytes(frameFile);
    // A frame file is 56 bytes of statistics followed by all the pixels. It has its full size of
    // 1228856 bytes although only 2 of the 35 tiles are in.
    ASSERT_EQ(before.size(), 56u + 640 * 480 * 4);
    uint32_t word;
    std::memcpy(&word, &before[0], 4);
    // The header's first word is the pixel count, added up over the results: 10 + 7.
    EXPECT_EQ(word, 17u) << "both results in the frame's header";
    EXPECT_EQ(job->Stats().m_nPixels, 17u);
    // Pixel x = 42, y = 99 lies in the last row of the first tile. The word compares equal without
    // a conversion: the result came in network order, the file holds host order.
    std::memcpy(&word, &before[56 + (99 * 640 + 42) * 4], 4);
    EXPECT_EQ(word, 0xFF000000u | 42u << 12 | 99u);
    // The last pixel of the frame comes from step 35, whose tile begins at x = 600, y = 400.
    std::memcpy(&word, &before[56 + (479 * 640 + 639) * 4], 4);
    EXPECT_EQ(word, 0xFF000000u | 639u << 12 | 479u);

    // A step moved off its frame or outside the frame, and a result for a step of another frame size.
    const std::vector<CNarStepData> wrong = {{29, 0, 0, 100, 100, 0, 1}, {32, 0, 0, 100, 100, 0, 1},
        {30, 400, 600, 500, 700, 0, 1}, {30, 0, 0, 0, 100, 0, 1}};
    // The first two steps lie just outside frames 30 and 31, the third reaches past the lower
    // right corner and the last has no rows. The first three come with a result of exactly the
    // size they ask for, so the refusal is for the step's place and not for the size of the data.
    for (const CNarStepData& data : wrong) {
        uint8_t bytes[CNarStepData::kBytes];
        data.StoreHost(bytes);
        CNetStep moved(bytes, sizeof bytes);
        const std::vector<uint8_t> result = Result(data.Height() > 0 ? data : tile, 3);
        EXPECT_EQ(
            FailureOf([&] { job->HandleStepResultData(moved, result.data(), uint32_t(result.size())); }),
            "invalid step size")
            << data.frame << " " << data.top;
    }
    // A refused result must not touch what is already stored: the same bytes in the file and the
    // same count.
    EXPECT_EQ(FileBytes(frameFile), before);
    EXPECT_EQ(job->Stats().m_nPixels, 17u);
    EXPECT_EQ(FailureOf([&] { job->HandleStepResultData(step, nullptr, 0); }),
        "HandleStepResultData : pData == NULL");
    EXPECT_EQ(FailureOf([&] { job->CopyTileData(step, nullptr); }), "CopyTileData : pTileData == NULL");
}

TEST_F(NarDispatcher, TheMovieGetsEveryFrameWithMissingOnesGrey)
{
    JobPtr job = StartedJob(Settings(64, 48, 30, 31, true));
    // 64 x 48 fits into one tile, so each frame is one step. Only the first gets a result, and the
    // second frame stays without a file.
    ASSERT_EQ(job->StepCount(), 2u);
    CNetStep step = *job->FindStep(1);
    const std::vector<uint8_t> result = Result(DataOf(step), 5);
    job->HandleStepResultData(step, result.data(), uint32_t(result.size()));

    job->WriteMovie(false);
    EXPECT_EQ(output->begun, 1);
    EXPECT_EQ(output->finished, 1);
    EXPECT_EQ(output->ended, 1);
    EXPECT_EQ(output->format, 2);
    EXPECT_EQ(output->startFrameNumber, 30);
    ASSERT_EQ(output->frames.size(), 2u);
    EXPECT_EQ(output->frames[0].movieFrame, 0);
    EXPECT_EQ(output->frames[0].frameNumber, 30);
    uint32_t word;
    std::memcpy(&word, &output->frames[0].pixels[(47 * 64 + 63) * 4], 4);
    EXPECT_EQ(word, 0xFF000000u | 63u << 12 | 47u);
    EXPECT_EQ(output->frames[1].movieFrame, 1);
    EXPECT_EQ(output->frames[1].frameNumber, 31);
    // A frame without results is still delivered, with every byte 128, so the movie keeps its
    // length.
    EXPECT_EQ(output->frames[1].pixels, std::vector<uint8_t>(64 * 48 * 4, 128));
    EXPECT_EQ(job->Stats().m_nPixels, 5u) << "rebuilt from the frame headers";

    // When the output cannot begin, the failure reaches the caller, but End is called all the
    // same, which makes two calls over both movies.
    output->beginResult = 10000;
    EXPECT_EQ(FailureOf([&] { job->WriteMovie(true); }), "error");
    EXPECT_EQ(output->ended, 2);
}

TEST_F(NarDispatcher, AFinishedJobWritesItsOutputAndDeletesItsFiles)
{
    SNarMovieSettings settings = Settings(64, 48, 0, 0, false);
    settings.report = true;
    JobPtr job = StartedJob(settings);
    CNetStep step = *job->FindStep(1);
    const std::vector<uint8_t> result = Result(DataOf(step), 9);
    job->HandleStepResultData(step, result.data(), uint32_t(result.size()));
    const std::string jobFolder = job->JobFolder();
    // OnJobDone sees to the whole ending: the movie, the JobDone notice with its statistics and
    // the removal of the job's folder. The folder's name is copied beforehand to be looked up
    // afterwards.
    job->OnJobDone();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(events.done, 1);
    EXPECT_EQ(events.doneStats.m_nPixels, 9u);
    EXPECT_EQ(events.doneTitle, "Valley.t55");
    EXPECT_TRUE(events.doneReport);
    EXPECT_EQ(events.busyCalls, (std::vector<bool> {true, false}));
    EXPECT_FALSE(std::filesystem::exists(jobFolder));

    // If the movie cannot be written, the job ends as stopped and not as done: no second JobDone
    // notice, and the folder with its jobinfo stays on disk.
    JobPtr failing = StartedJob(settings);
    output->beginResult = 10000;
    failing->OnJobDone();
    EXPECT_EQ(failing->JobState(), CNetJobDispatcher::kJobStopped);
    EXPECT_EQ(events.done, 1);
    EXPECT_TRUE(std::filesystem::exists(std::string(failing->JobFolder()) + "jobinfo"));
}

TEST_F(NarDispatcher, SplitsAreCheckedAndJournalledAsAGroup)
{
    CNarDispatcher::SetDefaultUseTiles(false);
    JobPtr job = StartedJob(Settings(64, 48, 0, 0, false));
    CNetStep step = *job->FindStep(1);
    const CNarStepData original = DataOf(step);
    // The step covers rows 0 to 47; kept takes rows 0 to 19 and added takes 20 to 47. Bottom is
    // exclusive, so both carry the number 20 at the seam.
    CNarStepData kept = original;
    kept.bottom = 20;
    CNarStepData added = original;
    added.top = 20;

    // Each variant breaks one rule: row 19 lies in both halves, a bottom of 49 leaves a frame of
    // 48 rows, another frame is named, or a half has no rows.
    CNarStepData overlapping = added;
    overlapping.top = 19;
    CNarStepData outside = added;
    outside.bottom = 49;
    CNarStepData otherFrame = added;
    otherFrame.frame = 1;
    for (const CNarStepData& bad :
        {overlapping, outside, otherFrame, CNarStepData {0, 20, 0, 20, 64, 0, 1}}) {
        const std::vector<uint8_t> a = Wire(kept);
        const std::vector<uint8_t> b = Wire(bad);
        EXPECT_EQ(FailureOf([&] { job->HandleStepSplittedData(step, a.data(), 28, b.data(), 28); }),
            "invalid step size");
    }
    // None of the refused splits may have added a step.
    ASSERT_EQ(job->StepCount(), 1u);

    const std::vector<uint8_t> a = Wire(kept);
    const std::vector<uint8_t> b = Wire(added);
    EXPECT_EQ(FailureOf([&] { job->HandleStepSplittedData(step, nullptr, 28, b.data(), 28); }),
        "HandleStepSplittedData : pNewStepData == NULL");
    EXPECT_EQ(FailureOf([&] { job->HandleStepSplittedData(step, a.data(), 28, nullptr, 28); }),
        "HandleStepSplittedData : pStepToAddData == NULL");
    // The begin and end calls bracket the split with STGR and ENGR in the journal. By the two
    // marks a load can tell a complete split from one cut off in the middle, which it must drop as
    // a whole.
    job->OnSplitBegin();
    job->HandleStepSplittedData(step, a.data(), 28, b.data(), 28);
    job->OnStepDone(step);
    job->OnSplitEnd();
    // The step handed in is itself rewritten to the kept half, while the added half becomes step
    // 2.
    EXPECT_EQ(DataOf(step).bottom, 20);
    ASSERT_EQ(job->StepCount(), 2u);
    EXPECT_EQ(DataOf(*job->FindStep(2)).top, 20);
    EXPECT_EQ(JournalTags(FileBytes(JournalPath(*job))),
        (std::vector<std::string> {"TJOB", "TAST", "STGR", "TAST", "TUST", "ENGR"}));
}

TEST_F(NarDispatcher, ARestoredJobHandsOutTheStepsNotDone)
{
    // Three columns by two rows, six tiles; the third column is 50 wide and the second row 20
    // high.
    JobPtr job = StartedJob(Settings(250, 120, 0, 0, false));
    ASSERT_EQ(job->StepCount(), 6u);
    CNetStep step = *job->FindStep(2);
    const std::vector<uint8_t> result = Result(DataOf(step), 4);
    job->HandleStepResultData(step, result.data(), uint32_t(result.size()));
    // step is the test's own copy, so its state is set here, and OnStepDone carries it to the
    // journal, where the restored job finds it.
    step.SetState(CNetStep::kDone);
    job->OnStepDone(step);
    const CXPUUID id = job->Identifier();
    const std::string journal = JournalPath(*job);
    // Only the files on disk carry over: the first job is released before another one loads them.
    job.reset();

    JobPtr restored(new CNarDispatcher(&events, output));
    // Loading replays the journal and gives a stopped job. Step 2 must come back as done and step
    // 3 as still to do, so that a later run renders only what is left.
    restored->LoadJob(id);
    EXPECT_EQ(restored->JobState(), CNetJobDispatcher::kJobStopped);
    EXPECT_EQ(restored->StepCount(), 6u);
    EXPECT_EQ(restored->DoneSteps(), 1u);
    EXPECT_EQ(restored->FindStep(2)->State(), CNetStep::kDone);
    EXPECT_EQ(restored->FindStep(3)->State(), CNetStep::kToDo);
    EXPECT_EQ(restored->Stats().m_nPixels, 4u);
    EXPECT_STREQ(restored->GetRenderInfo().name, "Valley.t55");
    EXPECT_EQ(restored->GetRenderInfo().pixels, 250u * 120u);
    EXPECT_STREQ(restored->MovieRecord().image.header.path, "/tmp/out/clip.mov");
    const size_t size = FileBytes(journal).size();
    // The start mark of a group is four bytes, which makes it easy to see that the journal grew at
    // its end and was not begun again.
    restored->OnSplitBegin();
    EXPECT_EQ(FileBytes(journal).size(), size + 4) << "new chunks are appended";
}

TEST_F(NarDispatcher, ADamagedJournalIsCutBackToItsLastGoodChunk)
{
    JobPtr job = StartedJob(Settings(250, 120, 0, 0, false));
    const CXPUUID id = job->Identifier();
    const std::string journal = JournalPath(*job);
    const std::vector<uint8_t> whole = FileBytes(journal);
    // Tag, length, 48 bytes for the step and the closing word: 60 bytes.
    const size_t stepChunk = 4 + 4 + 48 + 4;
    job.reset();

    // tail is put behind a good journal, and cut is how many of its bytes must survive the
    // loading.
    struct SCase {
        const char* what;
        std::vector<uint8_t> tail;
        size_t cut;
    };
    // The tags as they lie in the file, lowest byte first: STGR and ENGR.
    const std::vector<uint8_t> groupStart = {'R', 'G', 'T', 'S'};
    const std::vector<uint8_t> groupEnd = {'R', 'G', 'N', 'E'};
    std::vector<uint8_t> lastStep(whole.end() - long(stepChunk), whole.end());
    // Byte 8 is the first one after tag and length and holds the low byte of the step's number.
    // The six tiles have 1 to 6, so 7 makes the chunk a new step.
    lastStep[8] = 7; // another id
    std::vector<uint8_t> openGroup = groupStart;
    openGroup.insert(openGroup.end(), lastStep.begin(), lastStep.end());
    std::vector<uint8_t> closedGroup = openGroup;
    closedGroup.insert(closedGroup.end(), groupEnd.begin(), groupEnd.end());
    // An open group goes as a whole, although the step chunk in it is intact. The closed one stays
    // with all its 68 bytes, 4 + 60 + 4, and adds a seventh step.
    const std::vector<SCase> cases = {
        {"inside a chunk", std::vector<uint8_t>(lastStep.begin(), lastStep.begin() + 30), 0},
        {"a group without its end", openGroup, 0},
        {"an unknown tag", {'X', 'X', 'X', 'X', 0, 0, 0, 0}, 0},
        {"a complete group", closedGroup, closedGroup.size()},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes = whole;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        WriteBytes(journal, bytes);
        JobPtr restored(new CNarDispatcher(&events, output));
        restored->LoadJob(id);
        // Loading shortens the file itself and not only what it keeps in memory, so that chunks
        // written later follow directly on good ones.
        EXPECT_EQ(FileBytes(journal).size(), whole.size() + c.cut) << c.what;
        EXPECT_EQ(restored->StepCount(), c.cut == 0 ? 6u : 7u) << c.what;
    }
}

TEST_F(NarDispatcher, ARestoreFailsWithoutItsFilesOrWithAnOversizedHeader)
{
    JobPtr job = StartedJob(Settings(64, 48, 0, 0, false));
    const CXPUUID id = job->Identifier();
    const std::string journal = JournalPath(*job);
    std::vector<uint8_t> bytes = FileBytes(journal);
    job.reset();

    // The extra size of 'TJOB' sits after the tag, the length, the header and the record.
    const size_t extraAt = 8 + 316 + 1164;
    // Each length is 1480 + extra, that is the header's 316 bytes, the record's 1164 and the
    // extra, so the two fields agree and only the amount is wrong. The first length no longer fits
    // a signed 32-bit number; the second has a mere 4000 bytes of extra.
    const std::vector<std::pair<uint32_t, uint32_t>> sizes
        = {{0x7FFFFFF0u, 1480 + 0x7FFFFFF0u}, {4000, 5480}};
    for (const auto& [extra, length] : sizes) {
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(&damaged[4], &length, 4);
        std::memcpy(&damaged[extraAt], &extra, 4);
        WriteBytes(journal, damaged);
        JobPtr restored(new CNarDispatcher(&events, output));
        // Damage in the first chunk is not cut back like damage further on: the load fails, since
        // without the header there is no job to restore.
        EXPECT_EQ(FailureOf([&] { restored->LoadJob(id); }), "error") << extra;
    }

    // A fresh identifier has no folder on disk, so there is nothing to load.
    CXPUUID gone;
    ASSERT_NE(gone.Generate(), 0);
    JobPtr missing(new CNarDispatcher(&events, output));
    EXPECT_EQ(FailureOf([&] { missing->LoadJob(gone); }), "error");
}

// Two clients render a tiled frame through a whole run; every tile's pixels reach the movie.
TEST_F(NarDispatcher, ARunOverTheNetworkWritesTheMovieFromTheClientsResults)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    // Two tiles of 100 x 100, so one scripted result has the right size for either step.
    JobPtr job = StartedJob(Settings(200, 100, 0, 0, false));
    ASSERT_EQ(job->StepCount(), 2u);
    CFakeRenderClient::SScript script;
    // Each tile's result: counted pixels 5, then 100 x 100 pixels of 0x11223344 in network order.
    script.result = Result({0, 0, 0, 100, 100, 0, 1}, 5);
    // The pixels start behind the 56 bytes of statistics, which must keep their count of 5.
    for (size_t i = 56; i < script.result.size(); i += 4) {
        const uint8_t pixel[4] = {0x11, 0x22, 0x33, 0x44};
        std::memcpy(&script.result[i], pixel, 4);
    }
    std::vector<std::unique_ptr<CFakeRenderClient>> fakes;
    for (int i = 0; i < 2; ++i) {
        fakes.push_back(std::make_unique<CFakeRenderClient>(Loopback(2 + i), script));
        ASSERT_TRUE(fakes.back()->Start());
        job->AddClient(Loopback(2 + i), 3, nullptr);
    }
    // Run comes back only when the job has ended, so the checks below need no waiting.
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    ASSERT_EQ(output->frames.size(), 1u);
    const std::vector<uint8_t>& pixels = output->frames[0].pixels;
    uint32_t word;
    // The first pixel, the last one and x = 120, y = 50: one in the first tile and two in the
    // second, so both results must have arrived.
    for (const size_t at : {size_t(0), size_t((99 * 200 + 199) * 4), size_t((50 * 200 + 120) * 4)}) {
        std::memcpy(&word, &pixels[at], 4);
        EXPECT_EQ(word, 0x11223344u) << at;
    }
    EXPECT_EQ(events.done, 1);
    EXPECT_EQ(events.doneStats.m_nPixels, 10u);
    EXPECT_EQ(fakes[0]->Source(), (std::vector<uint8_t> {'s', 'c', 'e', 'n', 'e'}));
    EXPECT_FALSE(std::filesystem::exists(job->JobFolder()));
}

namespace {

constexpr const char* kSceneCreator = "Tel5";
constexpr const char* kSceneType = "TFil";

// A spool environment, the picture list and the families a scene document needs.
class CDocumentScope {
public:
    CDocumentScope()
        : m_previous(CApplCore::appl_->SpoolEnv())
    {
        // The new environment is in place before the picture list is built, and the destructor
        // takes the list down before the previous environment returns.
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
        m_pictures.emplace();
        CFamilyTable::ResetDefaults();
    }
    ~CDocumentScope()
    {
        m_pictures.reset();
        CApplCore::appl_->SetSpoolEnv(m_previous);
    }
    // A copy would put the previous environment back a second time.
    CDocumentScope(const CDocumentScope&) = delete;
    CDocumentScope& operator=(const CDocumentScope&) = delete;

private:
    std::unique_ptr<CSpoolEnv> m_spool = std::make_unique<CSpoolEnv>();
    CSpoolEnv* m_previous;
    // Optional, so that the guard can be built after the environment is installed and not along
    // with the other members.
    std::optional<PictureListGuard> m_pictures;
};

// The built default scene at 64 x 48, animated over two frames (2 per second), with those of the
// anti-aliasing and block driver render options.
int32_t WriteTestScene(const std::string& target, uint32_t options = 0)
{
    CTelmo3dDocument doc;
    doc.Initialize();
    const std::string source = std::string(T55_BINARY_DIR) + "/bin/data/Default.qv5";
    const int32_t read
        = doc.OpenScene(CFileSp(source.c_str()), {.type = kSceneType, .creator = kSceneCreator});
    if (read != kErrNone)
        return read;
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = 64;
    settings.renderSize[1] = 48;
    settings.renderRegion[0] = 0;
    settings.renderRegion[1] = 0;
    // The region is held as top, left, bottom, right, so these two make it all 48 rows and 64
    // columns.
    settings.renderRegion[2] = 48;
    settings.renderRegion[3] = 64;
    doc.RaytraceParms()->MarkChanged();
    // Both flags are cleared first, so that the scene's own setting has no say, and the mask keeps
    // other bits of options out.
    doc.EnvParms().m_nFlags &= ~(C3dEnvParm::kAntiAlias | C3dEnvParm::kBlockDriver);
    doc.EnvParms().m_nFlags |= options & (C3dEnvParm::kAntiAlias | C3dEnvParm::kBlockDriver);
    if (const int32_t code = doc.Clock().SetFrameRate(2.0); code != kErrNone)
        return code;
    // One second at 2 frames a second gives the two frames.
    const double duration = 1.0;
    doc.Clock().SetDuration(&duration);
    CResourceEnv env(
        CFileSp(target.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, kSceneCreator, kSceneType);
    if (!env.IsValid())
        return PelixError_(env.ResResult());
    return doc.WriteScene(&env);
}

class NarRenderClients : public NarDispatcher {
protected:
    void SetUp() override
    {
        NarDispatcher::SetUp();
        // The order matters: the scene is written within the scope's environment, and resources is
        // built on system. TearDown goes the other way round.
        scope.emplace();
        // The anti-aliasing pass takes its message from the program's resources.
        system = std::make_unique<CResourceEnv>(
            CFileSp((std::string(T55_BINARY_DIR) + "/bin/data/system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(system->IsValid());
        resources.emplace(system.get());
        scene = folder.Path() + "/scene.qv5";
        ASSERT_EQ(WriteTestScene(scene), kErrNone);
        CNarTileRenderer renderer;
        // The reference frames are rendered whole in this process, with no job or network between.
        // A fatal failure here keeps the test body from running, so no test compares with an empty
        // reference.
        ASSERT_EQ(renderer.Open(scene.c_str()), kErrNone);
        ASSERT_EQ(renderer.Width(), 64);
        ASSERT_EQ(renderer.Height(), 48);
        for (int32_t frame = 0; frame < 2; ++frame) {
            std::vector<uint32_t> pixels;
            CRenderStats stats;
            ASSERT_EQ(renderer.RenderTile(frame, 0, 0, 48, 64, pixels, stats), kErrNone);
            ASSERT_EQ(pixels.size(), size_t(64 * 48));
            EXPECT_EQ(stats.m_nPixels, uint32_t(64 * 48));
            reference.emplace_back(reinterpret_cast<const uint8_t*>(pixels.data()),
                reinterpret_cast<const uint8_t*>(pixels.data() + pixels.size()));
        }
        // A picture, not one colour.
        EXPECT_NE(std::memcmp(&reference[0][0], &reference[0][(47 * 64 + 63) * 4], 4), 0);
    }
    void TearDown() override
    {
        resources.reset();
        system.reset();
        scope.reset();
        NarDispatcher::TearDown();
    }

    // The scene's movie as a job with tiles, its source the scene file.
    JobPtr SceneJob()
    {
        JobPtr job(new CNarDispatcher(&events, output));
        job->PrepareSource(
            CFileSp(scene.c_str()), Settings(64, 48, 0, 1, true), [this](const CFileSp& source) {
                // With an error_code a failed copy does not throw but comes back as a result code,
                // and through that PrepareSource learns of it.
                std::error_code error;
                std::filesystem::copy_file(
                    scene, source.Name(), std::filesystem::copy_options::overwrite_existing, error);
                return error ? kErrGeneric : kErrNone;
            });
        job->OnJobAdded();
        job->CreateSteps();
        return job;
    }

    // The frames as the document window renders its image when the scene file is opened in it, the
    // window's clock at each frame; with the tile renderer's opaque alpha over the colours (the image
    // keeps the passes' own alpha bits).
    std::vector<std::vector<uint8_t>> WindowFrames()
    {
        std::vector<std::vector<uint8_t>> frames;
        CDocWindow window(nullptr, nullptr);
        CTelmo3dDocument& doc = window.Document();
        doc.Initialize();
        const int32_t opened = window.OpenDocument(CFileSp(scene.c_str()));
        EXPECT_EQ(opened, kErrNone);
        // The list goes back empty, and the caller's check for two frames then ends the test.
        if (opened != kErrNone)
            return frames;
        window.SetViewState(CDocWindow::kViewImage);
        for (int32_t frame = 0; frame < 2; ++frame) {
            // At 2 frames a second the times are 0 and 0.5 seconds.
            const double time = frame / doc.Clock().FrameRate();
            EXPECT_EQ(doc.SetTime(&time, true), kErrNone);
            doc.RaytraceParms()->MarkChanged();
            window.RequestRender(CDocWindow::kRenderPending | CDocWindow::kRenderSceneChanged);
            EXPECT_EQ(window.Render(), kErrNone);
            CImage* image = doc.RenderImage();
            const CiRect all = image->TotalArea();
            const CImNavigator nav(image, &all);
            EXPECT_TRUE(nav.IsValid());
            EXPECT_EQ(all, CiRect(0, 0, 48, 64));
            std::vector<uint32_t> pixels;
            // An invalid navigator skips the loops, so no row is read through it; the frame then
            // stays empty and fails the comparison.
            for (int32_t y = 0; nav.IsValid() && y < all.bottom; ++y)
                for (int32_t x = 0; x < all.right; ++x)
                    pixels.push_back(0xFF000000u | (nav.Row(uint32_t(y))[x].Get() & 0x00FFFFFFu));
            frames.emplace_back(reinterpret_cast<const uint8_t*>(pixels.data()),
                reinterpret_cast<const uint8_t*>(pixels.data() + pixels.size()));
        }
        return frames;
    }

    void ExpectTheReferenceMovie()
    {
        // A wrong count ends only this helper, before it reads past the list; the test that called
        // it goes on.
        ASSERT_EQ(output->frames.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(output->frames[i].frameNumber, int32_t(i));
            EXPECT_TRUE(output->frames[i].pixels == reference[i]) << "frame " << i;
        }
    }

    std::optional<CDocumentScope> scope;
    std::unique_ptr<CResourceEnv> system;
    std::optional<CApplResEnv> resources;
    std::string scene;
    // One entry for each frame, 64 * 48 * 4 = 12288 bytes with the pixels in host order.
    std::vector<std::vector<uint8_t>> reference;
};

} // namespace

// Two render client programs render the tiled movie; its frames are those of one machine's render,
// byte for byte, and those the document window renders of the scene file.
TEST_F(NarRenderClients, TwoClientsRenderTheFramesOneMachineWould)
{
    // Window and tile renderer are compared before the job runs, so a difference found only in the
    // movie points to the job or its clients.
    const std::vector<std::vector<uint8_t>> window = WindowFrames();
    ASSERT_EQ(window.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(window[i] == reference[i]) << "frame " << i;
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    JobPtr job = SceneJob();
    ASSERT_EQ(job->StepCount(), 2u);
    // The number is the last one of the client's loopback address and has to match Loopback(2)
    // below. Both programs must report ready before the job is told of them.
    CClientProcess first(2, folder.Path() + "/c2");
    CClientProcess second(3, folder.Path() + "/c3");
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(second.Ready());
    job->AddClient(Loopback(2), 3, nullptr);
    job->AddClient(Loopback(3), 3, nullptr);
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    ExpectTheReferenceMovie();
    // Every pixel was traced, some of them twice at the edges of the rows rendered together.
    EXPECT_GE(events.doneStats.m_nPixels, uint32_t(2 * 64 * 48));
}

// A client that goes down on its first step: the other one renders its tiles too.
TEST_F(NarRenderClients, AClientLostInTheMiddleLeavesItsTilesToTheOther)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    JobPtr job = SceneJob();
    // The last argument names the step on which the client goes down, here its first.
    CClientProcess dying(2, folder.Path() + "/c2", 1);
    CClientProcess staying(3, folder.Path() + "/c3");
    ASSERT_TRUE(dying.Ready());
    ASSERT_TRUE(staying.Ready());
    job->AddClient(Loopback(2), 3, nullptr);
    job->AddClient(Loopback(3), 3, nullptr);
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    ExpectTheReferenceMovie();
}

// A client that takes a step and then says nothing, or stops in its answer to a split request, holds
// the job up only until the silence limit has passed: its step goes to the good client, and the frames
// are the same bytes as one machine renders.
TEST_F(NarRenderClients, ASilentClientsStepGoesToTheOtherAndTheFramesStayTheSame)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    CFakeRenderClient::SScript stops;
    stops.silentFromStep = 1;
    CFakeRenderClient::SScript stopsInSplit;
    // The first step is held back, so that it is still open when the split request comes.
    stopsInSplit.heldSteps = {1};
    stopsInSplit.silentInSplit = true;
    const CFakeRenderClient::SScript cases[] = {stops, stopsInSplit};
    for (int c = 0; c < int(std::size(cases)); ++c) {
        SCOPED_TRACE(c);
        // Both passes record into the same output, so frames left from the first would be counted
        // in the second.
        output->frames.clear();
        JobPtr job = SceneJob();
        // Addresses end in 2 and 3 in the first pass and in 4 and 5 in the second, so none is used
        // twice.
        const uint32_t silentAddress = Loopback(2 + 2 * c);
        CFakeRenderClient silent(silentAddress, cases[c]);
        ASSERT_TRUE(silent.Start());
        CClientProcess good(3 + 2 * c, folder.Path() + "/good" + std::to_string(c));
        ASSERT_TRUE(good.Ready());
        // Connected first, the silent client takes the first step.
        job->AddClient(silentAddress, 3, nullptr);
        job->AddClient(Loopback(3 + 2 * c), 3, nullptr);
        // Looks the silent client up by its address and gives the time it was last heard, or 0
        // when it is not in the job's list.
        const auto heard = [&] {
            for (uint32_t i = 0; i < job->ClientCount(); ++i) {
                CClient client;
                job->GetClient(i, client, false);
                if (client.Address() == silentAddress)
                    return client.Heard();
            }
            return 0u;
        };
        // Run blocks until the job ends, so it gets a thread of its own while this one watches the
        // job and moves the clock.
        std::thread run([&] { job->Run(); });
        // The good client rendered the other frame; the silent one was asked to split. When it
        // began an answer, the clock moves a second and the job reads it on, so that its reading
        // began before the long move below.
        bool waited = Eventually([&] {
            return job->DoneSteps() == 1 && silent.Steps().size() == 1
                && (cases[c].silentFromStep != 0
                    || (!silent.Commands().empty() && silent.Commands().back() == net::kRess));
        });
        if (waited && cases[c].silentInSplit) {
            gTestNow += 1000;
            const uint32_t moved = gTestNow;
            waited = Eventually([&] { return heard() >= moved; });
        }
        // The clock is set one second past the silence limit, in milliseconds, instead of waiting
        // for it. If the state waited for never came, the job is stopped so that Run returns.
        if (waited)
            gTestNow += (CNetConfig::Current().silenceFloorSeconds + 1) * 1000;
        else
            job->Stop();
        // The thread is joined before the assertion. If the test returned with it still joinable,
        // the destructor of std::thread would end the whole program.
        run.join();
        ASSERT_TRUE(waited);
        EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
        ExpectTheReferenceMovie();
        // Once given up, the silent client must not have been handed another step.
        EXPECT_EQ(silent.Steps().size(), 1u);
    }
}

// A third client has no step of its own: a busy one gives it the half of its rows not started, and the
// frames still come out as one machine renders them. Each client's first step waits after its first
// band for the server's split request, so there are always rows left to split however fast it renders.
TEST_F(NarRenderClients, AnIdleClientTakesHalfTheRowsOfABusyOne)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    JobPtr job = SceneJob();
    std::vector<std::unique_ptr<CClientProcess>> clients;
    for (int last = 2; last <= 4; ++last) {
        // The 0 names no step to go down on; true makes the client wait on its first step for the
        // split request.
        clients.push_back(
            std::make_unique<CClientProcess>(last, folder.Path() + "/c" + std::to_string(last), 0, true));
        ASSERT_TRUE(clients.back()->Ready());
    }
    for (int last = 2; last <= 4; ++last)
        job->AddClient(Loopback(last), 3, nullptr);
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    ExpectTheReferenceMovie();
    // The job begins with two steps, one for each frame, so a higher count shows that a split took
    // place.
    EXPECT_GT(job->StepCount(), 2u);
}

// Tiles rendered apart, band after band, give the frame rendered whole, with anti-aliasing and with
// the block driver too.
TEST_F(NarRenderClients, TilesPutTogetherGiveTheWholeFrame)
{
    for (const uint32_t options : {0u, C3dEnvParm::kAntiAlias, C3dEnvParm::kBlockDriver,
             C3dEnvParm::kAntiAlias | C3dEnvParm::kBlockDriver}) {
        SCOPED_TRACE(options);
        const bool antiAliased = (options & C3dEnvParm::kAntiAlias) != 0;
        const std::string path = folder.Path() + "/tiles.qv5";
        std::filesystem::remove(path);
        ASSERT_EQ(WriteTestScene(path, options), kErrNone);
        CNarTileRenderer renderer;
        ASSERT_EQ(renderer.Open(path.c_str()), kErrNone);
        std::vector<uint32_t> whole;
        CRenderStats stats;
        ASSERT_EQ(renderer.RenderTile(1, 0, 0, 48, 64, whole, stats), kErrNone);
        // Makes sure the option took effect; otherwise the passes with anti-aliasing would compare
        // the same plain picture again.
        EXPECT_EQ(stats.m_nAntiAliased > 0, antiAliased);
        // Tiles and bands that start off the driver's grid of blocks.
        std::vector<uint32_t> tiled(whole.size());
        // The tiles are 16 rows high and 22, 22 and 20 columns wide, and each is rendered in bands
        // of 5, 5, 5 and 1 rows.
        for (int32_t top = 0; top < 48; top += 16) {
            for (int32_t left = 0; left < 64; left += 22) {
                const int32_t right = std::min(left + 22, 64);
                std::vector<uint32_t> tile;
                // Each tile begins and ends the frame for itself. In between, RenderRows adds its
                // band to the end of tile, so the bands have to come from top to bottom.
                ASSERT_EQ(renderer.BeginFrame(1), kErrNone);
                for (int32_t row = top; row < top + 16; row += 5)
                    ASSERT_EQ(renderer.RenderRows(row, std::min(row + 5, top + 16), left, right, tile, stats),
                        kErrNone);
                renderer.EndFrame();
                ASSERT_EQ(tile.size(), size_t(16 * (right - left)));
                // The tile's rows are packed without gaps: its row y goes to row top + y of the
                // frame, and its first pixel to column left.
                for (int32_t y = 0; y < 16; ++y)
                    for (int32_t x = left; x < right; ++x)
                        tiled[size_t((top + y) * 64 + x)] = tile[size_t(y * (right - left) + x - left)];
            }
        }
        EXPECT_TRUE(tiled == whole);
    }
}

// Clients that send what their step cannot have (a result of the wrong size, one larger than the
// tile, split halves that overlap or leave the step) are dropped one by one and their steps handed
// to the good client, which renders the movie as one machine does.
TEST_F(NarRenderClients, MisbehavingClientsAreDroppedAndTheGoodOneFinishesTheJob)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    const auto wire = [](const CNarStepData& step) {
        uint8_t bytes[CNarStepData::kBytes];
        step.StoreWire(bytes);
        return std::vector<uint8_t>(bytes, bytes + sizeof bytes);
    };
    CFakeRenderClient::SScript shortResult;
    CFakeRenderClient::SScript longResult;
    // The statistics, the 12288 bytes of a whole frame and one pixel more: 12348 bytes, four too
    // many for the step.
    longResult.result.assign(CRenderStats::kStoredSize + 4 * 64 * 48 + 4, 0);
    CFakeRenderClient::SScript overlapping;
    // The first step is held so that a split can be asked for. The halves then sent, rows 0 to 29
    // and 20 to 47, share rows 20 to 29.
    overlapping.heldSteps = {1};
    overlapping.splitKept = wire({0, 0, 0, 30, 64, 0, 1});
    overlapping.splitAdded = wire({0, 20, 0, 48, 64, 0, 1});
    // The copy keeps the held step. Its halves meet correctly at 24, but the second ends at 49,
    // one row below the step.
    CFakeRenderClient::SScript outside = overlapping;
    outside.splitKept = wire({0, 0, 0, 24, 64, 0, 1});
    outside.splitAdded = wire({0, 24, 0, 49, 64, 0, 1});
    const std::vector<std::vector<CFakeRenderClient::SScript>> cases {
        {shortResult, longResult, shortResult}, {overlapping, outside}};
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        output->frames.clear();
        JobPtr job = SceneJob();
        // The job connects its clients one at a time in the order of their addresses, and the first
        // one connected takes the first step. The hostile clients come first, so that one of them
        // has a step however fast the good one renders.
        std::vector<std::unique_ptr<CFakeRenderClient>> hostile;
        for (const CFakeRenderClient::SScript& script : cases[c]) {
            // The size is read before the client joins the list, so the addresses run from 2
            // upwards and the good client gets the one after the last.
            const uint32_t address = Loopback(int(hostile.size()) + 2);
            hostile.push_back(std::make_unique<CFakeRenderClient>(address, script));
            ASSERT_TRUE(hostile.back()->Start());
            job->AddClient(address, 3, nullptr);
        }
        const int goodLast = int(hostile.size()) + 2;
        CClientProcess good(goodLast, folder.Path() + "/good" + std::to_string(c));
        ASSERT_TRUE(good.Ready());
        job->AddClient(Loopback(goodLast), 3, nullptr);
        job->Run();
        EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
        ExpectTheReferenceMovie();
        // Every hostile client that was given a step was dropped for what it sent.
        int dropped = 0;
        for (uint32_t i = 0; i < job->ClientCount(); ++i) {
            CClient client;
            job->GetClient(i, client, false);
            if (client.Address() != Loopback(goodLast))
                dropped += client.State() == CClient::kUnreachable ? 1 : 0;
        }
        // A client that never got a step had no chance to send anything wrong and is not dropped,
        // so the drops are compared with the clients that had a step and not with all the fake
        // ones.
        int given = 0;
        for (const auto& fake : hostile)
            given += fake->Steps().empty() ? 0 : 1;
        // At least one of them must have had a step, or the comparison below would hold as 0 = 0
        // and show nothing.
        EXPECT_GT(given, 0);
        EXPECT_EQ(dropped, given);
    }
}
