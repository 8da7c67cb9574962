// The material preset files that t55docdata writes from its table.
#include "application/materials/material/3dMaterial.h"
#include "application/scene/elements/3dBaseSys.h"
#include "tests/tools/ResToolFixture.h"
#include "tools/docdata/DocData.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Turns material tables into preset files with MakePresetMaterials and checks them. Make takes
// only the folder for its output, because the "file" lines inside the table name the files to
// write. One test reads materials back by number from two such files; the other expects each
// faulty table to be refused with a reason and to leave no A.dat.
class DocDataMaterials : public ResToolTest {
protected:
    bool Make(const std::string& table, std::string& why)
    {
        WriteFile("materials.txt", table);
        return MakePresetMaterials(PathOf("materials.txt"), folder.Path(), why);
    }
};

TEST_F(DocDataMaterials, EveryMaterialReadsBackWithItsConstants)
{
    std::string why;
    // Materials belong to the last "file" line above them: 11 and 12 go to A.dat, 21 to B.dat. The
    // "#" remark must not end up in the name, which reads back as "Red clay" without a trailing
    // blank.
    ASSERT_TRUE(Make("file A.dat\n"
                     "material 11 Red clay # a comment\n"
                     "colour 0 0.5 0.25 0.125\n"
                     "value 8 0.75\n"
                     "material 12 Grey\n"
                     "colour 2 0.2 0.2 0.2\n"
                     "file B.dat\n"
                     "material 21 Only\n"
                     "value 11 0.5\n",
        why))
        << why;
    auto a = OpenRead("A.dat");
    ASSERT_TRUE(a->IsValid());
    C3dBase* read = nullptr;
    ASSERT_EQ(C3dBaseSys::ReadNewObject(a.get(), 11, read, &C3dMaterial::Create), 0);
    auto* clay = static_cast<C3dMaterial*>(read);
    EXPECT_STREQ(clay->Name(), "Red clay");
    EXPECT_EQ(clay->ColorComponent(0).a[0], 0.5f);
    EXPECT_EQ(clay->ColorComponent(0).a[1], 0.25f);
    EXPECT_EQ(clay->ColorComponent(0).a[2], 0.125f);
    EXPECT_EQ(clay->ValueComponent(8).a, 0.75f);
    // The test owns each object it reads, and the same pointer takes the next one, so it is
    // deleted first.
    delete read;
    ASSERT_EQ(C3dBaseSys::ReadNewObject(a.get(), 12, read, &C3dMaterial::Create), 0);
    EXPECT_EQ(static_cast<C3dMaterial*>(read)->ColorComponent(2).a[0], 0.2f);
    delete read;
    auto b = OpenRead("B.dat");
    ASSERT_TRUE(b->IsValid());
    ASSERT_EQ(C3dBaseSys::ReadNewObject(b.get(), 21, read, &C3dMaterial::Create), 0);
    EXPECT_EQ(static_cast<C3dMaterial*>(read)->ValueComponent(11).a, 0.5f);
    delete read;
}

TEST_F(DocDataMaterials, AFaultyTableNamesItsLineAndWritesNothing)
{
    struct SCase {
        const char* table;
        const char* reason;
    };
    // Channels 0 to 4 take a colour and 5 to 11 a value, so colour 5, value 4 and value 12 each
    // lie just outside their range.
    const SCase cases[] = {
        {"", "no file"},
        {"material 1 A\n", "before the first \"file\""},
        {"file A.dat\ncolour 0 1 1 1\n", "before the first \"material\""},
        {"file A.dat\n", "has no material"},
        {"file ../A.dat\nmaterial 1 A\n", "bare file name"},
        {"file A.dat\nmaterial A\n", "takes a number and a name"},
        {"file A.dat\nmaterial 1 A\ncolour 5 1 1 1\n", "line 3: the channel runs from 0 to 4"},
        {"file A.dat\nmaterial 1 A\nvalue 4 1\n", "line 3: the channel runs from 5 to 11"},
        {"file A.dat\nmaterial 1 A\nvalue 12 1\n", "line 3: the channel runs from 5 to 11"},
        {"file A.dat\nmaterial 1 A\ncolour 0 1 1\n", "line 3"},
        {"file A.dat\nmaterial 1 A\nshine 3\n", "unknown keyword \"shine\""},
    };
    for (const SCase& c : cases) {
        std::string why;
        EXPECT_FALSE(Make(c.table, why)) << c.table;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.table << ": " << why;
        // In several cases a valid file and material come before the bad line, so this holds only
        // if nothing is written until the whole table has been accepted.
        EXPECT_FALSE(std::filesystem::exists(PathOf("A.dat"))) << c.table;
    }
}

} // namespace
