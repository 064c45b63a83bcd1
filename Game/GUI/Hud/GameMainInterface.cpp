/*
 * Builds the panels of the in-world display, places them from the logical screen size, and
 * rebuilds the part that depends on the chosen layout. The constructor makes the panels in
 * dependency order, then ApplyHeadState and BuildLayout apply the flags read from the client
 * environment. A button handler changes its flag first and then calls one of those two, so the
 * environment is the state and the windows follow it. Panel pointers may be null throughout, so
 * code here tests them or goes through the Hud helpers.
 */
#include "Game/GUI/Hud/GameMainInterface.h"

#include <cmath>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/FriendChatMinWnd.h"
#include "Game/GUI/Chat/SpeakerWindow.h"
#include "Game/GUI/Hud/EquimentNoticWindow.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/LittleGameMainBar.h"
#include "Game/GUI/Hud/LittleMap.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/GUI/Hud/SkillBar.h"
#include "Game/GUI/Hud/TeamMemberWindow.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/ActAnnRollWindow.h"
#include "Game/GUI/Notices/AnnPlayWnd.h"
#include "Game/GUI/Notices/AnnReplayWnd.h"
#include "Game/GUI/Notices/AnnWindowSizes.h"
#include "Game/GUI/Notices/BubbleTooltips.h"
#include "Game/GUI/Notices/SysAnnWindow.h"
#include "Game/GUI/Notices/SysMsgWindow.h"
#include "Game/GUI/Protect/DefendIcon.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/Lua/LuaGameEvents.h"

namespace {

// The quest trace's default place (right edge, 186 down), how close a
// stored place must come to snap onto it, and how low it may stand.
constexpr int32_t kTaskTraceWidth = 155;
constexpr int32_t kTaskTraceY = 186;
constexpr int32_t kTaskTraceSnap = 2;
// Measured up from the bottom edge, not a y value: at height 768 the trace may start no lower than
// y = 443. The constructor also puts the top of the small button bar on this line.
constexpr int32_t kTaskTraceLowest = 325;
constexpr int32_t kSimpleChatBottom = 138;
constexpr int32_t kTraditionalChatX = 163;
constexpr int32_t kTraditionalChatBottom = 139;
constexpr int32_t kNoChatPlace = -100;

// A panel made with the display as parent; null when its layout is
// missing (the toolkit has said so already).
template <class T>
T* MakeHudPanel(const std::string& name, RDWnd2DBaseCL* parent) {
  // Panel constructors throw when they fail, and not necessarily a std::exception, hence the catch
  // of everything. One failed panel thus costs only itself, and the display's constructor carries
  // on with the next.
  try {
    return new T(name, parent);
  } catch (...) {
    return nullptr;
  }
}

// Round half up, cut toward zero, as the position store's percents expect.
int32_t HudPercent(double value) { return static_cast<int32_t>(value + 0.5); }

void HudShow(RDWndBaseCL* wnd, bool shown) {
  if (wnd != nullptr)
    wnd->SetVisibleM(shown);
}

void HudPlace(RDWnd2DBaseCL* wnd, int32_t x, int32_t y) {
  if (wnd != nullptr)
    wnd->SetPosM(x, y);
}

// A missing window counts as height 0, so placement sums still work without it.
int32_t HudHeightOf(RDWnd2DBaseCL* wnd) { return wnd != nullptr ? wnd->GetSizeM().height : 0; }

} // namespace

