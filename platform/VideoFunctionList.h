// The list of the video libraries' functions the decoder calls, one ELEVEN_VIDEO_FUNCTION(name) each,
// with the library that holds it noted. Included by VideoLibraries.h and .cpp with the macro defined.
// libavutil
ELEVEN_VIDEO_FUNCTION(av_strerror)
ELEVEN_VIDEO_FUNCTION(av_log_set_level)
ELEVEN_VIDEO_FUNCTION(av_frame_alloc)
ELEVEN_VIDEO_FUNCTION(av_frame_free)
ELEVEN_VIDEO_FUNCTION(av_frame_unref)
ELEVEN_VIDEO_FUNCTION(av_rescale_q)
// libavcodec
ELEVEN_VIDEO_FUNCTION(av_packet_alloc)
ELEVEN_VIDEO_FUNCTION(av_packet_free)
ELEVEN_VIDEO_FUNCTION(av_packet_unref)
ELEVEN_VIDEO_FUNCTION(avcodec_alloc_context3)
ELEVEN_VIDEO_FUNCTION(avcodec_free_context)
ELEVEN_VIDEO_FUNCTION(avcodec_parameters_to_context)
ELEVEN_VIDEO_FUNCTION(avcodec_open2)
ELEVEN_VIDEO_FUNCTION(avcodec_send_packet)
ELEVEN_VIDEO_FUNCTION(avcodec_receive_frame)
// libavformat
ELEVEN_VIDEO_FUNCTION(avformat_open_input)
ELEVEN_VIDEO_FUNCTION(avformat_find_stream_info)
ELEVEN_VIDEO_FUNCTION(avformat_close_input)
ELEVEN_VIDEO_FUNCTION(av_find_best_stream)
ELEVEN_VIDEO_FUNCTION(av_read_frame)
// libswscale
ELEVEN_VIDEO_FUNCTION(sws_getCachedContext)
ELEVEN_VIDEO_FUNCTION(sws_scale)
ELEVEN_VIDEO_FUNCTION(sws_freeContext)
