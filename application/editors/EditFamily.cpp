/*
 * Runs the popup that gives selected objects a family and edits the families' names and colours.
 * Edits gather in two places that must agree: a working copy of the family table and the user data
 * on the chiclets, which also holds the mark of the chosen one. A press on a chiclet goes through
 * Choose_, then a command message that brings HandleCommand to refresh the well and the name
 * field. There are two ways out: Apply writes the working table back and then serves the
 * selection, while a press-drag-release goes straight to ApplyToSelection and leaves the table
 * alone. Set-up has to succeed before the popup is filled and shown.
 */
#include "application/editors/EditFamily.h"

#include "application/dialogs/DialogSupport.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Platform.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kChicletPrefix = "family ";
// Colours are kept as 0x00RRGGBB in the table and the user data, so the alpha byte is added
// wherever one is painted.
constexpr uint32_t kOpaque = 0xFF000000u;
// The field takes one character more than a name, so that a name too long is seen and cut.
constexpr int32_t kNameFieldLength = int32_t(CEditFamily::kNameCharacters) + 1;
// The end of a selection that starts at 0. It lies far beyond the 31 characters a name can have,
// so the whole text is selected.
constexpr uint32_t kCutSelection = 32000;

// "family <n>" for 0 to 24, else -1.
int32_t ChicletFamily(const char* name)
{
    const size_t length = std::strlen(kChicletPrefix);
    if (!name || std::strncmp(name, kChicletPrefix, length) != 0)
        return -1;
    int32_t family = 0;
    const char* p = name + length;
    if (*p == '\0')
        return -1;
    for (; *p; ++p) {
        // The size test comes before the multiplication, so a long row of digits is refused long
        // before the number can overflow: after "259" the next digit finds 259 above 25 and gives
        // -1.
        if (*p < '0' || *p > '9' || family > int32_t(CEditFamily::kFamilies))
            return -1;
        family = family * 10 + (*p - '0');
    }
    // "family 24" builds 2, then 24, and passes; "family 25" gets through the loop with 25 and is
    // refused here.
    return family < int32_t(CEditFamily::kFamilies) ? family : -1;
}

// The list's pattern with the number put for its first "%ld"; nothing else of the text is read as
// a format, so a damaged list cannot make it read past its arguments.
std::string NumberedName(const char* pattern, int32_t number)
{
    std::string name(pattern);
    // A pattern without "%ld" is returned as it is, and then families 1 to 24 all bear the same
    // name.
    if (const size_t at = name.find("%ld"); at != std::string::npos)
        name.replace(at, 3, std::to_string(number));
    return name;
}

CPlatform* Platform()
{
    return CPlatform::Appl();
}

} // namespace

CEditFamily::CEditFamily(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
    // The order matters: the built-in table must be filled before ResetDefaults makes it the
    // current one, and the working copy is taken from the current one last.
    BuildDefaults(resEnv);
    CFamilyTable::ResetDefaults();
    m_working = CFamilyTable::Current();
}

CEditFamily::~CEditFamily()
{
    DropWellImage_();
}

void CEditFamily::BuildDefaults(CResourceEnv* resEnv)
{
    CFamilyTable defaults;
    if (resEnv) {
        CIxText list(*resEnv, kNamesList, CIxText::kNoIndex);
        CIxTxHolder hold(&list, true);
        // Both the loading of the list and the hold on it must succeed before a text is read;
        // otherwise the table keeps the names it was constructed with.
        if (list.Result() == kErrNone && hold.Result() == kErrNone) {
            // Gives null for an index past the end and for the list's own marker of an invalid
            // text, so the callers need only one test.
            const auto entry = [&list](uint32_t i) {
                const char* text = i < list.Entries() ? list.Text(i) : nullptr;
                return text && std::strcmp(text, CIxText::kInvalidText) != 0 ? text : nullptr;
            };
            const auto take = [&](int32_t family, const std::string& text) {
                // The copy gives the conversion a writable buffer of the right length, while the
                // source stays untouched in text.
                std::string converted(text);
                CIntlSupport::CharMacToWin(converted.data(), text.c_str());
                defaults.SetName(family, converted.c_str());
            };
            if (const char* first = entry(0))
                take(0, first);
            if (const char* pattern = entry(1))
                for (int32_t family = 1; family < int32_t(kFamilies); ++family)
                    take(family, NumberedName(pattern, family + 1));
        }
    }
    CFamilyTable::SetBuiltIn(defaults);
}

