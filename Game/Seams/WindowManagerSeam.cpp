/*
 * Gives access to the installed window manager seam and implements those calls of the logging form
 * that need more than a report. The form stores what it is told (boxes, check states, colours, the
 * stall's owner, the main size) so that later questions get matching answers. Windows and boxes
 * are handed out as pointers of the windows' types that serve only as tokens: no such object lies
 * behind them, so they must not be dereferenced. The message box calls turn a token back into its
 * record with FindBox.
 */
#include "Game/Seams/WindowManagerSeam.h"

#include <new>

#include "Game/Lua/LuaGameEvents.h"
#include "Platform/Window/MessageBox.h"

namespace {

WindowManagerSeam* g_windowSeam = nullptr;

} // namespace

WindowManagerSeam& Seams::WindowManager() {
  static WindowManagerForm form;
  return g_windowSeam ? *g_windowSeam : form;
}

void Seams::InstallWindowManager(WindowManagerSeam* seam) { g_windowSeam = seam; }

WindowManagerForm::WindowManagerForm() = default;
WindowManagerForm::~WindowManagerForm() = default;

// Compares addresses and does not read through box, so null or a foreign pointer simply finds
// nothing. Closed boxes are found too, as their records stay in boxes_.
WindowManagerForm::FormBox* WindowManagerForm::FindBox(const void* box) {
  for (const auto& b : boxes_)
    if (b.get() == box)
      return b.get();
  return nullptr;
}

void WindowManagerForm::GUIFormManager_ShowVisitStall(uint64_t ownerId) {
  SeamCall<void>("GUIFormManager::ShowVisitStall", false, ownerId);
  OpenWindow("VisitStall");
  visitStallOwner_ = ownerId;
}

uint64_t WindowManagerForm::VisitStall_GetOwnerId(VisitStall* window) {
  SeamCall<void>("VisitStall::GetOwnerId", true, window);
  // The pointer is only tested for null; the id is that of the latest ShowVisitStall.
  return window ? visitStallOwner_ : 0;
}

bool WindowManagerForm::GUIFormManager_FindColor(int32_t key, uint32_t& colour) {
  SeamCall<void>("GUIFormManager::FindColor", true, key);
  const auto it = colours_.find(key);
  // An unknown key leaves the caller's colour as it was.
  if (it == colours_.end())
    return false;
  colour = it->second;
  return true;
}

// The display's parts stand for the display itself: open while it is.
SysMsgWindow* WindowManagerForm::GameMainInterface_GetSysMsgWindow(GameMainInterface* hud) {
  SeamCall<void>("GameMainInterface::GetSysMsgWindow", true, hud);
  return hud ? reinterpret_cast<SysMsgWindow*>(WindowToken("MainInterface")) : nullptr;
}

SysAnnWindow* WindowManagerForm::GameMainInterface_GetSysAnnWindow(GameMainInterface* hud) {
  SeamCall<void>("GameMainInterface::GetSysAnnWindow", true, hud);
  return hud ? reinterpret_cast<SysAnnWindow*>(WindowToken("MainInterface")) : nullptr;
}

ActAnnRollWindow* WindowManagerForm::GameMainInterface_GetActAnnRollWindow(GameMainInterface* hud) {
  SeamCall<void>("GameMainInterface::GetActAnnRollWindow", true, hud);
  return hud ? reinterpret_cast<ActAnnRollWindow*>(WindowToken("MainInterface")) : nullptr;
}

MessageBoxCL* WindowManagerForm::MessageBoxCL_MessageBoxCL(const std::string& layout, int32_t boxType,
                                                           int32_t buttonStyle) {
  SeamCall<void>("MessageBoxCL::MessageBoxCL", false, layout, boxType, buttonStyle);
  // Each record has its own allocation, so its token stays valid when boxes_ grows.
  boxes_.push_back(std::make_unique<FormBox>());
  boxes_.back()->type = boxType;
  boxes_.back()->style = buttonStyle;
  return reinterpret_cast<MessageBoxCL*>(boxes_.back().get());
}

