/*
 * Encodes pictures and mono sound into one video file, calling FFmpeg through the table of
 * function pointers loaded at run time. Creating a file loads that table, then opens both
 * encoders, the streams, the file with its header, and the reusable frames, each step needing the
 * ones before it. Pictures and sound samples afterwards travel separate paths into one shared
 * routine, which hands a frame to an encoder and passes the finished packets to the muxer.
 * Finishing pads the last sound frame, empties both encoders, and writes the end of the file. The
 * first failure is kept as text, and later calls to add or finish then return false without
 * further work.
 */
#include "devices/video/video_file.h"

#include <algorithm>

#include "devices/video/ffmpeg_functions.h"
#include "devices/video/video_tuning.h"

namespace devices::video {
namespace {

// The encoders and the muxer of each container.
struct Encoders {
  // The three names are looked up in FFmpeg at run time, so one that the installed build lacks
  // shows up as an error when the file is opened.
  const char* video;
  const char* sound;
  const char* muxer;
  AVSampleFormat sample_format;
};

// The sample formats differ because libopus takes interleaved floats and FFmpeg's aac encoder
// planar ones. With a single channel the two have the same layout in memory, so the sound code can
// treat them alike.
Encoders encoders_of(Container container) {
  if (container == Container::webm) return {"libvpx-vp9", "libopus", "webm", AV_SAMPLE_FMT_FLT};
  return {"libx264", "aac", "mp4", AV_SAMPLE_FMT_FLTP};
}

// Owns each FFmpeg object it points to except the two streams, which belong to the format context
// and go with it. An object whose opening failed halfway can only be asked for its error and
// destroyed: the remaining pointers are still null.
class FfmpegVideoFile final : public VideoFile {
 public:
  explicit FfmpegVideoFile(std::unique_ptr<FfmpegFunctions> ff) : ff_(std::move(ff)) {}
  ~FfmpegVideoFile() override;
  FfmpegVideoFile(const FfmpegVideoFile&) = delete;
  FfmpegVideoFile& operator=(const FfmpegVideoFile&) = delete;

  bool open(const std::string& path, const VideoShape& shape);
  bool add_frame(std::span<const std::uint8_t> rgb, bool same_picture) override;
  bool add_sound(std::span<const float> samples) override;
  bool finish() override;
  const std::string& error() const override { return error_; }

 private:
  bool fail(const std::string& what, int code);
  // The encoder of that name with a context for it; nothing, the failure noted, when FFmpeg has
  // none.
  AVCodecContext* new_encoder(const char* name, const AVCodec*& codec);
  bool open_video_encoder(const Encoders& encoders);
  bool open_sound_encoder(const Encoders& encoders);
  bool open_streams_and_file(const std::string& path);
  bool make_frames();
  // Gives the encoder a frame (or, with none, the end of its stream) and writes what it makes.
  bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame);
  bool encode_sound_frame();

