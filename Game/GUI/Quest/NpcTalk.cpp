/*
 * Runs the dialogue with an NPC: SetTalkInfo parses the text into script_, keeps the usable quest
 * rows and makes the child controls, RectifyCtrlPos lays them out, and clicks become server
 * requests or open the quest dialog. A picture's texture may not be available at first, so its
 * parameter says whether it has been measured (0 no, 1 yes), and UpDatedataM tries again and
 * repeats the layout once it has. Children are held as handles and looked up before use. An
 * answered dialogue closes only after a delay, through closePending_ and closeTime_.
 */
#include "Game/GUI/Quest/NpcTalk.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/GuiTextures.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Quest/TaskOperationDlg.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/InputMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"
#include "data/Table/RoleRecords.h"

namespace {

constexpr uint32_t kNpcTalkStyle = 256;
constexpr uint32_t kNpcTextStyle = 64;
constexpr uint32_t kNpcNameStyle = 0x500000;
constexpr uint32_t kNpcNameColour = 0xFFFFF000;
// The row height assumed while the row picture has no texture to measure.
constexpr int32_t kNpcRowFallback = 25;
constexpr int32_t kNpcListMargin = 40;

// The commands that open a shop or repair window beside the dialogue.
bool KeepsTalkOpen(const std::string& command) {
  // The whole command must match: "OpenShop#2" is not in the list and lets the dialogue close.
  return command == "ShowRepire#1" || command == "ShowRepireEx#1" || command == "SellItem#1" || command == "OpenShop#1";
}

// The text ends a line itself: a line feed, or backslash and "n".
bool TalkEndsLine(const std::string& text) {
  if (!text.empty() && text.back() == '\n')
    return true;
  return text.size() >= 2 && text[text.size() - 2] == '\\' && text.back() == 'n';
}

// The name up to the first backslash-"n" pair, stepping over two-byte
// characters whole (a trail byte may equal the backslash).
std::string NameBeforeLineBreak(const std::string& name) {
  size_t at = 0;
  while (at < name.size()) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (c >= 0x80 && at + 1 < name.size()) {
      at += 2;
      continue;
    }
    if (c == '\\' && at + 1 < name.size() && name[at + 1] == 'n')
      return name.substr(0, at);
    ++at;
  }
  return name;
}

int32_t TextureHeight(uint32_t id) {
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  // -1 means that there is no texture, and SetTalkInfo then uses its fallback height.
  return texture ? int32_t(texture->GetHeight()) : -1;
}

RDSize TextureSize(uint32_t id) {
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  // A size of 0 x 0 means no texture yet; the callers leave the picture unmeasured and ask again
  // later.
  return texture ? RDSize{int32_t(texture->GetWidth()), int32_t(texture->GetHeight())} : RDSize{0, 0};
}

// The NPC's Npc-table record, through its monster id.
const NpcRecord* TalkNpcRecord(uint64_t npcId) {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CNpc> npc = scene != nullptr && npcId != 0 ? scene->GetNpc(npcId) : RDSmartPtr<CNpc>();
  CDBManager* db = CDBManager::Instance();
  DBTable* table = db != nullptr ? db->GetNpcTable() : nullptr;
  // Null when the id is 0, the NPC is not in the scene or the table is absent, so callers must
  // test the result.
  return npc && table != nullptr ? table->FindByKey<NpcRecord>(npc->GetMonsterID()) : nullptr;
}

// The field's size comes from the array type. Zeroing it and copying at most N - 1 bytes keeps a
// terminator at the end, and a longer command is cut.
template <size_t N>
void PutTalkCommand(char (&field)[N], const std::string& command) {
  std::memset(field, 0, N);
  std::memcpy(field, command.data(), std::min(command.size(), N - 1));
}

} // namespace

// ---- the text view ----

NpcRichEdit::NpcRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                         int32_t height)
    : RDWnd2DRichEditCL(name, parent, x, y, width, height, 0, 0) {}

bool NpcRichEdit::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg == Wnd::kMsgLButtonDown) {
    // The coordinates are packed into one value as signed words, because points left of or above
    // the origin are negative.
    RDPoint point = ChangeScreenToClientM(Wnd::SignedLowWord(lparam), Wnd::SignedHighWord(lparam));
    if (IsVisibleM() && RDWnd2DRichEditCL::PtInWindowM(point.x, point.y)) {
      // The press is handled here, ahead of the normal route, so that GetSelectItemID already
      // tells what was hit. A press on an item still goes on to the base class below.
      RDWnd2DRichEditCL::LButtonDownM(wparam, &point);
      // Plain text takes the press: the dialogue under it starts no drag.
      if (GetSelectItemID() == 0)
        return false;
    }
  }
  return RDWnd2DRichEditCL::MouseMessageM(hwnd, msg, wparam, lparam);
  RD_CATCH("NpcRichEdit::MouseMessageM")
}

