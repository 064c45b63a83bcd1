#pragma once
// What the main bar and the button bar share: the rules of their request
// buttons (team invitations, trade requests, mail notices), the window
// toggles and the face-to-face trade. Each rule acts on the button of the
// bar that ran it (null: none), so each bar keeps its own shine.
// Game thread only.
#include <cstdint>

#include "Game/FormManager/GUIFormManager.h"

class RDWnd2DButtonCL;

namespace MainBarRules {

constexpr const char* kTeamKey = "组队请求消息";
constexpr const char* kTradeKey = "交易请求消息";
constexpr const char* kMailKey = "新邮件提醒";
constexpr const char* kFaceToFace = "请与你要交易的玩家面对面!";

// Runs pending invitations, oldest first, until one is shown; the shine
// goes off once none waits; with none run, TeamWnd is toggled.
void RunTeamRequests(RDWnd2DButtonCL* teamButton);
// The same on trade requests; when they ran out, the player facing the
// local player on the next cell is asked to trade (else a box says to face
// him).
void RunTradeRequests(RDWnd2DButtonCL* tradeButton);
// Clears the mail notices and toggles MailListWnd (a list shown anew
// reloads its mails).
void RunMail(RDWnd2DButtonCL* mailButton);
// The face-to-face rule on its own.
void TradeFaceToFace();
// Close when the form manager holds the window, else show it.
void ToggleForm(GUIFormWindow window);

} // namespace MainBarRules
