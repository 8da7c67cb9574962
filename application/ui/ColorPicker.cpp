/*
 * Lets the user choose a colour through three value bars with number fields in one of four colour
 * models, or by reading a pixel from the screen. The colour is held twice, as red, green and blue
 * and as m_values on the current model's 0 to 255 scales; ColourToValues and ValuesToColour
 * convert between the two. Element procedures turn mouse and key input into messages, which
 * HandleUIMessage applies before redrawing. OpenColourPicker sets the picker up, fills it and
 * enters modality, and OK sends the result to the swatch that opened it. The free procedures reach
 * the picker's objects through gShared.
 */
#include "application/ui/ColorPicker.h"

#include "application/math/3dColor.h"
#include "application/ui/ColourDialog.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/TextField.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/canvas/ImCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTreeName = "color picker";
constexpr const char* kReferenceImage = "color picker image";
// The index of a name is the model number: HandleUIMessage stores it in m_model, and
// ShowModelLabels adds it to the first label image. The order must therefore match both the model
// constants and the label images.
constexpr const char* kModelButtons[4] = {"rgb button", "hsv button", "hls button", "cmy button"};
constexpr int32_t kIBeamPointer = 2;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kTab = 9;
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kDownKey = 0x28;
constexpr uint32_t kOpaque = 0xFF000000u;

// State for the free procedures, which receive an element but no picker. The destructor of the
// registered picker deletes the reference canvas and resets the other pointers, which are not
// owned here.
struct SShared {
    CColorPicker* picker = nullptr;
    CImCanvas* reference = nullptr;
    // The field that last set the I-beam, so that another field's hover call does not reset the
    // pointer.
    CElement* fieldUnderPointer = nullptr;
    CElement* firstField = nullptr;
};
SShared gShared;

std::string Numbered(const char* stem, int32_t i)
{
    return std::string(stem) + std::to_string(i);
}

// The element's name as "<stem><0..2>": the number, else -1.
int32_t NumberOf(const char* name, const char* stem)
{
    // A match of n characters proves that name[n] can be read, and name[n + 1] is looked at only
    // after a digit was found. With the stem "bar text ", the name "bar text 1" gives 1 and "bar
    // text 12" gives -1.
    const size_t n = std::strlen(stem);
    if (std::strncmp(name, stem, n) != 0 || name[n] < '0' || name[n] > '2' || name[n + 1] != '\0')
        return -1;
    return name[n] - '0';
}

// BindValueField_ stores the edit's address in the element's kUser3 slot; a slot holding 0 comes
// back as null, so callers test the result.
CTextEdit* EditOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

CPlatform* Platform()
{
    return CPlatform::Appl();
}

bool ShiftDown()
{
    CPlatform* p = Platform();
    return p && p->ShiftDown();
}

bool OptionDown()
{
    CPlatform* p = Platform();
    return p && p->OptionDown();
}