// ---- the quest list ----

NpcTaskList::NpcTaskList(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                         int32_t height)
    : RDWnd2DListBoxCL(name, parent, x, y, width, height, 0) {}

NpcTaskList::~NpcTaskList() = default;

// DrawItemM replaces the base drawing and needs the margin itself, so a copy is kept beside the
// base's value.
void NpcTaskList::SetTextMarginM(int32_t value) {
  margin_ = value;
  RDWnd2DListBoxCL::SetTextMarginM(value);
}

// Remembers the row under the mouse and raises nothing yet; LButtonUpM decides whether this
// becomes a click. A second press before the release keeps the first row.
bool NpcTaskList::LButtonDownM(uintptr_t, RDPoint*) {
  RD_TRY
  if (pressedRow_ < 0)
    pressedRow_ = GetHover().y;
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetDragDownBox(nullptr, false);
  return false;
  RD_CATCH("NpcTaskList::LButtonDownM")
}

bool NpcTaskList::LButtonUpM(uintptr_t, RDPoint* point) {
  RD_TRY
  const int32_t pressed = pressedRow_;
  // Reset before the checks, so that a release outside the list cancels the press and the row is
  // no longer drawn as pressed.
  pressedRow_ = -1;
  if (point == nullptr || pressed < 0 || !PtInWindowM(point->x, point->y))
    return false;
  // A click needs press and release on the same row: pressed on row 2 and released on row 3,
  // nothing is raised. The row goes out as the event's last value, which ListBox_OnSelectChange
  // reads as p3.
  if (HitTestM(point->x, point->y).y == pressed)
    RaiseEventM(GuiEvent::kListRowClick, EventDataD(this, 0, 0, pressed));
  return false;
  RD_CATCH("NpcTaskList::LButtonUpM")
}

// Does nothing, so that LButtonUpM remains the one place here that raises a row click.
bool NpcTaskList::LButtonClickM(uintptr_t, RDPoint*) { return false; }

bool NpcTaskList::RButtonClickM(uintptr_t, RDPoint*) {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetDragDownBox(nullptr, false);
  return false;
}

void NpcTaskList::DrawItemM(ICanvas* canvas, int32_t row, CanvasRect rect) {
  RD_TRY
  const std::vector<ListRow>& rows = GetRows();
  if (canvas == nullptr || row < 0 || row >= int32_t(rows.size()))
    return;
  const ListRow& line = rows[size_t(row)];
  const bool pressed = row == pressedRow_;
  // The content of a pressed row is drawn one pixel lower, which makes it look pushed in.
  const int32_t drop = pressed ? 1 : 0;
  const int32_t height = rect.bottom - rect.top;
  // At most one row has a background: while a row is pressed, the hover picture is held back even
  // if the mouse is over another row.
  int32_t back = 0;
  if (pressed)
    back = line.selectImage;
  else if (pressedRow_ < 0 && row == GetHover().y)
    back = line.hoverImage;
  if (back != 0 && TextureOfImage(canvas, uint32_t(back)))
    canvas->DrawImageEx(margin_, rect.top, uint32_t(back), kGuiWhite, 0);
  const int32_t cells = std::min(GetColumnCount(), int32_t(line.cells.size()));
  const int32_t fontHeight = canvas->GetFontHeight();
  for (int32_t j = 0; j < cells; ++j) {
    const ListCell& cell = line.cells[size_t(j)];
    const int32_t left = margin_ + GetColumnPos(j);
    // A cell ends where the next column starts; the last one runs to the right edge, moved by the
    // margin like the columns themselves.
    const int32_t right = j + 1 < GetColumnCount() ? margin_ + GetColumnPos(j + 1) : rect.right + margin_;
    int32_t x = left;
    if (cell.image != 0)
      if (RDSmartPtr<ITexture> icon = TextureOfImage(canvas, uint32_t(cell.image))) {
        // Centred in the row: a 15-pixel icon in a 25-pixel row starts 5 pixels down. The text
        // then begins to the right of the icon.
        canvas->DrawImageEx(x, rect.top + (height - int32_t(icon->GetHeight())) / 2 + drop, uint32_t(cell.image),
                            kGuiWhite, 0);
        x += int32_t(icon->GetWidth());
      }
    if (cell.text.empty())
      continue;
    const int32_t y = rect.top + (height - fontHeight) / 2 + drop;
    // CanvasRect takes top, left, bottom, right. The left edge is x after the icon, so long text
    // is cut to what is left of the cell.
    const CanvasRect clip{rect.top, x, rect.bottom + drop, right};
    canvas->DrawTextRect(x, y, &clip, cell.text.c_str(), cell.colour, GetColumnFormat(j));
  }
  RD_CATCH("NpcTaskList::DrawItemM")
}

