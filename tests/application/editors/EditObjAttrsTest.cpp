// The object attributes editor on its built "editobjattrs.dat" over a document window with spheres:
// its set-up and menus, mixed values shown and left alone, the placement fields and their ranges and
// steps, "ok" as one undo step that redoes, "cancel", Return and Escape through the key dispatch, the
// look of the checks on the window's surface, and the undo action on its own.
#include "application/editors/EditObjAttrs.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/AttributesAction.h"
#include "application/math/34Matrix.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using T = CEditObjAttrs;

// Reads back what the origin fields write, in scene units: 5 typed in the X field comes back as 5
// * kSceneUnits. It differs from World() once the origin lock is off, because then the pivot moves
// and the object's body stays where it is.
C3dVector Origin(C3dObject* object)
{
    C3dVector at;
    object->LinkPosition(at);
    return at;
}

// The angles come back in radians while the rotation fields hold degrees, so 90 typed in a field
// is compared with pi / 2 here.
C3dVector Angles(C3dObject* object)
{
    C3dVector angles;
    object->LinkRotation(angles);
    return angles;
}

// Measures the shape through its frame bounds, in scene units. The own-frame tests use it to see
// whether an edit, an undo or a cancel changed the shape itself: 102.4 typed as a size there gives
// an extent of 10.
C3dVector Extent(C3dObject* object)
{
    return object->FrameBounds().Extent();
}

// A popup menu answers with the item a test chose (by position, or by text), remembering what it
// offered.
int32_t gFrameChoice = 0;
// When this is not empty, an entry with the same text wins over gFrameChoice; when it is empty or
// no entry matches, the position in gFrameChoice stands. Both are put back after each press so
// that one choice cannot leak into the next menu.
std::string gChosenText;
// Filled in for whichever menu was offered last, but it has a meaning only after the frame menu:
// for the parent and track menus it merely reflects the entry at the same place.
bool gOwnFrameOffered = false;
std::string gCheckedFrame;
std::vector<std::string> gMenuTexts;

// Stands in for the user at a popup menu. Positions count from 1 and 0 means no choice, so with
// both choice variables at rest the menu is inspected, its texts are recorded and false tells the
// dialog that nothing was picked. It runs inside the press that opens the menu, so the choice has
// to be set before that press and the recorded texts can be read right after it.
bool ChooseItem(CMenu& menu, const C2iVector&, intptr_t, int32_t& position)
{
    gCheckedFrame.clear();
    gMenuTexts.clear();
    position = gFrameChoice;
    {
        // The hold spans the reading of the entries and ends with this block, before the answer is
        // returned.
        const CHolder hold(&menu);
        // Item numbers count from 1 and the entries from 0, hence the minus one. The answer is not
        // withheld for a disabled item, which lets a test check that the dialog itself refuses it.
        gOwnFrameOffered = (menu.Entries()[T::kOwnFrameItem - 1].m_flags & CMenuItem::kItemDisabled) == 0;
        for (uint32_t i = 0; i < menu.Count(); ++i) {
            gMenuTexts.emplace_back(menu.Entries()[i].m_text);
            // There is no early exit, so if two entries carry the same text the later one is
            // chosen; tests that choose by text give the objects distinct names.
            if (!gChosenText.empty() && gMenuTexts.back() == gChosenText)
                position = int32_t(i) + 1;
            uint8_t checked = 0;
            // The checked state is asked for by the same 1-based number as a choice. Should
            // several entries be checked, the last one is kept.
            if (menu.ScrollingMenu().AccessChecked(0, int32_t(i) + 1, checked) && checked != 0)
                gCheckedFrame = menu.Entries()[i].m_text;
        }
    }
    return position > 0;
}

// Looks at the texts recorded by the latest menu, so it has to follow the press it asks about and
// come before another menu opens. It compares texts alone: a disabled entry still counts as
// offered.
bool Offered(const char* text)
{
    return std::find(gMenuTexts.begin(), gMenuTexts.end(), text) != gMenuTexts.end();
}

