// A synthetic star catalogue: directions crowd a band around the sky as the stars of a disc galaxy
// do, magnitudes follow the rising count of fainter stars, spectral classes the shares the table
// gives. Every value comes from one 32-bit stream seeded by the table, so the file repeats exactly.
#include "application/render/sky/StarCatalogRecord.h"
#include "tools/skydata/SkyData.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = kPi / 180;

// xorshift32: the state never becomes 0 from a non-zero seed.
class CStream {
public:
    explicit CStream(uint32_t seed)
        : m_state(seed ? seed : 0x9E3779B9u)
    {
    }
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // 0 <= value < 1.
    double Uniform() { return double(Next() >> 8) / double(1u << 24); }

private:
    uint32_t m_state;
};

struct SClass {
    char letter = 'G';
    double share = 0;
    // Colour index B-V of the class's middle, kept in the first further value.
    double colorIndex = 0;
};

struct STable {
    uint32_t seed = 1;
    uint32_t records = 0;
    double brightest = -1.5;
    double faintest = 7;
    // Share of the stars in the band, its half width in degrees, and the band's pole.
    double bandShare = 0;
    double bandWidth = 10;
    double poleHours = 0;
    double poleDegrees = 90;
    std::vector<SClass> classes;
};

bool ReadStarTable(const std::string& path, STable& t, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    for (const STableLine& line : lines) {
        double v[4] = {};
        if (line.keyword == "seed" || line.keyword == "records") {
            if (!TableWords(line, 1, why) || !TableNumber(line, 0, v[0], why))
                return false;
            if (v[0] < 0 || v[0] > 4294967295.0 || v[0] != std::floor(v[0])) {
                why = "line " + std::to_string(line.number) + ": a whole number from 0 is wanted";
                return false;
            }
            (line.keyword == "seed" ? t.seed : t.records) = uint32_t(v[0]);
        } else if (line.keyword == "magnitudes") {
            if (!TableWords(line, 2, why) || !TableNumber(line, 0, t.brightest, why)
                || !TableNumber(line, 1, t.faintest, why))
                return false;
        } else if (line.keyword == "band") {
            if (!TableWords(line, 4, why))
                return false;
            for (size_t i = 0; i < 4; ++i)
                if (!TableNumber(line, i, v[i], why))
                    return false;
            t.bandShare = v[0];
            t.bandWidth = v[1];
            t.poleHours = v[2];
            t.poleDegrees = v[3];
        } else if (line.keyword == "class") {
            if (!TableWords(line, 3, why) || line.words[0].size() != 1 || !TableNumber(line, 1, v[0], why)
                || !TableNumber(line, 2, v[1], why))
                return false;
            t.classes.push_back({line.words[0][0], v[0], v[1]});
        } else {
            why = "line " + std::to_string(line.number) + ": unknown keyword \"" + line.keyword + "\"";
            return false;
        }
    }
    if (t.classes.empty() || !(t.faintest > t.brightest)) {
        why = path + ": needs classes and a magnitude range";
        return false;
    }
    return true;
}

// Right ascension (hours) and declination (degrees) of a unit vector with z toward the pole.
void Equatorial(double x, double y, double z, float& hours, float& degrees)
{
    double ra = std::atan2(y, x) / kDegrees / 15;
    if (ra < 0)
        ra += 24;
    hours = float(ra);
    degrees = float(std::asin(std::clamp(z, -1.0, 1.0)) / kDegrees);
}

CStarCatalogRecord DrawRecord(CStream& random, const STable& t, double shares)
{
    CStarCatalogRecord record;
    record.source = CStarCatalogRecord::kFromH;
    double x = 0;
    double y = 0;
    double z = 0;
    if (random.Uniform() < t.bandShare) {
        // Galactic latitude b spread about the band, longitude l uniform; then into the sky's axes.
        const double spread = (random.Uniform() + random.Uniform() + random.Uniform() - 1.5) * 2;
        const double b = spread * t.bandWidth * kDegrees;
        const double l = random.Uniform() * 2 * kPi;
        const double pa = t.poleHours * 15 * kDegrees;
        const double pd = t.poleDegrees * kDegrees;
        const double pole[3] = {std::cos(pd) * std::cos(pa), std::cos(pd) * std::sin(pa), std::sin(pd)};
        double e1[3] = {-std::sin(pa), std::cos(pa), 0};
        const double e2[3] = {pole[1] * e1[2] - pole[2] * e1[1], pole[2] * e1[0] - pole[0] * e1[2],
            pole[0] * e1[1] - pole[1] * e1[0]};
        const double gx = std::cos(b) * std::cos(l);
        const double gy = std::cos(b) * std::sin(l);
        const double gz = std::sin(b);
        x = gx * e1[0] + gy * e2[0] + gz * pole[0];
        y = gx * e1[1] + gy * e2[1] + gz * pole[1];
        z = gx * e1[2] + gy * e2[2] + gz * pole[2];
    } else {
        z = 2 * random.Uniform() - 1;
        const double a = random.Uniform() * 2 * kPi;
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        x = r * std::cos(a);
        y = r * std::sin(a);
    }
    Equatorial(x, y, z, record.rightAscension, record.declination);

    // N(< m) grows as 10^(0.5 m): invert its distribution over the table's range.
    const double lo = std::pow(10.0, 0.5 * t.brightest);
    const double hi = std::pow(10.0, 0.5 * t.faintest);
    record.magnitude = float(2 * std::log10(lo + random.Uniform() * (hi - lo)));

    double pick = random.Uniform() * shares;
    const SClass* chosen = &t.classes.back();
    for (const SClass& c : t.classes) {
        if (pick < c.share) {
            chosen = &c;
            break;
        }
        pick -= c.share;
    }
    const auto subclass = int(random.Uniform() * 10);
    const double luminosity = random.Uniform();
    const char* kind = luminosity < 0.7 ? "V" : luminosity < 0.93 ? "III" : luminosity < 0.98 ? "II" : "Ib";
    std::snprintf(record.text, sizeof record.text, "%c%d%s", chosen->letter, subclass, kind);
    record.extra[0] = float(chosen->colorIndex + (subclass - 4.5) * 0.02);
    return record;
}

} // namespace

bool MakeStarCatalogue(const std::string& table, const std::string& output, std::string& why)
{
    STable t;
    if (!ReadStarTable(table, t, why))
        return false;
    double shares = 0;
    for (const SClass& c : t.classes)
        shares += c.share;
    if (!(shares > 0)) {
        why = table + ": the class shares add up to nothing";
        return false;
    }
    CStream random(t.seed);
    std::vector<CStarCatalogRecord> records;
    records.reserve(t.records);
    for (uint32_t i = 0; i < t.records; ++i)
        records.push_back(DrawRecord(random, t, shares));
    // Brightest first, so that a sky asking for fewer stars than the file holds gets the brightest.
    std::stable_sort(records.begin(), records.end(),
        [](const CStarCatalogRecord& a, const CStarCatalogRecord& b) { return a.magnitude < b.magnitude; });
    std::vector<unsigned char> bytes(records.size() * CStarCatalogRecord::kSize);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].number = int32_t(i + 1);
        records[i].Write(bytes.data() + i * CStarCatalogRecord::kSize);
    }
    return WriteWhole(output, bytes, why);
}