CSpoolEnv* Spool()
{
    return CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// Truncates instead of rounding: 0.5 becomes 127, and 255 is reached only from 1.0 upward.
int32_t Trunc255(double v)
{
    return int32_t(std::trunc(v * 255.0));
}

// The byte casts wrap instead of clamping, so the components must lie between 0 and 1: 1.01 would
// become 257 and end up as 1.
CImVector Stop(const C3dColor& c)
{
    return CImVector(uint8_t(0), uint8_t(Trunc255(double(c.x))), uint8_t(Trunc255(double(c.y))),
        uint8_t(Trunc255(double(c.z))));
}

CImVector Stop(int32_t r, int32_t g, int32_t b)
{
    return CImVector(uint8_t(0), uint8_t(r), uint8_t(g), uint8_t(b));
}

C3dColor Hsv(double hueDegrees, double s, double v)
{
    C3dColor c;
    c.SetHSVDegrees(float(hueDegrees), float(s), float(v));
    return c;
}

// Unlike in Hsv, the hue is a fraction of the full circle, not degrees, and lightness comes before
// saturation.
C3dColor Hls(double h, double l, double s)
{
    C3dColor c;
    c.SetHSL(float(h), float(l), float(s));
    return c;
}

// The swatch's image, for the eyedropper and OK.
CImage* SwatchImage(CElement* swatch)
{
    auto* image = dynamic_cast<CImElement*>(swatch);
    return image ? image->Image() : nullptr;
}

// Fills the right half (from the middle column) and leaves it as the image's active area.
void FillRightHalf(CImage* image, uint32_t colour)
{
    if (!image)
        return;
    // CiRect takes top, left, bottom, right, so the second argument is the first column filled. An
    // image 41 wide is split at column 20, which leaves 21 columns for the right half.
    const CiRect total = image->TotalArea();
    image->SetActiveArea(CiRect(0, total.Width() / 2, total.Height(), total.Width()));
    image->SetIVs(kOpaque | colour);
}

// A null element matches neither branch and is ignored; PickFromScreen relies on this when it has
// no image to repaint.
void InvalidateElement(CElement* element)
{
    if (auto* image = dynamic_cast<CImElement*>(element))
        static_cast<void>(image->InvalidatedIm(0, 0));
    else if (element)
        static_cast<void>(element->Invalidated(1));
}

// The eyedropper of both swatch procedures.
int32_t PickFromScreen(CElement* self, const C2iVector& point, bool paint)
{
    CPlatform* platform = Platform();
    if (!platform)
        return kErrNone;
    SetPointerKind(kEyedropperCursor, 0);
    // Screen reading and mouse tracking use desktop coordinates, while point stays local to the
    // element and is passed on unchanged in the messages.
    const C2iVector pressed = self->LocalToPelixDesktop(point);
    uint32_t colour = ReadScreenPixel(pressed);
    // The image stays null when painting is not wanted or the element is no image element; the
    // fills and repaints below then do nothing, but the messages are still sent.
    CImage* image = paint ? SwatchImage(self) : nullptr;
    FillRightHalf(image, colour);

    // The reference picture below the swatch, or above it at the desktop's bottom.
    CImCanvas* reference = CColorPicker::ReferenceCanvas();
    if (reference) {
        const CiRect swatch = self->LocalToPelixDesktop(self->LocalLocation());
        const CiRect size = reference->Local();
        const CiRect desktop = platform->PelixDesktop();
        // With a swatch from 1030 to 1050, a picture 60 high and a desktop ending at 1080, the
        // first choice of 1052 would reach 1112, so the picture moves up to 1030 - 2 - 60 = 968.
        C2iVector at(swatch.left, swatch.bottom + 2);
        if (at.y + size.Height() > desktop.bottom)
            at.y = swatch.top - 2 - size.Height();
        if (at.x + size.Width() > desktop.right)
            at.x = desktop.right - size.Width();
        reference->MoveTo(at);
    }
    static_cast<void>(self->Notification(CUIMessage(CUIMessage::kDragBegin, self, 0), self));

    bool first = true;
    C2iVector last = pressed;
    C2iVector at = pressed;
    while (platform->TrackMouseDown(at)) {
        // The picture appears on the first pass of the tracking loop, so a press that ends before
        // any pass never shows it.
        if (first && reference) {
            reference->Show(false);
            reference->ToFront();
            reference->Repaint(nullptr);
        }
        first = false;
        // The screen is read again only after the pointer has moved; last starts at the pressed
        // point, whose pixel was read above.
        if (at == last)
            continue;
        last = at;
        colour = ReadScreenPixel(at);
        FillRightHalf(image, colour);
        InvalidateElement(image ? self : nullptr);
        CUIMessage step(CUIMessage::kDragStep, self, 0);
        // The step carries the colour as a number in m_data[0], which is where HandleUIMessage
        // looks for it when the colour box is the sender.
        step.m_data[0] = int32_t(colour);
        step.m_point1 = point;
        static_cast<void>(self->Notification(step, self));
    }
    if (reference)
        reference->Hide();
    // Needed even after the loop has painted: this also covers a press without any movement, where
    // the first colour has not been repainted yet.
    FillRightHalf(image, colour);
    InvalidateElement(image ? self : nullptr);
    SetPointerKind(0, 0);
    CUIMessage end(CUIMessage::kDragEnd, self, CUIMessage::kBroadcast);
    end.m_data[0] = int32_t(colour);
    if (!paint)
        end.m_point1 = point;
    return self->Notification(end, self);
}

} // namespace

CColorPicker::CColorPicker(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    m_hasShadow = 1;
    // Registers the newest picker as the one that Instance returns. The result of MakeMarker_ can
    // be dropped because DrawBarMarkers tries again while m_marker is null.
    gShared.picker = this;
    static_cast<void>(MakeMarker_());
}

CColorPicker::~CColorPicker()
{
    for (int32_t i = 0; i < 3; ++i) {
        // The elements are given a null image before the pictures are deleted, so that they do not
        // keep pointers to freed images.
        if (m_barElements[i])
            static_cast<void>(m_barElements[i]->SetImage(nullptr, 0, 0, 1, 1, 0));
        delete m_bars[i];
    }
    if (m_box)
        static_cast<void>(m_box->SetImage(nullptr, 0, 0, 1, 1, 0));
    delete m_boxImage;
    delete m_marker;
    static_cast<void>(m_fields.DeleteAll());
    // If a later picker has registered itself, the shared state belongs to that one and must
    // survive this destructor.
    if (gShared.picker == this) {
        delete gShared.reference;
        gShared = SShared();
    }
}

CColorPicker* CColorPicker::Instance()
{
    return gShared.picker;
}

CImCanvas* CColorPicker::ReferenceCanvas()
{
    return gShared.reference;
}

CTextEdit* CColorPicker::ValueField(int32_t i) const
{
    return i >= 0 && uint32_t(i) < m_fields.Count() ? m_fields[uint32_t(i)] : nullptr;
}

