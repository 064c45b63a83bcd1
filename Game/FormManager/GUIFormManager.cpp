/*
 * Opens, finds and closes the game's windows through one slot for each window class. A table built
 * at compile time from GUIFormWindows.def describes the classes, and makers registered at run time
 * build the windows, so a class needs its maker before Show can create it. Show goes by pattern A
 * or B to MakeWindow and Store; Close empties the slot and then closes the window. A slot keeps a
 * handle beside its pointer, and Held answers the pointer only while the handle still leads to it,
 * so a destroyed window counts as none. Calls by display name are translated to a class first.
 */
#include "Game/FormManager/GUIFormManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/GameNameTables.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/RoleWindowSeam.h"

namespace {

// One row for each window class. The enum value is the index, so the rows must stand in the order
// of GUIFormWindow.
struct FormClassRow {
  const char* name;
  bool patternA;
  int32_t luaEvent;
  // Position in the order of CloseAllSenceGUI, counted from 1; with 0 or less the class is left
  // out of it.
  int32_t closeAllPlace;
  GUIFormDuty duty;
};

// The macro pastes the P argument of each .def entry onto kPatternA_, so an entry says A or B and
// the row gets true or false.
constexpr bool kPatternA_A = true;
constexpr bool kPatternA_B = false;

constexpr std::array<FormClassRow, GUIFormManager::kWindowCount> kFormClasses = {{
#define FORM_WINDOW(C, P, E, O, D) {#C, kPatternA_##P, E, O, GUIFormDuty::D},
#include "Game/FormManager/GUIFormWindows.def"
#undef FORM_WINDOW
}};

// The index is not checked, and Count would read past the end, so callers have to rule Count out
// first.
const FormClassRow& RowOf(GUIFormWindow cls) { return kFormClasses[static_cast<size_t>(cls)]; }

// The class each display name of the panel name table opens, in the
// table's order; the last two name panels of the heads-up display (Count).
constexpr std::array<GUIFormWindow, GameNames::kPanelNames.size()> kPanelClasses = {
    GUIFormWindow::Package,      GUIFormWindow::BigMapWindow, GUIFormWindow::RoleEquiment, GUIFormWindow::QuestDlg,
    GUIFormWindow::MailWnd,      GUIFormWindow::RoleSkill,    GUIFormWindow::SystemSet,    GUIFormWindow::WareHouse,
    GUIFormWindow::AdvWareHouse, GUIFormWindow::GameMall,     GUIFormWindow::Count,        GUIFormWindow::Count};
// Positions of the two heads-up display names in the panel name table. Their class is Count, so
// ShowWndByName and CloseWndByName ignore them and only GetWndByName answers them.
constexpr size_t kHudMainBarName = 10;
constexpr size_t kHudTaskTraceName = 11;

// "GUIFormManager::<verb><class>", the label of a class operation.
std::string FormLabel(const char* verb, GUIFormWindow cls) {
  return std::string("GUIFormManager::") + verb + RowOf(cls).name;
}

// Whether the window is still part of the tree: each window on the way up
// is in its parent's lists and the way ends at the desktop. A window being
// released has already left its parent's list, and while the desktop goes
// the UI manager has none.
bool FormWindowInTree(RDWndBaseCL* wnd) {
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr)
    return false;
  for (RDWndBaseCL* w = wnd; w != nullptr;) {
    if (w == desktop)
      return true;
    RDWndBaseCL* parent = w->GetParentM();
    if (parent == nullptr)
      return false;
    // Either list will do: a window its parent holds only as pending is still part of the tree.
    const std::vector<RDWndBaseCL*>& children = parent->GetChildListM();
    const std::vector<RDWndBaseCL*>& pending = parent->GetPendingChildList();
    if (std::find(children.begin(), children.end(), w) == children.end() &&
        std::find(pending.begin(), pending.end(), w) == pending.end())
      return false;
    w = parent;
  }
  return false;
}

} // namespace

GUIFormManager::GUIFormManager() {
  colours_ = {{1, 0xFFFFE400u},  {2, 0xFFD10108u},  {3, 0xFFFF00FFu}, {4, 0xFF001EFFu}, {5, 0xFF85B352u},
              {6, 0xFFF489CDu},  {7, 0xFFFFFFFFu},  {8, 0xFF000084u}, {9, 0xFF73CFFFu}, {10, 0xFFE87C2Du},
              {11, 0x00E87C2Du}, {12, 0xFF000000u}, {13, 0xFF158615u}};
}

