/*
 * Fills three edit fields with proposed values, corrects the size as it is typed and, on "ok",
 * passes name, size and colour to the picture library. The values exist as text in the edits, as
 * members, and (the size alone) as a remembered pair that outlasts a cancelled opening;
 * ExchangeValues moves them between these, and HandleUIMessage updates the members as the edits
 * report. SetupElements has to run before Open: it makes the edits and stores, in the elements'
 * user data, the dialog and edit pointers the static field handlers work from. The field focused
 * last is shared by the whole file.
 */
#include "application/materiallab/PictTextDlg.h"

#include "application/dialogs/DialogFields.h"
#include "application/dialogs/DialogSupport.h"
#include "application/materiallab/PictTextures.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Replaceable so that ChooseSize can be answered without a menu on the screen;
// SetMenuTracker(nullptr) puts the real one back, so the pointer is never null.
CPictTextDlg::FMenuTracker gTracker = &TrackMenuAndSubmenus;

constexpr const char* kFieldNames[] = {"name", "width", "height"};
// A name keeps one character less than the field takes: the picture's name holds 31.
constexpr int32_t kNameCharacters = 32;
constexpr int32_t kNumberCharacters = 5;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyDown = 40;
constexpr uint32_t kKeyTab = 9;
// The order follows the size menu: position n takes entry n - 1. No entry may exceed kMaxSide, as
// ChooseSize does not clamp.
constexpr int32_t kSizes[] = {128, 256, 512, 1024};

// The field the pointer or Tab reached last, focused again at the next opening.
CElement* s_lastFocused = nullptr;

// User datum 0 is written in SetupElements from a CPictTextDlg pointer and has to be read back as
// exactly that type. An element whose datum is still 0 gives null.
CPictTextDlg* DialogOf(const CElement* field)
{
    return field != nullptr ? reinterpret_cast<CPictTextDlg*>(field->UserData(CExObject::kUser0)) : nullptr;
}

// Converting a double outside the range of int32_t is undefined, so the value is limited first:
// 12.9 gives 12, 3e12 gives 1000000000, and infinity or NaN gives 0. ClampSize then brings the
// result into the allowed range.
int32_t Truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int32_t(std::fmax(-1e9, std::fmin(1e9, std::trunc(value))));
}

// The dimensions a field stands for: width, height, or (the name field) both.
void ClampFor(CElement* field)
{
    CPictTextDlg* dialog = DialogOf(field);
    if (dialog == nullptr)
        return;
    const bool width = NameIs(field->Name(), "width");
    const bool height = NameIs(field->Name(), "height");
    // For "width" this gives true and false || !true, so the width alone. For "name" both tests
    // fail and both negations hold, so both sides are checked.
    dialog->ClampSize({.width = width || !height, .height = height || !width});
}

} // namespace

void CPictTextDlg::SetMenuTracker(FMenuTracker tracker)
{
    gTracker = tracker != nullptr ? tracker : &TrackMenuAndSubmenus;
}

