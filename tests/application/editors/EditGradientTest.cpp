// The gradient editor on its built "editgradient.dat": its set-up, the opening on a gradient (two
// opaque opacity stops made when there are fewer), typed positions and opacities held to 0..100,
// drops dragged past their neighbours, added with Shift and deleted down to two, the colour box, the
// reply to the opener on "ok" and nothing on "cancel".
#include "application/editors/EditGradient.h"

#include "application/render/sky/SkySettings.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using T = CEditGradient;
using SColorStop = C3dGradient::SGradientColorEntry;
using SAlphaStop = C3dGradient::SGradientAlphaEntry;

// The name the tests open under. It is the group of the opening message and comes back as the name
// of the reply, which is how Reply knows that it is meant.
constexpr const char* kOpener = "edit light";

// The test plays the opener: it hands its gradient to the dialog, listens on cf for the answer and
// keeps a copy of what comes back. Its helpers open the dialog, press on markers and read the
// colours and selection marks the markers show.
class EditGradientTest : public EditorOnDocumentTest<CEditGradient> {
protected:
    EditGradientTest()
        : EditorOnDocumentTest("editgradient.dat")
    {
    }
    void SetUp() override
    {
        EditorOnDocumentTest::SetUp();
        // The test's own address serves as the key, and Reply gets it back to find the test again.
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), Reply));
        ASSERT_EQ(source.ColorStops().Count(), 0u);
    }
    void TearDown() override
    {
        // Taken off before the base class tears down, so that no late message can reach a test
        // that is going away.
        cf.RemoveTarget(intptr_t(this));
        EditorOnDocumentTest::TearDown();
    }
    // The opener's copy of the reply's gradient, made during the call as an opener must.
    static int32_t Reply(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        auto* test = reinterpret_cast<EditGradientTest*>(self);
        // Other messages may pass here too. A reply has the dialog's tree as its group and the
        // opener as its name, the reverse of the opening message.
        if (m.m_kind == CUIMessage::kCommand && std::strcmp(m.m_group, T::kTree) == 0
            && std::strcmp(m.m_name, kOpener) == 0) {
            // Counted, so that a test can tell one reply from two and from none.
            ++test->replies;
            EXPECT_EQ(test->replied.CopyFrom(*reinterpret_cast<const C3dGradient*>(m.Par0())), 0);
        }
        return 0;
    }
    void AddColorStop(float red, float green, float blue, float position)
    {
        // The last value is the midpoint: 0.5 puts the stop's pivot halfway along its span.
        const SColorStop stop {red, green, blue, position, 0.5f};
        ASSERT_TRUE(source.ColorStops().Append(&stop));
    }
    void OpenOn(C3dGradient* gradient)
    {
        CUIMessage open(CUIMessage::kCommand, T::kTree, "", kOpener, 0);
        open.SetValue(1);
        // The gradient travels as an address. The dialog edits a copy, so the opener's own stays
        // as it was until the opener takes over the reply.
        open.SetPar0(intptr_t(gradient));
        ASSERT_EQ(dialog->HandleUIMessage(open), kUITaken);
        ASSERT_TRUE(dialog->Visible());
    }
    // Three colour stops: red at 0, green at 0.5, blue at 1.
    void OpenOnThreeColours()
    {
        // Three pure colours, so a stop can be recognised by a single channel after the order has
        // changed.
        AddColorStop(1, 0, 0, 0);
        AddColorStop(0, 1, 0, 0.5f);
        AddColorStop(0, 0, 1, 1);
        ASSERT_NO_FATAL_FAILURE(OpenOn(&source));
    }
    static uint32_t FillOf(CImElement* drop)
    {
        // The cast gives null both for a missing child and for one of another type. Either way
        // 0xDEAD comes back, which matches none of the colours compared in these tests.
        auto* fill = dynamic_cast<CCoElement*>(FindChildElement(drop, "color fill"));
        return fill ? fill->FillColor().GetRGB() : 0xDEADu;
    }
    static bool SelectionShown(CImElement* drop)
    {
        // A drop without the mark counts as not selected.
        CElement* selection = FindChildElement(drop, "color sel");
        return selection && selection->Visible() != 0;
    }
    // Searches from the dialog's root. A child that exists in several drops, such as "color fill",
    // has to be looked up inside its own drop instead.
    CElement* Named(const char* name) const { return FindChildElement(dialog->HoElement(), name); }
    // A press on the element at its local point, followed as scripted.
    static void PressAt(CElement* element, const C2iVector& local)
    {
        // With a script running, the call returns after the drag has ended. Without one it is a
        // plain press. The procedure's answer is dropped, since the tests look at the effects.
        CElement* hit = nullptr;
        CPlatformData data;
        static_cast<void>(element->TButton()(element, hit, local, data));
    }
    // Gives queued work its turn before a test looks at the result.
    static void RunQueued() { CAppl::Appl()->ProcessASQ(); }

    // What the dialog is opened on, kept apart from the copy of the reply so that "cancel" can be
    // checked against it.
    C3dGradient source;
    C3dGradient replied;
    int replies = 0;
};

} // namespace