int32_t CColorPicker::MakeMarker_()
{
    CSpoolEnv* spool = Spool();
    if (!spool)
        return kErrMemory;
    CImage* marker = nullptr;
    const int32_t made = PoolCreate(marker, CImCreation(spool, 10, 19), CImParms());
    CSpGradient gradient {CGradCreation(spool)};
    // The creation result is tested first, so the marker is dereferenced only after success;
    // deleting it while it is still null is harmless.
    if (made != kErrNone || !marker->IsValid() || !gradient.IsValid()) {
        delete marker;
        return kErrMemory;
    }
    const auto argb = [](uint8_t a, uint8_t r, uint8_t g, uint8_t b) { return CImVector(a, r, g, b); };
    // The gradient positions run from 0 to 512 over the marker's 10 columns. White covers the full
    // range first; then black fades in from 0 to 51, about one column, drops to half alpha from
    // 256 to 307, and fades out up to 512. The stretch from 51 to 256 keeps its white, which gives
    // a light bar with a dark edge and a soft shadow. Each SetRange names the stretch bounded by
    // the two stops after it.
    bool ok = gradient.ApplyColor(argb(255, 255, 255, 255), 0, false)
        && gradient.ApplyColor(argb(255, 255, 255, 255), 512, false);
    gradient.SetRange(0, 51);
    ok = ok && gradient.ApplyColor(argb(0, 0, 0, 0), 0, false)
        && gradient.ApplyColor(argb(255, 0, 0, 0), 51, false);
    gradient.SetRange(256, 307);
    ok = ok && gradient.ApplyColor(argb(255, 0, 0, 0), 256, false)
        && gradient.ApplyColor(argb(127, 0, 0, 0), 307, false);
    gradient.SetRange(307, 512);
    ok = ok && gradient.ApplyColor(argb(127, 0, 0, 0), 307, false)
        && gradient.ApplyColor(argb(0, 0, 0, 0), 512, false);
    // The full range is restored before the image is computed, since the last stops had narrowed
    // it to 307 to 512.
    gradient.SetRange(0, 512);
    if (!ok || !gradient.ComputeImage(marker)) {
        delete marker;
        return kErrMemory;
    }
    marker->SetLogicalOrigin(C2iVector(-2, 0));
    m_marker = marker;
    return kErrNone;
}

int32_t CColorPicker::MakeWhiteImage_(CImElement* element, CImage*& image)
{
    CSpoolEnv* spool = Spool();
    // The image takes the element's size, so the element needs its layout by now. Empty sizes are
    // refused before the casts to unsigned.
    const CiRect where = element->LocalLocation();
    if (!spool || where.Width() <= 0 || where.Height() <= 0)
        return kErrMemory;
    CImage* made = nullptr;
    if (PoolCreate(made, CImCreation(spool, uint32_t(where.Width()), uint32_t(where.Height())), CImParms())
        != kErrNone)
        return kErrMemory;
    if (!made->IsValid() || !made->SetIVs(0xFFFFFFFFu)) {
        delete made;
        return kErrMemory;
    }
    // The member is set before SetImage runs, so the picker owns the image and its destructor
    // frees it even when SetImage reports an error.
    image = made;
    return element->SetImage(made, 0, 0, 1, 1, 1);
}

int32_t CColorPicker::BindValueField_(int32_t i)
{
    CElement* element = nullptr;
    if (const int32_t r = FindAndBindChildElement(HoElement(), Numbered("bar text ", i).c_str(), element,
            SElementProcs {
                .button = ValueFieldClickProc, .heartbeat = ValueFieldHoverProc, .key = ValueFieldKeyProc});
        r != kErrNone)
        return r;
    CTextEdit* edit = nullptr;
    // ValueField looks edits up by their position in m_fields, so the fields must be created in
    // the order 0, 1, 2.
    if (const int32_t r
        = m_fields.CreateEdit(CTextEditCreation(DestWindow(), element->Location(), 32000, 0, 8, 1, 0), edit);
        r != kErrNone)
        return r;
    // Element and edit are linked both ways: the element finds its edit through kUser3, and the
    // edit calls the same key procedure with the element as its datum. Either route ends in
    // ValueFieldKeyProc.
    element->SetUserData(CExObject::kUser3, intptr_t(edit));
    edit->m_notify = ValueFieldKeyProc;
    edit->m_notifyDatum = element;
    edit->m_flags |= CTextEdit::kNumeric | CTextEdit::kWholeNumbers;
    edit->SetMaxLength(10);
    if (i == 0)
        gShared.firstField = element;
    return kErrNone;
}

