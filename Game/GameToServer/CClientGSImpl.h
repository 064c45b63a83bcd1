#pragma once
// The router's first handler object of the game-server module (module 3),
// offered each payload before GameSence2Server and GamePlayer2Server: the
// handlers of the game's state. Handled here so far:
//   3:1    EnterGSAck         result 0 closes role selection, stops the title
//                             sounds, marks the client in game and
//                             entering and loads the local player's
//                             automatic potions; any other result nothing;
//   3:50   ItemLinkNtf        the item to the item store;
//   3:60/87                   a price to the open sell and repair window;
//   3:147/148/205             the family war's enemies (with the chat's
//                             count line when there are any), records, list;
//   3:193/195/226             campaigns: the schedule, one campaign, and the
//                             change notice (asks again while the campaign
//                             window is open, else a pending reminder);
//   3:202  GameVarNtf         "HpCantRun": the least hit points to run;
//   3:207/216 custom variables merged into a held item's own (then the
//                             item windows refresh), or read for a player:
//                             master and spouse names (events 15 and 16
//                             when the first), the lock setting, intimacy
//                             and arena honour;
//   3:203  ShowMessageNtf     flag 1 shows the numbered message while the
//                             display and its chat window exist;
//   3:248/250                 achievements to their manager;
//   3:231-240 VIP            while the VIP window is open: its tables (the
//                             second capped at 100 rows; 231 first asks for
//                             the goods, 239), level and value; a purchase's
//                             result in a box (0: asks again, 230, and
//                             "购买成功！");
//   3:254  KeepAliveAck       feeds the session's receive watchdog;
//   3:161-165 mall            while the mall window is open: a tab's goods
//                             (ignored from 250 goods on; 8 to a page), a
//                             goods item's detail text (its item template
//                             known), the hot goods (at most 3);
//   3:169-179 quests          the quest data, its trace and Lua events 9,
//                             10, 11, 12; the acceptable quests (NPC marks,
//                             the pending automatic move: "Quese Lost"
//                             when its quest is gone);
//   3:183/185/190             the trading house's pages while it is open;
//   3:214  NpcShopNtf         the NPC shop's page of goods (asks again,
//                             213, when the server's total came without
//                             goods); only the page's 8 slots are filled;
//   3:241  NpcShopUpdateNtf   a buy-back slot's count (slots 0 to 95).
// And the windows, boxes and scripts the server drives by name:
//   3:30   ShowFormNtf        opens the window of a form name ("Ex" forms
//                             clear its mode flag); an unknown name is Lua
//                             event 52 with the name and the data text;
//   3:196  InputBoxNtf        an input box of purpose 19 (its answer is 197);
//   3:198  MessageBoxNtf      the server's box with the buttons its text's
//                             tags make (see ParseServerBoxText); ignored
//                             while one is open;
//   3:200  WebBoxNtf          shows the named web box or opens a new one;
//                             addresses other than http, https and
//                             about:blank are refused;
//   3:208  OpenUrlNtf         the address in the user's browser (http and
//                             https only);
//   3:215  LuaCallNtf         the checked script call of the Lua host only:
//                             server text never becomes Lua source;
//   3:242  FormResultNtf      a form's result to its window; an unknown name
//                             is Lua event 53.
// A missing window is passed over silently. Game thread only, like every
// handler object.
#include <string>
#include <utility>
#include <vector>

#include "Game/GameToServer/CClientGS.h"

class CClientGSImpl : public CClientGS {
public:
  using BoxButtons = std::vector<std::pair<std::string, int32_t>>; // caption, index

  // The server box's text: "#BUTTON<n>#" (n decimal) starts a button of
  // index n whose caption is what follows, "#BUTTONEND#" (any tag name
  // beginning so) ends it; everything else, a "#" that begins no such tag
  // included, goes to the caption inside a button, to the message outside.
  // A tag without its closing "#" is no tag; a button never ended is
  // dropped. An index beyond 2^31 - 1 is held there.
  static void ParseServerBoxText(const std::string& text, BoxButtons& buttons, std::string& message);
  // At `at`, a "#" that starts a button tag: its index, with `at` moved past
  // the closing "#"; -1 with `at` unchanged otherwise.
  static int32_t ParseButtonTag(const std::string& text, size_t& at);
  // At `at`, a "#" that starts an end tag: true with `at` moved past it.
  static bool ParseButtonEndTag(const std::string& text, size_t& at);
  // The purpose-19 box's confirm action: message 197 with the stored value
  // and the text cut to 255 bytes (never inside a two-byte character);
  // an empty text shows "输入字符不能为空" and sends nothing. False when
  // nothing was sent.
  static bool AnswerServerInputBox(uint32_t requestValue, const std::string& text);

