/*
 * Converts between image rows of 32-bit pixels and the separate 8-bit planes of a Photoshop file,
 * one band of rows at a time. Saving runs from SaveImage through AskFile, which sets the object's
 * file, to WriteImage, which writes either directly or by way of a temporary file. ReadImage
 * checks the header and the plane sizes first, and only then creates the image and fills it. Both
 * directions work through the same kind of band buffers, one per plane.
 */
#include "application/files/PhShopExchange.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"

#include "application/files/DeleteGuard.h"
#include "application/files/FileBytes.h"
#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/files/PhShopFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>

namespace {

constexpr char kPsdFilter[] = "Photoshop (*.psd)\0*.psd\0";
// These limits apply to reading. They keep a band buffer at 30000 * 32 = 960000 bytes or less, so
// its size fits 32 bits.
constexpr uint32_t kMaxSide = 30000;
constexpr uint16_t kMaxChannels = 32;

// Four band buffers of width x 32 bytes; false when any cannot be had.
bool BandBuffers(CMemBlock* (&planes)[4], uint32_t width)
{
    // The blocks are stored straight into the caller's array, whose guards already exist, so
    // blocks made before a failure are released by the caller's return.
    for (CMemBlock*& p : planes) {
        if (PoolCreate(p, size_t(width) * CPhShopExchange::kBandRows, CMemPool::Data()) != kErrNone
            || !p->IsValid())
            return false;
    }
    return true;
}

// Writes every band of the image into a file made by CPhShopFile::Create.
int32_t WritePlanes(CPhShopFile& file, CImage* image, bool alpha)
{
    const uint32_t width = image->UnitsPerRow();
    const uint32_t height = image->TotalRows();
    CMemBlock* planes[4] = {};
    CDeleteGuard<CMemBlock> g0(planes[0]), g1(planes[1]), g2(planes[2]), g3(planes[3]);
    if (!BandBuffers(planes, width))
        return kErrMemory;
    const CiRect all = image->TotalArea();
    const CImNavigator nav(image, &all);
    if (!nav.IsValid())
        return kErrMemory;
    const uint32_t channels = alpha ? 4 : 3;
    for (uint32_t first = 0; first < height; first += CPhShopExchange::kBandRows) {
        // The last band may be shorter: 70 rows are written as 32, 32 and 6.
        const uint32_t rows = std::min<uint32_t>(CPhShopExchange::kBandRows, height - first);
        for (uint32_t y = 0; y < rows; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(nav.Row(first + y));
            for (uint32_t x = 0; x < width; ++x) {
                // Rows lie in the buffer without padding and the index restarts with each band,
                // which is the layout WriteRows expects.
                const size_t at = size_t(y) * width + x;
                // A pixel holds alpha, red, green and blue from the top byte down: 0x80FF4020 puts
                // FF, 40 and 20 into planes 0 to 2 and 80 into plane 3. Plane 3 is filled in any
                // case but written only with alpha.
                planes[0]->Get()[at] = char(in[x] >> 16);
                planes[1]->Get()[at] = char(in[x] >> 8);
                planes[2]->Get()[at] = char(in[x]);
                planes[3]->Get()[at] = char(in[x] >> 24);
            }
        }
        for (uint32_t c = 0; c < channels; ++c)
            if (file.WriteRows(first, c, rows, reinterpret_cast<const uint8_t*>(planes[c]->Get()))
                != kErrNone)
                return kErrDamagedMedia;
    }
    return kErrNone;
}

// A new file at spec holding the image; on failure nothing is left at spec.
int32_t WriteNew(const CFileSp& spec, CImage* image, bool alpha)
{
    CPhShopFile* file = nullptr;
    CDeleteGuard<CPhShopFile> guard(file);
    if (PoolCreate(file, spec) != kErrNone || !file->IsValid())
        return kErrMemory;
    const uint16_t channels = alpha ? 4 : 3;
    // A failure here returns without Delete. Create removes a file it began itself, and when it
    // refuses because spec already exists, deleting would destroy that earlier file.
    if (const int32_t code
        = file->Create(nullptr, 0, channels, image->TotalRows(), image->UnitsPerRow(), 8, 3))
        return code;
    int32_t code = WritePlanes(*file, image, alpha);
    // The file is closed even after a failed write, since it is deleted next. The result of Close
    // counts only when the planes were written, so the first error is the one returned.
    const int32_t closed = file->Close();
    if (code == kErrNone)
        code = closed;
    if (code != kErrNone)
        static_cast<void>(file->Delete());
    return code;
}

} // namespace

CPhShopExchange::CPhShopExchange(const CFileSp& spec)
    : m_spec(spec)
{
}

uint8_t CPhShopExchange::SaveImage(CImage* image)
{
    bool replace = false;
    const int32_t asked = AskFile(replace);
    if (asked == kErrCancelled)
        return 1;
    if (asked != kErrNone)
        return uint8_t(asked);
    return uint8_t(WriteImage(image, replace, false));
}

int32_t CPhShopExchange::AskFile(bool& replace)
{
    replace = false;
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotPsdExport);
    SFileDialogRequest request;
    request.save = true;
    request.filter = kPsdFilter;
    request.initialName = "untitled.psd";
    request.startFolder = &start;
    CFileSp chosen;
    // Cancelling or a failed dialog returns before m_spec is touched, so the object keeps its
    // earlier file.
    if (const int32_t code = RunFileDialog(request, chosen))
        return code;
    m_spec = chosen;
    replace = CFile(chosen).Exists() == kErrNone;
    // A folder that cannot be kept does not stop the export.
    static_cast<void>(CPersisFile::RememberFolder(CPersisFile::kSlotPsdExport, chosen));
    return kErrNone;
}