int32_t CColorPicker::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTreeName); r != kErrNone)
        return r;
    CElement* root = HoElement();
    CElement* element = nullptr;
    if (const int32_t r = FindAndBindChildElement(
            root, "ok", element, SElementProcs {.button = ImageButtonProc, .key = ImageButtonReturnKeyProc});
        r != kErrNone)
        return r;
    static_cast<void>(element->SetWanted(2, 1));
    if (const int32_t r = FindAndBindChildElement(
            root, "cancel", element, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc});
        r != kErrNone)
        return r;
    static_cast<void>(element->SetWanted(2, 1));
    m_barInfo = dynamic_cast<CImElement*>(FindChildElement(root, "bar info"));
    m_box = dynamic_cast<CImElement*>(FindChildElement(root, "color box"));
    if (!m_barInfo || !m_box)
        return kErrNotFound;
    // The label image of model 0; ShowModelLabels shows this index plus the model number, so model
    // 2 uses the third image from here.
    m_barInfoFirst = m_barInfo->IxImage() ? m_barInfo->IxImage()->Index() : 0;
    static_cast<CElement*>(m_box)->SetButton(ColourPickProc);

    // The reference canvas is made once and shared with the eyedropper. It goes into gShared only
    // when its picture is loaded, so a failure leaves null there and the half-made canvas is
    // deleted. It stays hidden until a drag, and grows from 1 by 1 to the picture's size.
    if (!gShared.reference) {
        CImCanvas* reference = nullptr;
        if (PoolCreate(reference, CiRect(0, 0, 1, 1), 0, kStylePopup, nullptr, kResPriority) != kErrNone
            || !reference->IsValid()) {
            delete reference;
            return kErrMemory;
        }
        if (const int32_t r = reference->SetImage(*resEnv, 0, kReferenceImage, 0, 0, 1, 0); r != kErrNone) {
            delete reference;
            return r;
        }
        reference->Hide();
        if (const CImage* picture = reference->Image())
            reference->Resize(
                C2iVector(int32_t(picture->UnitsPerRow()), int32_t(picture->TotalRows())), false);
        gShared.reference = reference;
    }
    if (!m_boxImage)
        if (const int32_t r = MakeWhiteImage_(m_box, m_boxImage); r != kErrNone)
            return r;
    for (const char* name : kModelButtons)
        if (const int32_t r = BindChildElement(root, name, {.button = ImageButtonProc}); r != kErrNone)
            return r;
    for (int32_t i = 0; i < 3; ++i) {
        if (const int32_t r = BindValueField_(i); r != kErrNone)
            return r;
        m_barElements[i]
            = dynamic_cast<CImElement*>(FindChildElement(root, Numbered("bar image ", i).c_str()));
        if (!m_barElements[i])
            return kErrNotFound;
        static_cast<CElement*>(m_barElements[i])->SetButton(BarDragProc);
        if (!m_bars[i])
            if (const int32_t r = MakeWhiteImage_(m_barElements[i], m_bars[i]); r != kErrNone)
                return r;
    }
    ShowModelLabels(m_model);
    return kErrNone;
}

bool CColorPicker::Repaint(const CiRect* rect)
{
    // A hidden picker has nothing to paint, and this counts as success.
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    // The edits are not painted by the host canvas, so they are drawn after it, on top of the
    // elements.
    m_fields.Redraw(rect);
    return painted;
}

void CColorPicker::FillBox_(uint32_t colour, bool whole)
{
    if (!m_boxImage)
        return;
    // The box compares two colours: the left half shows the one the picker was opened with, the
    // right half the current one. A whole fill sets both, and FillRightHalf then leaves only the
    // right half active for later updates.
    if (whole) {
        m_boxImage->ResetActiveArea();
        m_boxImage->SetIVs(kOpaque | colour);
    }
    FillRightHalf(m_boxImage, colour);
    InvalidateElement(m_box);
}

void CColorPicker::Open(uint32_t colour, CElement* swatch, const C2iVector& point)
{
    // The swatch is kept without ownership and is used again when OK is pressed, so it must live
    // at least until the picker closes.
    m_swatch = swatch;
    m_startColour = colour & 0xFFFFFFu;
    m_pressPoint = point;
    // The colour is 0xRRGGBB: 0x336699 gives red 51, green 102 and blue 153.
    m_red = int32_t(colour >> 16 & 0xFF);
    m_green = int32_t(colour >> 8 & 0xFF);
    m_blue = int32_t(colour & 0xFF);
    FillBox_(m_startColour, true);
    ColourToValues(m_model, true);
    ClearValueFieldFocus(HoElement());
    if (CTextEdit* first = ValueField(0)) {
        first->Activate(true);
        first->SetSelection(0, CTextField::kToEnd);
    }
}

void CColorPicker::ColourToValues(int32_t model, bool redraw)
{
    C3dColor c;
    c.SetFloat3(float(m_red / 255.0), float(m_green / 255.0), float(m_blue / 255.0));
    switch (model) {
    case kHSV: {
        float h = 0, s = 0, v = 0;
        c.ToHSV(h, s, v);
        // ToHSV gives the hue in degrees, which is scaled to the bar's range: 120 degrees becomes
        // 85. ToHSL below gives a fraction instead, so Trunc255 is enough there.
        m_values[0] = int32_t(std::trunc(double(h) * 255.0 / 360.0));
        m_values[1] = Trunc255(double(s));
        m_values[2] = Trunc255(double(v));
        break;
    }
    case kHLS: {
        float h = 0, l = 0, s = 0;
        c.ToHSL(h, l, s);
        m_values[0] = Trunc255(double(h));
        m_values[1] = Trunc255(double(l));
        m_values[2] = Trunc255(double(s));
        break;
    }
    case kCMY:
        // The inks are complements: red 200 gives a first value of 55.
        m_values[0] = 255 - m_red;
        m_values[1] = 255 - m_green;
        m_values[2] = 255 - m_blue;
        break;
    default:
        m_values[0] = m_red;
        m_values[1] = m_green;
        m_values[2] = m_blue;
        break;
    }
    // DrawBars reads m_model, not the parameter, so a redraw makes sense only when model equals
    // m_model. The mask 7 has bits 0 to 2 set, one for each bar.
    if (redraw) {
        DrawBars(7);
        ShowValues(7);
    }
}

