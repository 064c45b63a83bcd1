/*
 * Turns sound files into interleaved 16-bit samples through libsndfile, and writes such samples
 * back to a file. Reading starts with an OpenedFile that owns both the stdio file and the
 * libsndfile handle, then Acceptable refuses unusable headers before any size is computed from
 * them. PcmStream takes over those two handles and decodes piece by piece, mixing channels down
 * where needed. ReadPcmFile drives a PcmStream to its end for a whole sound, while
 * ReadFloatSamples bypasses it to keep the raw float levels. Failing calls return false and put
 * the reason in `error`.
 */
#include "Platform/Sound/PcmFile.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Platform/Os/SystemPath.h"

namespace Sound {
namespace {

// Frames decoded per step, which bounds the scratch buffers whatever length a caller asks for.
constexpr int kChunkFrames = 4096;

// libsndfile reads through the descriptor of a file the Os layer opened, so
// the program's path rules (case, backslashes, GB2312) hold here too.
struct OpenedFile {
  std::FILE* stdio = nullptr;
  SNDFILE* sound = nullptr;
  SF_INFO info{};
  bool cut = false;

  // libsndfile plays a RIFF file that ends before the size its header gives
  // as if it were whole; the file is cut all the same.
  static bool RiffCut(std::FILE* f) {
    // Read by position: libsndfile reads the descriptor from where it is.
    const int fd = fileno(f);
    unsigned char head[12] = {};
    struct stat st {};
    if (pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0 || fstat(fd, &st) != 0)
      return false;
    // The little-endian size leaves out the 8 bytes before the form type. A header saying 2036
    // needs a file of 2044 bytes, so one of 1500 counts as cut. The sum is taken in 64 bits so a
    // size near 4 GB cannot wrap.
    const uint64_t riffSize =
        uint64_t(head[4]) | uint64_t(head[5]) << 8 | uint64_t(head[6]) << 16 | uint64_t(head[7]) << 24;
    return riffSize + 8 > uint64_t(st.st_size);
  }

