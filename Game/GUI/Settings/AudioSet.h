#pragma once
// The audio window: mute everything, music on, effects on, mute only while
// minimised, and the music and effects volumes (0 to 100). Every control
// writes straight into the sound manager, so a change is heard at once,
// and into the window's working copy of the audio settings. "OK" stores
// and writes the working copy; "Cancle", "Close" and a close by ESC (or
// with the parent) give the sound manager the stored settings back;
// "Reset" stores, writes and applies the defaults (50, 80, unmuted,
// mute while minimised) and takes them into the working copy and the
// controls, so an "OK" after it keeps them. A write that fails says so in
// a system line; after a failed "OK" the window stays open with its values.
//
// A child of the desktop (or of the system menu), made by name. Game
// thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "data/Setting/GameAudioSetting.h"

class AudioSet : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kStyle = 0x100;
  static constexpr uint32_t kLabelColour = 0xFFD2CA66;

  AudioSet(const std::string& name, RDWndBaseCL* parent);
  ~AudioSet() override;

  // Stores the id and takes the image's size; an image the canvas lacks
  // stores 0 and keeps the size.
  void SetImageID(uint32_t id) override;
  // The own background, then the children.
  bool DrawM(ICanvas* canvas) override;

  // The stored settings into the sound manager and the controls.
  void RestoreStored();

  void OnAllMute(EventDataD event);
  void OnBGMMute(EventDataD event);
  void OnSEMute(EventDataD event);
  void OnMiniMute(EventDataD event);
  void OnBGMVolume(EventDataD event);
  void OnSEVolume(EventDataD event);
  void OnOK(EventDataD event);
  void OnCancle(EventDataD event);
  void OnReset(EventDataD event);

  const GameAudioSetting& GetWorking() const { return working_; }
  bool IsKept() const { return kept_; }

private:
  // The controls from a settings object.
  void ShowValues(const GameAudioSetting& values);

  GameAudioSetting working_;
  bool kept_ = false;
  uint32_t backImage_ = 0;
};