void CColorPicker::ValuesToColour(int32_t model, bool updateBox)
{
    C3dColor c;
    switch (model) {
    case kHSV:
        // Reverses the scaling of ColourToValues: a stored hue of 85 becomes 120 degrees again.
        c = Hsv(m_values[0] * 360.0 / 255.0, m_values[1] / 255.0, m_values[2] / 255.0);
        break;
    case kHLS:
        c = Hls(m_values[0] / 255.0, m_values[1] / 255.0, m_values[2] / 255.0);
        break;
    case kCMY:
        c.SetFloat3(float((255 - m_values[0]) / 255.0), float((255 - m_values[1]) / 255.0),
            float((255 - m_values[2]) / 255.0));
        break;
    default:
        c.SetFloat3(float(m_values[0] / 255.0), float(m_values[1] / 255.0), float(m_values[2] / 255.0));
        break;
    }
    // The conversions work in floating point and may land slightly outside 0 to 1, so the results
    // are clamped before they are packed into bytes.
    m_red = std::clamp(Trunc255(double(c.x)), 0, 255);
    m_green = std::clamp(Trunc255(double(c.y)), 0, 255);
    m_blue = std::clamp(Trunc255(double(c.z)), 0, 255);
    if (updateBox && m_boxImage) {
        // No active area is set here: the fill relies on the right half being left active by
        // FillRightHalf or the colour box branch of HandleUIMessage. After a reset to the whole
        // area it would also overwrite the start colour on the left.
        m_boxImage->SetIVs(kOpaque | Colour());
        InvalidateElement(m_box);
    }
}

void CColorPicker::DrawBars(uint32_t mask)
{
    CSpoolEnv* spool = Spool();
    if (!spool)
        return;
    const int32_t r = m_red;
    const int32_t g = m_green;
    const int32_t b = m_blue;
    // The hue is prepared in both units, degrees for Hsv and a fraction for Hls.
    const double hueDegrees = m_values[0] * 360.0 / 255.0;
    const double h = m_values[0] / 255.0;
    const double v1 = m_values[1] / 255.0;
    const double v2 = m_values[2] / 255.0;
    for (int32_t i = 0; i < 3; ++i) {
        if (!(mask & (1u << i)) || !m_bars[i])
            continue;
        // A new gradient for each bar keeps the stops of one bar out of the next.
        CSpGradient gradient {CGradCreation(spool)};
        if (!gradient.IsValid())
            continue;
        const auto ramp = [&gradient](const CImVector& from, const CImVector& to) {
            gradient.ApplyColor(from, 0, false);
            gradient.ApplyColor(to, 512, false);
        };
        const bool spectrum = i == 0 && (m_model == kHSV || m_model == kHLS);
        if (spectrum) {
            // Six equal hue steps over 512 positions, about 85.3 apart, hence 85, 170, 256 and so
            // on. The last stop repeats red because the hue circle closes, and neighbouring
            // segments share a stop so that the colours join without a break.
            static const struct {
                uint32_t at;
                int32_t r, g, b;
            } kHues[] = {{0, 255, 0, 0}, {85, 255, 255, 0}, {170, 0, 255, 0}, {256, 0, 255, 255},
                {341, 0, 0, 255}, {426, 255, 0, 255}, {512, 255, 0, 0}};
            for (size_t k = 0; k + 1 < std::size(kHues); ++k) {
                gradient.SetRange(kHues[k].at, kHues[k + 1].at);
                gradient.ApplyColor(Stop(kHues[k].r, kHues[k].g, kHues[k].b), kHues[k].at, false);
                gradient.ApplyColor(
                    Stop(kHues[k + 1].r, kHues[k + 1].g, kHues[k + 1].b), kHues[k + 1].at, false);
            }
            gradient.SetRange(0, 512);
        } else if (m_model == kHSV) {
            // Bar 1 runs from no saturation to full at the current hue and value; bar 2 runs from
            // black to full value at the current hue and saturation.
            if (i == 1)
                ramp(Stop(Hsv(hueDegrees, 0.0, v2)), Stop(Hsv(hueDegrees, 1.0, v2)));
            else
                ramp(Stop(0, 0, 0), Stop(Hsv(hueDegrees, v1, 1.0)));
        } else if (m_model == kHLS) {
            // Lightness runs from black to white whatever the hue. Without saturation a colour is
            // a grey whose level is its lightness, so m_values[1] can serve directly as all three
            // components of the last bar's start.
            if (i == 1)
                ramp(Stop(0, 0, 0), Stop(255, 255, 255));
            else
                ramp(Stop(m_values[1], m_values[1], m_values[1]), Stop(Hls(h, v1, 1.0)));
        } else if (m_model == kCMY) {
            // The ramps fall from 255 to 0 because no ink leaves the component at full strength;
            // the RGB ramps below rise instead.
            if (i == 0)
                ramp(Stop(255, g, b), Stop(0, g, b));
            else if (i == 1)
                ramp(Stop(r, 255, b), Stop(r, 0, b));
            else
                ramp(Stop(r, g, 255), Stop(r, g, 0));
        } else {
            if (i == 0)
                ramp(Stop(0, g, b), Stop(255, g, b));
            else if (i == 1)
                ramp(Stop(r, 0, b), Stop(r, 255, b));
            else
                ramp(Stop(r, g, 0), Stop(r, g, 255));
        }
        // Computing over the whole image also wipes the old marker, which DrawBarMarkers then
        // blends in at the new value.
        m_bars[i]->ResetActiveArea();
        gradient.ComputeImage(m_bars[i]);
    }
    DrawBarMarkers();
}

