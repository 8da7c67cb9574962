// t55moviedecoder MOVIE: decodes the first video stream of MOVIE and writes to standard output
//   codec NAME WIDTH HEIGHT RATE_NUM RATE_DEN   once a decoder is found for the stream
//   opened                                      once it is open
//   frame PTS BYTES, a line feed, then BYTES bytes of RGB24 rows   for each decoded frame, PTS in frames
//   end                                         when the whole file was read
// A movie it cannot open or decode is reported on standard error; the exit status is 0 whenever the
// output ends with "end", so another status means the program itself failed.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Report(const char* path, const char* step, int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    std::fprintf(stderr, "t55moviedecoder: %s: %s: %s\n", path, step, text);
}

// Writes the frames the decoder has ready.
void TakeFrames(
    const char* path, AVCodecContext* decoder, AVFrame* frame, const AVStream* stream, SwsContext*& scaler)
{
    const AVRational frames = av_inv_q(stream->avg_frame_rate);
    int status = 0;
    while ((status = avcodec_receive_frame(decoder, frame)) >= 0) {
        const int64_t pts = av_rescale_q(frame->best_effort_timestamp, stream->time_base, frames);
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
            frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        std::vector<uint8_t> rgb(size_t(frame->width) * size_t(frame->height) * 3);
        uint8_t* const target[4] = {rgb.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {frame->width * 3, 0, 0, 0};
        const int rows = scaler
            ? sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride)
            : AVERROR(EINVAL);
        av_frame_unref(frame);
        if (rows < 0) {
            Report(path, "conversion to RGB", rows);
            continue;
        }
        std::printf("frame %lld %zu\n", static_cast<long long>(pts), rgb.size());
        std::fwrite(rgb.data(), 1, rgb.size(), stdout);
    }
    if (status != AVERROR(EAGAIN) && status != AVERROR_EOF)
        Report(path, "frame", status);
}

void Decode(const char* path)
{
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* format = nullptr;
    int status = avformat_open_input(&format, path, nullptr, nullptr);
    if (status < 0) {
        Report(path, "open", status);
        return;
    }
    status = avformat_find_stream_info(format, nullptr);
    const int index
        = status >= 0 ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : status;
    const AVCodec* codec
        = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    if (!codec) {
        Report(path, "video stream", index >= 0 ? AVERROR_DECODER_NOT_FOUND : index);
        avformat_close_input(&format);
        return;
    }
    AVStream* stream = format->streams[index];
    std::printf("codec %s %d %d %d %d\n", codec->name, stream->codecpar->width, stream->codecpar->height,
        stream->avg_frame_rate.num, stream->avg_frame_rate.den);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    status = decoder && packet && frame ? avcodec_parameters_to_context(decoder, stream->codecpar)
                                        : AVERROR(ENOMEM);
    if (status >= 0) {
        decoder->pkt_timebase = stream->time_base;
        status = avcodec_open2(decoder, codec, nullptr);
    }
    if (status < 0)
        Report(path, "decoder", status);
    else {
        std::printf("opened\n");
        while ((status = av_read_frame(format, packet)) >= 0) {
            // The container's empty chunks stand for skipped frames.
            if (packet->stream_index == index && packet->size > 0) {
                const int sent = avcodec_send_packet(decoder, packet);
                if (sent < 0)
                    Report(path, "packet", sent);
                else
                    TakeFrames(path, decoder, frame, stream, scaler);
            }
            av_packet_unref(packet);
        }
        if (status != AVERROR_EOF)
            Report(path, "read", status);
        if (avcodec_send_packet(decoder, nullptr) >= 0)
            TakeFrames(path, decoder, frame, stream, scaler);
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: t55moviedecoder MOVIE\n");
        return 2;
    }
    Decode(argv[1]);
    std::printf("end\n");
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
