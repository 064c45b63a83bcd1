#pragma once
// Sound files, through libsndfile: WAV, Ogg Vorbis, FLAC and whatever else
// libsndfile reads. Paths are program paths (GB2312, any case); files are
// opened through the Os layer.
//
// Readers refuse what the mixer cannot take (no frames, more than
// kMaxChannels channels, a rate outside kMinFrequency..kMaxFrequency) and
// never decode more than kMaxDecodedSamples samples of one file: a longer
// one keeps its start and is marked shortened. A file whose data ends before
// its header's frame count keeps what could be read, also marked shortened.
// Any byte sequence gives a result or a refusal, never a crash.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Sound {

constexpr int kMaxChannels = 8;
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 384000;
// 64 MiB of 16-bit samples: about six minutes of stereo at 48 kHz. Longer
// sounds are for streams.
constexpr int64_t kMaxDecodedSamples = int64_t(32) * 1024 * 1024;

struct PcmInfo {
  int frequency = 0;
  int channels = 0;
  int64_t frames = 0; // as the header announces them
};

// 16-bit samples, channels interleaved.
struct PcmData {
  int frequency = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  bool shortened = false; // fewer frames than the header announced, or cut at the limit
  int64_t Frames() const noexcept { return channels ? int64_t(samples.size()) / channels : 0; }
};

// The header of a sound file. False, with the reason, when it cannot be
// opened or read as sound or would be refused.
bool ProbePcmFile(std::string_view path, PcmInfo* info, std::string* error);

// Decodes a whole file. With `mono` every frame's channels are averaged into
// one; otherwise one or two channels stay as they are and more are averaged
// into one. False, with the reason, when nothing could be decoded.
bool ReadPcmFile(std::string_view path, bool mono, PcmData* out, std::string* error);

// Writes 16-bit samples as a file of the kind its extension names: ".wav"
// (16-bit PCM), ".ogg" (Vorbis) or ".flac" (16-bit). False, with the reason,
// for another extension, empty data or a file that cannot be written.
bool WritePcmFile(std::string_view path, const PcmData& data, std::string* error);

// Every sample of a file as floats in [-1, 1], channels interleaved, for
// measuring what an output device wrote.
bool ReadFloatSamples(std::string_view path, std::vector<float>* samples, int* channels, int* frequency,
                      std::string* error);

// Decodes a file piece by piece (streamed events). One reader per playing
// stream, used from the thread that made it.
class PcmStream {
public:
  PcmStream() = default;
  ~PcmStream();
  PcmStream(const PcmStream&) = delete;
  PcmStream& operator=(const PcmStream&) = delete;

  // Opens the file; the output is mono or keeps one or two channels as
  // ReadPcmFile would. False, with the reason, as ProbePcmFile refuses.
  bool Open(std::string_view path, bool mono, std::string* error);
  void Close();
  bool IsOpen() const noexcept { return file_ != nullptr; }
  int Channels() const noexcept { return outChannels_; }
  int Frequency() const noexcept { return frequency_; }
  // The frame count the file's header announces.
  int64_t AnnouncedFrames() const noexcept { return announcedFrames_; }
  // The file ends before the size its header gives (a cut RIFF file, whose
  // frames libsndfile counts from what is there).
  bool IsCut() const noexcept { return cut_; }
  // Up to `frames` frames into out (frames x Channels() samples); 0 at the
  // end of the file or after a read error.
  int Read(int16_t* out, int frames);
  // Back to the first frame; false when the file cannot seek.
  bool Rewind();

private:
  void* file_ = nullptr;  // SNDFILE*
  void* stdio_ = nullptr; // FILE* it reads through
  int fileChannels_ = 0;
  int outChannels_ = 0;
  int frequency_ = 0;
  int64_t announcedFrames_ = 0;
  bool cut_ = false;
  bool floats_ = false; // samples of floats or doubles
  std::vector<int16_t> scratch_;
  std::vector<float> floatScratch_;

  // Frames as the file holds its channels, as shorts.
  int ReadFileFrames(int16_t* out, int frames);
};

} // namespace Sound
