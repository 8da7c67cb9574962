/*
 * Converts a movie record to and from its stored bytes with a single walk over the fields that
 * serves both directions. QVStoreMovieRecord and QVLoadMovieRecord check the size and then let
 * Walk_ drive a CMovieLayout_, which moves through the buffer by itself. Since both use the same
 * walk, a field added there is written and read at the same place.
 */
#include "application/plugins/MovieRecordStore.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"

#include <bit>
#include <cstring>
#include <initializer_list>

namespace {

// Walks the stored form field by field in its order, writing or reading; pointers occupy 4 bytes.
class CMovieLayout_ {
public:
    // The buffer's length is not known here and no step checks it, so the callers must compare
    // sizes before they start a walk.
    CMovieLayout_(uint8_t* bytes, bool store)
        : m_bytes(bytes)
        , m_store(store)
    {
    }

    // Shifts fix the byte order whatever the machine's own is: 0x01020304 is stored as 04 03 02
    // 01.
    void Word(int32_t& value)
    {
        uint32_t u = uint32_t(value);
        if (m_store)
            for (int i = 0; i < 4; ++i)
                m_bytes[m_at + i] = uint8_t(u >> (8 * i));
        else {
            u = 0;
            for (int i = 0; i < 4; ++i)
                u |= uint32_t(m_bytes[m_at + i]) << (8 * i);
            value = int32_t(u);
        }
        m_at += 4;
    }
    // The bit pattern travels unchanged, so 1.0 is stored as the word 0x3F800000.
    void Float(float& value)
    {
        int32_t bits = std::bit_cast<int32_t>(value);
        Word(bits);
        value = std::bit_cast<float>(bits);
    }
    // Reading skips the four bytes without looking at them, so a stored value can never turn into
    // an address.
    void Pointer(void*& value)
    {
        int32_t zero = 0;
        Word(zero);
        if (!m_store)
            value = nullptr;
    }
    // Texts and bytes as they stand; a read text must end within its field.
    void Bytes(void* field, size_t size, bool text = false)
    {
        if (m_store)
            std::memcpy(m_bytes + m_at, field, size);
        else {
            // Damage is only noted here; the walk carries on to the end and the caller asks
            // Damaged() afterwards.
            if (text && !std::memchr(m_bytes + m_at, 0, size))
                m_damaged = true;
            std::memcpy(field, m_bytes + m_at, size);
        }
        m_at += size;
    }
    bool Damaged() const { return m_damaged; }
    size_t At() const { return m_at; }

private:
    uint8_t* m_bytes;
    bool m_store;
    size_t m_at = 0;
    bool m_damaged = false;
};

// The order of these calls is the stored format. Moving, adding or resizing a field makes records
// already stored unreadable, and the padding bytes are part of the form too.
size_t Walk_(QVMovieRecord& record, CMovieLayout_& layout)
{
    QVIOHeader& h = record.image.header;
    layout.Bytes(h.text1, sizeof h.text1, true);
    layout.Bytes(h.text2, sizeof h.text2, true);
    layout.Bytes(h.text3, sizeof h.text3, true);
    layout.Word(h.formatIndex);
    layout.Word(h.fileSpecHead[0]);
    layout.Word(h.fileSpecHead[1]);
    layout.Bytes(h.path, sizeof h.path, true);
    layout.Word(h.unused1);
    layout.Pointer(h.optionData);
    layout.Word(h.optionSize);
    layout.Bytes(h.text4, sizeof h.text4, true);
    layout.Bytes(&h.replaced, 1);
    layout.Bytes(h.padding, sizeof h.padding);
    layout.Pointer(h.handle);
    layout.Word(h.handleIndex);
    layout.Word(h.unused2);
    QVImageExportRecord& image = record.image;
    layout.Float(image.resolution);
    for (int32_t* word :
        {&image.bitsPerPixel, &image.width, &image.height, &image.bytesPerRow, &image.firstRow, &image.rows})
        layout.Word(*word);
    layout.Pointer(image.pixels);
    layout.Word(image.rotated);
    layout.Float(record.frameRate);
    layout.Word(record.movieFrame);
    layout.Word(record.frameNumber);
    layout.Word(record.duration);
    return layout.At();
}

} // namespace

int32_t QVStoreMovieRecord(const QVMovieRecord& record, uint8_t* out, size_t size)
{
    // A larger buffer is accepted here, whereas loading insists on the exact size.
    if (!out || size < QV_STORED_MOVIE_RECORD_SIZE)
        return kErrBufferSize;
    // Walk_ takes a record it could change, so a copy is walked to leave the caller's constant one
    // alone.
    QVMovieRecord copy = record;
    CMovieLayout_ layout(out, true);
    const size_t written = Walk_(copy, layout);
    T55_ASSERT(written == QV_STORED_MOVIE_RECORD_SIZE);
    return kErrNone;
}

int32_t QVLoadMovieRecord(const uint8_t* data, size_t size, QVMovieRecord& record)
{
    if (!data || size != QV_STORED_MOVIE_RECORD_SIZE)
        return kErrInvalidFormat;
    QVMovieRecord read {};
    // The cast only serves the shared constructor: with store false the layout does not write to
    // the bytes.
    CMovieLayout_ layout(const_cast<uint8_t*>(data), false);
    const size_t walked = Walk_(read, layout);
    T55_ASSERT(walked == QV_STORED_MOVIE_RECORD_SIZE);
    if (layout.Damaged())
        return kErrInvalidFormat;
    record = read;
    return kErrNone;
}