GUIFormManager::~GUIFormManager() = default;

GUIFormManager* GUIFormManager::GetInstance() {
  // Never deleted: windows destroyed while the program exits still tell it
  // that their slots are free.
  static GUIFormManager* const instance = new GUIFormManager();
  return instance;
}

// The slots are forgotten without closing their windows, so windows that are still open stay open.
void GUIFormManager::ResetForTest() {
  for (Slot& slot : slots_)
    slot = Slot();
  sceneClickWindows_.clear();
  itemWindows_.clear();
  for (auto& getter : hudPanels_)
    getter = nullptr;
  ClearCreators();
}

// ---- the class table --------------------------------------------------------

const char* GUIFormManager::ClassName(GUIFormWindow cls) { return cls >= GUIFormWindow::Count ? "" : RowOf(cls).name; }

// The match is exact and case-sensitive. An unknown name gives Count, which Show, Close and Get
// take as no window.
GUIFormWindow GUIFormManager::ClassByName(const std::string& name) {
  for (size_t i = 0; i < kFormClasses.size(); ++i)
    if (name == kFormClasses[i].name)
      return static_cast<GUIFormWindow>(i);
  return GUIFormWindow::Count;
}

// These four lookups pass the class straight to RowOf, so Count must not be given to them.
bool GUIFormManager::IsPatternA(GUIFormWindow cls) { return RowOf(cls).patternA; }
int32_t GUIFormManager::LuaEventOf(GUIFormWindow cls) { return RowOf(cls).luaEvent; }
int32_t GUIFormManager::CloseAllPlaceOf(GUIFormWindow cls) { return RowOf(cls).closeAllPlace; }
GUIFormDuty GUIFormManager::DutyOf(GUIFormWindow cls) { return RowOf(cls).duty; }

// ---- makers -----------------------------------------------------------------

void GUIFormManager::RegisterCreator(GUIFormWindow cls, Maker maker) {
  if (cls >= GUIFormWindow::Count)
    return;
  makers_[static_cast<size_t>(cls)] = std::move(maker);
  // A new registration allows MakeWindow to log a missing maker once more.
  missingLogged_[static_cast<size_t>(cls)] = false;
}

void GUIFormManager::ClearCreators() {
  for (Maker& maker : makers_)
    maker = Maker();
  std::fill(std::begin(missingLogged_), std::end(missingLogged_), false);
  desktopMakers_.clear();
}

void GUIFormManager::RegisterDesktopWindow(const std::string& name,
                                           std::function<RDWnd2DBaseCL*(const std::string&)> make) {
  desktopMakers_[name] = std::move(make);
}

// Answers the live window of that name if the desktop has one, else makes a new one. The window
// gets no slot, so Get and Close by class do not know it.
RDWnd2DBaseCL* GUIFormManager::ShowDesktopWindow(const std::string& name) {
  RD_TRY
  const auto maker = desktopMakers_.find(name);
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (maker == desktopMakers_.end() || !maker->second || desktop == nullptr)
    return nullptr;
  // One at a time, as the system menu's buttons make them.
  if (auto* open = dynamic_cast<RDWnd2DBaseCL*>(desktop->TryFindChildM(name)); open != nullptr && open->IsAliveM())
    return open;
  return maker->second(name);
  RD_CATCH("GUIFormManager::ShowDesktopWindow")
}

// ---- slots ------------------------------------------------------------------

RDWnd2DBaseCL* GUIFormManager::Held(GUIFormWindow cls) const {
  // The stored pointer is only compared, not followed, so this works after the window was
  // destroyed. A stale slot is not cleaned here; it reads as empty until the next Store.
  const Slot& slot = slots_[static_cast<size_t>(cls)];
  if (slot.wnd == nullptr || RDWndBaseCL::FromHandle(slot.handle) != slot.wnd)
    return nullptr;
  return slot.wnd;
}