GameMainInterface::GameMainInterface(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  const LogicalScreen screen = LogicalScreen::Get();
  const int32_t w = screen.width;
  const int32_t h = screen.height;

  littleMap_ = MakeHudPanel<LittleMap>("LittleMap", this);
  HudPlace(littleMap_, w - 212, 0);

  taskWindow_ = MakeHudPanel<TaskWindow>("TaskWindow", this);
  PlaceTaskWindow(w, h);

  sysMsg_ = MakeHudPanel<SysMsgWindow>("SysMsgWindow", this);
  HudPlace(sysMsg_, 20, 130);

  sysAnn_ = MakeHudPanel<SysAnnWindow>("SysAnnWindow", this);
  HudPlace(sysAnn_, (w - SysAnnWindow::kStripWidth) / 2, 100);
  if (sysAnn_ != nullptr)
    sysAnn_->SetMouseEnableM(0);

  actAnnRoll_ = MakeHudPanel<ActAnnRollWindow>("ActAnnRollWindow", this);
  HudPlace(actAnnRoll_, (w - ActAnnRollWindow::kRollWidth) / 2, 130);

  annPlay_ = MakeHudPanel<AnnPlayWnd>("AnnPlayWnd", this);
  {
    // The play window is placed so that its configured width runs 10 pixels past the right edge,
    // while the replay window below stays 5 pixels inside it.
    const AnnWindowSizes& sizes = AnnWindowSizes::Get();
    HudPlace(annPlay_, w - sizes.playWidth + 10, h - sizes.playHeight - 202);
  }
  annReplay_ = MakeHudPanel<AnnReplayWnd>("AnnReplayWnd", this);
  {
    const AnnWindowSizes& sizes = AnnWindowSizes::Get();
    HudPlace(annReplay_, w - sizes.replayWidth - 5, h - sizes.replayHeight - 182);
  }

  speaker_ = MakeHudPanel<SpeakerWindow>("SpeakerWindow", this);
  HudPlace(speaker_, 10, h - 270);

  header_ = MakeHudPanel<PlayerHeaderInfo>("PlayerHeaderInfo", this);
  HudPlace(header_, 0, 0);

  defendIcon_ = MakeHudPanel<DefendIcon>("DefendIcon", this);
  // Needs the portrait panel made first, because the icon starts at its right edge. The place is
  // set once: hiding the portrait later does not move the icon.
  HudPlace(defendIcon_, header_ != nullptr ? header_->GetSizeM().width : 0, 10);

  // Fired midway on purpose of order: the panels made below, among them the bars, chat and skill
  // bar, are still null at this point. Moving this line changes what exists when the event goes
  // out.
  FireLuaEvent(LuaEvent::kHudBuilt);

  bubbles_ = MakeHudPanel<BubbleTooltips>("BubbleTooltips", this);
  HudPlace(bubbles_, w - 224, h - 156);

  equipNotice_ = MakeHudPanel<EquimentNoticWindow>("EquimentNoticWindow", this);
  HudPlace(equipNotice_, 20, 130);

  friendChatMin_ = MakeHudPanel<FriendChatMinWnd>("FriendChatMinWnd", this);
  HudPlace(friendChatMin_, w - 72, h - 274);
  HudShow(friendChatMin_, false);

  teamMembers_ = MakeHudPanel<TeamMemberWindow>("TeamMemberWindow", this);
  // Hangs 20 pixels below the announcement strip, so the strip must be placed first. With the
  // strip at y 100 and a height of 30, the team list starts at y 150.
  if (sysAnn_ != nullptr)
    HudPlace(teamMembers_, 0, sysAnn_->GetPosM().y + sysAnn_->GetSizeM().height + 20);
  else
    HudPlace(teamMembers_, 0, 20);
  if (teamMembers_ != nullptr)
    teamMembers_->RefreshMembers();

  mainBar_ = MakeHudPanel<GameMainBar>("GameMainBar", this);
  HudPlace(mainBar_, 0, h - 202);

  buttonBar_ = MakeHudPanel<LittleGameMainBar>("LittleGameMainBar", this);
  HudPlace(buttonBar_, w - 32, h - kTaskTraceLowest);

  // The two portrait buttons keep the (0, 0) that MakeButton gives them; only the two layout
  // buttons are moved afterwards, by BuildLayout.
  hideHeadBtn_ = MakeButton("HideHeroHeadBtn", kHideImage, &GameMainInterface::OnHideHeroHead, "隐藏头像");
  showHeadBtn_ = MakeButton("ShowHeroHeadBtn", kShowImage, &GameMainInterface::OnShowHeroHead, "显示头像");
  ApplyHeadState();
  hideBtn_ = MakeButton("HideBtn", kHideImage, &GameMainInterface::OnSimpleLayout, "简洁布局");
  showBtn_ = MakeButton("ShowBtn", kShowImage, &GameMainInterface::OnTraditionalLayout, "传统布局");
  // Must come after the bars, the replay window and both layout buttons, since it shows, hides or
  // measures them.
  BuildLayout();
  // Entering the world opens the campaign calendar before the first frame
  // makes this display: it is raised over it (at the desktop's next step),
  // so that the mini map does not cover its close button.
  if (RDWnd2DBaseCL* calendar = GUIFormManager::GetInstance()->Get(GUIFormWindow::Campaign))
    calendar->SetUpdateFlagM();
  RD_CATCH("GameMainInterface::GameMainInterface")
}

