#pragma once
// The side panel that confirms leaving the game (layout "CampaignLeft"),
// made by the form manager when the main bar's leave steps ask for it.
// "ExitGame" confirms and closes it; "ReturnGame" and "CloseBtn" close it
// and the player stays. Once a confirmed panel is destroyed it runs the
// main bar's confirmed step: QuitGame in exit mode 1, QuitToLogin in mode 0
// (while the HUD and its main bar exist). So far it draws its layout only.
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class CampaignLeft : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kExitImageQuit = 1904700002;
  static constexpr uint32_t kExitImageToRoleList = 1904700010;

  explicit CampaignLeft(const std::string& name);
  ~CampaignLeft() override;

  // Any mode but 0 quits the game; 0 returns to the role list. The exit
  // button's image follows.
  void SetExitMode(int32_t mode);
  int32_t GetExitMode() const { return exitMode_; }
  bool IsExitConfirmed() const { return exitConfirmed_; }

  void OnExitGame(EventDataD event);
  void OnReturnGame(EventDataD event);

private:
  int32_t exitMode_ = 0;
  bool exitConfirmed_ = false;
};
