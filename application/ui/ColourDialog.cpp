/*
 * Runs a modal colour dialog built from framework elements. Ask makes the one instance, records it
 * in gRunning and turns the application's loop until Finish_ sets m_done, then reads the result
 * and deletes the dialog. The element callbacks are static and reach the dialog through gRunning;
 * while it is null they do nothing. Swatch presses and typing in the number fields both end in
 * SetColour_, which keeps m_colour, the preview and, where asked, the fields in step. The custom
 * colours lie outside the instance and so outlast it.
 */
#include "application/ui/ColourDialog.h"

#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/TextField.h"
#include "framework/elements/BuElement.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Modality.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 236;
constexpr int32_t kCell = 26;
constexpr int32_t kSwatch = 22;
constexpr int32_t kLeft = 12;
constexpr int32_t kBasicTop = 30;
constexpr int32_t kCustomTop = 132;
constexpr uint32_t kPaper = 0xFFE8E8EAu;
constexpr uint32_t kInk = 0xFF202020u;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;

// Stored without alpha: Build_ adds 0xFF000000 for painting, while PickBasic and BasicColour use
// the bare value.
const uint32_t kBasic[CColourDialog::kBasicCount] = {0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF,
    0x0080FF, 0xFF80C0, 0xFF80FF, 0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0,
    0xFF00FF, 0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x000000, 0xFFFFFF};

// Kept for the run; white until set.
uint32_t gCustom[CColourDialog::kCustomCount] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
// Set by Ask before the dialog is shown and cleared before it is deleted, so the callbacks do not
// reach a dialog that is gone.
CColourDialog* gRunning = nullptr;

// The hook is a function static, made at the first call, so SetTurnHook can store one before any
// dialog exists.
std::function<void(CColourDialog&)>& TurnHook()
{
    static std::function<void(CColourDialog&)> hook;
    return hook;
}

// Half of the spare room goes to each side: on a 1920x1080 desktop at (0, 0) the dialog's corner
// is left 810, top 422. Without a platform the desktop counts as just the dialog's size, which
// gives (0, 0).
CiRect Centred()
{
    CPlatform* platform = CPlatform::Appl();
    const CiRect desktop = platform ? platform->PelixDesktop() : CiRect(0, 0, kHeight, kWidth);
    const int32_t left = desktop.left + (desktop.Width() - kWidth) / 2;
    const int32_t top = desktop.top + (desktop.Height() - kHeight) / 2;
    return CiRect(top, left, top + kHeight, left + kWidth);
}

// Eight swatches to a row, 22 pixels wide at a pitch of 26, which leaves gaps of 4. Basic swatch
// 10 is row 1, column 2: top 30 + 26 = 56, left 12 + 52 = 64.
CiRect Cell(int32_t top, int32_t i)
{
    const int32_t y = top + (i / 8) * kCell;
    const int32_t x = kLeft + (i % 8) * kCell;
    return CiRect(y, x, y + kSwatch, x + kSwatch);
}

// Makes a plain coloured rectangle under the parent, or returns null. The element is still this
// function's own until AddDescendent succeeds, so a failure there has to delete it. Presses are
// switched off here; a caller that wants them switches them on again.
CCoElement* Fill(CElement& parent, const CiRect& where, uint32_t colour, int32_t priority)
{
    CCoElement* fill = nullptr;
    if (PoolCreate(fill, CElemCreate(where, 1, 1, 0)) != kErrNone)
        return nullptr;
    static_cast<void>(fill->SetWanted(CElement::kWantsButton, 0));
    static_cast<void>(fill->SetFillColor(CImVector(colour), 0));
    static_cast<void>(fill->SetSolidFill(1, 0));
    if (parent.AddDescendent(fill, priority) != kErrNone) {
        delete fill;
        return nullptr;
    }
    return fill;
}

