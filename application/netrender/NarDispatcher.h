// A network render job: the document saved as the job's source scene, its frames split into tiles of
// 100 x 100 pixels or kept whole, the clients' results checked and written into one frame file per
// frame, and a journal ("jobinfo") from which an unfinished job is rebuilt after a restart. When every
// step is done the frame files go through the movie output and the job's files are deleted.
//
// The job's files live in a folder of its own under "Temp" of the network state folder, named by the
// first 30 hexadecimal digits of the job's identifier. Numbers exchanged with clients are big-endian,
// numbers in the job's files little-endian. Every failure of a file, of the output or of the
// identifier is netfragprocjob_runtime_error "error"; a result or split that does not fit its step is
// "invalid step size". The overrides run on the threads the base describes; the base's semaphore keeps
// results and journal writes one at a time.
#pragma once

#include "application/netrender/NarMovieSettings.h"
#include "application/netrender/NarStepData.h"
#include "application/netrender/NetJobDispatcher.h"
#include "application/netrender/NetJobInfo.h"
#include "application/render/RenderStats.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class INarMovieOutput;

// What the job list shows of a render job.
struct CNarJobInfo : CNetJobInfo {
    CRenderStats* stats = nullptr;
    uint32_t pixels = 0;
};

// What a job tells its owner; the server passes it on to the interface (copies only: the job may be
// gone when the message is delivered).
class INarJobEvents {
public:
    virtual ~INarJobEvents() = default;
    virtual void JobStateChanged(bool clientsChanged) = 0;
    // The output was written; with report the render report is to be shown with these statistics and
    // this title; the job's index record is to be freed and the output file opened.
    virtual void JobDone(const CXPUUID& identifier, const CRenderStats& stats, const char* title, bool report,
        const CFileSp& output)
        = 0;
    // Writing the output begins (busy pointer) and ends (arrow).
    virtual void JobBusy(bool busy) = 0;
};

class CNarDispatcher : public CNetJobDispatcher {
public:
    static constexpr int32_t kTileSize = 100;
    static constexpr const char* kTempFolder = "Temp";
    static constexpr const char* kSourceName = "source.qv5";
    static constexpr const char* kJobInfoName = "jobinfo";
    static constexpr uint32_t kJobHeaderBytes = 316;
    static constexpr uint32_t kMovieRecordBytes = QV_STORED_MOVIE_RECORD_SIZE;
    // The largest frame a journal may describe.
    static constexpr int32_t kMaxFrameSide = 32768;
    static constexpr uint32_t kMaxFrameBytes = 1u << 30;

    // The process-wide default of the tile split, set by the network render palette.
    static void SetDefaultUseTiles(bool useTiles);
    static bool DefaultUseTiles();

    CNarDispatcher(INarJobEvents* events, std::shared_ptr<INarMovieOutput> output);

    // A new job from the current document: saveSource writes the document into the file given (and
    // gives the document its own file back), 0 for success.
    void PrepareSource(const CFileSp& documentFile, const SNarMovieSettings& settings,
        const std::function<int32_t(const CFileSp&)>& saveSource);
    // Rebuilds an unfinished job from its folder; the job is stopped.
    void LoadJob(const CXPUUID& identifier);
    void TakeMovieSettings(const SNarMovieSettings& settings);
    void SetUseTiles(bool useTiles);
    // The job's steps, tile after tile and frame after frame; Run makes them when the job has none.
    void CreateSteps();
    CNarJobInfo GetRenderInfo();
    // Writes the output again from the frame files and opens it; the opening's result.
    [[nodiscard]] int32_t ShowResult(const std::function<int32_t(const CFileSp&)>& openFile);
    void WriteMovie(bool keepStats);
    // The frame loop of WriteMovie; a frame whose file is missing or short comes out mid-grey.
    void WriteMovieFrames(bool keepStats);
    void CopyTileData(const CNetStep& step, const uint8_t* tileData);
    void ReadJobInfo();
    void DeleteJobInfo();
    void RecountStats();
    void JIF_GetFileSp(CFileSp* fileSp) const;

