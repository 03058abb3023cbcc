// libavformat demuxing, libavcodec decoding and libswscale conversion into the game's frame size,
// through the libraries VideoLibraries opens when the first movie is.
#include "platform/VideoDecoder.h"

#include "platform/VideoLibraries.h"

#include <cstring>

namespace {

// A stream that keeps refusing packets is given up rather than read to its end.
constexpr int kMaxBadPackets = 32;

std::string AvError(const VideoFunctions& av, const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof(text));
    return std::string(what) + " (" + text + ")";
}

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

} // namespace

VideoDecoder::~VideoDecoder() { close(); }

// Returns the decoder to its unopened state but keeps m_av, so a later open reuses the libraries.
// It may run repeatedly or after an open that failed halfway, since the free calls accept null
// pointers.
void VideoDecoder::close() {
    if (!m_av)
        return;
    m_av->sws_freeContext(m_scaler);
    // sws_freeContext takes the pointer by value, so it is cleared by hand; the four calls below
    // take its address and null it themselves.
    m_scaler = nullptr;
    m_av->av_frame_free(&m_frame);
    m_av->av_packet_free(&m_packet);
    m_av->avcodec_free_context(&m_codec);
    m_av->avformat_close_input(&m_format);
    m_stream = -1;
    m_draining = false;
    m_lastTimeMs = -1;
    m_badPackets = 0;
}

int VideoDecoder::sourceWidth() const { return m_codec ? m_codec->width : 0; }
int VideoDecoder::sourceHeight() const { return m_codec ? m_codec->height : 0; }

bool VideoDecoder::open(const std::string& path, std::string* error) {
    close();
    std::string missing;
    if (!m_av && !(m_av = VideoLibraries::Load(&missing)))
        return Fail(error, missing);
    // The library's own complaints about damaged files would repeat per packet; the caller logs one line.
    m_av->av_log_set_level(AV_LOG_FATAL);
    int result = m_av->avformat_open_input(&m_format, path.c_str(), nullptr, nullptr);
    if (result < 0)
        return Fail(error, AvError(*m_av, "cannot open", result));
    if ((result = m_av->avformat_find_stream_info(m_format, nullptr)) < 0)
        return Fail(error, AvError(*m_av, "not a readable movie", result));
    const AVCodec* codec = nullptr;
    // Passing &codec makes the search also pick a decoder; the result is negative when no video
    // stream has one.
    m_stream = m_av->av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec)
        return Fail(error, "no video stream that can be decoded");
    // The demuxer can then drop the other streams' packets early. nextFrame still compares the
    // stream index, because discarding is a request to the demuxer.
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (static_cast<int>(i) != m_stream)
            m_format->streams[i]->discard = AVDISCARD_ALL;

    AVStream* stream = m_format->streams[m_stream];
    m_codec = m_av->avcodec_alloc_context3(codec);
    m_packet = m_av->av_packet_alloc();
    m_frame = m_av->av_frame_alloc();
    if (!m_codec || !m_packet || !m_frame)
        return Fail(error, "out of memory");
    if ((result = m_av->avcodec_parameters_to_context(m_codec, stream->codecpar)) < 0)
        return Fail(error, AvError(*m_av, "unusable stream parameters", result));
    // The game runs on one thread besides the sound engine's.
    m_codec->thread_count = 1;
    if ((result = m_av->avcodec_open2(m_codec, codec, nullptr)) < 0)
        return Fail(error, AvError(*m_av, "cannot open the decoder", result));
    // Checked after avcodec_open2, since opening the decoder can settle the size. convert checks
    // each frame again because the size may change within a stream.
    if (m_codec->width <= 0 || m_codec->height <= 0 || m_codec->width > kMaxSide || m_codec->height > kMaxSide)
        return Fail(error,
                    "unusable picture size " + std::to_string(m_codec->width) + "x" + std::to_string(m_codec->height));

    // The average rate is preferred and the guessed one is the fallback. A rate of 30000/1001
    // gives 1000 * 1001 / 30000 = 33 ms; the result is held between 1 and 1000.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        long long ms = 1000LL * rate.den / rate.num;
        m_frameMs = ms < 1 ? 1 : (ms > 1000 ? 1000 : static_cast<int>(ms));
    }
    return true;
}

