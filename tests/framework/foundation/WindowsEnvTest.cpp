/*
 * Checks the system facts that CWindowsEnv reports and its list of resource modules. The list is
 * static and shared by the tests, with six places, so a test that adds a module removes it before
 * it ends. Modules are told apart by address, so a module must outlive its registration.
 */
#include "framework/foundation/WindowsEnv.h"
#include "framework/foundation/MultiProcessor.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(WindowsEnv, RecordsTheSystemAtLoad)
{
    EXPECT_EQ(CWindowsEnv::OSType(), CWindowsEnv::kOSNTFamily);
    // The low byte of the version word is the major version.
    EXPECT_EQ(CWindowsEnv::OSGetVersion() & 0xFFu, CWindowsEnv::OSMajorVersion());
    EXPECT_GT(CWindowsEnv::OSMajorVersion(), 0);
    EXPECT_EQ(std::strncmp(CWindowsEnv::OSDescription(), "Linux", 5), 0) << CWindowsEnv::OSDescription();
    EXPECT_EQ(CWindowsEnv::AllocMethod(), CWindowsEnv::kAllocHeap);
    EXPECT_GE(CWindowsEnv::NumberProcessors(), 1);
    EXPECT_EQ(CMultiProcessor::GetNumberOfProcessors(), CWindowsEnv::NumberProcessors());
    EXPECT_EQ(CWindowsEnv::OSScreenDepth(), 24u);
    EXPECT_GT(CWindowsEnv::PhysicalMemory(), 16u << 20);
}

TEST(WindowsEnv, ApplicationFolderHoldsTheRunningProgram)
{
    const std::string folder = CWindowsEnv::ApplicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Holds when the test program runs from the bin folder of the build tree.
    EXPECT_EQ(folder, std::string(T55_BINARY_DIR) + "/bin/");
}

TEST(WindowsEnv, TypeOfVersionWord)
{
    struct Row {
        uint32_t version;
        CWindowsEnv::EOSType type;
    };
    // A clear top bit means the NT family. With it set, the low byte decides: 3 gives kOS32s, 4
    // and 5 give kOS95Family. The second byte, 0x0A in two rows, changes nothing.
    for (const Row& r : {Row {0x00000004u, CWindowsEnv::kOSNTFamily},
             Row {0x00000A06u, CWindowsEnv::kOSNTFamily}, Row {0x80000003u, CWindowsEnv::kOS32s},
             Row {0x80000004u, CWindowsEnv::kOS95Family}, Row {0x80000A05u, CWindowsEnv::kOS95Family}})
        EXPECT_EQ(CWindowsEnv::TypeOfVersion(r.version), r.type) << std::hex << r.version;
}

TEST(WindowsEnv, MemoryCheckRefusesWhatNoMachineHas)
{
    EXPECT_TRUE(CWindowsEnv::CheckAvailWindowsMemeory(1u << 20));
    EXPECT_FALSE(CWindowsEnv::CheckAvailWindowsMemeory(uint64_t(1) << 62));
}

namespace {

const char kA[] = "from a";
const char kB[] = "from b";
// Both modules hold CURS 107, so the data returned shows which was searched first; BITMAP 1 is in
// this one alone.
const SResEntry kEntriesA[] = {{"CURS", 107, kA, sizeof kA}, {"BITMAP", 1, kA, sizeof kA}};
const SResEntry kEntriesB[] = {{"CURS", 107, kB, sizeof kB}};
const SResModule kModuleA = {kEntriesA, 2};
const SResModule kModuleB = {kEntriesB, 1};

} // namespace

TEST(WindowsEnv, ModulesRegisteredLaterAreSearchedFirst)
{
    ASSERT_EQ(CWindowsEnv::AddResReference(&kModuleA), 1);
    // Adding a registered module again is refused with 0.
    EXPECT_EQ(CWindowsEnv::AddResReference(&kModuleA), 0);
    ASSERT_EQ(CWindowsEnv::AddResReference(&kModuleB), 1);
    // Compares addresses: the lookup returns the module's own data.
    EXPECT_EQ(CWindowsEnv::GetResource("CURS", 107), kB);
    EXPECT_EQ(CWindowsEnv::GetResource("BITMAP", 1), kA);
    EXPECT_EQ(CWindowsEnv::GetResourceSize("BITMAP", 1), sizeof kA);
    EXPECT_EQ(CWindowsEnv::GetResource("BITMAP", 2), nullptr);
    EXPECT_EQ(CWindowsEnv::GetResourceSize("CURS", 108), 0u);

    EXPECT_EQ(CWindowsEnv::RemoveResReference(&kModuleB), 1);
    EXPECT_EQ(CWindowsEnv::RemoveResReference(&kModuleB), 0);
    // With the later module gone, the earlier entry shows through again.
    EXPECT_EQ(CWindowsEnv::GetResource("CURS", 107), kA);
    EXPECT_EQ(CWindowsEnv::RemoveResReference(&kModuleA), 1);
    EXPECT_EQ(CWindowsEnv::GetResource("CURS", 107), nullptr);
}

TEST(WindowsEnv, CursorsAreFoundByNumberOrByNumberName)
{
    static const char kArrow[] = "arrow";
    static const SResEntry kCursors[] = {{CWindowsEnv::kCursorResourceType, 128, kArrow, sizeof kArrow}};
    static const SResModule kModule = {kCursors, 1};
    ASSERT_EQ(CWindowsEnv::AddResReference(&kModule), 1);
    EXPECT_EQ(CWindowsEnv::GetCursorResource(128), kArrow);
    EXPECT_EQ(CWindowsEnv::GetCursorResource("#128"), kArrow);
    // Refused here are a number with no entry, the cursor's content used as a name, a bare #, a
    // number followed by a letter, and a number too large for 32 bits.
    for (const char* name : {"#129", "arrow", "#", "#12a", "#99999999999", ""})
        EXPECT_EQ(CWindowsEnv::GetCursorResource(name), nullptr) << name;
    EXPECT_EQ(CWindowsEnv::GetCursorResource(nullptr), nullptr);
    CWindowsEnv::RemoveResReference(&kModule);
    EXPECT_EQ(CWindowsEnv::GetCursorResource(128), nullptr);
}

TEST(WindowsEnv, SixModulesAtMost)
{
    // The library's own module takes the first slot.
    SResModule extra[6] = {};
    int taken = 0;
    // The six modules are equally empty but have different addresses, so they do not count as
    // duplicates. Five fit beside the library's own.
    for (SResModule& m : extra)
        taken += CWindowsEnv::AddResReference(&m);
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(CWindowsEnv::AddResReference(&kModuleA), 0);
    for (SResModule& m : extra)
        CWindowsEnv::RemoveResReference(&m);
    // The removals freed the places, so a module refused just before is now accepted.
    EXPECT_EQ(CWindowsEnv::AddResReference(&kModuleA), 1);
    CWindowsEnv::RemoveResReference(&kModuleA);
}