    // Facts of the job.
    bool UseTiles() const { return m_useTiles; }
    uint32_t FrameCount() const { return m_frameCount; }
    uint32_t JobStepCount() const { return m_stepCount; }
    int32_t StartFrame() const { return m_startFrame; }
    int32_t EndFrame() const { return m_endFrame; }
    uint32_t TilesPerFrame() const { return m_tilesPerFrame; }
    const CRenderStats& Stats() const { return m_stats; }
    uint32_t TotalSeconds() const { return m_totalSeconds; }
    const QVMovieRecord& MovieRecord() const { return m_movieRecord; }
    const char* JobFolder() const { return m_jobFolder.Name(); }
    // The frame file of a position in the job, from 1.
    CFileSp FrameFile(uint32_t position) const;
    // The job folder's name for an identifier: its first 30 lower-case hexadecimal digits.
    static std::string FolderName(const CXPUUID& identifier);

    // Overrides.
    void SetRunning(bool running) override;
    void GetSourceData(const void*& data, uint32_t& size) override;
    void GetStepData(const CNetStep& step, const void*& data, uint32_t& size) override;
    void HandleStepResultData(CNetStep& step, const void* data, uint32_t size) override;
    void HandleStepProgressData(CNetStep& step, const void* data, uint32_t size) override;
    void HandleStepSplittedData(CNetStep& step, const void* stepData, uint32_t stepSize, const void* addData,
        uint32_t addSize) override;
    void OnJobDone() override;
    void OnJobRemoved() override;
    void OnStateChanged(bool clientsChanged) override;
    void ReservedHook(int32_t, int32_t, int32_t, int32_t, int32_t) override { }
    void OnJobAdded() override;
    void OnClientAdded(const CClient& client) override;
    void OnClientRemoved(const CClient& client) override;
    void OnStepAdded(const CNetStep& step) override;
    void OnStepDone(const CNetStep& step) override;
    void OnSplitBegin() override;
    void OnSplitEnd() override;
    // The statistics and the tile's pixels, exactly.
    uint32_t ResultBytesAtMost(const CNetStep& step) override;
    void Run() override;

protected:
    ~CNarDispatcher() override;

private:
    void MakeJobFolder_(bool create);
    void SetGrid_(int32_t width, int32_t height, int32_t bytesPerPixel);
    void AllocateFrameBuffer_();
    void AppendChunk_(uint32_t tag, const std::vector<uint8_t>& payload);
    void AppendTag_(uint32_t tag);
    void Append_(const std::vector<uint8_t>& bytes);
    void AppendStep_(uint32_t tag, const CNetStep& step);
    void AppendClient_(uint32_t tag, const CClient& client);
    std::vector<uint8_t> JobChunk_() const;
    // One chunk of the journal at the file's position; false for a damaged or unknown one.
    bool ReplayChunk_(
        CFile& file, uint32_t tag, uint32_t fileSize, std::vector<std::function<void()>>& apply);
    bool ReplayJob_(CFile& file, uint32_t length, uint32_t fileSize);
    CNarStepData StepOf_(const CNetStep& step) const;
    bool FrameInJob_(int32_t frame) const;

    uint8_t m_wire[CNarStepData::kBytes] = {};
    CRenderStats m_stats;
    CTimer m_timer;
    uint32_t m_totalSeconds = 0;
    CFileSp m_sourceFile;
    std::vector<uint8_t> m_source;
    std::mutex m_sourceLock;
    bool m_sourceRead = false;
    int32_t m_formatIndex = 0;
    QVMovieRecord m_movieRecord {};
    std::vector<uint8_t> m_options;
    int32_t m_startFrame = 0;
    int32_t m_endFrame = 0;
    uint32_t m_stepCount = 0;
    uint32_t m_frameCount = 0;
    bool m_report = false;
    bool m_useTiles;
    INarJobEvents* m_events;
    CFileSp m_jobFolder;
    std::unique_ptr<CFile> m_jobInfo;
    uint32_t m_tilesPerFrame = 1;
    int32_t m_height = 0;
    int32_t m_width = 0;
    uint32_t m_bytesPerPixel = 4;
    int32_t m_tileWidth = kTileSize;
    int32_t m_tileHeight = kTileSize;
    int32_t m_tilesDown = 0;
    int32_t m_tilesAcross = 0;
    std::vector<uint8_t> m_frameBuffer;
    std::shared_ptr<INarMovieOutput> m_output;
};