TEST_F(EditGradientTest, TheSetUpBindsTheFieldsTheMarkersContainersAndButtons)
{
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    CElement* root = dialog->HoElement();
    EXPECT_EQ(FindChildElement(root, "ok")->TKey(), &ImageButtonReturnKeyProc);
    EXPECT_EQ(FindChildElement(root, "cancel")->TKey(), &ImageButtonCancelKeyProc);
    ASSERT_EQ(dialog->Fields().Count(), uint32_t(T::kFieldCount));
    for (const char* name : {"bar text", "opacity text"}) {
        CTextEdit* edit = dialog->EditNamed(name);
        ASSERT_NE(edit, nullptr) << name;
        // Compares the whole set of flags, so one more flag beside kNumeric would fail too.
        EXPECT_EQ(edit->m_flags, CTextEdit::kNumeric) << name;
    }
    EXPECT_EQ(FindChildElement(root, "color box")->TButton(), &ColourPickProc);
    for (const char* name : {"drop container", "drop alpha container"})
        EXPECT_EQ(FindChildElement(root, name)->TButton(), &ClickProc) << name;
    for (const char* name : {"mode color", "mode trans"})
        EXPECT_EQ(FindChildElement(root, name)->TButton(), &T::ModeButton) << name;
    for (const char* name : {"add button", "del button"})
        EXPECT_EQ(FindChildElement(root, name)->TButton(), &ImageButtonProc) << name;
    for (const char* name :
        {"bar image", "bar image total", "pivot container", "pivot alpha container", "opacity cover"})
        EXPECT_NE(FindChildElement(root, name), nullptr) << name;
    // Colour mode comes first, so the containers for the opacity markers start out hidden.
    EXPECT_EQ(FindChildElement(root, "drop alpha container")->Visible(), 0);
    EXPECT_EQ(FindChildElement(root, "pivot alpha container")->Visible(), 0);

    CDamagedInterfaceFile files;
    // One misspelt button name is enough to make the set-up fail.
    const std::unique_ptr<CResourceEnv> damaged
        = files.Build("editgradient", "\"del button\"", "\"del buton\"");
    ASSERT_NE(damaged, nullptr);
    CEditGradient broken(&cf, damaged.get());
    EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
}

