// The AVI movie plug-in: three formats of one container, Motion JPEG at two qualities and
// uncompressed frames. The options block of a movie record holds one 32-bit quality word.
#include "application/plugins/abi/QVPluginABI.h"
#include "plugins/avi-movie/AviWriter.h"
#include "plugins/avi-movie/FrameRate.h"
#include "plugins/common/PluginBasics.h"

#include <cstring>
#include <memory>

namespace {

struct SFormat {
    const char* name;
    const char* extension;
    CAviWriter::ECodec codec;
    int32_t quality;
    const char* settings;
};

// In the order of their names, as the host sorts its table.
constexpr SFormat kFormats[] = {
    {"AVI Motion JPEG", ".avi", CAviWriter::ECodec::motionJpeg, 90, "Motion JPEG, quality 90"},
    {"AVI Motion JPEG (draft)", ".avi", CAviWriter::ECodec::motionJpeg, 50, "Motion JPEG, quality 50"},
    {"AVI uncompressed", ".avi", CAviWriter::ECodec::uncompressed, 0, "Uncompressed, 24-bit RGB"},
};
constexpr int32_t kFormatCount = int32_t(sizeof kFormats / sizeof kFormats[0]);
constexpr int32_t kOptionSize = int32_t(sizeof(int32_t));
// Larger frames than the container's 32-bit chunk sizes can hold uncompressed are refused.
constexpr int32_t kLargestSide = 16384;

// The host callbacks this plug-in uses.
constexpr int32_t kSlotAllocate = 17;
constexpr int32_t kSlotFree = 18;
using AllocateMemory = int32_t (*)(void** block, int32_t size);
using FreeMemory = int32_t (*)(void* block);
using qvplugin::Slot;

// One movie is written at a time: the host loads a kind for one operation.
void* self = nullptr;
std::unique_ptr<CAviWriter> writer;
bool cancelled = false;

int32_t OwnFormat(const QVHostCallbacks* callbacks, const QVIOHeader& header)
{
    return qvplugin::OwnFormat(callbacks, header, self, kFormatCount);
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

int32_t Answer(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    int32_t result = QV_RESULT_OK;
    if (qvplugin::AnswerDescription("AVI Movie", kFormats, selector, record, self, result))
        return result;
    auto& header = *static_cast<QVIOHeader*>(record);
    switch (selector) {
    case QV_SEL_MOVIE_OPTIONS:
        // The formats carry the choices: there is no dialog.
        return QV_RESULT_OK;
    case QV_SEL_MOVIE_PATTERN: {
        const int32_t own = OwnFormat(callbacks, header);
        if (own < 0)
            return QV_RESULT_UNKNOWN_OBJECT;
        qvplugin::CopyText(header.text3, kFormats[own].extension);
        qvplugin::CopyText(header.text4, kFormats[own].settings);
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
    // A movie never finished leaves no file behind.
    return qvplugin::GuardedEntry(
        selector, record, [] { writer.reset(); }, [&] { return Answer(selector, callbacks, record); });
}
