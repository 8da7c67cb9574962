/*
 * Runs the modal document set-up dialog: it loads a window's title, sizes and quality into
 * members, keeps the fields, toggles and resolution list in step with them, and hands the result
 * on at "ok". SetDocumentTitle fills the values while Open only shows the dialog, so the current
 * document's values appear only if SetDocumentTitle was called before. When visible,
 * HandleUIMessage routes a click or field entry by its element name to a handler, which changes
 * the members and shows what follows from them. The window, the palette and the preferences are
 * changed only in Ok_, so cancelling leaves them as they were.
 */
#include "application/dialogs/DocSetup.h"

#include "application/dialogs/DialogFields.h"
#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/FieldNumbers.h"
#include "application/palettes/ControlPalette.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kCancel = "cancel";
constexpr const char* kTitle = "doc title";
constexpr const char* kTitles = "new doc title";
constexpr const char* kUntitled = "Untitled";
// No space before the number, unlike kResolutionPrefix: the elements are "doc size0", "doc size1"
// and so on, but "render res 0".
constexpr const char* kPresetPrefix = "doc size";
constexpr const char* kResolutionPrefix = "render res ";
constexpr size_t kTitleBytes = 256;
// Title labels sit this far in from the left edge, button texts from the right.
constexpr int32_t kTextInset = 5;

// Indexed by EField. FieldChanged turns a name back into that index, so the order must match the
// enum.
constexpr const char* kFieldNames[CDocSetup::kFieldCount]
    = {"doc res x", "doc res y", "doc aspect x", "doc aspect y"};
// Indexed by EToggle; the position of a clicked name goes straight into ClickToggle_.
constexpr const char* kToggleNames[CDocSetup::kToggleCount]
    = {"constrain prop", "check aa", "check aa normal", "check aa fine", "check report"};

// A size preset: its aspect, and its size (0 by 0 computed from the screen, -1 the screen itself).
struct SPreset {
    // The screen preset's aspect pair is not read, as ApplySizePreset works that aspect out from
    // the desktop.
    float aspectX;
    float aspectY;
    int32_t width;
    int32_t height;
};
constexpr int32_t kComputed = 0;
constexpr int32_t kScreen = -1;
constexpr SPreset kPresetTable[CDocSetup::kPresets] = {
    {4, 3, 540, 405},
    {0, 1, kScreen, kScreen},
    {4, 3, 320, 240},
    {1, 1, kComputed, kComputed},
    {4, 3, 640, 480},
    {8, 3, kComputed, kComputed},
    {13, 4, 1248, 384},
    {17, 22, 612, 792},
    {17, 28, 612, 1008},
    {0.7f, 1, 595, 842},
    {3, 2, 768, 512},
    {3, 2, kComputed, kComputed},
    {27, 20, kComputed, kComputed},
    {18, 13, kComputed, kComputed},
    {5, 3, 640, 384},
    {4, 3, kComputed, kComputed},
    {8, 3, 640, 240},
    {3, 2, kComputed, kComputed},
    {11, 4, kComputed, kComputed},
    {10, 7, kComputed, kComputed},
    {46, 21, kComputed, kComputed},
    {47, 20, kComputed, kComputed},
};

// Derived sizes: rounded as floor(value + 0.49), within 1 .. limit.
int32_t Rounded(double value, int32_t limit)
{
    // The 0.49 sends an exact half down: 2.5 gives 2, while 2.6 gives 3. The lower bound of 1
    // keeps an extreme aspect from producing an empty image.
    return std::clamp(int32_t(std::floor(value + 0.49)), 1, limit);
}

// The number that ends a name after its prefix; -1 when the name is another.
int32_t NumberAfter(const char* name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // The digit is tested before strtol runs, because strtol would also accept leading blanks or a
    // sign.
    if (!name || std::strncmp(name, prefix, length) != 0 || name[length] < '0' || name[length] > '9')
        return -1;
    char* end = nullptr;
    const long number = std::strtol(name + length, &end, 10);
    // Text after the digits rejects the name, so "render res 3" gives 3 while its label "render
    // res 3 title" gives -1.
    return *end == '\0' && number < 100 ? int32_t(number) : -1;
}

