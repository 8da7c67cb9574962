#include "tests/application/bundledplugins/BundledPlugins.h"

#include "platform/PosixFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace bundled {

namespace {

int32_t Allocate(void** block, int32_t size)
{
    if (!block || size < 0)
        return QV_RESULT_NULL_POINTER;
    *block = std::calloc(1, size_t(size) + 1);
    ++Host().allocations;
    return *block ? QV_RESULT_OK : QV_RESULT_MEMORY;
}

int32_t Free(void* block)
{
    std::free(block);
    ++Host().frees;
    return QV_RESULT_OK;
}

int32_t Progress(const char*, int32_t done, int32_t total)
{
    SHostState& h = Host();
    ++h.progressCalls;
    h.lastDone = done;
    h.lastTotal = total;
    return h.cancelFromCall && h.progressCalls >= h.cancelFromCall ? 24 : 0;
}

int32_t FormatEntry(QVFormatItem* entry, int32_t index)
{
    if (!entry)
        return QV_RESULT_NULL_POINTER;
    if (index < 0 || size_t(index) >= Host().formats.size())
        return QV_RESULT_NOT_FOUND;
    *entry = Host().formats[size_t(index)];
    return QV_RESULT_OK;
}

} // namespace

SHostState& Host()
{
    static SHostState state;
    return state;
}

CPluginLibrary::CPluginLibrary(const char* file, const char* entryName)
{
    Host() = SHostState();
    callbacks.slot[17] = reinterpret_cast<QVHostCallback>(&Allocate);
    callbacks.slot[18] = reinterpret_cast<QVHostCallback>(&Free);
    callbacks.slot[QV_SLOT_PROGRESS] = reinterpret_cast<QVHostCallback>(&Progress);
    callbacks.slot[306] = reinterpret_cast<QVHostCallback>(&FormatEntry);
    const std::string path = std::string(T55_PROGRAM_PLUGIN_DIR) + "/" + file;
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        return;
    m_entry = reinterpret_cast<QVPluginEntry>(dlsym(m_library, entryName));
    info.handle = Self();
    if (m_entry && m_entry(QV_SEL_OPEN, &callbacks, &info) != QV_RESULT_OK)
        m_entry = nullptr;
}

CPluginLibrary::~CPluginLibrary()
{
    if (m_entry)
        m_entry(QV_SEL_CLOSE, &callbacks, nullptr);
    if (m_library)
        dlclose(m_library);
}

void CPluginLibrary::EnterFormats(int32_t count)
{
    Host().formats.clear();
    for (int32_t i = 0; i < count; ++i) {
        QVFormatItem item = {};
        item.handle = Self();
        item.index = i;
        Host().formats.push_back(item);
    }
}

QVMovieRecord MovieRecord(int32_t format, int32_t width, int32_t height, float rate, const std::string& path)
{
    QVMovieRecord r = {};
    r.image.header.formatIndex = format;
    std::snprintf(r.image.header.path, sizeof r.image.header.path, "%s", path.c_str());
    r.image.resolution = 72.0f;
    r.image.bitsPerPixel = 32;
    r.image.width = width;
    r.image.height = height;
    r.image.bytesPerRow = width * 4;
    r.image.rows = height;
    r.frameRate = rate;
    r.duration = 10;
    return r;
}

std::vector<uint32_t> Pattern(int32_t width, int32_t height, int32_t frame)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto r = uint32_t(128 + 100 * std::sin((x + 6.0 * frame) / 23.0));
            const auto g = uint32_t(128 + 100 * std::cos((y + 4.0 * frame) / 17.0));
            const auto b = uint32_t(255.0 * (x + y) / (width + height));
            const uint32_t marks = uint32_t(x * 7 + y) & 0xFFu;
            pixels[size_t(y) * size_t(width) + size_t(x)] = marks << 24 | r << 16 | g << 8 | b;
        }
    return pixels;
}

std::vector<uint8_t> Rgb(const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out;
    out.reserve(argb.size() * 3);
    for (uint32_t p : argb) {
        out.push_back(uint8_t(p >> 16));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p));
    }
    return out;
}

SDecodedMovie DecodeMovie(const std::string& path)
{
    SDecodedMovie movie;
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return movie;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
        ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
        : -1;
    const AVCodec* codec
        = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    if (codec) {
        AVStream* stream = format->streams[index];
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, stream->codecpar);
        decoder->pkt_timebase = stream->time_base;
        movie.opened = avcodec_open2(decoder, codec, nullptr) >= 0;
        movie.codec = codec->name;
        movie.width = stream->codecpar->width;
        movie.height = stream->codecpar->height;
        movie.rateNum = stream->avg_frame_rate.num;
        movie.rateDen = stream->avg_frame_rate.den;
        const AVRational frames = av_inv_q(stream->avg_frame_rate);
        auto take = [&]() {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                const int64_t ts = frame->best_effort_timestamp;
                movie.pts.push_back(av_rescale_q(ts, stream->time_base, frames));
                scaler
                    = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                        frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
                std::vector<uint8_t> rgb(size_t(frame->width) * size_t(frame->height) * 3);
                uint8_t* const target[4] = {rgb.data(), nullptr, nullptr, nullptr};
                const int stride[4] = {frame->width * 3, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
                movie.frames.push_back(std::move(rgb));
                av_frame_unref(frame);
            }
        };
        while (movie.opened && av_read_frame(format, packet) >= 0) {
            // The container's empty chunks stand for skipped frames.
            if (packet->stream_index == index && packet->size > 0
                && avcodec_send_packet(decoder, packet) >= 0)
                take();
            av_packet_unref(packet);
        }
        if (movie.opened && avcodec_send_packet(decoder, nullptr) >= 0)
            take();
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return movie;
}

CTempFolder::CTempFolder()
{
    std::string pattern = px::TempFolder() + "/t55ownplugXXXXXX";
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

CTempFolder::~CTempFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace bundled
