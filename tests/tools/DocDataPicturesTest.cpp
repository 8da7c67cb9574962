// The picture store that t55docdata adds to a resource file from its table.
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "tests/tools/ResToolFixture.h"
#include "tools/docdata/DocData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// Adds pictures from a table to a resource file that already holds something. SetUp builds
// file.dat with a text list before each test, and AddPictureStore then works on that file in
// place. A good table must leave both the picture and the texts readable; a faulty one must leave
// every byte as it was, which Bytes lets the test compare.
class DocDataPictures : public ResToolTest {
protected:
    void SetUp() override
    {
        ResToolTest::SetUp();
        std::string error;
        ASSERT_TRUE(Build("ixtx 1 \"texts\"\n0 \"kept\"\nend\n", error, "file.dat")) << error;
    }
    std::string Bytes() const
    {
        std::ifstream in(PathOf("file.dat"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DocDataPictures, ThePicturesReadBackBesideWhatTheFileHeld)
{
    // A picture 4 pixels wide and 2 high with squares of 2: columns 0 and 1 have the first colour,
    // columns 2 and 3 the second.
    WriteFile("pictures.txt", "checker 128 Check 4 2 2 00102030 00405060\n");
    std::string why;
    ASSERT_TRUE(AddPictureStore(PathOf("pictures.txt"), PathOf("file.dat"), why)) << why;
    auto env = OpenRead("file.dat");
    ASSERT_TRUE(env->IsValid());
    CPictTexture::CImageList list;
    ASSERT_EQ(list.ReadImage(env.get(), CResRef(C3dImResRef::kResType, 128)), 0);
    ASSERT_EQ(list.Count(), 1u);
    C3dCImage* picture = list[0].picture;
    EXPECT_STREQ(picture->PictureName(), "Check");
    {
        // The pixels are read inside this scope, so the hold ends before DropAll lets the pictures
        // go.
        CHolder hold(picture);
        EXPECT_EQ(picture->At(0, 0)->Get(), 0x00102030u);
        EXPECT_EQ(picture->At(2, 0)->Get(), 0x00405060u);
        EXPECT_EQ(picture->At(3, 1)->Get(), 0x00405060u);
    }
    list.DropAll();
    // What the file held stays.
    CIxText texts(*env, "texts", CIxText::kNoIndex);
    EXPECT_EQ(texts.Result(), 0);
}

TEST_F(DocDataPictures, AFaultyTableLeavesTheFileAsItWas)
{
    const std::string before = Bytes();
    // In order: a missing second colour, a colour that is not hexadecimal, a zero size and an
    // unknown keyword.
    for (const char* table :
        {"checker 128 Check 4 2 2 00102030\n", "checker 128 Check 4 2 2 GG102030 00405060\n",
            "checker 128 Check 0 2 2 00102030 00405060\n", "square 128 Check 4 2 2 00102030 00405060\n"}) {
        WriteFile("pictures.txt", table);
        std::string why;
        EXPECT_FALSE(AddPictureStore(PathOf("pictures.txt"), PathOf("file.dat"), why)) << table;
        EXPECT_NE(why.find("line 1"), std::string::npos) << why;
        EXPECT_EQ(Bytes(), before);
    }
}

} // namespace
