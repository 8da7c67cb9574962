// Image elements set up from their "imel" records: the numbers and switches, the image from a
// resource, the indexed image's entry, the blank image, malformed records and the registry.
#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "tests/framework/elements/ImTxResources.h"
#include "tests/framework/elements/KindSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using probes::CSpoolScope;

namespace {

// The number after elem, imel or an image kind is the record number a test asks for. Pairs 1 to 6
// are well formed. Records 7, 8 and 10 are spelled out word by word with "record", which lets them
// be malformed, and element 9 has no imel record at all. The pictures named by the png lines are
// those Build writes.
const char* const kImages = R"(
elem 1 plain
    location 0 0 30 40
    flags 0x3
end
imel 1 plain
    image 2
    origin 3 4
    originmap 0.25 0.5
    layer 2
    shadowoffset 5 6
    shadowblur 7
    shadowopacity 0.5
    shadowlayer 3
    glowoffset 1 2
    glowblur 8
    glowopacity 0.25
    glowcolour FF00FF00
    glowlayer 4
    opacity 2.0
    opacitytest 200
    flags 0
end

ImageIV32ARGB 2 own
    png red.png
end
elem 2 own
    location 0 0 30 40
    flags 0x3
end
imel 2 own
    image 99
    flags 0x31
end

ImageIV32ARGB 3 green
    png green.png
end
ImageIV32ARGB 4 blue
    png blue.png
end
ixim 5 list
    0 shared id 3
    1 shared id 4
end
elem 3 indexed
    flags 0x3
end
imel 3 indexed
    iximage 5
    index 1
    flags 0x4800
end
elem 4 "entry alone"
    flags 0x3
end
imel 4 "entry alone"
    iximage 5
    index 1
    flags 0x4000
end

elem 5 blank
    location 0 0 30 40
    flags 0x3
end
imel 5 blank
    opacity -1.0
    flags 0x8000
end
elem 6 "blank alpha"
    location 0 0 30 40
    flags 0x3
end
imel 6 "blank alpha"
    flags 0x8100
end

elem 7 short
end
record imel 7 short
    fourcc imel
    fourcc 0100
    zero 192
end
elem 8 version
end
record imel 8 version
    fourcc imel
    fourcc 0101
    zero 204
end
elem 9 "no imel"
    location 0 0 5 5
end
elem 10 unterminated
end
record imel 10 unterminated
    fourcc imel
    fourcc 0100
    zero 16
    i32be 0
    hex 4141414141414141414141414141414141414141414141414141414141414141
    zero 148
    u32be 3
end
)";

class ImElementResources : public testing::Test {
protected:
    // The pictures go into the scratch folder before the manifest is built, because its png lines
    // refer to them by name. They differ in colour and size, so a test can tell from the pixels
    // and the area which record an image came from.
    std::unique_ptr<CResourceEnv> Build()
    {
        files.Png("red.png", 10, 6, 0xFFFF0000u);
        files.Png("green.png", 4, 4, 0xFF00FF00u);
        files.Png("blue.png", 5, 5, 0xFF0000FFu);
        return files.Build(kImages);
    }

    static std::unique_ptr<CImElement> Create(CResourceEnv* env, int32_t number, int32_t expected = kErrNone)
    {
        // The pointer starts as a non-null dummy, so the null check after an expected failure
        // proves that CreateFromRes cleared it rather than left it alone.
        CImElement* e = reinterpret_cast<CImElement*>(1);
        EXPECT_EQ(CImElement::CreateFromRes(e, env, number), expected) << number;
        if (expected != kErrNone) {
            EXPECT_EQ(e, nullptr);
        }
        // The caller owns the element. After an expected failure the pointer is null and the
        // result is empty.
        return std::unique_ptr<CImElement>(e);
    }

    // Declared before the files, so it is set up first and torn down last, after the files and
    // after whatever the test body made.
    CSpoolScope spool;
    imtx::CResourceFiles files;
};

} // namespace