void CEditFamily::SetDocWindow(CDocWindow* window)
{
    m_pDocWindow = window;
    m_colourChanged = 0;
}

// Detaches the image from the well before deleting it, so that the well is not left pointing at
// freed memory. The pointers are cleared as well, which makes a second call harmless; both the
// destructor and a repeated set-up rely on that.
void CEditFamily::DropWellImage_()
{
    if (m_well && m_wellImage)
        static_cast<void>(m_well->SetImage(nullptr, 0, 0, 1, 1, 0));
    delete m_wellImage;
    m_wellImage = nullptr;
    m_well = nullptr;
}

int32_t CEditFamily::SetupElements(CResourceEnv* resEnv)
{
    // A set-up tried again builds the tree anew: the old one's pieces go first.
    DropWellImage_();
    // These point into the tree about to be replaced. Cleared first, they stay null if the set-up
    // stops half way, and LoadChiclets and SelectCurrentFamily pass over null chiclets.
    m_nameElement = nullptr;
    m_selected = nullptr;
    for (CElement*& chiclet : m_chiclets)
        chiclet = nullptr;
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    CElement* well = nullptr;
    // The lookup yields a plain element, but the well must be able to carry an image. An element
    // of the right name and the wrong type counts as not found.
    if (const int32_t r = FindAndBindElement(kWellName, well, {.button = ColourPickProc}); r != kErrNone)
        return r;
    m_well = dynamic_cast<CImElement*>(well);
    if (!m_well)
        return kErrNotFound;
    const CiRect area = well->Location();
    m_wellImage = CDocWindow::NewSpoolImage(C2iVector(area.Width(), area.Height()));
    if (!m_wellImage)
        return kErrMemory;
    {
        // The block ends the hold before the image is handed to the well; the pixels are written
        // only while the image is held. On a failure here the image stays in m_wellImage, where
        // the next set-up or the destructor deletes it.
        CHolder hold(m_wellImage, true);
        if (!hold.IsHeld() || !m_wellImage->SetIVs(kOpaque | kWellGrey))
            return kErrMemory;
    }
    // The editor owns the image and deletes it in DropWellImage_, so the well must not destroy it
    // too.
    static_cast<void>(m_well->SetImAutoDestroy(0));
    if (m_well->SetImage(m_wellImage, 0, 0, 1, 1, 0) != kErrNone)
        return kErrMemory;
    if (const int32_t r = FindAndBindElement(kNameField, m_nameElement,
            {.button = TextFieldButton, .heartbeat = TextFieldHeartbeat, .key = TextFieldKey});
        r != kErrNone)
        return r;
    if (const int32_t r = CreateNameField(m_nameElement, kNameFieldLength); r != kErrNone)
        return r;
    SetActiveField(m_nameElement);
    // The names "family 0" to "family 24" are looked up in the tree, and the index is stored on
    // the element. From then on code that holds a chiclet reads its family from the user data and
    // needs no search of the array.
    for (uint32_t i = 0; i < kFamilies; ++i) {
        const std::string name = kChicletPrefix + std::to_string(i);
        if (const int32_t r = FindAndBindElement(name.c_str(), m_chiclets[i], {.button = ChicletButton});
            r != kErrNone)
            return r;
        m_chiclets[i]->SetRender(RenderChiclet);
        m_chiclets[i]->SetUserData(kFamilyDatum, intptr_t(i));
    }
    LoadChiclets();
    return kErrNone;
}

