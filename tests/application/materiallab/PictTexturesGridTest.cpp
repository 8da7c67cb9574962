/*
 * Checks the picture library's grid: how a picture is fitted and drawn into a cell, which pictures
 * the cells show, and how scrolling, dragging and pressing change that. A typical test fills the
 * list through AddPicture or AddPictures, opens or prepares the library, acts through its methods,
 * Send or Click, and then reads back pixels, names, the offset and the current picture. A
 * picture's place in the list is the scroll offset plus its cell's index, and the offset moves in
 * tens, ten being one row.
 */
#include "tests/application/materiallab/PictTexturesFixture.h"

#include "framework/imaging/ImCreation.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/SpoolEnv.h"

namespace {

// One row of the fitting table. CiRect takes top, left, bottom, right, so CiRect(0, 0, 300, 100)
// is 300 high and 100 wide; fitted is in the same coordinates as cell.
struct SFitCase {
    CiRect cell;
    CiRect picture;
    CiRect fitted;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in SFitCase's
// namespace; without it PrintToString falls back to dumping the struct's bytes.
void PrintTo(const SFitCase& c, std::ostream* os)
{
    *os << "picture " << c.picture.Width() << " x " << c.picture.Height() << " into " << c.cell.Width()
        << " x " << c.cell.Height();
}

} // namespace

TEST(PictTexturesFit, ThePictureKeepsItsProportionsCentredInTheCell)
{
    // In the first row the width is 64 * 100 / 300 = 21 in whole pixels, which leaves 43 to share:
    // 22 on the left, 21 on the right. In the last, a band 32 high in a cell 64 high starts at 10
    // + (64 - 32) / 2 = 26.
    const SFitCase cases[] = {
        // A tall picture: full height, centred across.
        {CiRect(0, 0, 64, 64), CiRect(0, 0, 300, 100), CiRect(0, 22, 64, 43)},
        // A square one fills the cell.
        {CiRect(0, 0, 64, 64), CiRect(0, 0, 8, 8), CiRect(0, 0, 64, 64)},
        // A wide one: full width, bands above and below.
        {CiRect(0, 0, 200, 200), CiRect(0, 0, 100, 200), CiRect(50, 0, 150, 200)},
        // An offset cell keeps its offset.
        {CiRect(10, 20, 74, 84), CiRect(0, 0, 32, 64), CiRect(26, 20, 58, 84)},
    };
    for (const SFitCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        const CiRect r = CPictTextures::FitRect(c.cell, c.picture);
        EXPECT_EQ(r.top, c.fitted.top);
        EXPECT_EQ(r.left, c.fitted.left);
        EXPECT_EQ(r.bottom, c.fitted.bottom);
        EXPECT_EQ(r.right, c.fitted.right);
    }
}

TEST_F(PictTexturesTest, TheCheckerboardAndTheGreyPlanesHoldTheirPixels)
{
    CImage* board = library->Checkerboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Pixel(board, 3, 12), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(board, 3, 3), 0x00C0C0C0u);
    EXPECT_EQ(Pixel(board, 12, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(board, 12, 12), 0x00C0C0C0u);
    // Tiled, only the colour is copied.
    CSpoolEnv* spool = CApplCore::appl_->SpoolEnv();
    CImage target(CImCreation(spool, 40, 40));
    // The fill gives the target an alpha of 0x7F, which neither of the board's colours has, so a
    // copied alpha would show. With a repeat of 16 pixels (3, 28) falls on the board's (3, 12),
    // white, and (19, 35) on (3, 3), grey.
    ASSERT_TRUE(target.SetIVs(0x7F000000u));
    CPictTextures::TileCheckerboard(board, &target);
    EXPECT_EQ(Pixel(&target, 3, 28), 0x7FFFFFFFu);
    EXPECT_EQ(Pixel(&target, 19, 35), 0x7FC0C0C0u);
    // Alpha to grey and back.
    CImage picture(CImCreation(spool, 8, 8));
    ASSERT_TRUE(picture.SetIVs(0x80112233u));
    ASSERT_EQ(CPictTextures::AlphaToGrey(&picture, &target), 0);
    EXPECT_EQ(Pixel(&target, 5, 5), 0x00808080u);
    // Only the red byte is set, so the alpha of 0x40 expected below can't be an average of the
    // three channels, which would be 0x15. The picture's colour 0x112233 has to survive.
    ASSERT_TRUE(target.SetIVs(0x00400000u));
    ASSERT_EQ(CPictTextures::GreyToAlpha(&target, &picture), 0);
    EXPECT_EQ(Pixel(&picture, 5, 5), 0x40112233u);
}

TEST_F(PictTexturesTest, AThumbnailIsOpaqueInsideItsFittedRectangleAndFramed)
{
    // A wide, half-transparent picture: 32 x 16 into a 64 x 64 cell.
    C3dCImage* wide = AddPicture(32, 16, 0x2000FF00u, "wide");
    AddPicture(8, 8, 0xFF0000FFu, "second");
    OpenLibrary();
    CImage* thumb = library->Cell(0)->Image();
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->UnitsPerRow(), 64u);
    EXPECT_EQ(CPictTextures::CurrentPicture(), wide);
    EXPECT_EQ(library->CurrentCell(), library->Cell(0));
    // Inside: the picture's colour, opaque whatever its alpha; outside: transparent.
    EXPECT_EQ(Pixel(thumb, 32, 32), 0xFF00FF00u);
    EXPECT_EQ(Pixel(thumb, 32, 5) >> 24, 0u);
    EXPECT_EQ(Pixel(thumb, 32, 60) >> 24, 0u);
    // The current cell's frame is red, another's black.
    EXPECT_EQ(Pixel(thumb, 0, 0), CPictTextures::kCurrentFrame);
    EXPECT_EQ(Pixel(library->Cell(1)->Image(), 0, 0), CPictTextures::kOtherFrame);
    EXPECT_TRUE(library->Cell(1)->Visible());
    EXPECT_FALSE(library->Cell(2)->Visible());
    // The three previews: colour, alpha as grey, the blend over the board; opaque only inside.
    CImage* colour = library->Preview(0);
    CImage* alpha = library->Preview(1);
    CImage* total = library->Preview(2);
    EXPECT_EQ(Pixel(colour, 100, 100), 0xFF00FF00u);
    EXPECT_EQ(Pixel(alpha, 100, 100), 0xFF202020u);
    EXPECT_EQ(Pixel(colour, 100, 10) >> 24, 0u);
    // An alpha of 0x20 lets about an eighth of the green through, so the exact value depends on
    // the square beneath. White and grey both have equal red and green, so green must come out
    // greater over either.
    const uint32_t blended = Pixel(total, 100, 100);
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_GT(blended >> 8 & 0xFF, blended >> 16 & 0xFF);
}