  std::unique_ptr<FfmpegFunctions> ff_;
  VideoShape shape_;
  AVFormatContext* format_ = nullptr;
  bool file_open_ = false;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* sound_ = nullptr;
  AVStream* video_stream_ = nullptr;
  AVStream* sound_stream_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVFrame* samples_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* converter_ = nullptr;
  // Also the timestamp of the next frame, as the video encoder's time base is one frame.
  std::int64_t frames_added_ = 0;
  // Likewise the timestamp of the next sound frame, in samples.
  std::int64_t samples_added_ = 0;
  int samples_waiting_ = 0;  // in samples_, not yet encoded
  std::string error_;
};

// Works after a failure at any step, since FFmpeg's free functions accept null pointers. The file
// is closed before the format context is freed because the handle, pb, lives inside that context.
// The function table is a member, so it is still there while this body runs.
FfmpegVideoFile::~FfmpegVideoFile() {
  if (file_open_) ff_->avio_closep(&format_->pb);
  ff_->sws_freeContext(converter_);
  ff_->av_packet_free(&packet_);
  ff_->av_frame_free(&samples_);
  ff_->av_frame_free(&picture_);
  ff_->avcodec_free_context(&sound_);
  ff_->avcodec_free_context(&video_);
  ff_->avformat_free_context(format_);
}

// Keeps only the first failure, so a later one that follows from it cannot hide the cause. A
// negative code adds FFmpeg's own text; 0 means there is none to add. The result is always false,
// which lets callers write "return fail(...)" or "result >= 0 || fail(...)".
bool FfmpegVideoFile::fail(const std::string& what, int code) {
  if (error_.empty()) error_ = code < 0 ? what + ": " + ff_->reason(code) : what;
  return false;
}

bool FfmpegVideoFile::open(const std::string& path, const VideoShape& shape) {
  shape_ = shape;
  const Encoders encoders = encoders_of(shape.container);
  const int made =
      ff_->avformat_alloc_output_context2(&format_, nullptr, encoders.muxer, path.c_str());
  if (made < 0) return fail(std::string("no ") + encoders.muxer + " muxer", made);
  // The order matters: the streams are described from the opened encoders, and the sound frame's
  // size is known only once its encoder is open. The file itself is created after both encoders
  // have started, so a missing encoder leaves an existing file at the path untouched.
  return open_video_encoder(encoders) && open_sound_encoder(encoders) &&
         open_streams_and_file(path) && make_frames();
}

AVCodecContext* FfmpegVideoFile::new_encoder(const char* name, const AVCodec*& codec) {
  codec = ff_->avcodec_find_encoder_by_name(name);
  if (codec == nullptr) {
    fail(std::string("FFmpeg has no ") + name + " encoder", 0);
    return nullptr;
  }
  AVCodecContext* context = ff_->avcodec_alloc_context3(codec);
  if (context == nullptr) fail(std::string("no memory for ") + name, AVERROR(ENOMEM));
  return context;
}

bool FfmpegVideoFile::open_video_encoder(const Encoders& encoders) {
  const AVCodec* codec = nullptr;
  video_ = new_encoder(encoders.video, codec);
  if (video_ == nullptr) return false;
  video_->width = shape_.width;
  video_->height = shape_.height;
  // One tick is one frame, so frame 45 at 30 frames per second has timestamp 45 and is shown at
  // 1.5 seconds.
  video_->time_base = AVRational{1, shape_.frames_per_second};
  video_->framerate = AVRational{shape_.frames_per_second, 1};
  // This format keeps one pair of colour values for each 2 x 2 block of pixels, which is why the
  // width and height must be even.
  video_->pix_fmt = AV_PIX_FMT_YUV420P;
  // Counted in frames: 5 seconds at 30 frames per second gives a keyframe at least every 150.
  video_->gop_size = keyframe_seconds * shape_.frames_per_second;
  // The colours are those of a computer's screen in the usual video space, so every player
  // shows them alike.
  video_->color_range = AVCOL_RANGE_MPEG;
  video_->colorspace = AVCOL_SPC_BT709;
  video_->color_primaries = AVCOL_PRI_BT709;
  video_->color_trc = AVCOL_TRC_BT709;
  video_->thread_count = encoder_threads;
  // Some containers, MP4 among them, keep the codec's setup data once in the file's header instead
  // of in the stream. The flag has to be set before avcodec_open2, which produces that data.
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* options = nullptr;
  const std::span<const EncoderOption> settings =
      shape_.container == Container::webm ? std::span<const EncoderOption>(vp9_options)
                                          : std::span<const EncoderOption>(h264_options);
  for (const EncoderOption& option : settings) {
    ff_->av_dict_set(&options, option.name, option.value, 0);
  }
  const int opened = ff_->avcodec_open2(video_, codec, &options);
  // Freed whether or not the encoder opened: avcodec_open2 leaves the entries it did not use in
  // the dictionary.
  ff_->av_dict_free(&options);
  return opened >= 0 || fail(std::string("cannot start ") + encoders.video, opened);
}

bool FfmpegVideoFile::open_sound_encoder(const Encoders& encoders) {
  const AVCodec* codec = nullptr;
  sound_ = new_encoder(encoders.sound, codec);
  if (sound_ == nullptr) return false;
  sound_->sample_rate = shape_.sample_rate_hz;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  ff_->av_channel_layout_copy(&sound_->ch_layout, &mono);
  sound_->sample_fmt = encoders.sample_format;
  sound_->bit_rate =
      shape_.container == Container::webm ? opus_bits_per_second : aac_bits_per_second;
  sound_->time_base = AVRational{1, shape_.sample_rate_hz};
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    sound_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  const int opened = ff_->avcodec_open2(sound_, codec, nullptr);
  return opened >= 0 || fail(std::string("cannot start ") + encoders.sound, opened);
}

bool FfmpegVideoFile::open_streams_and_file(const std::string& path) {
  video_stream_ = ff_->avformat_new_stream(format_, nullptr);
  sound_stream_ = ff_->avformat_new_stream(format_, nullptr);
  if (video_stream_ == nullptr || sound_stream_ == nullptr) {
    return fail("no memory for the streams", AVERROR(ENOMEM));
  }
  // Copies what the opened encoders settled on, including their setup data, into the streams, from
  // which the muxer writes the header.
  int result = ff_->avcodec_parameters_from_context(video_stream_->codecpar, video_);
  if (result >= 0) result = ff_->avcodec_parameters_from_context(sound_stream_->codecpar, sound_);
  if (result < 0) return fail("cannot describe the streams", result);
  // Only a request: writing the header may replace a stream's time base with one that suits the
  // container, so encode converts every packet's times.
  video_stream_->time_base = video_->time_base;
  video_stream_->avg_frame_rate = video_->framerate;
  sound_stream_->time_base = sound_->time_base;

  result = ff_->avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) return fail("cannot open it", result);
  // From here on the destructor must close the file, unless finish does so first.
  file_open_ = true;
  AVDictionary* options = nullptr;
  // An MP4 file's index goes before the pictures, so it plays while it is still arriving, as a
  // video sent in a chat is watched.
  if (shape_.container == Container::mp4) {
    ff_->av_dict_set(&options, "movflags", "+faststart", 0);
  }
  result = ff_->avformat_write_header(format_, &options);
  ff_->av_dict_free(&options);
  return result >= 0 || fail("cannot write the header", result);
}