TEST_F(EditGradientTest, AGradientWithoutOpacityStopsOpensWithTwoOpaqueOnesAndTheReplyCarriesThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnThreeColours());
    EXPECT_EQ(dialog->Mode(), T::kColorMode);
    EXPECT_STREQ(dialog->Opener(), kOpener);
    const CDynTable<SAlphaStop>& alpha = dialog->Gradient().AlphaStops();
    ASSERT_EQ(alpha.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(alpha[i].value, 1.0f) << i;
        // The two stops made here lie at the ends, 0 and 1, so the whole gradient is covered.
        EXPECT_EQ(alpha[i].position, float(i)) << i;
        EXPECT_EQ(alpha[i].midpoint, 0.5f) << i;
    }
    // Every stop its drop and pivot; the first drop selected, its colour in the box; pivot 0 hidden.
    ASSERT_EQ(dialog->DropCount(), 3u);
    EXPECT_EQ(dialog->Selected(), dialog->Drop(0));
    EXPECT_TRUE(SelectionShown(dialog->Drop(0)));
    EXPECT_FALSE(SelectionShown(dialog->Drop(1)));
    EXPECT_EQ(FillOf(dialog->Drop(0)), 0xFF0000u);
    EXPECT_EQ(FillOf(dialog->Drop(2)), 0x0000FFu);
    EXPECT_EQ(static_cast<CCoElement*>(Named("color box"))->FillColor().GetRGB(), 0xFF0000u);
    // A pivot belongs to the span between its own drop and the one before it. The first drop has
    // none before it, so three drops show two pivots.
    EXPECT_EQ(dialog->Pivot(0)->Visible(), 0);
    EXPECT_NE(dialog->Pivot(1)->Visible(), 0);
    // DropX turns a position from 0 to 1 into the left edge of a drop.
    EXPECT_EQ(dialog->Drop(2)->Location().left, dialog->DropX(1));
    EXPECT_EQ(TextOf(dialog->Edit(T::kBarField)), "0");
    // A second opening while open changes nothing.
    CUIMessage again(CUIMessage::kCommand, T::kTree, "", kOpener, 0);
    // kErrNone instead of kUITaken tells that the message did not open anything.
    EXPECT_EQ(dialog->HandleUIMessage(again), kErrNone);

    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(replies, 1);
    // The made stops are part of the reply, although the opener's gradient had none.
    ASSERT_EQ(replied.AlphaStops().Count(), 2u);
    EXPECT_EQ(replied.AlphaStops()[1].position, 1.0f);
    EXPECT_EQ(replied.ColorStops().Count(), 3u);
    // Closing takes the markers away; the next opening makes them anew for its gradient.
    EXPECT_EQ(dialog->DropCount(), 0u);
}

TEST_F(EditGradientTest, TypedPositionsAndOpacitiesAreHeldToZeroToAHundred)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnThreeColours());
    dialog->SelectMarker(dialog->Drop(1), false);
    CImElement* green = dialog->Drop(1);
    // The field is rewritten with the value that was really used, so the 150 does not stay on
    // show.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kBarField, "150"));
    EXPECT_EQ(TextOf(dialog->Edit(T::kBarField)), "100");
    // At the right end, after blue (equal positions sort by colour: blue before green).
    const CDynTable<SColorStop>& stops = dialog->Gradient().ColorStops();
    // A reference to the live table, so each later edit shows through it. Green has moved from
    // index 1 to 2.
    EXPECT_EQ(stops[2].position, 1.0f);
    EXPECT_EQ(stops[2].green, 1.0f);
    // The marker moves along with its stop: it is the same element at a new index.
    EXPECT_EQ(dialog->Drop(2), green);
    EXPECT_EQ(green->Location().left, dialog->DropX(1));

    // A pivot's midpoint.
    dialog->SelectMarker(dialog->Pivot(1), false);
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kBarField, "25"));
    // With a pivot selected the same field means the midpoint, and 25 is stored as 0.25. After the
    // move above, index 1 is blue.
    EXPECT_FLOAT_EQ(stops[1].midpoint, 0.25f);

    // The opacity field's label shows only with the field.
    EXPECT_EQ(Named("opacity label")->Visible(), 0);
    // Opacity 25 on an opacity drop: its swatch grey 0.75, on the dialog's surface too.
    ASSERT_EQ(dialog->HandleUIMessage(Own("mode trans")), kUITaken);
    EXPECT_NE(Named("opacity label")->Visible(), 0);
    EXPECT_EQ(dialog->Mode(), T::kOpacityMode);
    EXPECT_EQ(Named("drop container")->Visible(), 0);
    EXPECT_NE(Named("drop alpha container")->Visible(), 0);
    EXPECT_EQ(Named("color box")->Visible(), 0);
    EXPECT_NE(Named("opacity cover")->Visible(), 0);
    // The change of mode selects the first opacity drop, and the entries that follow go to it.
    ASSERT_EQ(dialog->Selected(), dialog->Drop(0));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOpacityField, "25"));
    EXPECT_FLOAT_EQ(dialog->Gradient().AlphaStops()[0].value, 0.25f);
    EXPECT_FLOAT_EQ(dialog->CurrentOpacity(), 0.25f);
    // An opacity drop shows 1 minus its opacity as grey: 1 - 0.25 = 0.75. Full opacity is black.
    const uint32_t grey = ColorToRGB32(0.75f, 0.75f, 0.75f);
    EXPECT_EQ(FillOf(dialog->Drop(0)), grey);
    // The surface holds the last painting, so the new grey has to be drawn before its pixel is
    // read.
    ASSERT_TRUE(dialog->Repaint(nullptr));
    CArgbSurface* surface = px::WinSurface(dialog->DestWindow());
    ASSERT_NE(surface, nullptr);
    CElement* fill = FindChildElement(dialog->Drop(0), "color fill");
    const CiRect r = fill->LocalToPelixDesktop(fill->LocalLocation());
    const C2iVector origin = dialog->Destination().TopLeft();
    // Two pixels inside the fill, with the dialog's origin taken off because the surface starts
    // there.
    EXPECT_EQ(surface->Pixel(r.left - origin.x + 2, r.top - origin.y + 2) & 0xFFFFFFu, grey);
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOpacityField, "-20"));
    EXPECT_EQ(TextOf(dialog->Edit(T::kOpacityField)), "0");
    EXPECT_EQ(dialog->Gradient().AlphaStops()[0].value, 0.0f);
}

