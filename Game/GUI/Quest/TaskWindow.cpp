/*
 * Keeps a panel on the game screen with the goals of the traced quests, their counts and their
 * clickable links. The quest data's trace list is turned into markup for one rich edit, and the
 * scroll bar and frame are then fitted to the height of that text. The bar works in percent and
 * the text in its own scroll units, with one method converting each way. Children are held as
 * handles and looked up at each use, because a click may rebuild the text or close the panel. One
 * flag decides whether the panel is open or folded to its button, and it is stored along with the
 * window's place.
 */
#include "Game/GUI/Quest/TaskWindow.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/GUIStringParse.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Platform/Window/InputMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"
#include "data/Table/RoleRecords.h"

namespace {

constexpr uint32_t kTraceTextStyle = 64;
constexpr int32_t kTraceFrameMargin = 12;
constexpr const char* kTraceReady = "(完成)";
constexpr const char* kTraceNpcColour = "#COLORCOLOR_GREENG#";
constexpr const char* kTraceLinkColour = "#COLORCOLOR_GOLD2#";
constexpr const char* kTraceColourEnd = "#COLOREND#";

// True for a real line feed and for the two characters backslash and n, the written form of a
// break. UpdataQuestTrace uses it to avoid a second break between two quests.
bool TraceEndsLine(const std::string& text) {
  if (!text.empty() && text.back() == '\n')
    return true;
  return text.size() >= 2 && text[text.size() - 2] == '\\' && text.back() == 'n';
}

// "(current/required)" in green and a blank.
void AppendTraceCount(uint16_t current, uint16_t required, std::string& out) {
  // Two 16-bit numbers need at most 13 characters, as in (65535/65535), so the conversions cannot
  // run out of room.
  char count[64];
  char* end = count;
  *end++ = '(';
  end = std::to_chars(end, count + sizeof count, current).ptr;
  *end++ = '/';
  end = std::to_chars(end, count + sizeof count, required).ptr;
  *end++ = ')';
  out += kTraceNpcColour;
  out.append(count, size_t(end - count));
  out += kTraceColourEnd;
  out += ' ';
}

// A coloured link and, when it allows one, its teleport twin.
void AppendTraceLink(const char* at, const char* name, const char* colour, uint16_t questId, bool ready,
                     GUIStringParse::ControlCode& code, std::string& out, size_t& taken) {
  // taken is the length of the link in the source text. The link is copied unchanged, and the
  // caller moves on by this amount. The twin is built from the parsed code; an empty transfer link
  // means there is none.
  taken = size_t(GUIStringParse::ParseControlCode(at, code));
  out += colour;
  out.append(at, taken);
  out += kTraceColourEnd;
  const std::string transfer = GUIStringParse::MakeTransferLink(code, questId, ready);
  if (transfer.empty())
    return;
  out += ' ';
  out += colour;
  out += '#';
  out += name;
  out += transfer;
  out += '#';
  out += kTraceColourEnd;
}

} // namespace

// ---- the trace text ----

TaskRichEdit::TaskRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                           int32_t height)
    : RDWnd2DRichEditCL(name, parent, x, y, width, height, 0, 0) {}

// Lets the mouse pass through plain text: unless hover_ is set, a point counts as inside only when
// it hits a selectable item. With hover_ set the whole rectangle counts.
bool TaskRichEdit::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  if (hover_)
    return RDWnd2DRichEditCL::PtInWindowM(x, y);
  if (!RDWnd2DRichEditCL::PtInWindowM(x, y))
    return false;
  RDPoint point{x, y};
  // A button press is played on the base class to make it select what lies under the point. The
  // test therefore changes the edit's selection as it runs.
  RDWnd2DRichEditCL::LButtonDownM(0, &point);
  return GetSelectItemID() != 0;
  RD_CATCH("TaskRichEdit::PtInWindowM")
}

bool TaskRichEdit::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg != Wnd::kMsgMouseWheel)
    return RDWnd2DRichEditCL::PostMessageM(hwnd, msg, wparam, lparam);
  // While the wheel message is handled the whole rectangle counts as inside, so the text also
  // scrolls with the pointer over plain words. The handle is taken beforehand because a handler
  // may destroy this edit; the flag is reset only if the handle still leads to this object.
  const uint32_t self = GetHandle();
  hover_ = true;
  const bool result = RDWnd2DRichEditCL::PostMessageM(hwnd, msg, wparam, lparam);
  if (FromHandle(self) == this)
    hover_ = false;
  return result;
  RD_CATCH("TaskRichEdit::PostMessageM")
}