TEST_F(ImElementResources, AllFlagsClearSetTheNumbersAndNoImage)
{
    auto env = Build();
    auto e = Create(env.get(), 1);
    ASSERT_NE(e, nullptr);
    // The record names image 2, which exists in the file, but its flags are 0, so the number alone
    // brings no image.
    EXPECT_EQ(e->Image(), nullptr);
    // The offsets, layers and blur radii in the record nearly all differ, so a value read from a
    // neighbouring field would show up here.
    EXPECT_EQ(e->ImLogicalOrigin(), C2iVector(3, 4));
    EXPECT_EQ(e->ImLogicalOriginMap(), C2Vector(0.25f, 0.5f));
    EXPECT_EQ(e->ImLayer(), 2u);
    EXPECT_EQ(e->ImShadowData().Offset(), C2iVector(5, 6));
    EXPECT_EQ(e->ImShadowData().BlurRadius(), 7u);
    EXPECT_EQ(e->ImShadowData().Opacity(), 0.5f);
    EXPECT_EQ(e->ImShadowLayer(), 3u);
    EXPECT_EQ(e->ImGlowData().Offset(), C2iVector(1, 2));
    EXPECT_EQ(e->ImGlowData().BlurRadius(), 8u);
    EXPECT_EQ(e->ImGlowData().Opacity(), 0.25f);
    EXPECT_EQ(e->ImGlowColor().Get(), 0xFF00FF00u);
    EXPECT_EQ(e->ImGlowLayer(), 4u);
    // An opacity of 2.0 reads as 1.0; every switch is off, auto destroy too.
    EXPECT_EQ(e->ImOpacity(), 1.0f);
    EXPECT_EQ(e->ImOpacityTest(), 200);
    EXPECT_FALSE(e->ImHasShadow());
    EXPECT_FALSE(e->ImHasGlow());
    EXPECT_FALSE(e->ImUseAlpha());
    EXPECT_FALSE(e->ImAutoDestroy());
    EXPECT_FALSE(e->ImFit());
}

TEST_F(ImElementResources, TheOwnReferenceTakesTheImageOfTheRecordsNumber)
{
    auto env = Build();
    auto e = Create(env.get(), 2);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->Image(), nullptr);
    // The record says image 99, which the manifest does not define, so the picture can only have
    // been found under the record's own number, 2. CiRect runs top, left, bottom, right, so
    // red.png, 10 wide and 6 high, gives (0, 0, 6, 10).
    EXPECT_EQ(e->Image()->TotalArea(), CiRect(0, 0, 6, 10));
    EXPECT_EQ(kinds::At(*e->Image(), 3, 3), 0xFFFF0000u);
    EXPECT_TRUE(e->ImAutoDestroy());
}

TEST_F(ImElementResources, TheIndexedImagesCurrentEntryShowsOnlyWithItsIndexedImage)
{
    auto env = Build();
    auto e = Create(env.get(), 3);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->IxImage(), nullptr);
    EXPECT_EQ(e->IxImage()->Index(), 1u);
    ASSERT_NE(e->Image(), nullptr);
    // The same pointer, not an equal copy: the element shows the image that the indexed image
    // holds.
    EXPECT_EQ(e->Image(), e->IxImage()->Image());
    // Index 1 of list 5 is shared id 4, the blue picture.
    EXPECT_EQ(kinds::At(*e->Image(), 2, 2), 0xFF0000FFu);
    // Another entry, then the indexed image goes: its images go with it, the element keeps none.
    EXPECT_EQ(e->SetImage(uint32_t(0), 1, 1, 1, 0), 0);
    // Index 0 is shared id 3, the green picture. The uint32_t cast in the call picks the overload
    // that takes an index; a bare 0 could also be read as a null image pointer.
    EXPECT_EQ(kinds::At(*e->Image(), 2, 2), 0xFF00FF00u);
    EXPECT_EQ(e->SetIxImage(nullptr, 1), 0);
    EXPECT_EQ(e->Image(), nullptr);
    // The uint8_t casts pick the overload that names no entry and relies on the current one. With
    // the indexed image gone there is no entry to show, so the call answers kErrStatus.
    EXPECT_EQ(e->SetImage(uint8_t(1), uint8_t(1), uint8_t(1), uint8_t(0)), kErrStatus);

    // Record 4 has the same list and index as record 3, but its flags are 0x4000 instead of
    // 0x4800. Asking for the entry without the indexed image leaves both pointers null, and setup
    // still succeeds.
    auto alone = Create(env.get(), 4);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->IxImage(), nullptr);
    EXPECT_EQ(alone->Image(), nullptr);
}

