/*
 * Opens an OpenAL device with one context, either the default output or a loopback device whose
 * mix the owner pulls with Render. Open builds everything in locals and stores device and context
 * only once both exist, so a failed Open leaves the output closed. The context current in the
 * process is remembered in g_current, shared by all outputs, and MakeCurrent and Close keep it in
 * step with OpenAL.
 */
#include "Platform/Sound/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

namespace Sound {
namespace {
// The context this process made current last, so that switching costs one
// comparison when it is already current.
ALCcontext* g_current = nullptr;
} // namespace

AudioOutput::~AudioOutput() { Close(); }

// A second Open replaces the first, since it closes before anything else. The error pointer is
// written without a test on each failure, so it must not be null.
int AudioOutput::Open(const OutputConfig& config, int voices, std::string* error) {
  Close();
  ALCdevice* device = nullptr;
  std::vector<ALCint> attributes;
  if (config.kind == OutputConfig::Kind::Loopback) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render_) {
      *error = "OpenAL has no loopback devices";
      return kErrDevice;
    }
    device = open(nullptr);
    if (!device) {
      *error = "the loopback device cannot be opened";
      return kErrDevice;
    }
    if (!supported(device, config.frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      alcCloseDevice(device);
      *error = "the loopback device cannot render stereo float at " + std::to_string(config.frequency) + " Hz";
      return kErrDevice;
    }
    attributes = {ALC_FORMAT_CHANNELS_SOFT,
                  ALC_STEREO_SOFT,
                  ALC_FORMAT_TYPE_SOFT,
                  ALC_FLOAT_SOFT,
                  ALC_FREQUENCY,
                  config.frequency,
                  ALC_HRTF_SOFT,
                  ALC_FALSE};
    loopback_ = true;
    frequency_ = config.frequency;
  } else {
    device = alcOpenDevice(nullptr);
    if (!device) {
      *error = "the default output device cannot be opened";
      return kErrDevice;
    }
  }
  // The list is pairs ended by a single 0, so this goes last. The source counts are requests to
  // the device; EventSystem::Init still checks that each source can be made.
  attributes.insert(attributes.end(), {ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, voices, 0});
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (!context) {
    alcCloseDevice(device);
    loopback_ = false;
    *error = "the output device gives no context";
    return kErrDevice;
  }
  device_ = device;
  context_ = context;
  // The default device runs at its own rate, so it is asked; a loopback device runs at the rate
  // requested above.
  if (!loopback_) {
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    frequency_ = frequency;
  }
  MakeCurrent();
  return kOk;
}

void AudioOutput::Close() {
  if (context_) {
    if (g_current == context_) {
      alcMakeContextCurrent(nullptr);
      // Forgetting the pointer matters as much as releasing the context: a later context could get
      // the same address, and MakeCurrent would then take it for current and skip the switch.
      g_current = nullptr;
    }
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  // The device goes after its context, because OpenAL does not close a device that still has one.
  if (device_)
    alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = nullptr;
  device_ = nullptr;
  loopback_ = false;
  render_ = nullptr;
}

void AudioOutput::MakeCurrent() {
  auto* context = static_cast<ALCcontext*>(context_);
  if (context && g_current != context) {
    alcMakeContextCurrent(context);
    g_current = context;
  }
}

bool AudioOutput::IsConnected() {
  if (!device_)
    return false;
  auto* device = static_cast<ALCdevice*>(device_);
  // Without the extension a loss cannot be seen, so an open device counts as connected.
  if (!alcIsExtensionPresent(device, "ALC_EXT_disconnect"))
    return true;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
  return connected != ALC_FALSE;
}

int AudioOutput::Render(float* out, int frames) {
  // Zero frames with a null buffer is accepted. Otherwise out needs two floats a frame: 480 frames
  // fill 960 floats.
  if (!loopback_ || !render_ || frames < 0 || (frames > 0 && !out))
    return kErrBadArgument;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(static_cast<ALCdevice*>(device_), out, frames);
  return kOk;
}

} // namespace Sound
