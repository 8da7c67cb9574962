/*
 * Moves an 8-bit image's pixels and shape between memory and the spool's file. The storage
 * procedure takes the spool's messages: pixel messages become a raw read or write of one file
 * entry, and persistency messages build or apply a header record through the two coding functions.
 * A restored grid needs its shape from the record before its pixels are read, because the read is
 * bounded by the grid's current size. The palette is in neither part.
 */
#include "application/terrain/image8/Image8Storage.h"

#include "application/terrain/image8/Image8.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/SgCreation.h"

#include <cstring>

namespace {

// Kept as bytes rather than words, so the tags are copied and compared without regard to byte
// order.
constexpr uint8_t kTagImge[4] = {'i', 'm', 'g', 'e'};
constexpr uint8_t kTagIv08[4] = {'i', 'v', '0', '8'};

// Goes through memcpy, so out need not be aligned; GetWord is the exact reverse.
void PutWord(uint8_t* out, uint32_t v)
{
    v = PelixByteFlip_(v);
    std::memcpy(out, &v, 4);
}

uint32_t GetWord(const uint8_t* in)
{
    uint32_t v;
    std::memcpy(&v, in, 4);
    return PelixByteFlip_(v);
}

} // namespace

void Image8HeaderEncode_(const SImageHeader& h, uint8_t* out)
{
    // Clearing first gives the tail its zeros: the tags fill bytes 0 to 7 and the ten words bytes
    // 8 to 47, which leaves 48 to 79.
    std::memset(out, 0, CImage8::kPersistencySize);
    std::memcpy(out, kTagImge, 4);
    std::memcpy(out + 4, kTagIv08, 4);
    // This order fixes the offsets the decoder reads: word i lies at 8 + 4 * i, so activeTop, word
    // 6, is at 32.
    const uint32_t words[10] = {h.bytesPerUnit, h.unitsPerRow, h.bytesPerRow, h.totalRows,
        uint32_t(h.originX), uint32_t(h.originY), uint32_t(h.activeTop), uint32_t(h.activeLeft),
        uint32_t(h.activeBottom), uint32_t(h.activeRight)};
    for (size_t i = 0; i < 10; ++i)
        PutWord(out + 8 + 4 * i, words[i]);
}

int32_t Image8HeaderDecode_(const uint8_t* in, size_t size, SImageHeader& header)
{
    // The size is tested before the tags, so a short record is not read past its end.
    if (!in || size != CImage8::kPersistencySize || std::memcmp(in, kTagImge, 4) != 0
        || std::memcmp(in + 4, kTagIv08, 4) != 0)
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
    // Zero row bytes pass and mean packed rows: at width 100, row bytes of 0, 100 or 104 pass and
    // 96 is refused. The signed cast makes 0x80000000 rows negative, so one test refuses both none
    // and too many.
    if (h.bytesPerUnit != 1 || h.unitsPerRow == 0 || (h.bytesPerRow != 0 && h.bytesPerRow < h.unitsPerRow)
        || int32_t(h.totalRows) <= 0)
        return kErrParam;
    // A grid the spool cannot size (or whose sides do not fit a rectangle) is as impossible.
    uint32_t bytes = 0;
    if (CSgCreation::ShapeSize(1, h.unitsPerRow, h.totalRows, h.bytesPerRow, bytes) != kErrNone)
        return kErrParam;
    header = h;
    return kErrNone;
}

// The image's storage procedure ----------------------------------------------------------------------

namespace {

bool Fail(CImage8* image, int32_t code)
{
    image->SetSmResult(code);
    return false;
}

} // namespace

bool CImage8::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    CImage8* image = static_cast<CImage8*>(block);
    if (!image)
        return false;
    switch (message) {
    case kStRead:
        return image->SpRead();
    case kStWrite:
        return image->SpWrite();
    case kStReadPost:
    case kStWritePre:
    case kStWritePost:
        return false;
    // The type behind arg depends on the message: a CMemBlock for the two record messages, a
    // uint32_t to fill in for the size.
    case kStApplyPersistency:
        return image->SpRestore_(static_cast<const CMemBlock*>(arg));
    case kStBuildPersistency:
        return image->SpPreserve_(static_cast<CMemBlock*>(arg));
    case kStPersistencySize:
        *static_cast<uint32_t*>(arg) = kPersistencySize;
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

bool CImage8::SpRead()
{
    CCmFile* f = SpoolF();
    if (!f || !IsAllocated())
        return Fail(this, kErrStatus);
    const uint32_t entry = SpoolFRef().DataR();
    const uint32_t length = f->EntrySize(entry);
    // An empty entry counts as success and leaves the pixels alone; SpWrite makes such an entry
    // for a grid of no bytes.
    if (length == 0)
        return true;
    int32_t r = kErrNone;
    // Bounds the read by the grid: with 100 bytes of grid and an entry of 120, only the first 100
    // come in.
    if (Size() < length) {
        if (Size() != 0)
            r = f->ReadEntryPartial(entry, Get(), 0, Size());
    } else {
        r = f->ReadEntry(entry, Get());
    }
    SetSmResult(r);
    return r == kErrNone;
}

bool CImage8::SpWrite()
{
    CCmFile* f = SpoolF();
    if (!f || !IsAllocated())
        return Fail(this, kErrStatus);
    const uint32_t entry = SpoolFRef().DataR();
    // The entry is sized before the bytes go out; SpRead later takes its length from that size.
    int32_t r = f->AllocateEntry(entry, Size());
    if (r == kErrNone && Size() != 0)
        r = f->WriteEntry(entry, Get());
    SetSmResult(r);
    return r == kErrNone;
}

bool CImage8::SpPreserve_(CMemBlock* record)
{
    // Tested here because the encoder writes its 80 bytes without knowing the record's size.
    if (!record || record->Size() < kPersistencySize)
        return Fail(this, kErrParam);
    SImageHeader h;
    h.bytesPerUnit = BytesPerUnit();
    h.unitsPerRow = UnitsPerRow();
    h.bytesPerRow = BytesPerRow();
    h.totalRows = TotalRows();
    h.originX = LogicalOrigin().x;
    h.originY = LogicalOrigin().y;
    const CiRect& a = ActiveArea();
    h.activeTop = a.top;
    h.activeLeft = a.left;
    h.activeBottom = a.bottom;
    h.activeRight = a.right;
    Image8HeaderEncode_(h, reinterpret_cast<uint8_t*>(record->Get()));
    return true;
}

// The header is checked whole before anything changes: a refused one leaves shape, origin and area.
bool CImage8::SpRestore_(const CMemBlock* record)
{
    if (!record)
        return Fail(this, kErrInvalidFormat);
    SImageHeader h;
    if (const int32_t r
        = Image8HeaderDecode_(reinterpret_cast<const uint8_t*>(record->Get()), record->Size(), h);
        r != kErrNone)
        return Fail(this, r);
    // No Fail on this path: the grid has already set its own result.
    if (!Resize(h.unitsPerRow, h.totalRows, h.bytesPerRow, {.lazy = true}))
        return false;
    SetLogicalOrigin(C2iVector(h.originX, h.originY));
    // Has to follow Resize, which makes the whole grid active and would overwrite the stored area.
    SetActiveArea(CiRect(h.activeTop, h.activeLeft, h.activeBottom, h.activeRight));
    return true;
}
