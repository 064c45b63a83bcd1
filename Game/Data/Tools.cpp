/*
 * Helpers for windows, player messages and display texts. ShowMessage looks up a prompt and hands
 * its type and text to ShowTypeMessage, which routes it to the chat, the system message list or a
 * message box. Chat, system list and boxes are reached through the seams, and a missing window
 * makes the message functions return 0. The name and time helpers only build strings and touch no
 * game state.
 */
#include "Game/Data/Tools.h"

#include <cstdio>
#include <ctime>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/DBManager/DBManager.h"

namespace Tools {

// The flags combine freely; x and y count only with kWndMove, width and height only with kWndSize.
void ModifyWndProperty(RDWnd2DBaseCL* wnd, int32_t flags, int32_t x, int32_t y, int32_t width, int32_t height) {
  RD_TRY
  if (wnd == nullptr)
    return;
  if ((flags & kWndDrag) != 0)
    wnd->SetDragable();
  if ((flags & kWndCloseByESC) != 0)
    wnd->SetCloseByESCM(true);
  if ((flags & kWndMove) != 0)
    wnd->SetPosM(x, y);
  // Done whatever the flags are, if the window has such a child.
  if (RDWndBaseCL* background = wnd->TryFindChildM("GUI_2"))
    background->SetMsgEnableM(0);
  if ((flags & kWndModal) != 0)
    if (RDUIManagerCL* manager = RDGetUIManager())
      manager->PushPopUpDialogM(wnd);
  if ((flags & kWndSize) != 0)
    wnd->SetSizeM(width, height);
  // Comes last so that the update sees every property set above.
  wnd->UpDatedataM();
  RD_CATCH("Tools::ModifyWndProperty")
}

// ---- messages ----

int32_t ShowMessage(int32_t messageId, const char* text) {
  RD_TRY
  const PromptRecord* record = FindPrompt(static_cast<uint32_t>(messageId));
  if (record == nullptr)
    return 0;
  // The table's text is NUL-terminated within its 200 bytes by the reader;
  // it is copied so that a box or list never holds a pointer into the table.
  const std::string own(record->Content, strnlen(record->Content, sizeof record->Content));
  // The caller's text replaces only the wording; the record's type still decides where it appears.
  // The 1 returned below means that the prompt exists, not that it was shown.
  ShowTypeMessage(record->Type, text != nullptr ? text : own.c_str(), 1);
  return 1;
  RD_CATCH("Tools::ShowMessage")
}

int32_t ShowTypeMessage(int32_t kind, const char* text, int32_t flag) {
  RD_TRY
  if (text == nullptr)
    return 0;
  // Only kind 1 uses flag. Kinds 2 and 3 return 0 when their window cannot be had, as does an
  // unknown kind.
  switch (kind) {
  case 1:
    // The caller's flag is the line's temporary flag: a temporary line is
    // shown, not kept.
    Seams::State().CChatDataMgr_AddLocalMsg(text, kChatTextColour, kChatSystemBack, flag);
    return 1;
  case 2: return AddSysMsg(text);
  case 3: {
    WindowManagerSeam& windows = Seams::WindowManager();
    MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1);
    if (box == nullptr)
      return 0;
    windows.MessageBoxCL_SetMessageText(box, text);
    return 1;
  }
  default: return 0;
  }
  RD_CATCH("Tools::ShowTypeMessage")
}

void AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2) {
  RD_TRY
  Seams::State().CChatDataMgr_AddLocalMsg(text, colour, colour2, 1);
  RD_CATCH("Tools::AddTempSystemInfo")
}

int32_t AddSysMsg(const std::string& text) {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  // The list belongs to the main interface, so a text arriving while there is none is dropped, not
  // queued.
  if (hud == nullptr)
    return 0;
  SysMsgWindow* list = windows.GameMainInterface_GetSysMsgWindow(hud);
  if (list == nullptr)
    return 0;
  windows.SysMsgWindow_AddMsg(list, text);
  return 1;
  RD_CATCH("Tools::AddSysMsg")
}

int32_t ShowErroeMessageBox(const std::string& text) {
  // An empty text is turned away before a box is made, so no blank box appears.
  RD_TRY
  if (text.empty())
    return 0;
  WindowManagerSeam& windows = Seams::WindowManager();
  MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0);
  if (box == nullptr)
    return 0;
  windows.MessageBoxCL_SetMessageText(box, text);
  return 1;
  RD_CATCH("Tools::ShowErroeMessageBox")
}

// ---- names and times ----

std::string GetJobName(uint8_t job) {
  switch (job) {
  case 1: return "战士";
  case 2: return "法师";
  case 3: return "道士";
  default: return "未知";
  }
}

std::string GetSexName(uint8_t sex) {
  switch (sex) {
  case 1: return "男";
  case 2: return "女";
  default: return "未知";
  }
}

std::string TimeToStringFmt(int64_t time, const char* format) {
  RD_TRY
  if (format == nullptr)
    return {};
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr)
    return {};
  char text[256];
  const size_t n = std::strftime(text, sizeof text, format, &local);
  // The result is cut to 31 bytes. TimeToString's format needs 19 for a four-digit year, but a
  // longer format loses its end. When strftime cannot fit the text into the buffer it returns 0,
  // which gives an empty string.
  return std::string(text, n < 31 ? n : 31);
  RD_CATCH("Tools::TimeToStringFmt")
}

std::string TimeToString(int64_t time) { return TimeToStringFmt(time, "%Y-%m-%d %H:%M:%S"); }

std::string GetCurTimeString() { return TimeToString(static_cast<int64_t>(std::time(nullptr))); }

// Shows the two largest units and drops the rest: 86399 gives 23 hours 59 minutes, 90000 gives 1
// day 1 hour. The largest input, 4294967295, gives 49710 days 6 hours and fits the buffer easily.
std::string GetTimeLengthString(uint32_t seconds) {
  char text[64];
  if (seconds < 86400u)
    std::snprintf(text, sizeof text, "%u小时%u分", seconds / 3600u, seconds % 3600u / 60u);
  else
    std::snprintf(text, sizeof text, "%u天%u小时", seconds / 86400u, seconds % 86400u / 3600u);
  return text;
}

} // namespace Tools
