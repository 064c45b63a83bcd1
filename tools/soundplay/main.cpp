// soundplay: plays one event of a media folder's "Sound.fev" project (its
// manifest "Sound.events.xml") through the game's sound manager on the
// default output, the listener at scene pixel (0, 0).
//
//   soundplay MEDIA EVENT [--at X,Y] [--ms N]
//
// EVENT is the event's path ("Sound/UI/guanbi"); --at plays it at scene
// pixel (X, Y); --ms plays for N milliseconds, otherwise until the sound
// ends. Prints "handle H" and exits 0 when the event started; 1 when the
// project cannot be loaded or the event does not play; 2 for a bad command
// line. What the sound layer reports (a manifest it cannot read, an output it
// cannot open) goes to the error stream.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Sound/SoundLog.h"
#include "tools/CommandLine.h"

namespace {

constexpr uint32_t kFrameMs = 17;
constexpr int kUsage = 2;

int Run(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw GameTools::UsageError(
        "usage: soundplay MEDIA EVENT [--at X,Y] [--ms N]\n"
        "  MEDIA: the folder of Sound.events.xml; EVENT: \"Sound/group/event\"; --at: scene\n"
        "  pixel of a 3D event (the listener at 0,0); --ms: play time, else to the end");
  bool placed = false;
  int x = 0, y = 0;
  int64_t ms = -1;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--at" && i + 1 < args.size()) {
      const auto [xs, ys] = GameTools::Pair(args[++i], ',', "position (X,Y)");
      x = int(GameTools::Number(xs, INT32_MIN, INT32_MAX, "x"));
      y = int(GameTools::Number(ys, INT32_MIN, INT32_MAX, "y"));
      placed = true;
    } else if (args[i] == "--ms" && i + 1 < args.size()) {
      ms = GameTools::Number(args[++i], 0, 24 * 3600 * 1000, "time");
    } else {
      throw GameTools::UsageError("unknown option " + args[i]);
    }
  }
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  Sound::SetLogSink([](std::string_view line) { std::cerr << Os::Utf8FromGbk(line) << "\n"; });
  sound->Init(Os::FromSystemPath(args[0]), "Sound.fev", std::string(), false, false);
  if (!sound->IsInitialised()) {
    // The sound layer said why above: no manifest, or no output device.
    std::cerr << "soundplay: the project Sound.fev of " << args[0] << " cannot be played\n";
    return 1;
  }
  // Effects at full volume: the event plays as loud as its project says.
  sound->m_fSEVol = 1.0f;
  sound->Set3DListenerPosition(0, 0);
  const std::string event = Os::GbkFromUtf8(args[1]);
  const int handle = placed ? sound->Play3DSound(event, x, y, 3, 0, 0) : sound->PlaySound(event, 3, 0, 0);
  if (!handle) {
    std::cerr << "soundplay: " << args[1] << " does not play\n";
    sound->Release();
    return 1;
  }
  std::cout << "handle " << handle << std::endl;
  const uint32_t start = Os::GetTickCount();
  while (ms >= 0 ? Os::GetTickCount() - start < uint32_t(ms) : sound->IsPlaying(uint16_t(handle))) {
    Os::SleepMs(kFrameMs);
    sound->Update();
  }
  sound->Release();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Run(args);
  } catch (const GameTools::UsageError& e) {
    std::cerr << "soundplay: " << e.what() << "\n";
    return kUsage;
  }
}