void WindowManagerForm::MessageBoxCL_SetMessageText(MessageBoxCL* box, const std::string& text) {
  SeamCall<void>("MessageBoxCL::SetMessageText", false, box, text);
  // A closed box takes no more text, so one box shows at most one message.
  FormBox* b = FindBox(box);
  if (!b || b->closed)
    return;
  // With style 2 or an empty text the box just stores it and stays open for a later call.
  b->text = text;
  // A box the player answers is shown; without a window manager it cannot
  // stay, so it counts as closed without an answer.
  if (b->style != 2 && !text.empty()) {
    Wnd::ShowMessageBox(text, std::string());
    b->closed = true;
  }
}

void WindowManagerForm::MessageBoxCL_SetBoxType(MessageBoxCL* box, int32_t boxType) {
  SeamCall<void>("MessageBoxCL::SetBoxType", false, box, boxType);
  if (FormBox* b = FindBox(box))
    b->type = boxType;
}

int32_t WindowManagerForm::MessageBoxCL_GetBoxType(MessageBoxCL* box) {
  SeamCall<void>("MessageBoxCL::GetBoxType", true, box);
  const FormBox* b = FindBox(box);
  return b ? b->type : 0;
}

void WindowManagerForm::MessageBoxCL_SetButtonStyle(MessageBoxCL* box, int32_t buttonStyle) {
  SeamCall<void>("MessageBoxCL::SetButtonStyle", false, box, buttonStyle);
  if (FormBox* b = FindBox(box))
    b->style = buttonStyle;
}

void WindowManagerForm::MessageBoxCL_SetCheckState(int32_t boxType, int32_t flag) {
  SeamCall<void>("MessageBoxCL::SetCheckState", false, boxType, flag);
  // Type 0 is not remembered, so GetCheckState(0) answers 0, like a type that was never set.
  if (boxType != 0)
    checkStates_[boxType] = flag;
}

int32_t WindowManagerForm::MessageBoxCL_GetCheckState(int32_t boxType) {
  SeamCall<void>("MessageBoxCL::GetCheckState", true, boxType);
  const auto it = checkStates_.find(boxType);
  return it == checkStates_.end() ? 0 : it->second;
}

// Frees the record without running a destructor: it must come from ::operator new, and the caller
// must not use it afterwards. Null is allowed.
void WindowManagerForm::MessageBoxCL_SetUserData(MessageBoxCL* box, void* record) {
  SeamCall<void>("MessageBoxCL::SetUserData", false, box, record);
  // The form's boxes never answer: the record the box would own goes now.
  ::operator delete(record);
}

void WindowManagerForm::MessageBoxCL_CloseM(MessageBoxCL* box) {
  SeamCall<void>("MessageBoxCL::CloseM", false, box);
  if (FormBox* b = FindBox(box))
    b->closed = true;
}

InputBoxCL* WindowManagerForm::InputBoxCL_InputBoxCL(const std::string& layout, RDWndBaseCL* parent, int32_t purpose,
                                                     int32_t flag) {
  SeamCall<void>("InputBoxCL::InputBoxCL", false, layout, parent, purpose, flag);
  boxes_.push_back(std::make_unique<FormBox>());
  // The purpose takes the place of the box type, and the style stays 0.
  boxes_.back()->type = purpose;
  return reinterpret_cast<InputBoxCL*>(boxes_.back().get());
}

void WindowManagerForm::Tools_CallGameLuaEvent(int32_t event, int32_t value) {
  SeamCall<void>("Tools::CallGameLuaEvent", false, event, value);
  const LuaEventValue param = LuaEventValue::Int(value);
  FireLuaEventValues(event, &param, 1);
}

void WindowManagerForm::WndPosMgr_SetMainWndSize(int32_t width, int32_t height) {
  SeamCall<void>("WndPosMgr::SetMainWndSize", false, width, height);
  mainWidth_ = width;
  mainHeight_ = height;
}

void WindowManagerForm::WndPosMgr_GetMainWndSize(int32_t& width, int32_t& height) {
  // The size is filled in before the report, so the report gets the answer and not the caller's
  // old values. It is 0 by 0 until SetMainWndSize is called.
  width = mainWidth_;
  height = mainHeight_;
  SeamCall<void>("WndPosMgr::GetMainWndSize", true, width, height);
}
