// The network render palettes on their built interface files over a render server of the test's
// own: the settings palette, the job manager and the purge dialog, set up, with helpers that make
// jobs in the server (prepared render jobs or bare ones in a given state), clients in a job, keys,
// clicks and the pixels of a palette's window.
#pragma once

#include "application/netrender/NarMovieOutput.h"
#include "application/netrender/NarServer.h"
#include "application/netrender/NetRender.h"
#include "application/netrender/NetRenderManager.h"
#include "application/netrender/NetRenderPurgeJobs.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/MainThreadQueue.h"
#include "application/ui/UIMessage.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A render job whose state a test sets; without a prepared source it has no pixels.
class CTestRenderJob : public CNarDispatcher {
public:
    using CNarDispatcher::CNarDispatcher;
    void ForceState(int32_t state) { m_state = state; }
    void SetName(const char* name) { std::snprintf(m_name, sizeof m_name, "%s", name); }
};

// Writes no movie; it keeps the frame numbers and the first byte of each frame it is given.
class CNoMovieOutput : public INarMovieOutput {
public:
    int32_t Begin(QVMovieRecord&, int32_t) override { return 0; }
    int32_t Frame(QVMovieRecord& record, int32_t) override
    {
        const auto* pixels = static_cast<const uint8_t*>(record.image.pixels);
        frames.emplace_back(record.frameNumber, pixels != nullptr ? pixels[0] : 0);
        return 0;
    }
    int32_t Finish(QVMovieRecord&, int32_t) override { return 0; }
    void End() override { }

    std::vector<std::pair<int32_t, uint8_t>> frames;
};

class NetPalettesTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        NetStartup();
        config.stateFolder = state.Path().c_str();
        config.bindAddress = Loopback(1);
        CNetConfig::Set(config);
        ResetPrefsBlock();
        server = std::make_unique<CNarServer>(queue, &cf, output);
        ASSERT_EQ(CResourceEnv::CreateData(settingsFile, "netrender.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(managerFile, "netrendermgr.dat", CFile::kPermRead), 0);
        settings = std::make_unique<CNetRender>(&cf, settingsFile);
        settings->SetServer(server.get());
        ASSERT_EQ(settings->EnsureSetUp(), 0);
        purge = std::make_unique<CNetRenderPurgeJobs>(&cf, managerFile);
        purge->SetServer(server.get());
        ASSERT_EQ(purge->EnsureSetUp(), 0);
        manager = std::make_unique<CNetRenderManager>(&cf, managerFile);
        manager->SetServer(server.get());
        ASSERT_EQ(manager->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        queue.Deliver();
        purge.reset();
        manager.reset();
        settings.reset();
        server.reset();
        queue.Deliver();
        delete managerFile;
        delete settingsFile;
        managerFile = settingsFile = nullptr;
        ResetPrefsBlock();
        CTimer::SetClock(nullptr);
        CNetConfig::Restore();
        NetCleanup();
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }

    static SNarMovieSettings MovieSettings()
    {
        SNarMovieSettings movie;
        movie.unitsPerRow = 64;
        movie.rows = 48;
        movie.bytesPerRow = 256;
        std::snprintf(movie.m_movieRecord.image.header.text1, QV_TEXT_SIZE, "/tmp/out.mov");
        return movie;
    }
    static int32_t SaveScene(const CFileSp& file)
    {
        std::ofstream(file.Name()) << "scene";
        return 0;
    }
    // The server's next job, prepared from a document and made the current job.
    CNarDispatcher* StartJob()
    {
        server->StartNetworkJob(CFileSp((state.Path() + "/Hills.t55").c_str()), MovieSettings(), SaveScene);
        return server->CurrentJob();
    }
    // A bare job in the server's list, in that state (not new, so nothing is written for it).
    CTestRenderJob* AddJob(const char* name, int32_t jobState)
    {
        auto* job = new CTestRenderJob(server.get(), output);
        CXPUUID identifier;
        std::memset(static_cast<void*>(&identifier), ++m_jobs, sizeof identifier);
        job->Reset(identifier);
        job->SetName(name);
        job->ForceState(jobState == CNetJobDispatcher::kJobNew ? CNetJobDispatcher::kJobStopped : jobState);
        server->Start();
        server->AddJob(job);
        job->ForceState(jobState);
        job->ReleaseRef();
        return job;
    }
    // Clients 127.0.0.<first> onwards, named "client <n>", in that availability.
    static void AddClients(CNetJobDispatcher* job, int count, int first = 20, int32_t availability = 3)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "client " + std::to_string(i + 1);
            job->AddClient(Loopback(first + i), availability, name.c_str());
        }
    }
    static CUIMessage Command(const char* name, const char* group)
    {
        return CUIMessage(CUIMessage::kCommand, name, "", group, 0);
    }
    // A key message as the window layer delivers it to the canvas (Message0 the key code).
    static int32_t Key(CUIHostCanvas& canvas, uint32_t key)
    {
        CPlatformData data;
        data.SetWindow(canvas.DestWindow());
        data.SetMessage(CPlatformData::kKeyDown);
        data.SetWParam(key);
        data.SetMessage0(key);
        data.SetMessage1(key);
        return canvas.HandleKeyDown(&data);
    }
    // A left click at a point of the canvas's window, dispatched.
    static void Click(CUIHostCanvas& canvas, const C2iVector& at)
    {
        sdltest::PushMotion(canvas.DestWindow(), at.x, at.y);
        sdltest::PushButton(canvas.DestWindow(), 1, true, at.x, at.y);
        sdltest::PushButton(canvas.DestWindow(), 1, false, at.x, at.y);
        for (int i = 0; i < 4; ++i)
            CPlatform::Appl()->Dispatch();
    }
    // The window point of a cell's middle in a list.
    static C2iVector CellPoint(const CListContainer& list, int32_t column, int32_t row)
    {
        const CiRect cell = list.CellRect(column, row);
        const CiRect area = list.Container()->Location();
        return C2iVector(area.left + (cell.left + cell.right) / 2, area.top + (cell.top + cell.bottom) / 2);
    }
    // The window point one pixel inside a cell's top-left corner, where no text reaches.
    static C2iVector CellCorner(const CListContainer& list, int32_t column, int32_t row)
    {
        const CiRect cell = list.CellRect(column, row);
        const CiRect area = list.Container()->Location();
        return C2iVector(area.left + cell.left + 1, area.top + cell.top + 1);
    }
    static uint32_t Shown(CUIHostCanvas& canvas, const C2iVector& at)
    {
        return px::WinSurface(canvas.DestWindow())->Pixel(at.x, at.y);
    }

    ScratchFolder state;
    CNetConfig config;
    CMainThreadQueue queue;
    std::shared_ptr<CNoMovieOutput> recorder = std::make_shared<CNoMovieOutput>();
    std::shared_ptr<INarMovieOutput> output = recorder;
    std::unique_ptr<CNarServer> server;
    CResourceEnv* settingsFile = nullptr;
    CResourceEnv* managerFile = nullptr;
    std::unique_ptr<CNetRender> settings;
    std::unique_ptr<CNetRenderManager> manager;
    std::unique_ptr<CNetRenderPurgeJobs> purge;

private:
    int m_jobs = 0;
};