CiRect DesktopRect()
{
    CAppl* appl = CAppl::Appl();
    return appl ? appl->PelixDesktop() : CiRect(0, 0, 600, 800);
}

} // namespace

CDocSetup::CDocSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CDocSetup::~CDocSetup()
{
    static_cast<void>(m_edits.DeleteAll());
}

CDocWindow* CDocSetup::Window_() const
{
    return m_window ? m_window : CurrentDocWindow();
}

int32_t CDocSetup::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpOkCancelDialog(*this, resEnv, kTree); r != kErrNone)
        return r;
    const auto text = [this](const char* name, CElement::FButton proc, CTxElement*& out) {
        return FindAndBindAs(*this, name, proc, out);
    };
    // Read before the loop, which clears the items' selected flags. It is selected again
    // afterwards if it is a real index; otherwise the default item is.
    const uint32_t selected = m_resolutions.SelectedIndex();
    for (uint32_t i = 0; i < CResTable::kItems; ++i) {
        CResItem& item = m_resolutions[i];
        const std::string button = kResolutionPrefix + std::to_string(i);
        if (const int32_t r = text(button.c_str(), ClickProc, item.button); r != kErrNone)
            return r;
        if (const int32_t r = text((button + " title").c_str(), nullptr, item.title); r != kErrNone)
            return r;
        static_cast<void>(ScrollTextElementTo(item.title, 2, 0));
        const C2Vector origin = item.title->TxLogicalOrigin();
        static_cast<void>(item.title->SetTxLogicalOrigin(C2Vector(origin.x + kTextInset, origin.y), 0, 0, 0));
        item.selected = 0;
    }
    m_resolutions.Select(selected < CResTable::kItems ? selected : CResTable::kDefaultItem);
    if (const int32_t r = text(kTitle, nullptr, m_title); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kToggleCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kToggleNames[i], ClickProc, m_toggles[i]); r != kErrNone)
            return r;
    CElement* found = nullptr;
    for (uint32_t i = 0; i < kPresets; ++i) {
        const std::string name = kPresetPrefix + std::to_string(i);
        // The preset elements are bound but not kept, since a click on one arrives by name.
        if (const int32_t r = FindAndBindElement(name.c_str(), found, {.button = OpacityButtonProc});
            r != kErrNone)
            return r;
    }
    // Edits left from an earlier set-up go before new ones are made for the elements found now.
    static_cast<void>(m_edits.DeleteAll());
    for (uint32_t i = 0; i < kFieldCount; ++i) {
        CElement* element = nullptr;
        if (const int32_t r = BindFieldElement(*this, kFieldNames[i], element); r != kErrNone)
            return r;
        if (const int32_t r = CreateFieldEdit(*this, m_edits, element, false, m_fieldEdits[i]); r != kErrNone)
            return r;
        if (i == kResX)
            m_resX = element;
    }
    m_constrain = 1;
    return kErrNone;
}