// Refreshes the chiclets from the current table and throws away what an earlier, cancelled session
// left in the working copy and in their colours. The selected mark lives on the elements and is
// not reset here, so the former choice stands until SelectCurrentFamily replaces it.
void CEditFamily::LoadChiclets()
{
    const CFamilyTable& current = CFamilyTable::Current();
    m_selected = nullptr;
    for (CElement* chiclet : m_chiclets) {
        if (!chiclet)
            continue;
        const auto family = int32_t(chiclet->UserData(kFamilyDatum));
        chiclet->SetUserData(kColourDatum, intptr_t(current.Colour(family)));
        static_cast<void>(chiclet->Invalidated(0));
        if (chiclet->UserData(kSelectedDatum) != 0)
            m_selected = chiclet;
    }
    if (!m_selected && m_chiclets[0]) {
        m_chiclets[0]->SetUserData(kSelectedDatum, 1);
        m_selected = m_chiclets[0];
    }
    m_working = current;
}

void CEditFamily::SelectCurrentFamily()
{
    int32_t family = 0;
    if (m_pDocWindow) {
        C3dObjectTable& selected = m_pDocWindow->Document().SelectedList();
        if (selected.Count() > 0 && selected[0])
            family = selected[0]->Family();
    }
    if (family < 0 || family >= int32_t(kFamilies))
        family = 0;
    // Writes the mark on all chiclets instead of moving it with Choose_, so that exactly one is
    // marked whatever state they were in before.
    for (uint32_t i = 0; i < kFamilies; ++i)
        if (m_chiclets[i]) {
            m_chiclets[i]->SetUserData(kSelectedDatum, int32_t(i) == family ? 1 : 0);
            static_cast<void>(m_chiclets[i]->Invalidated(0));
        }
    m_selected = m_chiclets[family];
    ShowChosen_();
}

int32_t CEditFamily::HandleUIMessage(const CUIMessage& message)
{
    // The group test keeps a message from the editor's own tree from opening it. This case comes
    // before the visibility test because a hidden editor must still react to it; the other
    // messages are ignored while it is hidden.
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, kOpenName)
        && !NameIs(message.m_group, kTree))
        return Open_();
    if (!Visible())
        return kErrNone;
    if (message.m_kind == CUIMessage::kDragEnd && NameIs(message.m_group, kTree)
        && NameIs(message.m_name, kWellName)) {
        ColourPicked_(uint32_t(message.Data()) & 0xFFFFFFu);
        return kUITaken;
    }
    return CEditorFrame::HandleUIMessage(message);
}

int32_t CEditFamily::Open_()
{
    if (!m_pDocWindow || m_pDocWindow->Document().Selection().Count() == 0)
        return kErrNone;
    // Open already: a second level would outlive the one closing.
    if (Visible()) {
        ToFront();
        return kUITaken;
    }
    m_colourChanged = 0;
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // LoadChiclets has to come first: it renews the working copy, from which SelectCurrentFamily
    // then takes the name it shows.
    LoadChiclets();
    SelectCurrentFamily();
    MoveNearPointer();
    EnterByMessage(1);
    // ShowChosen_ gives the field the focus only when the popup is visible, and it ran before the
    // popup was entered, so the focus is set here.
    FocusTextField(m_nameElement);
    if (CTextEdit* edit = NameEdit())
        edit->Redraw(true);
    CTimer wait;
    // The short wait tells a click from a press that is held. With the button up afterwards the
    // popup stays as a dialog; with it still down the drag takes over and closes the popup itself.
    wait.DelayTicks(kHoldTicks);
    CPlatform* platform = Platform();
    if (platform && platform->ButtonStillDown())
        return TrackChicletDrag();
    return kUITaken;
}

