// The windows, boxes and scripts the game server drives by name.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Desktop/OpenAddress.h"

namespace {

// Turns the game server's window, box and script messages into calls on the client's window,
// state, web view and Lua layers. A form name goes through OpenForm, and a name it does not know
// is passed on to Lua as an event; form results are sorted by name in the same way. Text that
// comes with a carried length passes through BlockText before use, and the server box's text is
// then split by ParseServerBoxText into a message and its buttons. Nothing is kept here between
// messages: handlers look their windows up anew and pass over those that are not there.
constexpr int32_t kServerInputPurpose = 19;
// Counted in bytes, and applied by BlockText before any button tag is parsed.
constexpr size_t kBoxTextMost = 1023;
// The longest name the apprentice and proposal boxes take.
constexpr int32_t kNameInputMost = 14;
constexpr int32_t kHorseSuccessOffset = 22;
// Both the name the box is created under and the name by which an open one is found, so the two
// uses must stay the same.
constexpr char kServerBoxName[] = "SeverReqMessageBox";
constexpr int32_t kWebBoxSize = 400;

WindowManagerSeam& FormWindows() { return Seams::WindowManager(); }

// A received text block: its bytes up to the first NUL, never beyond what it
// carries nor `most`.
std::string BlockText(const char* text, int carried, size_t most = SIZE_MAX) {
  // A negative carried length becomes 0 before the cast, since as size_t it would turn into a huge
  // limit. With 2000 bytes carried and a most of 1023 the limit is 1023; with -1 the result is an
  // empty string.
  const size_t limit = std::min(static_cast<size_t>(std::max(carried, 0)), most);
  // strnlen stops at the limit, so a block that carries no NUL is not read past its end.
  return std::string(text, strnlen(text, limit));
}

// The desktop's live child of that name, or null (also without a desktop).
RDWndBaseCL* DesktopChild(const std::string& name) {
  RDWndBaseCL* desktop = RDGetDeskTop();
  if (!desktop)
    return nullptr;
  // A child that is found but no longer alive counts as absent, so callers are free to create a
  // new one under the same name.
  RDWndBaseCL* child = desktop->FindChildM(name);
  return child && child->IsAliveM() ? child : nullptr;
}

// The sell and repair window beside the NPC's dialogue, with the bag.
void OpenFixSell(int32_t mode) {
  // The modes used by OpenForm are 0 to sell, 1 to repair and 2 for the special repair. The window
  // is fetched only after it was shown, because the show call hands nothing back. The bag is
  // opened here but placed later, by PlacePackageBesideNpcTalk.
  WindowManagerSeam& w = FormWindows();
  w.GUIFormManager_ShowFixSellItemGUI();
  w.GUIFormManager_ShowPackage();
  if (FixSellItemGUI* window = w.GUIFormManager_GetFixSellItemGUI())
    w.FixSellItemGUI_SetMode(window, mode);
}

void PlacePackageBesideNpcTalk() {
  // Puts the bag's left edge on the dialogue's right edge at the same height: a dialogue at x 100
  // with a width of 300 puts the bag at x 400. Without both windows nothing moves.
  WindowManagerSeam& w = FormWindows();
  NpcTalk* talk = w.GUIFormManager_GetNpcTalk();
  Package* bag = w.GUIFormManager_GetPackage();
  if (!talk || !bag)
    return;
  int32_t x = 0, y = 0, width = 0, height = 0;
  w.NpcTalk_GetBounds(talk, x, y, width, height);
  w.Package_MoveTo(bag, x + width, y);
}

// Web boxes show web addresses only: a server naming file: or javascript:
// would reach the user's files or run script in the box.
bool IsWebBoxAddress(const std::string& address) {
  return address == "about:blank" || Desktop::IsOpenableAddress(address);
}

// The form chain; true when the name was one of its forms.
bool OpenForm(const std::string& name, const std::string& data) {
  // True means that the name was recognised, not that a window opened: a getter that returns null
  // still ends in true, and no Lua event follows. Names are compared byte for byte, so this file's
  // encoding has to match the names the server sends.
  WindowManagerSeam& w = FormWindows();
  StateSeam& stores = Seams::State();
  if (name == "精炼表单") {
    w.GUIFormManager_ShowEquimentEnhance();
  } else if (name == "精炼表单Ex") {
    w.GUIFormManager_ShowEquimentEnhance();
    // The flag belongs to the window, so it can be cleared only after the show call, and only when
    // the getter finds one. The other "Ex" forms keep the same order.
    if (EquimentEnhance* window = w.GUIFormManager_GetEquimentEnhance())
      w.EquimentEnhance_ClearModeFlag(window);
  } else if (name == "精炼表单2") {
    w.GUIFormManager_ShowEquimentEnhance2();
  } else if (name == "精炼表单2Ex") {
    w.GUIFormManager_ShowEquimentEnhance2();
    if (EquimentEnhance2* window = w.GUIFormManager_GetEquimentEnhance2())
      w.EquimentEnhance2_ClearModeFlag(window);
  } else if (name == "鉴定表单") {
    w.GUIFormManager_ShowEquimentIdentify();
  } else if (name == "鉴定表单Ex") {
    w.GUIFormManager_ShowEquimentIdentify();
    if (EquimentIdentify* window = w.GUIFormManager_GetEquimentIdentify())
      w.EquimentIdentify_ClearModeFlag(window);
  } else if (name == "精炼转移表单") {
    w.GUIFormManager_ShowEnhanceTransfer();
  } else if (name == "精炼转移表单Ex") {
    w.GUIFormManager_ShowEnhanceTransfer();
    if (EnhanceTransfer* window = w.GUIFormManager_GetEnhanceTransfer())
      w.EnhanceTransfer_ClearModeFlag(window);
  } else if (name == "精炼改变表单") {
    w.GUIFormManager_ShowEnhanceChange();
  } else if (name == "精炼改变表单Ex") {
    w.GUIFormManager_ShowEnhanceChange();
    if (EnhanceChange* window = w.GUIFormManager_GetEnhanceChange())
      w.EnhanceChange_ClearModeFlag(window);
  } else if (name == "行会战申请表单") {
    // The two war application forms go to the family store instead of the window manager.
    stores.CFamilyDataMgr_AskWarTarget();
  } else if (name == "攻城战申请表单") {
    stores.CFamilyDataMgr_AskSiegeTarget();
  } else if (name == "防沉迷表单") {
    w.GUIFormManager_ShowFangChenMiDlg();
  } else if (name == "仓库") {
    w.GUIFormManager_ShowWareHouse();
  } else if (name == "高级仓库") {
    w.GUIFormManager_ShowAdvWareHouse();
  } else if (name == "卖出物品表单") {
    OpenFixSell(0);
  } else if (name == "修理表单") {
    OpenFixSell(1);
  } else if (name == "特殊修理表单") {
    OpenFixSell(2);
  } else if (name == "拜师表单" || name == "求婚表单") {
    const bool apprentice = name == "拜师表单";
    // The purpose, 14 for the apprentice and 15 for the proposal, tells apart two boxes that share
    // one name and one kind of input. The form's data text is not used for either.
    if (InputBoxCL* box = w.InputBoxCL_InputBoxCL("InputBox", RDGetDeskTop(), apprentice ? 14 : 15, 1)) {
      w.InputBoxCL_SetTextM(box, apprentice ? "输入你拜师对象的名字:" : "输入你求婚对象名字:");
      w.InputBoxCL_SetMaxTextLength(box, kNameInputMost);
    }
  } else if (name == "结婚表单") {
    stores.CShowFromDataMgr_ShowProposal(data);
  } else if (name == "交易行表单") {
    w.GUIFormManager_ShowDealerWnd();
  } else if (name == "天机宝箱大转盘") {
    w.GUIFormManager_ShowGodsMagicBox();
    if (GodsMagicBox* box = w.GUIFormManager_GetGodsMagicBox())
      w.TurnMagicBox_SetData(reinterpret_cast<RDWndBaseCL*>(box), data);
  } else if (name == "幸运转盘") {
    w.GUIFormManager_ShowLuckyMagicBox();
    if (LuckyMagicBox* box = w.GUIFormManager_GetLuckyMagicBox())
      w.TurnMagicBox_SetData(reinterpret_cast<RDWndBaseCL*>(box), data);
  } else if (name == "开光表单") {
    w.GUIFormManager_ShowHorseIdentify();
  } else if (name == "开光表单Ex") {
    w.GUIFormManager_ShowHorseIdentify();
    if (HorseIdentify* window = w.GUIFormManager_GetHorseIdentify())
      w.HorseIdentify_ClearModeFlag(window);
  } else if (name == "开光成功表单") {
    HorseIdentify* window = w.GUIFormManager_GetHorseIdentify();
    // This form opens nothing itself: it needs a number in the data and a window that is already
    // open.
    if (!data.empty() && window) {
      const int64_t value = std::strtoll(data.c_str(), nullptr, 10);
      // The lower bound is raised by the offset so that the subtraction below cannot leave the
      // int32 range. A text of "30" is passed on as 8, text without a number reads as 0 and gives
      // -22, and anything above INT32_MAX is held there first and gives 2147483625.
      const int64_t shown = std::clamp<int64_t>(value, INT32_MIN + int64_t(kHorseSuccessOffset), INT32_MAX);
      w.HorseIdentify_ShowSuccess(window, static_cast<int32_t>(shown - kHorseSuccessOffset));
    }
  } else if (name == "归元表单") {
    w.GUIFormManager_ShowHorseRestore();
  } else if (name == "帐号安全") {
    // A live panel is kept as it is, so a repeated message does not put a second one of the same
    // name on the desktop.
    if (!DesktopChild("DefendPanel"))
      w.DefendPanel_DefendPanel("DefendPanel");
  } else if (name == "解锁") {
    if (!DesktopChild("DefendUnlock"))
      w.DefendUnlock_DefendUnlock("DefendUnlock");
  } else {
    return false;
  }
  return true;
}

} // namespace