// ---- the dialogue ----

NpcTalk::NpcTalk(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kNpcTalkStyle);
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, 5, 5, 1);
  // A stored place may lie higher than kTopLimit allows; it is moved down to that limit.
  SetPosM(x, std::max(y, kTopLimit));
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &NpcTalk::Close_OnLButtonUp));
  // This position and size only serve until RectifyCtrlPos computes the real ones.
  auto* text = new NpcRichEdit("NpcTalkText", this, 198, 10, 389, 138);
  textHandle_ = text->GetHandle();
  text->SetStyleM(kNpcTextStyle);
  text->SetEnable(false);
  text->SetScrollPos(text->GetContentHeight());
  text->AddLButtonUpCB(WndEventCB(this, &NpcTalk::RichEdit_OnLButtonUp));
  text->SetLineSpacing(4);
  if (auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar"))) {
    scrollHandle_ = bar->GetHandle();
    bar->SetStep(10);
    bar->SetRange(0, 100);
    bar->SetEventHandler2100(WndEventCB(this, &NpcTalk::RichEdit_OnScrollChange));
    // Stays hidden until UpDatedataM finds more text than the view can hold.
    bar->SetVisibleM(false);
  }
  AddTimer(GetHandle(), 100, [this](uint32_t id) { OnTimer(id); });
  UpDatedataM();
  RD_CATCH("NpcTalk::NpcTalk")
}

NpcTalk::~NpcTalk() {
  RD_TRY
  const RDPoint at = GetPosM();
  const RDSize size = GetSizeM();
  WndPosMgr::GetInstance()->SetWndPos(GetNameM(), at.x, at.y, size.width, size.height);
  // A dialogue created under another name does not release the form manager's slot.
  if (GetNameM() == "NpcTalk")
    GUIFormManager::GetInstance()->ReleaseNpcTalk(this);
  RD_CATCH_IN_DESTRUCTOR("NpcTalk::~NpcTalk")
}

// This getter and the ones after it give null for a handle of 0 or of a child that is gone, so
// each caller tests the result.
NpcRichEdit* NpcTalk::GetTextView() const { return dynamic_cast<NpcRichEdit*>(FromHandle(textHandle_)); }
NpcTaskList* NpcTalk::GetTaskList() const { return dynamic_cast<NpcTaskList*>(FromHandle(listHandle_)); }
RDWnd2DImageCL* NpcTalk::GetHeadImage() const { return dynamic_cast<RDWnd2DImageCL*>(FromHandle(headHandle_)); }
RDWnd2DImageCL* NpcTalk::GetBackImage() const { return dynamic_cast<RDWnd2DImageCL*>(FromHandle(backHandle_)); }
RDWnd2DScrollBarVCL* NpcTalk::ScrollBar() const {
  return dynamic_cast<RDWnd2DScrollBarVCL*>(FromHandle(scrollHandle_));
}

