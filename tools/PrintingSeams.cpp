#include "tools/PrintingSeams.h"

#include "Game/GameToServer/SharedRecords.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace GameTools {
namespace {

// Role records are printed by what a reader needs of them.
class PrintingLoginWindows : public LoginWindowForm {
public:
  void SelectRole_AddRole(SelectRole* window, const void* record) override {
    Report("SelectRole::AddRole", window, record);
  }
  void SelectRole_AddRecoverRole(SelectRole* window, const void* record) override {
    Report("SelectRole::AddRecoverRole", window, record);
  }

private:
  static void Report(const char* name, SelectRole* window, const void* record) {
    const auto* role = static_cast<const RoleSummary*>(record);
    if (role)
      SeamCall<void>(name, false, window, role->roleId, std::string(role->roleName));
    else
      SeamCall<void>(name, false, window, record);
  }
};

// With every window open, the parts of open windows (the display's bars and
// chat window, the equipment window's title page) are there too; quick-bar
// slots are the item slot store's, which answers none.
class PrintingWindows : public WindowManagerForm {
public:
  GameMainBar* GameMainInterface_GetGameMainBar(GameMainInterface* hud) override {
    return Part(WindowManagerForm::GameMainInterface_GetGameMainBar(hud), hud);
  }
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface* hud) override {
    return Part(WindowManagerForm::GameMainInterface_GetChatWindow(hud), hud);
  }
  SkillBar* GameMainInterface_GetSkillBar(GameMainInterface* hud) override {
    return Part(WindowManagerForm::GameMainInterface_GetSkillBar(hud), hud);
  }
  TeamMemberWindow* GameMainInterface_GetTeamMemberWindow(GameMainInterface* hud) override {
    return Part(WindowManagerForm::GameMainInterface_GetTeamMemberWindow(hud), hud);
  }
  FriendChatMinWnd* GameMainInterface_GetFriendChatMinWnd(GameMainInterface* hud) override {
    return Part(WindowManagerForm::GameMainInterface_GetFriendChatMinWnd(hud), hud);
  }
  PlayerTitle* RoleEquiment_GetPlayerTitle(RoleEquiment* window) override {
    return Part(WindowManagerForm::RoleEquiment_GetPlayerTitle(window), window);
  }

private:
  // A part of an open window (the base form printed the call and gave
  // none): the window's own token stands for it.
  template <class T>
  static T* Part(T* /*printed*/, void* window) {
    return reinterpret_cast<T*>(window);
  }
};

} // namespace

std::string LuaEventLine(int event, const LuaEventValue* values, int count) {
  std::string line = "lua-event " + std::to_string(event);
  for (int k = 0; k < count; ++k) {
    line += " [" + std::to_string(k + 1) + "]=";
    const LuaEventValue& v = values[k];
    switch (v.kind()) {
    case LuaEventValue::Kind::Text: SeamDetail::AppendText(line, v.text()); break;
    case LuaEventValue::Kind::Int: SeamDetail::AppendNumber(line, static_cast<int32_t>(v.bits())); break;
    default: SeamDetail::AppendUnsigned(line, v.bits()); break;
    }
  }
  return line;
}

PrintingSeams::PrintingSeams(Print print, Options options)
    : windows_(std::make_unique<PrintingWindows>()), login_(std::make_unique<PrintingLoginWindows>()) {
  windows_->SetEveryWindowOpen(options.everyWindowOpen);
  Seams::InstallWindowManager(windows_.get());
  Seams::InstallLoginWindows(login_.get());
  SetLuaEventObserver([print](int event, const LuaEventValue* values, int count) {
    if (print)
      print(LuaEventLine(event, values, count));
  });
  SetSeamCallSink([print = std::move(print)](const std::string& line, bool quiet) {
    if (!quiet && print)
      print(line);
  });
}

PrintingSeams::~PrintingSeams() {
  SetSeamCallSink(nullptr);
  SetLuaEventObserver(nullptr);
  Seams::InstallLoginWindows(nullptr);
  Seams::InstallWindowManager(nullptr);
}

} // namespace GameTools