  void OnRecv_ShowFormNtf(const ShowFormNtf* m) override;
  void OnRecv_InputBoxNtf(const InputBoxNtf* m) override;
  void OnRecv_MessageBoxNtf(const MessageBoxNtf* m) override;
  void OnRecv_WebBoxNtf(const WebBoxNtf* m) override;
  void OnRecv_OpenUrlNtf(const OpenUrlNtf* m) override;
  void OnRecv_GsNtf215(const GsNtf215* m) override;
  void OnRecv_FormResultNtf(const FormResultNtf* m) override;
  void OnRecv_EnterGSAck(const EnterGSAck* m) override;
  void OnRecv_ItemLinkNtf(const ItemLinkNtf* m) override;
  void OnRecv_GsNtf60(const GsNtf60* m) override;
  void OnRecv_GsNtf87(const GsNtf87* m) override;
  void OnRecv_GsNtf147(const GsNtf147* m) override;
  void OnRecv_FamilyInfoNtf(const FamilyInfoNtf* m) override;
  void OnRecv_GsNtf205(const GsNtf205* m) override;
  void OnRecv_CampaignNtf(const CampaignNtf* m) override;
  void OnRecv_CampaignInfoNtf(const CampaignInfoNtf* m) override;
  void OnRecv_CampaignRemindNtf(const CampaignRemindNtf* m) override;
  void OnRecv_GameVarNtf(const GameVarNtf* m) override;
  void OnRecv_ShowMessageNtf(const ShowMessageNtf* m) override;
  void OnRecv_PlayerSelfVarNtf(const PlayerSelfVarNtf* m) override;
  void OnRecv_RoleVarNtf(const RoleVarNtf* m) override;
  void OnRecv_AchieveUpdateNtf(const AchieveUpdateNtf* m) override;
  void OnRecv_AchieveNtf(const AchieveNtf* m) override;
  void OnRecv_VipNtf(const VipNtf* m) override;
  void OnRecv_GsNtf233(const GsNtf233* m) override;
  void OnRecv_GsNtf235(const GsNtf235* m) override;
  void OnRecv_VipActionAck(const VipActionAck* m) override;
  void OnRecv_GsNtf238(const GsNtf238* m) override;
  void OnRecv_VipItemListNtf(const VipItemListNtf* m) override;
  void OnRecv_KeepAliveAck(const KeepAliveAck* m) override;
  void OnRecv_MallTabNtf(const MallTabNtf* m) override;
  void OnRecv_GsNtf163(const GsNtf163* m) override;
  void OnRecv_MallOpenNtf(const MallOpenNtf* m) override;
  void OnRecv_QuestAddNtf(const QuestAddNtf* m) override;
  void OnRecv_QuestTraceNtf(const QuestTraceNtf* m) override;
  void OnRecv_QuestReadyNtf(const QuestReadyNtf* m) override;
  void OnRecv_QuestRemoveNtf(const QuestRemoveNtf* m) override;
  void OnRecv_GsNtf177(const GsNtf177* m) override;
  void OnRecv_QuestAcceptableNtf(const QuestAcceptableNtf* m) override;
  void OnRecv_ConsignItemListNtf(const ConsignItemListNtf* m) override;
  void OnRecv_ConsignOrderListNtf(const ConsignOrderListNtf* m) override;
  void OnRecv_ConsignRecordNtf(const ConsignRecordNtf* m) override;
  void OnRecv_NpcShopNtf(const NpcShopNtf* m) override;
  void OnRecv_NpcShopUpdateNtf(const NpcShopUpdateNtf* m) override;
};
