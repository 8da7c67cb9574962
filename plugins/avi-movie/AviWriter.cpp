/*
 * Turns host frames into an AVI file along one of two paths chosen at Open. Motion JPEG frames go
 * through the scaler into a reusable frame, then the encoder, and Drain passes the resulting
 * packets to the muxer; uncompressed frames go through the scaler into a row buffer that WriteRaw
 * flips into a packet. Both paths share the packet, the stream and a time base of one tick per
 * frame. Release frees everything, while Abandon also deletes the file if it had been opened.
 */
#include "plugins/avi-movie/AviWriter.h"

#include "application/plugins/abi/QVPluginABI.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The host's 32-bit ARGB words lie in memory as B, G, R, A; the alpha byte holds object marks.
constexpr AVPixelFormat kHostFormat = AV_PIX_FMT_BGR0;

// JPEG quality 1-100 as the encoder's fixed quantiser scale 1-31, after the scaling of the standard
// tables: 50 keeps them (scale 10), 90 takes a fifth of them (scale 2).
int32_t QuantiserScale(int32_t quality)
{
    // The clamp also keeps a quality of 0 from dividing by zero below.
    quality = std::clamp(quality, 1, 100);
    // Quality 25 gives 200 percent and scale 20, 75 gives 50 percent and scale 5; 100 gives 0
    // percent, which the last clamp lifts to scale 1.
    const int32_t percent = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    return std::clamp(int32_t(std::lround(percent / 10.0)), 1, 31);
}

} // namespace

CAviWriter::~CAviWriter()
{
    Abandon();
}

int32_t CAviWriter::Open(
    const char* path, int32_t width, int32_t height, AVRational rate, ECodec codec, int32_t quality)
{
    // This must run before m_path changes, since it deletes an unfinished file under the old path.
    Abandon();
    // The libraries' notices would go to the program's standard error.
    av_log_set_level(AV_LOG_ERROR);
    m_path = path;
    m_width = width;
    m_height = height;
    // The time base is the inverse of the rate, so frame numbers serve directly as timestamps:
    // 30000/1001 frames per second gives ticks of 1001/30000 second.
    m_timeBase = av_inv_q(rate);
    m_codec = codec;
    m_lastFrame = -1;
    if (avformat_alloc_output_context2(&m_format, nullptr, "avi", path) < 0 || !m_format)
        return QV_RESULT_MEMORY;
    m_stream = avformat_new_stream(m_format, nullptr);
    m_packet = av_packet_alloc();
    if (!m_stream || !m_packet) {
        // Until avio_open succeeds nothing has been created at the path, so these early failures
        // only release memory.
        Release();
        return QV_RESULT_MEMORY;
    }
    m_stream->time_base = m_timeBase;
    m_stream->avg_frame_rate = rate;
    m_stream->r_frame_rate = rate;
    AVDictionary* options = nullptr;
    if (codec == ECodec::motionJpeg) {
        if (const int32_t r = OpenEncoder(quality); r != QV_RESULT_OK) {
            Release();
            return r;
        }
    } else {
        AVCodecParameters* par = m_stream->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_RAWVIDEO;
        par->codec_tag = 0;
        par->format = AV_PIX_FMT_BGR24;
        par->width = width;
        par->height = height;
        par->bits_per_coded_sample = 24;
        m_rows.resize(size_t(width) * 3 * size_t(height));
        // Bitmaps in AVI files lie bottom up, as every player reads them.
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    }
    // Source and target have the same dimensions, so the scaler converts the pixel format without
    // resizing the picture.
    const AVPixelFormat target = codec == ECodec::motionJpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_BGR24;
    m_scaler = sws_getContext(
        width, height, kHostFormat, width, height, target, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        av_dict_free(&options);
        Release();
        return QV_RESULT_MEMORY;
    }
    if (avio_open(&m_format->pb, path, AVIO_FLAG_WRITE) < 0) {
        av_dict_free(&options);
        Release();
        return QV_RESULT_DAMAGED_MEDIA;
    }
    const int header = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (header < 0) {
        // The file exists by now, so a failed header has to delete it as well.
        Abandon();
        return QV_RESULT_DAMAGED_MEDIA;
    }
    m_headerWritten = true;
    return QV_RESULT_OK;
}

// On failure this leaves its partly built encoder and frame in the members; Open releases them.
int32_t CAviWriter::OpenEncoder(int32_t quality)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return QV_RESULT_INVALID_FORMAT;
    m_encoder = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    if (!m_encoder || !m_frame)
        return QV_RESULT_MEMORY;
    m_encoder->width = m_width;
    m_encoder->height = m_height;
    m_encoder->time_base = m_timeBase;
    m_encoder->framerate = av_inv_q(m_timeBase);
    m_encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    m_encoder->color_range = AVCOL_RANGE_JPEG;
    // With this flag the encoder takes its fixed quantiser from global_quality, which is counted
    // in lambda units, hence the FF_QP2LAMBDA factor.
    m_encoder->flags |= AV_CODEC_FLAG_QSCALE;
    m_encoder->global_quality = FF_QP2LAMBDA * QuantiserScale(quality);
    m_encoder->thread_count = 1;
    // The flag must be set before avcodec_open2, which decides where the codec headers go.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_encoder, codec, nullptr) < 0)
        return QV_RESULT_INVALID_FORMAT;
    // Copied only after the encoder is open, so that the stream also gets what opening filled in.
    if (avcodec_parameters_from_context(m_stream->codecpar, m_encoder) < 0)
        return QV_RESULT_MEMORY;
    m_frame->format = m_encoder->pix_fmt;
    m_frame->width = m_width;
    m_frame->height = m_height;
    m_frame->color_range = AVCOL_RANGE_JPEG;
    if (av_frame_get_buffer(m_frame, 0) < 0)
        return QV_RESULT_MEMORY;
    return QV_RESULT_OK;
}