CPictTextDlg::CPictTextDlg(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CPictTextDlg::~CPictTextDlg()
{
    // The pointer is static and outlives this dialog; left alone, it would lead the next Open to a
    // field of a dialog that is gone.
    for (CElement* field : m_fields)
        if (field != nullptr && field == s_lastFocused)
            s_lastFocused = nullptr;
    static_cast<void>(m_edits.DeleteAll());
}

int32_t CPictTextDlg::SetupElements(CResourceEnv* resEnv)
{
    // Set-up may run again on the same dialog, so the edits and field pointers of the earlier run
    // go first. After a failure part way, the fields not reached are null.
    static_cast<void>(m_edits.DeleteAll());
    for (CElement*& field : m_fields) {
        if (field == s_lastFocused)
            s_lastFocused = nullptr;
        field = nullptr;
    }
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, "ok", true); r != kErrNone)
        return r;
    if (CHoElement* root = HoElement())
        root->SetUserData(CExObject::kUser0, intptr_t(this));
    CElement* element = nullptr;
    // The results are dropped: a tree without "cancel" or "arrow" still sets up. The swatch and
    // the three fields, by contrast, are required.
    static_cast<void>(
        FindAndBindElement("cancel", element, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    static_cast<void>(FindAndBindElement("arrow", element, {.button = ImageButtonProc}));
    CElement* swatch = nullptr;
    if (HoElement() == nullptr || HoElement()->FindByPathName("color", swatch) != kErrNone
        || swatch == nullptr)
        return kErrType;
    // The colour is read from and written to the element's fill, so an element of another type
    // under this name is refused.
    m_swatch = dynamic_cast<CCoElement*>(swatch);
    if (m_swatch == nullptr)
        return kErrType;
    swatch->SetButton([](CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&) {
        hit = self;
        return OpenColourPicker(self, self->LocalToPelixDesktop(point));
    });
    // The loop index is both the place in kFieldNames and the field number, so the names have to
    // stay in the order of kNameField, kWidthField and kHeightField.
    for (int32_t i = 0; i < 3; ++i) {
        if (const int32_t r = FindAndBindElement(kFieldNames[i], element,
                {.button = FieldClickProc, .heartbeat = FieldPointerProc, .key = FieldKeyProc});
            r != kErrNone)
            return r;
        element->SetUserData(CExObject::kUser0, intptr_t(this));
        if (const int32_t r = MakeTextEdit(element, i == kNameField); r != kErrNone)
            return r;
        m_fields[i] = element;
    }
    return kErrNone;
}

int32_t CPictTextDlg::MakeTextEdit(CElement* element, bool text)
{
    CTextEdit* edit = nullptr;
    const int32_t length = text ? kNameCharacters : kNumberCharacters;
    if (const int32_t r = m_edits.CreateEdit(
            CTextEditCreation(DestWindow(), element->Location(), length, 0, 0, text ? 0 : 1, 0), edit);
        r != kErrNone)
        return r;
    // The table m_edits keeps the edit; the element holds only plain pointers to edit and table.
    // They go stale when DeleteAll runs, which is why SetupElements writes them afresh.
    element->SetUserData(CExObject::kUser3, intptr_t(edit));
    element->SetUserData(CExObject::kUser2, intptr_t(&m_edits));
    // Inside the class the bare name means the dialog's own handler, not the shared ::FieldKeyProc
    // it calls. The element is passed as datum so that the handler finds edit and dialog from it.
    edit->m_notify = FieldKeyProc;
    edit->m_notifyDatum = element;
    if (!text)
        edit->m_flags |= CTextEdit::kNumeric | CTextEdit::kWholeNumbers;
    edit->SetMaxLength(length);
    return kErrNone;
}

CTextEdit* CPictTextDlg::Field(int32_t index) const
{
    return index >= 0 && index < 3 ? FieldEditOf(m_fields[index]) : nullptr;
}

int32_t CPictTextDlg::Open(CPictTextures* target)
{
    m_target = target;
    // The target has to be stored first, as the proposed name is asked of it. Focus comes last,
    // and only when a field was remembered from earlier use.
    ExchangeValues(true);
    EnterModality(0);
    if (CTextEdit* edit = FieldEditOf(s_lastFocused))
        FocusField(m_edits, edit);
    return kErrNone;
}

bool CPictTextDlg::Repaint(const CiRect* rect)
{
    return RepaintWithFields(*this, m_edits, rect);
}

void CPictTextDlg::ExchangeValues(bool toFields)
{
    if (toFields) {
        m_name = m_target != nullptr ? m_target->NewPictureName() : std::string();
        m_width = m_rememberedWidth;
        m_height = m_rememberedHeight;
    } else {
        CTextEdit* name = Field(kNameField);
        m_name = name != nullptr && name->Text() != nullptr ? name->Text() : "";
        if (CTextEdit* width = Field(kWidthField))
            m_width = Truncated(width->Value());
        if (CTextEdit* height = Field(kHeightField))
            m_height = Truncated(height->Value());
        // The size is stored here as typed, possibly out of range; the "ok" branch stores it again
        // after clamping.
        m_rememberedWidth = m_width;
        m_rememberedHeight = m_height;
    }
    // The colour is read from the swatch in both directions: the swatch itself keeps it between
    // openings, so nothing is written back to it.
    if (m_swatch != nullptr)
        m_colour = m_swatch->FillColor().Get();
    if (!toFields)
        return;
    ShowValues_();
}

void CPictTextDlg::ShowValues_()
{
    if (CTextEdit* name = Field(kNameField))
        name->SetText(m_name.c_str());
    if (CTextEdit* width = Field(kWidthField))
        width->SetInteger(m_width);
    if (CTextEdit* height = Field(kHeightField))
        height->SetInteger(m_height);
    m_edits.Redraw(nullptr);
}

void CPictTextDlg::ClampSize(const SSides& sides)
{
    const bool width = sides.width;
    const bool height = sides.height;
    const auto clamp = [](int32_t& value, CTextEdit* edit) {
        const int32_t was = value;
        // 0 becomes 1 and 5000 becomes 1024, while 1 and 1024 stay. An unchanged value returns
        // before the beep, so repeated calls from the pointer handler are silent.
        value = value < kMinSide ? kMinSide : value > kMaxSide ? kMaxSide : value;
        if (value == was)
            return;
        if (edit != nullptr) {
            edit->SetInteger(value);
            edit->Redraw(false);
        }
        PelixBeep_();
    };
    if (width)
        clamp(m_width, Field(kWidthField));
    if (height)
        clamp(m_height, Field(kHeightField));
}

void CPictTextDlg::ChooseSize(const C2iVector& at)
{
    CMenu* made = nullptr;
    if (CMenu::CreateMenuFromRes(ResEnv(), kSizeMenu, made, DestWindow()) != kErrNone || made == nullptr) {
        delete made;
        return;
    }
    const std::unique_ptr<CMenu> menu(made);
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!gTracker(*menu, nullptr, 0, at, DestWindow(), chosen, position) || chosen == nullptr || position < 1)
        return;
    // Position 3 gives kSizes[2], a 512 by 512 picture. A position past the table keeps the
    // present size, though the fields are still rewritten and the message sent.
    if (position <= int32_t(std::size(kSizes)))
        m_width = m_height = kSizes[position - 1];
    ShowValues_();
    CUIMessage message(CUIMessage::kDragEnd, "arrow", "", kTree, 0);
    message.SetValue(1);
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Notification(message, root));
}

