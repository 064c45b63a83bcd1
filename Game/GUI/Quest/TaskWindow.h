#pragma once
// The quest trace of the heads-up display (layout "TaskWindow"): for every
// traced quest its title (gold, "(完成)" once it can be handed in) and its
// tracker text with live counts "(3/10)", NPC and position links and the
// teleport link beside a link that allows one. A title click opens the
// quest book on that quest; a link click walks or teleports (and tells the
// scripts: 62 with a LINK's MAP, 63 with an NPC link's key name).
//
// The fold button ("ShowTask") folds the panel to itself and stores "FALSE"
// (folded) or "TRUE" as the panel's data in the window-position store; a
// panel without a stored "TRUE" starts folded only when "FALSE" is stored.
// Its full size, as the layout gives it, is what the display hands the
// window position store. A missing layout throws from the constructor
// (int 0). Game thread only; every method logs "File:%s Function:%s
// Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"

struct QuestTraceRecord;
class RDWnd2DScrollBarVCL;

// The trace text: wheel and hover act over the whole text, presses only on
// titles and links.
class TaskRichEdit : public RDWnd2DRichEditCL {
public:
  TaskRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;

private:
  bool hover_ = false;
};

class TaskWindow : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kFrameFirst = 1904100001;
  static constexpr uint32_t kFrameColour = 0xE6FFFFFF;
  static constexpr uint32_t kShownButton = 1900500068;
  static constexpr uint32_t kFoldedButton = 1900340298;
  static constexpr int32_t kFoldShift = 40;

  TaskWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~TaskWindow() override;

  int32_t GetFullWidth() const { return fullWidth_; }
  int32_t GetFullHeight() const { return fullHeight_; }

  // Rebuilds the text from the list (entries without a definition are
  // skipped), keeping the scroll position.
  void UpdataQuestTrace(const std::vector<QuestTraceRecord>& list);
  void ShowTaskWindow();
  bool IsShown() const { return shown_; }

  void UpDatedataM() override;
  bool IsPointCanDragWindowM(const RDPoint& anchor) override;
  void CloseM() override;

  void OnShowTaskWindow_OnLButtonUp(EventDataD event);
  void RichEdit_OnLButtonDown(EventDataD event);
  void RichEdit_OnScrollChange(EventDataD event);
  void OnTimer(uint32_t id);
  void FireLuaEvent(int32_t event, const std::string& text);

  TaskRichEdit* GetTextView() const;
  // The goal text of one trace entry as the panel shows it (the title and
  // the two line ends are added by UpdataQuestTrace).
  static void BuildGoalText(const QuestTraceRecord& entry, const std::string& tracker, bool ready, std::string& out);

private:
  RDWnd2DScrollBarVCL* ScrollBar() const;
  void StorePlace();

  int32_t fullWidth_ = 0;
  int32_t fullHeight_ = 0;
  bool shown_ = true;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  RDPoint buttonAt_{0, 0};
  uint32_t textHandle_ = 0;
  uint32_t scrollHandle_ = 0;
  uint32_t frameHandle_ = 0;
  // Rebuilt texts reuse their storage.
  std::string markup_;
  std::string goal_;
};