bool TaskRichEdit::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  // Only a move with neither the left nor the right button held gets the wide hit test; clicks and
  // drags keep the narrow one.
  RD_TRY
  if (msg != Wnd::kMsgMouseMove || (wparam & (Wnd::kMkLButton | Wnd::kMkRButton)) != 0)
    return RDWnd2DRichEditCL::MouseMessageM(hwnd, msg, wparam, lparam);
  const uint32_t self = GetHandle();
  hover_ = true;
  const bool result = RDWnd2DRichEditCL::MouseMessageM(hwnd, msg, wparam, lparam);
  if (FromHandle(self) == this)
    hover_ = false;
  return result;
  RD_CATCH("TaskRichEdit::MouseMessageM")
}

// ---- the panel ----

TaskWindow::TaskWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "TaskWindow");
  MoveTempChildLstToChildLst();
  RD_TRY
  if (auto* body = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("GUI_2"))) {
    body->SetMouseEnableM(0);
    const RDSize size = body->GetSizeM();
    SetSizeM(size.width, size.height);
  }
  const RDSize size = GetSizeM();
  // Kept because folding sets the window to 0 x 0, while StorePlace must still write the full
  // size.
  fullWidth_ = size.width;
  fullHeight_ = size.height;
  Tools::ModifyWndProperty(this, Tools::kWndDrag, 0, 0, 0, 0);
  if (auto* frame = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("TaskWndBkImg"))) {
    frame->SetAroundImage(kFrameFirst, kFrameFirst + 1, kFrameFirst + 2, kFrameFirst + 3, kFrameFirst + 4,
                          kFrameFirst + 5, kFrameFirst + 6, kFrameFirst + 7, kFrameFirst + 8);
    frame->SetMouseEnableM(0);
    frame->SetColor(kFrameColour);
    frameHandle_ = frame->GetHandle();
    const RDSize frameSize = frame->GetSizeM();
    // The frame's full size, to which UpDatedataM returns when the text overflows after having
    // shrunk the frame.
    frameWidth_ = frameSize.width;
    frameHeight_ = frameSize.height;
  }
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ShowTask"))) {
    // Both button places are worked out from this one, so folding again and again does not make
    // the button drift.
    buttonAt_ = button->GetPosM();
    button->AddLButtonUpCB(WndEventCB(this, &TaskWindow::OnShowTaskWindow_OnLButtonUp));
  }
  // Replaces the layout's edit with one that lets the mouse through, in the same rectangle. Place
  // and size are read before the old edit is closed, and the handle and click handler belong to
  // the new one.
  if (auto* old = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("TaskText"))) {
    const RDPoint at = old->GetPosM();
    const RDSize textSize = old->GetSizeM();
    old->CloseM();
    auto* text = new TaskRichEdit("TaskText", this, at.x, at.y, textSize.width, textSize.height);
    ChangeChildWnd(old, text);
    textHandle_ = text->GetHandle();
    text->SetStyleM(kTraceTextStyle);
    text->SetEnable(false);
    text->AddLButtonUpCB(WndEventCB(this, &TaskWindow::RichEdit_OnLButtonDown));
  }
  if (auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("TaskScroll"))) {
    scrollHandle_ = bar->GetHandle();
    // Positions are percent of the hidden height, so the range stays the same however long the
    // text grows.
    bar->SetRange(0, 100);
    bar->SetStep(5);
    bar->RemoveArrowButtons();
    bar->SetEventHandler2100(WndEventCB(this, &TaskWindow::RichEdit_OnScrollChange));
  }
  AddTimer(GetHandle(), 100, [this](uint32_t id) { OnTimer(id); });
  UpdataQuestTrace(QuestData::GetInstance()->GetQuestTraceList());
  UpDatedataM();
  std::string stored;
  WndPosMgr::GetInstance()->GetWndData(GetNameM(), stored);
  // Only the exact text "FALSE" folds the panel; anything else opens it.
  shown_ = stored != "FALSE";
  ShowTaskWindow();
  RD_CATCH("TaskWindow::TaskWindow")
}

TaskWindow::~TaskWindow() {
  RD_TRY
  StorePlace();
  RD_CATCH_IN_DESTRUCTOR("TaskWindow::~TaskWindow")
}

// The place with the full size, so that a folded panel comes back where it
// was when the display places it again.
void TaskWindow::StorePlace() {
  const RDPoint at = GetPosM();
  WndPosMgr::GetInstance()->SetWndPos(GetNameM(), at.x, at.y, fullWidth_, fullHeight_);
}

