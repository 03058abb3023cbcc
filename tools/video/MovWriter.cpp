// libavformat's "mov" muxer over libavcodec's "qtrle" encoder.
#include "tools/video/MovWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
}

#include <cstring>

namespace {
// Joins what was being done with libav's own text for its negative error code.
std::string AvError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return std::string(what) + ": " + text;
}

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}
} // namespace

MovWriter::~MovWriter() { close(); }

// Safe to call at any stage, since the libav free functions accept null. The output handle is
// closed first because avformat_free_context does not close it. m_stream belongs to m_format and
// goes with it. No trailer is written here; only finish() completes a file.
void MovWriter::close() {
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

// Sets up container, encoder, stream, frame buffer and file, in that order. After a failure the
// parts already made stay in the members, and the next open() or the destructor frees them.
bool MovWriter::open(const std::string& path, int width, int height, int rate, std::string* error) {
    close();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
    if (!codec)
        return Fail(error, "libavcodec has no QuickTime Animation encoder");
    // The muxer is named outright, so the path's extension does not matter; RenderClip passes one
    // ending in ".part".
    int result = avformat_alloc_output_context2(&m_format, nullptr, "mov", path.c_str());
    if (result < 0)
        return Fail(error, AvError("cannot set up the mov container", result));
    // No library version strings and no wall-clock times in the file.
    m_format->flags |= AVFMT_FLAG_BITEXACT;

    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_packet)
        return Fail(error, "out of memory");
    m_codec->width = width;
    m_codec->height = height;
    m_codec->pix_fmt = AV_PIX_FMT_RGB24;
    // One tick is one frame, which lets write() use a plain frame counter as the timestamp.
    m_codec->time_base = AVRational{1, rate};
    m_codec->framerate = AVRational{rate, 1};
    m_codec->gop_size = rate; // a key frame every second
    m_codec->thread_count = 1;
    m_codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // Some containers keep the codec's header data in their own header. The encoder must know that
    // before avcodec_open2.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(m_codec, codec, nullptr)) < 0)
        return Fail(error, AvError("cannot open the encoder", result));

    m_stream = avformat_new_stream(m_format, nullptr);
    if (!m_stream)
        return Fail(error, "out of memory");
    // Only a request: avformat_write_header may choose another time base, which is why drain()
    // rescales every packet.
    m_stream->time_base = m_codec->time_base;
    if ((result = avcodec_parameters_from_context(m_stream->codecpar, m_codec)) < 0)
        return Fail(error, AvError("cannot describe the stream", result));

    m_frame->format = AV_PIX_FMT_RGB24;
    m_frame->width = width;
    m_frame->height = height;
    // Needs the format and size set above. The buffer's rows may be padded for alignment.
    if ((result = av_frame_get_buffer(m_frame, 0)) < 0)
        return Fail(error, AvError("cannot allocate a frame", result));
    if ((result = avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return Fail(error, AvError(("cannot create " + path).c_str(), result));
    if ((result = avformat_write_header(m_format, nullptr)) < 0)
        return Fail(error, AvError("cannot write the header", result));
    m_height = height;
    m_next = 0;
    return true;
}

// Takes packets from the encoder until it wants more input or, when flushing, reports its end. An
// end reported without flushing counts as an error.
bool MovWriter::drain(bool flushing, std::string* error) {
    for (;;) {
        int result = avcodec_receive_packet(m_codec, m_packet);
        if (result == AVERROR(EAGAIN) || (flushing && result == AVERROR_EOF))
            return true;
        if (result < 0)
            return Fail(error, AvError("encoding failed", result));
        // Every frame lasts one tick; without it the container cuts the last frame off the track.
        m_packet->duration = 1;
        // If the muxer chose 1/15360 at 30 frames a second, tick 2 becomes 1024 and the duration
        // 512. The duration must be set before this line to be scaled too.
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // The muxer takes over the packet's data and leaves m_packet blank, ready for the next
        // round.
        result = av_interleaved_write_frame(m_format, m_packet);
        if (result < 0)
            return Fail(error, AvError("cannot write a frame", result));
    }
}

bool MovWriter::write(const unsigned char* rgb, std::string* error) {
    // The encoder may still hold a reference to the last frame's buffer; this gives m_frame its
    // own copy if so.
    int result = av_frame_make_writable(m_frame);
    if (result < 0)
        return Fail(error, AvError("cannot reuse the frame", result));
    // The input rows are packed while linesize may include padding, so each row is copied on its
    // own.
    const size_t rowBytes = static_cast<size_t>(m_frame->width) * 3;
    for (int y = 0; y < m_height; ++y)
        memcpy(m_frame->data[0] + static_cast<ptrdiff_t>(y) * m_frame->linesize[0], rgb + y * rowBytes, rowBytes);
    m_frame->pts = m_next++;
    if ((result = avcodec_send_frame(m_codec, m_frame)) < 0)
        return Fail(error, AvError("encoding failed", result));
    return drain(false, error);
}

// A null frame tells the encoder that no more will come. Its remaining packets must be written
// before the trailer, and the trailer before the close. Afterwards the writer takes no frames
// until open() is called again.
bool MovWriter::finish(std::string* error) {
    int result = avcodec_send_frame(m_codec, nullptr);
    if (result < 0)
        return Fail(error, AvError("encoding failed", result));
    if (!drain(true, error))
        return false;
    if ((result = av_write_trailer(m_format)) < 0)
        return Fail(error, AvError("cannot complete the file", result));
    // Closing flushes buffered output, so a late write error can surface here. It also nulls pb,
    // so close() will not close it twice.
    if ((result = avio_closep(&m_format->pb)) < 0)
        return Fail(error, AvError("cannot close the file", result));
    return true;
}