GameMainInterface::~GameMainInterface() {
  RD_TRY
  ForgetPanels();
  RD_CATCH_IN_DESTRUCTOR("GameMainInterface::~GameMainInterface")
}

RDWnd2DButtonCL* GameMainInterface::MakeButton(const char* name, uint32_t image,
                                               void (GameMainInterface::*handler)(EventDataD), const char* hint) {
  auto* button =
      new RDWnd2DButtonCL(name, this, image, 0, 0, RDWnd2DButtonCL::kImageSize, RDWnd2DButtonCL::kImageSize, 0);
  button->AddLButtonUpCB(WndEventCB(this, handler));
  button->SetHint(hint);
  return button;
}

void GameMainInterface::PlaceTaskWindow(int32_t w, int32_t h) {
  // The size check also protects the percent divisions below from a zero width or height.
  if (taskWindow_ == nullptr || w <= 0 || h <= 0)
    return;
  const int32_t defaultX = w - kTaskTraceWidth;
  int32_t x = 0;
  int32_t y = 0;
  // The default place is passed as whole percents, which lose some pixels. At 1024 x 768 the
  // default (869, 186) becomes 85 and 24 percent, and those are about (870, 184) in pixels.
  WndPosMgr::GetInstance()->GetWndPos(taskWindow_->GetNameM(), x, y, taskWindow_->GetFullWidth(),
                                      taskWindow_->GetFullHeight(), HudPercent(defaultX * 100.0 / w),
                                      HudPercent(kTaskTraceY * 100.0 / h), 1);
  // (0, 0) is taken as no usable place. A y that is too low resets x as well, so the trace returns
  // to its default corner as a whole.
  if ((x == 0 && y == 0) || y > h - kTaskTraceLowest) {
    x = defaultX;
    y = kTaskTraceY;
  }
  // Takes out the percent rounding: 870 is within 2 of 869 and 184 within 2 of 186, so both return
  // to the exact default. Each axis snaps by itself.
  if (std::abs(x - defaultX) <= kTaskTraceSnap)
    x = defaultX;
  if (std::abs(y - kTaskTraceY) <= kTaskTraceSnap)
    y = kTaskTraceY;
  taskWindow_->SetPosM(x, y);
}

void GameMainInterface::CloseM() {
  RD_TRY
  if (!IsAliveM() || IsClosingM())
    return;
  if (taskWindow_ != nullptr)
    taskWindow_->CloseM();
  RDWnd2DBaseCL::CloseM();
  // Cleared only after the base close, so the getters still answer while the panels are being
  // closed.
  ForgetPanels();
  RD_CATCH("GameMainInterface::CloseM")
}

void GameMainInterface::ForgetPanels() {
  defendIcon_ = nullptr;
  chat_ = nullptr;
  mainBar_ = nullptr;
  buttonBar_ = nullptr;
  skillBar_ = nullptr;
  littleMap_ = nullptr;
  taskWindow_ = nullptr;
  sysMsg_ = nullptr;
  sysAnn_ = nullptr;
  actAnnRoll_ = nullptr;
  annPlay_ = nullptr;
  annReplay_ = nullptr;
  speaker_ = nullptr;
  header_ = nullptr;
  bubbles_ = nullptr;
  friendChatMin_ = nullptr;
  equipNotice_ = nullptr;
  teamMembers_ = nullptr;
  hideBtn_ = nullptr;
  showBtn_ = nullptr;
  hideHeadBtn_ = nullptr;
  showHeadBtn_ = nullptr;
}

void GameMainInterface::ApplyHeadState() {
  // Exactly one of the two portrait buttons is shown at a time, the one that would change the
  // present state.
  const bool shown = ClientEnvCL::Instance().playerHeader != 0;
  HudShow(header_, shown);
  HudShow(showHeadBtn_, !shown);
  HudShow(hideHeadBtn_, shown);
}