void TaskWindow::CloseM() {
  RD_TRY
  StorePlace();
  RDWnd2DBaseCL::CloseM();
  RD_CATCH("TaskWindow::CloseM")
}

// Null when the child is gone or of another class; callers test for it.
TaskRichEdit* TaskWindow::GetTextView() const { return dynamic_cast<TaskRichEdit*>(FromHandle(textHandle_)); }
RDWnd2DScrollBarVCL* TaskWindow::ScrollBar() const {
  return dynamic_cast<RDWnd2DScrollBarVCL*>(FromHandle(scrollHandle_));
}

// Copies the tracker text into out, replacing what was there. Plain runs go over unchanged, links
// are coloured, and count marks become the progress from the entry: a monster mark with index 1
// and a second hunt of 3 out of 10 prints (3/10). ready is passed on to the making of the teleport
// links.
void TaskWindow::BuildGoalText(const QuestTraceRecord& entry, const std::string& tracker, bool ready,
                               std::string& out) {
  out.assign("  ");
  const char* text = tracker.c_str();
  const size_t size = tracker.size();
  GUIStringParse::ControlCode code;
  size_t at = 0;
  while (at < size) {
    if (text[at] != '#') {
      // The run of plain bytes up to the next mark.
      const void* mark = std::memchr(text + at, '#', size - at);
      const size_t end = mark != nullptr ? size_t(static_cast<const char*>(mark) - text) : size;
      out.append(text + at, end - at);
      at = end;
      continue;
    }
    size_t taken = 0;
    if (GUIStringParse::IsLinkControl(text + at, "NPCLINK")) {
      AppendTraceLink(text + at, "NPCLINK", kTraceNpcColour, uint16_t(entry.questId), ready, code, out, taken);
    } else if (GUIStringParse::IsLinkControl(text + at, "LINK")) {
      AppendTraceLink(text + at, "LINK", kTraceLinkColour, uint16_t(entry.questId), ready, code, out, taken);
    } else {
      int32_t index = 0;
      const std::vector<TraceCountEntry>* counts = nullptr;
      // Each test answers the length of the mark, 0 when it is not of that kind, and sets the
      // index. The first match wins, so the order decides.
      if ((taken = size_t(QuestData::IsMonsterGroup(text + at, index))) != 0)
        counts = &entry.groupHuntings;
      else if ((taken = size_t(QuestData::IsMonster(text + at, index))) != 0)
        counts = &entry.huntings;
      else if ((taken = size_t(QuestData::IsItemGroup(text + at, index))) != 0)
        counts = &entry.groupItems;
      else if ((taken = size_t(QuestData::IsItem(text + at, index))) != 0)
        counts = &entry.items;
      else if ((taken = size_t(QuestData::IsHuntLevel(text + at, index))) != 0) {
        // Hunt levels print right here and leave counts null, so the shared print below does not
        // run. An index outside its list prints nothing, but the mark is still taken out of the
        // text.
        if (index >= 0 && size_t(index) < entry.huntLevels.size())
          AppendTraceCount(entry.huntLevels[size_t(index)].current, entry.huntLevels[size_t(index)].required, out);
      }
      if (counts != nullptr && index >= 0 && size_t(index) < counts->size())
        AppendTraceCount((*counts)[size_t(index)].current, (*counts)[size_t(index)].required, out);
    }
    // A lone or unknown mark is copied as a plain character. Moving on by one byte is what keeps
    // the loop from standing still.
    if (taken == 0) {
      out += '#';
      ++at;
      continue;
    }
    // Stops at the end of the text even if a mark claims to be longer: at 10 of 12 with a length
    // of 5, at becomes 12.
    at += std::min(taken, size - at);
  }
}