CTxElement* Label(CElement& parent, const CiRect& where, const char* text)
{
    CTxElement* label = nullptr;
    if (PoolCreate(label, CElemCreate(where, 1, 1, 0)) != kErrNone)
        return nullptr;
    static_cast<void>(label->SetWanted(CElement::kWantsButton, 0));
    if (parent.AddDescendent(label, 20) != kErrNone) {
        delete label;
        return nullptr;
    }
    // Without a style of its own the label keeps the element's and shows its text all the same.
    CFoStyle* style = nullptr;
    if (PoolCreate(style, C22Matrix(12.0f, 0.0f, 0.0f, 12.0f), CImVector(kInk)) == kErrNone) {
        if (CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr)
            static_cast<void>(style->SetFont(*env, "DejaVu Sans", 1));
        static_cast<void>(label->SetTxStyle(style, 1, 1, 1, 0));
    }
    // Centres a line taken as 14 units high: a label 18 pixels tall starts 2 down, one 20 tall
    // starts 3 down.
    static_cast<void>(
        label->SetTxLogicalOrigin(C2Vector(0.0f, (float(where.Height()) - 14.0f) * 0.5f), 1, 1, 0));
    static_cast<void>(label->SetTxLocalString(text, 0, 1, 1, 1, 0, CIntlSupport::kSystem8Bit));
    return label;
}

// In the order of EButton, since ButtonRect indexes this table with the enumerator. CiRect takes
// top, left, bottom, right.
const CiRect kButtons[3]
    = {CiRect(200, 112, 226, 192), CiRect(200, 204, 226, 288), CiRect(200, 12, 226, 100)};
const char* const kButtonTitles[3] = {"OK", "Cancel", "Add custom"};

} // namespace

// The mask drops the alpha, so 0xFF102030 and 0x00102030 open the dialog on the same colour.
CColourDialog::CColourDialog(uint32_t initial)
    : CUIHostCanvas(nullptr, nullptr, kStylePopup)
    , m_colour(initial & 0xFFFFFFu)
{
    const CiRect place = Centred();
    Resize(C2iVector(kWidth, kHeight), false);
    MoveTo(place.TopLeft());
    Build_();
}

CColourDialog::~CColourDialog()
{
    static_cast<void>(m_fields.DeleteAll());
}

// Returns false without touching chosen when a dialog is already running, when none can be made,
// or when it ends other than by OK. The callbacks only set flags on the dialog; deleting it is
// left to this function, after the loop, so no callback loses the object it is working on.
bool CColourDialog::Ask(uint32_t initial, uint32_t& chosen)
{
    if (gRunning)
        return false;
    CColourDialog* dialog = nullptr;
    if (PoolCreate(dialog, initial) != kErrNone)
        return false;
    if (!dialog->IsValid()) {
        delete dialog;
        return false;
    }
    gRunning = dialog;
    dialog->HoElement()->SetMustRender(1);
    dialog->Show(true);
    dialog->Repaint(nullptr);
    if (CTextEdit* red = dialog->Field(0)) {
        red->Activate(true);
        red->SetSelection(0, CTextField::kToEnd);
    }
    {
        // Modality is bound to this block and ends before the dialog is deleted below.
        const CModality modal;
        CAppl* appl = CAppl::Appl();
        // A request to end the application also leaves the loop; unless OK was pressed, m_ok is
        // still false and the caller sees a cancel.
        while (!dialog->m_done && appl && !appl->EndRequested()) {
            appl->RunningLoop();
            if (TurnHook())
                TurnHook()(*dialog);
        }
    }
    const bool ok = dialog->m_ok;
    if (ok)
        chosen = dialog->m_colour;
    gRunning = nullptr;
    delete dialog;
    return ok;
}

void CColourDialog::SetTurnHook(std::function<void(CColourDialog&)> hook)
{
    TurnHook() = std::move(hook);
}

uint32_t CColourDialog::CustomColour(int32_t i)
{
    return i >= 0 && i < kCustomCount ? gCustom[i] : 0;
}

uint32_t CColourDialog::BasicColour(int32_t i)
{
    return i >= 0 && i < kBasicCount ? kBasic[i] : 0;
}

CTextEdit* CColourDialog::Field(int32_t i) const
{
    return i >= 0 && uint32_t(i) < m_fields.Count() ? m_fields[uint32_t(i)] : nullptr;
}

CiRect CColourDialog::BasicRect(int32_t i) const
{
    return Cell(kBasicTop, i);
}

CiRect CColourDialog::CustomRect(int32_t i) const
{
    return Cell(kCustomTop, i);
}

CiRect CColourDialog::ButtonRect(EButton button) const
{
    return kButtons[button];
}

