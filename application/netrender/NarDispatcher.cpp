/*
 * Runs one network movie-render job: it cuts the frames into steps, collects the pixels clients
 * send back, and writes the finished movie through m_output. PrepareSource sets up a new job, with
 * its folder, source file and journal, and Run makes the steps. Each result passes from
 * HandleStepResultData to CopyTileData, which patches the pixels into one file per frame. The
 * On... methods append what happens to the journal, and LoadJob replays it to bring a stopped job
 * back. At the end OnJobDone reads the frame files through WriteMovie and then deletes the folder,
 * so the files must outlive the writing.
 */
#include "application/netrender/NarDispatcher.h"

#include "application/netrender/NarMovieOutput.h"
#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/plugins/MovieRecordStore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/PxSemaphore.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr uint32_t kTagJob = FourCharCode("TJOB");
constexpr uint32_t kTagAddClient = FourCharCode("TACL");
constexpr uint32_t kTagRemoveClient = FourCharCode("TRCL");
constexpr uint32_t kTagAddStep = FourCharCode("TAST");
constexpr uint32_t kTagUpdateStep = FourCharCode("TUST");
constexpr uint32_t kTagGroupBegin = FourCharCode("STGR");
constexpr uint32_t kTagGroupEnd = FourCharCode("ENGR");
// Five words precede the step data in a step chunk: the id, a zero, the state and two more zeros.
// AppendStep_ writes them and ReplayChunk_ reads the id at byte 0 and the state at byte 8.
constexpr uint32_t kStepRecordBytes = 20;
constexpr uint32_t kStepChunkBytes = kStepRecordBytes + CNarStepData::kBytes;
constexpr uint32_t kStatsBytes = uint32_t(CRenderStats::kStoredSize);
// Fills every byte of a frame whose file is absent, too short or unreadable when the movie is
// written.
constexpr uint8_t kMissingFrameByte = 128;

// Read once by each constructor, so a change affects dispatchers made afterwards and leaves
// existing ones as they are.
std::atomic<bool> gDefaultUseTiles {true};
// Shared by all dispatchers in the process: with a count of 1, one movie at a time goes through
// WriteMovie.
CPxSemaphore gMovieLock {1};

// For failures on this side, such as files, settings or a stored step that does not fit the job.
// Data sent by a client is refused with Refuse and its own exception type.
[[noreturn]] void Fail(const char* text = "error")
{
    throw netfragprocjob_runtime_error(text);
}

// What a client sent does not fit its step.
[[noreturn]] void Refuse()
{
    throw netfragprocjob_data_error("invalid step size");
}

// Least significant byte first whatever the machine: 0x01020304 is stored as 04 03 02 01. GetU32
// reads the same order, so the two must change together.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t GetU32(const uint8_t* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// The count goes in as the wanted size and comes back as the size read, so a short read at the end
// of the file is a failure too, not just an error code.
bool ReadExact(CFile& file, void* data, uint32_t size)
{
    uint32_t count = size;
    return file.Read(count, static_cast<char*>(data)) == 0 && count == size;
}

bool WriteExact(CFile& file, const void* data, uint32_t size)
{
    uint32_t count = size;
    return file.Write(count, static_cast<const char*>(data)) == 0 && count == size;
}

bool ReadU32(CFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadExact(file, bytes, 4))
        return false;
    value = GetU32(bytes);
    return true;
}

// Statistics as 14 words in host order, the frame file's header.
void StatsToHost(const CRenderStats& stats, uint8_t (&out)[CRenderStats::kStoredSize])
{
    uint8_t wire[CRenderStats::kStoredSize];
    stats.Store(wire);
    for (uint32_t i = 0; i < kStatsBytes; i += 4) {
        uint32_t word;
        std::memcpy(&word, wire + i, 4);
        word = ntohl(word);
        std::memcpy(out + i, &word, 4);
    }
}

// The reverse of StatsToHost: the words go back to network order first, because Load expects the
// form that Store writes.
CRenderStats StatsFromHost(const uint8_t* in)
{
    uint8_t wire[CRenderStats::kStoredSize];
    for (uint32_t i = 0; i < kStatsBytes; i += 4) {
        uint32_t word;
        std::memcpy(&word, in + i, 4);
        word = htonl(word);
        std::memcpy(wire + i, &word, 4);
    }
    CRenderStats stats;
    stats.Load(wire);
    return stats;
}

CRenderStats StatsFromWire(const uint8_t* in)
{
    uint8_t wire[CRenderStats::kStoredSize];
    std::memcpy(wire, in, kStatsBytes);
    CRenderStats stats;
    stats.Load(wire);
    return stats;
}

// A partial tile at the edge counts as a whole one: a side of two tiles and one pixel gives 3, a
// side of exactly two tiles gives 2.
int32_t RoundUpTiles(int32_t side)
{
    return side / CNarDispatcher::kTileSize + (side % CNarDispatcher::kTileSize != 0 ? 1 : 0);
}

// Right and bottom are exclusive, so parts that merely touch do not overlap: 0 to 32 and 32 to 64
// share the edge 32 but no pixel.
bool Overlap(const CNarStepData& a, const CNarStepData& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Widened before multiplying, so the product of two 32-bit sides does not overflow.
int64_t Area(const CNarStepData& step)
{
    return int64_t(step.Width()) * step.Height();
}

} // namespace

void CNarDispatcher::SetDefaultUseTiles(bool useTiles)
{
    gDefaultUseTiles = useTiles;
}

bool CNarDispatcher::DefaultUseTiles()
{
    return gDefaultUseTiles;
}

CNarDispatcher::CNarDispatcher(INarJobEvents* events, std::shared_ptr<INarMovieOutput> output)
    : m_useTiles(gDefaultUseTiles)
    , m_events(events)
    , m_output(std::move(output))
{
}