// Drives the editor as a user would: objects are selected, Open() gathers them, presses and typed
// text change the dialog, and Ok() or the "cancel" message closes it. The selection outlives a
// close, so a test may open again without selecting. The page shown last is kept too, so a test
// that depends on a page either calls ShowTab or relies on an earlier one.
class EditObjAttrsTest : public EditorOnDocumentTest<CEditObjAttrs> {
protected:
    EditObjAttrsTest()
        : EditorOnDocumentTest("editobjattrs.dat")
    {
    }
    void SetUp() override
    {
        // The base set-up comes first because the dialog and the document window used on the next
        // lines come from it.
        EditorOnDocumentTest::SetUp();
        dialog->SetDocWindow(window.get());
        // The tracker is set on the class, not on this dialog, so it has to be taken away again in
        // TearDown; otherwise it would stay in force for dialogs made after this test.
        CEditObjAttrs::SetMenuTracker(&ChooseItem);
    }
    void TearDown() override
    {
        CEditObjAttrs::SetMenuTracker(nullptr);
        EditorOnDocumentTest::TearDown();
    }
    // A press on a page's tab, and the page drawn as the program's event loop would before the
    // next key.
    void ShowTab(const char* tab)
    {
        Press(tab);
        for (int i = 0; i < 3; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
    }
    // A press on a menu's text, answered with the item of that text (none for an empty one).
    void Choose(const char* text, const char* item)
    {
        // The text is set before the press because the menu is answered during it, and cleared
        // afterwards so that a later choice by position is not overridden. With an empty item
        // gFrameChoice is 0 at this point, so the press just lists the menu and changes nothing.
        gChosenText = item;
        Press(text);
        gChosenText.clear();
    }
    // Chooses by the 1-based position, for entries whose text comes from the menu resource and is
    // not spelled out in the tests, such as the scene camera. The position goes back to 0 so that
    // a later Choose() of a text that is not offered picks nothing.
    void ChooseAt(const char* text, int32_t position)
    {
        gFrameChoice = position;
        Press(text);
        gFrameChoice = 0;
    }
    // Returns "-" for a missing element or a null string, which keeps those apart from an element
    // that shows an empty text. The name must belong to a text element, since the cast is not
    // checked.
    std::string ElementText(const char* name) const
    {
        auto* text = static_cast<CTxElement*>(FindChildElement(dialog->HoElement(), name));
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "-";
    }
    // The name must exist in the dialog: the element found is used directly. "tab 2" elements can
    // be asked about after ShowTab has brought their page up.
    bool Shows(const char* name) const { return FindChildElement(dialog->HoElement(), name)->Visible(); }
    // The image of a radio row shown chosen, -1 for none.
    int32_t ShownChoice(std::initializer_list<const char*> names) const
    {
        int32_t shown = -1;
        int32_t i = 0;
        for (const char* name : names) {
            // A radio image is shown chosen by a non-zero opacity, and the result is its place in
            // the list the caller passed. If two were lit the later one would be returned, unlike
            // ShownRole(), which reports that as a failure.
            if (static_cast<CImElement*>(FindChildElement(dialog->HoElement(), name))->ImOpacity() != 0.0f)
                shown = i;
            ++i;
        }
        return shown;
    }
    // Builds a group in the order the document needs: register, defaults, name, then the members,
    // and last the window's tables, which are rebuilt once the links exist. It checks with EXPECT
    // because a function that returns a value cannot use the fatal ASSERT forms.
    C3dObject* AddGroup(std::initializer_list<C3dObject*> members, const char* name)
    {
        auto* group = static_cast<C3dObject*>(C3dGroup::Create());
        EXPECT_NE(group, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(group), 0);
        group->SetDefaults();
        group->SetName(name);
        for (C3dObject* member : members)
            EXPECT_EQ(member->LinkTo(group), 0);
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return group;
    }
    // Location keys at the times.
    static void KeyAt(C3dObject* object, std::initializer_list<double> times)
    {
        bool changed = false;
        for (double t : times) {
            // The object is moved to (t, 0, 0) before the key is added, so that the key holds that
            // place. Keys at 0 and 1 therefore make a motion path from x = 0 to x = 1, along +x.
            object->SetLinkPosition(C3dVector(t, 0, 0), false);
            ASSERT_EQ(object->AddKey(t, changed, C3dObject::kTrackLocation), 0);
        }
    }
    // A press on the frame text, answered with that item of the frame menu.
    void ChooseFrameItem(int32_t item)
    {
        gFrameChoice = item;
        Press("hierarchy text");
        gFrameChoice = 0;
    }
    std::string FrameText() const
    {
        auto* text = static_cast<CTxElement*>(FindChildElement(dialog->HoElement(), "hierarchy text"));
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "-";
    }
    void Open()
    {
        // Works on the current selection, so Select() comes first. A fatal failure here leaves
        // just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
        ASSERT_EQ(dialog->Open(), 0);
        ASSERT_TRUE(dialog->Visible());
    }
    // The objects selected and the editor opened on them with auto-key on.
    void OpenAutoKeyed(const std::vector<C3dObject*>& objects)
    {
        ASSERT_NO_FATAL_FAILURE(Select(objects));
        // Auto-key is switched on before the opening, so it is in force while the values are
        // gathered. It stays on after the dialog closes: the tests switch it off themselves when
        // they are done with it.
        Doc().Clock().SetAutoKey(true);
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    std::string Text(uint32_t field) { return TextOf(dialog->Edit(field)); }
    // 0 off, 1 on, 2 mixed, as the check shows it.
    static int32_t Shown(const CImElement* check)
    {
        // Off is told by opacity alone. On and mixed are both drawn, so they are told apart by the
        // picture: the first image of the set means on and another one means mixed.
        if (check->ImOpacity() == 0.0f)
            return 0;
        uint8_t shared = 0;
        uint8_t local = 0;
        return check->Image() == check->IxImage()->Image(0, shared, local) ? 1 : 2;
    }
    int32_t ShownRole() const
    {
        int32_t shown = -1;
        for (int32_t i = 0; i < 4; ++i)
            if (dialog->RoleImage(i)->ImOpacity() != 0.0f) {
                // Returns -1 when no role is lit, which is how a mixed role looks. The roles
                // exclude one another, so a second lit image is recorded as a failure instead of
                // silently replacing the first.
                EXPECT_EQ(shown, -1) << "two roles shown";
                shown = i;
            }
        return shown;
    }
    // The pixel (0xRRGGBB) of the dialog's window at a point of an element.
    uint32_t PixelOf(CElement* element, int32_t x, int32_t y) const
    {
        CArgbSurface* surface = px::WinSurface(dialog->DestWindow());
        EXPECT_NE(surface, nullptr);
        // The element's place is known on the desktop and the pixels belong to the window, so the
        // window's corner is subtracted: an element at 150 in a window at 100, asked at x = 4,
        // reads column 54. The mask drops the alpha byte so that the result compares with a plain
        // colour. Without a surface the failure is recorded and 0 is returned.
        const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
        const C2iVector origin = dialog->Destination().TopLeft();
        return surface ? surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu : 0;
    }
    // Sends the message the button would send, without a pointer press. The result says that the
    // message was taken; whether the edit was written has to be checked on the objects.
    int32_t Ok() { return dialog->HandleUIMessage(Own("ok")); }
};

} // namespace

TEST_F(EditObjAttrsTest, TheSetUpBindsEveryControlOfTheThreePages)
{
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    CElement* root = dialog->HoElement();
    // "ok" is checked by its button procedure and "cancel" by its key procedure, because these are
    // the bindings Return and Escape depend on besides the mouse.
    EXPECT_EQ(FindChildElement(root, "ok")->TButton(), &ImageButtonProc);
    EXPECT_EQ(FindChildElement(root, "cancel")->TKey(), &ImageButtonCancelKeyProc);
    for (const char* name : {"tab 1", "tab 2", "tab 3", "neutral check", "positive check", "negative check",
             "intersect check", "link text parent", "link text track", "link item pos on path",
             "link orient pos x", "link orient neg z", "anim check traj hide", "anim check traj show always",
             "anim check align to none", "anim check auto bank", "anim check one", "anim check circular"}) {
        // These elements act on a plain click: tabs, radio choices, menu texts and the path
        // scrubber. The switches in the next list need CheckButtonProc instead, which shows the
        // new state while the button is still held.
        CElement* element = FindChildElement(root, name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_EQ(element->TButton(), &ClickProc) << name;
    }
    for (const char* name : {"hidden check", "locked check", "show as box check", "show origin check",
             "transfer check", "constrain lock", "link check prop offset", "link check prop distance",
             "link check constrain", "anim check show handles", "anim check show as ribbon"}) {
        CElement* element = FindChildElement(root, name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_EQ(element->TButton(), &T::CheckButtonProc) << name;
    }
    EXPECT_EQ(FindChildElement(root, "hierarchy text")->TButton(), &ClickProc);
    // The other pages' controls lie in their containers.
    for (const auto& row : {std::pair("tab 2 container", "web link name"),
             std::pair("tab 2 container", "link pos back"), std::pair("tab 2 container", "link orient neg z"),
             std::pair("tab 3 container", "anim check circular")})
        EXPECT_NE(FindChildElement(FindChildElement(root, row.first), row.second), nullptr) << row.second;
    // These three frame other controls and are shown or hidden with them, so the set-up must find
    // them but gives them no button procedure.
    for (const char* name : {"transfer negative", "link parent back", "link track back"}) {
        CElement* element = FindChildElement(root, name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_EQ(element->TButton(), nullptr) << name;
    }
    ASSERT_EQ(dialog->Fields().Count(), T::kAllFieldCount);
    for (uint32_t i = 0; i < T::kAllFieldCount; ++i) {
        SCOPED_TRACE(T::FieldName(i));
        EXPECT_STREQ(dialog->Fields().Field(i)->Name(), T::FieldName(i));
        EXPECT_EQ(dialog->Fields().Field(i)->TKey(), &CEditorFrame::TextFieldKey);
        // The object name and the link text are the two fields that take free text; the rest must
        // carry the numeric flag, or letters could be typed into a size or an angle.
        const bool text = i == T::kObjectName || i == T::kLinkName;
        EXPECT_EQ(dialog->Edit(i)->m_flags, text ? 0u : uint32_t(CTextEdit::kNumeric));
    }
    // The stored limit is one more than the number of characters that can be typed: a 36-letter
    // name typed in a later test ends up with exactly kNameLength characters.
    EXPECT_EQ(dialog->Edit(T::kObjectName)->m_maxLength, T::kNameLength + 1);
    EXPECT_EQ(dialog->Edit(T::kLinkName)->m_maxLength, T::kLinkTextLength + 1);
    // The three popup menus of the file: parent and track object, and the frame menu.
    for (const auto& row : {std::pair(1200, 3u), std::pair(1201, 3u), std::pair(333, 5u)}) {
        CMenu* menu = nullptr;
        // The counts are those of the resource alone. Names of document objects are not in the
        // file; they appear when the dialog offers the menu. Each menu made here belongs to the
        // caller and is deleted after the check.
        EXPECT_EQ(CMenu::CreateMenuFromRes(file, row.first, menu, 0), 0) << row.first;
        ASSERT_NE(menu, nullptr) << row.first;
        EXPECT_EQ(menu->Count(), row.second) << row.first;
        delete menu;
    }
}

// One row per page proves that the set-up looks up the controls of the hidden pages as well. If a
// page were bound later, on its first showing, the last two rows would pass the set-up and fail
// here.
TEST_F(EditObjAttrsTest, AnElementMissingFromTheFileFailsTheSetUp)
{
    // A field of page 1, a control of the linking page and one of the animation page renamed.
    for (const auto& row :
        {std::pair("\"size z\"", "\"size q\""), std::pair("\"web link name\"", "\"web link\""),
            std::pair("\"anim check circular\"", "\"anim check round\"")}) {
        SCOPED_TRACE(row.first);
        CDamagedInterfaceFile files;
        // The order of the three locals matters: they are destroyed in reverse, so the editor goes
        // before the resource environment it was built on, and that goes before the helper that
        // made it.
        const std::unique_ptr<CResourceEnv> damaged = files.Build("editobjattrs", row.first, row.second);
        ASSERT_NE(damaged, nullptr);
        CEditObjAttrs broken(&cf, damaged.get());
        EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
        EXPECT_FALSE(broken.IsSetUp());
    }
}

TEST_F(EditObjAttrsTest, SharedValuesShowAndMixedOnesShowAsMixed)
{
    // The spheres share x = 1 and z = 3 and differ in y. One scene unit shows as 10.24, so x reads
    // 10.24 and z reads 30.72 for both, while y would be 20.48 for one and 51.2 for the other and
    // has no common text.
    C3dObject* a = AddSphere(C3dVector(1, 2, 3), 1.0);
    C3dObject* b = AddSphere(C3dVector(1, 5, 3), 1.0);
    a->SetName("A");
    b->SetName("B");
    a->SetFlags2(T::kHiddenBit, true);
    a->SetFlags2(T::kPositiveBit, true);
    a->SetFlags(C3dObject::kLocked, true);
    b->SetFlags(C3dObject::kLocked, true);
    ASSERT_NO_FATAL_FAILURE(Select({a}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Text(T::kObjectName), "A");
    // The opening puts the focus in the name with all of it selected, so typing at once replaces
    // the name. The key tests further down rely on this.
    EXPECT_TRUE(dialog->Edit(T::kObjectName)->HasFocus());
    EXPECT_TRUE(AllSelected(dialog->Edit(T::kObjectName)));
    EXPECT_EQ(Text(T::kOriginX), "10.24");
    EXPECT_EQ(Text(T::kOriginY), "20.48");
    EXPECT_EQ(Text(T::kOffsetY), "20.48");
    EXPECT_EQ(Text(T::kRotateX), "0");
    EXPECT_EQ(ShownRole(), int32_t(T::kPositive));
    EXPECT_EQ(Shown(dialog->Check(T::kHiddenCheck)), 1);
    EXPECT_EQ(Shown(dialog->Check(T::kBoxCheck)), 0);
    // LockCheck() is the lock between origin and object on the placement page. It is a different
    // control from kLockedCheck, which shows the locked flag of the objects.
    EXPECT_EQ(Shown(dialog->LockCheck()), 1);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(dialog->GatheredCount(), 2u);
    // A mixed field shows an empty text. That is a display state and not a value to write: "ok"
    // leaves such a field's objects as they were.
    EXPECT_EQ(Text(T::kObjectName), "");
    EXPECT_EQ(Text(T::kOriginX), "10.24");
    EXPECT_EQ(Text(T::kOriginY), "");
    EXPECT_EQ(Text(T::kOriginZ), "30.72");
    // One object is positive and the other has no role bit, so the role is mixed and no radio
    // image may be lit.
    EXPECT_EQ(ShownRole(), -1);
    EXPECT_EQ(Shown(dialog->Check(T::kHiddenCheck)), 2);
    EXPECT_EQ(Shown(dialog->Check(T::kLockedCheck)), 1);
    // The transfer switch only for a negative object.
    EXPECT_FALSE(dialog->Check(T::kTransferCheck)->Visible());
    Press("negative check");
    EXPECT_EQ(ShownRole(), int32_t(T::kNegative));
    EXPECT_TRUE(dialog->Check(T::kTransferCheck)->Visible());
    Press("neutral check");
    EXPECT_FALSE(dialog->Check(T::kTransferCheck)->Visible());
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    // A hidden state that cannot be changed shows dim in place of its check, once every object has it.
    for (C3dObject* fixed : {a, b}) {
        // The bit is added to one object per round: after the first round one of the two has it
        // and the normal check must still show; after the second both have it and the dim picture
        // takes its place. The comparisons with a and b encode just that.
        fixed->SetFlags2(T::kHiddenFixedBit, true);
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(dialog->HiddenGrayed()->Visible(), fixed == b);
        EXPECT_EQ(dialog->Check(T::kHiddenCheck)->Visible(), fixed == a);
        EXPECT_FALSE(FindChildElement(dialog->HoElement(), "show origin grayed")->Visible());
        static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    }
}

TEST_F(EditObjAttrsTest, OkKeepsEachMixedValueAndWritesWhatWasSet)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(0, 1, 0), 1.0);
    C3dObject* c = AddSphere(C3dVector(0, 2, 0), 1.0);
    a->SetName("A");
    b->SetName("B");
    // The third name repeats the first on purpose. Once "A" and "B" have differed the field has to
    // stay mixed, even though the next object agrees with the first again; a merge that forgot
    // this would write "A" over "B".
    c->SetName("A");
    a->SetFlags2(T::kHiddenBit, true);
    b->SetFlags2(T::kNegativeBit, true);
    ASSERT_NO_FATAL_FAILURE(Select({a, b, c}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Text(T::kObjectName), "");
    // The only deliberate change. All three objects were unlocked, so the check goes from off to
    // on, and "ok" must write this flag and leave the mixed ones alone.
    Press("locked check");
    EXPECT_EQ(Shown(dialog->Check(T::kLockedCheck)), 1);
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_STREQ(a->Name(), "A");
    EXPECT_STREQ(b->Name(), "B");
    EXPECT_STREQ(c->Name(), "A");
    // Hidden and the role were mixed: each kept; the lock was set on all.
    EXPECT_NE(a->Flags2() & T::kHiddenBit, 0u);
    EXPECT_EQ(b->Flags2() & T::kHiddenBit, 0u);
    EXPECT_EQ(a->Flags2() & T::kNegativeBit, 0u);
    EXPECT_NE(b->Flags2() & T::kNegativeBit, 0u);
    for (C3dObject* o : {a, b, c})
        EXPECT_NE(o->Flags() & C3dObject::kLocked, 0u);
    // The y values differed and stayed.
    EXPECT_NEAR(Origin(b).y, 1, 1e-9);
    EXPECT_NEAR(Origin(c).y, 2, 1e-9);
}

TEST_F(EditObjAttrsTest, ARoleChosenIsWrittenToAllAndNegativeWithoutTransferSetsItsBit)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(3, 0, 0), 1.0);
    a->SetFlags2(T::kIntersectBit, true);
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // Choosing one role has to clear the others: the first object starts with the intersect bit
    // and the second with none, and both must end with the positive bit and nothing else out of
    // the three.
    Press("positive check");
    EXPECT_EQ(Ok(), kUITaken);
    for (C3dObject* o : {a, b})
        EXPECT_EQ(o->Flags2() & (T::kPositiveBit | T::kNegativeBit | T::kIntersectBit), T::kPositiveBit);

    ASSERT_NO_FATAL_FAILURE(Open());
    Press("negative check");
    // The switch is the inverse of the stored bit: it shows on while kNoTransferBit is clear, and
    // turning it off sets the bit.
    EXPECT_EQ(Shown(dialog->Check(T::kTransferCheck)), 1);
    Press("transfer check");
    EXPECT_EQ(Shown(dialog->Check(T::kTransferCheck)), 0);
    EXPECT_EQ(Ok(), kUITaken);
    for (C3dObject* o : {a, b}) {
        EXPECT_NE(o->Flags2() & T::kNegativeBit, 0u);
        EXPECT_NE(o->Flags2() & T::kNoTransferBit, 0u);
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    // Leaving the negative role must clear kNoTransferBit as well. The transfer switch is hidden
    // for the other roles, so a bit left behind could not be seen or changed there.
    Press("positive check");
    EXPECT_EQ(Ok(), kUITaken);
    for (C3dObject* o : {a, b})
        EXPECT_EQ(o->Flags2() & (T::kNegativeBit | T::kNoTransferBit), 0u);
}

TEST_F(EditObjAttrsTest, ASelectedChildComesOnceAfterItsParentAndAnUnselectedOneIsWalkedThrough)
{
    C3dObject* parent = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* middle = AddSphere(C3dVector(1, 0, 0), 1.0);
    C3dObject* grandchild = AddSphere(C3dVector(2, 0, 0), 1.0);
    C3dObject* other = AddSphere(C3dVector(5, 0, 0), 1.0);
    // The chain is parent, middle, grandchild, and middle is left out of the selection. The walk
    // still has to pass through it to reach the grandchild, without gathering it.
    ASSERT_EQ(middle->LinkTo(parent), 0);
    ASSERT_EQ(grandchild->LinkTo(middle), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // The grandchild is selected first, yet it must come after its parent, which gives the order
    // other, parent, grandchild. Parents are written first because a child's placement depends on
    // that of its parent.
    ASSERT_NO_FATAL_FAILURE(Select({grandchild, other, parent}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(dialog->GatheredCount(), 3u);
    EXPECT_EQ(dialog->Gathered(0), other);
    EXPECT_EQ(dialog->Gathered(1), parent);
    EXPECT_EQ(dialog->Gathered(2), grandchild);
    ASSERT_NE(dialog->PendingAction(), nullptr);
    // The pending undo action already holds one entry for each gathered object at the opening,
    // before anything has been changed.
    EXPECT_EQ(dialog->PendingAction()->Count(), 3u);
}

TEST_F(EditObjAttrsTest, NearlyEqualValuesShareAFieldAndFartherOnesAreLeftAlone)
{
    const double unit = T::kSceneUnits;
    C3dObject* a = AddSphere(C3dVector(1 * unit, 0, 0), 1.0);
    // The x values differ by 0.000005 display units here, which counts as equal, and by 0.0001
    // further down, which does not. The first pair shares the text "1"; the second leaves the
    // field empty.
    C3dObject* b = AddSphere(C3dVector(1.000005 * unit, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Text(T::kOriginX), "1");
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    b->SetLinkPosition(C3dVector(1.0001 * unit, 0, 0), false);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Text(T::kOriginX), "");
    // Another field is changed so that "ok" has something to write. It must not pull the two x
    // values together on the way: each is checked against its own start, while the typed 20.48
    // arrives as a size of 2.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kSizeY, "20.48"));
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_NEAR(Origin(a).x, 1 * unit, 1e-12);
    EXPECT_NEAR(Origin(b).x, 1.0001 * unit, 1e-12);
    C3dVector size;
    b->Size(size);
    EXPECT_NEAR(size.y, 2, 1e-6);
}

TEST_F(EditObjAttrsTest, TypedValuesAreHeldToTheirRangesAndTheCommandStepsAreDisplayUnits)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    const struct {
        uint32_t field;
        const char* typed;
        const char* shown;
        // Each row gives the exact number of beeps: a value outside the range is brought to the
        // nearest end with one beep, as -1000 degrees becomes -999, and a value inside, such as
        // 512, is taken silently.
        uint32_t beeps;
    } typed[] = {{T::kSizeX, "200000", "102400", 1}, {T::kRotateZ, "-1000", "-999", 1},
        {T::kOriginY, "-102401", "-102400", 1}, {T::kOffsetZ, "512", "512", 0}};
    for (const auto& row : typed) {
        SCOPED_TRACE(row.typed);
        const uint32_t beeps = px::BeepCount();
        ASSERT_NO_FATAL_FAILURE(TypeInto(row.field, row.typed));
        EXPECT_EQ(Text(row.field), row.shown);
        EXPECT_EQ(px::BeepCount(), beeps + row.beeps);
    }
    // Command 2, Shift 1, Option 4.
    const struct {
        uint32_t field;
        uint32_t held;
        const char* shown;
    } steps[] = {{T::kSizeX, 2 | 1, "10.24"}, {T::kSizeY, 2, "5.12"}, {T::kOffsetX, 2 | 4, "0.08"},
        {T::kOffsetY, 2 | 4 | 1, "2.56"}, {T::kRotateX, 2 | 1, "10"}, {T::kOriginX, 2 | 1, "10"}};
    for (const auto& row : steps) {
        SCOPED_TRACE(row.shown);
        // Starting from 0 makes the text after a single Up key equal to the step itself. The rows
        // also show that the step depends on the field: with Command and Shift held it is 10.24
        // for a size but 10 for the origin and for a rotation.
        ASSERT_NO_FATAL_FAILURE(TypeInto(row.field, "0"));
        Key(SDLK_UP, nullptr, row.held);
        EXPECT_EQ(Text(row.field), row.shown);
    }
    // A name longer than the limit is cut with a beep.
    const uint32_t beeps = px::BeepCount();
    // Thirty-six letters, more than the name may hold. The check is on the length that remains, so
    // it follows kNameLength if that changes.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kObjectName, "abcdefghijklmnopqrstuvwxyzabcdefghij"));
    EXPECT_EQ(Text(T::kObjectName).size(), size_t(T::kNameLength));
    EXPECT_GT(px::BeepCount(), beeps);
}

TEST_F(EditObjAttrsTest, TheOriginMovesTheObjectUnderTheLockAndAloneWithoutIt)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // The lock is on after opening an object in the link frame, so moving the origin carries the
    // object along: the offset field follows to 5 and both the link position and the world
    // position end at 5 display units.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "5"));
    EXPECT_EQ(Text(T::kOffsetX), "5");
    EXPECT_NE(dialog->Flags() & T::kPositionChanged, 0u);
    EXPECT_EQ(Ok(), kUITaken);
    ExpectNear(World(ball), C3dVector(5 * T::kSceneUnits, 0, 0));
    ExpectNear(Origin(ball), C3dVector(5 * T::kSceneUnits, 0, 0));

    ASSERT_NO_FATAL_FAILURE(Open());
    Press("constrain lock");
    EXPECT_FALSE(dialog->OriginLock());
    EXPECT_EQ(Shown(dialog->LockCheck()), 0);
    // With the lock off the same kind of entry moves the pivot alone. The origin goes to 15 while
    // the offset stays at 5, which means the offset between the two has changed; that is why two
    // flags are expected and why Origin() and World() part afterwards.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "15"));
    EXPECT_EQ(Text(T::kOffsetX), "5");
    EXPECT_EQ(dialog->Flags() & (T::kPositionChanged | T::kOriginOffsetChanged),
        T::kPositionChanged | T::kOriginOffsetChanged);
    EXPECT_EQ(Ok(), kUITaken);
    ExpectNear(Origin(ball), C3dVector(15 * T::kSceneUnits, 0, 0));
    ExpectNear(World(ball), C3dVector(5 * T::kSceneUnits, 0, 0));
}

TEST_F(EditObjAttrsTest, UnderAutoKeyOkKeysWhatChangedAndRedoKeysItAgain)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(OpenAutoKeyed({ball}));
    // The lock is taken off so that one typed value touches two tracks, location and origin.
    // Exactly those get a key; rotation and scale must stay without one although "ok" writes the
    // whole placement.
    Press("constrain lock");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "10"));
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(ball->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    EXPECT_EQ(ball->TimelineKeyCount(C3dObject::kTrackOrigin), 1u);
    EXPECT_EQ(ball->TimelineKeyCount(C3dObject::kTrackRotation), 0u);
    EXPECT_EQ(ball->TimelineKeyCount(C3dObject::kTrackScale), 0u);
    // Undone with the editor's word of a later plain opening, redone with the word of the edit.
    ASSERT_NO_FATAL_FAILURE(Open());
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    // The dialog's flags now belong to the cancelled opening. Redo has to work with the flags
    // stored in the action, or it would not know what the edit had changed, and then put the
    // dialog's own back: that is the kLinkFrame alone which is expected at the end.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_NEAR(Origin(ball).x, 10 * T::kSceneUnits, 1e-9);
    EXPECT_EQ(dialog->Flags(), T::kLinkFrame);
    Doc().Clock().SetAutoKey(false);
}

TEST_F(EditObjAttrsTest, ARotationTurnsTheObjectAboutItsOrigin)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    Press("constrain lock");
    // The origin 10 units beside the object.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "102.4"));
    // With the lock on again the rotation carries the object around its origin. The origin is at x
    // = 10 scene units and the object at 0, so the object lies 10 units to the -x side; a quarter
    // turn about y takes this to 10 units along +z, which puts the object at (10, 0, 10), or
    // 102.40 in both fields.
    Press("constrain lock");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kRotateY, "90"));
    EXPECT_EQ(Text(T::kOffsetX), "102.40");
    EXPECT_EQ(Text(T::kOffsetZ), "102.40");
    EXPECT_EQ(Ok(), kUITaken);
    const C3dVector at = World(ball);
    EXPECT_NEAR(at.x, 10, 1e-5);
    EXPECT_NEAR(at.z, 10, 1e-5);
    EXPECT_NEAR(Angles(ball).y, double(CMath::pir_) / 2, 1e-6);
}