// Needs `at` to be no greater than the text's length, since compare throws beyond it. For
// "#BUTTON3#" at 0 the digit is at 7 and the closing "#" at 8, so the result is 3 and `at` becomes
// 9.
int32_t CClientGSImpl::ParseButtonTag(const std::string& text, size_t& at) {
  static constexpr std::string_view kTag = "#BUTTON";
  if (text.compare(at, kTag.size(), kTag) != 0)
    return -1;
  size_t digit = at + kTag.size();
  // The digit demanded here is what keeps "#BUTTONEND#" from being taken for a button's start.
  if (digit >= text.size() || text[digit] < '0' || text[digit] > '9')
    return -1;
  // The search begins one past the opening "#", which would otherwise be found as its own end.
  const size_t close = text.find('#', at + 1);
  if (close == std::string::npos)
    return -1;
  int64_t index = 0;
  // Holding the index at INT32_MAX in each round keeps the next multiplication by ten well inside
  // 64 bits, however many digits the server sends.
  for (; digit < close && text[digit] >= '0' && text[digit] <= '9'; ++digit)
    index = std::min<int64_t>(index * 10 + (text[digit] - '0'), INT32_MAX);
  at = close + 1;
  return static_cast<int32_t>(index);
}

bool CClientGSImpl::ParseButtonEndTag(const std::string& text, size_t& at) {
  static constexpr std::string_view kTag = "#BUTTONEND";
  if (text.compare(at, kTag.size(), kTag) != 0)
    return false;
  const size_t close = text.find('#', at + 1);
  // `at` has not moved yet, so the caller can still treat this "#" as plain text.
  if (close == std::string::npos)
    return false;
  at = close + 1;
  return true;
}