// Closes the journal but deletes nothing: the folder stays on disk, and LoadJob can restore the
// job from it. OnJobRemoved is what deletes the files.
CNarDispatcher::~CNarDispatcher()
{
    if (m_jobInfo)
        static_cast<void>(m_jobInfo->Close());
}

std::string CNarDispatcher::FolderName(const CXPUUID& identifier)
{
    char text[40] = {};
    identifier.ToText(text, sizeof text, CXPUUID::kPlainForm);
    std::string name(text);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The folder of a job is found again by this name alone, from its identifier, when the job is
    // loaded. Changing the case or the length would leave existing folders out of reach.
    return name.substr(0, 30);
}

// Positions count from 1 within the job, not by document frame number: in a job starting at frame
// 10, frame 12 has position 3 and the file 00000003.frm.
CFileSp CNarDispatcher::FrameFile(uint32_t position) const
{
    char name[CFileSp::kMaxPath + 1];
    const int length = std::snprintf(name, sizeof name, "%s%08x.frm", m_jobFolder.Name(), position);
    if (length < 0 || size_t(length) >= sizeof name)
        Fail();
    return CFileSp(name);
}

void CNarDispatcher::JIF_GetFileSp(CFileSp* fileSp) const
{
    if (fileSp == nullptr)
        throw std::invalid_argument("JIF_GetFileSp : pFileSp == NULL");
    if (fileSp->Set((std::string(m_jobFolder.Name()) + kJobInfoName).c_str()) != 0)
        Fail();
}

// With create the job's folder is made, otherwise it must already exist. Either way m_jobFolder
// and m_sourceFile are set for the methods that build file names.
void CNarDispatcher::MakeJobFolder_(bool create)
{
    const std::string temp = CNetConfig::StatePath(kTempFolder);
    if (temp.empty() || px::MakeFolders(temp.c_str(), 0700) != 0)
        Fail();
    const std::string folder = temp + "/" + FolderName(m_identifier);
    if (create) {
        if (px::MakeFolders(folder.c_str(), 0700) != 0)
            Fail();
    } else if (CFile(CFileSp(folder.c_str())).ExistsDirectory() != 0) {
        Fail();
    }
    // File names are appended to m_jobFolder.Name() with no slash between, here and in FrameFile
    // and JIF_GetFileSp, so the resolved name has to end in one.
    if (m_jobFolder.Set(folder.c_str()) != 0 || m_jobFolder.ResolveDirectory() != 0)
        Fail();
    if (m_sourceFile.Set((std::string(m_jobFolder.Name()) + kSourceName).c_str()) != 0)
        Fail();
}

void CNarDispatcher::PrepareSource(const CFileSp& documentFile, const SNarMovieSettings& settings,
    const std::function<int32_t(const CFileSp&)>& saveSource)
{
    // The settings are checked first, so bad ones throw before a folder or file has been made.
    TakeMovieSettings(settings);
    CXPUUID identifier;
    if (identifier.Generate() == 0)
        Fail();
    Reset(identifier);
    m_report = settings.report;
    const char* slash = std::strrchr(documentFile.Name(), '/');
    const std::string fileName = slash != nullptr ? slash + 1 : documentFile.Name();
    // A document path without a file name, such as one ending in a slash, leaves the name empty;
    // the job is then called after its folder.
    const std::string name = fileName.empty() ? FolderName(identifier) : fileName;
    std::snprintf(m_name, kNameBytes, "%s", name.c_str());
    MakeJobFolder_(true);
    if (!saveSource || saveSource(m_sourceFile) != 0)
        Fail();
    // The journal comes last, once the source is saved. Until it is open, Append_ writes nothing.
    if (!m_jobInfo) {
        CFileSp spec;
        JIF_GetFileSp(&spec);
        std::unique_ptr<CFile> file;
        if (PoolCreateOwned(file, spec) != kErrNone || file->Create() != 0
            || file->Open(CFile::kPermReadWrite) != 0)
            Fail();
        m_jobInfo = std::move(file);
    }
}