TEST_F(EditGradientTest, ADropDraggedPastItsNeighbourKeepsItsColourAndItsPivotFollows)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnThreeColours());
    // Both elements are kept by pointer, to follow them when their index changes.
    CImElement* red = dialog->Drop(0);
    CImElement* redPivot = dialog->Pivot(0);
    CElement* container = Named("drop container");
    // From the left end to three quarters: past green, before blue.
    const C2iVector press = red->LocalToPelixDesktop(C2iVector(6, 10));
    // The drop is held 6 from its left edge, and the same 6 is added to the target. The drop's
    // left edge thus ends at DropX(0.75).
    const C2iVector to = container->LocalToPelixDesktop(C2iVector(dialog->DropX(0.75f) + 6, 10));
    // Selected first: the press's own selection would draw, and drawing reads the pointer.
    dialog->SelectMarker(red, false);
    {
        sdltest::CScriptedInput script;
        // The script has to begin before PressAt, which follows the pointer until the release.
        script.Press(press.x, press.y).Move(to.x, to.y).Hold(3).Release().Begin();
        PressAt(red, C2iVector(6, 10));
    }
    const CDynTable<SColorStop>& stops = dialog->Gradient().ColorStops();
    ASSERT_EQ(stops.Count(), 3u);
    // The order is now green at 0.5, red near 0.75 and blue at 1.
    EXPECT_EQ(stops[0].green, 1.0f);
    EXPECT_EQ(stops[1].red, 1.0f);
    // The pointer moves in whole pixels, so the position is near 0.75 but need not be exact.
    EXPECT_NEAR(stops[1].position, 0.75, 0.01);
    EXPECT_EQ(dialog->Drop(1), red);
    EXPECT_EQ(FillOf(red), 0xFF0000u);
    EXPECT_EQ(dialog->Pivot(1), redPivot);
    // Green is now first and its pivot is hidden, while red's, hidden at the start, has a span
    // before it and is shown.
    EXPECT_EQ(dialog->Pivot(0)->Visible(), 0);
    EXPECT_NE(redPivot->Visible(), 0);
    // Its pivot lies halfway between green's drop and its own.
    const int32_t left = dialog->Drop(0)->Location().left;
    const int32_t right = red->Location().left;
    EXPECT_EQ(redPivot->Location().left, left + (right - left) / 2);
    // The percentage is cut, not rounded: a position of 0.748 reads "74".
    EXPECT_EQ(TextOf(dialog->Edit(T::kBarField)), std::to_string(int(stops[1].position * 100)));

    // "cancel": the opener's gradient is untouched and hears nothing.
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(source.ColorStops()[0].red, 1.0f);
    EXPECT_EQ(source.ColorStops()[0].position, 0.0f);
    // The two opacity stops made on opening were added to the dialog's copy alone.
    EXPECT_EQ(source.AlphaStops().Count(), 0u);
}

