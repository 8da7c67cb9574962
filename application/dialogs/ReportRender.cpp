/*
 * Fills the text elements of a modal report from statistics it only borrows, and closes on its
 * button or Escape. Set-up finds the elements, SetReport keeps the statistics pointer, Fill
 * gathers the abbreviation formats, and FillWith_ computes the rows and writes them through
 * Place_. The pointer is kept after SetReport, so the statistics must still exist when Fill is
 * called again.
 */
#include "application/dialogs/ReportRender.h"

#include "application/dialogs/DialogSupport.h"
#include "application/render/RenderStats.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/PlatformData.h"

namespace {

constexpr const char* kOk = "ok";
constexpr int32_t kEscapeKey = 27;
constexpr size_t kTextBytes = 256;
constexpr const char* kNotAvailable = "N/A";

// Must stay in the order of ETextField: the element found under name i is stored as m_texts[i] and
// later picked by the enum value.
constexpr const char* kTextNames[CReportRender::kTextCount] = {
    "report doc title",
    "report time text",
    "report pixels rendered",
    "report pixels antialiased",
    "primary rays total",
    "primary rays per pixel",
    "shadow rays total",
    "shadow rays per pixel",
    "total rays total",
    "total rays per pixel",
    "ray hits total",
    "ray hits per pixel",
    "ray misses total",
    "ray misses per pixel",
    "intersects total",
    "intersects per pixel",
};

} // namespace

const char* CReportRender::TextName(uint32_t field)
{
    return NameAt(kTextNames, field);
}

CReportRender::CReportRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CReportRender::SetupElements(CResourceEnv* resEnv)
{
    // A missing element is left out, as the sixteen texts are.
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kOk, false); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kTextCount; ++i) {
        CElement* found = nullptr;
        static_cast<void>(FindAndBindElement(kTextNames[i], found));
        // An element that is not a text element also becomes null here, and Place_ then skips it.
        m_texts[i] = dynamic_cast<CTxElement*>(found);
    }
    return kErrNone;
}

int32_t CReportRender::SetReport(const char* title, const CRenderStats* stats)
{
    // Tested before the assignment, so a null argument leaves the earlier statistics in place for
    // a later Fill.
    if (!stats)
        return 1;
    m_stats = stats;
    return Fill(title);
}

int32_t CReportRender::Fill(const char* title)
{
    if (!m_stats)
        return 1;
    // The abbreviated formats while the list is held; an entry it lacks is the built-in one.
    SAmountFormats formats;
    if (!ResEnv()) {
        FillWith_(title, formats);
        return kErrNone;
    }
    CIxText list(*ResEnv(), kAbbreviations, CIxText::kNoIndex);
    // The formats take the pointers that Text returns, not copies of the strings, so FillWith_ has
    // to run before the holder and the list go out of scope.
    CIxTxHolder hold(&list, true);
    // When the list cannot be loaded or held, the entries stay null; the report is still filled
    // and the result is still 0.
    if (list.Result() == kErrNone && hold.Result() == kErrNone)
        for (uint32_t i = 0; i < SAmountFormats::kCount && i < list.Entries(); ++i)
            formats.m_entries[i] = list.Text(i);
    FillWith_(title, formats);
    return kErrNone;
}