// The pointer comes from the maker's typed function and has lost its type, so the caller must cast
// it back to exactly the type that function produced. It is null for a maker without typed, even
// while Get finds the window.
void* GUIFormManager::GetTyped(GUIFormWindow cls) const {
  return Held(cls) != nullptr ? slots_[static_cast<size_t>(cls)].typed : nullptr;
}

// The three fields change together, so pointer, handle and typed pointer belong to the same
// window; a null window clears them all.
void GUIFormManager::Store(GUIFormWindow cls, RDWnd2DBaseCL* wnd, void* typed) {
  Slot& slot = slots_[static_cast<size_t>(cls)];
  slot.wnd = wnd;
  slot.handle = wnd != nullptr ? wnd->GetHandle() : 0;
  slot.typed = wnd != nullptr ? typed : nullptr;
}

RDWnd2DBaseCL* GUIFormManager::Get(GUIFormWindow cls) { return cls >= GUIFormWindow::Count ? nullptr : Held(cls); }

// Closes only when the slot still holds this very window, so a window that has been replaced
// cannot close its successor.
void GUIFormManager::Release(GUIFormWindow cls, const RDWnd2DBaseCL* window) {
  if (window != nullptr && Get(cls) == window)
    Close(cls);
}

// Forgets the window without closing it, unlike Release and Close.
void GUIFormManager::Clear(GUIFormWindow cls) {
  if (cls < GUIFormWindow::Count)
    Store(cls, nullptr, nullptr);
}

bool GUIFormManager::HasMaker(GUIFormWindow cls) const {
  return cls < GUIFormWindow::Count && bool(makers_[static_cast<size_t>(cls)].make);
}

bool GUIFormManager::MakeWindow(GUIFormWindow cls) {
  const size_t index = static_cast<size_t>(cls);
  const Maker& maker = makers_[index];
  if (!maker.make) {
    // Logged once for each class until a maker is registered or the makers are cleared, so
    // repeated calls to Show do not fill the log.
    if (!missingLogged_[index]) {
      missingLogged_[index] = true;
      RDLogCL::Instance()->LogF("GUIFormManager: no window is made for %s", RowOf(cls).name);
    }
    return false;
  }
  // The window is made under its class name, the same name ShowPatternA looks for on the desktop.
  RDWnd2DBaseCL* wnd = maker.make(RowOf(cls).name);
  if (wnd == nullptr)
    return false;
  if (!wnd->IsAliveM()) {
    // Refused by the desktop (a live window of that name is there): it
    // joined nobody, so it is ours to release.
    RDLogCL::Instance()->LogF("GUIFormManager: %s was refused by the desktop", RowOf(cls).name);
    wnd->Release();
    return false;
  }
  // Stored only after the checks, so a failed attempt leaves the slot as it was.
  Store(cls, wnd, maker.typed ? maker.typed(wnd) : nullptr);
  return true;
}

void GUIFormManager::ShowPatternB(GUIFormWindow cls) {
  if (Held(cls) == nullptr)
    MakeWindow(cls);
}

// A window already held is left alone: no effect is restarted and no Lua event is fired. Otherwise
// a live desktop child with the class name is adopted, and only without one is a new window made.
// The event follows both ways, but not a failed attempt. Pattern B neither adopts a window nor
// fires an event.
void GUIFormManager::ShowPatternA(GUIFormWindow cls) {
  if (Held(cls) != nullptr)
    return;
  const size_t index = static_cast<size_t>(cls);
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  RDWndBaseCL* child = desktop != nullptr ? desktop->GetChildM(RowOf(cls).name) : nullptr;
  auto* live = dynamic_cast<RDWnd2DBaseCL*>(child);
  // A maker that cannot tell its class adopts the live window by its name,
  // but never answers it as the class.
  const Maker& maker = makers_[index];
  void* typed = live != nullptr && live->IsAliveM() && maker.typed ? maker.typed(live) : nullptr;
  // With a typed function, the live window is adopted only if that function recognises it. With a
  // maker but no typed function it is adopted by name alone and stored with a null typed pointer.
  // With neither, MakeWindow is tried, which logs the missing maker and fails.
  if (live != nullptr && live->IsAliveM() && (typed != nullptr || (maker.make && !maker.typed))) {
    Store(cls, live, typed);
    live->RestartShowEffectM();
  } else if (!MakeWindow(cls)) {
    return;
  }
  FireLuaEvent(RowOf(cls).luaEvent);
}

