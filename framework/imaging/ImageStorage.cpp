/*
 * Turns an image's shape and pixels into stored bytes and back. CImage::StorageP receives the
 * spool's messages and routes them to helpers: the shape travels in a big-endian header record,
 * the pixels in a file entry. Outside the resource environment the entry is a plain copy of pixel
 * memory; inside it, it holds either big-endian words or a packed stream of four channel planes,
 * and its length alone tells which. The header has to be applied before the data is read, because
 * the read takes its sizes from the image. Codec and file errors are kept on the image as a result
 * code, and the message returns false.
 */
#include "framework/imaging/ImageStorage.h"

#include "framework/foundation/2iVector.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolSys.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint8_t kTagImge[4] = {'i', 'm', 'g', 'e'};
constexpr uint8_t kTagIv32[4] = {'i', 'v', '3', '2'};
// Reading accepts either of these two tags, while PRLEWriteHead_ writes just this one.
constexpr uint8_t kTagPrle[4] = {'p', 'r', 'l', 'e'};
constexpr uint8_t kTagRle2[4] = {'r', 'l', 'e', '2'};

void PutWord(uint8_t* out, uint32_t v)
{
    out[0] = uint8_t(v >> 24);
    out[1] = uint8_t(v >> 16);
    out[2] = uint8_t(v >> 8);
    out[3] = uint8_t(v);
}

uint32_t GetWord(const uint8_t* in)
{
    // The casts come before the shifts because a plain byte promotes to signed int, where a top
    // byte of 0x80 or more would not fit after a shift by 24.
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}

// Byte offset inside a pixel word of the channel at bit shift 24 (alpha), 16, 8 or 0 (blue).
constexpr size_t ChannelOffset(unsigned shift)
{
    // Alpha (shift 24) is byte 3 of the word on a little-endian machine and byte 0 on a big-endian
    // one. ExpandPlane writes single bytes, so it needs this; the packer shifts whole words and
    // does not.
    return std::endian::native == std::endian::little ? shift / 8 : 3 - shift / 8;
}

// Packs the plane e(0) ... e(n - 1). Runs take 3 to 126 bytes and never the plane's last byte;
// literals take 1 to 125 bytes and stop where a run of three begins; the last 1 to 4 bytes go out
// as one literal. No index at or past n is looked at.
template<typename Plane> size_t PackPlane(const Plane& e, size_t n, uint8_t* out)
{
    // The output is not bounds-checked, so the caller must supply room for the worst case. For six
    // bytes of 7 the result is 05 07 81 07: a run of five, since a run may not take the last byte,
    // then a one-byte literal.
    uint8_t* o = out;
    size_t p = 0;
    while (p < n) {
        const size_t r = n - p;
        // A non-empty plane always finishes here: a run leaves at least one byte over and a
        // literal at least three, so p never steps onto n by itself.
        if (r <= 4) {
            *o++ = uint8_t(0x80 + r);
            for (size_t i = 0; i < r; ++i)
                *o++ = e(p + i);
            break;
        }
        const uint8_t v = e(p);
        size_t length = 0;
        if (v == e(p + 1) && v == e(p + 2)) {
            // At least five bytes remain here, so the limit is 4 or more and the starting length
            // of 3 is within it. The cap of 126 keeps the header below 0x80, which is how the
            // reader knows a run.
            const size_t limit = r - 1 < 126 ? r - 1 : 126;
            length = 3;
            while (length < limit && e(p + length) == v)
                ++length;
            *o++ = uint8_t(length);
            *o++ = v;
        } else {
            // The loop looks two bytes past the literal's end; stopping at r - 3 keeps that
            // look-ahead inside the plane. With r = 5 the limit is 2, and the furthest index read
            // is p + 3.
            const size_t limit = r - 3 < 125 ? r - 3 : 125;
            length = 1;
            // a, b and c are a sliding window over the three bytes that would follow the literal
            // at its current length. When they are equal the literal ends, and the next round
            // starts a run at exactly that place.
            uint8_t a = e(p + 1), b = e(p + 2);
            while (length < limit) {
                const uint8_t c = e(p + length + 2);
                if (a == b && b == c)
                    break;
                a = b;
                b = c;
                ++length;
            }
            *o++ = uint8_t(0x80 + length);
            for (size_t i = 0; i < length; ++i)
                *o++ = e(p + i);
        }
        p += length;
    }
    return size_t(o - out);
}

