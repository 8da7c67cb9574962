/*
 * Lets the user choose the pixel size, resolution and printed size at which a document's image is
 * rendered to disk, and keeps these values consistent with one another and with the image's
 * aspect. SetupElements binds the elements to the static procedures, and Prepare must then supply
 * the document window, since the aspect, the starting size and the window that renders come from
 * it. A key in a field leaves its number in gShared; the message for that field reaches
 * HandleUIMessage, which passes the number to FieldChanged to recompute the dependent values and
 * refresh the texts. OK closes the dialog before it starts the render, while Cancel just closes
 * it.
 */
#include "application/dialogs/ExportRender.h"

#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/FieldNumbers.h"
#include "application/dialogs/PressTracking.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kCancel = "cancel";
constexpr const char* kAutoRotate = "auto rotate check";
constexpr const char* kDocTitle = "doc title";
constexpr const char* kInfoText1 = "info text 1";
constexpr const char* kInfoText2 = "info text 2";
constexpr const char* kTextEditClass = "text edit";
constexpr const char* kFieldNames[CExportRender::kFieldCount]
    = {"size x", "size y", "dpi", "outsize x", "outsize y"};
// Upper bound of either side of the image in pixels; the lower bound is 1 throughout.
constexpr int32_t kMaxPixels = 65535;
// Upper bound for a typed resolution and for a typed printed width or height.
constexpr int32_t kMaxPrint = 9999;
constexpr uint32_t kReturn = 13;
constexpr int32_t kAlignNear = 2;
constexpr int32_t kAlignCentre = 0;

// The element procedures are static and get no dialog pointer, so they reach the dialog and the
// typed number through this one shared record.
struct SShared {
    CExportRender* dialog = nullptr;
    // The number read from a field after its last key.
    double lastValue = 0.0;
};
SShared gShared;

// The integer part of v held to lo..hi; v itself when it lies within them.
float Limited(float v, int32_t lo, int32_t hi, bool& corrected)
{
    // A fraction inside the range survives, so 8.5 stays 8.5 for a printed size; integer fields
    // lose it in the caller's cast. 0.5 lies below 1, is truncated to 0, raised to 1 and flagged
    // as corrected.
    if (v >= float(lo) && v <= float(hi))
        return v;
    corrected = true;
    return float(std::clamp(std::trunc(double(v)), double(lo), double(hi)));
}

// For derived pixel counts: the fraction is dropped and the result held to 1..65535, so a very
// narrow image never gets a side of 0. Unlike Limited, it reports no correction.
int32_t PixelsOf(double v)
{
    return int32_t(std::clamp(std::trunc(v), 1.0, double(kMaxPixels)));
}

// The label, the number and the text list's entries of an info text, the list held meanwhile;
// false when the list cannot be held.
template<typename F> bool WithTextList(CTxElement* element, F use)
{
    // The callback runs while the holder is alive, because the entry pointers it reads belong to
    // the held list. With no element or no list, nothing is shown and the callers carry on.
    CIxText* list = element ? element->TxText() : nullptr;
    if (!list)
        return false;
    CIxTxHolder hold(list, true);
    if (hold.Result() != kErrNone)
        return false;
    use(*list);
    return true;
}

// An index past the end or a null text gives an empty string, so the result can be joined to a
// std::string without a check.
const char* Entry(const CIxText& list, uint32_t index)
{
    const char* text = index < list.Entries() ? list.Text(index) : nullptr;
    return text ? text : "";
}

void PlaceInfo(CTxElement* element, const std::string& text)
{
    static_cast<void>(SetElementLocalText(element, text.c_str(), 1, -1));
    static_cast<void>(ScrollTextElementTo(element, kAlignNear, kAlignCentre));
}

} // namespace

const char* CExportRender::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

CExportRender::CExportRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    gShared.dialog = this;
}

CExportRender::~CExportRender()
{
    static_cast<void>(m_edits.DeleteAll());
    // The record is cleared only if it still names this dialog; a dialog constructed later has
    // already replaced it and must stay reachable.
    if (gShared.dialog == this)
        gShared.dialog = nullptr;
}

CExportRender* CExportRender::Instance()
{
    return gShared.dialog;
}