int32_t CDocSetup::SetDocumentTitle(const SDocumentTitle& document)
{
    const char* title = document.title;
    const bool newDocument = document.newDocument;
    // Has to come first: it binds the title element and creates the edits that the rest of this
    // method writes to.
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    CDocWindow* window = Window_();
    if (!window)
        return kErrParam;
    // 1-2.
    m_newDocument = newDocument ? 1 : 0;
    // The buffers are zeroed and at most 255 bytes are copied, so the last byte stays zero;
    // strncpy alone would not end a longer title.
    char shown[kTitleBytes] = {};
    if (title) {
        char source[kTitleBytes] = {};
        std::strncpy(source, title, kTitleBytes - 1);
        CIntlSupport::CharWinToMac(shown, source);
    } else {
        std::strncpy(shown, kUntitled, kTitleBytes - 1);
        if (CResourceEnv* env = ResEnv()) {
            CIxText list(*env, kTitles, CIxText::kNoIndex);
            CIxTxHolder hold(&list, true);
            // "Untitled" stays when the list fails or is empty. strncpy pads with zeros, so a
            // shorter entry leaves no tail of "Untitled" behind.
            if (list.Result() == kErrNone && hold.Result() == kErrNone && list.Entries() > 0 && list.Text(0))
                std::strncpy(shown, list.Text(0), kTitleBytes - 1);
        }
    }
    static_cast<void>(SetElementLocalText(m_title, shown, 1, 0));
    // 3.
    m_documentSize = window->ImageSize();
    // A new document renders at its own size. An existing one has a separate render size, which
    // ShowSettings then looks for among the resolutions.
    m_renderSize = newDocument ? m_documentSize : window->DocumentImageSize();
    // 4.
    const uint32_t quality = window->RenderOption(0);
    // At most one of the three flags is set. Another quality code clears them all, which shows
    // anti-aliasing as off.
    m_qualityNormal = quality == FourCharCode("regq") ? 1 : 0;
    m_qualityFine = quality == FourCharCode("supq") ? 1 : 0;
    m_qualityPremium = quality == FourCharCode("preq") ? 1 : 0;
    const CControlPalette* palette = ControlPalettePointer();
    // The palette's setting wins over the window's option whenever there is a palette.
    m_showReport = palette ? palette->Settings().rprt : uint8_t(window->RenderOption(3) != 0 ? 1 : 0);
    // 5.
    if (m_documentSize.x <= 0 || m_documentSize.y <= 0) {
        // Without a usable size, one is computed from the desktop width and the aspect the dialog
        // already holds, 4 to 3 at first: a desktop 1024 wide gives 864 by 648.
        m_documentSize = ComputedSize_(m_aspectX, m_aspectY);
        if (newDocument)
            m_renderSize = m_documentSize;
    }
    // Taken only once the size is settled, since a computed height is rounded and may not fit the
    // old aspect exactly.
    const SAspect aspect = ReduceAspect(m_documentSize.x, m_documentSize.y);
    SetAspect_(float(aspect.x), float(aspect.y));
    ShowSettings({.writeFields = true, .selectMatching = true});
    return kErrNone;
}

int32_t CDocSetup::Open()
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // A pending render is not reported as an error: the dialog stays closed and the caller gets
    // kErrNone.
    if (const CDocWindow* window = Window_();
        window && (window->RenderFlags() & CDocWindow::kRenderPending) != 0)
        return kErrNone;
    SetLocation(Destination(), CCanvas::kLocCentreH | CCanvas::kLocCentreV, nullptr, C2Vector(), C2Vector());
    EnterModality(0);
    FocusField(m_edits, m_fieldEdits[kResX]);
    return kErrNone;
}

void CDocSetup::SetAspect_(float x, float y)
{
    m_aspectX = x;
    m_aspectY = y;
}

C2iVector CDocSetup::ComputedSize_(float aspectX, float aspectY) const
{
    const int32_t width = DesktopRect().Width() - kWidthMargin;
    return C2iVector(width, Rounded(double(width) * double(aspectY) / double(aspectX), kMaxHeight));
}

uint32_t CDocSetup::QualityCode() const
{
    // The "check aa" toggle decides whether the quality flags count at all; they keep their values
    // while it is off.
    if (!ToggleOn_(kCheckAa))
        return FourCharCode("defq");
    if (m_qualityPremium)
        return FourCharCode("preq");
    return m_qualityFine ? FourCharCode("supq") : FourCharCode("regq");
}

void CDocSetup::ShowToggle_(uint32_t toggle, bool on)
{
    ShowToggle(Toggle(toggle), on);
}

bool CDocSetup::ToggleOn_(uint32_t toggle) const
{
    // The element itself holds the state. "check aa" has no member of its own, so what it shows is
    // what counts.
    return ToggleShowsOn(Toggle(toggle));
}

