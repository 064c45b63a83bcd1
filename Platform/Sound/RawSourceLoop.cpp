/*
 * Plays a set of decoded sounds as looping OpenAL sources on a loopback device that makes no sound
 * until Render pulls frames from it. Open builds the output, then the buffers, then the sources,
 * and the other calls work on what it made. Buffer and source names belong to the output's
 * context, so it is made current before they are touched and closed only after they are deleted.
 */
#include "Platform/Sound/RawSourceLoop.h"

#include <AL/al.h>

namespace Sound {

RawSourceLoop::~RawSourceLoop() { Close(); }

void RawSourceLoop::Close() {
  // OpenAL refuses to delete a buffer that is still attached to a source, so each source is
  // stopped and detached before the deletes.
  if (output_.IsOpen()) {
    output_.MakeCurrent();
    for (ALuint s : sources_) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources_.empty())
      alDeleteSources(ALsizei(sources_.size()), sources_.data());
    if (!buffers_.empty())
      alDeleteBuffers(ALsizei(buffers_.size()), buffers_.data());
  }
  sources_.clear();
  buffers_.clear();
  output_.Close();
}

int RawSourceLoop::Open(int frequency, const std::vector<PcmData>& sounds, int sources, float minDistance,
                        float maxDistance) {
  Close();
  if (sounds.empty() || sources < 1)
    return kErrBadArgument;
  std::string error;
  OutputConfig config;
  config.kind = OutputConfig::Kind::Loopback;
  config.frequency = frequency;
  if (int r = output_.Open(config, sources, &error); r != kOk)
    return r;
  // The error flag holds the first error until it is read; clearing it here lets the one check
  // below speak for the whole setup.
  alGetError();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  buffers_.resize(sounds.size());
  alGenBuffers(ALsizei(buffers_.size()), buffers_.data());
  for (size_t i = 0; i < sounds.size(); ++i)
    alBufferData(buffers_[i], sounds[i].channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sounds[i].samples.data(),
                 ALsizei(sounds[i].samples.size() * sizeof(int16_t)), sounds[i].frequency);
  sources_.resize(size_t(sources));
  alGenSources(ALsizei(sources_.size()), sources_.data());
  for (size_t i = 0; i < sources_.size(); ++i) {
    // With 3 sounds and 5 sources the sources play sounds 0, 1, 2, 0, 1.
    alSourcei(sources_[i], AL_BUFFER, ALint(buffers_[i % buffers_.size()]));
    alSourcei(sources_[i], AL_LOOPING, AL_TRUE);
    alSourcef(sources_[i], AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(sources_[i], AL_MAX_DISTANCE, maxDistance);
  }
  if (alGetError() != AL_NO_ERROR) {
    Close();
    return kErrDevice;
  }
  return kOk;
}

void RawSourceLoop::Play() {
  output_.MakeCurrent();
  alSourcePlayv(ALsizei(sources_.size()), sources_.data());
}

void RawSourceLoop::SetListener(const Vector& position) {
  output_.MakeCurrent();
  // OpenAL is right-handed and callers are left-handed, so z changes sign here and for the sources
  // alike.
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
}

void RawSourceLoop::SetSourcePosition(int source, const Vector& position) {
  output_.MakeCurrent();
  alSource3f(sources_[size_t(source)], AL_POSITION, position.x, position.y, -position.z);
}

int RawSourceLoop::Render(float* out, int frames) { return output_.Render(out, frames); }

} // namespace Sound