// The same window can be filled again with the NPC's next answer, so pictures, list, rows and
// script of the previous one are dropped first. The text view and the scroll bar are kept and
// reused.
void NpcTalk::SetTalkInfo(int32_t width, int32_t height, uint64_t npcId, const std::string& text,
                          const std::vector<NpcTalkTaskRecord>& rows) {
  RD_TRY
  for (uint32_t* handle : {&backHandle_, &headHandle_, &listHandle_}) {
    if (RDWndBaseCL* child = FromHandle(*handle))
      child->CloseM();
    *handle = 0;
  }
  headRect_ = {};
  Invalidate();
  // Cancels the close that the last clicked option started: an answer that arrives within the
  // delay keeps the window open.
  closePending_ = false;
  // 0 stands for no click yet, so the first click on the new text is not held back by the
  // interval.
  lastClick_ = 0;
  rows_.clear();
  script_.Clear();

  width_ = width;
  height_ = height;
  // With both sizes given the window is built from frame pieces around them; otherwise it takes
  // the size of a fixed background picture.
  sized_ = width > 0 && height > 0;
  npcId_ = npcId;

  if (const NpcRecord* record = TalkNpcRecord(npcId); record != nullptr && record->HalfBody != 0) {
    auto* head = new RDWnd2DImageCL("HeadImage", this, uint32_t(record->HalfBody), 0, 0, 0, 0, 0, 0);
    head->SetMouseEnableM(0);
    // Marks the portrait as not measured. UpdateHeadImage sets 1 when the texture has a size, and
    // until then the layout leaves no room for it.
    static_cast<RDWndBaseCL*>(head)->SetParam(0);
    headHandle_ = head->GetHandle();
    UpdateHeadImage();
  }

  NpcRichEdit* view = GetTextView();
  if (view != nullptr)
    view->Clear();
  // The text ends at its terminator.
  const std::string talk = text.substr(0, std::min(text.size(), std::strlen(text.c_str())));
  script_.Parse(talk);
  // True when the text does not end its last line itself; UpdateRichEditInfo then ends it.
  endLine_ = !TalkEndsLine(talk);
  UpdateRichEditInfo();

  // Nameless rows and other states are dropped here because a list row's number is later used as
  // an index into rows_. UpdateTaskList must therefore show one row for each entry.
  for (const NpcTalkTaskRecord& row : rows)
    if (!row.name.empty() && row.state >= 1 && row.state <= 3)
      rows_.push_back(row);

  if (!rows_.empty()) {
    NpcTaskList* list = GetTaskList();
    if (list == nullptr) {
      list = new NpcTaskList("ListTask", this, 0, 0, 0, kListHeight);
      list->SetColumnCount(1);
      list->SetOnItemClick(WndEventCB(this, &NpcTalk::ListBox_OnSelectChange));
      listHandle_ = list->GetHandle();
    }
    list->ClearM();
    // Up to three rows shrink the list to its content: two rows of 25 give 53 pixels. More rows
    // keep kListHeight.
    if (rows_.size() <= 3) {
      const int32_t image = TextureHeight(kRowImage);
      const int32_t rowHeight = image >= 0 ? image : kNpcRowFallback;
      if (sized_) {
        IRDFont* font = list->GetFontM();
        // The spacing is what the font leaves of the row height: a 25-pixel row with a 14-pixel
        // font needs 11.
        list->SetRowSpacingM(rowHeight - (font != nullptr ? font->GetHeight() : 0));
      }
      // The width of 0 is provisional; RectifyCtrlPos sets it from the window's width.
      list->SetSizeM(0, int32_t(rows_.size()) * rowHeight + 3);
    }
  }
  RectifyCtrlPos();
  RD_CATCH("NpcTalk::SetTalkInfo")
}