// Expands one plane of n bytes into bytes[0], bytes[4], ... adding base[4 i] (the red byte of the
// same pixel) to each; base is null for the planes stored as they are.
int32_t ExpandPlane(const uint8_t*& in, const uint8_t* end, uint8_t* bytes, const uint8_t* base, size_t n)
{
    // The input pointer is a reference, so each plane begins where the previous one stopped;
    // planes carry no length of their own and end when n bytes have been produced.
    size_t i = 0;
    while (i < n) {
        if (in == end)
            return kErrInvalidFormat;
        const uint8_t h = *in++;
        if (h < 0x80) {
            if (in == end)
                return kErrInvalidFormat;
            const uint8_t v = *in++;
            // The count is checked against the room left before anything is written, so a run
            // cannot spill over the plane's end. A zero count is accepted and produces nothing,
            // but its bytes are consumed, so the loop still ends.
            if (h > n - i)
                return kErrInvalidFormat;
            for (const size_t stop = i + h; i < stop; ++i)
                bytes[4 * i] = base ? uint8_t(v + base[4 * i]) : v;
        } else {
            const size_t count = h - 0x80u;
            // A literal needs both checks: room for count pixels in the output and count bytes
            // left in the input.
            if (count > n - i || count > size_t(end - in))
                return kErrInvalidFormat;
            for (const size_t stop = i + count; i < stop; ++i, ++in)
                bytes[4 * i] = base ? uint8_t(*in + base[4 * i]) : *in;
        }
    }
    return kErrNone;
}

} // namespace

void ImageHeaderEncode_(const SImageHeader& h, uint8_t* out)
{
    // The two tags and ten words fill bytes 0 to 47; clearing first gives any further header bytes
    // a fixed value.
    std::memset(out, 0, kImageHeaderBytes);
    std::memcpy(out, kTagImge, 4);
    std::memcpy(out + 4, kTagIv32, 4);
    const uint32_t words[10] = {h.bytesPerUnit, h.unitsPerRow, h.bytesPerRow, h.totalRows,
        uint32_t(h.originX), uint32_t(h.originY), uint32_t(h.activeTop), uint32_t(h.activeLeft),
        uint32_t(h.activeBottom), uint32_t(h.activeRight)};
    for (size_t i = 0; i < 10; ++i)
        PutWord(out + 8 + 4 * i, words[i]);
}

int32_t ImageHeaderDecode_(const uint8_t* in, size_t size, SImageHeader& header)
{
    // The size is tested first, so a short record is rejected before its tags or words are read.
    if (size != kImageHeaderBytes || std::memcmp(in, kTagImge, 4) != 0
        || std::memcmp(in + 4, kTagIv32, 4) != 0)
        return kErrInvalidFormat;
    SImageHeader h;
    h.bytesPerUnit = GetWord(in + 8);
    h.unitsPerRow = GetWord(in + 12);
    h.bytesPerRow = GetWord(in + 16);
    h.totalRows = GetWord(in + 20);
    h.originX = int32_t(GetWord(in + 24));
    h.originY = int32_t(GetWord(in + 28));
    h.activeTop = int32_t(GetWord(in + 32));
    h.activeLeft = int32_t(GetWord(in + 36));
    h.activeBottom = int32_t(GetWord(in + 40));
    h.activeRight = int32_t(GetWord(in + 44));
    const uint64_t packedRow = uint64_t(h.unitsPerRow) * 4;
    // Padded rows are whole pixels: any other length would misalign every row after the first.
    if (h.bytesPerUnit != 4 || h.unitsPerRow == 0
        || (h.bytesPerRow != 0 && (h.bytesPerRow < packedRow || h.bytesPerRow % 4 != 0)))
        return kErrParam;
    // A stored row length of 0 means packed rows. The sums are done in 64 bits: 0x40000000 units
    // per row give 4294967296 bytes, which is refused here, where 32-bit arithmetic would have
    // wrapped to 0.
    const uint64_t rowBytes = h.bytesPerRow != 0 ? h.bytesPerRow : packedRow;
    if (rowBytes > UINT32_MAX || rowBytes * h.totalRows > UINT32_MAX)
        return kErrSize;
    // The caller's header is assigned only after every check has passed, so a failed decode leaves
    // it as it was.
    header = h;
    return kErrNone;
}