void CNarDispatcher::TakeMovieSettings(const SNarMovieSettings& settings)
{
    // The sizes must be positive, a row must hold a whole number of pixels, and sides and total
    // bytes stay within the limits. The product is taken in 64 bits so that it cannot wrap below
    // the limit. Later allocations and file offsets build on these checks.
    if (settings.rows <= 0 || settings.bytesPerUnit <= 0 || settings.bytesPerRow <= 0
        || settings.bytesPerRow % settings.bytesPerUnit != 0
        || settings.bytesPerRow / settings.bytesPerUnit > kMaxFrameSide || settings.rows > kMaxFrameSide
        || uint64_t(settings.bytesPerRow) * uint64_t(settings.rows) > kMaxFrameBytes)
        Fail();
    QVMovieRecord record = settings.m_movieRecord;
    // With text1 empty the path is completed here: the path "/out/", the base name "film" and
    // text3 ".mov" give "/out/film.mov". A result that would be cut off is an error, since the
    // movie would land under another name.
    if (record.image.header.text1[0] == '\0') {
        char* path = record.image.header.path;
        const size_t used = strnlen(path, QV_TEXT_SIZE);
        const int added = std::snprintf(
            path + used, QV_TEXT_SIZE - used, "%s%s", settings.m_baseName, record.image.header.text3);
        if (used >= QV_TEXT_SIZE || added < 0 || used + size_t(added) >= QV_TEXT_SIZE)
            Fail();
    }
    // The option block belongs to the caller, so its bytes are copied into m_options and the
    // record is pointed at the copy. Whatever changes m_options later must set the pointer and
    // size again.
    const auto* options = static_cast<const uint8_t*>(record.image.header.optionData);
    m_options.assign(
        options, options + (options != nullptr ? std::max(record.image.header.optionSize, 0) : 0));
    record.image.header.optionData = m_options.empty() ? nullptr : m_options.data();
    record.image.header.optionSize = int32_t(m_options.size());
    m_formatIndex = settings.m_formatIndex;
    m_movieRecord = record;
    m_endFrame = settings.endFrame;
    // A start after the end is pulled down to the end, so the range holds at least one frame.
    m_startFrame = std::min(settings.startFrame, settings.endFrame);
    m_movieRecord.image.width = settings.unitsPerRow;
    m_movieRecord.image.height = settings.rows;
    m_movieRecord.image.bytesPerRow = settings.bytesPerRow;
    m_movieRecord.image.rows = settings.rows;
    // SetGrid_ allocates from the record's bytesPerRow and rows and copies m_startFrame, so these
    // are set before it. The step count needs the tiles per frame it computes, so that comes
    // after. The width passed is the full row in pixels, padding included, which lets a frame file
    // hold the rows exactly as the frame buffer does.
    SetGrid_(settings.bytesPerRow / settings.bytesPerUnit, settings.rows, settings.bytesPerUnit);
    // Frames 10 to 19 animated are 10 frames, and with 6 tiles each they make 60 steps. A still
    // job has one frame, the start frame, even when the end frame is later.
    m_frameCount = settings.animated ? uint32_t(m_endFrame - m_startFrame + 1) : 1;
    m_stepCount = m_useTiles ? m_frameCount * m_tilesPerFrame : m_frameCount;
}

void CNarDispatcher::SetGrid_(int32_t width, int32_t height, int32_t bytesPerPixel)
{
    m_height = height;
    m_width = width;
    m_bytesPerPixel = uint32_t(bytesPerPixel);
    m_tileWidth = kTileSize;
    m_tileHeight = kTileSize;
    m_tilesAcross = RoundUpTiles(width);
    m_tilesDown = RoundUpTiles(height);
    m_tilesPerFrame = uint32_t(m_tilesAcross * m_tilesDown);
    m_movieRecord.image.resolution = 72.0f;
    m_movieRecord.image.bitsPerPixel = 32;
    m_movieRecord.image.firstRow = 0;
    m_movieRecord.movieFrame = 0;
    m_movieRecord.frameNumber = m_startFrame;
    AllocateFrameBuffer_();
}

void CNarDispatcher::AllocateFrameBuffer_()
{
    // assign may move the storage, so the record's pixel pointer is taken again right after it.
    m_frameBuffer.assign(size_t(m_movieRecord.image.bytesPerRow) * size_t(m_movieRecord.image.rows), 0);
    m_movieRecord.image.pixels = m_frameBuffer.data();
}

void CNarDispatcher::SetUseTiles(bool useTiles)
{
    if (useTiles == m_useTiles)
        return;
    m_useTiles = useTiles;
    m_stepCount = m_useTiles ? m_frameCount * m_tilesPerFrame : m_frameCount;
}

CNarJobInfo CNarDispatcher::GetRenderInfo()
{
    CNarJobInfo info;
    GetInfo(info);
    // Points into this object: the caller sees later changes and must not use it after the
    // dispatcher is gone.
    info.stats = &m_stats;
    info.pixels = uint32_t(m_width) * uint32_t(m_height) * m_frameCount;
    return info;
}

// Adds up the seconds spent running over several starts and stops. IsRunning is asked before the
// base call, while it still tells the old state, so stopping a job that is not running adds no
// time.
void CNarDispatcher::SetRunning(bool running)
{
    if (running)
        m_timer.RememberSeconds();
    else if (IsRunning())
        m_totalSeconds += m_timer.DeltaSeconds();
    CNetJobDispatcher::SetRunning(running);
}

// Sources and steps.

void CNarDispatcher::GetSourceData(const void*& data, uint32_t& size)
{
    std::lock_guard<std::mutex> hold(m_sourceLock);
    // The file is read once, under the lock, and served from memory afterwards. The flag is set
    // only after a complete read, so after a failure the next call tries again.
    if (!m_sourceRead) {
        CFile file(m_sourceFile);
        uint32_t length = 0;
        if (file.Open(CFile::kPermRead) != 0 || file.GetSize(length) != 0)
            Fail();
        std::vector<uint8_t> bytes(length);
        if (!ReadExact(file, bytes.data(), length) || file.Close() != 0)
            Fail();
        m_source = std::move(bytes);
        m_sourceRead = true;
    }
    data = m_source.data();
    size = uint32_t(m_source.size());
}

// Numbers the steps frame by frame and, within a frame, row by row from the top left. With 3 tiles
// across and 6 per frame, step 10 is tile 4 of the second frame: column 1, row 1.
void CNarDispatcher::CreateSteps()
{
    for (uint32_t i = 0; i < m_stepCount; ++i) {
        CNarStepData data;
        if (m_useTiles) {
            const uint32_t tile = i % m_tilesPerFrame;
            data.frame = m_startFrame + int32_t(i / m_tilesPerFrame);
            data.left = int32_t(tile % uint32_t(m_tilesAcross)) * m_tileWidth;
            data.top = int32_t(tile / uint32_t(m_tilesAcross)) * m_tileHeight;
            // Tiles in the last column and row are cut at the frame's edge, so the tiles of a
            // frame cover it exactly and a result has no pixels outside it.
            data.right = std::min(data.left + m_tileWidth, m_width);
            data.bottom = std::min(data.top + m_tileHeight, m_height);
        } else {
            data.frame = m_startFrame + int32_t(i);
            data.bottom = m_height;
            data.right = m_width;
        }
        uint8_t bytes[CNarStepData::kBytes];
        data.StoreHost(bytes);
        CNetStep step(bytes, CNarStepData::kBytes);
        AddStep(step);
    }
}

