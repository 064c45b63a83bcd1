#pragma once
// The game settings dialog: six tab buttons ("Page0" to "Page5") over six
// pages, one shown at a time: 0 basic, 1 protection, 2 battle, 3 item
// pickup, 4 operation guide, 5 hot keys. It has no OK or Cancel: each page
// stores its own settings when they change, and the dialog only switches
// pages and closes.
//
// Made by the form manager ("GameSettingDlg", one at a time) on the
// desktop: draggable, closed by ESC or its "Close" button, placed where it
// was last left (else at 30 % and 20 % of the screen), with the open and
// close sounds. Every new dialog opens on the basic page. While the
// hot-key page shows, the client's hot keys are paused (ClientEnvCL's
// hotKeysOff); any other page, and the dialog's end, lets them act again,
// when this dialog paused them (an old dialog fading out leaves a newer
// one's pause alone). Its destructor stores its place and frees the form
// manager's slot, also when ESC closed it; the game's orderly end stores
// the places of the windows still open, so an open dialog's is kept too.
//
// A missing layout (of the dialog or a page) throws from the constructor
// (int 0). Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class GameBattleSetting;
class GameItemSetting;
class GameProtectSetting;
class GameSettingBasic;
class GameUserGuide;
class HotKeySet;

class GameSettingDlg : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kPageCount = 6;
  static constexpr int32_t kBasicPage = 0;
  static constexpr int32_t kProtectPage = 1;
  static constexpr int32_t kBattlePage = 2;
  static constexpr int32_t kItemPage = 3;
  static constexpr int32_t kGuidePage = 4;
  static constexpr int32_t kHotKeyPage = 5;
  static constexpr uint32_t kTopStyle = 0x100;
  static constexpr int32_t kDefaultXPercent = 30;
  static constexpr int32_t kDefaultYPercent = 20;

  explicit GameSettingDlg(const std::string& name);
  ~GameSettingDlg() override;

  // Hides every page, then shows the one of that index (0 to 5); another
  // index leaves all hidden. Index 5 pauses the hot keys, any other resumes
  // them.
  void ShowPage(int32_t page);
  // The page of that index, null outside 0 to 5.
  RDWnd2DBaseCL* GetPage(int32_t page) const;
  GameSettingBasic* GetBasicPage() const { return basic_; }
  GameProtectSetting* GetProtectPage() const { return protect_; }
  GameBattleSetting* GetBattlePage() const { return battle_; }
  GameItemSetting* GetItemPage() const { return items_; }
  GameUserGuide* GetGuidePage() const { return guide_; }
  HotKeySet* GetHotKeyPage() const { return hotKeys_; }

  void OnTab(EventDataD event);
  void OnClose(EventDataD event);

private:
  GameSettingBasic* basic_ = nullptr;
  GameProtectSetting* protect_ = nullptr;
  GameBattleSetting* battle_ = nullptr;
  GameItemSetting* items_ = nullptr;
  GameUserGuide* guide_ = nullptr;
  HotKeySet* hotKeys_ = nullptr;
  std::array<RDWnd2DBaseCL*, kPageCount> pages_{};
};