bool VideoDecoder::convert(unsigned char* top, int stride) {
    const int w = m_frame->width, h = m_frame->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return false;
    // The largest rectangle of the picture's aspect inside the frame, centred.
    int fitW = kWidth, fitH = static_cast<int>(static_cast<long long>(kWidth) * h / w);
    // 1920x1080 fits by width: 1024 * 1080 / 1920 = 576 rows, with bars of 12 above and below.
    // 640x480 would need 768 rows, so it gets 600 rows and 600 * 640 / 480 = 800 columns, with
    // bars of 112 at the sides.
    if (fitH > kHeight) {
        fitH = kHeight;
        fitW = static_cast<int>(static_cast<long long>(kHeight) * w / h);
    }
    // A very long, thin picture can round to 0 on one side, which the scaler would refuse.
    fitW = fitW < 1 ? 1 : fitW;
    fitH = fitH < 1 ? 1 : fitH;
    // The cached context is reused while size and pixel format stay the same, and replaced when
    // either changes.
    m_scaler = m_av->sws_getCachedContext(m_scaler, w, h, static_cast<AVPixelFormat>(m_frame->format), fitW, fitH,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;

    // Bars are opaque black; only they lie outside the fitted rectangle.
    const int left = (kWidth - fitW) / 2, upper = (kHeight - fitH) / 2;
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = top + static_cast<ptrdiff_t>(y) * stride;
        if (y >= upper && y < upper + fitH && fitW == kWidth)
            continue;
        for (int x = 0; x < kWidth; ++x)
            if (y < upper || y >= upper + fitH || x < left || x >= left + fitW) {
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 0;
                row[x * 4 + 3] = 255;
            }
    }
    // Points at the fitted rectangle's top left pixel. With a negative stride the scaler walks
    // back through memory, which gives the bottom-up picture the player asks for.
    uint8_t* dst[4] = {top + static_cast<ptrdiff_t>(upper) * stride + left * 4, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    return m_av->sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, h, dst, dstStride) == fitH;
}

// Takes one frame from the decoder, works out its time and converts it. A negative result covers
// "needs more input", "drained" and real errors alike; nextFrame tells them apart by m_draining.
bool VideoDecoder::receive(unsigned char* top, int stride, int* timeMs) {
    int result = m_av->avcodec_receive_frame(m_codec, m_frame);
    if (result < 0)
        return false;
    int64_t pts = m_frame->best_effort_timestamp;
    const AVRational base = m_format->streams[m_stream]->time_base;
    // The time used when the stream gives none that is usable: 0 for the first frame, then one
    // frame length after the last.
    int ms = m_lastTimeMs < 0 ? 0 : m_lastTimeMs + m_frameMs;
    if (pts != AV_NOPTS_VALUE) {
        int64_t start = m_format->streams[m_stream]->start_time;
        if (start != AV_NOPTS_VALUE)
            pts -= start;
        // Converts from the stream's time base to milliseconds: 3003 at 1/90000 becomes 33. The
        // last time starts at -1, so a first frame at 0 still counts as later.
        int64_t fromPts = m_av->av_rescale_q(pts, base, AVRational{1, 1000});
        // Times never run backwards and stay within a day, whatever the file claims.
        if (fromPts > m_lastTimeMs && fromPts < 86400000)
            ms = static_cast<int>(fromPts);
    }
    m_lastTimeMs = ms;
    *timeMs = ms;
    bool ok = convert(top, stride);
    m_av->av_frame_unref(m_frame);
    return ok;
}

// Asks for a frame first and feeds a packet only when none came, because one packet can yield no
// frame or several.
bool VideoDecoder::nextFrame(unsigned char* top, int stride, int* timeMs) {
    if (!m_codec)
        return false;
    for (;;) {
        if (receive(top, stride, timeMs))
            return true;
        if (m_draining)
            return false;
        int result = m_av->av_read_frame(m_format, m_packet);
        if (result < 0) {
            // End of the file (or a read error): take the frames the decoder still holds.
            m_draining = true;
            // A null packet tells the decoder that no more input follows. With m_draining set, the
            // next failed receive ends the stream.
            m_av->avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            result = m_av->avcodec_send_packet(m_codec, m_packet);
            // Refusals are counted over the whole file, not in a row, so the 33rd ends decoding.
            // EAGAIN means the decoder is full rather than the packet bad, and is not counted.
            if (result < 0 && result != AVERROR(EAGAIN) && ++m_badPackets > kMaxBadPackets) {
                m_av->av_packet_unref(m_packet);
                return false;
            }
        }
        m_av->av_packet_unref(m_packet);
    }
}