TEST_F(EditObjAttrsTest, OkIsOneUndoStepThatRedoesAndCancelChangesNothing)
{
    C3dObject* a = AddSphere(C3dVector(1, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(2, 0, 0), 1.0);
    a->SetName("first");
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    // The top of the undo ring is remembered by pointer. The same pointer after "cancel" shows
    // that no step was added, and seeing it again after one undo shows that "ok" added exactly
    // one.
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    const double time = Doc().Clock().CurrentScaledTime();

    // Cancel: every value typed and set is dropped.
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kObjectName, "renamed"));
    // The x values differ, so they stay at 1 and 2, while one y is typed for both. 1024 display
    // units are 100 scene units, the height expected after the real "ok" below; here the value has
    // to vanish with the dialog.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetY, "1024"));
    Press("show as box check");
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(dialog->PendingAction(), nullptr);
    EXPECT_STREQ(a->Name(), "first");
    ExpectNear(World(a), C3dVector(1, 0, 0));
    ExpectNear(World(b), C3dVector(2, 0, 0));
    EXPECT_EQ(a->Flags() & T::kShownAsBox, 0u);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);

    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetY, "1024"));
    Press("show as box check");
    EXPECT_EQ(Ok(), kUITaken);
    ExpectNear(World(a), C3dVector(1, 100, 0));
    ExpectNear(World(b), C3dVector(2, 100, 0));
    EXPECT_NE(b->Flags() & T::kShownAsBox, 0u);
    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    const auto* action = dynamic_cast<const CAttributesAction*>(Doc().UndoRing().TopAction());
    ASSERT_NE(action, nullptr);
    // The flags of the edit are stored with the action, so redo can repeat it in the frame in
    // which it was made whatever the dialog shows by then.
    EXPECT_EQ(action->EditorFlags() & T::kLinkFrame, T::kLinkFrame);

    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(World(a), C3dVector(1, 0, 0));
    ExpectNear(World(b), C3dVector(2, 0, 0));
    EXPECT_EQ(b->Flags() & T::kShownAsBox, 0u);
    EXPECT_STREQ(a->Name(), "first");
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    ExpectNear(World(a), C3dVector(1, 100, 0));
    EXPECT_NE(b->Flags() & T::kShownAsBox, 0u);
    // Redo may have to visit the time of the edit; the clock must be where it was when it is
    // finished.
    EXPECT_EQ(Doc().Clock().CurrentScaledTime(), time);
    ASSERT_EQ(Doc().UndoRing().Clear(), 0);
}