void CColorPicker::DrawBarMarkers()
{
    if (!m_marker && MakeMarker_() != kErrNone)
        return;
    for (int32_t i = 0; i < 3; ++i) {
        if (!m_bars[i])
            continue;
        // The marker is placed by shifting the bar's logical origin, one column for each value
        // step: a value of 40 sets it to -40. It is put back to zero after the blend so that the
        // shift affects nothing else.
        m_bars[i]->SetLogicalOrigin(C2iVector(-m_values[i], 0));
        m_bars[i]->BlendIVs(m_marker);
        m_bars[i]->SetLogicalOrigin(C2iVector(0, 0));
        InvalidateElement(m_barElements[i]);
    }
}

void CColorPicker::ShowValues(uint32_t mask)
{
    for (int32_t i = 0; i < 3; ++i) {
        CTextEdit* edit = ValueField(i);
        if (!(mask & (1u << i)) || !edit)
            continue;
        edit->SetInteger(m_values[i]);
        edit->Redraw(true);
    }
}

void CColorPicker::ShowModelLabels(int32_t model)
{
    if (m_barInfo && m_barInfo->IxImage())
        static_cast<void>(SetElementImageIndex(m_barInfo, m_barInfoFirst + uint32_t(model), 1));
}

int32_t CColorPicker::HandleUIMessage(const CUIMessage& message)
{
    // The group tells whether a message comes from the picker's own elements. A command that bears
    // the picker's name but comes from another group asks it to open.
    const bool own = std::strcmp(message.m_group, kTreeName) == 0;
    CUICmFunction* cf = CmdFunction();
    if (message.m_kind == CUIMessage::kCommand && !own && std::strcmp(message.m_name, kTreeName) == 0) {
        if (cf) {
            // Opening raises the modality level by one, remembers it in m_openLevel and then
            // broadcasts the change, so receivers already see the new level.
            cf->SetModalityLevel(cf->ModalityLevel() + 1);
            m_openLevel = cf->ModalityLevel();
            static_cast<void>(cf->Post(CUIMessage(
                CUIMessage::kCommand, "ModalityChanged", "CUIHostCanvas", nullptr, CUIMessage::kBroadcast)));
        }
        Show(true);
        ToFront();
        UpdateNow();
        return kUITaken;
    }
    if (message.m_kind == CUIMessage::kCommand && own) {
        for (int32_t m = 0; m < 4; ++m)
            if (std::strcmp(message.m_name, kModelButtons[m]) == 0) {
                // Changing the model keeps the colour and recomputes only the values: pure red
                // shows 255, 0, 0 in RGB and 0, 255, 255 in CMY.
                m_model = m;
                ColourToValues(m_model, true);
                ShowModelLabels(m_model);
                return kUITaken;
            }
        if (const int32_t i = NumberOf(message.m_name, "bar text ");
            i >= 0 && std::strcmp(message.m_class, "text edit") == 0) {
            // An entry of 300 is cut to 255 and written back to the field; an entry already in
            // range leaves the typed text alone.
            const auto value = int32_t(std::clamp<intptr_t>(message.m_data[0], 0, 255));
            if (value != message.m_data[0])
                if (CTextEdit* edit = ValueField(i)) {
                    edit->SetInteger(value);
                    edit->Redraw(false);
                }
            m_values[i] = value;
            DrawBars(7);
            ValuesToColour(m_model, true);
            return kUITaken;
        }
        if (std::strcmp(message.m_name, "cancel") == 0) {
            static_cast<void>(LeaveModality());
            Hide();
            return kUITaken;
        }
        if (std::strcmp(message.m_name, "ok") == 0) {
            // The picker leaves modality and hides before the swatch is notified, so the swatch's
            // handler runs with the picker already closed.
            static_cast<void>(LeaveModality());
            Hide();
            if (CElement* swatch = m_swatch) {
                if (CImage* image = SwatchImage(swatch)) {
                    // The eyedropper leaves only the right half of a swatch active, so the area is
                    // reset to colour the whole image.
                    image->ResetActiveArea();
                    image->SetIVs(kOpaque | Colour());
                    InvalidateElement(swatch);
                }
                // The choice is reported with the same message kind as the end of an eyedropper
                // drag, with the colour in m_data[0], so a swatch can take both in one place.
                CUIMessage chosen(CUIMessage::kDragEnd, swatch, 0);
                chosen.m_data[0] = int32_t(Colour());
                chosen.m_point1 = m_pressPoint;
                chosen.SetPar0(1);
                static_cast<void>(swatch->Notification(chosen, swatch));
            }
            return kUITaken;
        }
    }
    if (message.m_kind == CUIMessage::kDragStep && own) {
        if (std::strcmp(message.m_name, "color box") == 0) {
            if (m_boxImage) {
                const CiRect total = m_boxImage->TotalArea();
                // Refills the left half with the start colour, then makes the right half active
                // again for the fills that follow.
                m_boxImage->SetActiveArea(CiRect(0, 0, total.Height(), total.Width() / 2));
                m_boxImage->SetIVs(kOpaque | m_startColour);
                m_boxImage->SetActiveArea(CiRect(0, total.Width() / 2, total.Height(), total.Width()));
            }
            const auto colour = uint32_t(message.m_data[0]);
            m_red = int32_t(colour >> 16 & 0xFF);
            m_green = int32_t(colour >> 8 & 0xFF);
            m_blue = int32_t(colour & 0xFF);
            ColourToValues(m_model, true);
            return kUITaken;
        }
        if (const int32_t i = NumberOf(message.m_name, "bar image "); i >= 0) {
            // BarDragProc has already limited this value to 0 to 255, so no clamp is needed here.
            m_values[i] = int32_t(message.m_data[0]);
            if (CTextEdit* edit = ValueField(i)) {
                edit->SetInteger(m_values[i]);
                edit->Redraw(true);
            }
            DrawBars(7);
            ValuesToColour(m_model, true);
            return kUITaken;
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// With Option held the picker opens instead of the eyedropper. On the picker's own colour box this
// has no effect, because OpenColourPicker returns at once while the picker is visible.
int32_t ColourPickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    if (OptionDown())
        return OpenColourPicker(self, point);
    return PickFromScreen(self, point, true);
}

// As ColourPickProc, but the element's image is left alone and the colour travels only in the
// messages.
int32_t ColourPickNoPaintProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    if (OptionDown())
        return OpenColourPicker(self, point);
    return PickFromScreen(self, point, false);
}

int32_t OpenColourPicker(CElement* swatch, const C2iVector& point)
{
    CColorPicker* picker = CColorPicker::Instance();
    if (!picker || !swatch || picker->Visible())
        return kErrNone;
    const C2iVector pressed = swatch->LocalToPelixDesktop(point);
    // Zero in kUser0 is taken as no colour given, and the fill colour of a colour element is used
    // if there is one. A swatch that is really black therefore also takes this path.
    uint32_t colour = uint32_t(swatch->UserData(CExObject::kUser0));
    if (colour == 0)
        if (const auto* coloured = dynamic_cast<const CCoElement*>(swatch))
            colour = coloured->FillColor().GetRGB();
    colour &= 0xFFFFFFu;
    CPlatform* platform = Platform();
    if (platform && platform->ControlDown()) {
        uint32_t chosen = colour;
        // With Control held the colour dialog replaces the picker. Its result goes to the swatch
        // in the same form that OK uses, and nothing is sent when Ask returns false.
        if (CColourDialog::Ask(colour, chosen)) {
            CUIMessage message(CUIMessage::kDragEnd, swatch, 0);
            message.m_data[0] = int32_t(chosen);
            message.m_point1 = pressed;
            message.SetPar0(1);
            static_cast<void>(swatch->Notification(message, swatch));
        }
        return kUITaken;
    }
    // Setup has to come before Open, which fills the box image, bars and fields that SetupElements
    // creates.
    if (const int32_t r = picker->EnsureSetUp(); r != kErrNone)
        return r;
    picker->Open(colour, swatch, pressed);
    picker->EnterModality(0);
    if (!gShared.firstField)
        gShared.firstField = FindChildElement(picker->HoElement(), "bar text 0");
    if (CElement* first = gShared.firstField) {
        ClearValueFieldFocus(first->Parent());
        if (CTextEdit* edit = EditOf(first)) {
            edit->Activate(true);
            edit->SetSelection(0, CTextField::kToEnd);
        }
    }
    return kUITaken;
}

// Captures a single pixel into a 1 by 1 image and returns its colour. Any failure gives 0, the
// same value as black.
uint32_t ReadScreenPixel(const C2iVector& point)
{
    CSpoolEnv* spool = Spool();
    if (!spool)
        return 0;
    CImage pixel(CImCreation(spool, 1, 1), CImParms());
    if (!pixel.IsValid() || !CaptureScreenToImage(&pixel, point))
        return 0;
    const CImNavigator nav(&pixel);
    return nav.IsValid() ? nav.Row(0)[0].GetRGB() : 0;
}

int32_t BarDragProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CPlatform* platform = Platform();
    if (!platform)
        return kErrNone;
    // No real coordinate is expected to equal INT_MIN, so the press itself is reported even if the
    // mouse never moves.
    int32_t last = INT_MIN;
    const auto report = [&](int32_t x) {
        // One column stands for one value step, as in DrawBarMarkers; a drag out to column 300
        // stays at 255, and one left of the bar at 0.
        const int32_t value = std::clamp(x, 0, 255);
        if (x == last)
            return;
        last = x;
        CUIMessage step(CUIMessage::kDragStep, self, 0);
        step.m_data[0] = value;
        static_cast<void>(self->Notification(step, self));
    };
    report(point.x);
    // Tracking yields desktop coordinates, while the first report used a local point, so each
    // position is converted before use.
    C2iVector at;
    while (platform->TrackMouseDown(at))
        report(self->PelixDesktopToLocal(at).x);
    return kErrNone;
}

