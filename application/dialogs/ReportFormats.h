// The texts of a render report: the render time, counts and amounts. Amounts from a million up are
// scaled by powers of ten and written with the formats of the text list "abbreviations" (entry 0 a
// million, up to entry 4 ten thousand million); an entry is used only when it holds exactly one
// floating conversion and no other directive, otherwise the built-in "%.2f mil" .. "%.2f qui".
#pragma once

#include <cstddef>
#include <cstdint>

class CRenderStats;

struct SAmountFormats {
    static constexpr uint32_t kCount = 5;
    // Null entries take the built-in format.
    const char* m_entries[kCount] = {};
};

// [d:]hh:mm:ss with the hours left out when there are no days and no hours: 00:09, 1:02:03,
// 1:00:05:00.
void FormatRenderTime(const CRenderStats& stats, char* out, size_t size);
// 0 to 1,000,000 as a whole number, anything else as an amount.
void FormatCount(int64_t value, const SAmountFormats* formats, char* out, size_t size);
// "%.2f" below a million, then abbreviated; the decimal point is the user's.
void FormatAmount(double value, const SAmountFormats* formats, char* out, size_t size);
