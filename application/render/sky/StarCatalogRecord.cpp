/*
 * Converts a star between 52 stored bytes, two fixed-column text lines and a comma-separated line,
 * and works out its colour and its place on the sky or a chart. Reading and writing bytes go
 * through one list of offsets, so the two directions stay in step. The text readers cut out pieces
 * of the line and pass them to small number parsers. The fixed-column forms leave an unreadable
 * number at 0, while the delimited form refuses the whole line.
 */
#include "application/render/sky/StarCatalogRecord.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kRadiansPerDegree = 0.01745329251994;
constexpr double kPi = 3.14159265358979323846;

// Offsets of the fields in a record's bytes.
constexpr size_t kAtNumber = 16;
constexpr size_t kAtGroup = 20;
constexpr size_t kAtRightAscension = 32;
constexpr size_t kAtDeclination = 36;
constexpr size_t kAtExtra = 40;
constexpr size_t kAtMagnitude = 48;
constexpr size_t kSwappedWords = 9;

// The numbers of a record in stored order; f takes each one's offset and the field by reference.
template<typename R, typename F> void VisitNumbers(R& record, F&& f)
{
    // R becomes const when Write calls this, so one list serves both directions; a field left out
    // here would be neither read nor written.
    f(kAtNumber, record.number);
    for (size_t i = 0; i < 3; ++i)
        f(kAtGroup + 4 * i, record.group[i]);
    f(kAtRightAscension, record.rightAscension);
    f(kAtDeclination, record.declination);
    f(kAtExtra, record.extra[0]);
    f(kAtExtra + 4, record.extra[1]);
    f(kAtMagnitude, record.magnitude);
}

// Columns first..last (from 0) of a line of length characters.
std::string Columns(const char* line, size_t length, size_t first, size_t last)
{
    if (first >= length)
        return {};
    return std::string(line + first, std::min(last + 1, length) - first);
}

// The next integer of text from pos, skipping blanks; false when none starts there. Values past
// 32 bits are clamped.
bool NextInt(const std::string& text, size_t& pos, int32_t& value)
{
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(start, &end, 10);
    // No digits were found: pos and value keep what they had, so callers can rely on their own
    // defaults.
    if (end == start)
        return false;
    value = int32_t(std::clamp<long long>(read, INT32_MIN, INT32_MAX));
    pos += size_t(end - start);
    return true;
}

bool NextFloat(const std::string& text, size_t& pos, double& value)
{
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    const double read = std::strtod(start, &end);
    // Infinity, NaN and numbers too large for a double count as unreadable.
    if (end == start || !std::isfinite(read))
        return false;
    value = read;
    pos += size_t(end - start);
    return true;
}

// "whole minutes seconds" as one value with the sign of the whole part, also for "-0".
double Sexagesimal(const std::string& text)
{
    size_t pos = 0;
    int32_t whole = 0;
    int32_t minutes = 0;
    double seconds = 0;
    if (!NextInt(text, pos, whole))
        return 0;
    if (NextInt(text, pos, minutes))
        NextFloat(text, pos, seconds);
    // The integer -0 is plain 0 and loses its sign, so the character is looked at too: "-0 30 00"
    // gives -0.5, and "-10 30 36" gives -(10 + 0.5 + 0.01) = -10.51.
    const size_t sign = text.find_first_not_of(' ');
    const bool negative = whole < 0 || (sign != std::string::npos && text[sign] == '-');
    const double value = std::fabs(double(whole)) + minutes / 60.0 + seconds / 3600.0;
    return negative ? -value : value;
}

float FloatOf(const std::string& text)
{
    size_t pos = 0;
    double value = 0;
    return NextFloat(text, pos, value) ? float(value) : 0.0f;
}

int32_t IntOf(const std::string& text)
{
    size_t pos = 0;
    int32_t value = 0;
    return NextInt(text, pos, value) ? value : 0;
}

// Rows: O, B, A, F, G, K, then M, N, R and S; five bands each.
constexpr uint8_t kSpectralColors[7][5][3] = {
    {{158, 162, 251}, {167, 175, 251}, {178, 191, 251}, {192, 210, 251}, {204, 226, 251}},
    {{220, 252, 252}, {226, 249, 251}, {230, 250, 251}, {236, 251, 251}, {241, 251, 250}},
    {{248, 251, 248}, {251, 252, 242}, {251, 252, 238}, {251, 250, 216}, {251, 251, 223}},
    {{251, 251, 221}, {251, 251, 219}, {251, 251, 218}, {251, 251, 217}, {251, 249, 210}},
    {{251, 242, 189}, {251, 233, 180}, {251, 221, 173}, {251, 209, 166}, {251, 194, 157}},
    {{251, 184, 152}, {251, 173, 146}, {251, 160, 141}, {251, 148, 135}, {250, 136, 129}},
    {{246, 127, 125}, {236, 124, 124}, {236, 124, 124}, {236, 124, 124}, {236, 124, 124}},
};

