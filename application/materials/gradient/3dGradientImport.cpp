// Reading of gradient files: the whole file is read into memory and parsed from the start, every read
// checked against the bytes held.
#include "application/materials/gradient/3dGradient.h"

#include "application/math/3dColor.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr char kSignature[4] = {'8', 'B', 'G', 'R'};
constexpr uint32_t kVersion = 3;
// Bytes that follow the stops of each gradient; they are stepped over unread.
constexpr uint32_t kTrailerSize = 6;
// The fewest bytes a gradient takes: its name length, both stop counts and the trailer.
constexpr size_t kSmallestGradient = 1 + 2 + 2 + kTrailerSize;
// Each of these four scales turns a stored integer into a fraction: location 2048 gives 0.5,
// midpoint 50 gives 0.5, and component 65535 and opacity 255 give 1.
constexpr double kLocationScale = 1.0 / 4096.0;
constexpr double kPercent = 0.01;
constexpr double kComponentScale = 1.0 / 65535.0;
constexpr double kOpacityScale = 1.0 / 255.0;

// Big-endian reads over the file image; a read past the end fails and leaves the position.
class CGradientReader {
public:
    // Borrows the buffer without owning it, so the buffer has to outlive the reader.
    CGradientReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    size_t Remaining() const { return m_size - m_at; }
    bool Skip(size_t n)
    {
        // Compared as bytes left, not as m_at + n, which could overflow. m_at never passes m_size,
        // so the subtraction cannot wrap; every read below keeps that rule.
        if (m_size - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    bool Byte(uint32_t& v)
    {
        if (m_size - m_at < 1)
            return false;
        v = m_data[m_at++];
        return true;
    }
    bool Word16(uint32_t& v)
    {
        if (m_size - m_at < 2)
            return false;
        // The high byte comes first: 0x01 0x02 reads as 258.
        v = uint32_t(m_data[m_at]) << 8 | m_data[m_at + 1];
        m_at += 2;
        return true;
    }
    bool Word32(uint32_t& v)
    {
        if (m_size - m_at < 4)
            return false;
        // The bytes are widened to unsigned before shifting; a plain byte would be promoted to
        // int, and a top byte of 0x80 or more would shift into its sign bit.
        v = uint32_t(m_data[m_at]) << 24 | uint32_t(m_data[m_at + 1]) << 16 | uint32_t(m_data[m_at + 2]) << 8
            | m_data[m_at + 3];
        m_at += 4;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Lets unique_ptr close the file on every return path. It is not called for a null pointer, so a
// failed open does not reach fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole file into data; the signature is checked first so a foreign file is not read whole.
int32_t ReadWholeFile(const CFileSp& file, std::unique_ptr<uint8_t[]>& data, size_t& size)
{
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.Name(), "rb"));
    if (!f)
        return kErrFileNotFound;
    char signature[4] = {};
    if (std::fread(signature, 1, 4, f.get()) != 4)
        return kErrDamagedMedia;
    if (std::memcmp(signature, kSignature, 4) != 0)
        return kErrInvalidFormat;
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        return kErrDamagedMedia;
    const long length = std::ftell(f.get());
    // Back to the start, so the signature is read again and the buffer mirrors the file from byte
    // 0; the importer steps over those 4 bytes itself.
    if (length < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0)
        return kErrDamagedMedia;
    size = size_t(length);
    // The nothrow form returns null on failure, which becomes an error code below instead of an
    // exception.
    data.reset(new (std::nothrow) uint8_t[size]);
    if (!data)
        return kErrMemory;
    if (std::fread(data.get(), 1, size, f.get()) != size)
        return kErrDamagedMedia;
    return kErrNone;
}

int32_t ReadColorStops(CGradientReader& in, C3dGradient& gradient)
{
    uint32_t count = 0;
    if (!in.Word16(count))
        return kErrInvalidFormat;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t location = 0, midpoint = 0, model = 0, c1 = 0, c2 = 0, c3 = 0;
        // A stop takes 20 bytes: two 4-byte numbers, four 2-byte numbers and 4 bytes passed over.
        // All of it must be consumed even for an unknown model, or the next stop would be read
        // from the wrong place.
        if (!in.Word32(location) || !in.Word32(midpoint) || !in.Word16(model) || !in.Word16(c1)
            || !in.Word16(c2) || !in.Word16(c3) || !in.Skip(4))
            return kErrInvalidFormat;
        C3dGradient::SGradientColorEntry entry;
        entry.position = float(location * kLocationScale);
        entry.midpoint = float(midpoint * kPercent);
        if (model == 0) {
            entry.red = float(c1 * kComponentScale);
            entry.green = float(c2 * kComponentScale);
            entry.blue = float(c3 * kComponentScale);
        } else if (model == 1) {
            C3dColor color;
            // The first component is a hue, so its 0 .. 1 fraction is stretched to degrees: 65535
            // becomes 360. The colour comes back as red, green and blue in x, y and z.
            color.SetHSVDegrees(float(c1 * kComponentScale * 360.0), float(c2 * kComponentScale),
                float(c3 * kComponentScale));
            entry.red = color.x;
            entry.green = color.y;
            entry.blue = color.z;
        } else {
            // Any other model becomes white; the stop is kept, so its position and midpoint still
            // shape the ramp.
            entry.red = entry.green = entry.blue = 1;
        }
        // AddColorStop sorts by position, so the order of stops in the file does not matter. On an
        // error the stops added before stay in the gradient.
        if (const int32_t code = gradient.AddColorStop(entry); code != kErrNone)
            return code;
    }
    return kErrNone;
}

// Same scheme as the colour stops with 10 bytes each. An opacity word above 255 gives a value over
// 1, which is stored as it is and clamped only when a bar is painted.
int32_t ReadAlphaStops(CGradientReader& in, C3dGradient& gradient)
{
    uint32_t count = 0;
    if (!in.Word16(count))
        return kErrInvalidFormat;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t location = 0, midpoint = 0, opacity = 0;
        if (!in.Word32(location) || !in.Word32(midpoint) || !in.Word16(opacity))
            return kErrInvalidFormat;
        const C3dGradient::SGradientAlphaEntry entry {
            float(opacity * kOpacityScale), float(location * kLocationScale), float(midpoint * kPercent)};
        if (const int32_t code = gradient.AddAlphaStop(entry); code != kErrNone)
            return code;
    }
    return kErrNone;
}

} // namespace