// Works from the outside in: first the window's size, then the portrait, the text, the scroll bar
// and the list inside it. It runs again whenever a picture has been measured, so the background
// and the split line are reused when they exist.
void NpcTalk::RectifyCtrlPos() {
  RD_TRY
  RDWnd2DImageCL* head = GetHeadImage();
  const bool headReady = head != nullptr && static_cast<RDWndBaseCL*>(head)->GetParam() == 1;
  NpcTaskList* list = GetTaskList();
  const int32_t listHeight = list != nullptr ? list->GetSizeM().height : 0;
  const LogicalScreen screen = LogicalScreen::Get();
  // The server's size, limited so that the whole window fits the screen.
  const int32_t reqWidth = std::clamp(width_, 1, std::max(1, screen.width - (headReady ? kHeadWidth : 0)));
  // A 768-pixel screen with a 78-pixel list leaves at most 768 - 98 = 670 for the text part. The
  // inner maximum keeps the upper bound at 1 or more, since clamp needs its bounds in order.
  const int32_t reqHeight =
      std::clamp(height_, 1, std::max(1, screen.height - (list != nullptr ? listHeight + 20 : 0)));
  int32_t w = 0, h = 0;
  RDWnd2DImageCL* back = GetBackImage();
  if (sized_) {
    w = reqWidth + (headReady ? kHeadWidth : 0);
    // The list adds its own height and 20 pixels: 300 for the text and a 78-pixel list make 398.
    h = reqHeight + (list != nullptr ? listHeight + 20 : 0);
    if (back == nullptr) {
      back = new RDWnd2DImageCL("BackImage", this, 0, 0, 0, 0, w, h, 0);
      // The frame is sized right here, so it is marked as measured and UpdateBaseImage leaves it
      // alone.
      static_cast<RDWndBaseCL*>(back)->SetParam(1);
      back->SetMouseEnableM(0);
      backHandle_ = back->GetHandle();
    }
    back->SetAroundImage(kFramePieces[0], kFramePieces[1], kFramePieces[2], kFramePieces[3], kFramePieces[4],
                         kFramePieces[5], kFramePieces[6], kFramePieces[7], kFramePieces[8]);
    back->SetPosM(0, 0);
    back->SetSizeM(w, h);
    if (list != nullptr) {
      auto* split = dynamic_cast<RDWnd2DImageCL*>(back->TryFindChildM("BackImageSplit"));
      if (split == nullptr)
        split = new RDWnd2DImageCL("BackImageSplit", back, kSplitImage, 0, 8, reqHeight, 0, 0, 0);
      split->SetFitSize(1);
      split->SetPosM(8, reqHeight);
      split->SetSizeM(std::max(0, w - 16), 4);
    }
    SetSizeM(w, h);
  } else {
    if (back == nullptr) {
      back = new RDWnd2DImageCL("BackImage", this, 0, 0, 0, 0, 0, 0, 0);
      static_cast<RDWndBaseCL*>(back)->SetParam(0);
      back->SetMouseEnableM(0);
      backHandle_ = back->GetHandle();
    }
    back->SetImageID(list != nullptr ? kFixedWithList : kFixedAlone);
    // May fail while the texture is missing. The size is then 0 x 0, and UpDatedataM calls for a
    // new layout once the picture can be measured.
    UpdateBaseImage();
    const RDSize size = back->GetSizeM();
    w = std::min(size.width, screen.width);
    h = std::min(size.height, screen.height);
    SetSizeM(w, h);
  }

  if (headReady) {
    const int32_t headHeight = head->GetSizeM().height;
    // The portrait stands on the split line when there is a list, else 5 pixels above the lower
    // edge: with a text height of 200 and a portrait of 150, y is 50 or 45. A portrait taller than
    // that gets a negative y and rises above the window.
    int32_t y = 0;
    if (sized_)
      y = list != nullptr ? reqHeight - headHeight : reqHeight - headHeight - 5;
    else
      y = list != nullptr ? 196 - headHeight : h - headHeight - 5;
    head->SetPosM(0, y);
    // In the window's coordinates and in the order top, left, bottom, right; PtInWindowM uses it
    // for the part above the window.
    headRect_ = {y, 0, y + headHeight, head->GetSizeM().width};
  }

  int32_t textX = 0, textY = 0, textW = 0, textH = 0;
  if (sized_) {
    // The text starts at 200 when a portrait stands on the left. A requested width of 400 then
    // leaves 362 for the text, or 350 without a portrait.
    textX = headReady ? 200 : 15;
    textY = headReady ? 14 : 18;
    textW = reqWidth - (headReady ? 38 : 50);
    textH = reqHeight - (list != nullptr ? 21 : 33);
  } else {
    textX = headReady ? 200 : 20;
    textY = list != nullptr ? 12 : 14;
    textW = headReady ? w - 235 : w - 50;
    textH = list != nullptr ? 175 : h - 25;
  }
  NpcRichEdit* view = GetTextView();
  if (view != nullptr) {
    view->SetPosM(textX, textY);
    // Before the fixed background is measured w and h are 0 and the sums above can go negative,
    // which the maxima turn into 0.
    view->SetSizeM(std::max(0, textW), std::max(0, textH));
  }
  if (RDWnd2DScrollBarVCL* bar = ScrollBar()) {
    bar->SetPosM(w - (sized_ ? 32 : 36), textY - 3);
    bar->SetLength(std::max(0, textH + 8));
  }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->SetPosM(w - 19, -10);
  if (list != nullptr) {
    list->SetSizeM(std::max(0, w - 15), listHeight);
    // Below a frame the list follows the text. On the fixed picture one or two rows are centred in
    // a 75-pixel strip starting at 201: a single 28-pixel list goes to 23 + 201 = 224.
    if (sized_)
      list->SetPosM(0, reqHeight + 10);
    else
      list->SetPosM(0, rows_.size() >= 3 ? 201 : (75 - listHeight) / 2 + 201);
  }
  // The text and the rows are filled in again now that their controls have their new size.
  UpdateRichEditInfo();
  if (list != nullptr) {
    list->SetTextMarginM(kNpcListMargin);
    UpdateTaskList();
  }
  // Controls made since the last frame wait in the pending list, where
  // they could not be ordered.
  MoveTempChildLstToChildLst();
  // The background may be younger than the controls it lies behind, so it is sent to the bottom
  // explicitly, and the text view is raised above the rest.
  Tools::MoveCtrlToParentBottom(back);
  Tools::MoveCtrlToParentTop(view);
  RD_CATCH("NpcTalk::RectifyCtrlPos")
}

