// The image export plug-in: PNG through libpng and 24-bit BMP, written from row blocks that arrive
// from the top down. The render's alpha byte holds object marks, so no file keeps it.
#include "application/plugins/abi/QVPluginABI.h"
#include "plugins/common/PluginBasics.h"
#include "plugins/image-export/BmpRowWriter.h"
#include "plugins/image-export/PngRowWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct SFormat {
    const char* name;
    const char* extension;
};

// In the order of their names, as the host sorts its table.
constexpr SFormat kFormats[] = {{"BMP image", ".bmp"}, {"PNG image", ".png"}};
constexpr int32_t kFormatCount = int32_t(sizeof kFormats / sizeof kFormats[0]);
// Index of the BMP entry in kFormats. Start compares it with the index OwnFormat returns, so it
// has to follow any change in the table's order.
constexpr int32_t kBmp = 0;
constexpr int32_t kLargestSide = 65535;

// The image being written; the host runs one export at a time.
struct SExport {
    std::unique_ptr<CRowWriter> writer;
    std::FILE* file = nullptr;
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
    int32_t nextRow = 0;
    bool cancelled = false;

    // Covers every early return in Start and Finish: a file still open here is incomplete and is
    // deleted.
    ~SExport() { Abandon(); }
    // Closes the file and deletes it.
    void Abandon()
    {
        // The writer works on this FILE but does not own it, so it goes before the file is closed.
        writer.reset();
        if (file) {
            std::fclose(file);
            file = nullptr;
            std::remove(path.c_str());
        }
    }
};

void* self = nullptr;
std::unique_ptr<SExport> current;

int32_t OwnFormat(const QVHostCallbacks* callbacks, const QVIOHeader& header)
{
    return qvplugin::OwnFormat(callbacks, header, self, kFormatCount);
}

int32_t Start(const QVHostCallbacks* callbacks, const QVImageExportRecord& image)
{
    // A new start drops an unfinished export and its file, even if the new request is then
    // refused.
    current.reset();
    const int32_t own = OwnFormat(callbacks, image.header);
    if (own < 0)
        return QV_RESULT_UNKNOWN_OBJECT;
    if (image.width < 1 || image.height < 1 || image.width > kLargestSide || image.height > kLargestSide)
        return QV_RESULT_BAD_SIZE;
    // NaN would pass both comparisons, hence the isfinite test. The upper bound keeps
    // PixelsPerMetre in range: 1e6 dpi is about 39.4 million pixels per metre.
    if (!std::isfinite(image.resolution) || image.resolution <= 0.0f || image.resolution > 1e6f)
        return QV_RESULT_BAD_SIZE;
    // The path is used as a C string below, so its terminator must lie inside the array.
    if (!std::memchr(image.header.path, 0, sizeof image.header.path) || !image.header.path[0])
        return QV_RESULT_DAMAGED_MEDIA;
    auto made = std::make_unique<SExport>();
    made->path = image.header.path;
    made->width = image.width;
    made->height = image.height;
    // Opening truncates a file already at this path. From here on a failing return destroys made,
    // which closes and deletes the file.
    made->file = std::fopen(made->path.c_str(), "wb");
    if (!made->file)
        return QV_RESULT_DAMAGED_MEDIA;
    if (own == kBmp)
        made->writer = std::make_unique<CBmpRowWriter>();
    else
        made->writer = std::make_unique<CPngRowWriter>();
    const int32_t r = made->writer->Begin(made->file, image.width, image.height, image.resolution);
    if (r == QV_RESULT_OK)
        current = std::move(made);
    return r;
}

int32_t Write(const QVHostCallbacks* callbacks, const QVImageExportRecord& image)
{
    if (!current)
        return QV_RESULT_STATUS;
    SExport& e = *current;
    if (e.cancelled)
        return QV_RESULT_CANCELLED;
    if (image.width != e.width || image.height != e.height)
        return QV_RESULT_BAD_SIZE;
    // Blocks come in order, each within the picture.
    if (image.firstRow != e.nextRow || image.rows < 1 || image.rows > e.height - e.nextRow)
        return QV_RESULT_INDEX_RANGE;
    if (!image.pixels)
        return QV_RESULT_NULL_POINTER;
    // Zero means tightly packed rows. The largest width gives 65535 * 4 = 262140, well within
    // int32_t. A multiple of four keeps every row as well aligned for uint32_t as the first.
    const int32_t bytesPerRow = image.bytesPerRow ? image.bytesPerRow : image.width * 4;
    if (bytesPerRow < image.width * 4 || bytesPerRow % 4 != 0)
        return QV_RESULT_BAD_SIZE;
    const auto* rows = static_cast<const uint8_t*>(image.pixels);
    for (int32_t y = 0; y < image.rows; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(rows + size_t(bytesPerRow) * size_t(y));
        // Rows before the failing one stay counted, and the export stays open until Finish or the
        // next Start drops it.
        if (const int32_t r = e.writer->WriteRow(row); r != QV_RESULT_OK)
            return r;
        ++e.nextRow;
    }
    const auto progress = qvplugin::Slot<QVProgressCallback>(callbacks, QV_SLOT_PROGRESS);
    // A non-zero answer cancels. The flag stays set, so later blocks are refused and Finish
    // reports the cancellation, even when this block was the last.
    if (progress && progress(nullptr, e.nextRow, e.height) != 0)
        e.cancelled = true;
    return e.cancelled ? QV_RESULT_CANCELLED : QV_RESULT_OK;
}

int32_t Finish()
{
    if (!current)
        return QV_RESULT_STATUS;
    // Taking the export out leaves current empty whatever the outcome, and each early return below
    // deletes the file through the destructor.
    std::unique_ptr<SExport> e = std::move(current);
    if (e->cancelled)
        return QV_RESULT_CANCELLED;
    if (e->nextRow != e->height)
        return QV_RESULT_INDEX_RANGE;
    if (const int32_t r = e->writer->End(); r != QV_RESULT_OK)
        return r;
    e->writer.reset();
    // Buffered bytes may reach the disk only now, so a failed close means a damaged file. With
    // file set to null the destructor no longer deletes it, hence the explicit remove.
    const bool closed = std::fclose(e->file) == 0;
    e->file = nullptr;
    if (!closed) {
        std::remove(e->path.c_str());
        return QV_RESULT_DAMAGED_MEDIA;
    }
    return QV_RESULT_OK;
}

int32_t Answer(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    int32_t result = QV_RESULT_OK;
    // Selectors that AnswerDescription handles end here, with their result in result; the switch
    // sees the rest.
    if (qvplugin::AnswerDescription("Image Export", kFormats, selector, record, self, result))
        return result;
    switch (selector) {
    case QV_SEL_START:
        return Start(callbacks, *static_cast<QVImageExportRecord*>(record));
    case QV_SEL_WRITE:
        return Write(callbacks, *static_cast<QVImageExportRecord*>(record));
    case QV_SEL_FINISH:
        return Finish();
    default:
        return QV_RESULT_NO;
    }
}

} // namespace

extern "C" QV_PLUGIN_EXPORT int32_t QVEXPORTIMAGEPLUGINENTRY(
    int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    // An export never finished leaves no file behind.
    return qvplugin::GuardedEntry(
        selector, record, [] { current.reset(); }, [&] { return Answer(selector, callbacks, record); });
}
