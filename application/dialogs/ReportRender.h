// The modal render report: the document's title, the time the render took and its ray statistics in
// totals and per pixel, set up from "report render time" of "reportrender.dat". It only shows; "ok"
// and Escape close it. The statistics belong to the caller and are read only while the report fills.
#pragma once

#include "application/dialogs/ReportFormats.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CRenderStats;
class CTxElement;

class CReportRender : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "report render time";
    static constexpr const char* kAbbreviations = "abbreviations";
    // The text elements, in the order of Texts.
    enum ETextField : uint32_t {
        kDocTitle,
        kTimeText,
        kPixelsRendered,
        kPixelsAntialiased,
        kPrimaryTotal,
        kPrimaryPerPixel,
        kShadowTotal,
        kShadowPerPixel,
        kRaysTotal,
        kRaysPerPixel,
        kHitsTotal,
        kHitsPerPixel,
        kMissesTotal,
        kMissesPerPixel,
        kIntersectsTotal,
        kIntersectsPerPixel,
        kTextCount
    };
    static const char* TextName(uint32_t field);

    CReportRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CReportRender() override = default;

    // The tree's error; "ok" a push button, the sixteen texts found (a missing one is left null).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // 1 without statistics (nothing changes); otherwise keeps them and fills the report.
    [[nodiscard]] int32_t SetReport(const char* title, const CRenderStats* stats);
    // Every text from the kept statistics; per-pixel amounts "N/A" when no pixel was rendered. 0.
    [[nodiscard]] int32_t Fill(const char* title);
    // The value as a count or an amount, right-aligned; nothing for a null element.
    void SetCountText(CTxElement* element, int64_t value);
    void SetAmountText(CTxElement* element, double value);

    // Hidden, 0. "report render time" from another group raises the report to a new modality level
    // (26); "ok" of its own group closes it (26); the rest goes to the base.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Escape closes it, only while it is the top modal window; other keys go to the base.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;

    CTxElement* Text(uint32_t field) const { return field < kTextCount ? m_texts[field] : nullptr; }

private:
    // The text set, then moved: centred, or right-aligned 5 pixels from the edge; both centred
    // vertically. Redrawn.
    void Place_(CTxElement* element, const char* text, bool centred);
    void FillWith_(const char* title, const SAmountFormats& formats);
    void Close_();

    CTxElement* m_texts[kTextCount] = {};
    const CRenderStats* m_stats = nullptr;
    // The formats of "abbreviations" while the report fills; null entries are the built-in ones.
    const SAmountFormats* m_formats = nullptr;
};