TEST_F(PictTexturesTest, ScrollingShowsTheListByRowsOfTen)
{
    AddPictures(31);
    OpenLibrary();
    CElement* bar = Find("scroll bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    // Back at the start does nothing.
    library->ScrollRows(-10, false);
    EXPECT_EQ(library->ScrollOffset(), 0);
    library->ScrollRows(10, false);
    EXPECT_EQ(library->ScrollOffset(), 10);
    const std::vector<std::string> shown = Shown();
    for (int32_t i = 0; i <= 20; ++i)
        EXPECT_EQ(shown[size_t(i)], "p" + std::to_string(i + 10)) << i;
    for (int32_t i = 21; i < 30; ++i) {
        EXPECT_EQ(shown[size_t(i)], "") << i;
        EXPECT_FALSE(library->Cell(i)->Visible()) << i;
    }
    // The picture in view got its thumbnail moved, not lost.
    EXPECT_EQ(Pixel(library->Cell(0)->Image(), 32, 32), 0xFF000000u | uint32_t(10 * 0x010203));
    // No further step forward; back again.
    library->ScrollRows(10, false);
    EXPECT_EQ(library->ScrollOffset(), 10);
    library->ScrollRows(-10, false);
    EXPECT_EQ(library->ScrollOffset(), 0);
    EXPECT_EQ(Shown()[0], "p0");
    // The arrows send the same steps.
    EXPECT_EQ(Send("scroll down arrow"), kUITaken);
    EXPECT_EQ(library->ScrollOffset(), 10);
}

TEST_F(PictTexturesTest, TheScrollBarShowsOnlyFromThirtyPictures)
{
    AddPictures(29);
    OpenLibrary();
    EXPECT_FALSE(Find("scroll bar")->Visible());
    AddPictures(1);
    ASSERT_EQ(library->Prepare(nullptr), 0);
    EXPECT_TRUE(Find("scroll bar")->Visible());
    // With exactly thirty pictures an offset of 10 is already allowed: p10 to p29 fill two rows,
    // and cell 20, the first of the third row, stays empty.
    library->ScrollRows(10, false);
    EXPECT_EQ(library->ScrollOffset(), 10);
    EXPECT_EQ(Shown()[20], "");
}

TEST_F(PictTexturesTest, TheNewestPictureScrollsIntoTheThirdRow)
{
    AddPictures(45);
    OpenLibrary();
    // The newest of 45 pictures is p44, in the fifth row of the list. At offset 20 that row is the
    // third one shown, and 44 - 20 gives cell 24.
    CImElement* cell = library->NewestCell();
    EXPECT_EQ(library->ScrollOffset(), 20);
    EXPECT_EQ(cell, library->Cell(24));
    EXPECT_EQ(Shown()[24], "p44");
    EXPECT_EQ(cell->UserData(CExObject::kUser1), 1);
}

TEST_F(PictTexturesTest, PrepareChoosesTheTargetsPictureOrTheFirstCell)
{
    AddPictures(35);
    CPictTexture* inside = CPictTexture::CreateDefault();
    CPictTexture* beyond = CPictTexture::CreateDefault();
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(beyond, nullptr);
    // Index 4 is among the thirty pictures shown from the start of the list, index 32 is not. For
    // a picture out of view Prepare does not scroll; it falls back to cell 0 and its picture.
    inside->SetImage(List()[4].picture);
    beyond->SetImage(List()[32].picture);
    ASSERT_EQ(library->Prepare(inside), 0);
    EXPECT_EQ(library->CurrentCell(), library->Cell(4));
    EXPECT_EQ(CPictTextures::CurrentPicture(), List()[4].picture);
    ASSERT_EQ(library->Prepare(beyond), 0);
    EXPECT_EQ(library->CurrentCell(), library->Cell(0));
    EXPECT_EQ(CPictTextures::CurrentPicture(), List()[0].picture);
    delete inside;
    delete beyond;
}

TEST_F(PictTexturesTest, PressingACellChoosesItsPictureAndAnEmptyPlaceLoadsANewOne)
{
    AddPictures(3);
    OpenLibrary();
    EXPECT_EQ(Click(library->Cell(2)), kUITaken);
    EXPECT_EQ(CPictTextures::CurrentPicture(), List()[2].picture);
    EXPECT_EQ(library->CurrentCell(), library->Cell(2));
    EXPECT_EQ(Pixel(library->Cell(2)->Image(), 0, 0), CPictTextures::kCurrentFrame);
    EXPECT_EQ(Pixel(library->Cell(0)->Image(), 0, 0), CPictTextures::kOtherFrame);
    EXPECT_EQ(List()[0].picture->LibraryFlag(0), 0);
    EXPECT_EQ(List()[2].picture->LibraryFlag(0), 1);
    // An empty cell's place reaches the grid, which asks for a file: cancelled, nothing changes.
    answers = {""};
    // Only three pictures exist, so cell 7 is empty and just lends its rectangle for aiming. That
    // rectangle is in the grid's coordinates, hence the conversion through the grid.
    const CiRect empty = library->Cell(7)->Location();
    const C2iVector at = Find("pict grid")
                             ->LocalToPelixDesktop(
                                 C2iVector((empty.left + empty.right) / 2, (empty.top + empty.bottom) / 2));
    EXPECT_EQ(Send("pict grid", CPictTextures::kGroup, at), kErrCancelled);
    // The reply queued above must have been used up, which shows that the press got as far as
    // asking for a file before it was cancelled.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(List().Count(), 3u);
    EXPECT_EQ(CPictTextures::CurrentPicture(), List()[2].picture);
}

TEST_F(PictTexturesTest, AnEmptyListHidesThePreviewsAndThePictureButtons)
{
    OpenLibrary();
    EXPECT_FALSE(Find("pict preview")->Visible());
    EXPECT_FALSE(Find("alpha invert")->Visible());
    EXPECT_TRUE(Find("total new")->Visible());
    EXPECT_EQ(CPictTextures::CurrentPicture(), nullptr);
    AddPictures(1);
    ASSERT_EQ(library->Prepare(nullptr), 0);
    EXPECT_TRUE(Find("pict preview")->Visible());
    EXPECT_TRUE(Find("alpha invert")->Visible());
}

TEST_F(PictTexturesTest, AClickOnTheScrollBarJumpsByWholeRows)
{
    AddPictures(45);
    OpenLibrary();
    CElement* bar = Find("scroll bar");
    CElement* knob = FindChildElement(bar, "scroll knob");
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(knob->Location().top, 24);
    // Outside the track (too near the side) nothing happens.
    library->ScrollBarClick(bar->LocalToPelixDesktop(C2iVector(2, 100)));
    EXPECT_EQ(library->ScrollOffset(), 0);
    // Below the knob: it jumps down and the grid follows by a row.
    library->ScrollBarClick(bar->LocalToPelixDesktop(C2iVector(12, 100)));
    // The knob need not stop at a row's position. It moved 40 pixels, from 24 to 64, and a row
    // takes 35 with 45 pictures, so the offset is one whole row. At 30 it is only 6 pixels down,
    // which gives row 0.
    EXPECT_EQ(knob->Location().top, 64);
    EXPECT_EQ(library->ScrollOffset(), 10);
    EXPECT_EQ(Shown()[0], "p10");
    // Above it: back to the start.
    library->ScrollBarClick(bar->LocalToPelixDesktop(C2iVector(12, 30)));
    EXPECT_EQ(knob->Location().top, 30);
    EXPECT_EQ(library->ScrollOffset(), 0);
    EXPECT_EQ(Shown()[0], "p0");
}

TEST_F(PictTexturesTest, TheKnobDraggedByARowScrollsByARow)
{
    AddPictures(45);
    OpenLibrary();
    CElement* bar = Find("scroll bar");
    CElement* knob = FindChildElement(bar, "scroll knob");
    // The arrows move the knob by a row's pixels: (159 - 24 - 65) / 2 = 35.
    EXPECT_EQ(Send("scroll down arrow"), kUITaken);
    EXPECT_EQ(knob->Location().top, 59);
    EXPECT_EQ(Send("scroll up arrow"), kUITaken);
    EXPECT_EQ(knob->Location().top, 24);
    // Dragged down by 35 pixels the grid follows by one row; the knob stays where it was let go.
    const C2iVector from = bar->LocalToPelixDesktop(C2iVector(12, 45));
    sdltest::CScriptedInput input;
    input.Press(from.x, from.y).Hold(2).Move(from.x, from.y + 35).Hold(4).Release().Begin();
    EXPECT_EQ(Send("scroll knob"), kUITaken);
    EXPECT_EQ(knob->Location().top, 59);
    EXPECT_EQ(library->ScrollOffset(), 10);
    EXPECT_EQ(Shown()[0], "p10");
}

TEST_F(PictTexturesTest, TheKnobDraggedWithSpaceHeldMovesTheGridInstead)
{
    AddPictures(45);
    OpenLibrary();
    CElement* bar = Find("scroll bar");
    CElement* knob = FindChildElement(bar, "scroll knob");
    CElement* grid = Find("pict grid");
    const C2iVector origin = grid->Origin();
    const C2iVector from = bar->LocalToPelixDesktop(C2iVector(12, 30));
    // The held key is state outside this test's own objects, so it is lifted straight after the
    // drag. The check in between is an EXPECT, which carries on after a failure and so can't leave
    // the key down.
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    sdltest::CScriptedInput input;
    input.Press(from.x, from.y).Hold(2).Move(from.x, from.y + 35).Hold(4).Release().Begin();
    EXPECT_EQ(Send("scroll knob"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    // The knob follows the pointer, the grid slides by the same amount and the rows stay.
    EXPECT_EQ(knob->Location().top, 59);
    EXPECT_EQ(grid->Origin().x, origin.x);
    EXPECT_EQ(grid->Origin().y, origin.y + 35);
    EXPECT_EQ(library->ScrollOffset(), 0);
    EXPECT_EQ(Shown()[0], "p0");
}

namespace {

// The messages the window's tree heard, by name and value.
std::vector<std::pair<std::string, intptr_t>>* gTreeHeard = nullptr;

int32_t HearTree(CElement*, CElement*&, const C2iVector&, const CCFEntryParms& parms)
{
    const auto* message = dynamic_cast<const CUIMessage*>(&parms);
    if (gTreeHeard != nullptr && message != nullptr)
        gTreeHeard->emplace_back(message->m_name, message->Value());
    return kErrNone;
}

} // namespace

TEST_F(PictTexturesTest, APressedCellSendsItsOwnMessageToTheTreeAfterChoosing)
{
    AddPictures(3);
    OpenLibrary();
    std::vector<std::pair<std::string, intptr_t>> heard;
    gTreeHeard = &heard;
    CHoElement* root = library->HoElement();
    static_cast<void>(root->SetWanted(CElement::kWantsCustom | CElement::kStopsCustom, 1));
    root->SetCustom(&HearTree);
    EXPECT_EQ(Click(library->Cell(1)), kUITaken);
    // The hook, the wanted flags and the pointer are taken back before the first ASSERT below,
    // since that could leave the test and end the life of heard.
    root->SetCustom(nullptr);
    static_cast<void>(root->SetWanted(CElement::kWantsCustom | CElement::kStopsCustom, 0));
    gTreeHeard = nullptr;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "grid 1");
    EXPECT_EQ(heard[0].second, 1);
    // The cell was chosen before its message went out.
    EXPECT_EQ(CPictTextures::CurrentPicture(), List()[1].picture);
}

TEST_F(PictTexturesTest, OkAndCancelLightUnderThePointerAndMarkedArrowsShowHalf)
{
    AddPictures(31);
    OpenLibrary();
    for (const char* name : {"ok", "cancel"}) {
        SCOPED_TRACE(name);
        CImElement* button = CImElement::Cast(Find(name));
        ASSERT_NE(button, nullptr);
        const CiRect r = button->LocalLocation();
        const C2iVector inside(r.Width() / 2, r.Height() / 2);
        // THeartbeat hands back the element's heartbeat function, which is called directly with a
        // position in the button's own coordinates, so the real pointer plays no part. Image 1 is
        // the lit state and image 0 the plain one; (-4, -4) lies outside.
        ASSERT_EQ(button->THeartbeat()(button, inside), kErrNone);
        EXPECT_EQ(button->Image(), button->IxImage()->Image(1));
        ASSERT_EQ(button->THeartbeat()(button, C2iVector(-4, -4)), kErrNone);
        EXPECT_EQ(button->Image(), button->IxImage()->Image(0));
    }
    CElement* bar = Find("scroll bar");
    for (const char* name : {"scroll up arrow", "scroll down arrow"}) {
        SCOPED_TRACE(name);
        CImElement* arrow = CImElement::Cast(FindChildElement(bar, name));
        ASSERT_NE(arrow, nullptr);
        static_cast<void>(arrow->SetUserData(CExObject::kUser1, 1));
        ASSERT_EQ(arrow->THeartbeat()(arrow, C2iVector(-4, -4)), kErrNone);
        EXPECT_EQ(arrow->ImOpacity(), 0.5f);
        static_cast<void>(arrow->SetUserData(CExObject::kUser1, 0));
        ASSERT_EQ(arrow->THeartbeat()(arrow, C2iVector(2, 2)), kErrNone);
        EXPECT_EQ(arrow->ImOpacity(), 1.0f);
    }
}
