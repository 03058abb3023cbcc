// Reads the first video stream of a movie file and hands out its frames one by one as 1024x600
// RGBA pictures, scaled to fit with the aspect kept and black bars. Any audio is left unread.
// Used by the intro-video player.
#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct VideoFunctions;

class VideoDecoder {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 600;
    // Pictures larger than this on either side are refused as not a video of ours.
    static constexpr int kMaxSide = 8192;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens path and its decoder (one thread); the first call opens the video libraries. False, with
    // the reason in *error, when the libraries are not installed, or the file is missing, not a movie,
    // holds no video stream, or its decoder or picture size is unusable.
    bool open(const std::string& path, std::string* error);
    // Decodes the next frame into a 1024x600 RGBA picture. top points at its top row and stride is
    // the distance in bytes from one row to the next (negative to store the picture bottom-up).
    // *timeMs receives the frame's time from the start. False at the end of the stream, or when the
    // rest of the stream cannot be decoded.
    bool nextFrame(unsigned char* top, int stride, int* timeMs);
    void close();

    int sourceWidth() const;
    int sourceHeight() const;

private:
    bool receive(unsigned char* top, int stride, int* timeMs);
    bool convert(unsigned char* top, int stride);

    const VideoFunctions* m_av = nullptr; // the libraries' functions, from the first open on
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_stream = -1;
    bool m_draining = false;
    int m_lastTimeMs = -1;
    int m_frameMs = 40; // from the stream's rate; for frames without a time of their own
    int m_badPackets = 0;
};