int32_t ImageEntryFits_(const SImageHeader& h, uint64_t length)
{
    const uint64_t packedRow = uint64_t(h.unitsPerRow) * 4;
    const uint64_t rowBytes = h.bytesPerRow != 0 ? h.bytesPerRow : packedRow;
    // Plain pixels must match to the byte, padding included. Ten units in rows of 44 bytes and
    // three rows accept a length of 132 and nothing else, since padded rows cannot be packed.
    if (length == rowBytes * h.totalRows)
        return kErrNone;
    const uint64_t pixels = uint64_t(h.unitsPerRow) * h.totalRows;
    // The packed length depends on the content, so only a lower bound can be tested: the head plus
    // the least the codec can need for that many pixels. Damage inside the stream is left for
    // PRLEExpand_ to find.
    if (rowBytes == packedRow && length >= kPRLEHeadBytes + PRLEMinBytes_(pixels))
        return kErrNone;
    return kErrInvalidFormat;
}

size_t PRLEPackPlane_(const uint8_t* plane, size_t count, uint8_t* out)
{
    return PackPlane([plane](size_t i) { return plane[i]; }, count, out);
}

size_t PRLEPack_(const uint32_t* px, size_t count, uint8_t* out)
{
    // The planes go out as alpha, red, green minus red, blue minus red, and PRLEExpand_ must read
    // them in that order. The differences wrap modulo 256: red 200 and green 100 store 156, and
    // 156 + 200 = 356 comes back as 100. Grey pixels turn the last two planes into zeros, which
    // pack as runs.
    size_t n = PackPlane([px](size_t i) { return uint8_t(px[i] >> 24); }, count, out);
    n += PackPlane([px](size_t i) { return uint8_t(px[i] >> 16); }, count, out + n);
    n += PackPlane([px](size_t i) { return uint8_t((px[i] >> 8) - (px[i] >> 16)); }, count, out + n);
    n += PackPlane([px](size_t i) { return uint8_t(px[i] - (px[i] >> 16)); }, count, out + n);
    return n;
}

int32_t PRLEExpand_(const uint8_t* in, size_t size, uint32_t* pixels, size_t count)
{
    // No pixels: there may be no pixel memory to point into either.
    if (count == 0)
        return kErrNone;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels);
    const uint8_t* end = in + size;
    // Green and blue are rebuilt by adding the red byte already in the pixel, so the red plane has
    // to be expanded before them. On an error the pixels may be partly written.
    const uint8_t* red = bytes + ChannelOffset(16);
    if (int32_t r = ExpandPlane(in, end, bytes + ChannelOffset(24), nullptr, count); r != kErrNone)
        return r;
    if (int32_t r = ExpandPlane(in, end, bytes + ChannelOffset(16), nullptr, count); r != kErrNone)
        return r;
    if (int32_t r = ExpandPlane(in, end, bytes + ChannelOffset(8), red, count); r != kErrNone)
        return r;
    return ExpandPlane(in, end, bytes + ChannelOffset(0), red, count);
}

bool PRLEIsTag_(const uint8_t* in)
{
    // Reads four bytes without a length check; the caller must have made sure they are there.
    return std::memcmp(in, kTagPrle, 4) == 0 || std::memcmp(in, kTagRle2, 4) == 0;
}

void PRLEWriteHead_(uint8_t* out)
{
    std::memset(out, 0, kPRLEHeadBytes);
    std::memcpy(out, kTagPrle, 4);
}

void ImageFlipPixels_(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        PelixByteFlip_X(pixels[i]);
}

// The image's storage procedure ----------------------------------------------------------------------