TEST_F(EditObjAttrsTest, APressInTheDocumentWindowClosesItWithoutKeepingTheChanges)
{
    C3dObject* ball = AddSphere(C3dVector(1, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "512"));
    Press("hidden check");
    CPlatformData press;
    // The press goes to the document window and is reported as taken, so it closes the dialog and
    // does nothing else in the scene. The outcome has to match "cancel": the modal level is back
    // to 0, the pending action is gone and no step is in the ring.
    EXPECT_EQ(window->HandleButtonDown(&press), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(dialog->PendingAction(), nullptr);
    ExpectNear(World(ball), C3dVector(1, 0, 0));
    EXPECT_EQ(ball->Flags2() & T::kHiddenBit, 0u);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
}

TEST_F(EditObjAttrsTest, TheDocumentWindowsOpenMessageOpensItOnce)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    // The same message serves as the first request and as the repeat. The second has to be
    // answered as taken without a second modal level, since a single "ok" or "cancel" lowers the
    // level by just one.
    const CUIMessage open(CUIMessage::kCommand, T::kTree, "", "doc image", 1);
    EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(Text(T::kObjectName), "ball");
    // Asked again while open: nothing is gathered again and no level added.
    EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(dialog->GatheredCount(), 1u);
}

TEST_F(EditObjAttrsTest, ReturnAndEscapeCloseThroughTheKeyDispatch)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    const struct {
        SDL_Keycode key;
        const char* name;
    } rows[] = {{SDLK_ESCAPE, "ball"}, {SDLK_RETURN, "kept"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(Open());
        // The name is fully selected after the opening, so a single Backspace empties the field
        // before "kept" is typed.
        Key(SDLK_BACKSPACE);
        Type("kept");
        Key(row.key);
        EXPECT_FALSE(dialog->Visible());
        EXPECT_EQ(cf.ModalityLevel(), 0);
        EXPECT_STREQ(ball->Name(), row.name);
    }
}

TEST_F(EditObjAttrsTest, TheChecksShowTheirLooksOnTheSurface)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(1, 0, 0), 1.0);
    a->SetFlags2(T::kHiddenBit, true);
    a->SetFlags(C3dObject::kLocked, true);
    b->SetFlags(C3dObject::kLocked, true);
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // The pixels are read from the window's surface, so the dialog has to be painted before the
    // first look.
    ASSERT_TRUE(dialog->Repaint(nullptr));
    // Plain, lit and mixed fills of the pictures.
    EXPECT_EQ(PixelOf(dialog->Check(T::kBoxCheck), 4, 10), 0xB9C2CFu);
    EXPECT_EQ(PixelOf(dialog->Check(T::kLockedCheck), 4, 10), 0x7FA7D8u);
    EXPECT_EQ(PixelOf(dialog->Check(T::kHiddenCheck), 4, 10), 0xC9D3DFu);
    EXPECT_EQ(PixelOf(dialog->RoleImage(T::kNeutral), 4, 10), 0x7FA7D8u);
}

