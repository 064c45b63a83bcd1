/*
 * Works off the team, trade and mail requests queued per key in RequestMsgList and sets the shine
 * of the button handed in. Team and trade requests go through RunRequests, whose two results (a
 * request was run, the queue ran dry) decide what follows: a window toggle for teams, a
 * face-to-face trade for trading. Mail notices are cleared without being run. Nothing is kept here
 * between calls; the state lives in the singletons.
 */
#include "Game/GUI/Hud/MainBarRules.h"

#include "GUI/src/RDWnd2DButtonCL.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

// Pops the key's requests until a shown one answers true. `ranEmpty`: the
// loop stopped because none was left. Popped entries free their payload as
// they go, whether or not they could be run.
bool RunRequests(const char* key, bool* ranEmpty) {
  // An incomplete request is dropped without setting handled; a complete one sets it even when
  // Show answers false. With one incomplete entry and then one that shows, two are popped, the
  // result is true and ranEmpty is left untouched, so callers must preset it to false.
  RequestMsgList* list = RequestMsgList::GetInstance();
  bool handled = false;
  bool shown = false;
  while (!shown) {
    if (list->Count(key) == 0) {
      *ranEmpty = true;
      break;
    }
    RequestMsg request = list->PopFront(key);
    if (request.IsComplete()) {
      shown = request.Show();
      handled = true;
    }
  }
  return handled;
}

void ShineOffWhenEmpty(RDWnd2DButtonCL* button, const char* key) {
  if (button != nullptr && RequestMsgList::GetInstance()->Count(key) == 0)
    button->SetShine(0);
}

// The cell one step from (x, y) in facing direction 0-7 (0 up, clockwise).
void StepCell(int32_t direction, int32_t& x, int32_t& y) {
  static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  static constexpr int32_t kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  // The mask keeps the index within 0 to 7, so 8 counts as 0. y grows downwards: direction 3 turns
  // (10, 10) into (11, 11).
  const int32_t d = direction & 7;
  x += kDx[d];
  y += kDy[d];
}

int32_t FacingOf(RoleCL& role) {
  RDSmartPtr<AvatarCL> avatar = role.GetAvatar();
  return avatar ? avatar->GetDir() : 0;
}

} // namespace

namespace MainBarRules {

void RunTeamRequests(RDWnd2DButtonCL* teamButton) {
  bool ranEmpty = false;
  const bool handled = RunRequests(kTeamKey, &ranEmpty);
  // A request still waiting keeps the shine on and ends the call, so TeamWnd is toggled only with
  // an empty queue and no complete request run.
  if (RequestMsgList::GetInstance()->Count(kTeamKey) != 0)
    return;
  if (teamButton != nullptr)
    teamButton->SetShine(0);
  if (!handled)
    ToggleForm(GUIFormWindow::TeamWnd);
}

void RunTradeRequests(RDWnd2DButtonCL* tradeButton) {
  bool ranEmpty = false;
  RunRequests(kTradeKey, &ranEmpty);
  ShineOffWhenEmpty(tradeButton, kTradeKey);
  // When the last request was shown, the loop ended before it found the queue empty, so ranEmpty
  // is false and no second trade is started.
  if (ranEmpty)
    TradeFaceToFace();
}

void TradeFaceToFace() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self)
    return;
  const int32_t facing = FacingOf(*self);
  int32_t x = scene->GetPlayerSelfGridX();
  int32_t y = scene->GetPlayerSelfGridY();
  StepCell(facing, x, y);
  RDSmartPtr<RoleCL> other = scene->GetRoleOnGrid(x, y);
  // Opposite directions differ by 4 modulo 8: a player facing 6 needs a partner facing (6 + 4) % 8
  // = 2.
  if (other && other->GetRoleType() == 0 && FacingOf(*other) == (facing + 4) % 8) {
    Seams::State().CTradeP2PDataMgr_RequestTrade(other->GetID());
    return;
  }
  WindowManagerSeam& windows = Seams::WindowManager();
  if (MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0))
    windows.MessageBoxCL_SetMessageText(box, kFaceToFace);
}

void RunMail(RDWnd2DButtonCL* mailButton) {
  if (mailButton != nullptr)
    mailButton->SetShine(0);
  RequestMsgList::GetInstance()->Clear(kMailKey);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (forms->Get(GUIFormWindow::MailListWnd) != nullptr) {
    forms->Close(GUIFormWindow::MailListWnd);
    return;
  }
  forms->Show(GUIFormWindow::MailListWnd);
  if (MailListWnd* list = forms->GetMailListWnd())
    Seams::SocialWindows().MailListWnd_RefreshMailList(list);
}

void ToggleForm(GUIFormWindow window) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (forms->Get(window) != nullptr)
    forms->Close(window);
  else
    forms->Show(window);
}

} // namespace MainBarRules