void CNarDispatcher::Run()
{
    // Asked for before the steps are made, so that a stop while they are made counts.
    MarkStarting(true);
    // A restored job already has the steps replayed from its journal; making them again would
    // render everything twice.
    if (StepCount() == 0)
        CreateSteps();
    CNetJobDispatcher::Run();
}

CNarStepData CNarDispatcher::StepOf_(const CNetStep& step) const
{
    if (step.Size() != CNarStepData::kBytes)
        Fail("invalid step size");
    return CNarStepData::LoadHost(step.Data());
}

bool CNarDispatcher::FrameInJob_(int32_t frame) const
{
    // The difference is taken in 64 bits, as a frame number from a journal may lie so far from the
    // start that 32 bits would overflow.
    return frame >= m_startFrame && int64_t(frame) - m_startFrame < int64_t(m_frameCount);
}

// The data lies in m_wire, which the next call overwrites, so the caller has to use or copy it
// before asking for another step.
void CNarDispatcher::GetStepData(const CNetStep& step, const void*& data, uint32_t& size)
{
    StepOf_(step).StoreWire(m_wire);
    data = m_wire;
    size = CNarStepData::kBytes;
}

// Checks a client's result against its step, turns the pixels into host order and hands them to
// CopyTileData. The step is checked first, because its area decides how many bytes are right.
void CNarDispatcher::HandleStepResultData(CNetStep& step, const void* data, uint32_t size)
{
    if (data == nullptr)
        throw std::invalid_argument("HandleStepResultData : pData == NULL");
    const CNarStepData tile = StepOf_(step);
    const CNarStepData frame {tile.frame, 0, 0, m_height, m_width};
    if (!FrameInJob_(tile.frame) || !tile.LiesIn(frame))
        Fail("invalid step size");
    // The size must match to the byte: with 56 bytes of statistics, a tile of 10 by 10 pixels
    // needs 56 + 400 = 456. The first test also keeps the subtractions after it from wrapping.
    if (size < kStatsBytes || (size - kStatsBytes) % 4 != 0
        || (size - kStatsBytes) / 4 != uint64_t(Area(tile)))
        Refuse();
    const auto* in = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> converted(size);
    std::memcpy(converted.data(), in, kStatsBytes);
    for (uint32_t i = kStatsBytes; i < size; i += 4) {
        uint32_t word;
        std::memcpy(&word, in + i, 4);
        word = ntohl(word);
        std::memcpy(converted.data() + i, &word, 4);
    }
    CopyTileData(step, converted.data());
}

// The result's header stays in wire order; its pixels are in host order.
void CNarDispatcher::CopyTileData(const CNetStep& step, const uint8_t* tileData)
{
    if (tileData == nullptr)
        throw std::invalid_argument("CopyTileData : pTileData == NULL");
    const CNarStepData tile = StepOf_(step);
    CFile file(FrameFile(uint32_t(tile.frame - m_startFrame + 1)));
    // Closes the file before throwing. Fail does not return, so nothing after a call of this runs.
    const auto fail = [&] {
        static_cast<void>(file.Close());
        Fail();
    };
    // Exists gives 0 for a file that is there. The first tile of a frame creates the file with
    // zeroed statistics and goes back to the start, so both branches continue with the same header
    // read.
    if (file.Exists() != 0) {
        const uint8_t zero[CRenderStats::kStoredSize] = {};
        if (file.Create() != 0 || file.Open(CFile::kPermReadWrite) != 0
            || file.SetSize(uint32_t(m_movieRecord.image.bytesPerRow) * uint32_t(m_movieRecord.image.rows))
                != 0
            || !WriteExact(file, zero, kStatsBytes) || file.SetFilePos(CFile::kPosFromStart, 0) != 0)
            fail();
    } else if (file.Open(CFile::kPermReadWrite) != 0) {
        fail();
    }
    const CRenderStats result = StatsFromWire(tileData);
    uint8_t header[CRenderStats::kStoredSize];
    if (!ReadExact(file, header, kStatsBytes))
        fail();
    // The header gathers the statistics of the tiles written so far, by reading, adding and
    // writing back. Two calls for the same frame must therefore not run at once, or one sum would
    // be lost.
    CRenderStats frameStats = StatsFromHost(header);
    frameStats.Add(result);
    StatsToHost(frameStats, header);
    if (file.SetFilePos(CFile::kPosFromStart, 0) != 0 || !WriteExact(file, header, kStatsBytes))
        fail();
    const uint32_t rowBytes = uint32_t(tile.Width()) * 4;
    for (int32_t r = 0; r < tile.Height(); ++r) {
        // A tile's row goes to its place in the full frame behind the header. In a frame 100
        // pixels wide, row 1 of a tile at top 2 and left 10 starts at 56 + (3 * 100 + 10) * 4 =
        // 1296.
        const int64_t offset = kStatsBytes + (int64_t(tile.top + r) * m_width + tile.left) * 4;
        if (file.SetFilePos(CFile::kPosFromStart, int32_t(offset)) != 0
            || !WriteExact(file, tileData + kStatsBytes + size_t(r) * rowBytes, rowBytes))
            fail();
    }
    if (file.Close() != 0)
        Fail();
    // Added after the file has been written and closed, so a result that failed on the way does
    // not count in the job's totals.
    m_stats.Add(result);
}

