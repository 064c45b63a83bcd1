#pragma once
// The NPC dialogue (layout "NpcTalk"): the NPC's half-body picture with its
// name, the talk text with its markup, links and options, and the list of
// the quests the NPC hands out, takes back or has in progress. Each talk
// message refills it (SetTalkInfo replaces everything).
//
// Sized mode (the server asks for a width and a height, both above 0): the
// window is the text frame (+200 for the picture) framed with nine pieces,
// the list below it. Fixed mode: one back picture (with or without the list)
// gives the size. Sizes are limited to the logical screen, so a request of
// 65535 x 65535 cannot tile millions of frame pieces.
//
// An option click sends 133 (with an NPC) or 166 (without) and closes the
// dialogue 200 ms of the logic clock later, except the four shop and repair
// commands; a quest-row click opens the accept and finish dialog and closes
// likewise. Text clicks closer than 500 ms are dropped (links included).
// With an NPC the dialogue closes once the player is no longer near it.
//
// Made by the form manager ("NpcTalk"); the destructor stores the place and
// frees the manager's slot. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasRect.h"
#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/CNPCScript.h"

class RDWnd2DImageCL;
class RDWnd2DScrollBarVCL;

// One quest row of the talk: 1 ready to hand in, 2 acceptable, 3 in progress.
struct NpcTalkTaskRecord {
  std::string name;
  uint16_t questId = 0;
  uint8_t state = 0;
};

// The talk text: a press on plain text goes no further (no drag, no event).
class NpcRichEdit : public RDWnd2DRichEditCL {
public:
  NpcRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
};

// The quest rows: a release on the row pressed raises 1700 with that row.
class NpcTaskList : public RDWnd2DListBoxCL {
public:
  NpcTaskList(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  ~NpcTaskList() override;
  bool LButtonDownM(uintptr_t wparam, RDPoint* point) override;
  bool LButtonUpM(uintptr_t wparam, RDPoint* point) override;
  bool LButtonClickM(uintptr_t wparam, RDPoint* point) override;
  bool RButtonClickM(uintptr_t wparam, RDPoint* point) override;
  void DrawItemM(ICanvas* canvas, int32_t row, CanvasRect rect) override;
  void SetTextMarginM(int32_t value) override;
  int32_t GetPressedRow() const { return pressedRow_; }

private:
  int32_t pressedRow_ = -1;
  int32_t margin_ = 5;
};

class NpcTalk : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kFramePieces[9] = {1903700034, 1903700035, 1903700036, 1903700037, 1903700039,
                                               1903700038, 1903700040, 1903700041, 1903700042};
  static constexpr uint32_t kSplitImage = 1903700043;
  static constexpr uint32_t kFixedWithList = 1903700044;
  static constexpr uint32_t kFixedAlone = 1903700033;
  static constexpr uint32_t kRowImage = 1903700015;
  static constexpr uint32_t kAcceptIcon = 1903700016;
  static constexpr uint32_t kProgressIcon = 1903700017;
  static constexpr uint32_t kFinishIcon = 1903700018;
  static constexpr uint32_t kNameIcon = 1903700020;
  static constexpr uint32_t kOptionColour = 0xFFFCDC04;
  static constexpr uint32_t kClickInterval = 500; // ms of the logic clock
  static constexpr uint32_t kCloseDelay = 200;    // ms of the logic clock
  static constexpr int32_t kHeadWidth = 200;
  static constexpr int32_t kListHeight = 78;
  static constexpr int32_t kTopLimit = 52;

  explicit NpcTalk(const std::string& name);
  ~NpcTalk() override;

  // Width and height from the server (both above 0: sized mode), the NPC's
  // id (0: a talk without an NPC), the text and the quest rows.
  void SetTalkInfo(int32_t width, int32_t height, uint64_t npcId, const std::string& text,
                   const std::vector<NpcTalkTaskRecord>& rows);
  // The held quest rows drawn again (the acceptable quests changed).
  void RefreshQuestEntries() { UpdateTaskList(); }

  void UpDatedataM() override;
  bool PtInWindowM(int32_t x, int32_t y) override;

  void Close_OnLButtonUp(EventDataD event);
  void RichEdit_OnLButtonUp(EventDataD event);
  void RichEdit_OnScrollChange(EventDataD event);
  void ListBox_OnSelectChange(EventDataD event);
  void OnTimer(uint32_t id);
  void FireLuaEvent(int32_t event, const std::string& first, const std::string& second);

  uint64_t GetNpcId() const { return npcId_; }
  bool IsSized() const { return sized_; }
  bool IsClosePending() const { return closePending_; }
  const std::vector<NpcTalkTaskRecord>& GetTaskRecords() const { return rows_; }
  const CNPCScript& GetScript() const { return script_; }
  NpcRichEdit* GetTextView() const;
  NpcTaskList* GetTaskList() const;
  RDWnd2DImageCL* GetHeadImage() const;
  RDWnd2DImageCL* GetBackImage() const;
  // The head picture's place in window coordinates (all 0 without one).
  const CanvasRect& GetHeadRect() const { return headRect_; }

private:
  void RectifyCtrlPos();
  void UpdateRichEditInfo();
  void UpdateTaskList();
  bool UpdateHeadImage();
  bool UpdateBaseImage();
  void SendOption(const CNPCScript::Token& token);
  RDWnd2DScrollBarVCL* ScrollBar() const;

  uint32_t backHandle_ = 0;
  uint32_t headHandle_ = 0;
  uint32_t textHandle_ = 0;
  uint32_t scrollHandle_ = 0;
  uint32_t listHandle_ = 0;
  bool sized_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool closePending_ = false;
  uint32_t closeTime_ = 0;
  uint32_t lastClick_ = 0;
  uint64_t npcId_ = 0;
  CNPCScript script_;
  bool endLine_ = false;
  std::vector<NpcTalkTaskRecord> rows_;
  CanvasRect headRect_{};
};