TEST_F(EditGradientTest, ShiftAddsAStopOfTheBoxsColourAndTwoStopsCannotBeDeleted)
{
    AddColorStop(1, 0, 0, 0);
    AddColorStop(0, 0, 1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenOn(&source));
    // Two stops: neither Option on a drop nor the delete button takes one away.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    PressAt(dialog->Drop(1), C2iVector(6, 10));
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    // Without this a deletion still waiting in the queue would go unnoticed by the count below.
    RunQueued();
    EXPECT_EQ(dialog->DropCount(), 2u);
    EXPECT_EQ(dialog->HandleUIMessage(Own("del button")), kUITaken);
    EXPECT_EQ(dialog->DropCount(), 2u);
    EXPECT_EQ(dialog->Gradient().ColorStops().Count(), 2u);

    // Shift-press at a quarter: a stop of the box's colour (red, the selected stop's) there, selected.
    dialog->SelectMarker(dialog->Drop(0), false);
    CElement* container = Named("drop container");
    // The 6 is the same offset within a drop as in the presses above, so the new stop comes out at
    // a quarter.
    const int32_t x = dialog->DropX(0.25f) + 6;
    CUIMessage press(CUIMessage::kCommand, container, 0);
    // The message carries a desktop point, which the dialog turns back into a place along the
    // container.
    press.m_point1 = container->LocalToPelixDesktop(C2iVector(x, 8));
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(dialog->HandleUIMessage(press), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    RunQueued();
    const CDynTable<SColorStop>& stops = dialog->Gradient().ColorStops();
    ASSERT_EQ(stops.Count(), 3u);
    EXPECT_NEAR(stops[1].position, 0.25, 0.01);
    EXPECT_EQ(stops[1].red, 1.0f);
    // Shows that the colour comes from the box and is not mixed from the neighbours: a quarter of
    // the way from red to blue, a mix would have 0.25 of blue.
    EXPECT_EQ(stops[1].blue, 0.0f);
    EXPECT_EQ(dialog->Selected(), dialog->Drop(1));
    EXPECT_EQ(FillOf(dialog->Drop(1)), 0xFF0000u);
    // Without Shift nothing is added.
    EXPECT_EQ(dialog->HandleUIMessage(press), kUITaken);
    // The very same message again, so the key is the one thing that differs.
    RunQueued();
    EXPECT_EQ(stops.Count(), 3u);

    // A colour picked in the box recolours the selected stop; then Option deletes it again.
    CUIMessage picked(CUIMessage::kDragEnd, "color box", "", T::kTree, 0);
    // The colour box reports a pick under its own name and the dialog's group, with the colour as
    // 0xRRGGBB in the first data slot.
    picked.m_data[0] = 0x00FF00;
    EXPECT_EQ(dialog->HandleUIMessage(picked), kUITaken);
    EXPECT_EQ(stops[1].green, 1.0f);
    EXPECT_EQ(stops[1].red, 0.0f);
    EXPECT_EQ(FillOf(dialog->Drop(1)), 0x00FF00u);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    // With three stops there is one to spare, so the press that did nothing above now deletes.
    PressAt(dialog->Drop(1), C2iVector(6, 10));
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    RunQueued();
    EXPECT_EQ(stops.Count(), 2u);
    EXPECT_EQ(dialog->DropCount(), 2u);
    // The selected stop is gone, and the selection goes to the first drop.
    EXPECT_EQ(dialog->Selected(), dialog->Drop(0));
}

TEST_F(EditGradientTest, AMarkerTemplateThatCannotBeMadeLeavesNoMarkersAndTheDialogClosed)
{
    CDamagedInterfaceFile files;
    // The set-up does not fail over this name, as the pivot is looked for when markers are made.
    const std::unique_ptr<CResourceEnv> damaged
        = files.Build("editgradient", "\"color pivot\"", "\"color pivit\"");
    ASSERT_NE(damaged, nullptr);
    CEditGradient broken(&cf, damaged.get());
    AddColorStop(1, 0, 0, 0);
    AddColorStop(0, 0, 1, 1);
    CUIMessage open(CUIMessage::kCommand, T::kTree, "", kOpener, 0);
    open.SetPar0(intptr_t(&source));
    // Sent directly, because OpenOn works on the fixture's own dialog and insists on success.
    EXPECT_NE(broken.HandleUIMessage(open), kUITaken);
    EXPECT_FALSE(broken.Visible());
    // A failure halfway must not leave drops without their pivots. With no markers there, Pivot(0)
    // answers with null.
    EXPECT_EQ(broken.DropCount(), 0u);
    EXPECT_EQ(broken.Pivot(0), nullptr);
}

TEST_F(EditGradientTest, TheButtonsAddAndDeleteAPivotDragsItsMidpointAndTheModeButtonsLightInTurn)
{
    AddColorStop(1, 0, 0, 0);
    AddColorStop(0, 0, 1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenOn(&source));
    // "add button": a stop halfway along the container, of the box's colour, selected.
    EXPECT_EQ(dialog->HandleUIMessage(Own("add button")), kUITaken);
    const CDynTable<SColorStop>& stops = dialog->Gradient().ColorStops();
    ASSERT_EQ(stops.Count(), 3u);
    // Placed by whole pixels along the container, hence the tolerance.
    EXPECT_NEAR(stops[1].position, 0.5, 0.02);
    EXPECT_EQ(dialog->Selected(), dialog->Drop(1));
    EXPECT_NE(dialog->Pivot(2)->Visible(), 0);

    // A pivot dragged to a quarter of the way between its drops.
    CImElement* pivot = dialog->Pivot(2);
    dialog->SelectMarker(pivot, false);
    // Picture 1 is the selected look of a pivot and picture 0 the plain one, checked again further
    // down.
    EXPECT_EQ(pivot->Image(), pivot->IxImage()->Image(1u));
    CElement* container = Named("pivot container");
    const int32_t left = dialog->Drop(1)->Location().left;
    const int32_t right = dialog->Drop(2)->Location().left;
    const C2iVector press = pivot->LocalToPelixDesktop(C2iVector(4, 4));
    // With drops at 100 and 200 the target is 100 + 25 + 4 = 129. Less the 4 at which the pivot is
    // held, its left edge comes to 125, a quarter of the span.
    const C2iVector to = container->LocalToPelixDesktop(C2iVector(left + (right - left) / 4 + 4, 4));
    {
        sdltest::CScriptedInput script;
        script.Press(press.x, press.y).Move(to.x, to.y).Hold(3).Release().Begin();
        PressAt(pivot, C2iVector(4, 4));
    }
    // The midpoint is kept in the stop at the right end of the span, the one that has the pivot's
    // index.
    EXPECT_NEAR(stops[2].midpoint, 0.25, 0.02);
    EXPECT_EQ(pivot->Location().left, left + int32_t(float(right - left) * stops[2].midpoint));
    EXPECT_EQ(TextOf(dialog->Edit(T::kBarField)), std::to_string(int(stops[2].midpoint * 100)));
    // "del button" with a pivot selected takes nothing; with a drop it takes its stop.
    EXPECT_EQ(dialog->HandleUIMessage(Own("del button")), kUITaken);
    // A pivot is no stop of its own, so there is nothing to delete, yet the command is still
    // taken.
    EXPECT_EQ(stops.Count(), 3u);
    dialog->SelectMarker(dialog->Drop(1), false);
    EXPECT_EQ(pivot->Image(), pivot->IxImage()->Image(0u));
    // There are three stops at this point, so one may go.
    EXPECT_EQ(dialog->HandleUIMessage(Own("del button")), kUITaken);
    EXPECT_EQ(stops.Count(), 2u);
    EXPECT_EQ(dialog->Selected(), dialog->Drop(0));

    // The mode buttons: the unlit one lights and sends its command; the lit one does nothing.
    auto* trans = dynamic_cast<CImElement*>(Named("mode trans"));
    auto* color = dynamic_cast<CImElement*>(Named("mode color"));
    // Colour mode is on, so this is the lit button.
    PressAt(color, C2iVector(2, 2));
    EXPECT_EQ(dialog->Mode(), T::kColorMode);
    PressAt(trans, C2iVector(2, 2));
    // Both buttons stay in place; being lit is a matter of opacity, 1 or 0.
    EXPECT_EQ(trans->ImOpacity(), 1.0f);
    EXPECT_EQ(color->ImOpacity(), 0.0f);
    EXPECT_EQ(dialog->Mode(), T::kOpacityMode);
    // These are the two opacity stops made on opening, since the source had none. The two colour
    // stops left are a different table.
    EXPECT_EQ(dialog->DropCount(), 2u);
}