int32_t ValueFieldClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CTextEdit* edit = EditOf(self);
    if (!edit)
        return kErrNone;
    if (!edit->HasFocus()) {
        ClearValueFieldFocus(self->Parent());
        edit->Activate(true);
    }
    // The point is relative to the element but the edit was created at the element's location, so
    // the offset is added: a click at 5 in a field starting at 120 becomes 125.
    const CiRect where = self->Location();
    edit->HandleClick(C2iVector(where.left + point.x, where.top + point.y), data.ShiftWasDown());
    return kErrNone;
}

int32_t ValueFieldHoverProc(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = EditOf(self);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    const CiRect local = self->LocalLocation();
    if (point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height()) {
        SetPointerKind(kIBeamPointer, 0);
        gShared.fieldUnderPointer = self;
        return kUITaken;
    }
    // Only the field that set the I-beam restores the normal pointer; without this test the hover
    // calls of the other fields would undo it.
    if (gShared.fieldUnderPointer == self) {
        SetPointerKind(0, 0);
        gShared.fieldUnderPointer = nullptr;
    }
    return kErrNone;
}

int32_t ValueFieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = EditOf(self);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    const uint32_t key = data.CharCode();
    // Escape and Return are left unhandled here so that the key procedures of the cancel and OK
    // buttons can act on them.
    if (key == kEscape || key == kReturn)
        return kErrNone;
    if (data.IsKeyMsg() && key == kTab) {
        FocusNextValueField(self->Parent());
        hit = self;
        return kErrNone;
    }
    // The codes 0x26 and 0x28 are also the characters & and (, so IsKeyMsg is needed to tell an
    // arrow key from typed text.
    if (data.IsKeyMsg() && (key == kUpKey || key == kDownKey)) {
        // Up raises and Down lowers the value by 1, or by 10 with Shift, which is tested before
        // Option.
        edit->StepValue(key == kUpKey, ShiftDown() ? 10.0f : OptionDown() ? 0.1f : 1.0f);
    } else if (!edit->RefusesChar(key)) {
        hit = self;
        edit->ClampToRange(key);
    }
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    // HandleUIMessage accepts a field's command only with this class, which sets it apart from
    // other commands of the same element. The value is sent as typed, without its fraction, and is
    // limited to 0 to 255 there.
    message.m_class = "text edit";
    message.m_data[0] = int32_t(std::trunc(edit->Value()));
    return self->Notification(message, self);
}

