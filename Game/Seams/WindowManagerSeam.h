#pragma once
// The seam of the window manager and heads-up display: the form manager's
// windows, the parts of the heads-up display, message and input boxes, the
// helpers every game window uses and the window-position store, as the rest
// of the client calls them (the operations are listed in
// WindowManagerSeam.def; SeamTable.h explains the scheme).
//
// The program installs its real form (WindowManagerForwarder, and the game
// windows' GameWindowSeam over it); without it the logging form answers:
// every call is reported (SeamCall.h); the form keeps which windows it was asked
// to show, the boxes it made (a box's type, style and text; a box with a
// button shows its text through Wnd::ShowMessageBox and counts as closed at
// once, one without buttons stays until CloseM), the remembered check state
// of each box type, the main window size it was given, and runs
// Tools::CallGameLuaEvent as the scripts expect it (LuaParam {[1] = value},
// then "OnGameLuaEvent").
//
// Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Seams/ChatLine.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/SeamWindowSet.h"

class AchieveWnd;
class ActAnnRollWindow;
class AdvWareHouse;
class BigMapWindow;
class Campaign;
class CampaignLeft;
class ChatWindow;
class CreateRole;
class DealerWnd;
class DefendPanel;
class DefendUnlock;
class EnhanceChange;
class EnhanceTransfer;
class EquimentEnhance2;
class EquimentEnhance;
class EquimentIdentify;
class FamilyApplierWnd;
class FamilyChatWnd;
class FamilyListWnd;
class FamilyTitleWnd;
class FamilyWnd;
class FangChenMiDlg;
class FixSellItemGUI;
class FriendChatMinWnd;
class FriendWindow;
class GameMainBar;
class GameMainInterface;
class GameMall;
class GameSettingDlg;
class GameStall;
class GodsMagicBox;
class HorseIdentify;
class HorseRestore;
class InputBoxCL;
class ItemExchange;
class LoginGUI;
class LuckyMagicBox;
class MailListWnd;
class MailWnd;
class MessageBoxCL;
class NpcShop;
class NpcTalk;
class OtherRoleEquiment;
class Package;
class PlayerTitle;
class ProgressBar;
class QuestDlg;
class RDWndBaseCL;
class RankWnd;
class RelifeDialog;
class RoleEquiment;
class RoleSkill;
class SelectRole;
class ServerReqMessageBox;
class ServerSelect;
class SkillBar;
class SysAnnWindow;
class SysMsgWindow;
class TaskOperationDlg;
class TeamMemberWindow;
class TeamWnd;
class TurnMagicBox;
class VipWnd;
class VisitStall;
class WareHouse;

// A message box's answer: the box and 1 for OK, 0 for Cancel.
using MessageBoxAnswer = std::function<void(MessageBoxCL* box, int32_t answer)>;

class WindowManagerSeam {
public:
  virtual ~WindowManagerSeam() = default;
  // Whether the Show, Close and Get lines of the form manager's window of
  // that table name (SEAM_SHOW's second word) reach the real window; a seam
  // that leaves some to its logging form says which. The logging form: no.
  virtual bool AnswersWindow(const std::string& window) const { return false; }
#define SEAM_TABLE "Game/Seams/WindowManagerSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class WindowManagerForm : public WindowManagerSeam, protected SeamWindowSet {
public:
  WindowManagerForm();
  ~WindowManagerForm() override;
#define SEAM_TABLE "Game/Seams/WindowManagerSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE

  // Whether the form was asked to show the window (by its table name, such
  // as "ServerSelect") and not to close it.
  bool IsWindowOpen(const std::string& name) const { return IsOpen(name); }
  // Every window counts as open (SeamWindowSet.h), or only those shown.
  void SetEveryWindowOpen(bool on) { SeamWindowSet::SetEveryWindowOpen(on); }
  // A colour of the form manager's colour map as FindColor answers it.
  void SetColor(int32_t key, uint32_t colour) { colours_[key] = colour; }

private:
  struct FormBox {
    int32_t type = 0;
    int32_t style = 0;
    std::string text;
    bool closed = false;
  };
  FormBox* FindBox(const void* box);

  std::vector<std::unique_ptr<FormBox>> boxes_;
  std::map<int32_t, int32_t> checkStates_;
  std::map<int32_t, uint32_t> colours_;
  uint64_t visitStallOwner_ = 0;
  int32_t mainWidth_ = 0;
  int32_t mainHeight_ = 0;
};

namespace Seams {
// The installed seam; the logging form until one is installed.
WindowManagerSeam& WindowManager();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallWindowManager(WindowManagerSeam* seam);
} // namespace Seams