void GameMainInterface::BuildLayout() {
  ClientEnvCL& env = ClientEnvCL::Instance();
  const bool simple = env.compactBar != 0;
  const LogicalScreen screen = LogicalScreen::Get();
  const int32_t w = screen.width;
  const int32_t h = screen.height;

  // The old bar is closed and forgotten before its successor is made further down, so the getter
  // gives null in between rather than a closed window.
  if (skillBar_ != nullptr)
    skillBar_->CloseM();
  skillBar_ = nullptr;
  if (chat_ != nullptr)
    chat_->CloseM();
  chat_ = MakeHudPanel<ChatWindow>("ChatWindow", this);

  const bool wide = w >= kWideSkillBarWidth;
  // The offset goes with the bar variant chosen by the same flag: width 1024 gives x = 279 for the
  // wide bar, width 800 gives x = 219 for the small one.
  const int32_t skillX = wide ? w / 2 - 233 : w / 2 - 181;
  const int32_t hideHeight = HudHeightOf(hideBtn_);
  const int32_t showHeight = HudHeightOf(showBtn_);
  if (simple) {
    HudShow(annReplay_, false);
    HudShow(mainBar_, false);
    HudShow(buttonBar_, true);
    if (chat_ != nullptr) {
      // Both coordinates must be -100 to count as unset. The default is then written back here,
      // because the move callback is attached only further down; the next rebuild takes the stored
      // place.
      if (env.savedChatX == kNoChatPlace && env.savedChatY == kNoChatPlace) {
        chat_->SetPosM(0, h - kSimpleChatBottom);
        env.savedChatX = 0;
        env.savedChatY = h - kSimpleChatBottom;
      } else {
        chat_->SetPosM(env.savedChatX, env.savedChatY);
      }
      chat_->ShowScrollTrack(false);
      chat_->SetDragable();
      chat_->AddWndMovedCB(WndEventCB(this, &GameMainInterface::OnChatWndMoved));
    }
    skillBar_ = MakeHudPanel<SkillBar>(wide ? "SkillBar" : "SkillBarSmall", this);
    HudPlace(skillBar_, skillX, h - 40);
    if (wide && skillBar_ != nullptr)
      skillBar_->ShowSideDecor(false);
    // Both layout buttons get the same bottom line, so swapping one for the other leaves the
    // control where it was.
    HudPlace(hideBtn_, 0, h - hideHeight - kSimpleChatBottom);
    HudPlace(showBtn_, 0, h - showHeight - kSimpleChatBottom);
  } else {
    HudShow(annReplay_, CAnnPlayDataMgr::GetInstance()->current.state == AnnRecord::kPlayed);
    HudShow(mainBar_, true);
    HudShow(buttonBar_, false);
    HudPlace(chat_, kTraditionalChatX, h - kTraditionalChatBottom);
    skillBar_ = MakeHudPanel<SkillBar>(wide ? "SkillBar" : "SkillBarSmall", this);
    HudPlace(skillBar_, skillX, h - 180);
    // Reads the chat's actual position so the buttons rest on its top edge, and falls back to the
    // intended y when there is no chat window.
    const int32_t chatY = chat_ != nullptr ? chat_->GetPosM().y : h - kTraditionalChatBottom;
    HudPlace(hideBtn_, 0, chatY - hideHeight);
    HudPlace(showBtn_, 0, chatY - showHeight);
  }
  HudShow(hideBtn_, !simple);
  HudShow(showBtn_, simple);
}

void GameMainInterface::OnHideHeroHead(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (env.playerHeader == 0)
    return;
  env.playerHeader = 0;
  ApplyHeadState();
}

void GameMainInterface::OnShowHeroHead(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (env.playerHeader != 0)
    return;
  env.playerHeader = 1;
  ApplyHeadState();
}

void GameMainInterface::OnSimpleLayout(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  // Leaving early when the layout is already simple spares a needless closing and remaking of the
  // chat window and skill bar.
  if (env.compactBar != 0)
    return;
  env.compactBar = 1;
  BuildLayout();
}

void GameMainInterface::OnTraditionalLayout(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (env.compactBar == 0)
    return;
  // Set before BuildLayout, which reads it. The saved chat place is left alone, so a later return
  // to the simple layout puts the chat back there.
  env.compactBar = 0;
  BuildLayout();
}

void GameMainInterface::OnChatWndMoved(EventDataD) {
  ClientEnvCL& env = ClientEnvCL::Instance();
  // The flag changes before the old chat is closed, so a move reported during a switch to the
  // traditional layout cannot overwrite the saved place.
  if (env.compactBar == 0 || chat_ == nullptr)
    return;
  const RDPoint at = chat_->GetPosM();
  env.savedChatX = at.x;
  env.savedChatY = at.y;
}