// The same size that HandleStepResultData then demands exactly, computed in 64 bits and held to
// what 32 bits can carry.
uint32_t CNarDispatcher::ResultBytesAtMost(const CNetStep& step)
{
    const CNarStepData tile = StepOf_(step);
    const CNarStepData frame {tile.frame, 0, 0, m_height, m_width};
    if (!tile.LiesIn(frame))
        Fail("invalid step size");
    return uint32_t(std::min<uint64_t>(kStatsBytes + 4 * uint64_t(Area(tile)), UINT32_MAX));
}

// A progress message must be at least as long as the statistics block, but only its first word is
// used. It becomes the step's progress; the rectangle and frame stay as they were.
void CNarDispatcher::HandleStepProgressData(CNetStep& step, const void* data, uint32_t size)
{
    if (step.Size() == 0)
        throw std::invalid_argument("HandleStepProgressData : pStepData == NULL");
    if (data == nullptr || size < kStatsBytes)
        Refuse();
    CNarStepData params = StepOf_(step);
    uint32_t word;
    std::memcpy(&word, data, 4);
    params.progress = int32_t(ntohl(word));
    uint8_t bytes[CNarStepData::kBytes];
    params.StoreHost(bytes);
    step.SetData(bytes, CNarStepData::kBytes);
}

// A client gives away part of its step: the step shrinks to the kept part and the rest becomes a
// new step.
void CNarDispatcher::HandleStepSplittedData(
    CNetStep& step, const void* stepData, uint32_t stepSize, const void* addData, uint32_t addSize)
{
    if (step.Size() == 0)
        throw std::invalid_argument("HandleStepSplittedData : pOriginalStepData == NULL");
    if (stepData == nullptr)
        throw std::invalid_argument("HandleStepSplittedData : pNewStepData == NULL");
    if (addData == nullptr)
        throw std::invalid_argument("HandleStepSplittedData : pStepToAddData == NULL");
    const CNarStepData original = StepOf_(step);
    if (stepSize != CNarStepData::kBytes || addSize != CNarStepData::kBytes)
        Refuse();
    const CNarStepData kept = CNarStepData::LoadWire(static_cast<const uint8_t*>(stepData));
    const CNarStepData added = CNarStepData::LoadWire(static_cast<const uint8_t*>(addData));
    // The two parts must cover the step exactly, or pixels would be lost or written twice.
    if (!kept.LiesIn(original) || !added.LiesIn(original) || Overlap(kept, added)
        || Area(kept) + Area(added) != Area(original))
        Refuse();
    // The new step is added before the old one shrinks: if adding throws, the step still covers
    // its whole rectangle.
    uint8_t bytes[CNarStepData::kBytes];
    added.StoreHost(bytes);
    CNetStep addition(bytes, CNarStepData::kBytes);
    AddStep(addition);
    kept.StoreHost(bytes);
    step.SetData(bytes, CNarStepData::kBytes);
}

// The end of a job.

void CNarDispatcher::WriteMovie(bool keepStats)
{
    // Tested before the lock and outside the try block, so End is not called on an output that
    // does not exist.
    if (!m_output)
        Fail();
    CPxSemaphoreHolder hold(gMovieLock);
    m_movieRecord.movieFrame = 0;
    m_movieRecord.frameNumber = m_startFrame;
    m_movieRecord.image.pixels = m_frameBuffer.data();
    try {
        if (m_output->Begin(m_movieRecord, m_formatIndex) != 0)
            Fail();
        WriteMovieFrames(keepStats);
        if (m_output->Finish(m_movieRecord, m_formatIndex) != 0)
            Fail();
    } catch (...) {
        // End runs after any failure, a failed Begin included, and whatever was thrown reaches the
        // caller as the one exception type that Fail throws.
        m_output->End();
        Fail();
    }
    m_output->End();
}

// Hands the frames to the output in order. Without keepStats the job's statistics are rebuilt from
// the frame headers; with it they stay untouched, as ShowResult needs for a job whose totals must
// not change.
void CNarDispatcher::WriteMovieFrames(bool keepStats)
{
    const uint32_t frameBytes = uint32_t(m_frameBuffer.size());
    std::vector<uint8_t> buffer(frameBytes);
    if (!keepStats)
        m_stats.Clear();
    for (uint32_t i = 1; i <= m_frameCount; ++i) {
        m_movieRecord.movieFrame = int32_t(i - 1);
        m_movieRecord.frameNumber = m_startFrame + int32_t(i - 1);
        CFile file(FrameFile(i));
        uint8_t header[CRenderStats::kStoredSize];
        uint32_t size = 0;
        // The size is tested first, so a file lacking its last pixels counts as unreadable as a
        // whole instead of giving a partly filled frame.
        const bool read = file.Open(CFile::kPermRead) == 0 && file.GetSize(size) == 0
            && size >= kStatsBytes + frameBytes && ReadExact(file, header, kStatsBytes)
            && ReadExact(file, buffer.data(), frameBytes);
        static_cast<void>(file.Close());
        if (read) {
            if (!keepStats)
                m_stats.Add(StatsFromHost(header));
        } else {
            // A missing frame does not stop the movie. It becomes an even fill, which keeps the
            // following frames at their right places, and adds nothing to the statistics.
            std::fill(buffer.begin(), buffer.end(), kMissingFrameByte);
        }
        // The record's pixel pointer refers to m_frameBuffer, so the output finds each frame
        // there.
        std::memcpy(m_frameBuffer.data(), buffer.data(), frameBytes);
        m_output->Frame(m_movieRecord, m_formatIndex);
    }
}

// Writes the movie from the frame files there are and opens it, without deleting anything. Without
// a function to open it the result is 0.
int32_t CNarDispatcher::ShowResult(const std::function<int32_t(const CFileSp&)>& openFile)
{
    WriteMovie(true);
    return openFile ? openFile(CFileSp(m_movieRecord.image.header.path)) : 0;
}

