// One AVI file being written through libavformat: Motion JPEG frames encoded by libavcodec or
// uncompressed 24-bit bottom-up frames, each converted from the host's 32-bit ARGB by libswscale.
// Open, then WriteFrame in increasing frame order, then Finish; a writer destroyed before Finish
// deletes its partial file.
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class CAviWriter {
public:
    enum class ECodec { motionJpeg, uncompressed };

    CAviWriter() = default;
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;
    ~CAviWriter();

    // Creates the file and writes its header; quality 1-100 for Motion JPEG. Plug-in results:
    // 10003 when the file cannot be written, 10004 without the encoder, 10002 without memory. After
    // a failure nothing is left open and no file remains.
    [[nodiscard]] int32_t Open(
        const char* path, int32_t width, int32_t height, AVRational rate, ECodec codec, int32_t quality);
    // Converts and writes one frame of rows of 32-bit ARGB, bytesPerRow apart, at frame position
    // frame (in units of 1 / rate). 10010 for a position not after the last one written.
    [[nodiscard]] int32_t WriteFrame(const uint8_t* pixels, int32_t bytesPerRow, int64_t frame);
    // Drains the encoder and writes the index; 10003 when that fails (the file is then deleted).
    [[nodiscard]] int32_t Finish();
    // Closes without finishing and deletes the file.
    void Abandon();

    bool IsOpen() const { return m_format != nullptr; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

private:
    [[nodiscard]] int32_t OpenEncoder(int32_t quality);
    [[nodiscard]] int32_t Drain();
    [[nodiscard]] int32_t WriteRaw(int64_t frame);
    void Release();

    std::string m_path;
    int32_t m_width = 0;
    int32_t m_height = 0;
    AVRational m_timeBase = {1, 1};
    ECodec m_codec = ECodec::motionJpeg;
    int64_t m_lastFrame = -1;
    bool m_headerWritten = false;
    AVFormatContext* m_format = nullptr;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    // Uncompressed frames: the converted rows top down, before they are stored bottom up.
    std::vector<uint8_t> m_rows;
};
