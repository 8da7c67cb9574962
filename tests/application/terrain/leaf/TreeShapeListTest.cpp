/*
 * Writes a tree-shape list to a preset file, reads it back in both byte orders and checks that a
 * cut file and a path outside the folder are refused. The fixture resolves the file's path before
 * the test and removes the file afterwards, while Bytes and Store let the test alter the raw
 * contents between a write and a read. The file is 8 header bytes, an order word and a count,
 * followed by 88 bytes for each entry.
 */
#include "application/terrain/leaf/TreeShapeList.h"

#include "application/terrain/leaf/PresetPath.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/support/PoolFailures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A tree-shape list file of its own in the presets folder, removed at the end.
class TreeShapeListFile : public testing::Test {
protected:
    void SetUp() override
    {
        name = "tree shape test " + std::to_string(getpid());
        CFileSp spec;
        ASSERT_EQ(ResolvePresetPath(name.c_str(), spec), kErrNone);
        path = spec.Name();
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::remove(path);
    }
    // Runs after a failed assertion too, so the file does not stay behind in the presets folder.
    void TearDown() override { std::filesystem::remove(path); }

    std::vector<char> Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Store(const std::vector<char>& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the next read opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

    std::string name;
    std::filesystem::path path;
};

} // namespace

TEST_F(TreeShapeListFile, EntriesRoundTripInBothByteOrders)
{
    CTreeShapeList list;
    pool_failures::CSetUpScope setUp;
    for (int i = 0; i < 2; ++i) {
        auto* entry = new STreeShapeEntry;
        std::snprintf(entry->m_Name, sizeof entry->m_Name, "Shape %d", i);
        // An entry has twelve coordinates, 96 bytes as doubles, but takes 88 bytes in the file
        // with its name. The reader therefore has to restore some of them itself, and the points
        // here keep to values it can restore, such as z = 0.
        entry->m_Points[0] = {0, 0.1 * i, 0};
        entry->m_Points[1] = {0.5, 0.25, 0};
        entry->m_Points[2] = {0.75 - 0.1 * i, 0.5, 0};
        entry->m_Points[3] = {0, 1, 0};
        ASSERT_TRUE(list.Append(entry));
    }
    ASSERT_EQ(list.WriteFile(name.c_str()), 0);
    setUp.End();
    std::vector<char> bytes = Bytes();
    ASSERT_EQ(bytes.size(), 8u + 88 * 2);

    // The same file from the other byte order: the order word reads 0x01000000.
    std::vector<char> swapped = bytes;
    auto flip = [&](size_t at, size_t width) { std::reverse(&swapped[at], &swapped[at] + width); };
    flip(0, 4);
    flip(4, 4);
    // Six doubles fill the first 48 bytes of an entry; the other 40 are left alone because they
    // hold text.
    for (size_t e = 0; e < 2; ++e)
        for (size_t k = 0; k < 6; ++k)
            flip(8 + 88 * e + 8 * k, 8);
    for (const bool other : {false, true}) {
        SCOPED_TRACE(other ? "other byte order" : "own byte order");
        Store(other ? swapped : bytes);
        CTreeShapeList back;
        ASSERT_EQ(ReadTreeShapeListFile(name.c_str(), back), 0);
        ASSERT_EQ(back.Count(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_STREQ(back.Entry(i).m_Name, list.Entry(i).m_Name);
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(back.Entry(i).m_Points[p], list.Entry(i).m_Points[p]) << i << " " << p;
        }
    }

    // A count that does not fit the file is refused.
    bytes.resize(8 + 88);
    Store(bytes);
    CTreeShapeList cut;
    EXPECT_EQ(ReadTreeShapeListFile(name.c_str(), cut), kErrDamaged);
    EXPECT_EQ(cut.Count(), 0u);
    CTreeShapeList refused;
    EXPECT_EQ(ReadTreeShapeListFile("../x", refused), kErrInvalidPath);
}