void CReportRender::FillWith_(const char* title, const SAmountFormats& formats)
{
    // Points at a local of Fill, so it is reset at the end of this method. Outside it the two
    // setters see null and use the built-in formats.
    m_formats = &formats;
    const CRenderStats& s = *m_stats;
    // The pixel count is a whole number, so this is true just for zero. The divisor then becomes
    // 1, because the table below computes its quotients before the loop looks at this flag.
    const bool none = double(s.m_nPixels) > -1e-10 && double(s.m_nPixels) < 1e-10;
    // Without pixels the amounts are not shown.
    const double pixels = none ? 1.0 : double(s.m_nPixels);
    char text[kTextBytes];
    // A null title is shown as an empty text. The same buffer is used again for the time, which
    // works because each text is placed before the next is written.
    CIntlSupport::ConvertFromSys(
        text, sizeof text, title ? title : "", CIntlSupport::ResolveEncoding(CIntlSupport::kSystem8Bit));
    Place_(m_texts[kDocTitle], text, true);
    FormatRenderTime(s, text, sizeof text);
    Place_(m_texts[kTimeText], text, true);

    // Each count with its amount per pixel (none for the two pixel counts).
    const struct {
        uint32_t total;
        uint32_t count;
        uint32_t perPixel;
        // The per-pixel totals are sums of their parts rather than the total divided by the
        // pixels. With 1000 pixels, 1500 primary and 500 shadow rays, the rows show 1.50, 0.50 and
        // 2.00.
        double amount;
    } rows[] = {
        {kPixelsRendered, s.m_nPixels, kTextCount, 0.0},
        {kPixelsAntialiased, s.m_nAntiAliased, kTextCount, 0.0},
        {kPrimaryTotal, s.m_nPrimaryRays, kPrimaryPerPixel, s.m_nPrimaryRays / pixels},
        {kShadowTotal, s.m_nShadowRays, kShadowPerPixel, s.m_nShadowRays / pixels},
        {kRaysTotal, s.m_nTotalRays, kRaysPerPixel, s.m_nPrimaryRays / pixels + s.m_nShadowRays / pixels},
        {kHitsTotal, s.m_nRayHits, kHitsPerPixel, s.m_nRayHits / pixels},
        {kMissesTotal, s.m_nRayMisses, kMissesPerPixel, s.m_nRayMisses / pixels},
        {kIntersectsTotal, s.m_nIntersects, kIntersectsPerPixel,
            s.m_nRayHits / pixels + s.m_nRayMisses / pixels},
    };
    for (const auto& row : rows) {
        SetCountText(m_texts[row.total], row.count);
        // kTextCount is one past the last element and marks a row without a per-pixel text; it
        // must be skipped before it is used as an index.
        if (row.perPixel == kTextCount)
            continue;
        if (none)
            Place_(m_texts[row.perPixel], kNotAvailable, true);
        else
            SetAmountText(m_texts[row.perPixel], row.amount);
    }
    m_formats = nullptr;
}

void CReportRender::SetCountText(CTxElement* element, int64_t value)
{
    char text[kTextBytes];
    FormatCount(value, m_formats, text, sizeof text);
    Place_(element, text, false);
}

void CReportRender::SetAmountText(CTxElement* element, double value)
{
    char text[kTextBytes];
    FormatAmount(value, m_formats, text, sizeof text);
    Place_(element, text, false);
}

// Measures the text after setting it and with its origin at zero, then moves the origin by the
// difference between the element's size and the text's. Text larger than the element gets a
// negative position and runs over the edge.
void CReportRender::Place_(CTxElement* element, const char* text, bool centred)
{
    if (!element)
        return;
    static_cast<void>(SetElementLocalText(element, text, 0, -1));
    static_cast<void>(element->SetTxLogicalOrigin(C2Vector(0.0f, 0.0f), 1, 1, 0));
    CiRect coverage;
    static_cast<void>(element->TxCoverage(coverage, 0, 0, CTxElement::kClipNone));
    const CiRect location = element->Location();
    const float textWidth = float(coverage.Width());
    const float textHeight = float(coverage.Height());
    // In an element 200 wide, a text 60 wide starts at 100.25 - 30 = 70.25 when centred and at 200
    // - 60 - 5 = 135 when right-aligned.
    const float x = centred ? (float(location.Width()) + 0.5f) * 0.5f - textWidth * 0.5f
                            : float(location.Width()) - textWidth - 5.0f;
    const float y = (float(location.Height()) + 0.5f) * 0.5f - textHeight * 0.5f;
    static_cast<void>(element->SetTxLogicalOrigin(C2Vector(x, y), 1, 1, 0));
    static_cast<void>(element->TxChanged(1, 1, 1));
}

void CReportRender::Close_()
{
    static_cast<void>(LeaveModality());
    Hide();
}

int32_t CReportRender::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    if (IsOpenRequest(message, kTree)) {
        EnterModality(0);
        if (CUICmFunction* fn = CmdFunction()) {
            // Announced only after the new level has been entered, so a receiver that asks for the
            // level gets the raised one.
            CUIMessage changed(
                CUIMessage::kCommand, "ModalityChanged", "CUIHostCanvas", nullptr, CUIMessage::kBroadcast);
            changed.SetValue(1);
            static_cast<void>(fn->Post(changed));
        }
        return kUITaken;
    }
    if (IsOwnCommand(message, kTree, kOk)) {
        Close_();
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CReportRender::HandleKeyDown(CPlatformData* data)
{
    const CUICmFunction* fn = CmdFunction();
    // Without the level test, an Escape meant for a dialog opened above this one would close the
    // report as well.
    if (!Visible() || !fn || fn->ModalityLevel() != Level())
        return kErrNone;
    if (data && data->Message0() == kEscapeKey) {
        Close_();
        return kUITaken;
    }
    return CUIHostCanvas::HandleKeyDown(data);
}
