#pragma once
// The game's one-line prompt: the prompt ("TitleEdit", display only), the
// input ("TextEdit"), "ConfirmBtn" and "CancelBtn", on the layout
// "InputBox". The asker makes it with a purpose, sets the prompt (SetTextM),
// the allowed length and perhaps a start text, and forgets it; on Confirm
// (the button, or Enter in the input) the box carries out its purpose's
// request and closes:
//    0, 1  an alliance / a hostility with the named family (the family
//          store; stays open when the store refuses)
//    2     invites the player into the family
//    3     the new family's name (stays open when refused; Cancel does not
//          close this box, ESC does)
//    4, 5  a new title / the title of the box's window parameter renamed
//          (stays open when refused)
//    6, 7  leaves the family with the farewell words
//    8     a friend request;  9 a team invitation;  10 a team member out
//    11    the trade's gold (3:95); more than the player's money, or a
//          negative number, shows message 1503 and sends nothing
//    12-15 the server forms (3:31, function "main") of a family war, a
//          siege (second value "1"), an apprentice and a marriage proposal
//    16    the gold dropped from the mouse (3:149; digits only); however the
//          box goes, the mouse no longer carries money
//    19    the server's question answered (3:197 with the request value)
//    20    the name, trimmed, onto the open chat block list (dropped when
//          the list is not open)
// An empty input shows "输入字符不能为空" in a message box and the box
// stays. A button counts only when released inside it. The box is centred
// on its parent, closes on ESC and, with the modal flag's lowest bit, is a
// modal pop-up dialog. Game thread only. Failures: the catch-all
// convention ("InputBoxCL::<operation>"); a missing layout throws from the
// constructor (int 0).
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DEditCL;

class InputBoxCL : public RDWnd2DBaseCL {
public:
  static constexpr const char* kLayout = "InputBox";
  static constexpr uint32_t kTextColour = 0xFFD2CA66;
  static constexpr int32_t kMaxTextBytes = 255;
  static constexpr int32_t kMoneyRefused = 1503;
  static constexpr uint8_t kFormValueKind = 9;

  enum Purpose : int32_t {
    kFamilyAlly = 0,
    kFamilyEnemy = 1,
    kFamilyInvite = 2,
    kFamilyName = 3,
    kTitleAdd = 4,
    kTitleEdit = 5,
    kFarewell = 6,
    kFarewellEdit = 7,
    kFriendAdd = 8,
    kTeamInvite = 9,
    kTeamKick = 10,
    kTradeGold = 11,
    kFamilyWar = 12,
    kSiegeWar = 13,
    kApprentice = 14,
    kProposal = 15,
    kDropMoney = 16,
    kServerQuestion = 19,
    kChatBlock = 20,
  };

  InputBoxCL(const std::string& name, RDWndBaseCL* parent, int32_t purpose, int32_t modal);
  ~InputBoxCL() override;

  void CloseM() override;
  // The prompt: the window's text, shown in "TitleEdit".
  void SetTextM(const std::string& text) override;
  // The start text of the input.
  void SetText(const std::string& text);
  // The input's maximum size in bytes; a value outside 1 to 255 (a server
  // sends any number) counts as 255.
  void SetMaxTextLength(int32_t length);
  void SetRequestParam(uint32_t value) { requestParam_ = value; }

  // The buttons' handlers (release inside the button, or no sender).
  void OnConfirm(EventDataD event);
  void OnCancel(EventDataD event);
  // Enter in the input.
  void OnEnter(EventDataD event);

  int32_t GetPurpose() const { return purpose_; }
  uint32_t GetRequestParam() const { return requestParam_; }
  RDWnd2DEditCL* GetTextEdit() const { return textEdit_; }
  RDWnd2DEditCL* GetTitleEdit() const { return titleEdit_; }

private:
  void Confirm();
  // The purpose's request; false when the box stays open.
  bool RunPurpose(const std::string& text);
  void SendForm(const char* form, const std::string& text, bool second);
  void LeaveModal();

  RDWnd2DEditCL* titleEdit_ = nullptr;
  RDWnd2DEditCL* textEdit_ = nullptr;
  int32_t purpose_ = 0;
  int32_t modal_ = 0;
  uint32_t requestParam_ = 0;
};