int32_t SpectralRow(char letter)
{
    switch (letter) {
    case 'O':
        return 0;
    case 'B':
        return 1;
    case 'A':
        return 2;
    case 'F':
        return 3;
    case 'G':
        return 4;
    case 'K':
        return 5;
    case 'M':
    case 'N':
    case 'R':
    case 'S':
        return 6;
    default:
        return -1;
    }
}

} // namespace

void CStarCatalogRecord::Clear()
{
    *this = CStarCatalogRecord {};
}

void CStarCatalogRecord::Read(const uint8_t* bytes)
{
    source = char(bytes[0]);
    std::memcpy(text, bytes + 1, kTextSize);
    // The stored text may fill all 15 bytes, so the last one is forced to zero to keep later
    // string calls inside the array.
    text[kTextSize - 1] = '\0';
    VisitNumbers(*this, [bytes](size_t at, auto& value) { std::memcpy(&value, bytes + at, sizeof value); });
}

void CStarCatalogRecord::Write(uint8_t* bytes) const
{
    bytes[0] = uint8_t(source);
    std::memcpy(bytes + 1, text, kTextSize);
    bytes[kTextSize] = 0;
    VisitNumbers(
        *this, [bytes](size_t at, const auto& value) { std::memcpy(bytes + at, &value, sizeof value); });
}

// Works on the raw bytes, so for a record of the other byte order it belongs before Read or after
// Write; a second call undoes the first.
void CStarCatalogRecord::Swap(uint8_t* bytes)
{
    for (size_t i = 0; i < kSwappedWords; ++i) {
        uint8_t* word = bytes + kAtNumber + 4 * i;
        std::swap(word[0], word[3]);
        std::swap(word[1], word[2]);
    }
}

int32_t CStarCatalogRecord::FromTextT(const char* line, size_t length)
{
    // A refused line leaves the record as it was, because this check comes before Clear.
    if (!line || length < kLineT)
        return -1;
    Clear();
    const std::string ints = Columns(line, length, 2, 13);
    size_t pos = 0;
    // The first value that does not read ends the loop, leaving it and those after it at the 0
    // from Clear.
    for (int32_t& value : group)
        if (!NextInt(ints, pos, value))
            break;
    rightAscension = float(Sexagesimal(Columns(line, length, 17, 27)));
    declination = float(Sexagesimal(Columns(line, length, 29, 39)));
    magnitude = FloatOf(Columns(line, length, 41, 45));
    extra[0] = FloatOf(Columns(line, length, 87, 94));
    extra[1] = FloatOf(Columns(line, length, 96, 103));
    number = IntOf(Columns(line, length, 210, 215));
    source = kFromT;
    return 0;
}

int32_t CStarCatalogRecord::FromTextH(const char* line, size_t length)
{
    if (!line || length < kLineH)
        return -1;
    Clear();
    number = IntOf(Columns(line, length, 8, 13));
    rightAscension = float(Sexagesimal(Columns(line, length, 17, 27)));
    declination = float(Sexagesimal(Columns(line, length, 29, 39)));
    magnitude = FloatOf(Columns(line, length, 41, 45));
    extra[0] = FloatOf(Columns(line, length, 87, 94));
    extra[1] = FloatOf(Columns(line, length, 96, 103));
    const std::string type = Columns(line, length, 435, 446);
    const size_t start = type.find_first_not_of(' ');
    if (start != std::string::npos) {
        const size_t end = type.find(' ', start);
        const std::string word = type.substr(start, end == std::string::npos ? end : end - start);
        std::strncpy(text, word.c_str(), kTextSize - 1);
    }
    source = kFromH;
    return 0;
}

int32_t CStarCatalogRecord::FromDelimited(const char* line)
{
    if (!line)
        return -1;
    std::string tokens[11];
    size_t found = 0;
    const char* at = line;
    // Two separators in a row give an empty token, and whatever follows the eleventh token is
    // ignored.
    while (found < 11) {
        const size_t span = std::strcspn(at, ",\r\n");
        tokens[found++] = std::string(at, span);
        at += span;
        if (*at == '\0')
            break;
        ++at;
    }
    if (found < 11)
        return -1;
    // The line is parsed into a local record and assigned at the end, so a failure part way leaves
    // this one unchanged.
    CStarCatalogRecord read;
    const size_t letter = tokens[0].find_first_not_of(' ');
    if (letter == std::string::npos)
        return -1;
    read.source = tokens[0][letter];
    int32_t* ints[4] = {&read.number, &read.group[0], &read.group[1], &read.group[2]};
    for (size_t i = 0; i < 4; ++i) {
        size_t pos = 0;
        if (!NextInt(tokens[1 + i], pos, *ints[i]))
            return -1;
    }
    float* floats[5]
        = {&read.rightAscension, &read.declination, &read.magnitude, &read.extra[0], &read.extra[1]};
    for (size_t i = 0; i < 5; ++i) {
        size_t pos = 0;
        double value = 0;
        if (!NextFloat(tokens[5 + i], pos, value))
            return -1;
        *floats[i] = float(value);
    }
    const std::string& type = tokens[10];
    // ToDelimited pads the text on the left to 12 places, so leading blanks are dropped here. At
    // most 14 characters are copied, and the zeroed array supplies the terminator.
    const size_t start = type.find_first_not_of(' ');
    if (start != std::string::npos)
        std::strncpy(read.text, type.c_str() + start, kTextSize - 1);
    *this = read;
    return 0;
}