void GUIFormManager::Show(GUIFormWindow cls) {
  if (cls >= GUIFormWindow::Count)
    return;
  RD_TRY
  if (IsPatternA(cls))
    ShowPatternA(cls);
  else
    ShowPatternB(cls);
  RD_CATCH(FormLabel("Show", cls).c_str())
}

// Returns 1 when the slot held an existing window, even if that window was closing already and
// CloseM is not called; an empty or stale slot and Count give 0.
int32_t GUIFormManager::Close(GUIFormWindow cls) {
  if (cls >= GUIFormWindow::Count)
    return 0;
  RD_TRY
  RDWnd2DBaseCL* wnd = Held(cls);
  const Slot taken = slots_[static_cast<size_t>(cls)];
  // Emptied before CloseM, so that a call back into Close or Release while the window closes finds
  // no window and does not close it twice.
  Store(cls, nullptr, nullptr);
  if (wnd == nullptr)
    return 0;
  // A window closing already, closed, or going away (its destructor calling
  // this) is not closed again.
  if (wnd->IsAliveM() && !wnd->IsClosingM() && FormWindowInTree(wnd)) {
    try {
      wnd->CloseM();
    } catch (...) {
      // After a failed close the slot gets its old content back, but only if the window still
      // exists and no other was stored for the class meanwhile.
      if (RDWndBaseCL::FromHandle(taken.handle) == wnd && Held(cls) == nullptr)
        slots_[static_cast<size_t>(cls)] = taken;
      throw;
    }
  }
  return 1;
  RD_CATCH(FormLabel("Close", cls).c_str())
}

// ---- by display name ----------------------------------------------------------

GUIFormWindow GUIFormManager::ClassOfDisplayName(const std::string& name) {
  // The position in the name table is the index into kPanelClasses. That array takes its size from
  // the name table, and entries left out at its end become the enum's value 0, not Count, so each
  // new name needs its class added in the same place.
  for (size_t i = 0; i < GameNames::kPanelNames.size(); ++i)
    if (name == GameNames::kPanelNames[i])
      return kPanelClasses[i];
  return GUIFormWindow::Count;
}

void GUIFormManager::ShowWndByName(const std::string& name) {
  RD_TRY
  const GUIFormWindow cls = ClassOfDisplayName(name);
  if (cls == GUIFormWindow::Count)
    return;
  Show(cls);
  // Looked up again because Show may have failed. The hook also runs when the window was open
  // before this call.
  if (RDWnd2DBaseCL* wnd = Held(cls); wnd != nullptr && makers_[static_cast<size_t>(cls)].shownByName)
    makers_[static_cast<size_t>(cls)].shownByName(wnd);
  RD_CATCH("GUIFormManager::ShowWndByName")
}

void GUIFormManager::CloseWndByName(const std::string& name) {
  RD_TRY
  const GUIFormWindow cls = ClassOfDisplayName(name);
  if (cls != GUIFormWindow::Count)
    Close(cls);
  RD_CATCH("GUIFormManager::CloseWndByName")
}

RDWnd2DBaseCL* GUIFormManager::GetWndByName(const std::string& name) {
  RD_TRY
  for (const size_t panel : {kHudMainBarName, kHudTaskTraceName}) {
    if (name != GameNames::kPanelNames[panel])
      continue;
    // The two panels have no slot of their own. Their getter is asked with the main interface
    // window, so the answer is null until that window is held and SetHudPanelGetter has been
    // called.
    const auto& getter = hudPanels_[panel == kHudMainBarName ? 0 : 1];
    RDWnd2DBaseCL* hud = Held(GUIFormWindow::GameMainInterface);
    return hud != nullptr && getter ? getter(hud) : nullptr;
  }
  const GUIFormWindow cls = ClassOfDisplayName(name);
  return cls == GUIFormWindow::Count ? nullptr : Held(cls);
  RD_CATCH("GUIFormManager::GetWndByName")
}

void GUIFormManager::SetHudPanelGetter(HudPanel panel, std::function<RDWnd2DBaseCL*(RDWnd2DBaseCL* hud)> getter) {
  hudPanels_[panel == HudPanel::MainBar ? 0 : 1] = std::move(getter);
}