namespace {

bool Fail(CImage* image, int32_t code)
{
    // Returning false lets callers write "r == kErrNone || Fail(image, r)" to store the code and
    // give the answer in one expression.
    image->SetSmResult(code);
    return false;
}

// Packed rows only: the codec walks the pixel memory as one run of words.
bool RowsArePacked(const CImage* image)
{
    return uint64_t(image->BytesPerRow()) == uint64_t(image->UnitsPerRow()) * 4;
}

uint32_t* Pixels(const CImage* image)
{
    return reinterpret_cast<uint32_t*>(image->Get());
}

size_t PixelCount(const CImage* image)
{
    return size_t(image->UnitsPerRow()) * image->TotalRows();
}

bool WriteRaw(CImage* image, CCmFile* file, uint32_t entry)
{
    // An empty image still gets its entry, of length 0, which ReadData accepts as nothing to read.
    int32_t r = file->AllocateEntry(entry, image->Size());
    if (r == kErrNone && image->Size() != 0)
        r = file->WriteEntry(entry, image->Get());
    return r == kErrNone || Fail(image, r);
}

// The packed entry when it is shorter or longer than the plain pixels, else big-endian pixels.
bool CompressorWrite(CImage* image, CCmFile* file, uint32_t entry)
{
    if (!RowsArePacked(image))
        return Fail(image, kErrInvalidFormat);
    const size_t count = PixelCount(image);
    // The buffer is sized for the codec's worst case because PackPlane does not watch the end of
    // its output. The sum is 64-bit and is compared with SIZE_MAX before it is narrowed.
    const uint64_t reserve = PRLEMaxBytes_(count) + kPRLEHeadBytes;
    if (reserve > SIZE_MAX)
        return Fail(image, kErrSize);
    CMemBlock block(size_t(reserve), CMemPool::Data());
    if (!block.IsValid())
        return Fail(image, kErrMemory);
    uint8_t* out = reinterpret_cast<uint8_t*>(block.Get());
    PRLEWriteHead_(out);
    const uint64_t total = kPRLEHeadBytes + uint64_t(PRLEPack_(Pixels(image), count, out + kPRLEHeadBytes));
    // A packed entry of exactly the plain size would be taken for plain pixels by CompressorRead.
    // If an image of 16384 bytes packs to 16384 in total, the plain form is written instead; 16383
    // or 16385 stay packed.
    if (total != image->Size()) {
        if (total > UINT32_MAX)
            return Fail(image, kErrSize);
        int32_t r = file->AllocateEntry(entry, uint32_t(total));
        if (r == kErrNone)
            r = file->WriteEntry(entry, block.Get());
        return r == kErrNone || Fail(image, r);
    }
    // The image's own memory is flipped for the write and flipped back afterwards, before the
    // result is looked at, so a failed write also leaves the pixels in native order. Nothing else
    // may use the pixels in between.
    ImageFlipPixels_(Pixels(image), count);
    const bool written = WriteRaw(image, file, entry);
    ImageFlipPixels_(Pixels(image), count);
    return written;
}

// An entry of the plain size holds big-endian pixels; any other length is a packed entry.
bool CompressorRead(CImage* image, CCmFile* file, uint32_t entry, uint32_t length)
{
    if (length == image->Size()) {
        if (const int32_t r = file->ReadEntry(entry, image->Get()); r != kErrNone)
            return Fail(image, r);
        // Counts words from the whole size rather than from the pixel count, so the padding of
        // rows longer than their pixels is flipped as well.
        ImageFlipPixels_(Pixels(image), image->Size() / 4);
        return true;
    }
    // The length test also protects the subtraction of the head's size and the tag comparison
    // below.
    if (length < kPRLEHeadBytes || !RowsArePacked(image))
        return Fail(image, kErrInvalidFormat);
    CMemBlock block(length, CMemPool::Data());
    if (!block.IsValid())
        return Fail(image, kErrMemory);
    if (const int32_t r = file->ReadEntry(entry, block.Get()); r != kErrNone)
        return Fail(image, r);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(block.Get());
    if (!PRLEIsTag_(in))
        return Fail(image, kErrInvalidFormat);
    const int32_t r
        = PRLEExpand_(in + kPRLEHeadBytes, length - kPRLEHeadBytes, Pixels(image), PixelCount(image));
    return r == kErrNone || Fail(image, r);
}

bool InResourceEnv(const CImage* image)
{
    return image->SystemPhy() && image->SystemPhy()->Identify() == CSpoolSys::kResourceEnv;
}

bool ReadData(CImage* image)
{
    CCmFile* file = image->SpoolF();
    if (!file || !image->IsAllocated())
        return Fail(image, kErrStatus);
    const uint32_t entry = image->SpoolFRef().DataR();
    const uint32_t length = file->EntrySize(entry);
    // An empty entry counts as success and leaves the pixel memory untouched.
    if (length == 0)
        return true;
    if (InResourceEnv(image))
        return CompressorRead(image, file, entry, length);
    int32_t r = kErrNone;
    // Outside the resource environment no byte order is converted. An entry longer than the image
    // is read only up to the image's size, so it cannot overrun the pixel memory.
    if (length <= image->Size())
        r = file->ReadEntry(entry, image->Get());
    else if (image->Size() != 0)
        r = file->ReadEntryPartial(entry, image->Get(), 0, image->Size());
    return r == kErrNone || Fail(image, r);
}

bool WriteData(CImage* image)
{
    CCmFile* file = image->SpoolF();
    if (!file || !image->IsAllocated())
        return Fail(image, kErrStatus);
    const uint32_t entry = image->SpoolFRef().DataR();
    // Empty images skip the compressor: a packed entry would contain at least the head, whereas
    // the plain path stores length 0.
    if (image->Size() != 0 && InResourceEnv(image))
        return CompressorWrite(image, file, entry);
    return WriteRaw(image, file, entry);
}

bool BuildHeader(const CImage* image, CMemBlock* record)
{
    SImageHeader h;
    h.bytesPerUnit = image->BytesPerUnit();
    h.unitsPerRow = image->UnitsPerRow();
    h.bytesPerRow = image->BytesPerRow();
    h.totalRows = image->TotalRows();
    h.originX = image->LogicalOrigin().x;
    h.originY = image->LogicalOrigin().y;
    const CiRect& a = image->ActiveArea();
    h.activeTop = a.top;
    h.activeLeft = a.left;
    h.activeBottom = a.bottom;
    h.activeRight = a.right;
    // The record must already have room for the full header; nothing here checks its size.
    ImageHeaderEncode_(h, reinterpret_cast<uint8_t*>(record->Get()));
    return true;
}

// The stored shape and origin; the resize makes the whole image active. A resource's shape that its
// data entry cannot fill is refused here, before any pixel memory of that size is asked for.
bool ApplyHeader(CImage* image, const CMemBlock* record)
{
    if (!record)
        return Fail(image, kErrInvalidFormat);
    SImageHeader h;
    if (const int32_t r
        = ImageHeaderDecode_(reinterpret_cast<const uint8_t*>(record->Get()), record->Size(), h);
        r != kErrNone)
        return Fail(image, r);
    // Without a file, or outside the resource environment, the length test is skipped and the
    // decoded shape is used as it is.
    if (CCmFile* file = image->SpoolF(); file && InResourceEnv(image)) {
        const uint32_t length = file->EntrySize(image->SpoolFRef().DataR());
        if (const int32_t r = ImageEntryFits_(h, length); r != kErrNone)
            return Fail(image, r);
    }
    if (!image->Resize(h.unitsPerRow, h.totalRows, h.bytesPerRow, {.lazy = true}))
        return false;
    image->SetLogicalOrigin(C2iVector(h.originX, h.originY));
    return true;
}

} // namespace

bool CImage::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    // The cast is unchecked, so this procedure must be installed only on blocks that really are
    // CImage objects. What arg points to depends on the message: a memory block for the two header
    // messages, a 32-bit count for the size.
    CImage* image = static_cast<CImage*>(block);
    if (!image)
        return false;
    switch (message) {
    case kStRead:
        return ReadData(image);
    case kStWrite:
        return WriteData(image);
    case kStReadPost:
    case kStWritePre:
    case kStWritePost:
        return false;
    case kStApplyPersistency:
        return ApplyHeader(image, static_cast<const CMemBlock*>(arg));
    case kStBuildPersistency:
        return BuildHeader(image, static_cast<CMemBlock*>(arg));
    case kStPersistencySize:
        return image->SpPersistency_(static_cast<uint32_t*>(arg));
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

// The size is the same for every image. ImageHeaderDecode_ accepts only records of exactly
// kImageHeaderBytes, so a record made with this size must agree with that constant.
bool CImage::SpPersistency_(uint32_t* size)
{
    *size = kPersistencySize;
    return true;
}