int32_t CStarCatalogRecord::ToDelimited(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    char type[kTextSize] = {};
    std::memcpy(type, text, kTextSize - 1);
    const int written
        = std::snprintf(buffer, size, "%c,%6d,%6d,%6d,%6d,%10.6f,%10.6f,%10.6f,%10.2f,%10.2f,%12s\n", source,
            number, group[0], group[1], group[2], double(rightAscension), double(declination),
            double(magnitude), double(extra[0]), double(extra[1]), type);
    if (written < 0)
        return 0;
    // snprintf reports the full length even when it had to cut: the field widths make a line at
    // least 98 characters long, so a 64-byte buffer gives 63.
    return int32_t(std::min(size_t(written), size - 1));
}

C3dColor CStarCatalogRecord::SpectralColor() const
{
    const int32_t row = SpectralRow(text[0]);
    if (row < 0)
        return {1, 1, 1};
    int32_t band = 0;
    if (text[1] != ' ' && std::isdigit(static_cast<unsigned char>(text[1]))) {
        // The digits are read as one number up to the first other character: "G2V" reads 2, which
        // is band 1 of row 4, the colour {251, 233, 180} / 255. A letter without a digit after it
        // stays in band 0.
        const long v = std::strtol(text + 1, nullptr, 10);
        band = v < 2 ? 0 : v < 4 ? 1 : v < 6 ? 2 : v < 8 ? 3 : 4;
    }
    const uint8_t* c = kSpectralColors[row][band];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
}

// t is the angle down from the pole and a the right ascension at 15 degrees an hour. Up to
// rounding, declination 90 gives (0, 1, 0), and on the equator 0 hours gives (1, 0, 0) and 6 hours
// (0, 0, 1).
C3dVector CStarCatalogRecord::Direction() const
{
    const double t = (90.0 - double(declination)) * kRadiansPerDegree;
    const double a = double(rightAscension) * 15.0 * kRadiansPerDegree;
    return {std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)};
}

// Right ascension runs backwards, from x = w at 0 hours to 0 at 24. The equator falls on y = w /
// 2; with w = 1000, declination 60 gives about 500 - 1.317 * 1000 / 6.283 = 290. The logarithm
// grows without bound toward the poles, so the declination must stay short of them.
void CStarCatalogRecord::ChartPosition(double w, double& x, double& y) const
{
    x = w * (1 - rightAscension / 24.0);
    y = w / 2 - std::log(std::tan((45.0 + declination / 2.0) * kRadiansPerDegree)) * w / (2 * kPi);
}

// x falls from 1 at a0 to 0 at a0 + ra, and y rises from 0 at d0 to 1 at d0 - dd. Neither span may
// be 0, and positions off the chart come out beyond 0..1, unclamped.
void CStarCatalogRecord::NormalisedChartPosition(
    double a0, double d0, double ra, double dd, double& x, double& y) const
{
    x = 1 - (rightAscension - a0) / ra;
    y = (d0 - declination) / dd;
}

double CStarCatalogRecord::FromSexagesimal(double degrees, double minutes, double seconds)
{
    const double value = std::fabs(degrees) + minutes / 60.0 + seconds / 3600.0;
    // signbit also sees the sign of -0.0, which a comparison with 0 would miss: -0.0, 30 and 0
    // give -0.5.
    return std::signbit(degrees) ? -value : value;
}

// The parts are cut from the magnitude, so minutes and seconds are never negative: -10.25 gives
// -10, 15 and 0.
void CStarCatalogRecord::ToSexagesimal(double value, int32_t& degrees, int32_t& minutes, double& seconds)
{
    const double magnitude = std::fabs(value);
    const double whole = std::floor(magnitude);
    const double rest = (magnitude - whole) * 60.0;
    degrees = int32_t(value < 0 ? -whole : whole);
    minutes = int32_t(std::floor(rest));
    seconds = (rest - minutes) * 60.0;
}