int32_t CExportRender::SetupElements(CResourceEnv* resEnv)
{
    // The tree has to be set up before its elements can be looked up, so an error here ends the
    // setup with nothing bound.
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kOk, false); r != kErrNone)
        return r;
    CElement* found = nullptr;
    static_cast<void>(FindAndBindElement(kOk, found, {.button = OkButtonProc, .key = OkKeyProc}));
    static_cast<void>(
        FindAndBindElement(kCancel, found, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    static_cast<void>(FindAndBindElement(kAutoRotate, found, {.button = ToggleProc}));
    // The casts give null for an element of another type; the code that shows the check image, the
    // title and the info texts tolerates null.
    m_autoRotateCheck = dynamic_cast<CImElement*>(found);
    static_cast<void>(FindAndBindElement(kDocTitle, found));
    m_docTitle = dynamic_cast<CTxElement*>(found);
    static_cast<void>(FindAndBindElement(kInfoText1, found));
    m_infoText1 = dynamic_cast<CTxElement*>(found);
    static_cast<void>(FindAndBindElement(kInfoText2, found));
    m_infoText2 = dynamic_cast<CTxElement*>(found);
    // The fields are bound in the order of kFieldNames, so the enum values index the names, the
    // edits and the value array alike.
    static_cast<void>(m_fields.Bind(*this, m_edits, kFieldNames, kFieldCount, 1, FieldKeyProc));
    m_fields.SetCurrent(m_fields.Field(kSizeX));
    return kErrNone;
}

int32_t CExportRender::Prepare(CDocWindow* docWindow)
{
    if (!docWindow)
        return kErrParam;
    m_docWindow = docWindow;
    const C2iVector size = docWindow->DocumentImageSize();
    // Both sides are at least 1 from here on, which keeps the aspect and the ratios built from it
    // free of division by zero.
    m_size = C2iVector(std::clamp(size.x, 1, kMaxPixels), std::clamp(size.y, 1, kMaxPixels));

    const char* title = docWindow->Document().Title();
    // A private copy, because the character conversion below writes into the buffer in place.
    std::string shown = title ? title : "";
    CIntlSupport::CharWinToMac(shown.data(), shown.c_str());
    if (m_docTitle) {
        static_cast<void>(SetElementLocalText(m_docTitle, shown.c_str(), 1, -1));
        static_cast<void>(ScrollTextElementTo(m_docTitle, kAlignCentre, kAlignCentre));
    }

    const SAspect aspect = ReduceAspect(double(m_size.x), double(m_size.y));
    m_aspect[0] = float(aspect.x);
    m_aspect[1] = float(aspect.y);
    WithTextList(m_infoText1, [&](const CIxText& list) {
        char text[64];
        const double x = double(m_aspect[0]);
        // A whole x is written without decimals, anything else with two: 16 and 9 give " 16:9",
        // 1.5 and 1 give " 1.50:1" before the radix is localised.
        if (std::fabs(x - std::trunc(x)) < 0.001) {
            std::snprintf(text, sizeof text, " %ld:%ld", long(std::trunc(x)), long(m_aspect[1]));
        } else {
            std::snprintf(text, sizeof text, " %.2f:%ld", x, long(m_aspect[1]));
            CIntlSupport::ConvertToIntlRadix(text);
        }
        PlaceInfo(m_infoText1, std::string(Entry(list, 0)) + text);
    });

    // Four bytes per pixel. The factors are widened first, since 65535 x 65535 x 4 is 17179344900
    // and does not fit in 32 bits.
    m_imageBytes = uint64_t(m_size.x) * uint64_t(m_size.y) * 4;
    // Printed size is pixels divided by the resolution kept in m_dpi: 3000 pixels at 300 give 10.
    m_outSize[0] = float(m_size.x) / float(m_dpi);
    m_outSize[1] = float(m_size.y) / float(m_dpi);
    ShowAutoRotate_();
    ShowFields();
    ShowInfoText2_();
    return kErrNone;
}

void CExportRender::Open(uint8_t erase)
{
    EnterModality(erase);
    m_fields.Focus(m_fields.Field(kSizeX));
}

int32_t CExportRender::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    if (IsOpenRequest(message, kTree)) {
        EnterModality(0);
        if (CUICmFunction* cf = CmdFunction())
            static_cast<void>(cf->Post(CUIMessage(
                CUIMessage::kCommand, "ModalityChanged", "CUIHostCanvas", nullptr, CUIMessage::kBroadcast)));
        return kUITaken;
    }
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, kTree)) {
        // The number is not taken from the message but from gShared.lastValue, which FieldKeyProc
        // hands to Report to be filled. The message then still goes on to the base class.
        if (NameIs(message.m_class, kTextEditClass))
            FieldChanged(message.m_name, float(gShared.lastValue));
        if (NameIs(message.m_name, kAutoRotate)) {
            m_autoRotate = m_autoRotate ? 0 : 1;
            ShowAutoRotate_();
        } else if (NameIs(message.m_name, kCancel)) {
            static_cast<void>(LeaveModality());
            Hide();
            return kUITaken;
        } else if (NameIs(message.m_name, kOk)) {
            // The dialog is closed first, so it is already hidden while the render runs; a render
            // error is returned in place of kUITaken.
            static_cast<void>(LeaveModality());
            Hide();
            if (m_docWindow == nullptr)
                return kErrNotFound;
            const int32_t result = m_docWindow->RenderToDisk(m_size, m_autoRotate != 0, m_dpi);
            return result == kErrNone ? kUITaken : result;
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Derives the second side from the typed one, and lowers the typed one when the second would pass
// 65535. With ratio 16/9 and 60000 typed, the other side would be 106666, so typed becomes 36863
// and derived 65534. Returns true when typed was changed.
bool CExportRender::HoldSides_(int32_t& typed, int32_t& derived, float ratio)
{
    const double other = std::trunc(double(ratio) * double(typed));
    if (other > double(kMaxPixels)) {
        // The typed side is lowered until the other fits, the aspect kept.
        typed = std::max(1, int32_t(std::trunc(double(kMaxPixels) / double(ratio))));
        // The division can round up, so the product is tested again and typed stepped down until
        // the other side fits.
        while (typed > 1 && std::trunc(double(ratio) * double(typed)) > double(kMaxPixels))
            --typed;
        derived = PixelsOf(double(ratio) * double(typed));
        return true;
    }
    derived = PixelsOf(other);
    return false;
}

// The field's value is limited first, then what depends on it follows. A pixel side changes the
// other side and the printed size; the resolution changes the printed size and leaves the pixels;
// a printed side changes the other one and the pixels. At 300 and aspect 2:1, a printed width of
// 10 gives height 5 and 3000 x 1500 pixels. An unknown name changes nothing.
void CExportRender::FieldChanged(const char* name, float value)
{
    int32_t field = -1;
    for (uint32_t i = 0; i < kFieldCount; ++i)
        if (NameIs(name, kFieldNames[i]))
            field = int32_t(i);
    if (field < 0)
        return;
    bool corrected = false;
    const float ax = m_aspect[0];
    const float ay = m_aspect[1];
    switch (field) {
    case kSizeX:
        m_size.x = int32_t(Limited(value, 1, kMaxPixels, corrected));
        // HoldSides_ stands left of the || because it must run even when Limited has already
        // corrected the value; the other way round, the second side would keep its old value.
        corrected = HoldSides_(m_size.x, m_size.y, ay / ax) || corrected;
        break;
    case kSizeY:
        m_size.y = int32_t(Limited(value, 1, kMaxPixels, corrected));
        corrected = HoldSides_(m_size.y, m_size.x, ax / ay) || corrected;
        break;
    case kDpi:
        m_dpi = int32_t(Limited(value, 1, kMaxPrint, corrected));
        break;
    case kOutSizeX:
        m_outSize[0] = Limited(value, 1, kMaxPrint, corrected);
        m_outSize[1] = ay / ax * m_outSize[0];
        break;
    default:
        m_outSize[1] = Limited(value, 1, kMaxPrint, corrected);
        m_outSize[0] = ax / ay * m_outSize[1];
        break;
    }
    if (field == kOutSizeX || field == kOutSizeY) {
        m_size.x = PixelsOf(double(m_dpi) * double(m_outSize[0]));
        m_size.y = PixelsOf(double(m_dpi) * double(m_outSize[1]));
    } else {
        m_outSize[0] = float(m_size.x) / float(m_dpi);
        m_outSize[1] = float(m_size.y) / float(m_dpi);
    }
    m_imageBytes = uint64_t(m_size.x) * uint64_t(m_size.y) * 4;
    ShowInfoText2_();
    ShowFields(name, corrected);
}

void CExportRender::FieldValues_(float (&values)[kFieldCount]) const
{
    values[kSizeX] = float(m_size.x);
    values[kSizeY] = float(m_size.y);
    values[kDpi] = float(m_dpi);
    values[kOutSizeX] = m_outSize[0];
    values[kOutSizeY] = m_outSize[1];
}

// The field being typed in is skipped, so its text is not reformatted under the user's cursor.
// After a correction it is rewritten too, all edits are redrawn together and one beep tells of the
// change.
void CExportRender::ShowFields(const char* name, bool corrected)
{
    float values[kFieldCount];
    FieldValues_(values);
    for (uint32_t i = 0; i < kFieldCount; ++i) {
        CTextEdit* edit = m_fields.Edit(i);
        if (!edit || (!corrected && NameIs(name, kFieldNames[i])))
            continue;
        edit->SetText(FormatFieldNumber(double(values[i])).c_str());
        if (!corrected)
            edit->Redraw(false);
    }
    if (corrected) {
        m_edits.Redraw(nullptr);
        PelixBeep_();
    }
}

void CExportRender::ShowInfoText2_()
{
    WithTextList(m_infoText2, [&](const CIxText& list) {
        char number[64];
        const uint64_t b = m_imageBytes;
        uint32_t unit = kUnitBytes;
        // Units are decimal and the limits exclusive: 1920 x 1080 makes 8294400 bytes and shows
        // "8.29 " with the mega entry, 100 x 100 makes 40000 and shows "40 " with the kilo entry,
        // and exactly 10000 is still shown in bytes.
        if (b > 1000000000u) {
            std::snprintf(number, sizeof number, "%.2f ", double(b) * 1e-9);
            CIntlSupport::ConvertToIntlRadix(number);
            unit = kUnitGiga;
        } else if (b > 1000000u) {
            std::snprintf(number, sizeof number, "%.2f ", double(b) * 1e-6);
            CIntlSupport::ConvertToIntlRadix(number);
            unit = kUnitMega;
        } else if (b > 10000u) {
            std::snprintf(number, sizeof number, "%ld ", long(std::floor(double(b) * 0.001)));
            unit = kUnitKilo;
        } else {
            std::snprintf(number, sizeof number, "%ld ", long(b));
        }
        PlaceInfo(m_infoText2, std::string(Entry(list, 0)) + number + Entry(list, unit));
    });
}

void CExportRender::ShowAutoRotate_()
{
    if (m_autoRotateCheck)
        static_cast<void>(m_autoRotateCheck->SetImOpacity(m_autoRotate ? 1.0f : 0.0f, 1));
}

bool CExportRender::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    // The edits are drawn after the canvas, so that its elements do not cover them.
    m_edits.Redraw(rect);
    return painted;
}

int32_t CExportRender::OkButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* button = dynamic_cast<CImElement*>(self);
    // The resting image index is read before tracking starts, as the pressed look is the next
    // index and the image must return to this one afterwards.
    const uint32_t normal = button && button->IxImage() ? button->IxImage()->Index() : 0;
    const auto look = [&](bool pressed) {
        if (button && button->IxImage())
            static_cast<void>(SetElementImageIndex(button, pressed ? normal + 1 : normal, 1));
    };
    const bool inside = TrackPress(self, look);
    // The resting look is restored before the message is posted, also when the press ended outside
    // and nothing is posted.
    look(false);
    CExportRender* dialog = gShared.dialog;
    if (!inside || !dialog || !dialog->CmdFunction())
        return kErrNone;
    CUIMessage pressed(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    pressed.SetPar0(1);
    static_cast<void>(dialog->CmdFunction()->Post(pressed));
    return kUITaken;
}

int32_t CExportRender::OkKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    if (data.CharCode() != kReturn)
        return kErrNone;
    // The empty point is harmless because OkButtonProc ignores its point argument.
    return OkButtonProc(self, hit, C2iVector(), data);
}

int32_t CExportRender::ToggleProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* toggle = dynamic_cast<CImElement*>(self);
    if (!toggle)
        return kErrNone;
    const bool on = toggle->ImOpacity() != 0.0f;
    // Shows the opposite of the starting state while flipped is true, and the starting state
    // otherwise. Only the image changes here; m_autoRotate is switched when HandleUIMessage gets
    // the element's message.
    const auto show
        = [&](bool flipped) { static_cast<void>(toggle->SetImOpacity(flipped != on ? 1.0f : 0.0f, 1)); };
    return TrackToggle(self, show);
}

int32_t CExportRender::FieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = CNumberFields::KeyForField(self, hit, data, data.ShiftWasDown());
    if (!edit)
        return kErrNone;
    // The last argument tells a field with text (1) from an emptied one (0).
    return CNumberFields::Report(self, edit, gShared.lastValue, 0, edit->TextLength() > 0 ? 1 : 0);
}
