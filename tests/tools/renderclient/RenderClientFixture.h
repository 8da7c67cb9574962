// What the render client's tests share: the scene environment the client's renderer needs (a spool
// environment, a picture list, the families and the program's system texts), the built default
// scene opened in a renderer, and sessions whose connections are local pairs the test
// holds the server's ends of.
#pragma once

#include "application/netrender/NarStepData.h"
#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetSocket.h"
#include "application/scene/document/FamilyTable.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tools/renderclient/ClientOptions.h"
#include "tools/renderclient/ClientSession.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class RenderClientTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        m_previousSpool = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
        m_pictures.emplace();
        CFamilyTable::ResetDefaults();
        m_system = std::make_unique<CResourceEnv>(
            CFileSp((std::string(T55_BINARY_DIR) + "/bin/data/system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(m_system->IsValid());
        m_resources.emplace(m_system.get());
        options.workFolder = folder.Path();
        options.messages = nullptr;
        CTimer::SetClock(TestClock);
        gTestStep = 0;
    }
    void TearDown() override
    {
        stop = true;
        session.reset();
        renderer.reset();
        m_resources.reset();
        m_system.reset();
        m_pictures.reset();
        CApplCore::appl_->SetSpoolEnv(m_previousSpool);
        NetTest::TearDown();
    }

    static std::string DefaultScene() { return std::string(T55_BINARY_DIR) + "/bin/data/Default.qv5"; }
    void OpenDefaultScene()
    {
        ASSERT_EQ(renderer->Open(DefaultScene().c_str()), kErrNone);
        ASSERT_GE(renderer->Width(), 16);
        ASSERT_GE(renderer->Height(), 40);
    }
    // A session over two local pairs; the test writes commands to command and reads the
    // notifications from notification. Its waits end once stop is set.
    void OpenSession()
    {
        CNetSocket ownNotification;
        CNetSocket ownCommand;
        ASSERT_TRUE(CNetSocket::MakePair(notification, ownNotification));
        ASSERT_TRUE(CNetSocket::MakePair(command, ownCommand));
        ownNotification.SetStopFlag(&stop);
        ownCommand.SetStopFlag(&stop);
        session = std::make_unique<CClientSession>(
            options, *renderer, steps, std::move(ownNotification), std::move(ownCommand));
    }
    void Command(uint32_t code)
    {
        command.WriteU32(code);
        command.WriteU32(net::kProtocol);
    }
    void Step(const CNarStepData& step)
    {
        uint8_t bytes[CNarStepData::kBytes];
        step.StoreWire(bytes);
        command.WriteU32(sizeof bytes);
        command.SendBlock(bytes, sizeof bytes);
    }
    // Serves until the condition holds or the session ends, for at most a minute.
    template<typename Condition> bool ServeUntil(Condition condition)
    {
        return Eventually([&] { return condition() || !session->Serve(); }) && condition();
    }
    // The next notification's code once one has come; 0 when the session ended first.
    uint32_t NextNotification()
    {
        ServeUntil([&] { return notification.HasData(); });
        if (!notification.HasData())
            return 0;
        const uint32_t code = notification.ReadU32();
        EXPECT_EQ(notification.ReadU32(), net::kProtocol);
        return code;
    }

    ScratchFolder folder;
    SClientOptions options;
    std::unique_ptr<CNarTileRenderer> renderer = std::make_unique<CNarTileRenderer>();
    std::atomic<bool> stop {false};
    int32_t steps = 0;
    CNetSocket notification;
    CNetSocket command;
    std::unique_ptr<CClientSession> session;

private:
    std::unique_ptr<CSpoolEnv> m_spool = std::make_unique<CSpoolEnv>();
    CSpoolEnv* m_previousSpool = nullptr;
    std::optional<PictureListGuard> m_pictures;
    std::unique_ptr<CResourceEnv> m_system;
    std::optional<CApplResEnv> m_resources;
};