// The undo action on its own: records, after-states and unit conversion.
TEST_F(EditObjAttrsTest, TheActionInsertsAfterItsObjectAndConvertsDisplayUnits)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* c = AddSphere(C3dVector(0, 0, 0), 1.0);
    T::SAttributes record;
    dialog->ReadAttributes(record, a);
    // The record is in the dialog's units, display units and degrees, because that is what the
    // action is handed; it converts when it writes to the objects.
    record.m_Origin = CTEVector(C3dVector(10.24, 0, 0));
    record.m_Offset = CTEVector(C3dVector(10.24, 0, 0));
    record.m_Rotation = CTEVector(C3dVector(0, 90, 0));
    record.m_Size = CTEVector(C3dVector(10.24, 10.24, 10.24));
    // The action is not put into the undo ring, so it stays with this test, which calls Undo() and
    // Redo() itself and deletes it at the end.
    auto* action = new CAttributesAction;
    ASSERT_EQ(action->AddObject(a, record), 0);
    ASSERT_EQ(action->AddObject(b, record), 0);
    uint32_t index = 99;
    // The entries are a, b at this point. Asking for c after a puts it directly behind, at index
    // 1, which gives a, c, b.
    ASSERT_EQ(action->AddObject(c, record, a, &index), 0);
    EXPECT_EQ(index, 1u);
    index = 99;
    // b already stands somewhere behind a, so nothing is added and the index is not touched: it
    // keeps the 99 put in before the call. An object asked for behind itself, in the call that
    // follows, is passed over too, and the count stays at 3.
    ASSERT_EQ(action->AddObject(b, record, a, &index), 0);
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(action->AddObject(c, record, c, &index), 0);
    EXPECT_EQ(action->Count(), 3u);
    // c is in the list but in front of b, which does not satisfy the request, so it gets a second
    // entry at index 3: a, c, b, c. One object may thus have several entries.
    ASSERT_EQ(action->AddObject(c, record, b, &index), 0);
    EXPECT_EQ(index, 3u);
    // Without an object to follow, the entry is appended without a search even though a is there
    // already, which makes five. Index 5 is then one past the end, and SetAfter must refuse it.
    ASSERT_EQ(action->AddObject(a, record, nullptr, &index), 0);
    EXPECT_EQ(action->Count(), 5u);
    EXPECT_EQ(action->SetAfter(5, record), kErrNotFound);
    // Each entry saved its object's key transforms.
    EXPECT_NE(action->TransformsOf(c), nullptr);
    EXPECT_EQ(action->TransformsOf(nullptr), nullptr);
    ASSERT_EQ(action->SetAfter(0, record), 0);
    // Undo writes the before-states: 10.24 display units are one scene unit, 90 degrees a quarter.
    ASSERT_EQ(action->Undo(), 0);
    ExpectNear(Origin(a), C3dVector(1, 0, 0));
    EXPECT_NEAR(Angles(a).y, double(CMath::pir_) / 2, 1e-6);
    ExpectNear(World(a), C3dVector(1, 0, 0));
    // Redo stops at the first entry whose after-state was never set.
    action->SetUndone(true);
    // Entry 0 has an after-state and entry 1 has none, so redo gets through the first and reports
    // the second. An action is fit for the ring only when each entry has been given its
    // after-state.
    EXPECT_EQ(action->Redo(), kErrNotFound);
    delete action;
}

TEST_F(EditObjAttrsTest, TheOwnFrameIsOfferedForOneObjectAndShowsItsShape)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(5, 0, 0), 1.0);
    const C3dVector shape = Extent(a);
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(FrameText(), "Link frame");
    // The menu answers with the disabled item all the same. The dialog has to refuse it by itself:
    // with two objects there is no single frame to show, so it stays in the link frame.
    ChooseFrameItem(T::kOwnFrameItem);
    EXPECT_FALSE(gOwnFrameOffered);
    EXPECT_EQ(gCheckedFrame, "Link frame");
    EXPECT_EQ(dialog->Frame(), T::kLinkFrameItem);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    ASSERT_NO_FATAL_FAILURE(Select({a}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseFrameItem(T::kOwnFrameItem);
    EXPECT_TRUE(gOwnFrameOffered);
    EXPECT_EQ(dialog->Frame(), T::kOwnFrameItem);
    // Masking both bits shows that the two frames exclude one another: choosing the own frame also
    // clears the bit of the link frame.
    EXPECT_EQ(dialog->Flags() & (T::kOwnFrame | T::kLinkFrame), T::kOwnFrame);
    EXPECT_EQ(FrameText(), "Own frame");
    // No origin of its own and no lock in the own frame; the size is the shape's extent.
    EXPECT_FALSE(dialog->OriginLock());
    EXPECT_EQ(Shown(dialog->LockCheck()), 0);
    Press("constrain lock");
    EXPECT_FALSE(dialog->OriginLock());
    EXPECT_EQ(Text(T::kOriginX), "0");
    // In the own frame the object's origin is the zero point, so the origin fields show 0 and are
    // disabled, and the press on the lock just before leaves it off.
    EXPECT_EQ(dialog->Edit(T::kOriginX)->m_enabled, 0);
    // The field shows two decimals, so the text may differ from the exact extent by half of the
    // last digit, 0.005.
    EXPECT_NEAR(std::stod(Text(T::kSizeX)), shape.x * T::kDisplayUnits, 0.005);
    // A size of 0 is written as the smallest factor of the shape.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kSizeX, "0"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kSizeY, "102.4"));
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_NEAR(Extent(a).x, T::kSmallestFactor, 1e-9);
    EXPECT_NEAR(Extent(a).y, 10, 1e-6);
    EXPECT_NEAR(Extent(a).z, shape.z, 1e-6);
    ExpectNear(World(a), C3dVector(0, 0, 0));
    // "ok" goes back to the link frame; undo and redo give the shape back and take it again.
    EXPECT_EQ(dialog->Frame(), T::kLinkFrameItem);
    EXPECT_EQ(FrameText(), "Link frame");
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(Extent(a), shape);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_NEAR(Extent(a).x, T::kSmallestFactor, 1e-9);
    ExpectNear(World(a), C3dVector(0, 0, 0));
}

TEST_F(EditObjAttrsTest, LiveChangesOfTheFrameMenuAreTakenBackWhenTheEditIsNotKept)
{
    C3dObject* ball = AddSphere(C3dVector(1, 0, 0), 1.0);
    ball->SetRotation(C3dVector(0, double(CMath::pir_) / 6, 0));
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    const C3dVector shape = Extent(ball);

    // An origin offset typed in the own frame is written when the link frame is chosen again; a
    // press in the document window takes it back.
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseFrameItem(T::kOwnFrameItem);
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetX, "10.24"));
    // Going back to the link frame has to bring the object up to date first, so the typed offset
    // is written at once and kLiveChanges is set. From then on closing without "ok" is more than
    // dropping the dialog's values: the object itself has to be restored.
    ChooseFrameItem(T::kLinkFrameItem);
    EXPECT_NE(dialog->Flags() & T::kLiveChanges, 0u);
    EXPECT_GT(std::fabs(World(ball).x - 1), 0.1);
    CPlatformData press;
    EXPECT_EQ(window->HandleButtonDown(&press), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    ExpectNear(World(ball), C3dVector(1, 0, 0));
    ExpectNear(Extent(ball), shape);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);

    // Applying the placement turns the rotation into the shape at once; "cancel" turns it back.
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseFrameItem(T::kApplyItem);
    // The whole mask is compared, not just tested for non-zero, so the check holds if the name
    // stands for more than one bit.
    EXPECT_EQ(dialog->Flags() & T::kPlacementApplied, T::kPlacementApplied);
    EXPECT_NEAR(Angles(ball).y, 0, 1e-9);
    EXPECT_EQ(Text(T::kRotateY), "0");
    // Applying moves the 30-degree turn out of the placement and into the shape, so the angle
    // reads 0 while the object stays at x = 1. The shape's extent is what "cancel" must give back
    // along with the angle.
    ExpectNear(World(ball), C3dVector(1, 0, 0));
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_NEAR(Angles(ball).y, double(CMath::pir_) / 6, 1e-6);
    ExpectNear(Extent(ball), shape);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);

    // Kept with "ok", it is one undo step.
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseFrameItem(T::kApplyItem);
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_NEAR(Angles(ball).y, 0, 1e-9);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_NEAR(Angles(ball).y, double(CMath::pir_) / 6, 1e-6);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_NEAR(Angles(ball).y, 0, 1e-6);
    ExpectNear(World(ball), C3dVector(1, 0, 0));

    // A sheared placement loses its shear at once; "cancel" gives it back.
    C3dVector at;
    C3dVector angles;
    C3dVector size;
    C3dVector shear;
    // The placement is read first so that the other three parts can be handed back unchanged with
    // the new shear. The dialog then has to show the 0.5 in its link shear before the menu item
    // removes it.
    ball->GetPlacement(at, angles, size, shear);
    const C3dVector sheared(0.5, 0, 0);
    ball->SetPlacement(at, angles, size, sheared);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_NEAR(dialog->Attributes().m_LinkShear[0], 0.5, 1e-6);
    ChooseFrameItem(T::kRemoveShearItem);
    EXPECT_NE(dialog->Flags() & T::kShearChanged, 0u);
    ball->GetPlacement(at, angles, size, shear);
    EXPECT_NEAR(shear.x, 0, 1e-6);
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    ball->GetPlacement(at, angles, size, shear);
    EXPECT_NEAR(shear.x, 0.5, 1e-6);
}