// True only for the call that first measures the fixed picture, so UpDatedataM repeats the layout
// once and not at each update.
bool NpcTalk::UpdateBaseImage() {
  RD_TRY
  RDWnd2DImageCL* back = GetBackImage();
  if (back == nullptr || static_cast<RDWndBaseCL*>(back)->GetParam() == 1)
    return false;
  const RDSize size = TextureSize(back->GetImageID());
  if (size.width <= 0 || size.height <= 0)
    return false;
  back->SetSizeM(size.width, size.height);
  static_cast<RDWndBaseCL*>(back)->SetParam(1);
  return true;
  RD_CATCH("NpcTalk::UpdateBaseImage")
}

bool NpcTalk::UpdateHeadImage() {
  RD_TRY
  RDWnd2DImageCL* head = GetHeadImage();
  if (head == nullptr || static_cast<RDWndBaseCL*>(head)->GetParam() == 1)
    return false;
  const RDSize size = TextureSize(head->GetImageID());
  if (size.width <= 0 || size.height <= 0)
    return false;
  head->SetSizeM(size.width, size.height);
  // Set before the name plate is made, so a later call returns early and cannot add a second plate
  // to the same portrait.
  static_cast<RDWndBaseCL*>(head)->SetParam(1);
  std::string name;
  GameSence* scene = GameSence::Instance();
  if (RDSmartPtr<CNpc> npc = scene != nullptr ? scene->GetNpc(npcId_) : RDSmartPtr<CNpc>())
    name = NameBeforeLineBreak(npc->GetNpcName());
  const RDSize icon = TextureSize(kNameIcon);
  if (icon.width > 0 && icon.height > 0) {
    // Set against the portrait's lower edge: with a 200-pixel portrait and a 30-pixel icon it
    // starts at 170. It is a child of the portrait and moves with it.
    auto* picture = new RDWnd2DImageCL("HeadImageIcon", head, kNameIcon, 0, 25, size.height - icon.height, icon.width,
                                       icon.height, 0);
    picture->SetMouseEnableM(0);
    if (!name.empty()) {
      auto* edit = new RDWnd2DEditCL("HeadImageEdit", head, 0, size.height - 30, icon.width + 50, 30, kNpcNameStyle);
      edit->SetFontIDM("SIMLI18");
      edit->SetTextColor(kNpcNameColour);
      edit->SetEnableM(false);
      edit->SetTextM(name);
    }
  }
  return true;
  RD_CATCH("NpcTalk::UpdateHeadImage")
}

void NpcTalk::UpdateRichEditInfo() {
  RD_TRY
  NpcRichEdit* view = GetTextView();
  if (view == nullptr)
    return;
  view->Clear();
  for (int32_t i = 0; i < script_.GetTokenCount(); ++i) {
    const CNPCScript::Token* token = script_.GetToken(i);
    if (token->kind == CNPCScript::kText) {
      view->AppendString(token->text.c_str());
    } else {
      // A link carries the number of its token, not the command: the third token gets INDEX "2".
      // RichEdit_OnLButtonUp reads it back and looks the token up in script_, so the view must be
      // refilled whenever script_ changes.
      auto index = std::make_unique<GUIStringParse::ControlCode>();
      index->name = "OPTION";
      index->data["INDEX"] = std::to_string(i);
      view->AddTextItem(token->text, RDWnd2DRichEditCL::kStylePlain, std::move(index), kOptionColour, 0);
    }
  }
  if (endLine_)
    view->EndLine(false);
  RD_CATCH("NpcTalk::UpdateRichEditInfo")
}

