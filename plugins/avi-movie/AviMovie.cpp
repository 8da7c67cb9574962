// The AVI movie plug-in: three formats of one container, Motion JPEG at two qualities and
// uncompressed frames. The options block of a movie record holds one 32-bit quality word.
#include "application/plugins/abi/QVPluginABI.h"
#include "plugins/avi-movie/AviWriter.h"
#include "plugins/avi-movie/FrameRate.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct SFormat {
    const char* name;
    CAviWriter::ECodec codec;
    int32_t quality;
    const char* settings;
};

// In the order of their names, as the host sorts its table.
constexpr SFormat kFormats[] = {
    {"AVI Motion JPEG", CAviWriter::ECodec::motionJpeg, 90, "Motion JPEG, quality 90"},
    {"AVI Motion JPEG (draft)", CAviWriter::ECodec::motionJpeg, 50, "Motion JPEG, quality 50"},
    {"AVI uncompressed", CAviWriter::ECodec::uncompressed, 0, "Uncompressed, 24-bit RGB"},
};
constexpr int32_t kFormatCount = int32_t(sizeof kFormats / sizeof kFormats[0]);
constexpr const char* kExtension = ".avi";
constexpr int32_t kOptionSize = int32_t(sizeof(int32_t));
// Larger frames than the container's 32-bit chunk sizes can hold uncompressed are refused.
constexpr int32_t kLargestSide = 16384;

// The host callbacks this plug-in uses.
constexpr int32_t kSlotAllocate = 17;
constexpr int32_t kSlotFree = 18;
constexpr int32_t kSlotFormatEntry = 306;
using AllocateMemory = int32_t (*)(void** block, int32_t size);
using FreeMemory = int32_t (*)(void* block);
using GetFormatEntry = int32_t (*)(QVFormatItem* entry, int32_t index);

// One movie is written at a time: the host loads a kind for one operation.
void* self = nullptr;
std::unique_ptr<CAviWriter> writer;
bool cancelled = false;