TEST_F(EditObjAttrsTest, APressDragFromTheChicletLocksEveryObjectAndIsOneUndoStep)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(2, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    // The set-up and the placing of the dialog are done ahead of the drag, because the script
    // needs to know where the check will lie before the dialog is opened by the press.
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    px::HeadlessSetCursor(300, 200);
    dialog->MoveNearPointer();
    // The dialog's corner lies at the pointer plus the offset.
    EXPECT_EQ(dialog->Destination().TopLeft(),
        C2iVector(300 + CEditorFrame::kPointerOffsetX, 200 + CEditorFrame::kPointerOffsetY));
    CElement* locked = dialog->Check(T::kLockedCheck);
    const CiRect r = locked->LocalToPelixDesktop(locked->LocalLocation());
    bool shownWhileHeld = false;
    {
        sdltest::CScriptedInput script;
        script.Press(300, 200)
            .Hold(4)
            .Move(r.left + 4, r.top + 4)
            .Hold(2)
            .Run([&] { shownWhileHeld = dialog->Visible() && Shown(dialog->Check(T::kLockedCheck)) == 1; })
            .Move(r.left + 8, r.top + 6)
            .Hold(2)
            .Move(290, 190)
            .Hold(2)
            .Release()
            .Hold(2)
            .Begin();
        const CUIMessage open(CUIMessage::kCommand, T::kTree, "", "doc image", 1);
        // The script is already running, so this one call opens the dialog, follows the pointer
        // over the check and returns after the release. The dialog is closed by then and the
        // change has been written, with no "ok" sent.
        EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    }
    EXPECT_TRUE(shownWhileHeld);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(dialog->PendingAction(), nullptr);
    // Entered twice, the check took effect once.
    EXPECT_NE(a->Flags() & C3dObject::kLocked, 0u);
    EXPECT_NE(b->Flags() & C3dObject::kLocked, 0u);
    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(a->Flags() & C3dObject::kLocked, 0u);
    EXPECT_EQ(b->Flags() & C3dObject::kLocked, 0u);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
}

TEST_F(EditObjAttrsTest, ACheckTakesAPressReleasedOverItAndShowsItsNewLookWhileHeld)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    CImElement* box = dialog->Check(T::kBoxCheck);
    const CiRect r = box->LocalToPelixDesktop(box->LocalLocation());
    const struct {
        int32_t releaseX;
        // The state carries over from row to row. A release inside turns the check on; a release
        // 40 pixels beyond its right edge leaves it on although it looked off while held; a last
        // release inside turns it off, which is what "ok" writes at the end.
        int32_t after;
    } rows[] = {{r.left + 10, 1}, {r.right + 40, 1}, {r.left + 10, 0}};
    for (const auto& row : rows) {
        bool toggledWhileHeld = false;
        const int32_t before = Shown(box);
        {
            sdltest::CScriptedInput script;
            // The script is started before the press because the button procedure follows the
            // pointer until the release: without prepared input it would have nothing to follow.
            script.Press(r.left + 4, r.top + 4)
                .Hold(2)
                .Run([&] { toggledWhileHeld = Shown(box) != before; })
                .Move(row.releaseX, r.top + 4)
                .Hold(2)
                .Release()
                .Hold(1)
                .Begin();
            Press("show as box check");
        }
        EXPECT_TRUE(toggledWhileHeld);
        EXPECT_EQ(Shown(box), row.after) << row.releaseX;
    }
    // Disabled in the own frame, the origin lock takes no press.
    gFrameChoice = T::kOwnFrameItem;
    Press("hierarchy text");
    gFrameChoice = 0;
    Press("constrain lock");
    EXPECT_EQ(Shown(dialog->LockCheck()), 0);
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(ball->Flags() & T::kShownAsBox, 0u);
}

TEST_F(EditObjAttrsTest, TheLinkingAndAnimationValuesAreGatheredMergedAndKept)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(2, 0, 0), 1.0);
    // Both aim along z, b away from it; a shows its path always and its tangents.
    b->SetFlags(C3dObject::kAimAway, true);
    a->SetFlags(C3dObject::kShowPathAlways | 0x200, true);
    // The flags are saved before the selection is made. Selecting sets a bit of its own, which is
    // why kSelected is masked out of the comparison at the end together with the stale-box bits
    // and the lock.
    const uint32_t flagsA = a->Flags();
    const uint32_t flagsB = b->Flags();
    T::SAttributes one;
    // The attributes can be read for a single object without opening the dialog. This shows the
    // unmerged values, so the -1 and mixed results further down are known to come from the merging
    // of the two objects.
    dialog->ReadAttributes(one, a);
    EXPECT_EQ(one.m_AimDir, 2);
    EXPECT_FALSE(one.m_AimNegative);
    EXPECT_EQ(one.m_Trajectory, 2);
    EXPECT_EQ(one.m_Alignment, 0);
    EXPECT_EQ(one.m_Switches[T::kShowTangents], T::kOn);
    EXPECT_EQ(one.m_Switches[T::kShowHandles], T::kOn);
    EXPECT_EQ(one.m_Switches[T::kPropOffset], T::kOn);
    EXPECT_EQ(one.m_Switches[T::kFollowPath], T::kOff);

    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // Both objects aim along the same axis, 2, but in opposite directions. Axis and direction form
    // one radio choice, so a difference in the direction alone makes the choice mixed, and the
    // axis becomes -1.
    EXPECT_EQ(dialog->Attributes().m_AimDir, -1);
    EXPECT_EQ(dialog->Attributes().m_Trajectory, -1);
    EXPECT_EQ(dialog->Attributes().m_Switches[T::kShowTangents], T::kMixed);
    EXPECT_EQ(dialog->Attributes().m_Switches[T::kShowRibbon], T::kOff);
    Press("locked check");
    EXPECT_EQ(Ok(), kUITaken);
    // Each keeps its own aim and path display; only the lock was set (besides selection and boxes).
    const uint32_t kept = ~(
        C3dObject::kLocked | C3dObject::kSelected | C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale);
    EXPECT_EQ(a->Flags() & kept, flagsA & kept);
    EXPECT_EQ(b->Flags() & kept, flagsB & kept);
    EXPECT_NE(a->Flags() & C3dObject::kLocked, 0u);
}

