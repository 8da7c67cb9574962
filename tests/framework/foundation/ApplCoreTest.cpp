/*
 * Checks the one CApplCore that exists while the tests run, reached through the static pointer
 * appl_. The tests share this object and only query it or let it report. They cover its wiring to
 * the memory pool and the notifications, the texts for error codes, the folders for data files and
 * the ban on copying.
 */
#include "framework/foundation/ApplCore.h"

#include "framework/foundation/ErrorDesc.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/Notification.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

TEST(Appl, TheTestProgramRunsInsideOneValidApplication)
{
    // An ASSERT, because the pointer is dereferenced two lines further on.
    ASSERT_NE(CApplCore::appl_, nullptr);
    EXPECT_TRUE(CApplCore::IsValid());
    CApplCore& appl = *CApplCore::appl_;
    EXPECT_EQ(&appl.MemRecoverCF(), &appl.SoMemRecoverCF());
    EXPECT_EQ(appl.MemRecoverCF().TargetPool(), CMemPool::Data());
    EXPECT_EQ(CMemPool::Data()->RecoveryProc(), &CMemRecover::MemPoolRecv);
    int32_t priority = 0;
    // The application is registered under its own address, which serves as the subscriber's key.
    ASSERT_TRUE(appl.NotificationCF().GetSubscriberPriority(reinterpret_cast<intptr_t>(&appl), priority));
    EXPECT_EQ(priority, CApplCore::kErrorsPriority);
    EXPECT_EQ(appl.SpoolEnv(), nullptr);
    EXPECT_EQ(appl.ResEnv(), nullptr);
    EXPECT_EQ(appl.FragmentSys(), nullptr);
    EXPECT_TRUE(appl.ShowMenuBar());
}

TEST(Appl, ToldCodesAreShownUnlessSilent)
{
    CApplCore& appl = *CApplCore::appl_;
    testing::internal::CaptureStderr();
    appl.Tell(int32_t(9));
    appl.Tell(int32_t(24));
    appl.Tell(int32_t(0));
    appl.Tell("other_", 9, 0);
    appl.Tell(int32_t(-44));
    // The five calls leave exactly two lines, so the comparison also proves the others silent.
    // Code 24 has a text, as the next test shows, yet it is not printed here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "There is not enough memory for this; nothing was changed.\n"
        "Something went wrong (error -44); nothing was changed.\n");
}

TEST(Appl, ErrorTextsComeFromTheBuiltInTable)
{
    char text[128];
    EXPECT_STREQ(PelixErrorDesc_(110, text, sizeof text),
        "The code fragments could not be linked (no default system); nothing was changed.");
    EXPECT_STREQ(PelixErrorDesc_(-43, text, sizeof text), "A file was not found; nothing was changed.");
    EXPECT_STREQ(
        PelixErrorDesc_(24, text, sizeof text), "Something went wrong (error 24); nothing was changed.");
    EXPECT_STREQ(
        PelixErrorDesc_(-121, text, sizeof text), "Something went wrong (error -121); nothing was changed.");
    char small[12];
    // Twelve bytes hold eleven characters and the terminator, so the text is cut but still ends
    // properly.
    EXPECT_STREQ(PelixErrorDesc_(1, small, sizeof small), "The command");
}

TEST(Appl, DataFilesLieInTheDataFolderBesideTheProgram)
{
    // The expected folder comes from the running program's path on Linux, so the result does not
    // depend on the working directory.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    CFileSp data;
    ASSERT_EQ(CApplCore::appl_->ResolveDataRelative("system.dat", data), 0);
    EXPECT_EQ(std::string(data.Name()), program + "/data/system.dat");
    CFileSp tarmos;
    ASSERT_EQ(CApplCore::appl_->ResolveTarmosRelative("a.dat", tarmos), 0);
    EXPECT_EQ(std::string(tarmos.Name()), program + "/vandros/a.dat");
}

TEST(Appl, CopyingTheApplicationEndsTheProgram)
{
    // EXPECT_EXIT runs the copy in a child process, so the shared application here survives; exit
    // code and message on stderr must both match.
    EXPECT_EXIT({ CApplCore copy(*CApplCore::appl_); }, testing::ExitedWithCode(1),
        "CAppl: illegal copy constructor");
}