int32_t C3dGradient::ImportGradientFile(CDynTable<C3dGradient*>& table, const CFileSp& file)
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    if (const int32_t code = ReadWholeFile(file, data, size); code != kErrNone)
        return code;
    CGradientReader in(data.get(), size);
    uint32_t version = 0, count = 0;
    // The 4 bytes skipped are the signature ReadWholeFile has already compared. The tests run left
    // to right, so the count is read only after the version matched.
    if (!in.Skip(4) || !in.Word16(version) || version != kVersion || !in.Word16(count))
        return kErrInvalidFormat;
    // A count the bytes left could not hold even as empty gradients is damage: refused before the
    // table grows to it (a few bytes would otherwise make a table of 65,535 entries).
    if (count > in.Remaining() / kSmallestGradient)
        return kErrInvalidFormat;
    table.RemoveAll();
    // The entries not reached yet are null.
    C3dGradient* const none = nullptr;
    if (!table.Append(&none, count))
        return kErrMemory;
    for (uint32_t i = 0; i < count; ++i) {
        C3dGradient* gradient = nullptr;
        if (PoolCreate(gradient) == kErrNone && !gradient->IsValid()) {
            // A gradient that was created but is not valid is deleted and nulled, so the one test
            // below reports it as out of memory.
            delete gradient;
            gradient = nullptr;
        }
        if (!gradient)
            return kErrMemory;
        // Stored before its contents are parsed: from here the table holds the pointer, and the
        // error returns below leave a partly read gradient where DeleteGradientTable can find it.
        table[i] = gradient;
        uint32_t nameLength = 0;
        // The name is a length byte and that many bytes. It is stepped over, not stored in the
        // gradient.
        if (!in.Byte(nameLength) || !in.Skip(nameLength))
            return kErrInvalidFormat;
        if (const int32_t code = ReadColorStops(in, *gradient); code != kErrNone)
            return code;
        if (const int32_t code = ReadAlphaStops(in, *gradient); code != kErrNone)
            return code;
        // Leaves the reader on the name length of the next gradient; a gradient cut off inside its
        // trailer fails here though its stops are complete.
        if (!in.Skip(kTrailerSize))
            return kErrInvalidFormat;
    }
    return kErrNone;
}