// The resolution sizes are recomputed before the items are labelled and compared, so both steps
// work with the new document size.
void CDocSetup::ShowSettings(const SSettingsShow& show)
{
    const bool resetSelection = show.resetSelection;
    const bool selectMatching = show.selectMatching;
    // 1.
    if (show.writeFields) {
        // In EField order, since the loop pairs values and edits by index.
        const double values[kFieldCount]
            = {double(m_documentSize.x), double(m_documentSize.y), double(m_aspectX), double(m_aspectY)};
        for (uint32_t i = 0; i < kFieldCount; ++i)
            ShowFieldNumber(m_fieldEdits[i], values[i]);
        FocusField(m_edits, m_fieldEdits[kResX]);
    }
    // 2.
    ShowToggle_(kCheckAa, m_qualityNormal || m_qualityFine || m_qualityPremium);
    ShowToggle_(kAaNormal, m_qualityNormal != 0);
    ShowToggle_(kAaFine, m_qualityFine != 0);
    ShowToggle_(kReport, m_showReport != 0);
    ShowToggle_(kConstrain, m_constrain != 0);
    // 3.
    m_resolutions.SetBaseSize(m_documentSize, resetSelection);
    // 4.
    uint32_t matching = CResTable::kItems;
    for (uint32_t i = 0; i < m_resolutions.Count(); ++i) {
        CResItem& item = m_resolutions[i];
        // An item of 0 by 0 has no size to offer: both its texts are hidden and it is left out of
        // the search for the render size.
        if (item.width == 0 && item.height == 0) {
            for (CTxElement* element : {item.button, item.title})
                if (element)
                    static_cast<void>(element->Hide(1));
            continue;
        }
        for (CTxElement* element : {item.button, item.title})
            if (element && !element->Visible())
                static_cast<void>(element->Show(1));
        char text[48];
        std::snprintf(text, sizeof text, "%ld x %ld", long(item.width), long(item.height));
        if (item.button) {
            static_cast<void>(SetElementLocalText(item.button, text, 0, -1));
            static_cast<void>(ScrollTextElementTo(item.button, 1, 0));
            // The inset is applied to the origin that scrolling leaves, so the scroll has to come
            // first.
            const C2Vector origin = item.button->TxLogicalOrigin();
            static_cast<void>(
                item.button->SetTxLogicalOrigin(C2Vector(origin.x + 1 - kTextInset, origin.y), 0, 0, 1));
        }
        // The first match wins when several items have the same size; kItems means none was found
        // yet.
        if (item.width == m_renderSize.x && item.height == m_renderSize.y && matching == CResTable::kItems)
            matching = i;
    }
    // Without selectMatching, the selection stays as SetBaseSize left it.
    if (selectMatching)
        m_resolutions.Select(matching < CResTable::kItems ? matching : CResTable::kDefaultItem);
}

void CDocSetup::ApplySizePreset(uint32_t preset)
{
    if (preset >= kPresets)
        return;
    const SPreset& p = kPresetTable[preset];
    const CiRect desktop = DesktopRect();
    const int32_t screenWidth = desktop.Width() - kWidthMargin;
    const int32_t screenHeight = desktop.Height() - kHeightMargin;
    // Both sides come from the desktop and the aspect becomes their quotient to 1: a desktop of
    // 1024 by 768 gives 864 by 610, about 1.416 to 1.
    if (p.width == kScreen) {
        m_documentSize = C2iVector(screenWidth, screenHeight);
        SetAspect_(float(screenWidth) / float(screenHeight), 1.0f);
    } else {
        // Fixed sizes take the table's aspect as given, so 595 by 842 goes with 0.7 to 1 although
        // the quotient is nearer 0.707.
        m_documentSize
            = p.width == kComputed ? ComputedSize_(p.aspectX, p.aspectY) : C2iVector(p.width, p.height);
        SetAspect_(p.aspectX, p.aspectY);
    }
    ShowSettings({.writeFields = true, .resetSelection = true});
}