// Rebuilds the whole text from the list; quests without a definition are left out. The scroll
// position is read before the text is cleared and set again at the end, so an update does not
// throw the reader back to the top.
void TaskWindow::UpdataQuestTrace(const std::vector<QuestTraceRecord>& list) {
  RD_TRY
  TaskRichEdit* view = GetTextView();
  if (view == nullptr)
    return;
  const int32_t scroll = view->GetScrollPos();
  view->Clear();
  QuestDefinitionTable* quests = QuestDefinitionTable::Instance();
  QuestData* data = QuestData::GetInstance();
  for (const QuestTraceRecord& entry : list) {
    // The range is checked before the id is cut to 16 bits; otherwise 65537 would turn into 1 and
    // show another quest.
    if (quests == nullptr || entry.questId < 0 || entry.questId > 0xFFFF || !quests->Contains(uint16_t(entry.questId)))
      continue;
    const QuestDefinition& quest = quests->Get(uint16_t(entry.questId));
    const bool ready = data->IsQuestReady(uint16_t(entry.questId));
    markup_.assign("#COLORCOLOR_GOLD##TITLE#");
    markup_ += quest.name;
    // The click handler removes this same suffix to get back to the quest's name, so both must use
    // the one constant.
    if (ready)
      markup_ += kTraceReady;
    markup_ += "#TITLEEND##COLOREND#";
    // A ready quest shows its accomplishing text in place of the progressing text.
    BuildGoalText(entry, ready ? quest.accomplishingText : quest.progressingText, ready, goal_);
    view->AppendString(markup_.c_str());
    view->EndLine(false);
    view->AppendString(goal_.c_str());
    if (!TraceEndsLine(goal_))
      view->EndLine(false);
  }
  view->SetScrollPos(scroll);
  // The text's height has changed, so the bar and the frame are fitted again at once.
  UpDatedataM();
  RD_CATCH("TaskWindow::UpdataQuestTrace")
}

void TaskWindow::ShowTaskWindow() {
  RD_TRY
  RDWndBaseCL* body = TryFindChildM("GUI_2");
  auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ShowTask"));
  // The "ShowTask" button is not in this list: it has to stay on screen to open the panel again.
  for (const char* name : {"GUI_2", "TaskScroll", "TaskText", "TaskWndBkImg"})
    if (RDWndBaseCL* child = TryFindChildM(name))
      child->SetVisibleM(shown_);
  if (shown_) {
    if (auto* body2D = dynamic_cast<RDWnd2DBaseCL*>(body)) {
      const RDSize size = body2D->GetSizeM();
      SetSizeM(size.width, size.height);
    }
    if (button != nullptr) {
      button->SetPosM(buttonAt_.x, buttonAt_.y);
      button->SetImageID(kShownButton);
    }
  } else {
    if (button != nullptr) {
      button->SetPosM(buttonAt_.x - kFoldShift, buttonAt_.y);
      button->SetImageID(kFoldedButton);
    }
    // Opening again takes the size from "GUI_2", which folding hides but does not resize.
    SetSizeM(0, 0);
  }
  RD_CATCH("TaskWindow::ShowTaskWindow")
}

void TaskWindow::OnShowTaskWindow_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The flag is flipped and stored before it is shown; the constructor reads the same text back
  // the next time the panel is made.
  shown_ = !shown_;
  WndPosMgr::GetInstance()->SetWndData(GetNameM(), shown_ ? "TRUE" : "FALSE");
  ShowTaskWindow();
  RD_CATCH("TaskWindow::OnShowTaskWindow_OnLButtonUp")
}