TEST_F(ImElementResources, ABlankImageTakesTheElementsSize)
{
    auto env = Build();
    auto e = Create(env.get(), 5);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->Image(), nullptr);
    EXPECT_EQ(e->Image()->TotalArea(), CiRect(0, 0, 30, 40));
    // With 30 rows and 40 columns, (39, 29) is the bottom right pixel, so the fill reaches the far
    // corner. It is opaque black.
    EXPECT_EQ(kinds::At(*e->Image(), 39, 29), 0xFF000000u);
    // The record's -1.0 is clamped to the lower end, as 2.0 in record 1 is to the upper.
    EXPECT_EQ(e->ImOpacity(), 0.0f);
    auto alpha = Create(env.get(), 6);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(alpha->Image(), nullptr);
    EXPECT_EQ(alpha->Image()->TotalArea(), CiRect(0, 0, 30, 40));
    // The size is the same, but flags 0x8100 must not leave the opaque black that 0x8000 gives.
    EXPECT_NE(kinds::At(*alpha->Image(), 39, 29), 0xFF000000u);
}

TEST_F(ImElementResources, MalformedRecordsAreRefused)
{
    auto env = Build();
    // Record 7 is 4 + 4 + 192 = 200 bytes, 12 short of the 212 that record 8 has. Record 8 has the
    // full length and is refused for its second word, 0101 where the well-formed header has 0100.
    Create(env.get(), 7, kErrInvalidFormat);
    Create(env.get(), 8, kErrInvalidFormat);
    // A name that fills its field is cut at 31 characters: no such image, and nothing half made.
    CImElement* e = reinterpret_cast<CImElement*>(1);
    // The name field is 32 bytes with no zero among them. Any error will do here; what matters is
    // that the reading stops inside the field and the dummy pointer comes back null.
    EXPECT_NE(CImElement::CreateFromRes(e, env.get(), 10), kErrNone);
    EXPECT_EQ(e, nullptr);
    // An element the setup failed for keeps what it had.
    CImElement kept(CElemCreate(CiRect(0, 0, 5, 5), 1, 1, 0));
    EXPECT_EQ(kept.SetupFromRes(env.get(), 8, nullptr), kErrInvalidFormat);
    // Apart from its two header words record 8 is all zeros, so an opacity copied before the
    // refusal would read 0.0 here instead of 1.0.
    EXPECT_EQ(kept.ImOpacity(), 1.0f);
}

TEST_F(ImElementResources, TheRegistryAnswersOnlyForImel)
{
    auto env = Build();
    // Sends one construction request through the registry. The request record travels as an
    // integer in the third entry parameter, and whoever answers leaves the element and the result
    // in it. When nobody answers, the result is -1, which keeps "not my kind" apart from a failed
    // construction.
    const auto request = [&](const char* kind, int32_t number, CElement*& made) {
        char entry[80] = {};
        // At most 15 characters are copied into a zeroed buffer, so the kind stays terminated.
        std::strncpy(entry, kind, 15);
        CConstructR record(env.get(), entry, number, nullptr, 0, nullptr);
        const CCFEntryParms parms(0, 0, intptr_t(&record));
        const int32_t answered = CElRegistry::Registry().Execute(&parms);
        made = record.Element();
        return answered != 0 ? record.Result() : -1;
    };
    CElement* made = nullptr;
    // "imelX" begins with the right four letters, so a registry that compared just those would
    // wrongly answer.
    EXPECT_EQ(request("imelX", 9, made), -1);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(request("imel", 9, made), kErrNone);
    // Takes ownership before the next assertion can leave the test.
    std::unique_ptr<CElement> owner(made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Identity(), CImElement::kImelCode);
    // Element 9 has no imel record, yet it is created without error: the opacity is the default
    // 1.0 and the location comes from the elem record.
    EXPECT_EQ(static_cast<CImElement*>(made)->ImOpacity(), 1.0f);
    EXPECT_EQ(made->Location(), CiRect(0, 0, 5, 5));
}