void CDocSetup::FieldChanged(const char* name, double value)
{
    const int32_t field = IndexOfName(kFieldNames, name);
    if (field < 0)
        return;
    // 1. Limits.
    bool replaced = false;
    if (field == kResX || field == kResY) {
        const int32_t limit = field == kResX ? kMaxWidth : kMaxHeight;
        // Below 1 the truncation would be no size at all.
        replaced = !(value >= 1.0 && value <= double(limit));
        // Fractions are cut, not rounded: 640.7 becomes 640 without a beep. A width of 5000 is out
        // of range, becomes 4000 and beeps.
        const double whole = std::trunc(std::clamp(value, 1.0, double(limit)));
        (field == kResX ? m_documentSize.x : m_documentSize.y) = int32_t(whole);
        if (replaced)
            ShowFieldNumber(m_fieldEdits[field], whole);
    } else {
        // The negated test replaces NaN as well as zero and negative numbers.
        replaced = !(value > 0.0);
        const float aspect = replaced ? kMinAspect : float(value);
        if (replaced)
            ShowFieldNumber(m_fieldEdits[field], aspect);
        (field == kAspectX ? m_aspectX : m_aspectY) = aspect;
    }
    // 2. What follows.
    const float r = m_aspectX / m_aspectY;
    const auto showSize = [this] {
        ShowFieldNumber(m_fieldEdits[kResX], m_documentSize.x);
        ShowFieldNumber(m_fieldEdits[kResY], m_documentSize.y);
    };
    // A new aspect width keeps the height: at 640 by 480, changing 4 to 3 into 6 to 3 makes r 2
    // and the width 960.
    if (field == kAspectX) {
        m_documentSize.x = Rounded(double(m_documentSize.y) * double(r), kMaxWidth);
        showSize();
    } else if (field == kAspectY) {
        // A new aspect height keeps the width instead: 640 by 480 with 4 to 2 becomes 640 by 320.
        m_documentSize.y = Rounded(double(m_documentSize.x) * double(1.0f / r), kMaxHeight);
        showSize();
    } else if (m_constrain) {
        if (field == kResX) {
            // Kept unlimited for the test below, which must notice an excess. With an aspect of 1
            // to 10, a width of 4000 asks for a height of 40000; the height is held to 32000 and
            // the entered width drops to 3200 to keep the proportions.
            const double height = std::floor(double(m_documentSize.x) * double(1.0f / r) + 0.49);
            m_documentSize.y = Rounded(height, kMaxHeight);
            if (height > kMaxHeight)
                m_documentSize.x = Rounded(double(r) * kMaxHeight, kMaxWidth);
        } else {
            // The same the other way round: with 4 to 1, a height of 2000 asks for a width of
            // 8000, so the result is 4000 by 1000.
            const double width = std::floor(double(m_documentSize.y) * double(r) + 0.49);
            m_documentSize.x = Rounded(width, kMaxWidth);
            if (width > kMaxWidth)
                m_documentSize.y = Rounded(double(1.0f / r) * kMaxWidth, kMaxHeight);
        }
        showSize();
    } else {
        // With the lock off the entered size stands and the aspect follows from it.
        const SAspect aspect = ReduceAspect(m_documentSize.x, m_documentSize.y);
        SetAspect_(float(aspect.x), float(aspect.y));
        ShowFieldNumber(m_fieldEdits[kAspectX], m_aspectX);
        ShowFieldNumber(m_fieldEdits[kAspectY], m_aspectY);
    }
    // 3.
    ShowSettings({.resetSelection = true});
    if (replaced)
        PelixBeep_();
}

void CDocSetup::ClickResolution_(const char* name)
{
    const int32_t index = NumberAfter(name, kResolutionPrefix);
    if (index < 0 || index >= int32_t(CResTable::kItems))
        return;
    if (!m_resolutions.IsShown(uint32_t(index))) {
        PelixBeep_();
        return;
    }
    m_resolutions.Select(uint32_t(index));
}

void CDocSetup::ClickToggle_(uint32_t toggle)
{
    switch (toggle) {
    case kConstrain:
        m_constrain = m_constrain ? 0 : 1;
        ShowToggle_(kConstrain, m_constrain != 0);
        return;
    case kReport:
        m_showReport = m_showReport ? 0 : 1;
        ShowToggle_(kReport, m_showReport != 0);
        return;
    case kCheckAa:
        // Switching off changes only the display and returns before the lines at the end. The
        // quality flags survive, so switching on again brings the earlier quality back.
        if (ToggleOn_(kCheckAa)) {
            ShowToggle_(kCheckAa, false);
            ShowToggle_(kAaNormal, false);
            ShowToggle_(kAaFine, false);
            return;
        }
        ShowToggle_(kCheckAa, true);
        if (!m_qualityNormal && !m_qualityFine && !m_qualityPremium)
            m_qualityNormal = 1;
        break;
    case kAaNormal:
    case kAaFine:
        // While anti-aliasing is off, clicks on the two finer choices are ignored.
        if (!ToggleOn_(kCheckAa))
            return;
        // A choice replaces a premium quality.
        m_qualityPremium = 0;
        m_qualityNormal = toggle == kAaNormal ? 1 : 0;
        m_qualityFine = toggle == kAaFine ? 1 : 0;
        break;
    default:
        return;
    }
    ShowToggle_(kAaNormal, m_qualityNormal != 0);
    ShowToggle_(kAaFine, m_qualityFine != 0);
}