// Nothing thrown inside the try block leaves this method. When writing the movie fails,
// OnJobRemoved is skipped: the journal and frames stay on disk and the job is marked stopped.
void CNarDispatcher::OnJobDone()
{
    try {
        m_timer.RememberSeconds();
        if (m_events)
            m_events->JobBusy(true);
        WriteMovie(false);
        OnJobRemoved();
        // The time since RememberSeconds above, spent on writing the movie and deleting the files,
        // joins the running time.
        if (m_report) {
            m_totalSeconds += m_timer.DeltaSeconds();
            m_stats.SetElapsed(m_totalSeconds);
        }
        m_state = kJobDone;
        if (m_events) {
            m_events->JobDone(
                m_identifier, m_stats, m_name, m_report, CFileSp(m_movieRecord.image.header.path));
            m_events->JobBusy(false);
        }
    } catch (...) {
        m_state = kJobStopped;
        if (m_events)
            m_events->JobBusy(false);
    }
}

// The journal goes first: if it cannot be deleted, DeleteJobInfo throws and the frames are still
// there. The folder goes last, since it has to be empty. Failures to delete the other files are
// ignored.
void CNarDispatcher::OnJobRemoved()
{
    DeleteJobInfo();
    for (uint32_t i = 1; i <= m_frameCount; ++i) {
        CFile frame(FrameFile(i));
        if (frame.Exists() == 0)
            static_cast<void>(frame.Delete());
    }
    static_cast<void>(CFile(m_sourceFile).Delete());
    static_cast<void>(CFile(m_jobFolder).DeleteDirectory());
}

void CNarDispatcher::DeleteJobInfo()
{
    if (m_jobInfo) {
        // The file object is dropped even when closing fails, and the error is raised only
        // afterwards. From then on Append_ finds no journal and writes nothing.
        const int32_t closed = m_jobInfo->IsOpen() ? m_jobInfo->Close() : 0;
        m_jobInfo.reset();
        if (closed != 0)
            Fail();
    }
    // Without a folder the path would be the bare journal name, relative to the current directory,
    // and could hit a file that is not the job's.
    if (m_jobFolder.IsEmpty())
        return;
    CFileSp spec;
    JIF_GetFileSp(&spec);
    CFile file(spec);
    if (file.Exists() == 0 && file.Delete() != 0)
        Fail();
}

// The journal holds no statistics, so they are summed from the headers of the frame files. A frame
// without a readable file adds nothing.
void CNarDispatcher::RecountStats()
{
    m_stats.Clear();
    for (uint32_t i = 1; i <= m_frameCount; ++i) {
        CFile file(FrameFile(i));
        uint8_t header[CRenderStats::kStoredSize];
        if (file.Open(CFile::kPermRead) == 0 && ReadExact(file, header, kStatsBytes))
            m_stats.Add(StatsFromHost(header));
        static_cast<void>(file.Close());
    }
}

void CNarDispatcher::OnStateChanged(bool clientsChanged)
{
    if (m_events)
        m_events->JobStateChanged(clientsChanged);
}

// The journal.

void CNarDispatcher::AppendTag_(uint32_t tag)
{
    // Group marks are a bare tag, with neither a length nor a closing tag; ReadJobInfo handles
    // them before it looks for a length.
    std::vector<uint8_t> bytes;
    PutU32(bytes, tag);
    Append_(bytes);
}