int32_t CEditFamily::TrackChicletDrag()
{
    CPlatform* platform = Platform();
    CElement* last = nullptr;
    C2iVector at = platform ? platform->PointerLoc() : C2iVector();
    while (platform && platform->TrackMouseDown(at)) {
        CElement* over = nullptr;
        for (CElement* chiclet : m_chiclets) {
            if (!chiclet)
                continue;
            // Edges included.
            const CiRect r = chiclet->LocalToPelixDesktop(chiclet->LocalLocation());
            // Neighbours that share an edge can both contain the pointer; the loop runs to its
            // end, so the one with the higher family wins.
            if (at.x >= r.left && at.x <= r.right && at.y >= r.top && at.y <= r.bottom)
                over = chiclet;
        }
        // Outside the chiclets the last choice stands. Since last starts as null, the first
        // chiclet reached sends its command even if it was chosen already, and after that only a
        // change of chiclet does.
        if (!over || over == last)
            continue;
        last = over;
        Choose_(over);
        static_cast<void>(
            over->Notification(CUIMessage(CUIMessage::kCommand, over, CUIMessage::kBroadcast), over));
    }
    // This way out does not pass through Apply, so the working table is not written back. A
    // release without having touched a chiclet applies the family chosen at the opening.
    CloseDialog();
    return m_selected ? ApplyToSelection() : kErrNone;
}

// Moves the mark and m_selected together, since RenderChiclet reads the one and the rest of the
// editor the other. It does not touch the well or the name field; the callers send a command for
// that. The chiclet must not be null.
void CEditFamily::Choose_(CElement* chiclet)
{
    if (chiclet == m_selected)
        return;
    if (m_selected) {
        m_selected->SetUserData(kSelectedDatum, 0);
        static_cast<void>(m_selected->Invalidated(1));
    }
    chiclet->SetUserData(kSelectedDatum, 1);
    static_cast<void>(chiclet->Invalidated(1));
    m_selected = chiclet;
}

void CEditFamily::ShowChosen_()
{
    if (!m_selected)
        return;
    const auto family = int32_t(m_selected->UserData(kFamilyDatum));
    FillWell_(uint32_t(m_selected->UserData(kColourDatum)));
    if (CTextEdit* edit = NameEdit()) {
        edit->SetText(m_working.Name(family));
        edit->Redraw(true);
    }
    // A chiclet clicked leaves the name ready to be typed over.
    if (Visible() && m_nameElement)
        FocusTextField(m_nameElement);
}

void CEditFamily::FillWell_(uint32_t colour)
{
    if (!m_well)
        return;
    static_cast<void>(m_well->SetFillColor(CImVector(kOpaque | colour), 0));
    if (m_wellImage) {
        CHolder hold(m_wellImage, true);
        // The eyedropper leaves the image's active area on the half it paints.
        if (hold.IsHeld() && m_wellImage->SetActiveArea(m_wellImage->TotalArea()))
            m_wellImage->SetIVs(kOpaque | colour);
    }
    static_cast<void>(m_well->InvalidatedIm(0, 0));
}

void CEditFamily::ColourPicked_(uint32_t colour)
{
    if (!m_selected)
        return;
    FillWell_(colour);
    // The colour goes to the chiclet as well as to the working table, because ApplyToSelection
    // reads it from the chiclet and Apply writes the table back.
    m_selected->SetUserData(kColourDatum, intptr_t(colour));
    static_cast<void>(m_selected->Invalidated(1));
    m_working.SetColour(int32_t(m_selected->UserData(kFamilyDatum)), colour);
    m_colourChanged = 1;
}

int32_t CEditFamily::CommitTextField(const char* name)
{
    if (!NameIs(name, kNameField))
        return kErrGeneric;
    CTextEdit* edit = NameEdit();
    if (!m_selected || !edit)
        return kErrNone;
    std::string text = edit->Text();
    // The field accepts 32 characters, so a text of 32 is seen here as too long and cut to 31. The
    // field is rewritten to show the name that is really kept.
    if (text.size() > kNameCharacters) {
        text.resize(kNameCharacters);
        edit->SetText(text.c_str());
        edit->SetSelection(0, int32_t(kCutSelection));
        edit->Redraw(true);
        PelixBeep_();
    }
    m_working.SetName(int32_t(m_selected->UserData(kFamilyDatum)), text.c_str());
    return kErrNone;
}

int32_t CEditFamily::HandleCommand(const CUIMessage& message)
{
    // The number only tells that the command came from a chiclet. Which one is chosen was settled
    // by Choose_ before the message was sent.
    if (ChicletFamily(message.m_name) < 0)
        return kErrNone;
    ShowChosen_();
    return kUITaken;
}