void CColourDialog::Build_()
{
    CHoElement* root = HoElement();
    // Built in code, the root draws through a blit image of its own.
    static_cast<void>(root->EnableBlitter(0));
    root->SetKey(&CColourDialog::RootKey_);
    // Return and Escape are handled at the root, so it must ask for keys.
    static_cast<void>(root->SetWanted(CElement::kWantsKey, 1));
    Fill(*root, CiRect(0, 0, kHeight, kWidth), kPaper, 1);
    Label(*root, CiRect(8, kLeft, 26, 200), "Basic colours");
    Label(*root, CiRect(110, kLeft, 128, 200), "Custom colours");
    for (int32_t i = 0; i < kBasicCount; ++i)
        if (CCoElement* swatch = Fill(*root, BasicRect(i), 0xFF000000u | kBasic[i], 20)) {
            // Fill switched presses off, so each swatch has to ask for them before its procedure
            // is of use.
            static_cast<void>(swatch->SetWanted(CElement::kWantsButton, 1));
            swatch->SetButton(&CColourDialog::SwatchButton_);
            // One number tells both tables apart in SwatchButton_: 0 to 23 are basic colours, 24
            // to 39 custom ones.
            swatch->SetUserData(CExObject::kUser1, i);
        }
    for (int32_t i = 0; i < kCustomCount; ++i) {
        CCoElement* swatch = Fill(*root, CustomRect(i), 0xFF000000u | gCustom[i], 20);
        // Stored even when null, so that a position here stays equal to the index in gCustom;
        // Press checks for null before it paints.
        m_custom.push_back(swatch);
        if (swatch) {
            static_cast<void>(swatch->SetWanted(CElement::kWantsButton, 1));
            swatch->SetButton(&CColourDialog::SwatchButton_);
            swatch->SetUserData(CExObject::kUser1, kBasicCount + i);
        }
    }
    m_preview = Fill(*root, CiRect(30, 228, 74, 288), 0xFF000000u | m_colour, 20);
    const char* const names[3] = {"Red", "Green", "Blue"};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t top = 84 + i * 24;
        Label(*root, CiRect(top, 228, top + 20, 262), names[i]);
        CCoElement* place = Fill(*root, CiRect(top, 262, top + 20, 296), 0xFFFFFFFFu, 20);
        m_fieldElements[i] = place;
        CTextEdit* edit = nullptr;
        if (!place
            || m_fields.CreateEdit(
                   CTextEditCreation(DestWindow(), place->Location(), 32000, 0, 8, 2, 0), edit)
                != kErrNone)
            continue;
        place->SetUserData(CExObject::kUser3, intptr_t(edit));
        // Three characters still allow values up to 999; FieldKey_, which is set as the
        // notification here, brings those down to 255.
        edit->m_flags |= CTextEdit::kNumeric | CTextEdit::kWholeNumbers;
        edit->SetMaxLength(3);
        edit->m_notify = &CColourDialog::FieldKey_;
        edit->m_notifyDatum = place;
    }
    for (int32_t b = 0; b < 3; ++b) {
        CBuElement* button = nullptr;
        if (PoolCreate(button, CElemCreate(kButtons[b], 1, 1, 0)) != kErrNone
            || root->AddDescendent(button, 30) != kErrNone) {
            delete button;
            // The null keeps the later buttons at their EButton positions, which PushButton_
            // relies on.
            m_buttons.push_back(nullptr);
            continue;
        }
        static_cast<void>(
            button->SetLastSetupResEnv(CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr));
        const std::string parms
            = std::string("layer=1\rshadowlayer=0\rbevelwidth=6\rborderwidth=1\rfontsize=12\r"
                          "fontname=DejaVu Sans\rbuttontitle=")
            + kButtonTitles[b];
        // If the whole parameter string is refused, the title alone is set, so the button can
        // still be told from the others.
        if (button->LoadParms(parms.c_str()) != kErrNone)
            static_cast<void>(button->SetParms("buttontitle", kButtonTitles[b]));
        button->SetButton(&CColourDialog::PushButton_);
        m_buttons.push_back(button);
    }
    // Comes last because it writes the starting colour into the fields made above.
    SetColour_(m_colour, true);
}

// The fields are not part of the element tree's own painting: they are drawn after it, or their
// white backgrounds would cover the text.
bool CColourDialog::Repaint(const CiRect* rect)
{
    const bool painted = CUIHostCanvas::Repaint(rect);
    m_fields.Redraw(rect);
    return painted;
}

