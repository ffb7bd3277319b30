// FFmpeg's functions that a video file needs, found in its libraries when the first video is made.
// The libraries and the hundred others they load in turn (every codec's) take some 20 ms to load,
// which a program that links them pays at every start, video or none; loaded here, only a run
// that makes a video pays. Only this folder sees FFmpeg's headers.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace devices::video {

// Each function as the library's own, by its name: FUNCTION(library, name).
#define GREETING_FFMPEG_FUNCTIONS(FUNCTION)        \
  FUNCTION(format, avformat_alloc_output_context2) \
  FUNCTION(format, avformat_new_stream)            \
  FUNCTION(format, avformat_write_header)          \
  FUNCTION(format, av_interleaved_write_frame)     \
  FUNCTION(format, av_write_trailer)               \
  FUNCTION(format, avformat_free_context)          \
  FUNCTION(format, avio_open)                      \
  FUNCTION(format, avio_closep)                    \
  FUNCTION(codec, avcodec_find_encoder_by_name)    \
  FUNCTION(codec, avcodec_alloc_context3)          \
  FUNCTION(codec, avcodec_free_context)            \
  FUNCTION(codec, avcodec_open2)                   \
  FUNCTION(codec, avcodec_parameters_from_context) \
  FUNCTION(codec, avcodec_send_frame)              \
  FUNCTION(codec, avcodec_receive_packet)          \
  FUNCTION(codec, av_packet_alloc)                 \
  FUNCTION(codec, av_packet_free)                  \
  FUNCTION(codec, av_packet_rescale_ts)            \
  FUNCTION(util, av_frame_alloc)                   \
  FUNCTION(util, av_frame_free)                    \
  FUNCTION(util, av_frame_get_buffer)              \
  FUNCTION(util, av_frame_make_writable)           \
  FUNCTION(util, av_channel_layout_copy)           \
  FUNCTION(util, av_dict_set)                      \
  FUNCTION(util, av_dict_free)                     \
  FUNCTION(util, av_strerror)                      \
  FUNCTION(util, av_log_set_level)                 \
  FUNCTION(scale, sws_getContext)                  \
  FUNCTION(scale, sws_setColorspaceDetails)        \
  FUNCTION(scale, sws_getCoefficients)             \
  FUNCTION(scale, sws_scale)                       \
  FUNCTION(scale, sws_freeContext)

class FfmpegFunctions {
 public:
  // The functions, the libraries loaded; nothing, with the reason in `error`, when a library or
  // one of its functions is not there.
  static std::unique_ptr<FfmpegFunctions> load(std::string& error);
  FfmpegFunctions(const FfmpegFunctions&) = delete;
  FfmpegFunctions& operator=(const FfmpegFunctions&) = delete;

#define GREETING_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  GREETING_FFMPEG_FUNCTIONS(GREETING_FFMPEG_POINTER)
#undef GREETING_FFMPEG_POINTER

  // FFmpeg's text for one of its error codes.
  std::string reason(int code) const;

 private:
  FfmpegFunctions() = default;

  // The libraries stay loaded for the rest of the process, as linked ones would: what they and
  // the codecs they load keep for themselves lives as long as they do. Loading them again
  // finds them loaded.
  void* format_ = nullptr;
  void* codec_ = nullptr;
  void* util_ = nullptr;
  void* scale_ = nullptr;
};

}  // namespace devices::video
