// Encodes RGB frames into a QuickTime ".mov" with libavcodec's lossless QuickTime Animation codec,
// reproducibly: one encoder thread, bit-exact flags, no creation time and no library version in the
// container, so the same frames always give the same bytes. Used by the video tool.
#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class MovWriter {
public:
    MovWriter() = default;
    ~MovWriter();
    MovWriter(const MovWriter&) = delete;
    MovWriter& operator=(const MovWriter&) = delete;

    // Creates path for frames of width x height at rate frames per second, with no audio track.
    bool open(const std::string& path, int width, int height, int rate, std::string* error);
    // Adds one frame, packed RGB top row first (width * height * 3 bytes).
    bool write(const unsigned char* rgb, std::string* error);
    // Flushes the encoder and completes the file; the file is unusable until this succeeds.
    bool finish(std::string* error);

private:
    bool drain(bool flushing, std::string* error);
    void close();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    long long m_next = 0;
    int m_height = 0;
};