int32_t CAviWriter::WriteFrame(const uint8_t* pixels, int32_t bytesPerRow, int64_t frame)
{
    if (!m_headerWritten)
        return QV_RESULT_STATUS;
    // Positions may skip ahead but not repeat or go back: after frame 4, frame 7 is accepted and
    // frame 4 refused.
    if (frame <= m_lastFrame)
        return QV_RESULT_INDEX_RANGE;
    const uint8_t* const source[4] = {pixels, nullptr, nullptr, nullptr};
    const int sourceStride[4] = {bytesPerRow, 0, 0, 0};
    if (m_codec == ECodec::uncompressed) {
        uint8_t* const target[4] = {m_rows.data(), nullptr, nullptr, nullptr};
        const int targetStride[4] = {m_width * 3, 0, 0, 0};
        sws_scale(m_scaler, source, sourceStride, 0, m_height, target, targetStride);
        const int32_t r = WriteRaw(frame);
        if (r == QV_RESULT_OK)
            m_lastFrame = frame;
        return r;
    }
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(m_frame) < 0)
        return QV_RESULT_MEMORY;
    sws_scale(m_scaler, source, sourceStride, 0, m_height, m_frame->data, m_frame->linesize);
    m_frame->pts = frame;
    m_frame->quality = m_encoder->global_quality;
    if (avcodec_send_frame(m_encoder, m_frame) < 0)
        return QV_RESULT_DAMAGED_MEDIA;
    // The encoder has taken the frame, so its position counts as used even if Drain then fails.
    m_lastFrame = frame;
    return Drain();
}

int32_t CAviWriter::WriteRaw(int64_t frame)
{
    // Rows of a bitmap take whole 32-bit words.
    const size_t row = size_t(m_width) * 3;
    // Rounds up to a multiple of 4: a width of 5 takes 15 bytes of pixels and a stride of 16.
    const size_t stride = (row + 3) & ~size_t(3);
    if (av_new_packet(m_packet, int(stride * size_t(m_height))) < 0)
        return QV_RESULT_MEMORY;
    // Clears the padding at the row ends, which the copy below does not touch.
    std::memset(m_packet->data, 0, size_t(m_packet->size));
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(m_packet->data + stride * size_t(m_height - 1 - y), m_rows.data() + row * size_t(y), row);
    // Each raw frame stands alone and none is reordered, so both timestamps are equal and the
    // packet is a key frame.
    m_packet->pts = m_packet->dts = frame;
    m_packet->flags |= AV_PKT_FLAG_KEY;
    m_packet->stream_index = m_stream->index;
    // Writing the header may have changed the stream's time base, so timestamps are converted from
    // the writer's own.
    av_packet_rescale_ts(m_packet, m_timeBase, m_stream->time_base);
    const int written = av_interleaved_write_frame(m_format, m_packet);
    av_packet_unref(m_packet);
    return written < 0 ? QV_RESULT_DAMAGED_MEDIA : QV_RESULT_OK;
}

int32_t CAviWriter::Drain()
{
    for (;;) {
        const int received = avcodec_receive_packet(m_encoder, m_packet);
        // EAGAIN means the encoder wants another frame, EOF that it has been flushed; both end the
        // loop normally.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return QV_RESULT_OK;
        if (received < 0)
            return QV_RESULT_DAMAGED_MEDIA;
        m_packet->stream_index = m_stream->index;
        av_packet_rescale_ts(m_packet, m_timeBase, m_stream->time_base);
        // The muxer takes over the packet's data and leaves it blank, ready for the next receive.
        if (av_interleaved_write_frame(m_format, m_packet) < 0)
            return QV_RESULT_DAMAGED_MEDIA;
    }
}

int32_t CAviWriter::Finish()
{
    if (!m_headerWritten)
        return QV_RESULT_STATUS;
    int32_t r = QV_RESULT_OK;
    // A null frame flushes the encoder, and its last packets must be written before the trailer.
    // Uncompressed movies have no encoder and skip this.
    if (m_encoder && (avcodec_send_frame(m_encoder, nullptr) < 0 || Drain() != QV_RESULT_OK))
        r = QV_RESULT_DAMAGED_MEDIA;
    if (r == QV_RESULT_OK && av_write_trailer(m_format) < 0)
        r = QV_RESULT_DAMAGED_MEDIA;
    if (r == QV_RESULT_OK && avio_closep(&m_format->pb) < 0)
        r = QV_RESULT_DAMAGED_MEDIA;
    if (r != QV_RESULT_OK) {
        Abandon();
        return r;
    }
    Release();
    return QV_RESULT_OK;
}

void CAviWriter::Abandon()
{
    // Noted before Release, which closes the file and clears m_format; the file is removed only
    // once closed.
    const bool created = m_format && m_format->pb;
    Release();
    if (created)
        std::remove(m_path.c_str());
}

// Copes with a partly built writer, as the failures in Open need. The file is closed before the
// format context is freed, because freeing does not close it; the stream belongs to that context,
// so its pointer is only cleared.
void CAviWriter::Release()
{
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
    m_stream = nullptr;
    avcodec_free_context(&m_encoder);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_headerWritten = false;
    m_rows.clear();
    m_rows.shrink_to_fit();
}