template<size_t N> void Copy(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

template<typename T> T Slot(const QVHostCallbacks* callbacks, int32_t slot)
{
    return callbacks ? reinterpret_cast<T>(callbacks->slot[slot]) : nullptr;
}

// This plug-in's own index of the format the record names by the host's table index: through the
// host's table when the block offers it, else the host index itself (this plug-in's names sort
// first among themselves). -1 when the entry is not this plug-in's.
int32_t OwnFormat(const QVHostCallbacks* callbacks, const QVIOHeader& header)
{
    int32_t own = header.formatIndex;
    if (const auto entry = Slot<GetFormatEntry>(callbacks, kSlotFormatEntry)) {
        QVFormatItem item = {};
        if (entry(&item, header.formatIndex) != QV_RESULT_OK)
            return -1;
        if (item.handle == self)
            own = item.index;
        else if (item.secondHandle == self)
            own = item.secondIndex;
        else
            return -1;
    }
    return own >= 0 && own < kFormatCount ? own : -1;
}

// The options block holds the chosen format's quality; a block of another size (another plug-in's)
// is given back and replaced. A host that cannot allocate gets none: the format's quality holds.
int32_t StoreOptions(const QVHostCallbacks* callbacks, QVIOHeader& header, const SFormat& format)
{
    if (!header.optionData || header.optionSize != kOptionSize) {
        const auto allocate = Slot<AllocateMemory>(callbacks, kSlotAllocate);
        if (!allocate)
            return QV_RESULT_OK;
        if (header.optionData)
            if (const auto release = Slot<FreeMemory>(callbacks, kSlotFree))
                release(header.optionData);
        header.optionData = nullptr;
        header.optionSize = 0;
        void* block = nullptr;
        if (allocate(&block, kOptionSize) != QV_RESULT_OK || !block)
            return QV_RESULT_MEMORY;
        header.optionData = block;
        header.optionSize = kOptionSize;
    }
    std::memcpy(header.optionData, &format.quality, sizeof format.quality);
    return QV_RESULT_OK;
}

int32_t Quality(const QVIOHeader& header, const SFormat& format)
{
    int32_t quality = format.quality;
    if (header.optionData && header.optionSize == kOptionSize)
        std::memcpy(&quality, header.optionData, sizeof quality);
    return quality >= 1 && quality <= 100 ? quality : format.quality;
}

int32_t ReportProgress(const QVHostCallbacks* callbacks, const QVMovieRecord& movie)
{
    const auto progress = Slot<QVProgressCallback>(callbacks, QV_SLOT_PROGRESS);
    if (progress && progress(nullptr, movie.movieFrame + 1, movie.duration > 0 ? movie.duration : 0) != 0)
        cancelled = true;
    return cancelled ? QV_RESULT_CANCELLED : QV_RESULT_OK;
}

int32_t Start(const QVHostCallbacks* callbacks, QVMovieRecord& movie)
{
    writer.reset();
    cancelled = false;
    const int32_t own = OwnFormat(callbacks, movie.image.header);
    if (own < 0)
        return QV_RESULT_UNKNOWN_OBJECT;
    const QVImageExportRecord& image = movie.image;
    if (image.width < 1 || image.height < 1 || image.width > kLargestSide || image.height > kLargestSide)
        return QV_RESULT_BAD_SIZE;
    int32_t numerator = 0;
    int32_t denominator = 0;
    if (!MovieFrameRate(movie.frameRate, numerator, denominator))
        return QV_RESULT_BAD_SIZE;
    if (!std::memchr(image.header.path, 0, sizeof image.header.path) || !image.header.path[0])
        return QV_RESULT_DAMAGED_MEDIA;
    const SFormat& format = kFormats[own];
    auto made = std::make_unique<CAviWriter>();
    const int32_t r = made->Open(image.header.path, image.width, image.height, {numerator, denominator},
        format.codec, Quality(image.header, format));
    if (r == QV_RESULT_OK)
        writer = std::move(made);
    return r;
}

int32_t Write(const QVHostCallbacks* callbacks, QVMovieRecord& movie)
{
    if (!writer)
        return QV_RESULT_STATUS;
    if (cancelled)
        return QV_RESULT_CANCELLED;
    const QVImageExportRecord& image = movie.image;
    if (image.width != writer->Width() || image.height != writer->Height())
        return QV_RESULT_BAD_SIZE;
    // The block is the whole frame.
    if (image.firstRow != 0 || image.rows != image.height || movie.movieFrame < 0)
        return QV_RESULT_INDEX_RANGE;
    if (!image.pixels)
        return QV_RESULT_NULL_POINTER;
    const int32_t bytesPerRow = image.bytesPerRow ? image.bytesPerRow : image.width * 4;
    if (bytesPerRow < image.width * 4)
        return QV_RESULT_BAD_SIZE;
    const int32_t r
        = writer->WriteFrame(static_cast<const uint8_t*>(image.pixels), bytesPerRow, movie.movieFrame);
    return r != QV_RESULT_OK ? r : ReportProgress(callbacks, movie);
}

int32_t Finish()
{
    if (!writer)
        return QV_RESULT_STATUS;
    const int32_t r = writer->Finish();
    writer.reset();
    return r;
}

int32_t Entry(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    if (selector == QV_SEL_CLOSE) {
        // A movie never finished leaves no file behind.
        writer.reset();
        return QV_RESULT_OK;
    }
    if (!record)
        return QV_RESULT_NULL_POINTER;
    auto& header = *static_cast<QVIOHeader*>(record);
    switch (selector) {
    case QV_SEL_OPEN: {
        auto& info = *static_cast<QVPluginInfo*>(record);
        const uint32_t version[4] = {1, 2, 0, 0};
        const uint32_t minHost[4] = {5, 5, 0, 0};
        std::memcpy(info.version, version, sizeof version);
        std::memcpy(info.minHost, minHost, sizeof minHost);
        self = info.handle;
        return QV_RESULT_OK;
    }
    case QV_SEL_FORMAT_COUNT:
        header.formatIndex = kFormatCount;
        return QV_RESULT_OK;
    case QV_SEL_FORMAT_INFO:
        if (header.formatIndex < 0 || header.formatIndex >= kFormatCount)
            return QV_RESULT_INDEX_RANGE;
        Copy(header.text1, kFormats[header.formatIndex].name);
        Copy(header.text2, kFormats[header.formatIndex].name);
        Copy(header.text3, kExtension);
        return QV_RESULT_OK;
    case QV_SEL_PLUGIN_NAME:
        Copy(header.text1, "AVI Movie");
        return QV_RESULT_OK;
    case QV_SEL_MOVIE_OPTIONS:
        // The formats carry the choices: there is no dialog.
        return QV_RESULT_OK;
    case QV_SEL_MOVIE_PATTERN: {
        const int32_t own = OwnFormat(callbacks, header);
        if (own < 0)
            return QV_RESULT_UNKNOWN_OBJECT;
        Copy(header.text3, kExtension);
        Copy(header.text4, kFormats[own].settings);
        return StoreOptions(callbacks, header, kFormats[own]);
    }
    case QV_SEL_START:
        return Start(callbacks, *static_cast<QVMovieRecord*>(record));
    case QV_SEL_WRITE:
        return Write(callbacks, *static_cast<QVMovieRecord*>(record));
    case QV_SEL_FINISH:
        return Finish();
    default:
        return QV_RESULT_NO;
    }
}

} // namespace

extern "C" QV_PLUGIN_EXPORT int32_t QVMOVIEPLUGINENTRY(
    int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    try {
        return Entry(selector, callbacks, record);
    } catch (const std::bad_alloc&) {
        return QV_RESULT_MEMORY;
    }
}