// Handles a released button, despite its name: the constructor binds it as a button-up handler. A
// click on a title opens the quest book at that quest; a click on a link goes to the link helper
// and then to Lua.
void TaskWindow::RichEdit_OnLButtonDown(EventDataD) {
  RD_TRY
  TaskRichEdit* view = GetTextView();
  if (view == nullptr)
    return;
  int32_t kind = -1;
  GUIStringParse::ControlCode data;
  if (const RDWnd2DRichEditCL::RenderItem* item = view->GetClickItem()) {
    kind = item->kind;
    // Kind and data are copied because the item belongs to the text, which may be rebuilt before
    // they are used below.
    if (item->data)
      data = *item->data;
    std::string title;
    item->GetText(title);
    // The name in the trace list has no ready suffix, so it is cut off before comparing. The first
    // quest with a matching name is opened.
    if (const size_t mark = title.find(kTraceReady); mark != std::string::npos)
      title.erase(mark, std::strlen(kTraceReady));
    // A copy: opening the book may rebuild the trace.
    const std::vector<QuestTraceRecord> trace = QuestData::GetInstance()->GetQuestTraceList();
    for (const QuestTraceRecord& entry : trace)
      if (entry.name == title) {
        GUIFormManager* forms = GUIFormManager::GetInstance();
        if (forms->GetQuestDlg() == nullptr)
          forms->ShowQuestDlg();
        if (QuestDlg* book = forms->GetQuestDlg())
          book->SelectQuest(uint32_t(entry.questId));
        break;
      }
  }
  const uint32_t self = GetHandle();
  // Opening the book may have replaced or closed the edit; the helper gets it only if the handle
  // still leads to the same object.
  if (FromHandle(textHandle_) == view)
    Seams::RoleWindows().HyperLinkHelper_OnLinkClick(view, this);
  // The helper may have closed this panel. The copied link data is local, but firing the events
  // needs a living object.
  if (FromHandle(self) != this)
    return;
  if (kind == RDWnd2DRichEditCL::kKindLink) {
    if (const auto map = data.data.find("MAP"); map != data.data.end())
      FireLuaEvent(LuaEvent::kQuestTraceMapLinkClicked, map->second);
  } else if (kind == RDWnd2DRichEditCL::kKindNpcLink && !data.data.empty()) {
    // Lua receives the NPC's key name in both cases. A link with only an id has the name looked up
    // in the NPC table; without the table or the record no event is raised.
    if (const auto key = data.data.find("NPCKEYNAME"); key != data.data.end()) {
      FireLuaEvent(LuaEvent::kQuestTraceNpcLinkClicked, key->second);
    } else if (const auto id = data.data.find("NPCID"); id != data.data.end()) {
      DBTable* npcs = CDBManager::Instance() != nullptr ? CDBManager::Instance()->GetNpcTable() : nullptr;
      if (const NpcRecord* npc =
              npcs != nullptr ? npcs->FindByKey<NpcRecord>(HyperLinkHelper::ReadLinkNumber(id->second)) : nullptr)
        FireLuaEvent(LuaEvent::kQuestTraceNpcLinkClicked, std::string(RecordFieldText(npc->KeyName)));
    }
  }
  RD_CATCH("TaskWindow::RichEdit_OnLButtonDown")
}

// Fits the bar and the frame to the text while the panel is open; a folded panel goes straight to
// the base update.
void TaskWindow::UpDatedataM() {
  RD_TRY
  TaskRichEdit* view = GetTextView();
  RDWnd2DScrollBarVCL* bar = ScrollBar();
  if (shown_ && view != nullptr && bar != nullptr) {
    const int32_t textHeight = view->GetContentHeight();
    const int32_t viewHeight = view->GetViewHeight();
    auto* frame = dynamic_cast<RDWnd2DBaseCL*>(FromHandle(frameHandle_));
    if (textHeight > viewHeight) {
      bar->SetEnableM(true);
      bar->SetVisibleM(true);
      // Text 500 high in a view of 300, scrolled by 50, gives 50 * 100 / 200 = 25 percent. The
      // divisor is above 0 in this branch, and the 64-bit product cannot overflow.
      bar->SetPos(int32_t(int64_t(view->GetScrollPos()) * 100 / (textHeight - viewHeight)));
      if (frame != nullptr)
        frame->SetSizeM(frameWidth_, frameHeight_);
    } else {
      bar->SetEnableM(false);
      bar->SetVisibleM(false);
      // A short text pulls the frame in around it: 80 high gives a frame of 92.
      if (frame != nullptr)
        frame->SetSizeM(frameWidth_, textHeight + kTraceFrameMargin);
    }
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("TaskWindow::UpDatedataM")
}

bool TaskWindow::IsPointCanDragWindowM(const RDPoint& anchor) {
  RD_TRY
  RDWndBaseCL* body = TryFindChildM("GUI_2");
  // Only a point over "GUI_2" starts a drag; a layout without it gives a panel that cannot be
  // moved.
  return body != nullptr && body->PtInWindowM(anchor.x, anchor.y);
  RD_CATCH("TaskWindow::IsPointCanDragWindowM")
}

void TaskWindow::RichEdit_OnScrollChange(EventDataD event) {
  RD_TRY
  if (TaskRichEdit* view = GetTextView()) {
    // The reverse of the percent worked out in UpDatedataM: with 200 hidden, position 25 scrolls
    // to 50 and position 100 to the very end.
    const int64_t range = int64_t(view->GetContentHeight()) - view->GetViewHeight();
    view->SetScrollPos(int32_t(range * event.p1 / 100));
  }
  RD_CATCH("TaskWindow::RichEdit_OnScrollChange")
}

void TaskWindow::OnTimer(uint32_t) {
  // Asks for a redraw only; the text itself changes in UpdataQuestTrace.
  if (TaskRichEdit* view = GetTextView())
    view->Invalidate();
}

void TaskWindow::FireLuaEvent(int32_t event, const std::string& text) {
  FireLuaEventWithParams(event, LuaEventValue::Text(text));
}