int32_t CPhShopExchange::WriteImage(CImage* image, bool replace, bool alpha)
{
    if (!image || !image->IsValid() || image->UnitsPerRow() == 0 || image->TotalRows() == 0)
        return kErrParam;
    // A file that has vanished since the dialog needs no exchange and is simply created. One that
    // has appeared since, with replace false, is refused by Create.
    if (!replace || CFile(m_spec).Exists() != kErrNone)
        return WriteNew(m_spec, image, alpha);
    // Replacing: the new file is completed beside the old one before the two change places.
    CFileSp scratch;
    if (const int32_t code = CFileSp::MakeTemporarySpecSimilarTo(m_spec, scratch))
        return code;
    int32_t code = WriteNew(scratch, image, alpha);
    if (code == kErrNone)
        code = CFile::Exchange(scratch, m_spec);
    // After a successful exchange scratch names the old file, and after a failed one it still
    // names the new file, so this one deletion serves both outcomes.
    static_cast<void>(CFile(scratch).Delete());
    return code;
}

int32_t CPhShopExchange::ReadImage(CImage*& image)
{
    CPhShopFile file(m_spec);
    if (!file.IsValid())
        return kErrMemory;
    if (file.Open(CFile::kPermRead) != kErrNone)
        return kErrDamagedMedia;
    uint32_t signature = 0;
    uint16_t version = 0;
    uint16_t mode = 0;
    uint16_t channels = 0;
    uint16_t depth = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (const int32_t code = file.Signature(signature))
        return code;
    if (signature != FourCharCode("8BPS"))
        return kErrInvalidFormat;
    if (file.Version(version) != kErrNone || version != 1)
        return kErrVersion;
    // Each getter stands before the tests of its value, so the order of the terms matters. Mode 1
    // is grey, 2 uses a colour table and 3 is RGB, which needs at least three channels.
    if (file.ColorMode(mode) != kErrNone || mode < 1 || mode > 3 || file.Channels(channels) != kErrNone
        || channels == 0 || channels == 2 || channels > kMaxChannels || (mode == 3 && channels < 3)
        || file.Depth(depth) != kErrNone || depth != 8 || file.Rows(rows) != kErrNone
        || file.Columns(columns) != kErrNone || rows < 1 || rows > kMaxSide || columns < 1
        || columns > kMaxSide)
        return kErrInvalidFormat;
    uint8_t table[CPhShopFile::kColorTableBytes] = {};
    if (mode == 2 && file.ReadColorTable(table) != kErrNone)
        return kErrInvalidFormat;
    // Further channels are ignored: an RGB file with 5 channels yields 4 planes, the fourth taken
    // as alpha, and a grey file with 3 yields one.
    const uint32_t used = mode == 3 ? (channels >= 4 ? 4 : 3) : 1;
    // Done before the image is made, so a truncated file is refused without allocating for it.
    if (const int32_t code = file.CheckPlanes(used); code != kErrNone)
        return code == kErrMemory ? code : kErrInvalidFormat;
    CSpoolEnv* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return kErrMemory;
    CImage* made = nullptr;
    CDeleteGuard<CImage> imageGuard(made);
    if (PoolCreate(made, CImCreation(spool, columns, rows), CImParms()) != kErrNone || !made->IsValid())
        return kErrMemory;
    CMemBlock* planes[4] = {};
    CDeleteGuard<CMemBlock> g0(planes[0]), g1(planes[1]), g2(planes[2]), g3(planes[3]);
    if (!BandBuffers(planes, columns))
        return kErrMemory;
    const uint32_t bandBytes = columns * uint32_t(kBandRows);
    {
        const CiRect all = made->TotalArea();
        const CImNavigator nav(made, &all, {.changed = true});
        if (!nav.IsValid())
            return kErrMemory;
        for (uint32_t first = 0; first < rows; first += kBandRows) {
            const uint32_t n = std::min<uint32_t>(kBandRows, rows - first);
            for (uint32_t c = 0; c < used; ++c)
                if (file.ReadRows(first, c, n, reinterpret_cast<uint8_t*>(planes[c]->Get()), bandBytes)
                    != kErrNone)
                    return kErrInvalidFormat;
            for (uint32_t y = 0; y < n; ++y) {
                auto* out = reinterpret_cast<uint32_t*>(nav.Row(first + y));
                for (uint32_t x = 0; x < columns; ++x) {
                    const size_t at = size_t(y) * columns + x;
                    // The cast to uint8_t matters where char is signed: a sample of FF would
                    // otherwise widen to 0xFFFFFFFF and spill into the other colours.
                    const uint32_t s0 = uint8_t(planes[0]->Get()[at]);
                    if (mode == 1) {
                        // The factor copies the grey value into all three colours: 7F becomes
                        // 0xFF7F7F7F.
                        out[x] = 0xFF000000u + s0 * 0x010101u;
                    } else if (mode == 2) {
                        // The table holds all reds, then all greens, then all blues, so index 5
                        // takes entries 5, 261 and 517.
                        out[x] = 0xFF000000u | uint32_t(table[s0]) << 16 | uint32_t(table[256 + s0]) << 8
                            | table[512 + s0];
                    } else {
                        const uint32_t a = used == 4 ? uint8_t(planes[3]->Get()[at]) : 0xFFu;
                        out[x] = a << 24 | s0 << 16 | uint32_t(uint8_t(planes[1]->Get()[at])) << 8
                            | uint8_t(planes[2]->Get()[at]);
                    }
                }
            }
        }
    }
    // Ownership passes to the caller only here. Every earlier return lets the guard delete the
    // image and leaves the caller's pointer unchanged.
    imageGuard.SetOwns(false);
    image = made;
    return kErrNone;
}
