/*
 * Checks what closing the library does with the chosen picture, and also its status line and
 * Control-Z. An opener that gave a title is answered with a message carrying the picture's size;
 * without a title, Ok puts the picture into the selected materials as one undo step. The closing
 * fixture listens for those answers through Listen, which stores them in the fixture's heard list
 * by way of a global pointer. The title is forgotten after Ok or Cancel, so each opening has to
 * name its opener anew.
 */
#include "tests/application/materiallab/PictTexturesFixture.h"

#include "application/editing/MaterialAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/primitives/3dSquare.h"
#include "tests/support/ListenFirst.h"

#include <algorithm>
#include <cmath>

namespace {

// What the library's answer to an opener carried.
struct SAnswer {
    // The name is the opener's title sent back, and size holds the picture's width in x and its
    // height in y, or (0, 0) when there was no picture.
    std::string name;
    C2iVector size;
};
std::vector<SAnswer>* gHeard = nullptr;

int32_t Listen(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto* message = dynamic_cast<const CUIMessage*>(parms);
    if (gHeard != nullptr && message != nullptr && std::strcmp(message->m_group, CPictTextures::kGroup) == 0)
        gHeard->push_back({message->m_name, message->m_point1});
    return 0;
}

} // namespace

class PictTexturesClosing : public PictTexturesTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the listener is registered with its cf. TearDown
        // goes the other way: the listener is removed before gHeard is cleared and before the base
        // fixture is taken down.
        PictTexturesTest::SetUp();
        gHeard = &heard;
        ASSERT_TRUE(sdltest::ListenFirst(cf, intptr_t(this), &Listen));
    }
    void TearDown() override
    {
        cf.RemoveTarget(intptr_t(this));
        gHeard = nullptr;
        PictTexturesTest::TearDown();
    }
    // A sphere of the scene with a default material, in the document's tables.
    C3dObject* Sphere(const char* name)
    {
        C3dObject* object = Make<C3dSphere>(name);
        if (object != nullptr && object->Material() == nullptr)
            object->SetMaterial(C3dMaterial::CreateDefault());
        // The tables are rebuilt so that the document knows the new object before Select adds it.
        // This is an EXPECT because an ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return object;
    }
    void Select(std::initializer_list<C3dObject*> objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    static CPictTexture* PictureIn(const C3dMaterial& material, int32_t channel)
    {
        // The cast makes the answer null both for a channel without a texture and for one holding
        // another kind of texture.
        return dynamic_cast<CPictTexture*>(material.ChannelTexture(channel, 0));
    }

    std::vector<SAnswer> heard;
};

TEST_F(PictTexturesClosing, CancelForgetsTheOpenerSoTheMenusOkGoesToTheSelection)
{
    C3dCImage* picture = AddPicture(30, 20, 0xFF806040u);
    C3dObject* sphere = Sphere("ball");
    Select({sphere});
    OpenLibrary("mat comp");
    EXPECT_EQ(Send("cancel"), kErrNone);
    EXPECT_FALSE(library->Visible());
    EXPECT_EQ(library->Result(), kErrCancelled);
    EXPECT_EQ(library->Title(), nullptr);
    EXPECT_EQ(CPictTextures::CurrentPicture(), picture);
    // The menu's opening: no opener told, the picture goes into the selection.
    ASSERT_EQ(library->Prepare(nullptr), 0);
    // Had Cancel left the title "mat comp" in place, this Ok would answer that opener and the
    // sphere would stay without the picture. The empty heard list and the sphere's texture check
    // both halves.
    library->EnterModality(0);
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(library->Result(), 0);
    EXPECT_TRUE(heard.empty());
    CPictTexture* given = PictureIn(*sphere->Material(), C3dMaterial::kDiffuseColor);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->Picture(), picture);
}

TEST_F(PictTexturesClosing, OkTellsATaggedOpenerThePicturesSize)
{
    AddPicture(30, 20, 0xFF806040u);
    OpenLibrary("mat comp");
    EXPECT_EQ(Send("ok"), kUITaken);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "mat comp");
    EXPECT_EQ(heard[0].size.x, 30);
    EXPECT_EQ(heard[0].size.y, 20);
    EXPECT_EQ(library->Title(), nullptr);
}

TEST_F(PictTexturesClosing, OkPutsOnePictureIntoEverySelectedMaterialAsOneUndoStep)
{
    C3dCImage* picture = AddPicture(16, 16, 0xFF204060u);
    C3dObject* a = Sphere("a");
    C3dObject* b = Sphere("b");
    Select({a, b});
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    OpenLibrary();
    EXPECT_EQ(Send("ok"), kUITaken);
    for (C3dObject* object : {a, b}) {
        SCOPED_TRACE(object->Name());
        const C3dMaterial& material = *object->Material();
        CPictTexture* texture = PictureIn(material, C3dMaterial::kDiffuseColor);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Picture(), picture);
        // The three channels of one material share a single texture object. Between the two
        // materials the textures differ, checked after the loop, while both show the same picture.
        for (const int32_t channel :
            {C3dMaterial::kDiffuseColor, C3dMaterial::kAmbientColor, C3dMaterial::kTrans}) {
            EXPECT_EQ(PictureIn(material, channel), texture) << channel;
            EXPECT_EQ(material.Component(channel).mode, CPictTextures::kPictureMode) << channel;
        }
        EXPECT_NE(material.Flags() & CPictTextures::kPictureMaterialFlag, 0u);
    }
    EXPECT_NE(PictureIn(*a->Material(), 0), PictureIn(*b->Material(), 0));
    const auto* action = dynamic_cast<const CMaterialAction*>(Doc().UndoRing().TopAction());
    ASSERT_NE(action, nullptr);
    EXPECT_NE(static_cast<const CUndoableAction*>(action), before);
    EXPECT_EQ(action->Count(), 2u);
    // One Undo must clear both spheres, which is what the single action with a count of 2
    // promises.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    for (C3dObject* object : {a, b})
        EXPECT_EQ(PictureIn(*object->Material(), C3dMaterial::kDiffuseColor), nullptr) << object->Name();
}