// Walks the text once; each round moves `at` past a tag or by one byte, so the loop ends for every
// input. "Go?#BUTTON1#Yes#BUTTONEND##BUTTON2#No#BUTTONEND#" gives the message "Go?" and the
// buttons (Yes, 1) and (No, 2).
void CClientGSImpl::ParseServerBoxText(const std::string& text, BoxButtons& buttons, std::string& message) {
  buttons.clear();
  message.clear();
  bool inButton = false;
  std::string caption;
  int32_t index = 0;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '#') {
      if (ParseButtonEndTag(text, at)) {
        // An end tag outside a button adds nothing, but it is still swallowed and does not appear
        // in the message.
        if (inButton)
          buttons.emplace_back(caption, index);
        inButton = false;
        continue;
      }
      const int32_t started = ParseButtonTag(text, at);
      // Index 0 is a valid button; only -1 means that no tag starts here.
      if (started >= 0) {
        // A button still open is never ended: dropped.
        inButton = true;
        index = started;
        // This drops the unfinished caption: "#BUTTON1#A#BUTTON2#B#BUTTONEND#" yields only (B, 2).
        caption.clear();
        continue;
      }
    }
    (inButton ? caption : message) += text[at];
    ++at;
  }
}

void CClientGSImpl::OnRecv_ShowFormNtf(const ShowFormNtf* m) {
  const std::string name = m->formName;
  const std::string data = BlockText(m->formData, m->formDataCarried());
  if (!OpenForm(name, data)) {
    FireLuaEventWithParams(LuaEvent::kRefineForm, LuaEventValue::Text(name), LuaEventValue::Text(data));
    return;
  }
  // Must come after OpenForm, which has just opened the bag that is moved here.
  if (name == "卖出物品表单" || name == "修理表单" || name == "特殊修理表单")
    PlacePackageBesideNpcTalk();
}