void NpcTalk::UpdateTaskList() {
  RD_TRY
  NpcTaskList* list = GetTaskList();
  if (list == nullptr || rows_.empty())
    return;
  list->ClearM();
  for (const NpcTalkTaskRecord& row : rows_) {
    uint32_t colour = 0, icon = 0;
    // State 1 is drawn in yellow, 2 in a pale tone and 3 in grey, each with its own icon.
    switch (row.state) {
    case 1: colour = 0xFFFFF000, icon = kFinishIcon; break;
    case 2: colour = 0xFFFFF4DA, icon = kAcceptIcon; break;
    case 3: colour = 0xFF9E9E9E, icon = kProgressIcon; break;
    default: continue;
    }
    if (row.name.empty())
      continue;
    list->AddColorStringM(row.name, colour);
    const int32_t at = list->GetRowCountM() - 1;
    list->SetCellImage(at, 0, int32_t(icon));
    // Only the fixed layout gives its rows a background for hover and press; in the framed one
    // DrawItemM finds 0 and draws none.
    if (!sized_) {
      list->SetRowHoverImage(at, int32_t(kRowImage));
      list->SetRowSelectImage(at, int32_t(kRowImage));
    }
  }
  RD_CATCH("NpcTalk::UpdateTaskList")
}

// Sends the chosen option as an NpcTalkReq with the NPC's id, or as an NpcTalkReqEx when the
// dialogue belongs to no NPC. The Lua event is fired only when the NPC's table record is found.
void NpcTalk::SendOption(const CNPCScript::Token& token) {
  if (npcId_ != 0) {
    CClientGS::NpcTalkReq request{};
    request.npcId = npcId_;
    PutTalkCommand(request.commandText, token.target);
    CNetMgr::GetInstance()->SendPkg(&request);
    if (const NpcRecord* record = TalkNpcRecord(npcId_))
      FireLuaEvent(LuaEvent::kNpcLinkClicked, std::string(RecordFieldText(record->KeyName)), token.text);
  } else {
    CClientGS::NpcTalkReqEx request{};
    PutTalkCommand(request.commandText, token.target);
    CNetMgr::GetInstance()->SendPkg(&request);
  }
  if (!KeepsTalkOpen(token.target)) {
    // The window is not closed at once: UpDatedataM does it after kCloseDelay, unless SetTalkInfo
    // brings the next text before that.
    closePending_ = true;
    closeTime_ = GetLogicClock();
  }
}

void NpcTalk::RichEdit_OnLButtonUp(EventDataD) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  // Swallows a second click that follows too quickly, which would send the option twice. The
  // unsigned difference stays right when the clock wraps round.
  if (now - lastClick_ < kClickInterval && lastClick_ != 0)
    return;
  lastClick_ = now;
  NpcRichEdit* view = GetTextView();
  if (view == nullptr)
    return;
  // Kept because SendOption can run a script that closes this window; the handle is compared
  // afterwards, before members are relied on.
  const uint32_t self = GetHandle();
  // Only a hot item that is not underlined and carries the OPTION code is one of the script's
  // links.
  if (const RDWnd2DRichEditCL::RenderItem* item = view->GetClickItem();
      item != nullptr && item->isHot && item->style != RDWnd2DRichEditCL::kStyleUnderlined && item->data &&
      item->data->name == "OPTION") {
    int32_t index = -1;
    const auto found = item->data->data.find("INDEX");
    if (found != item->data->data.end() && GUIStringParse::ReadNumber(found->second, &index))
      if (const CNPCScript::Token* token = script_.GetToken(index);
          token != nullptr && token->kind == CNPCScript::kLink)
        SendOption(*token);
  }
  // A script answering the event may have closed the dialogue.
  if (FromHandle(self) != this || FromHandle(textHandle_) != view)
    return;
  // Reached after an option has been sent as well as for other clicks; the helper examines the
  // view's clicked item itself.
  Seams::RoleWindows().HyperLinkHelper_OnLinkClick(view, this);
  RD_CATCH("NpcTalk::RichEdit_OnLButtonUp")
}

// The delayed close is armed before the checks, so a click on a row whose quest is not in the
// table still ends the dialogue.
void NpcTalk::ListBox_OnSelectChange(EventDataD event) {
  RD_TRY
  closePending_ = true;
  closeTime_ = GetLogicClock();
  const int32_t index = event.p3;
  if (index < 0 || index >= int32_t(rows_.size()))
    return;
  // A copy, so the row stays valid even if opening the quest dialog leads to new content in rows_.
  const NpcTalkTaskRecord row = rows_[size_t(index)];
  QuestDefinitionTable* quests = QuestDefinitionTable::Instance();
  if (quests == nullptr || !quests->Contains(row.questId))
    return;
  int32_t mode = 0;
  // The dialog numbers its modes differently from the row states: 1 becomes 3, 2 becomes 1 and 3
  // becomes 2.
  switch (row.state) {
  case 1: mode = 3; break;
  case 2: mode = 1; break;
  case 3: mode = 2; break;
  default: return;
  }
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowTaskOperationDlg();
  if (TaskOperationDlg* dialog = forms->GetTaskOperationDlg())
    dialog->SetQuest(quests->Get(row.questId), mode);
  RD_CATCH("NpcTalk::ListBox_OnSelectChange")
}