// Deactivates the three value fields below parent, so that a caller can then activate one and
// leave no second field active. A null parent ends the loop at once.
void ClearValueFieldFocus(CElement* parent)
{
    for (int32_t i = 0; parent && i < 3; ++i) {
        CTextEdit* edit = EditOf(FindChildElement(parent, Numbered("bar text ", i).c_str()));
        if (edit)
            edit->Deactivate();
    }
}

void FocusNextValueField(CElement* parent)
{
    CTextEdit* edits[3] = {};
    int32_t focused = -1;
    for (int32_t i = 0; parent && i < 3; ++i) {
        edits[i] = EditOf(FindChildElement(parent, Numbered("bar text ", i).c_str()));
        if (edits[i] && edits[i]->HasFocus())
            focused = i;
    }
    // Shift adds 2, which modulo 3 is one step back: from field 0 it leads to field 2, while a
    // plain Tab leads from field 2 to field 0. Without a focused field the first one is taken.
    const int32_t next = focused < 0 ? 0 : (focused + (ShiftDown() ? 2 : 1)) % 3;
    if (!edits[next])
        return;
    // The focus is cleared only after the focused index has been read and the target is known to
    // exist, so a missing target leaves the focus where it was.
    ClearValueFieldFocus(parent);
    edits[next]->Activate(true);
    edits[next]->SetSelection(0, CTextField::kToEnd);
}