// Takes the new colour and repaints the preview. Passing false for rewriteFields is for the case
// where the fields are themselves the source, so that what is being typed is not overwritten.
void CColourDialog::SetColour_(uint32_t colour, bool rewriteFields)
{
    m_colour = colour & 0xFFFFFFu;
    if (m_preview)
        static_cast<void>(m_preview->SetFillColor(CImVector(0xFF000000u | m_colour), 1));
    if (!rewriteFields)
        return;
    for (int32_t i = 0; i < 3; ++i)
        if (CTextEdit* edit = Field(i)) {
            // The shift runs 16, 8, 0 for red, green, blue: 0xFF8040 gives 255, 128 and 64.
            edit->SetInteger(int32_t(m_colour >> (16 - 8 * i) & 0xFF));
            edit->Redraw(edit->HasFocus());
        }
}

void CColourDialog::PickBasic(int32_t i)
{
    if (i >= 0 && i < kBasicCount)
        SetColour_(kBasic[i], true);
}

void CColourDialog::PickCustom(int32_t i)
{
    if (i >= 0 && i < kCustomCount)
        SetColour_(gCustom[i], true);
}

void CColourDialog::Press(EButton button)
{
    switch (button) {
    case kButtonOk:
        Finish_(true);
        break;
    case kButtonCancel:
        Finish_(false);
        break;
    case kButtonAdd:
        gCustom[m_nextCustom] = m_colour;
        if (CCoElement* swatch = m_custom[size_t(m_nextCustom)])
            static_cast<void>(swatch->SetFillColor(CImVector(0xFF000000u | m_colour), 1));
        // Additions go round the slots: after slot 15 the next one replaces slot 0.
        m_nextCustom = (m_nextCustom + 1) % kCustomCount;
        break;
    }
}

// Only marks the end and hides the window. The object must live on, since Ask still reads m_ok and
// m_colour once the loop has stopped.
void CColourDialog::Finish_(bool ok)
{
    m_ok = ok;
    m_done = true;
    Hide();
}

int32_t CColourDialog::SwatchButton_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    if (!gRunning)
        return kErrNone;
    const auto i = int32_t(self->UserData(CExObject::kUser1));
    // Number 5 picks basic colour 5; number 26 picks custom colour 26 - 24 = 2.
    if (i < kBasicCount)
        gRunning->PickBasic(i);
    else
        gRunning->PickCustom(i - kBasicCount);
    return kErrNone;
}

int32_t CColourDialog::PushButton_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    if (!gRunning)
        return kErrNone;
    // The position in m_buttons is the EButton value, so finding the element names the action.
    const auto at = std::find(gRunning->m_buttons.begin(), gRunning->m_buttons.end(), self);
    if (at != gRunning->m_buttons.end())
        gRunning->Press(EButton(at - gRunning->m_buttons.begin()));
    return kErrNone;
}

// Only Return and Escape set hit to the root; for other keys it is left as it came.
int32_t CColourDialog::RootKey_(CElement* self, CElement*& hit, CPlatformData& data)
{
    if (!gRunning || !data.IsKeyMsg())
        return kErrNone;
    if (data.KeyCode() == kReturn)
        gRunning->Press(kButtonOk);
    else if (data.KeyCode() == kEscape)
        gRunning->Press(kButtonCancel);
    else
        return kErrNone;
    hit = self;
    return kErrNone;
}

// Reads all three fields anew whichever one changed, and builds the colour from them; a field that
// could not be made counts as 0.
int32_t CColourDialog::FieldKey_(CElement*, CElement*&, CPlatformData&)
{
    if (!gRunning)
        return kErrNone;
    uint32_t colour = 0;
    for (int32_t i = 0; i < 3; ++i) {
        CTextEdit* edit = gRunning->Field(i);
        const double value = edit ? edit->Value() : 0.0;
        const int32_t channel = std::clamp(int32_t(std::trunc(value)), 0, 255);
        // A field is rewritten only when its value had to change: 300 becomes 255, while 128 is
        // left alone so that editing it is not disturbed.
        if (edit && double(channel) != value) {
            edit->SetInteger(channel);
            edit->Redraw(false);
        }
        colour |= uint32_t(channel) << (16 - 8 * i);
    }
    gRunning->SetColour_(colour, false);
    return kErrNone;
}
