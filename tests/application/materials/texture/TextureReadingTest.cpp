/*
 * Checks how stored textures are found again, by kind and name or by kind and number, and how the
 * scene factory table makes texture objects. The fixture writes procedural textures into a
 * resource file and gives them different mapping kinds, 5 and 12, so a test can tell from the kind
 * which entry was loaded. The readers hand back a raw pointer that the test must delete, and a
 * failed read must leave that pointer null.
 */
#include "application/materials/texture/3dTexture.h"
#include "application/materials/texture/BaseTexture.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/Random.h"
#include "tests/application/materials/texture/TextureFixtures.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr uint32_t kProcedural = FourCharCode("qvtx");
constexpr uint32_t kPicture = FourCharCode("pctx");

class TextureReading : public TextureStoreTest {
protected:
    // Stores a procedural texture under number and name, its mapping kind telling it apart.
    void StoreTexture(int32_t number, const char* name, uint32_t kind)
    {
        std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
        ASSERT_NE(texture, nullptr);
        texture->SetName(name);
        texture->SetMapping({kind, 0});
        texture->SetResourceId(number);
        auto out = EmptyBlock(env.get());
        ASSERT_EQ(texture->WriteResource(env.get(), *out), 0);
        // The entry is found by the element's name.
        CResRef reference(C3dTexture::kResTypeName, number);
        // The reference carries type, number and name together, so the name lands on the entry
        // just written under that number.
        ASSERT_EQ(reference.SetName(name), 0);
        ASSERT_TRUE(env->SetResEntryName(reference));
    }
};

} // namespace

TEST_F(TextureReading, ByKindFindsTheNamedTexture)
{
    StoreTexture(4, "granite", 5);
    StoreTexture(9, "slate", 12);
    CBaseTexture* texture = nullptr;
    ASSERT_EQ(ReadTextureByKind(kProcedural, "slate", env.get(), texture), 0);
    ASSERT_NE(texture, nullptr);
    // Ownership is taken here because the failing calls below set texture to null, which would
    // lose the object.
    std::unique_ptr<CBaseTexture> owned(texture);
    EXPECT_EQ(texture->ClassTag(), kProcedural);
    EXPECT_STREQ(texture->Name(), "slate");
    EXPECT_EQ(texture->Mapping().kind, 12u);

    // The name exists but the kind does not match. The pointer still holds the slate texture
    // before this call, so the null check proves that a failure clears it.
    EXPECT_EQ(ReadTextureByKind(FourCharCode("txtr"), "slate", env.get(), texture), kErrNotFound);
    EXPECT_EQ(texture, nullptr);
    EXPECT_NE(ReadTextureByKind(kProcedural, "no such texture", env.get(), texture), 0);
    EXPECT_EQ(texture, nullptr);
    // No picture texture is stored under the name.
    EXPECT_NE(ReadTextureByKind(kPicture, "slate", env.get(), texture), 0);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureReading, FromTableReadsTheNumberOrARandomEntry)
{
    CBaseTexture* texture = nullptr;
    // The selector keeps the address of texture, so later reads through the same selector land in
    // this local. Number -1 asks for a random entry of the kind.
    STextureSelector selector {kProcedural, -1, env.get(), &texture};
    // Nothing to choose from.
    EXPECT_EQ(ReadTextureFromTable(selector), kErrNotFound);
    EXPECT_EQ(texture, nullptr);

    StoreTexture(4, "granite", 5);
    StoreTexture(9, "slate", 12);
    selector.number = 9;
    ASSERT_EQ(ReadTextureFromTable(selector), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Mapping().kind, 12u);
    delete texture;

    std::set<uint32_t> seen;
    selector.number = -1;
    // If both entries are equally likely, 64 draws miss one of them with a chance of about 2 to
    // the power -63, so the test is stable without a fixed seed.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(ReadTextureFromTable(selector), 0);
        ASSERT_NE(texture, nullptr);
        seen.insert(texture->Mapping().kind);
        delete texture;
    }
    EXPECT_EQ(seen, (std::set<uint32_t> {5, 12}));

    // An unknown number is an error and does not fall back to a random entry.
    selector.number = 77;
    EXPECT_NE(ReadTextureFromTable(selector), 0);
    EXPECT_EQ(texture, nullptr);
    selector.kind = FourCharCode("xxxx");
    selector.number = 9;
    EXPECT_EQ(ReadTextureFromTable(selector), kErrNotFound);
    EXPECT_EQ(texture, nullptr);
}

TEST(TextureFactories, TheObjectSystemMakesProceduralTextures)
{
    const SSceneFactory* row = SceneFactoryRow(C3dBase::kFamTexture, kProcedural);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->resTypeName, "C3dTexture");
    ASSERT_NE(row->newProc, nullptr);
    std::unique_ptr<C3dBase> made(row->newProc());
    // The cast proves the concrete class behind the base pointer; made keeps the ownership.
    auto* texture = dynamic_cast<C3dTexture*>(made.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Scale().x, 0.51);
    ASSERT_NE(SceneFactoryRow(C3dBase::kFamTexture, kPicture), nullptr);
    EXPECT_STREQ(SceneFactoryRow(C3dBase::kFamTexture, kPicture)->resTypeName, "CPictTexture");
}
