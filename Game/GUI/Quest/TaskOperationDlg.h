#pragma once
// The quest accept and finish dialog: one quest in one of three modes, 1
// accept ("Confirm" sends 168), 2 in progress (a disabled "FinishDisable"),
// 3 finish ("Finish" sends 170 with the chosen optional reward, 0xFFFF
// without one, and runs the session manager once at once). Handing in a
// quest with a successor stores the walk to the successor's NPC (kind 1
// when the same NPC gives it, else 0) and asks for the takeable quests
// (178), whose answer opens this dialog again or starts the walk; a quest
// without a successor clears any pending walk.
//
// The display area (TaskOpDisplayDlg, 267 x 340) shows the dialogue text
// of the mode, goals and rewards; its content scrolls under the dialog's
// "ScrollBar". A click on one of the optional reward cells (Item7-Item12)
// chooses that reward and marks it; a second click clears the choice. A
// quest shown in the open dialog starts at the top with no choice.
//
// Made by the form manager ("TaskOperationDlg"); its destructor stores its
// place and frees the manager's slot. Controls the layouts lack are
// skipped. Game thread only; failures follow the catch-all convention.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Quest/QuestDisplay.h"

class QuestDefinition;

// The dialog's display area (layout "TaskOpDisplayArea").
class TaskOpDisplayDlg : public RDWnd2DBaseCL, public QuestDisplay {
public:
  static constexpr int32_t kFixedCells = 6;
  static constexpr int32_t kLastCell = 12;
  static constexpr int32_t kRedrawPeriod = 20;
  static constexpr uint16_t kNoChoice = 0xFFFF;

  TaskOpDisplayDlg(const std::string& name, RDWndBaseCL* parent, const QuestDisplayData& record);
  ~TaskOpDisplayDlg() override;

  // Copies the record and lays it out for its mode from the top; the
  // cursor's y then holds the content's height. The choice is cleared.
  void ShowQuest(const QuestDisplayData& record);
  // The chosen optional reward's position, -1 when none.
  int16_t GetOptionalChoice() const { return choice_; }
  // Every 21st update redraws the two texts.
  void UpDatedataM() override;

  void Description_OnLButtonUp(EventDataD event);
  void GoalDescrip_OnLButtonUp(EventDataD event);
  // An optional reward cell was clicked: choose it, or clear the choice.
  void OptionalCell_OnLButtonUp(EventDataD event);
  void ForwardWheel(EventDataD event);
  int32_t GetFrameCounter() const { return frames_; }

protected:
  void LayoutDescription() override;
  void LayoutGoals() override;
  void LayoutRewards() override;
  void LayoutOptionalRewards() override;

private:
  void SetUpRichEdit(const char* name);
  void SetUpLabel(const char* name, const char* text);
  void ReleaseCells();
  void MarkChoice();

  int16_t choice_ = -1;
  QuestDisplayData record_;
  uint32_t descriptionHandle_ = 0;
  uint32_t goalsHandle_ = 0;
  int32_t frames_ = 0;
};

class TaskOperationDlg : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kAreaX = 21;
  static constexpr int32_t kAreaY = 89;
  static constexpr int32_t kAreaWidth = 267;
  static constexpr int32_t kAreaHeight = 340;
  static constexpr int32_t kScrollStep = 10;
  static constexpr uint32_t kTopStyle = 256;

  explicit TaskOperationDlg(const std::string& name);
  ~TaskOperationDlg() override;

  // Mode 1 accept, 2 in progress, 3 finish; another mode shows no button
  // and no content.
  void SetQuest(const QuestDefinition& quest, int32_t mode);
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;

  void Close_OnLButtonUp(EventDataD event);
  void Confirm_OnLButtonUp(EventDataD event);
  void Finish_OnLButtonUp(EventDataD event);
  void ScrollBar_OnScroll(EventDataD event);

  const QuestDisplayData& GetRecord() const { return record_; }
  TaskOpDisplayDlg* GetDisplayArea() const { return area_; }

private:
  QuestDisplayData record_;
  TaskOpDisplayDlg* area_ = nullptr;
};