  // When writing, `info` must hold the format, channels and rate beforehand; when reading,
  // libsndfile fills it in.
  bool Open(std::string_view path, int mode, std::string* error) {
    stdio = Os::OpenFile(path, mode == SFM_READ ? "rb" : "wb");
    if (!stdio) {
      *error = "cannot be opened";
      return false;
    }
    if (mode == SFM_READ)
      cut = RiffCut(stdio);
    // SF_FALSE leaves the descriptor with `stdio`, so sf_close does not close it and fclose
    // remains the only owner's close.
    sound = sf_open_fd(fileno(stdio), mode, &info, SF_FALSE);
    if (!sound) {
      *error = std::string("not a sound file (") + sf_strerror(nullptr) + ")";
      Close();
      return false;
    }
    return true;
  }
  // The sound goes first, since sf_close may still use the descriptor that fclose ends. Nulling
  // both makes a second call harmless, which the destructor relies on.
  void Close() {
    if (sound)
      sf_close(sound);
    if (stdio)
      std::fclose(stdio);
    sound = nullptr;
    stdio = nullptr;
  }
  ~OpenedFile() { Close(); }
};

// Later code divides by the channel count and sizes buffers with it, so this must pass before
// either happens.
bool Acceptable(const SF_INFO& info, std::string* error) {
  if (info.channels < 1 || info.channels > kMaxChannels) {
    *error = "has " + std::to_string(info.channels) + " channels";
    return false;
  }
  if (info.samplerate < kMinFrequency || info.samplerate > kMaxFrequency) {
    *error = "has a rate of " + std::to_string(info.samplerate) + " Hz";
    return false;
  }
  if (info.frames <= 0) {
    *error = "holds no sound";
    return false;
  }
  return true;
}

// Stereo stays stereo unless mono is asked for; any other layout becomes one channel, so a file of
// 6 channels gives 1.
int OutputChannels(int fileChannels, bool mono) { return !mono && fileChannels == 2 ? 2 : 1; }

} // namespace

bool ProbePcmFile(std::string_view path, PcmInfo* info, std::string* error) {
  OpenedFile file;
  if (!file.Open(path, SFM_READ, error) || !Acceptable(file.info, error))
    return false;
  info->frequency = file.info.samplerate;
  info->channels = file.info.channels;
  info->frames = file.info.frames;
  return true;
}

PcmStream::~PcmStream() { Close(); }

// An earlier file is closed first, so after a failure the stream is closed and Read gives 0.
bool PcmStream::Open(std::string_view path, bool mono, std::string* error) {
  Close();
  auto file = std::make_unique<OpenedFile>();
  if (!file->Open(path, SFM_READ, error) || !Acceptable(file->info, error))
    return false;
  fileChannels_ = file->info.channels;
  outChannels_ = OutputChannels(fileChannels_, mono);
  frequency_ = file->info.samplerate;
  announcedFrames_ = file->info.frames;
  cut_ = file->cut;
  const int subformat = file->info.format & SF_FORMAT_SUBMASK;
  floats_ = subformat == SF_FORMAT_FLOAT || subformat == SF_FORMAT_DOUBLE;
  file_ = file->sound;
  stdio_ = file->stdio;
  // Ownership has moved to the stream; without these two lines the OpenedFile destructor would
  // close the handles still in use.
  file->sound = nullptr;
  file->stdio = nullptr;
  return true;
}

void PcmStream::Close() {
  if (file_)
    sf_close(static_cast<SNDFILE*>(file_));
  if (stdio_)
    std::fclose(static_cast<std::FILE*>(stdio_));
  file_ = nullptr;
  stdio_ = nullptr;
}

// Gives frames in the file's own channel count, so `out` needs room for frames * fileChannels_
// samples. A result below `frames` means the end or a decoding error.
int PcmStream::ReadFileFrames(int16_t* out, int frames) {
  auto* sound = static_cast<SNDFILE*>(file_);
  if (!floats_) {
    const sf_count_t got = sf_readf_short(sound, out, frames);
    return got > 0 ? int(got) : 0;
  }
  // Samples of floats or doubles (+-1.0) read as shorts round to silence,
  // and libsndfile's scaled reading normalises to the loudest sample: they
  // are read as floats and taken to shorts at their own level.
  floatScratch_.resize(size_t(std::min(frames, kChunkFrames)) * fileChannels_);
  int done = 0;
  while (done < frames) {
    const int want = std::min(frames - done, kChunkFrames);
    const sf_count_t got = sf_readf_float(sound, floatScratch_.data(), want);
    if (got <= 0)
      break;
    const size_t samples = size_t(got) * fileChannels_;
    int16_t* to = out + size_t(done) * fileChannels_;
    for (size_t i = 0; i < samples; ++i) {
      // 0.5 becomes 16384, while 1.0 becomes 32768 and is clamped to 32767. NaN is caught first
      // because clamp lets it through and its rounding to an integer is unspecified.
      const double v = double(floatScratch_[i]) * 32768.0;
      to[i] = std::isnan(v) ? int16_t(0) : int16_t(std::lrint(std::clamp(v, -32768.0, 32767.0)));
    }
    done += int(got);
    if (got < want)
      break;
  }
  return done;
}

int PcmStream::Read(int16_t* out, int frames) {
  if (!file_ || frames <= 0)
    return 0;
  // With equal channel counts the samples go straight to the caller without the scratch copy.
  if (fileChannels_ == outChannels_)
    return ReadFileFrames(out, frames);
  // Average the file's channels into one.
  scratch_.resize(size_t(std::min(frames, kChunkFrames)) * fileChannels_);
  int done = 0;
  while (done < frames) {
    const int want = std::min(frames - done, kChunkFrames);
    const int got = ReadFileFrames(scratch_.data(), want);
    if (got <= 0)
      break;
    for (int f = 0; f < got; ++f) {
      // The sum needs more than 16 bits: 30000 and 20000 make 50000, and only the average, 25000,
      // fits again.
      int32_t sum = 0;
      for (int c = 0; c < fileChannels_; ++c)
        sum += scratch_[size_t(f) * fileChannels_ + c];
      out[done + f] = int16_t(sum / fileChannels_);
    }
    done += int(got);
    if (got < want)
      break;
  }
  return done;
}

// False also when no file is open.
bool PcmStream::Rewind() { return file_ && sf_seek(static_cast<SNDFILE*>(file_), 0, SEEK_SET) == 0; }

bool ReadPcmFile(std::string_view path, bool mono, PcmData* out, std::string* error) {
  PcmStream stream;
  if (!stream.Open(path, mono, error))
    return false;
  out->frequency = stream.Frequency();
  out->channels = stream.Channels();
  out->samples.clear();
  out->shortened = false;
  // The limit counts samples over all channels, so stereo gets half as many frames as mono.
  const int64_t limitFrames = kMaxDecodedSamples / out->channels;
  const int64_t announced = stream.AnnouncedFrames();
  // The header's frame count is only a hint: capped here, it cannot cause a huge allocation, and
  // the loop goes by what is really decoded.
  out->samples.reserve(size_t(std::min(announced, limitFrames)) * out->channels);
  int64_t frames = 0;
  while (frames < limitFrames) {
    const int want = int(std::min<int64_t>(kChunkFrames, limitFrames - frames));
    out->samples.resize(size_t(frames + want) * out->channels);
    // A sound of 10000 frames within the limit arrives as 4096, 4096 and 1808; the short third
    // read ends the loop and the resize after it drops the unused tail.
    const int got = stream.Read(out->samples.data() + size_t(frames) * out->channels, want);
    frames += got;
    if (got < want)
      break;
  }
  out->samples.resize(size_t(frames) * out->channels);
  out->samples.shrink_to_fit();
  if (frames == 0) {
    *error = "holds no sound that could be decoded";
    return false;
  }
  // Also true when the limit stopped the loop, as `frames` then stays below the announced count.
  out->shortened = frames < announced || stream.IsCut();
  return true;
}

bool WritePcmFile(std::string_view path, const PcmData& data, std::string* error) {
  const size_t dot = path.rfind('.');
  // Lowered below, so ".WAV" matches too. A path without a dot gives an empty extension and is
  // refused.
  std::string ext(dot == std::string_view::npos ? std::string_view() : path.substr(dot));
  for (char& c : ext)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  SF_INFO info{};
  if (ext == ".wav")
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  else if (ext == ".ogg")
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  else if (ext == ".flac")
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  else {
    *error = "the extension names no sound format (.wav, .ogg, .flac)";
    return false;
  }
  // Checked before opening, because the "wb" mode would already have emptied an existing file. The
  // samples must make whole frames.
  if (data.channels < 1 || data.channels > kMaxChannels || data.samples.empty() ||
      data.samples.size() % size_t(data.channels) != 0 || data.frequency < kMinFrequency ||
      data.frequency > kMaxFrequency) {
    *error = "no sound to write";
    return false;
  }
  info.channels = data.channels;
  info.samplerate = data.frequency;
  OpenedFile file;
  file.info = info;
  if (!file.Open(path, SFM_WRITE, error))
    return false;
  const sf_count_t frames = sf_count_t(data.samples.size() / size_t(data.channels));
  if (sf_writef_short(file.sound, data.samples.data(), frames) != frames) {
    *error = std::string("cannot be written (") + sf_strerror(file.sound) + ")";
    return false;
  }
  // Closed by hand rather than by the destructor, since closing can still write data and its
  // failure must reach the caller. The pointer is nulled on both outcomes to prevent a second
  // close.
  if (sf_close(file.sound) != 0) {
    file.sound = nullptr;
    *error = "cannot be finished";
    return false;
  }
  file.sound = nullptr;
  // Buffered or delayed write errors can surface here, and the stdio file is gone even when fclose
  // fails.
  if (std::fclose(file.stdio) != 0) {
    file.stdio = nullptr;
    *error = "cannot be written";
    return false;
  }
  file.stdio = nullptr;
  return true;
}

// Channels stay interleaved and unmixed, and float values beyond 1.0 are not clamped. On failure
// `samples` may hold a part of the sound.
bool ReadFloatSamples(std::string_view path, std::vector<float>* samples, int* channels, int* frequency,
                      std::string* error) {
  OpenedFile file;
  if (!file.Open(path, SFM_READ, error) || !Acceptable(file.info, error))
    return false;
  *channels = file.info.channels;
  *frequency = file.info.samplerate;
  samples->clear();
  std::vector<float> chunk(size_t(kChunkFrames) * file.info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(file.sound, chunk.data(), kChunkFrames);
    if (got <= 0)
      break;
    samples->insert(samples->end(), chunk.begin(), chunk.begin() + got * file.info.channels);
    // Tested after each chunk is added, so the vector can pass the limit by at most one chunk
    // before the call fails.
    if (int64_t(samples->size()) > kMaxDecodedSamples * 4) {
      *error = "is too long to measure";
      return false;
    }
  }
  return true;
}

} // namespace Sound
