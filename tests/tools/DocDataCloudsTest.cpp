// The cloud-texture file that t55docdata writes from its table.
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/tools/ResToolFixture.h"
#include "tools/docdata/DocData.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Runs cloud tables through MakeCloudTextures and checks the result. Make saves a table text and
// converts it to Clouds.dat, and Read loads one texture back from that file by name, so a Make has
// to succeed before Read can find anything. One test compares the loaded fields with the table's
// numbers; the other runs faulty tables over a good file and expects that file to survive.
class DocDataClouds : public ResToolTest {
protected:
    bool Make(const std::string& table, std::string& why)
    {
        WriteFile("clouds.txt", table);
        return MakeCloudTextures(PathOf("clouds.txt"), PathOf("Clouds.dat"), why);
    }
    // The pointer starts as null and a failed read only records a failure, so callers test the
    // result before using it. The cast is unchecked and rests on asking for the C3dTexture class
    // tag. The caller owns the texture.
    std::unique_ptr<C3dTexture> Read(const char* name)
    {
        auto file = OpenRead("Clouds.dat");
        CBaseTexture* read = nullptr;
        EXPECT_EQ(ReadTextureByKind(C3dTexture::kClassTag, name, file.get(), read), kErrNone) << name;
        return std::unique_ptr<C3dTexture>(static_cast<C3dTexture*>(read));
    }
};

// The noise of component 2 sits at the top of its ranges (type 49, dimension 2, mode 12, 9
// octaves), while the one in "Low clouds" has zero for dimension, mode and octaves, so both ends
// of the packing are covered.
constexpr const char* kTwoTextures = "texture 1001 High clouds\n"
                                     "components 2\n"
                                     "outputs 1\n"
                                     "blend 2 0\n"
                                     "turbulence 6 1 1 2 120 5 6 60 61 62\n"
                                     "noise 1 9 1 1 2 15 0 40 160 40 12\n"
                                     "filter 1 12 3 2.5 -0.75\n"
                                     "noise 2 49 2 12 9 -10 0 160 400 160 0\n"
                                     "scale 2 2 2\n"
                                     "texture 1002 Low clouds\n"
                                     "components 1\n"
                                     "outputs 1\n"
                                     "noise 1 5 0 0 0 0 0 1 1 1 0\n";

// The readable parts of a noise become the code the texture reads: dimension in bits 0-1, type in
// bits 2-7, mode times 10 plus octaves from bit 8.
TEST_F(DocDataClouds, TheNoisePartsPackIntoTheTexturesCodes)
{
    std::string why;
    ASSERT_TRUE(Make(kTwoTextures, why)) << why;
    const std::unique_ptr<C3dTexture> high = Read("High clouds");
    ASSERT_NE(high, nullptr);
    const C3dTexture::SData& h = high->Data();
    EXPECT_EQ(h.count, 2);
    EXPECT_EQ(h.blendMode2, 2);
    // Mode 1 with 2 octaves gives 1 * 10 + 2 = 12, so the code is 3072 + 24 + 1 = 3097.
    EXPECT_EQ(h.turbulence.m_Code, (12 << 8) + (6 << 2) + 1);
    EXPECT_EQ(h.turbulence.m_Amount, 120.0f);
    EXPECT_EQ(h.turbulence.m_AngleA, 5.0f);
    EXPECT_EQ(h.turbulence.m_Scale[2], 62.0f);
    EXPECT_EQ(h.components[0].noiseCode, (12 << 8) + (9 << 2) + 1);
    EXPECT_EQ(h.components[0].scale[1], 160.0f);
    EXPECT_EQ(h.components[0].outputMask, CTextureComponent::kOutputValue);
    EXPECT_EQ(h.components[0].filter.type, 12);
    EXPECT_EQ(h.components[0].filter.count, 3);
    EXPECT_EQ(h.components[0].filter.a, 2.5f);
    EXPECT_EQ(h.components[0].filter.b, -0.75f);
    EXPECT_EQ(h.components[1].noiseCode, (129 << 8) + (49 << 2) + 2);
    // The table has no filter line for component 2, and its type then reads as 0.
    EXPECT_EQ(h.components[1].filter.type, 0);
    const std::unique_ptr<C3dTexture> low = Read("Low clouds");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->Data().components[0].noiseCode, 5 << 2);
}

TEST_F(DocDataClouds, AFaultyTableNamesItsLineAndKeepsTheFileThatWasThere)
{
    std::string why;
    ASSERT_TRUE(Make(kTwoTextures, why)) << why;
    const auto before = std::filesystem::file_size(PathOf("Clouds.dat"));
    struct SCase {
        const char* table;
        const char* reason;
    };
    // The range cases go one past the limit, such as type 50 where 49 is the last. The turbulence
    // and filter cases are each one number short.
    const SCase cases[] = {
        {"", "no texture"},
        {"components 1\n", "before the first \"texture\""},
        {"texture 1 A\ncomponents 4\n", "line 2: a texture has 1 to 3 components"},
        {"texture 1 A\nnoise 4 6 1 1 0 0 0 1 1 1 0\n", "line 2: component numbers run from 1 to 3"},
        {"texture 1 A\nnoise 1 50 1 1 0 0 0 1 1 1 0\n", "line 2: the noise type runs from 0 to 49"},
        {"texture 1 A\nnoise 1 6 3 1 0 0 0 1 1 1 0\n", "line 2: the dimension runs from 0 to 2"},
        {"texture 1 A\nnoise 1 6 1 13 0 0 0 1 1 1 0\n", "line 2: the mode runs from 0 to 12"},
        {"texture 1 A\nnoise 1 6 1 1 10 0 0 1 1 1 0\n", "line 2: the octave count runs from 0 to 9"},
        {"texture 1 A\nnoise 1 6.5 1 1 0 0 0 1 1 1 0\n", "line 2: the noise type"},
        {"texture 1 A\nturbulence 6 1 1 2 120 0 0 60 60\n", "line 2"},
        {"texture 1 A\nfilter 1 12 0 2\n", "line 2"},
        {"texture 1 A\nhaze 3\n", "unknown keyword \"haze\""},
    };
    for (const SCase& c : cases) {
        EXPECT_FALSE(Make(c.table, why)) << c.table;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.table << ": " << why;
        // The size is taken again after every failure; file_size throws if the file is gone.
        EXPECT_EQ(std::filesystem::file_size(PathOf("Clouds.dat")), before) << c.table;
    }
    // An equal size does not prove equal content, so a texture is loaded once more at the end.
    EXPECT_NE(Read("High clouds"), nullptr);
}

} // namespace