// A chunk is the tag, a length, the payload and the tag again. The closing tag lets the replay
// recognise a chunk that was cut off while being written.
void CNarDispatcher::AppendChunk_(uint32_t tag, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, tag);
    // For the job chunk the length leaves out the 4 bytes of the option count: with 20 option
    // bytes it is header + movie record + 20. ReplayJob_ checks the count against just that.
    PutU32(bytes, tag == kTagJob ? uint32_t(payload.size() - 4) : uint32_t(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    PutU32(bytes, tag);
    Append_(bytes);
}

// One write at the end of the journal; nothing while it is not open.
void CNarDispatcher::Append_(const std::vector<uint8_t>& bytes)
{
    if (!m_jobInfo || !m_jobInfo->IsOpen())
        return;
    // Moved to the end each time and flushed, so that a finished call has handed the whole chunk
    // to the system.
    if (m_jobInfo->SetFilePos(CFile::kPosFromEnd, 0) != 0
        || !WriteExact(*m_jobInfo, bytes.data(), uint32_t(bytes.size())) || m_jobInfo->Flush() != 0)
        Fail();
}

// The layout that ReplayJob_ reads by fixed offsets: report at 4, name at 5, steps at 264, frames
// at 268, start and end at 272 and 276, format at 280, tiles flag at 284, height and width at 296
// and 300, pixel bytes at 304, tile sizes at 308 and 312. A field added or resized here moves all
// that follow.
std::vector<uint8_t> CNarDispatcher::JobChunk_() const
{
    std::vector<uint8_t> out;
    PutU32(out, kJobHeaderBytes);
    out.push_back(m_report ? 1 : 0);
    // Zero-filled and cut to 258 characters, so the last byte of the field is zero, which
    // ReplayJob_ insists on.
    char name[259] = {};
    std::snprintf(name, sizeof name, "%s", m_name);
    out.insert(out.end(), name, name + sizeof name);
    PutU32(out, m_stepCount);
    PutU32(out, m_frameCount);
    PutU32(out, uint32_t(m_startFrame));
    PutU32(out, uint32_t(m_endFrame));
    PutU32(out, uint32_t(m_formatIndex));
    out.push_back(m_useTiles ? 1 : 0);
    // Filler that brings the height to offset 296: 284 + 1 + 11.
    out.insert(out.end(), 11, 0);
    PutU32(out, uint32_t(m_height));
    PutU32(out, uint32_t(m_width));
    PutU32(out, m_bytesPerPixel);
    PutU32(out, uint32_t(m_tileWidth));
    PutU32(out, uint32_t(m_tileHeight));
    uint8_t record[kMovieRecordBytes];
    if (QVStoreMovieRecord(m_movieRecord, record, sizeof record) != 0)
        Fail();
    out.insert(out.end(), record, record + sizeof record);
    PutU32(out, uint32_t(m_options.size()));
    out.insert(out.end(), m_options.begin(), m_options.end());
    return out;
}

void CNarDispatcher::OnJobAdded()
{
    AppendChunk_(kTagJob, JobChunk_());
}

void CNarDispatcher::AppendClient_(uint32_t tag, const CClient& client)
{
    uint8_t record[CClient::kRecordBytes];
    StoreClientRecord(client, record);
    AppendChunk_(tag, std::vector<uint8_t>(record, record + sizeof record));
}

void CNarDispatcher::OnClientAdded(const CClient& client)
{
    AppendClient_(kTagAddClient, client);
}

void CNarDispatcher::OnClientRemoved(const CClient& client)
{
    AppendClient_(kTagRemoveClient, client);
}

void CNarDispatcher::AppendStep_(uint32_t tag, const CNetStep& step)
{
    std::vector<uint8_t> payload;
    PutU32(payload, step.Id());
    PutU32(payload, 0);
    PutU32(payload, uint32_t(step.State()));
    PutU32(payload, 0);
    PutU32(payload, 0);
    // The step's own bytes, which are in host order, unlike the words before them.
    payload.insert(payload.end(), step.Data(), step.Data() + step.Size());
    AppendChunk_(tag, payload);
}

void CNarDispatcher::OnStepAdded(const CNetStep& step)
{
    AppendStep_(kTagAddStep, step);
}

// Writes the step whole, with its state and current data, so the replay can update it without
// looking at earlier chunks.
void CNarDispatcher::OnStepDone(const CNetStep& step)
{
    AppendStep_(kTagUpdateStep, step);
}

void CNarDispatcher::OnSplitBegin()
{
    AppendTag_(kTagGroupBegin);
}

void CNarDispatcher::OnSplitEnd()
{
    AppendTag_(kTagGroupEnd);
}

// A restored job.

void CNarDispatcher::LoadJob(const CXPUUID& identifier)
{
    Reset(identifier);
    m_state = kJobStopped;
    // The folder must exist: loading does not make an empty one for an identifier that has no job.
    MakeJobFolder_(false);
    ReadJobInfo();
    if (m_frameCount == 0)
        Fail();
    CFileSp spec;
    JIF_GetFileSp(&spec);
    // Opened for appending after the replay, so m_jobInfo is set only once ReadJobInfo has cut off
    // a damaged tail and new chunks follow the last good one.
    std::unique_ptr<CFile> file;
    if (PoolCreateOwned(file, spec) != kErrNone || file->Open(CFile::kPermReadWrite) != 0
        || file->SetFilePos(CFile::kPosFromEnd, 0) != 0)
        Fail();
    m_jobInfo = std::move(file);
}

// Reads the job chunk after its tag and length. Everything is checked in local variables first, so
// false leaves the job's members unchanged.
bool CNarDispatcher::ReplayJob_(CFile& file, uint32_t length, uint32_t fileSize)
{
    std::vector<uint8_t> header(kJobHeaderBytes);
    uint8_t record[kMovieRecordBytes];
    uint32_t extra = 0;
    int32_t position = 0;
    if (length < kJobHeaderBytes + kMovieRecordBytes || !ReadExact(file, header.data(), kJobHeaderBytes)
        || !ReadExact(file, record, kMovieRecordBytes) || !ReadU32(file, extra)
        || file.GetFilePos(position) != 0)
        return false;
    // The extra block and the closing tag must be in the file before anything is allocated.
    if (extra != length - kJobHeaderBytes - kMovieRecordBytes || uint64_t(position) + extra + 4 > fileSize)
        return false;
    std::vector<uint8_t> options(extra);
    uint32_t closing = 0;
    if (!ReadExact(file, options.data(), extra) || !ReadU32(file, closing) || closing != kTagJob)
        return false;
    QVMovieRecord movie {};
    if (GetU32(&header[0]) != kJobHeaderBytes || QVLoadMovieRecord(record, sizeof record, movie) != 0
        || header[5 + 258] != 0)
        return false;
    const uint32_t steps = GetU32(&header[264]);
    const uint32_t frames = GetU32(&header[268]);
    const auto start = int32_t(GetU32(&header[272]));
    const auto end = int32_t(GetU32(&header[276]));
    const bool useTiles = header[284] != 0;
    const auto height = int32_t(GetU32(&header[296]));
    const auto width = int32_t(GetU32(&header[300]));
    const uint32_t bytesPerPixel = GetU32(&header[304]);
    // The description must agree with itself before buffers are sized by it. The frame count may
    // be smaller than the range, as a still job has one frame whatever its end. Differences and
    // products are taken in 64 bits, so extreme values fail the test instead of wrapping.
    if (start > end || frames == 0 || int64_t(frames) > int64_t(end) - start + 1 || width <= 0 || height <= 0
        || width > kMaxFrameSide || height > kMaxFrameSide || bytesPerPixel != 4
        || GetU32(&header[308]) != kTileSize || GetU32(&header[312]) != kTileSize
        || movie.image.bytesPerRow != width * 4 || movie.image.rows != height
        || uint64_t(width) * uint64_t(height) * 4 > kMaxFrameBytes)
        return false;
    const uint64_t tiles = uint64_t(RoundUpTiles(width)) * uint64_t(RoundUpTiles(height));
    // The product is in 64 bits, so a count too large for 32 does not match by wrapping round.
    if (steps != (useTiles ? frames * tiles : frames))
        return false;
    m_report = header[4] != 0;
    std::memcpy(m_name, &header[5], kNameBytes - 1);
    m_name[kNameBytes - 1] = '\0';
    m_stepCount = steps;
    m_frameCount = frames;
    m_startFrame = start;
    m_endFrame = end;
    m_formatIndex = int32_t(GetU32(&header[280]));
    m_useTiles = useTiles;
    m_options = std::move(options);
    m_movieRecord = movie;
    // The loaded record has to point at this object's options, so the pointer is taken after the
    // move into m_options.
    m_movieRecord.image.header.optionData = m_options.empty() ? nullptr : m_options.data();
    m_movieRecord.image.header.optionSize = int32_t(m_options.size());
    // Comes last, because it sizes the frame buffer by the record and takes over the start frame,
    // both set above.
    SetGrid_(width, height, int32_t(bytesPerPixel));
    return true;
}

// Checks one chunk and queues its effect in apply instead of carrying it out; false means the
// journal is damaged from here on. The job chunk is the exception and takes effect at once.
bool CNarDispatcher::ReplayChunk_(
    CFile& file, uint32_t tag, uint32_t fileSize, std::vector<std::function<void()>>& apply)
{
    uint32_t length = 0;
    if (!ReadU32(file, length))
        return false;
    // A frame count of 0 stands for no job read yet. It must be 0 when the replay starts; a second
    // job chunk, or a client or step before the first, is damage.
    if (tag == kTagJob)
        return m_frameCount == 0 && ReplayJob_(file, length, fileSize);
    if (m_frameCount == 0)
        return false;
    uint32_t closing = 0;
    if (tag == kTagAddClient || tag == kTagRemoveClient) {
        uint8_t record[CClient::kRecordBytes];
        if (length != CClient::kRecordBytes || !ReadExact(file, record, sizeof record)
            || !ReadU32(file, closing) || closing != tag)
            return false;
        CClient client;
        LoadClientRecord(record, client);
        apply.emplace_back([this, tag, client] {
            if (tag == kTagAddClient)
                PlayAddClient(client);
            else
                PlayRemoveClient(client);
        });
        return true;
    }
    if (tag != kTagAddStep && tag != kTagUpdateStep)
        return false;
    uint8_t bytes[kStepChunkBytes];
    if (length != kStepChunkBytes || !ReadExact(file, bytes, sizeof bytes) || !ReadU32(file, closing)
        || closing != tag)
        return false;
    const auto state = int32_t(GetU32(bytes + 8));
    const CNarStepData data = CNarStepData::LoadHost(bytes + kStepRecordBytes);
    const CNarStepData frame {data.frame, 0, 0, m_height, m_width};
    // The range test relies on kDone being the lowest state and kToDo the highest. The rectangle
    // must lie in its frame, since CopyTileData computes file offsets from it.
    if (state < CNetStep::kDone || state > CNetStep::kToDo || !FrameInJob_(data.frame) || !data.LiesIn(frame))
        return false;
    CNetStep step(bytes + kStepRecordBytes, CNarStepData::kBytes);
    step.SetId(GetU32(bytes));
    step.SetState(state);
    // The step is captured by value, as it runs after this method has returned.
    apply.emplace_back([this, tag, step] {
        if (tag == kTagAddStep)
            PlayAddStep(step);
        else
            PlayUpdateStep(step);
    });
    return true;
}

// A split group is applied at its 'ENGR' only, so that a group cut short changes nothing.
void CNarDispatcher::ReadJobInfo()
{
    CFileSp spec;
    JIF_GetFileSp(&spec);
    CFile file(spec);
    uint32_t fileSize = 0;
    if (file.Open(CFile::kPermReadWrite) != 0 || file.GetSize(fileSize) != 0)
        Fail();
    // The offset just behind the last chunk or closed group that was applied; a damaged journal is
    // cut back to it.
    int32_t lastGood = 0;
    bool inGroup = false;
    bool damaged = false;
    std::vector<std::function<void()>> pending;
    uint32_t tag = 0;
    while (!damaged && ReadU32(file, tag)) {
        if (tag == kTagGroupBegin) {
            // Groups do not nest, so a second begin inside one is damage, as is an end without a
            // begin.
            damaged = inGroup;
            inGroup = true;
        } else if (tag == kTagGroupEnd) {
            damaged = !inGroup;
            inGroup = false;
        } else {
            // A job chunk takes effect immediately and could not be held back until the group's
            // end, so it is not accepted inside one.
            damaged = (inGroup && tag == kTagJob) || !ReplayChunk_(file, tag, fileSize, pending);
        }
        if (damaged || inGroup)
            continue;
        // Outside a group this runs after each chunk, inside one only after its end tag, with all
        // the queued steps in order.
        for (const auto& play : pending)
            play();
        pending.clear();
        if (file.GetFilePos(lastGood) != 0)
            damaged = true;
    }
    int32_t end = 0;
    if (!damaged && !inGroup && file.GetFilePos(end) == 0 && uint32_t(end) == fileSize) {
        if (file.Close() != 0)
            Fail();
        RecountStats();
        return;
    }
    // Cuts the damaged tail so that later chunks follow a good one. If the job chunk ends at 900
    // and a group begins there but is not closed, its queued steps are dropped and the file is cut
    // to 900 bytes.
    const bool cut = file.SetSize(uint32_t(lastGood)) == 0;
    if (file.Close() != 0 || !cut)
        Fail();
}
