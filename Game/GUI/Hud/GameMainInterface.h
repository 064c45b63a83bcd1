#pragma once
// The heads-up display: one window without a layout of its own, at (0, 0)
// on the desktop, that holds every panel shown while the player is in the
// world, placed from the canvas's logical size W x H, plus four small
// buttons made in code: "HideHeroHeadBtn" and "ShowHeroHeadBtn" hide and
// show the own portrait, "HideBtn" and "ShowBtn" switch to the simple and
// the traditional layout. Each switch makes the chat window and the skill
// bar anew (their contents live in the data stores).
//
// The layout, the portrait flag and the chat place of the simple layout are
// kept in the client environment (compactBar, playerHeader, savedChatX/Y;
// -100 means not set), so they outlive the display; the shell resets the
// chat place when the main window's size changes.
//
// The display itself has no size: a point that hits none of its panels
// reaches the scene beneath.
//
// The form manager opens it (pattern A); its constructor fires Lua event 64
// before the manager fires 3. The window tree owns the panels; the getters
// answer the current ones, null before they are made and after CloseM. A
// panel whose layout is missing is left out (its getter gives null).
// Constructor, destructor and CloseM follow the catch-all convention
// ("GameMainInterface::<operation>"). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class ActAnnRollWindow;
class AnnPlayWnd;
class AnnReplayWnd;
class BubbleTooltips;
class ChatWindow;
class DefendIcon;
class EquimentNoticWindow;
class FriendChatMinWnd;
class GameMainBar;
class LittleGameMainBar;
class LittleMap;
class PlayerHeaderInfo;
class RDWnd2DButtonCL;
class SkillBar;
class SpeakerWindow;
class SysAnnWindow;
class SysMsgWindow;
class TaskWindow;
class TeamMemberWindow;

class GameMainInterface : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kHideImage = 1900340233;
  static constexpr uint32_t kShowImage = 1900340237;
  // Below this logical width the skill bar is the narrow "SkillBarSmall".
  static constexpr int32_t kWideSkillBarWidth = 950;

  explicit GameMainInterface(const std::string& name);
  ~GameMainInterface() override;

  // Closes the quest trace, then the display with every panel, and forgets
  // the panels. Once only.
  void CloseM() override;

  ChatWindow* GetChatWindow() const { return chat_; }
  GameMainBar* GetGameMainBar() const { return mainBar_; }
  LittleGameMainBar* GetLittleGameMainBar() const { return buttonBar_; }
  SkillBar* GetSkillBar() const { return skillBar_; }
  LittleMap* GetLittleMap() const { return littleMap_; }
  TaskWindow* GetTaskWindow() const { return taskWindow_; }
  SysMsgWindow* GetSysMsgWindow() const { return sysMsg_; }
  SysAnnWindow* GetSysAnnWindow() const { return sysAnn_; }
  ActAnnRollWindow* GetActAnnRollWindow() const { return actAnnRoll_; }
  AnnPlayWnd* GetAnnPlayWnd() const { return annPlay_; }
  AnnReplayWnd* GetAnnReplayWnd() const { return annReplay_; }
  SpeakerWindow* GetSpeakerWindow() const { return speaker_; }
  PlayerHeaderInfo* GetPlayerHeaderInfo() const { return header_; }
  DefendIcon* GetDefendIcon() const { return defendIcon_; }
  // The icon closed itself: the display no longer holds it.
  void ForgetDefendIcon(DefendIcon* icon) {
    if (defendIcon_ == icon)
      defendIcon_ = nullptr;
  }
  BubbleTooltips* GetBubbleTooltips() const { return bubbles_; }
  EquimentNoticWindow* GetEquimentNoticWindow() const { return equipNotice_; }
  FriendChatMinWnd* GetFriendChatMinWnd() const { return friendChatMin_; }
  TeamMemberWindow* GetTeamMemberWindow() const { return teamMembers_; }

  // The chat window and the skill bar made anew for the current layout, and
  // what depends on the layout placed.
  void BuildLayout();
  // The portrait and its two buttons shown as the portrait flag says.
  void ApplyHeadState();

  void OnHideHeroHead(EventDataD event);
  void OnShowHeroHead(EventDataD event);
  void OnSimpleLayout(EventDataD event);
  void OnTraditionalLayout(EventDataD event);
  void OnChatWndMoved(EventDataD event);

private:
  RDWnd2DButtonCL* MakeButton(const char* name, uint32_t image, void (GameMainInterface::*handler)(EventDataD),
                              const char* hint);
  void PlaceTaskWindow(int32_t width, int32_t height);
  void ForgetPanels();

  DefendIcon* defendIcon_ = nullptr;
  ChatWindow* chat_ = nullptr;
  GameMainBar* mainBar_ = nullptr;
  LittleGameMainBar* buttonBar_ = nullptr;
  SkillBar* skillBar_ = nullptr;
  LittleMap* littleMap_ = nullptr;
  TaskWindow* taskWindow_ = nullptr;
  SysMsgWindow* sysMsg_ = nullptr;
  SysAnnWindow* sysAnn_ = nullptr;
  ActAnnRollWindow* actAnnRoll_ = nullptr;
  AnnPlayWnd* annPlay_ = nullptr;
  AnnReplayWnd* annReplay_ = nullptr;
  SpeakerWindow* speaker_ = nullptr;
  PlayerHeaderInfo* header_ = nullptr;
  BubbleTooltips* bubbles_ = nullptr;
  FriendChatMinWnd* friendChatMin_ = nullptr;
  EquimentNoticWindow* equipNotice_ = nullptr;
  TeamMemberWindow* teamMembers_ = nullptr;
  RDWnd2DButtonCL* hideBtn_ = nullptr;
  RDWnd2DButtonCL* showBtn_ = nullptr;
  RDWnd2DButtonCL* hideHeadBtn_ = nullptr;
  RDWnd2DButtonCL* showHeadBtn_ = nullptr;
};