TEST_F(PictTexturesClosing, OkWithoutAPictureLeavesTheMaterialsAndTheUndoRingAlone)
{
    C3dObject* a = Sphere("a");
    // The mode is set beforehand to a value that Ok with a picture would replace by kPictureMode,
    // so the unchanged mode below shows that the material was not touched.
    a->Material()->Component(C3dMaterial::kDiffuseColor).mode = C3dMaterial::kModeTexture;
    Select({a});
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    OpenLibrary();
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(Doc().UndoRing().TopAction(), before);
    EXPECT_EQ(a->Material()->Component(C3dMaterial::kDiffuseColor).mode, C3dMaterial::kModeTexture);
    // A tagged opener is told (0, 0).
    OpenLibrary("edit light");
    EXPECT_EQ(Send("ok"), kUITaken);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].size.x, 0);
    EXPECT_EQ(heard[0].size.y, 0);
}

TEST_F(PictTexturesClosing, TheCreatePalettesPictureMakesASquareOfThePicturesAspect)
{
    AddPicture(200, 100, 0xFF406080u);
    const uint32_t objects = Doc().ObjectSystem()->Count();
    CUIMessage ask(CUIMessage::kCommand, "2d pict", "", "create palette", 0);
    EXPECT_EQ(window->HandleUIMessage(ask), kUITaken);
    ASSERT_TRUE(library->Visible());
    EXPECT_STREQ(library->Title(), "doc window");
    EXPECT_EQ(Doc().ObjectSystem()->Count(), objects);
    EXPECT_EQ(Send("ok"), kUITaken);
    ASSERT_EQ(Doc().ObjectSystem()->Count(), objects + 1);
    uint32_t index = 0;
    auto* square = dynamic_cast<C3dSquare*>(Doc().Selection().Next(index));
    ASSERT_NE(square, nullptr);
    // Its two sides, from the own matrix's rows and the shape's extent: 4 by 2.
    const C34Matrix& own = square->Placement().OwnMatrix();
    const C3dVector extent = square->ShapeBox().Extent();
    const double e[3] = {extent.x, extent.y, extent.z};
    std::vector<double> sides;
    // A side's length is the length of the matrix row times the shape's extent on that axis. The
    // flat square has no extent on one axis, so that side is dropped and two remain. Dividing the
    // longer by the shorter makes their order irrelevant: 4 / 2 = 2, as 200 / 100.
    for (int r = 0; r < 3; ++r) {
        const double side = std::sqrt(own.m[r * 3] * own.m[r * 3] + own.m[r * 3 + 1] * own.m[r * 3 + 1]
                                + own.m[r * 3 + 2] * own.m[r * 3 + 2])
            * e[r];
        if (side > 1e-9)
            sides.push_back(side);
    }
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_NEAR(std::max(sides[0], sides[1]) / std::min(sides[0], sides[1]), 2.0, 1e-9);
    // The square took the picture through the template material.
    CPictTexture* texture = PictureIn(*square->Material(), C3dMaterial::kDiffuseColor);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Picture(), List()[0].picture);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(Doc().ObjectSystem()->Count(), objects);
}

TEST_F(PictTexturesTest, TheStatusLineCountsThePictures)
{
    AddPictures(1);
    OpenLibrary();
    auto* status = dynamic_cast<CTxElement*>(Find("status text"));
    ASSERT_NE(status, nullptr);
    library->UpdateStatusText(nullptr);
    EXPECT_STREQ(status->TxString(), "1 picture");
    AddPictures(2);
    library->UpdateStatusText(nullptr);
    EXPECT_STREQ(status->TxString(), "3 pictures");
    library->UpdateStatusText("Rename the chosen picture");
    EXPECT_STREQ(status->TxString(), "Rename the chosen picture");
}

TEST_F(PictTexturesTest, ControlZUndoesOnlyWhileTheLibraryIsOnTop)
{
    C3dCImage* picture = AddPicture(4, 4, 0xFF102030u);
    OpenLibrary();
    // The filter negates red, green and blue and keeps alpha, so 0xFF102030 becomes 0xFFEFDFCF:
    // 0xFF - 0x10 = 0xEF, and so on. This gives Control-Z a visible change to undo.
    CPictTextures::SetFilter([](CImage* source, CImage* result) {
        return result->CopyIVs(source) && result->NegateIVsRGB() ? kErrNone : kErrMemory;
    });
    ASSERT_EQ(Send("total plugin"), kErrNone);
    ASSERT_EQ(Pixel(picture, 0, 0), 0xFFEFDFCFu);
    const auto controlZ = [&] {
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        CPlatformData data;
        data.SetWindow(library->DestWindow());
        data.SetMessage(CPlatformData::kKeyDown);
        data.SetWParam('Z');
        data.SetMessage0('Z');
        data.SetMessage1('Z');
        const int32_t r = library->HandleKeyDown(&data);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        return r;
    };
    // The confirmation dialog above the library: the key does nothing.
    ASSERT_EQ(Send("pict white"), kUITaken);
    ASSERT_TRUE(remove->Visible());
    // HandleKeyDown answers kErrNone whether or not it undid anything, so only the pixel tells the
    // two cases apart. Once the dialog has left modality and is hidden, the same key restores
    // 0x102030.
    EXPECT_EQ(controlZ(), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFFEFDFCFu);
    static_cast<void>(remove->LeaveModality());
    remove->Hide();
    EXPECT_EQ(controlZ(), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF102030u);
}