TEST_F(EditObjAttrsTest, TheMenusLeaveOutTheSelectionAndItsMembersAndShowTheChosenObject)
{
    C3dObject* m1 = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* m2 = AddSphere(C3dVector(2, 0, 0), 1.0);
    C3dObject* other = AddSphere(C3dVector(4, 0, 0), 1.0);
    m1->SetName("m1");
    m2->SetName("m2");
    other->SetName("other");
    C3dObject* group = AddGroup({m1, m2}, "pair");
    ASSERT_NO_FATAL_FAILURE(Select({group}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 2");
    EXPECT_EQ(dialog->CurrentPage(), 2);
    // Neither the group nor a member can be its parent; the members may be aimed at.
    Choose("link text parent", "");
    EXPECT_TRUE(Offered("other"));
    for (const char* excluded : {"pair", "m1", "m2"})
        EXPECT_FALSE(Offered(excluded)) << excluded;
    Choose("link text track", "");
    EXPECT_TRUE(Offered("m1"));
    EXPECT_FALSE(Offered("pair"));
    // The scene camera shows the menu's own text; no parent hides the link switches and the lock.
    ChooseAt("link text parent", T::kSceneCameraItem);
    ASSERT_GE(gMenuTexts.size(), 3u);
    EXPECT_EQ(ElementText("link text parent"), gMenuTexts[T::kSceneCameraItem - 1]);
    // The menu shows a fixed wording for the camera and not the object's name, so the attribute is
    // compared with the camera itself to prove that the right object stands behind the text.
    EXPECT_EQ(dialog->Attributes().m_pParent, static_cast<C3dObject*>(Doc().StandardCamera(0)));
    EXPECT_TRUE(Shows("link parent back"));
    ChooseAt("link text parent", T::kNoObjectItem);
    EXPECT_EQ(ElementText("link text parent"), gMenuTexts[T::kNoObjectItem - 1]);
    EXPECT_FALSE(Shows("link parent back"));
    // Without a parent there is no link for the lock to act on, so it goes off along with its
    // controls. All of this was done in an edit that is cancelled, and m1 has to be in its group
    // still.
    EXPECT_FALSE(dialog->OriginLock());
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    EXPECT_EQ(m1->Parent(), group);

    // Reopened on the page shown last; a member chosen as another object's track object.
    ASSERT_NO_FATAL_FAILURE(Select({other}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(dialog->CurrentPage(), 2);
    Choose("link text track", "m1");
    EXPECT_EQ(ElementText("link text track"), "m1");
    EXPECT_TRUE(Shows("link track back"));
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(other->TrackObject(), m1);
}

TEST_F(EditObjAttrsTest, ANewParentProposesItsSwitchesAndAMemberOfAPairStaysInIt)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* mate = AddSphere(C3dVector(2, 0, 0), 1.0);
    C3dObject* other = AddSphere(C3dVector(4, 0, 0), 1.0);
    other->SetName("other");
    // Two members is the smallest group and the case in question: taking one out would leave a
    // group of one.
    C3dObject* group = AddGroup({ball, mate}, "pair");
    C3dObject* free = AddSphere(C3dVector(6, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({free}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 2");
    EXPECT_FALSE(Shows("link parent back"));
    Choose("link text parent", "other");
    // The proposal is in the object at once and shown.
    EXPECT_TRUE(Shows("link parent back"));
    // A new parent is linked in the object right away, because the proposed switches are read back
    // from it. The edit therefore counts as live from here on, and "cancel" would have to undo the
    // link.
    EXPECT_NE(dialog->Flags() & T::kLiveChanges, 0u);
    // The loop counts on the switches from kPropOffset to kPropDistance having consecutive
    // numbers.
    for (uint32_t i = T::kPropOffset; i <= T::kPropDistance; ++i)
        EXPECT_NE(dialog->Attributes().m_Switches[i], T::kMixed) << i;
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(free->Parent(), other);

    // A member of a group of two stays in it, with one beep and no path bit.
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose("link text parent", "other");
    // Counted directly before "ok", so that the single beep is that of the refusal. The refusal
    // does not keep the dialog open: the message is still answered as taken and the object simply
    // stays where it was.
    const uint32_t beeps = px::BeepCount();
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(ball->Parent(), group);
    EXPECT_EQ(ball->Flags() & C3dObject::kFollowPath, 0u);
}

TEST_F(EditObjAttrsTest, AnAimedAxisTurnsTheObjectToItsTrackAndMutualTrackingIsRefused)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* target = AddSphere(C3dVector(10, 0, 0), 1.0);
    target->SetName("target");
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 2");
    Choose("link text track", "target");
    // The list below names the three positive directions before the three negative ones, so
    // negative y is index 3 + 1 = 4. In the object it is stored as two flags, the axis kAimY and
    // the direction kAimAway.
    Press("link orient neg y");
    EXPECT_EQ(ShownChoice({"link orient pos x", "link orient pos y", "link orient pos z", "link orient neg x",
                  "link orient neg y", "link orient neg z"}),
        4);
    // The rotation follows the track object: its fields take nothing.
    EXPECT_EQ(dialog->Edit(T::kRotateX)->m_enabled, 0);
    const C3dVector before = Angles(ball);
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(ball->TrackObject(), target);
    EXPECT_NE(ball->Flags() & C3dObject::kAimY, 0u);
    EXPECT_NE(ball->Flags() & C3dObject::kAimAway, 0u);
    // The target lies on +x, so turning the y axis away from it needs a turn of about a quarter
    // circle. The check accepts it on x or z and asks for no more than 0.1, so it does not fix how
    // the angles are split.
    EXPECT_GT(std::fabs(Angles(ball).z - before.z) + std::fabs(Angles(ball).x - before.x), 0.1);

    // The target may not track its follower back.
    ASSERT_NO_FATAL_FAILURE(Select({target}));
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose("link text track", "ball");
    EXPECT_EQ(Ok(), kUITaken);
    // The ball tracks the target already, and two objects that track each other would each have to
    // turn first. "ok" is still answered as taken; the track object is just not set.
    EXPECT_EQ(target->TrackObject(), nullptr);
}

TEST_F(EditObjAttrsTest, ThePositionOnAPathIsTypedInPercentHeldOnAnOpenPathAndDragged)
{
    const struct {
        bool closed;
        const char* shown;
        double position;
        // Four points make 3 segments on an open path and 4 on a closed one, and the stored
        // position counts segments. On the open path 150 percent is held at 100, position 3, with
        // a beep; on the closed one it is 1.5 rounds, 1.5 x 4 = 6, and stays as typed.
        bool beep;
    } rows[] = {{false, "100.0", 3, true}, {true, "150", 6, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.closed ? "closed" : "open");
        C3dPath* path = AddPath(4, row.closed, row.closed ? "loop" : "rail");
        C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
        ASSERT_NO_FATAL_FAILURE(Follow(ball, path, 0));
        ASSERT_NO_FATAL_FAILURE(Select({ball}));
        ASSERT_NO_FATAL_FAILURE(Open());
        ShowTab("tab 2");
        EXPECT_TRUE(Shows("link pos back"));
        EXPECT_TRUE(dialog->Edit(T::kPathPercent)->HasFocus());
        const uint32_t beeps = px::BeepCount();
        ASSERT_NO_FATAL_FAILURE(TypeInto(T::kPathPercent, "150"));
        EXPECT_EQ(Text(T::kPathPercent), row.shown);
        EXPECT_EQ(px::BeepCount() > beeps, row.beep);
        EXPECT_EQ(Ok(), kUITaken);
        EXPECT_NEAR(ball->PathParameter(), row.position, 1e-5);
    }

    // Tab walks the page's two fields only.
    C3dPath* track = AddPath(4, false, "track");
    C3dObject* runner = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Follow(runner, track, 1));
    ASSERT_NO_FATAL_FAILURE(Select({runner}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(dialog->Edit(T::kPathPercent)->HasFocus());
    // From the percent field the walk goes to the link text, back to the percent and on again, so
    // it wraps within this page. The placement fields of the first page must not take the focus
    // while they are hidden.
    for (const uint32_t next : {T::kLinkName, T::kPathPercent, T::kLinkName}) {
        Key(SDLK_TAB);
        EXPECT_TRUE(dialog->Edit(next)->HasFocus()) << next;
    }
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    // Leaving the page with a typed position puts the origin on the path, the object with it.
    C3dPath* rail = AddPath(5, false, "long");
    C3dObject* rider = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Follow(rider, rail, 0));
    ASSERT_NO_FATAL_FAILURE(Select({rider}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kPathPercent, "50"));
    ShowTab("tab 1");
    C3dLocation half;
    // Five points on an open path are 4 segments, so the typed 50 percent is position 2. The
    // expected point is taken from the path itself in world space and turned into display units,
    // because m_Origin holds what the field shows.
    float parameter = 2;
    ASSERT_EQ(rail->PositionAt(parameter, half, &rail->Placement().WorldMatrix()), 0);
    EXPECT_NEAR(dialog->Attributes().m_Origin[0], half.position.x * T::kDisplayUnits, 1e-4);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    // A drag of 100 pixels to the right on a path of 4 segments: 10 percent further.
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 2");
    ASSERT_EQ(dialog->CurrentPage(), 2);
    EXPECT_NEAR(dialog->PathSegments(), 4, 1e-9);
    CElement* scrubber = FindChildElement(dialog->HoElement(), "link item pos on path");
    const CiRect r = scrubber->LocalToPelixDesktop(scrubber->LocalLocation());
    const double start = dialog->Attributes().m_PathPosition;
    {
        sdltest::CScriptedInput script;
        script.Press(r.left + 10, r.top + 5)
            .Hold(2)
            .Move(r.left + 110, r.top + 5)
            .Hold(2)
            .Release()
            .Hold(2)
            .Begin();
        // The message is sent directly instead of through Press(), so the cursor has to be put at
        // the press point by hand; the drag is measured from there.
        px::HeadlessSetCursor(r.left + 10, r.top + 5);
        CUIMessage press(CUIMessage::kCommand, scrubber, 0);
        press.m_point1 = C2iVector(r.left + 10, r.top + 5);
        EXPECT_EQ(dialog->HandleUIMessage(press), kUITaken);
    }
    // A tenth of 4 segments is 0.4. The edit before was cancelled, so the drag starts at position
    // 0 and the field reads 10.0.
    EXPECT_NEAR(dialog->Attributes().m_PathPosition - start, 0.4, 1e-6);
    EXPECT_EQ(Text(T::kPathPercent), "10.0");
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
}

TEST_F(EditObjAttrsTest, TheCycleNeedsItsKeysAndMixedChoicesOfTheAnimationPageAreKept)
{
    C3dObject* one = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* two = AddSphere(C3dVector(2, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(KeyAt(one, {0.0}));
    ASSERT_NO_FATAL_FAILURE(KeyAt(two, {0.0}));
    one->SetFlags(C3dObject::kShowPathAlways, true);
    one->SetFlags(C3dObject::kTurnWithPath, true);
    // The objects are given different settings for the path display and the alignment, so both
    // start as mixed. The alignment is then chosen and must be written to both, while the display
    // is not touched and must be kept by each.
    ASSERT_NO_FATAL_FAILURE(Select({one, two}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 3");
    const std::initializer_list<const char*> cycles
        = {"anim check one", "anim check repeat", "anim check pendulum", "anim check circular"};
    EXPECT_EQ(ShownChoice(cycles), 0);
    // One key each: no cycle can be chosen.
    for (const char* refused : {"anim check repeat", "anim check pendulum", "anim check circular"}) {
        // A cycle needs at least two keys to run between, so a press on these choices is ignored
        // and the row goes on showing the first one.
        Press(refused);
        EXPECT_EQ(dialog->Attributes().m_Cycle, T::kCycleOnce) << refused;
        EXPECT_EQ(ShownChoice(cycles), 0) << refused;
    }
    // Shown always and hidden: no trajectory choice, and "ok" keeps both.
    EXPECT_EQ(
        ShownChoice({"anim check traj hide", "anim check traj show select", "anim check traj show always"}),
        -1);
    Press("anim check align with twist");
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_NE(one->Flags() & C3dObject::kShowPathAlways, 0u);
    EXPECT_EQ(two->Flags() & C3dObject::kShowPathAlways, 0u);
    // Twisting is written as no alignment.
    EXPECT_EQ(one->Flags() & C3dObject::kTurnWithPath, 0u);

    // Two keys: repeat and pendulum but not circular; Option chooses none and each keeps its own.
    ASSERT_NO_FATAL_FAILURE(KeyAt(one, {1.0}));
    ASSERT_NO_FATAL_FAILURE(KeyAt(two, {1.0}));
    z3dCTimelineBase* track = two->Timelines().TimelineAt(C3dObject::kTrackLocation);
    ASSERT_NE(track, nullptr);
    // Only the second object gets the cycle, which makes the choice mixed: no image is lit and the
    // attribute is -1. The track pointer is kept and read again after each "ok", to see what was
    // written to this object.
    ASSERT_EQ(track->SetCycleMode(z3dCTimelineBase::kCyclePingPong, 1, 1), 0);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(dialog->MaxKeys(), 2u);
    EXPECT_EQ(ShownChoice(cycles), -1);
    Press("anim check circular");
    EXPECT_EQ(dialog->Attributes().m_Cycle, -1);
    // The key is held through the press and let go at once. If it stayed down, the later plain
    // press on repeat would again choose nothing.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    Press("anim check repeat");
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(dialog->Attributes().m_Cycle, -1);
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(
        one->Timelines().TimelineAt(C3dObject::kTrackLocation)->CycleMode(), z3dCTimelineBase::kCycleNone);
    EXPECT_EQ(track->CycleMode(), z3dCTimelineBase::kCyclePingPong);
    // Repeat chosen goes into both.
    ASSERT_NO_FATAL_FAILURE(Open());
    Press("anim check repeat");
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(track->CycleMode(), z3dCTimelineBase::kCycleRepeat);
}

TEST_F(EditObjAttrsTest, TheLinkTextIsSharedOrLeftAloneAndCutToItsLength)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(2, 0, 0), 1.0);
    a->SetText(0, "http://a");
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 2");
    // One object has a link text and the other an empty one, so the field is empty because the
    // values are mixed. "ok" must not take that for a typed empty text, or it would wipe the first
    // object's link.
    EXPECT_EQ(Text(T::kLinkName), "");
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_STREQ(a->Text(0), "http://a");
    EXPECT_STREQ(b->Text(0), "");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kLinkName, "abc"));
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_STREQ(a->Text(0), "abc");
    EXPECT_STREQ(b->Text(0), "abc");
}

// Turned with its motion path, an object faces along the path at the current time whatever rotation
// was typed; without the alignment the typed rotation holds.
TEST_F(EditObjAttrsTest, AnObjectTurnedWithItsMotionPathFacesAlongItWhenWritten)
{
    for (const bool aligned : {true, false}) {
        SCOPED_TRACE(aligned ? "aligned" : "free");
        C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
        // A motion path along +x.
        KeyAt(ball, {0.0, 1.0});
        ball->SetFlags(C3dObject::kTurnWithPath, aligned);
        ASSERT_NO_FATAL_FAILURE(Select({ball}));
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(TypeInto(T::kRotateX, "30"));
        EXPECT_EQ(Ok(), kUITaken);
        // Row 2 of the offset matrix is the direction of the object's z axis, the axis that is
        // turned along the path. It is normalized because the row also carries the object's scale,
        // and the comparison is about direction alone.
        C3dVector along = MatrixRow(ball->Placement().OffsetMatrix(), 2);
        along.Normalize();
        if (aligned) {
            // The path runs along +x, so the axis has to point there and the typed 30 degrees
            // about x are overruled. Without the alignment the same entry has to arrive as pi / 6.
            ExpectNear(along, C3dVector(1, 0, 0));
        } else {
            EXPECT_NEAR(Angles(ball).x, double(CMath::pir_) / 6, 1e-5);
        }
    }
}

// A pivot moved with the lock off, or the shape changed in the own frame, leaves the children the
// edit does not include where they are, also through undo and redo; under auto-key a group's member
// stays a member.
TEST_F(EditObjAttrsTest, ChildrenLeftOutOfTheEditKeepTheirPlace)
{
    // Compares the twelve numbers of the world matrix one by one, so a turn or a change of scale
    // is noticed as well as a move. The text passed in tells at which stage a difference appeared.
    const auto sameWorld = [](C3dObject* object, const C34Matrix& before, const char* when) {
        const C34Matrix& now = object->Placement().WorldMatrix();
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(now.m[i], before.m[i], 1e-9) << when << " " << i;
    };
    C3dObject* parent = AddSphere(C3dVector(1, 0, 0), 1.0);
    parent->SetRotation(C3dVector(0, 0, double(CMath::pir_) / 2));
    C3dObject* child = AddSphere(C3dVector(4, 1, 0), 1.0);
    ASSERT_EQ(child->LinkTo(parent), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // This is a copy, not a reference to the object's matrix, so it keeps the first placement
    // through the edits that follow.
    const C34Matrix placed = child->Placement().WorldMatrix();
    // Shown in the scene's space like its origin and written back, the child of a turned and moved
    // parent stays where it is.
    ASSERT_NO_FATAL_FAILURE(Select({child}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // The parent is turned by 90 degrees and moved, yet the child's fields give its place in the
    // scene: 4 x 10.24 = 40.96 and 1 x 10.24 = 10.24. Writing them back as if they were relative
    // to the parent would move the child.
    EXPECT_EQ(Text(T::kOffsetX), "40.96");
    EXPECT_EQ(Text(T::kOffsetY), "10.24");
    EXPECT_EQ(Ok(), kUITaken);
    sameWorld(child, placed, "written back");
    ASSERT_NO_FATAL_FAILURE(Select({parent}));
    ASSERT_NO_FATAL_FAILURE(Open());
    Press("constrain lock");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "51.2"));
    EXPECT_EQ(Ok(), kUITaken);
    ExpectNear(Origin(parent), C3dVector(5, 0, 0));
    sameWorld(child, placed, "pivot moved");
    // The undo step holds the child too: it stays where it is both ways.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(Origin(parent), C3dVector(1, 0, 0));
    sameWorld(child, placed, "undone");
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    ExpectNear(Origin(parent), C3dVector(5, 0, 0));
    sameWorld(child, placed, "redone");
    ASSERT_NO_FATAL_FAILURE(Open());
    ChooseFrameItem(T::kOwnFrameItem);
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kSizeX, "30.72"));
    EXPECT_EQ(Ok(), kUITaken);
    // The size typed in the own frame changes the shape to 30.72 / 10.24 = 3 units. The child
    // hangs on the parent's frame, so a change made by scaling that frame would have stretched or
    // moved it.
    EXPECT_NEAR(Extent(parent).x, 3, 1e-6);
    sameWorld(child, placed, "own frame");

    C3dObject* m1 = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* m2 = AddSphere(C3dVector(2, 0, 0), 1.0);
    C3dObject* m3 = AddSphere(C3dVector(4, 0, 0), 1.0);
    C3dObject* group = AddGroup({m1, m2, m3}, "three");
    const C34Matrix member = m2->Placement().WorldMatrix();
    ASSERT_NO_FATAL_FAILURE(OpenAutoKeyed({group}));
    Press("constrain lock");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginY, "20.48"));
    EXPECT_EQ(Ok(), kUITaken);
    Doc().Clock().SetAutoKey(false);
    sameWorld(m2, member, "member");
    EXPECT_EQ(m2->Parent(), group);
    // Keeping a member in place while the group's pivot moves must not turn it into an ordinary
    // linked child. The parent alone would not show this, since it is the group in both cases.
    EXPECT_EQ(m2->Flags2() & C3dObject::kLinkedChild, 0u);
}

// Under auto-key a new position on a followed parent path is keyed on the path position track,
// which replaces the location track; a new location replaces a path position track.
TEST_F(EditObjAttrsTest, UnderAutoKeyThePathPositionAndTheLocationTracksReplaceEachOther)
{
    C3dPath* rail = AddPath(4, false, "rail");
    C3dObject* rider = AddSphere(C3dVector(0, 0, 0), 1.0);
    // The keys are made before the rider is put on the path, so it has a location track that the
    // new path position must push out. The two tracks would otherwise both drive the object's
    // place.
    KeyAt(rider, {0.0, 1.0});
    ASSERT_NO_FATAL_FAILURE(Follow(rider, rail, 0));
    ASSERT_NO_FATAL_FAILURE(OpenAutoKeyed({rider}));
    ShowTab("tab 2");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kPathPercent, "50"));
    EXPECT_EQ(Ok(), kUITaken);
    EXPECT_EQ(rider->TimelineKeyCount(C3dObject::kTrackPathParameter), 1u);
    EXPECT_EQ(rider->Timelines().TimelineAt(C3dObject::kTrackLocation), nullptr);
    // Four points on an open path are 3 segments, so 50 percent is position 1.5.
    EXPECT_NEAR(rider->PathParameter(), 1.5, 1e-5);

    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    bool added = false;
    // The reverse case starts from a path position key on an object that was not put on a path.
    // Auto-key is still on from the first half, so the typed offset makes a location key and the
    // path position track has to go.
    ASSERT_EQ(ball->AddKey(0, added, C3dObject::kTrackPathParameter), 0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ShowTab("tab 1");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetX, "10.24"));
    EXPECT_EQ(Ok(), kUITaken);
    Doc().Clock().SetAutoKey(false);
    EXPECT_EQ(ball->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    EXPECT_EQ(ball->Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
}