// An empty result string stands for success; any other text is handed to the protection panel as
// it came, while the horse and enhancement windows learn only whether it was empty.
void CClientGSImpl::OnRecv_FormResultNtf(const FormResultNtf* m) {
  WindowManagerSeam& w = FormWindows();
  const std::string name = m->f1;
  const std::string result = m->f2;
  if (name == "开光表单") {
    if (HorseIdentify* window = w.GUIFormManager_GetHorseIdentify())
      w.HorseIdentify_OnFormResult(window, result.empty());
  } else if (name == "精炼改变表单") {
    if (EnhanceChange* window = w.GUIFormManager_GetEnhanceChange())
      w.EnhanceChange_OnFormResult(window, result.empty());
  } else if (name == "设置密码" || name == "解锁" || name == "取消密码保护" || name == "修改密码") {
    // The last choice has no test of its own and relies on the condition above admitting just
    // these four names. A fifth name added there needs its own case here, or it would go to
    // "DefendModifypsd".
    const char* child = name == "设置密码"       ? "DefendSetpsd"
                        : name == "解锁"         ? "DefendUnlock"
                        : name == "取消密码保护" ? "DefendRemovepsd"
                                                 : "DefendModifypsd";
    // The protection state is the client's, not the panel's: an answer
    // that comes after its panel closed still changes it, and the hub and
    // the icon show it.
    if (result.empty() && name == "设置密码")
      ClientEnvCL::Instance().propertyLock = 1;
    else if (result.empty() && name == "取消密码保护")
      ClientEnvCL::Instance().propertyLock = 0;
    // An open panel gets the result whether it is good or bad. Without one only a success is
    // shown, after propertyLock was updated above, so the state displayed is the new one.
    if (RDWndBaseCL* panel = DesktopChild(child))
      w.DefendPanel_OnFormResult(panel, result);
    else if (result.empty())
      w.DefendPanel_ShowProtectionState();
  } else {
    FireLuaEventWithParams(LuaEvent::kServiceForm, LuaEventValue::Text(name), LuaEventValue::Text(result));
  }
}

void CClientGSImpl::OnRecv_InputBoxNtf(const InputBoxNtf* m) {
  WindowManagerSeam& w = FormWindows();
  InputBoxCL* box = w.InputBoxCL_InputBoxCL("InputBox", RDGetDeskTop(), kServerInputPurpose, 1);
  if (!box)
    return;
  w.InputBoxCL_SetTextM(box, BlockText(m->promptText, m->promptTextCarried(), kBoxTextMost));
  // AnswerServerInputBox sends this value back as its requestId together with the typed text,
  // which lets the server match the answer to its question.
  w.InputBoxCL_SetRequestValue(box, m->requestId);
  w.InputBoxCL_SetMaxTextLength(box, m->maxInputLength);
}

void CClientGSImpl::OnRecv_MessageBoxNtf(const MessageBoxNtf* m) {
  // Returns before the text is read: a second request is dropped, not queued, while the first box
  // is alive.
  if (DesktopChild(kServerBoxName))
    return;
  const std::string text = BlockText(m->text, m->textCarried(), kBoxTextMost);
  if (text.empty())
    return;
  BoxButtons buttons;
  std::string message;
  ParseServerBoxText(text, buttons, message);
  FormWindows().ServerReqMessageBox_ServerReqMessageBox(kServerBoxName, m->requestId, buttons, message);
}

void CClientGSImpl::OnRecv_WebBoxNtf(const WebBoxNtf* m) {
  WebViewSeam& web = Seams::WebView();
  const std::string name = m->f1;
  // A box that already exists is only brought up again; the address in the message is neither read
  // nor loaded.
  if (web.GWebBoxMgr_FindWebBox(name)) {
    web.GWebBoxMgr_ShowWebBox(name);
    return;
  }
  const std::string address = BlockText(m->data, m->dataCarried());
  if (!IsWebBoxAddress(address))
    return;
  // The server names no callback of the client's: only the client's own
  // callers may. Its boxes are counted apart.
  web.GWebBoxMgr_NewServerWebBox(name, 0, 0, kWebBoxSize, kWebBoxSize, address,
                                 WebBoxCallbacks::WithoutCallback(m->f2));
}

void CClientGSImpl::OnRecv_OpenUrlNtf(const OpenUrlNtf* m) {
  const std::string address = BlockText(m->addressText, m->addressTextCarried());
  if (!address.empty())
    LuaHelp::OpenUrl(address);
}

void CClientGSImpl::OnRecv_GsNtf215(const GsNtf215* m) {
  // Without a text in f2 there is nothing to call, so Lua is not touched.
  if (m->f2[0] == '\0')
    return;
  if (LuaScriptManager* lua = LuaScriptManager::GetInstance())
    lua->RunServerLuaCall(m->f1, m->f2, m->f3);
}
