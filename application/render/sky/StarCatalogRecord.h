// One record of the star catalogue file: a plain sequence of 52-byte records in the byte order of
// the machine, no header. Besides the record's bytes it has the two text forms a catalogue is made
// from and a comma-separated form that reads back what it writes.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"

#include <cstddef>
#include <cstdint>

class CStarCatalogRecord {
public:
    static constexpr size_t kSize = 52;
    static constexpr size_t kTextSize = 15;
    // Source letters: an empty record, and the two text forms.
    static constexpr char kEmpty = 'U';
    static constexpr char kFromT = 'T';
    static constexpr char kFromH = 'H';
    // Shortest lines of the two text forms.
    static constexpr size_t kLineT = 351;
    static constexpr size_t kLineH = 451;

    // Source letter.
    char source = kEmpty;
    // The spectral type (class letter and subclass digits) and further text, zero-terminated.
    char text[kTextSize] = {};
    int32_t number = 0;
    // Three values of the first column group and two further values; nothing reads them.
    int32_t group[3] = {};
    // Hours and degrees.
    float rightAscension = 0;
    float declination = 0;
    float extra[2] = {};
    // Visual magnitude.
    float magnitude = 0;

    // Letter 'U', no text, every number 0.
    void Clear();

    // The record from or into kSize bytes in the machine's order, field by field.
    void Read(const uint8_t* bytes);
    void Write(uint8_t* bytes) const;
    // Reverses the bytes of the nine 32-bit words from offset 16 of a record's bytes.
    static void Swap(uint8_t* bytes);

    // The text forms: line holds length characters (columns count from 0). -1 for a line shorter
    // than the form's; 0 otherwise, the fields that do not read staying 0.
    int32_t FromTextT(const char* line, size_t length);
    int32_t FromTextH(const char* line, size_t length);
    // The form ToDelimited writes: tokens separated by commas or line ends. -1 when a token is
    // missing or does not read.
    int32_t FromDelimited(const char* line);
    // Writes the delimited form with a line end into buffer (emptied first, at most size bytes with
    // the terminating zero); the length written, cut to what fits.
    int32_t ToDelimited(char* buffer, size_t size) const;

    // The colour of the spectral type (class letter and subclass band); white for a letter outside
    // the table.
    C3dColor SpectralColor() const;
    // The unit vector of the position on the sky sphere, y toward the celestial pole.
    C3dVector Direction() const;

    // Chart positions: a chart of width w in the cylindrical projection that keeps angles, and the
    // normalised position in a chart from right ascension a0 and declination d0 spanning ra hours
    // and dd degrees.
    void ChartPosition(double w, double& x, double& y) const;
    void NormalisedChartPosition(double a0, double d0, double ra, double dd, double& x, double& y) const;
    // |degrees| + minutes/60 + seconds/3600 with the sign of degrees, and back.
    static double FromSexagesimal(double degrees, double minutes, double seconds);
    static void ToSexagesimal(double value, int32_t& degrees, int32_t& minutes, double& seconds);
};
