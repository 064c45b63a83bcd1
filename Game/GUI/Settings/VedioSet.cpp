/*
 * Fills the video window from the start settings and, on OK, carries the chosen row and mode to
 * the canvas, ClientStateCL and the settings store. The controls are not held in fields but looked
 * up by name at each use. A row of the size list is an index into kResolutionTable and is also the
 * value saved, so the table, the rows added in the constructor and m_ScreenSizeIndex must keep one
 * order. The result of Apply decides whether OnOK closes the window, while Reset touches the
 * controls alone.
 */
#include "Game/GUI/Settings/VedioSet.h"

#include <cstdio>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Settings/SettingSaveNotice.h"
#include "Game/Shell/MainWindowSizing.h"
#include "Platform/Window/MainWindow.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int32_t kVideoScrollUp = 1900100104;
constexpr int32_t kVideoScrollThumb = 1900100100;
constexpr int32_t kVideoScrollDown = 1900100108;
constexpr int32_t kVideoListFill = 1901900039;
// Rows 0 to 13: the listed sizes and then kDesktopRow, so this must stay kDesktopRow + 1 and
// within the size of the table.
constexpr int32_t kVideoRows = 14;

// The static inside the function is built at the first call, so a source can be set at any time
// without depending on the order of static initialisation.
std::function<RDSize()>& VideoScreenSource() {
  static std::function<RDSize()> source;
  return source;
}

RDWnd2DComboBoxCL* SizeList(RDWndBaseCL* window) {
  return dynamic_cast<RDWnd2DComboBoxCL*>(window->TryFindChildM("ScreenSize"));
}
RDWnd2DCheckCL* FullScreenBox(RDWndBaseCL* window) {
  return dynamic_cast<RDWnd2DCheckCL*>(window->TryFindChildM("WindowStyle"));
}

} // namespace

// A source that has been set wins and its size is returned as it is. The window's display counts
// only when both sides are above zero; otherwise the fixed size is used.
RDSize VedioSet::ScreenSize() {
  if (VideoScreenSource())
    return VideoScreenSource()();
  if (Wnd::MainWindow* window = Wnd::ActiveWindow()) {
    const Wnd::Rect screen = window->Geometry().screen;
    if (screen.Width() > 0 && screen.Height() > 0)
      return {screen.Width(), screen.Height()};
  }
  return {1024, 768};
}

void VedioSet::SetScreenSizeSource(std::function<RDSize()> source) { VideoScreenSource() = std::move(source); }

VedioSet::VedioSet(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("VedioSet");
  CalSize();
  SetCloseByESCM(true);
  SetStyleM(kStyle);
  const GameStartSetting* start = CGameSettingMgr::Instance()->GetStartSetting();
  if (RDWnd2DComboBoxCL* sizes = SizeList(this)) {
    sizes->SetScrollBarImage(kVideoScrollUp, kVideoScrollThumb, kVideoScrollDown, 0);
    sizes->SetListFillImage(kVideoListFill, true);
    // Large enough for any row: two numbers of at most ten digits, two spaces, a sign of two bytes
    // in UTF-8 and the end mark make 25 bytes.
    char text[48];
    for (int32_t i = 0; i < kDesktopRow; ++i) {
      std::snprintf(text, sizeof text, "%u × %u", kResolutionTable[i].width, kResolutionTable[i].height);
      sizes->AddString(text, uintptr_t(i));
    }
    sizes->AddString("桌面分辨率", uintptr_t(kDesktopRow));
    // Row 0 stays chosen when there are no start settings.
    sizes->SetCurSelect(0);
    if (start != nullptr)
      sizes->SetCurSelect(start->m_ScreenSizeIndex);
  }
  const struct {
    const char* name;
    const char* text;
  } labels[2] = {{"Edit1", "屏幕分辨率"}, {"Edit2", "是否全屏模式"}};
  for (const auto& label : labels)
    if (auto* edit = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(label.name))) {
      edit->SetTextColorM(kLabelColour);
      edit->SetTextM(label.text);
      edit->SetEnableM(false);
    }
  if (RDWnd2DCheckCL* full = FullScreenBox(this)) {
    full->SetCheckM(start != nullptr && start->m_IsFullScreen ? 1 : 0);
    full->AddLButtonUpCB(WndEventCB(this, &VedioSet::OnWindowStyle));
  }
  const struct {
    const char* name;
    void (VedioSet::*handler)(EventDataD);
  } buttons[4] = {{"OK", &VedioSet::OnOK},
                  {"Cancle", &VedioSet::OnCancle},
                  {"Close", &VedioSet::OnCancle},
                  {"Reset", &VedioSet::OnReset}};
  for (const auto& button : buttons)
    if (auto* b = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(button.name)))
      b->AddLButtonUpCB(WndEventCB(this, button.handler));
}