bool CDocSetup::Repaint(const CiRect* rect)
{
    return RepaintWithFields(*this, m_edits, rect);
}

int32_t CDocSetup::HandleUIMessage(const CUIMessage& message)
{
    // Tested before Visible, since a hidden dialog has to answer the command that opens it.
    if (IsOwnCommand(message, kTree, kTree)) {
        const int32_t r = Open();
        return r != kErrNone ? r : kUITaken;
    }
    if (!Visible())
        return kErrNone;
    if (message.m_kind != CUIMessage::kCommand || !NameIs(message.m_group, kTree))
        return CUIHostCanvas::HandleUIMessage(message);
    const char* name = message.m_name;
    if (NameIs(name, kOk)) {
        // Without a document window the message is still taken, but the dialog stays open.
        if (CDocWindow* window = Window_())
            Ok_(*window);
        return kUITaken;
    }
    if (NameIs(name, kCancel)) {
        static_cast<void>(LeaveModality());
        Hide();
        return kUITaken;
    }
    // A number past the presets falls through to the tests below. After the resolution prefix a
    // number is taken in any case, and ClickResolution_ ignores one out of range.
    if (const int32_t preset = NumberAfter(name, kPresetPrefix); preset >= 0 && preset < int32_t(kPresets)) {
        ApplySizePreset(uint32_t(preset));
        return kUITaken;
    }
    if (NumberAfter(name, kResolutionPrefix) >= 0) {
        ClickResolution_(name);
        return kUITaken;
    }
    for (uint32_t i = 0; i < kToggleCount; ++i)
        if (NameIs(name, kToggleNames[i])) {
            ClickToggle_(i);
            return kUITaken;
        }
    for (const char* field : kFieldNames)
        if (NameIs(name, field)) {
            FieldChanged(name, LastFieldValue());
            return kUITaken;
        }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Resizes nothing itself: the window gets the render options directly, while the sizes travel in
// the message posted at the end.
void CDocSetup::Ok_(CDocWindow& window)
{
    // 1-3.
    m_renderSize = m_resolutions.SelectedSize();
    static_cast<void>(LeaveModality());
    Hide();
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    // 4. The quality, then the report option the window keeps.
    const uint32_t quality = QualityCode();
    CUIMessage option(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
    // One message object serves twice: first the quality code with parameter 1, then "rprt" with
    // the report switch as its parameter.
    option.m_data[0] = intptr_t(quality);
    option.SetPar0(1);
    static_cast<void>(window.SetRenderOption(option));
    option.m_data[0] = intptr_t(FourCharCode("rprt"));
    option.SetPar0(m_showReport);
    static_cast<void>(window.SetRenderOption(option));
    // 5.
    if (CControlPalette* palette = ControlPalettePointer()) {
        palette->SetRprtOption(m_showReport != 0);
        palette->RestartNanoProgress(true);
    }
    // 6.
    PrefsBlock().documentSetup[0] = m_documentSize;
    PrefsBlock().documentSetup[1] = m_renderSize;
    // 7.
    CUIMessage done(
        CUIMessage::kCommand, m_newDocument ? "new document" : "size document", nullptr, "doc window", 1);
    done.SetPar0(intptr_t(quality));
    done.SetPar1(m_showReport);
    // Document size first, render size second, as in the preferences above.
    done.m_point1 = m_documentSize;
    done.m_point2 = m_renderSize;
    if (CUICmFunction* cf = CmdFunction())
        static_cast<void>(cf->Post(done));
}