int32_t CPictTextDlg::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    const char* name = message.m_name;
    const bool own = NameIs(message.m_group, kTree);
    if (message.m_kind == CUIMessage::kDragEnd && own && NameIs(name, "color")) {
        // Just the swatch changes here; m_colour follows when "ok" reads the values out.
        if (m_swatch != nullptr)
            static_cast<void>(m_swatch->SetFillColor(CImVector(uint32_t(message.m_data[0])), 1));
        return kUITaken;
    }
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    if (!own && NameIs(name, kTree))
        return OpenModalDialog(*this);
    if (!own)
        return CUIHostCanvas::HandleUIMessage(message);
    // This block does not return: after the correction the message still passes the button names
    // below and ends in the base class.
    if (NameIs(message.m_class, "text edit")) {
        if (NameIs(name, "name")) {
            CTextEdit* edit = Field(kNameField);
            m_name = edit != nullptr && edit->Text() != nullptr ? edit->Text() : "";
        } else if (NameIs(name, "width")) {
            m_width = Truncated(LastFieldValue());
        } else if (NameIs(name, "height")) {
            m_height = Truncated(LastFieldValue());
        }
        ClampSize({.width = !NameIs(name, "height"), .height = !NameIs(name, "width")});
    }
    if (NameIs(name, "arrow")) {
        CAppl* appl = CAppl::Appl();
        ChooseSize(appl != nullptr ? appl->PointerLoc() : C2iVector());
        return kUITaken;
    }
    if (NameIs(name, "cancel")) {
        // Nothing is read out of the fields, so the remembered size stays that of the last "ok"
        // and the next opening proposes it again.
        static_cast<void>(LeaveModality());
        Hide();
        return kUITaken;
    }
    if (NameIs(name, "ok")) {
        static_cast<void>(LeaveModality());
        Hide();
        // The fields are read once more, as their text may be newer than the members. Clamping has
        // to follow, then the second remembering: a typed 2000 is first remembered as 2000, then
        // as 1024.
        ExchangeValues(false);
        ClampSize({.width = true, .height = true});
        m_rememberedWidth = m_width;
        m_rememberedHeight = m_height;
        if (m_target != nullptr) {
            // The counter advances whatever CreatePicture returns, since its result is dropped.
            m_target->AdvancePictureCounter();
            static_cast<void>(m_target->CreatePicture(
                m_name.substr(0, kNameCharacters - 1).c_str(), m_width, m_height, m_colour));
        }
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CPictTextDlg::FieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = FieldEditOf(self);
    if (edit == nullptr || !edit->HasFocus())
        return kErrNone;
    const uint32_t key = data.CharCode();
    // As characters, 38 and 40 are "&" and "(", so the key message test keeps typed text from
    // stepping the value.
    if ((key == kKeyUp || key == kKeyDown) && data.IsKeyMsg()) {
        hit = self;
        if ((edit->m_flags & CTextEdit::kNumeric) == 0)
            return kErrNone;
        edit->StepValue(key == kKeyUp, 1.0f);
    }
    // The shared handler has to run before the search below, because it is what moves the focus on
    // Tab.
    const int32_t r = ::FieldKeyProc(self, hit, data);
    // The field Tab moved the focus to is the last focused one, as if the pointer had reached it.
    if (CPictTextDlg* dialog = DialogOf(self); key == kKeyTab && dialog != nullptr)
        for (CElement* field : dialog->m_fields)
            if (CTextEdit* focused = FieldEditOf(field); focused != nullptr && focused->HasFocus())
                s_lastFocused = field;
    return r;
}

int32_t CPictTextDlg::FieldPointerProc(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = FieldEditOf(self);
    if (edit == nullptr || !edit->HasFocus())
        return kErrNone;
    // The size is corrected before the hover handler gets the pointer, and the field is remembered
    // only if that handler reports the event as taken.
    ClampFor(self);
    const int32_t r = FieldHoverProc(self, point);
    if (r == kUITaken)
        s_lastFocused = self;
    return r;
}