// ---- bulk ---------------------------------------------------------------------

void GUIFormManager::OnClickSence() {
  RD_TRY
  const std::vector<uint32_t> handles = std::exchange(sceneClickWindows_, {});
  // The member list is already empty here, so anything added to it during a CloseM waits for the
  // next click. Each handle is resolved just before use, since closing one window may destroy
  // another on the list.
  for (const uint32_t handle : handles)
    if (RDWndBaseCL* wnd = RDWndBaseCL::FromHandle(handle))
      wnd->CloseM();
  RD_CATCH("GUIFormManager::OnClickSence")
}

void GUIFormManager::CloseAllPopUpDialog() {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  if (manager == nullptr)
    return;
  // Taken by handle first: a dialog's CloseM may take itself (or others)
  // off the stack, which must not make the walk skip one.
  std::vector<uint32_t> handles;
  for (RDWndBaseCL* dialog : manager->GetPopUpDialogList())
    if (dialog != nullptr)
      handles.push_back(dialog->GetHandle());
  for (const uint32_t handle : handles)
    if (RDWndBaseCL* dialog = RDWndBaseCL::FromHandle(handle))
      dialog->CloseM();
  // Drops whatever the closes left on the stack, null entries included.
  manager->GetPopUpDialogList().clear();
  RD_CATCH("GUIFormManager::CloseAllPopUpDialog")
}

void GUIFormManager::CloseAllWindowByESC() {
  RD_TRY
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->CloseAllESCWindow();
  RD_CATCH("GUIFormManager::CloseAllWindowByESC")
}

void GUIFormManager::CloseAllSenceGUI() {
  RD_TRY
  CloseAllPopUpDialog();
  // Sorts the classes by place: place 3 goes to index 2. The places in the table must run from 1
  // to kCloseAllCount without gaps or repeats: a larger one would write past the array, and a gap
  // would leave the enum's value 0 there and close that class.
  std::array<GUIFormWindow, kCloseAllCount> order{};
  for (size_t i = 0; i < kFormClasses.size(); ++i)
    if (const int32_t place = kFormClasses[i].closeAllPlace; place > 0)
      order[static_cast<size_t>(place - 1)] = static_cast<GUIFormWindow>(i);
  for (const GUIFormWindow cls : order)
    Close(cls);
  // What the world leaves behind goes next, each by its owner as the owner
  // is built: the item the mouse carries, the title list, the web boxes,
  // the guide bubbles (which go without their close scripts).
  CloseAllWindowByESC();
  Seams::RoleWindows().GuideDlg_DelAllGuideDlg();
  RD_CATCH("GUIFormManager::CloseAllSenceGUI")
}

// ---- item windows ---------------------------------------------------------------

void GUIFormManager::OpenItemWindow(int32_t id, const std::string& name) {
  RD_TRY
  itemWindows_.push_front(GUIFormItemWindow{id, name});
  RD_CATCH("GUIFormManager::OpenItemWindow")
}

// Moves the entry to the front, which is the one GetCurItemWindow reports. The whole list is
// walked because OpenItemWindow does not check for duplicates: with ids 5, 8, 5, activating 5
// leaves 5, 8, and the name comes from the last 5 met, the oldest. An id that is not listed gets a
// new entry with an empty name.
void GUIFormManager::ActiveItemWindow(int32_t id) {
  RD_TRY
  std::string name;
  for (auto it = itemWindows_.begin(); it != itemWindows_.end();) {
    if (it->id == id) {
      name = it->name;
      it = itemWindows_.erase(it);
    } else {
      ++it;
    }
  }
  itemWindows_.push_front(GUIFormItemWindow{id, name});
  RD_CATCH("GUIFormManager::ActiveItemWindow")
}

void GUIFormManager::CloseItemWindow(int32_t id) {
  RD_TRY
  itemWindows_.remove_if([id](const GUIFormItemWindow& w) { return w.id == id; });
  RD_CATCH("GUIFormManager::CloseItemWindow")
}

// 0 stands for an empty list, so an item window with id 0 could not be told from none.
int32_t GUIFormManager::GetCurItemWindow() { return itemWindows_.empty() ? 0 : itemWindows_.front().id; }