int32_t CEditFamily::Apply()
{
    // Must be compared before the assignment below, after which the two tables are equal.
    const bool tableChanged = !(m_working == CFamilyTable::Current());
    CFamilyTable::Current() = m_working;
    const int32_t result = ApplyToSelection();
    // Recoloured objects outside the selection are drawn anew too.
    if (tableChanged || m_colourChanged)
        MarkChanged_();
    return result;
}

int32_t CEditFamily::ApplyToSelection()
{
    if (!m_pDocWindow || !m_selected)
        return kErrNone;
    const auto family = int32_t(m_selected->UserData(kFamilyDatum));
    const auto colour = uint32_t(m_selected->UserData(kColourDatum));
    bool changed = false;
    C3dObjectSpoolTable& table = m_pDocWindow->Document().ObjectTable();
    C3dBase* element = nullptr;
    uint32_t index = 0;
    // The index is the table's cursor and starts at 0. A selected element that is not an object
    // becomes null in the cast, and SetFamilyDeep answers false for it.
    while (table.NextSelected(element, index) == kErrNone)
        if (SetFamilyDeep(dynamic_cast<C3dObject*>(element), family, colour))
            changed = true;
    static_cast<void>(m_pDocWindow->UpdateFamilyChiclet());
    m_pDocWindow->CompositeChiclets();
    if (changed)
        MarkChanged_();
    return kErrNone;
}

bool CEditFamily::SetFamilyDeep(C3dObject* object, int32_t family, uint32_t colour)
{
    if (!object || !object->IsValid())
        return false;
    // Read before the family is overwritten. A new colour with the same family does not count as a
    // change here; Apply covers that case through the table comparison and m_colourChanged.
    bool changed = object->Family() != family;
    object->SetFamily(family);
    object->SetFamilyColor(colour);
    if (const auto* group = dynamic_cast<const C3dGroup*>(object))
        for (uint32_t i = 0; i < group->MemberCount(); ++i)
            if (SetFamilyDeep(group->MemberAt(i), family, colour))
                changed = true;
    return changed;
}

void CEditFamily::MarkChanged_()
{
    if (!m_pDocWindow)
        return;
    m_pDocWindow->SetChanged(CDocWindow::kRedoScene);
    m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged, true);
}

int32_t CEditFamily::ChicletButton(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* editor = dynamic_cast<CEditFamily*>(FrameOf(self));
    if (!editor)
        return kErrNone;
    // The choice must be made before the message goes out, because HandleCommand shows whatever
    // m_selected points to.
    editor->Choose_(self);
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast), self);
}

int32_t CEditFamily::RenderChiclet(CElement* self, uint32_t layer, CImage* image)
{
    const auto* coloured = dynamic_cast<const CCoElement*>(self);
    // Paints on one layer only: the element's own fill layer if it has one, otherwise layer 1.
    // Calls for the other layers succeed without drawing.
    if (!image || layer != (coloured ? coloured->FillLayer() : 1))
        return kErrNone;
    const CiRect area = self->LocalLocation();
    const uint32_t colour = kOpaque | (uint32_t(self->UserData(kColourDatum)) & 0xFFFFFFu);
    const uint32_t frame = kOpaque | (self->UserData(kSelectedDatum) != 0 ? kSelectedFrame : kPlainFrame);
    const auto fill
        = [image](const CiRect& part, uint32_t pixel) { return FillGridPart(image, part, pixel); };
    // The rectangles are given as top, left, bottom, right. For an area of 20 by 20 at the origin
    // the first strip is (0, 0, 1, 20) and the second (19, 0, 20, 20). The frame follows the fill
    // so that it lies on top, and the first part that fails ends the painting.
    const bool painted = fill(area, colour)
        && fill(CiRect(area.top, area.left, area.top + 1, area.right), frame)
        && fill(CiRect(area.bottom - 1, area.left, area.bottom, area.right), frame)
        && fill(CiRect(area.top, area.left, area.bottom, area.left + 1), frame)
        && fill(CiRect(area.top, area.right - 1, area.bottom, area.right), frame);
    return painted ? kErrNone : kErrMemory;
}