bool FfmpegVideoFile::make_frames() {
  picture_ = ff_->av_frame_alloc();
  samples_ = ff_->av_frame_alloc();
  packet_ = ff_->av_packet_alloc();
  if (picture_ == nullptr || samples_ == nullptr || packet_ == nullptr) {
    return fail("no memory for the frames", AVERROR(ENOMEM));
  }
  // The format and size must be set before av_frame_get_buffer, which works out from them how much
  // to allocate.
  picture_->format = video_->pix_fmt;
  picture_->width = shape_.width;
  picture_->height = shape_.height;
  picture_->color_range = video_->color_range;
  picture_->colorspace = video_->colorspace;
  int result = ff_->av_frame_get_buffer(picture_, 0);
  samples_->format = sound_->sample_fmt;
  // The number of samples the encoder wants at a time, such as 1024 for AAC; add_sound fills the
  // buffer up to this count.
  samples_->nb_samples = sound_->frame_size;
  samples_->sample_rate = sound_->sample_rate;
  if (result >= 0) result = ff_->av_channel_layout_copy(&samples_->ch_layout, &sound_->ch_layout);
  if (result >= 0) result = ff_->av_frame_get_buffer(samples_, 0);
  if (result < 0) return fail("no memory for the frames", result);
  // Every pixel is its own: no scaling, only the colours turned into the video's.
  converter_ =
      ff_->sws_getContext(shape_.width, shape_.height, AV_PIX_FMT_RGB24, shape_.width,
                          shape_.height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  if (converter_ == nullptr) return fail("cannot convert the pictures", 0);
  // The matrix must match the BT.709 label given to the video encoder, or players would show
  // shifted colours; swscale would otherwise use BT.601. Full-range input is squeezed into video
  // range, so black 0 becomes 16 and white 255 becomes 235 in brightness. Brightness stays
  // unchanged, and contrast and saturation are 1.0, written as 1 << 16 in 16.16 fixed point.
  const int* bt709 = ff_->sws_getCoefficients(SWS_CS_ITU709);
  constexpr int full_range = 1, video_range = 0, unchanged = 0, unit = 1 << 16;
  ff_->sws_setColorspaceDetails(converter_, bt709, full_range, bt709, video_range, unchanged, unit,
                                unit);
  return true;
}

// One frame in may give no packet, one or several, so packets are received until the encoder asks
// for more input (EAGAIN) or has nothing left (EOF, after a null frame). Emptying it each time
// also means that the next avcodec_send_frame is not refused for want of room.
bool FfmpegVideoFile::encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
  int result = ff_->avcodec_send_frame(encoder, frame);
  if (result < 0) return fail("cannot encode", result);
  for (;;) {
    result = ff_->avcodec_receive_packet(encoder, packet_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return fail("cannot encode", result);
    // From the encoder's ticks to the stream's: with a stream counting milliseconds, frame 3 at 30
    // frames per second goes from 3 to 100.
    ff_->av_packet_rescale_ts(packet_, encoder->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    // The muxer takes the packet's data over, whether it writes it or not.
    result = ff_->av_interleaved_write_frame(format_, packet_);
    if (result < 0) return fail("cannot write", result);
  }
}

bool FfmpegVideoFile::add_frame(std::span<const std::uint8_t> rgb, bool same_picture) {
  if (!error_.empty()) return false;
  // The first frame is converted even when it is marked as the same picture, because there is no
  // earlier one to repeat.
  if (!same_picture || frames_added_ == 0) {
    if (rgb.size() != static_cast<std::size_t>(shape_.width) * shape_.height * 3) {
      return fail("a picture of the wrong size", 0);
    }
    // The encoder may still hold the frame before: it gets a fresh buffer then.
    const int writable = ff_->av_frame_make_writable(picture_);
    if (writable < 0) return fail("no memory for the picture", writable);
    const std::uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {3 * shape_.width};
    ff_->sws_scale(converter_, planes, strides, 0, shape_.height, picture_->data,
                   picture_->linesize);
  }
  // A repeated picture is sent again with only a new timestamp; the pixels already in picture_ are
  // reused.
  picture_->pts = frames_added_++;
  return encode(video_, video_stream_, picture_);
}

// Sends the samples gathered so far and readies the buffer for the next ones. The timestamp is the
// number of samples sent before, so frames of 1024 start at 0, 1024, 2048.
bool FfmpegVideoFile::encode_sound_frame() {
  samples_->nb_samples = samples_waiting_;
  samples_->pts = samples_added_;
  samples_added_ += samples_waiting_;
  samples_waiting_ = 0;
  if (!encode(sound_, sound_stream_, samples_)) return false;
  // The full size is restored before av_frame_make_writable, which sizes a replacement buffer from
  // it when the encoder still holds the old one.
  samples_->nb_samples = sound_->frame_size;
  const int writable = ff_->av_frame_make_writable(samples_);
  return writable >= 0 || fail("no memory for the sound", writable);
}

// Accepts any number of samples and cuts them into encoder-sized frames, keeping the remainder for
// the next call. With frames of 1024 and 1000 waiting, 100 new samples are split: 24 complete the
// frame, which is encoded, and 76 wait in the next.
bool FfmpegVideoFile::add_sound(std::span<const float> samples) {
  while (error_.empty() && !samples.empty()) {
    // Both encoders take the one channel's samples as floats, one after another.
    auto* into = reinterpret_cast<float*>(samples_->data[0]) + samples_waiting_;
    const std::size_t room = static_cast<std::size_t>(sound_->frame_size - samples_waiting_);
    const std::size_t taken = std::min(room, samples.size());
    std::copy_n(samples.begin(), taken, into);
    samples_waiting_ += static_cast<int>(taken);
    samples = samples.subspan(taken);
    // The result needs no check here: a failure sets error_, which ends the loop and decides the
    // return value.
    if (samples_waiting_ == sound_->frame_size) encode_sound_frame();
  }
  return error_.empty();
}

bool FfmpegVideoFile::finish() {
  if (!error_.empty()) return false;
  if (samples_waiting_ > 0) {
    // The encoders take whole frames of sound: the last is filled out with silence.
    auto* into = reinterpret_cast<float*>(samples_->data[0]);
    std::fill(into + samples_waiting_, into + sound_->frame_size, 0.0F);
    samples_waiting_ = sound_->frame_size;
    if (!encode_sound_frame()) return false;
  }
  // A null frame marks the end of a stream and brings out the packets the encoder still holds.
  // Both must be emptied before the trailer is written.
  if (!encode(video_, video_stream_, nullptr) || !encode(sound_, sound_stream_, nullptr)) {
    return false;
  }
  const int ended = ff_->av_write_trailer(format_);
  if (ended < 0) return fail("cannot write the index", ended);
  // Cleared before closing, so the destructor does not close the file again even when this close
  // reports an error.
  file_open_ = false;
  // Closing writes out what is still buffered, so a failed write may show only now.
  const int closed = ff_->avio_closep(&format_->pb);
  return closed >= 0 || fail("cannot write", closed);
}

}  // namespace

// The comparison is case-sensitive: "clip.webm" is recognised, "clip.WEBM" is not.
std::optional<Container> container_of(std::string_view path) {
  if (path.ends_with(".webm")) return Container::webm;
  if (path.ends_with(".mp4")) return Container::mp4;
  return std::nullopt;
}

std::unique_ptr<VideoFile> VideoFile::create(const std::string& path, const VideoShape& shape,
                                             std::string& error) {
  std::unique_ptr<FfmpegFunctions> functions = FfmpegFunctions::load(error);
  if (!functions) return nullptr;
  auto file = std::make_unique<FfmpegVideoFile>(std::move(functions));
  if (!file->open(path, shape)) {
    // The text is copied out before the return destroys the half-opened file, along with whatever
    // it had already allocated.
    error = file->error();
    return nullptr;
  }
  return file;
}

}  // namespace devices::video