// Closes the dialogue when its delay has run out or the player has left the NPC; otherwise it
// finishes pending pictures and sets the scroll bar. The base class is updated on each of the
// three paths.
void NpcTalk::UpDatedataM() {
  RD_TRY
  if (closePending_ && GetLogicClock() - closeTime_ > kCloseDelay) {
    closePending_ = false;
    GUIFormManager::GetInstance()->CloseNpcTalk();
    RDWnd2DBaseCL::UpDatedataM();
    return;
  }
  if (npcId_ != 0 && !HyperLinkHelper::GetInstance()->IsNearTalkNpc()) {
    // Cleared first, so that the distance check does not ask for the close again at the next
    // update. A dialogue without an NPC is not subject to this check.
    npcId_ = 0;
    GUIFormManager::GetInstance()->CloseNpcTalk();
    RDWnd2DBaseCL::UpDatedataM();
    return;
  }
  // When the portrait has just been measured the background is not tried in this condition, but
  // RectifyCtrlPos does so itself for the fixed layout.
  if (UpdateHeadImage() || UpdateBaseImage())
    RectifyCtrlPos();
  NpcRichEdit* view = GetTextView();
  if (RDWnd2DScrollBarVCL* bar = ScrollBar()) {
    const int32_t viewHeight = view != nullptr ? view->GetViewHeight() : 0;
    const int32_t textHeight = view != nullptr ? view->GetContentHeight() : 0;
    if (viewHeight > 0 && viewHeight < textHeight) {
      bar->SetEnableM(true);
      bar->SetVisibleM(true);
      // The bar runs in percent of the hidden part: 500 pixels of text in a 300-pixel view
      // scrolled by 50 give 25. The condition above rules out a division by 0, and the 64-bit
      // product cannot overflow.
      bar->SetPos(int32_t(int64_t(view->GetScrollPos()) * 100 / (textHeight - viewHeight)));
    } else {
      bar->SetEnableM(false);
      bar->SetVisibleM(false);
    }
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("NpcTalk::UpDatedataM")
}

void NpcTalk::RichEdit_OnScrollChange(EventDataD event) {
  RD_TRY
  if (NpcRichEdit* view = GetTextView()) {
    const int64_t range = int64_t(view->GetContentHeight()) - view->GetViewHeight();
    // The reverse of the computation in UpDatedataM: position 25 with 200 hidden pixels scrolls to
    // 50.
    view->SetScrollPos(int32_t(range * event.p1 / 100));
  }
  RD_CATCH("NpcTalk::RichEdit_OnScrollChange")
}

void NpcTalk::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GUIFormManager::GetInstance()->CloseNpcTalk();
  textHandle_ = 0;
  scrollHandle_ = 0;
  RD_CATCH("NpcTalk::Close_OnLButtonUp")
}

void NpcTalk::OnTimer(uint32_t) {
  if (NpcRichEdit* view = GetTextView())
    view->Invalidate();
}

// The portrait can rise above the window's upper edge, where a plain size test would miss it.
// Points with y of 0 or less therefore count only inside headRect_: with its top at -40, y = -10
// is row 30 of the picture, whose own hit test decides.
bool NpcTalk::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  const RDSize size = GetSizeM();
  if (x <= 0 || x >= size.width || y >= size.height)
    return false;
  if (y > 0)
    return true;
  RDWnd2DImageCL* head = GetHeadImage();
  if (head == nullptr || x < headRect_.left || x >= headRect_.right || y < headRect_.top || y >= headRect_.bottom)
    return false;
  return head->PtInWindowM(x - headRect_.left, y - headRect_.top);
  RD_CATCH("NpcTalk::PtInWindowM")
}

void NpcTalk::FireLuaEvent(int32_t event, const std::string& first, const std::string& second) {
  FireLuaEventWithParams(event, LuaEventValue::Text(first), LuaEventValue::Text(second));
}