VedioSet::~VedioSet() = default;

bool VedioSet::Apply() {
  RD_TRY
  RDWnd2DComboBoxCL* sizes = SizeList(this);
  // Without a size list there is nothing to apply; this counts as success, so OK still closes the
  // window.
  if (sizes == nullptr)
    return true;
  RDWnd2DCheckCL* box = FullScreenBox(this);
  const bool full = box != nullptr && box->GetCheckM();
  int32_t index = sizes->GetCurSelect();
  // The index must be inside the table before it is used: -1 or 14, for example, becomes row 0.
  if (index < 0 || index >= kVideoRows)
    index = 0;
  int32_t width = int32_t(kResolutionTable[index].width);
  int32_t height = int32_t(kResolutionTable[index].height);
  ICanvas* canvas = RDGetUICanvas();
  ClientStateCL& state = ClientStateCL::Instance();
  // Size and mode must all match for the device to be left alone and nothing written. With 1024 x
  // 768 windowed in use, choosing it again ends here, while ticking full screen makes the mode
  // differ and goes on.
  if (canvas != nullptr && width == canvas->GetLogicWidth() && height == canvas->GetLogicHeight() &&
      full == (state.fullScreen.load() != 0))
    return true;
  // A row with a zero side takes the screen's size: on a 2560 x 1440 screen the device gets those
  // numbers, yet the row index is what is saved, not the pixels.
  if (width == 0 || height == 0) {
    const RDSize screen = ScreenSize();
    width = screen.width;
    height = screen.height;
  }
  // The run state first: the device's reset places the window by it.
  state.SetFullScreen(full ? 1 : 0);
  // Only windowed mode sets the logical and window sizes in the run state; full screen leaves the
  // earlier ones there.
  if (!full) {
    state.logicWidth = uint16_t(width);
    state.logicHeight = uint16_t(height);
    state.SetWindowSize(uint16_t(width), uint16_t(height));
  }
  // The last argument is 1 for windowed and 0 for full screen, the reverse of the flag given to
  // SetFullScreen.
  if (canvas != nullptr)
    canvas->ChangeDevice(width, height, full ? 0 : 1);
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  GameStartSetting* start = store->GetStartSetting();
  // The store's own object is changed before the write, so it holds the new choice even when the
  // file could not be written.
  start->m_IsFullScreen = full;
  start->m_ScreenSizeIndex = index;
  return SettingSaveNotice::Check(store->SaveStartSetting(nullptr), "GameStartSetting.xml");
  RD_CATCH("VedioSet::Apply")
}

void VedioSet::Reset() {
  if (RDWnd2DComboBoxCL* sizes = SizeList(this))
    sizes->SetCurSelect(0);
  if (RDWnd2DCheckCL* full = FullScreenBox(this))
    full->SetCheckM(0);
}

void VedioSet::OnOK(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  // Not written: the window stays with the choice, for another try.
  if (Apply())
    CloseM();
}

// There is nothing to undo, because a choice does not leave the controls before Apply.
void VedioSet::OnCancle(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}

void VedioSet::OnReset(EventDataD event) {
  if (ReleasedInsideSender(event))
    Reset();
}
