/*
 * Writes render figures as short texts into a buffer the caller owns, and leaves a null or
 * zero-sized buffer alone. Whole counts from 0 to a million are printed directly; other counts go
 * on to the amount formatter, which picks a scale, checks the format and converts the decimal
 * point last.
 */
#include "application/dialogs/ReportFormats.h"

#include "application/render/RenderStats.h"
#include "application/ui/FormatCheck.h"
#include "framework/spool/IntlSupport.h"

#include <cinttypes>
#include <cstdio>

namespace {

struct SScale {
    double m_from;
    double m_factor;
    const char* m_builtIn;
};
// Tested from the top; the scale of index i takes entry kCount - 1 - i of the formats.
constexpr SScale kScales[SAmountFormats::kCount] = {
    {1e10, 1e-10, "%.2f qui"},
    {1e9, 1e-9, "%.2f qua"},
    {1e8, 1e-8, "%.2f tri"},
    {1e7, 1e-7, "%.2f bil"},
    {1e6, 1e-6, "%.2f mil"},
};

} // namespace

void FormatRenderTime(const CRenderStats& stats, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = 0;
    stats.FormatElapsed(out, size);
}

void FormatCount(int64_t value, const SAmountFormats* formats, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    if (value >= 0 && value <= 1000000)
        std::snprintf(out, size, "%" PRId64, value);
    else
        FormatAmount(double(value), formats, out, size);
}

void FormatAmount(double value, const SAmountFormats* formats, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    const char* format = "%.2f";
    double shown = value;
    for (uint32_t i = 0; i < SAmountFormats::kCount; ++i) {
        // Negative amounts fail every row and stay unscaled. 2,500,000 fails the first four rows
        // and stops at i = 4, so it takes entry 0 and shows 2.5, "2.50 mil" with the built-in
        // format.
        if (value < kScales[i].m_from)
            continue;
        const char* entry = formats ? formats->m_entries[SAmountFormats::kCount - 1 - i] : nullptr;
        format = FormatTakes(entry, "f") ? entry : kScales[i].m_builtIn;
        shown = value * kScales[i].m_factor;
        break;
    }
    FormatChecked(out, size, format, shown);
    CIntlSupport::ConvertToIntlRadix(out);
}
