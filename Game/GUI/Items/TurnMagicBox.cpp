/*
 * Runs a prize wheel window: text fills the slots, a light spins to the winning one, and the prize
 * is claimed by a form request. SetData fills records_, sets winner_ and starts the timer when a
 * spin is asked for. OnTimer moves the light along schedule_ and ends in ShowPrize, which puts the
 * won item into records_[0]. UpDatedataM waits for the BoxMagic animation to end and then claims
 * through RequestGetItem. The two derived boxes set formName_, which goes out with each request.
 */
#include "Game/GUI/Items/TurnMagicBox.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Os/CrtRand.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"

namespace {

constexpr uint8_t kMagicBoxValueKind = 1;
constexpr int32_t kMagicBoxCell = 48;
constexpr uint32_t kMagicBoxFrameMs = 100;
// Far beyond any spin the server can ask for (8 to 11 rounds).
constexpr int64_t kMagicBoxMostSteps = 1 << 16;
const char* const kMagicBoxButtons[] = {"ContinueGuess", "NextGuess", "GetItem"};

// A data line split at ',' as the server writes it: every part ends with a
// ',' (one is added when the line lacks it), empty parts stay.
std::vector<std::string> MagicBoxParts(std::string line) {
  if (line.empty() || line.back() != ',')
    line += ',';
  std::vector<std::string> parts;
  SplitString(line, &parts, ',', false);
  return parts;
}

// Slot 0 holds the prize and is not on the wheel, so it fails. Numbers read from the text must
// pass here before they index records_.
bool IsWheelSlot(int32_t slot) { return slot >= 1 && slot <= TurnMagicBox::kSlots; }

} // namespace

TurnMagicBox::TurnMagicBox(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout("TurnMagicBox");
  CalSize();
  // Kept for SetImageID, which returns to this size when there is no background.
  layoutSize_ = GetSizeM();
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kWindowStyle);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // 5 % and 20 % of the main window until the player moves it.
  WindowPattern::PlaceFromStore(this, 5, 20, 1);

  // A child that is absent or of another class is passed over, so a layout may leave buttons out.
  const auto button = [this](const char* child, void (TurnMagicBox::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &TurnMagicBox::OnClose);
  button("ContinueGuess", &TurnMagicBox::OnContinueGuess);
  button("NextGuess", &TurnMagicBox::OnNextGuess);
  button("GetItem", &TurnMagicBox::OnGetItem);

  if (auto* magic = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("BoxMagic"))) {
    magic->SetVisibleM(false);
    magic->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
    magic->SetMsgEnableM(0);
    magic->SetEnableM(false);
    // The frames follow the first picture's id; the end of the run claims
    // the prize.
    magic->SetAnimateEnable(true, kMagicBoxFrameMs);
  }

  char child[16];
  // The cells keep pointers into records_, so later changes to a record show without binding
  // again, and records_ must stay in place meanwhile. Slot 0 gets a cell but no light.
  for (int32_t i = 0; i <= kSlots; ++i) {
    records_[size_t(i)].Open = 1;
    std::snprintf(child, sizeof child, "Item%d", int(i));
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(child))) {
      cell->SetFitSize(1);
      cell->SetSizeM(kMagicBoxCell, kMagicBoxCell);
      cell->SetHoverLight(0);
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->SetActionFlag(0);
      cell->SetItem(&records_[size_t(i)]);
    }
    if (i > 0) {
      std::snprintf(child, sizeof child, "Light%d", int(i));
      lights_[size_t(i)] = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(child));
    }
  }
  LightPosition(0);
}

TurnMagicBox::~TurnMagicBox() {
  RD_TRY
  StopTimer();
  // A prize still shown is claimed on closing. This must come before the records are cleared,
  // because the request is skipped once slot 0 has no ObjID.
  RequestGetItem(false);
  for (ItemGUIDataCL& record : records_)
    record.Clear();
  GameItemData::GetInstance()->SetNeedUpdate();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  RD_CATCH_IN_DESTRUCTOR("TurnMagicBox::~TurnMagicBox")
}

void TurnMagicBox::StopTimer() {
  if (timing_) {
    DelTimer(GetHandle());
    timing_ = false;
  }
}

void TurnMagicBox::EnableButtons(bool on) {
  RD_TRY
  for (const char* name : kMagicBoxButtons)
    if (RDWndBaseCL* child = TryFindChildM(name))
      child->SetEnableM(on);
  RD_CATCH("TurnMagicBox::EnableButtons")
}

// Reads a part such as "Key[12]" as key name "Key" and count 12. With an unknown key the slot
// stays open and empty, as SetData left it.
void TurnMagicBox::FillSlot(int32_t slot, const std::string& part) {
  std::string key, count;
  SplitAtFirst(part, '[', &key, &count);
  if (!count.empty() && count.back() == ']')
    count.pop_back();
  // An empty part is no prize (rows without a key name would match it).
  DBTable* items = key.empty() ? nullptr : CDBManager::Instance()->GetItemTable();
  const auto* item = items != nullptr ? items->FindByKeyName<ItemRecord>(key) : nullptr;
  if (item == nullptr)
    return;
  ItemGUIDataCL& record = records_[size_t(slot)];
  ICanvas* canvas = RDGetUICanvas();
  const uint32_t tipsIcon = uint32_t(item->TipsIcon);
  record.Open = 1;
  record.IconID = tipsIcon != 0 && canvas != nullptr && canvas->IsImageAvailable(tipsIcon) != 0
                      ? tipsIcon
                      : ItemGUIDataCL::kMissingIcon;
  record.ItemGUID = 0;
  record.ObjID = item->Id;
  record.Count = uint32_t(StrToNum(count));
}

// Copies the won item before clearing its slot, which then shows the taken image. Run it once per
// result: a second call would copy the cleared slot over the prize.
void TurnMagicBox::ShowPrize() {
  if (!IsWheelSlot(winner_))
    return;
  ItemGUIDataCL& prize = records_[0];
  const ItemGUIDataCL& won = records_[size_t(winner_)];
  prize.Open = 1;
  prize.IconID = won.IconID;
  prize.ObjID = won.ObjID;
  prize.Count = won.Count;
  ItemGUIDataCL& slot = records_[size_t(winner_)];
  slot.Clear();
  slot.Open = 1;
  slot.IconID = kTakenImage;
}

// Takes four lines: the prizes, the slots already taken with the winner last, the spin flag and
// the reward flag. The buttons come on first, since a request handler may have switched them off,
// and go off again if a spin starts.
void TurnMagicBox::SetData(const std::string& text) {
  RD_TRY
  EnableButtons(true);
  spin_ = true;
  reward_ = true;
  if (CDBManager::Instance()->GetItemTable() == nullptr)
    return;
  records_[0].Clear();
  std::string lines[4];
  size_t from = 0;
  for (int32_t i = 0; i < 4 && from <= text.size(); ++i) {
    // The fourth line takes all the rest, further line breaks included. Lines that are absent stay
    // empty, which reads as flag off.
    const size_t end = i < 3 ? text.find('\n', from) : std::string::npos;
    lines[i] = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  spin_ = lines[2] == "1";
  reward_ = lines[3] == "1";

  // A new wheel: what an earlier form put into the slots goes.
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    records_[size_t(slot)].Clear();
    records_[size_t(slot)].Open = 1;
  }
  const std::vector<std::string> prizes = MagicBoxParts(lines[0]);
  // The first prize goes to slot 1; prizes beyond kSlots are dropped.
  for (size_t k = 0; k < prizes.size() && k < size_t(kSlots); ++k)
    FillSlot(int32_t(k) + 1, prizes[k]);

  winner_ = 0;
  const std::vector<std::string> marks = MagicBoxParts(lines[1]);
  if (!marks.empty()) {
    winner_ = StrToNum(marks.back());
    // Every mark but the last is a taken slot: "2,5,3," marks 2 and 5 and makes 3 the winner. This
    // runs after FillSlot so that the taken image replaces the prize put there.
    for (size_t k = 0; k + 1 < marks.size(); ++k) {
      const int32_t taken = StrToNum(marks[k]);
      if (!IsWheelSlot(taken))
        continue;
      ItemGUIDataCL& record = records_[size_t(taken)];
      record.Clear();
      record.Open = 1;
      record.IconID = kTakenImage;
    }
    lit_ = 0;
  }
  // Without a valid winner there is neither a spin nor a prize, which keeps ShowPrize and the
  // schedule off a bad index.
  if (!IsWheelSlot(winner_)) {
    winner_ = 0;
    spin_ = false;
    reward_ = false;
  }

  StopTimer();
  if (spin_) {
    Os::SRand(uint32_t(std::time(nullptr)));
    BuildSpinSchedule(Os::Rand() % 4 + 8);
    timing_ = AddTimer(GetHandle(), kTickMs, [this](uint32_t) { OnTimer(); });
    EnableButtons(false);
    step_ = 0;
    LightPosition(lit_);
  } else if (reward_) {
    ShowPrize();
  }
  RD_CATCH("TurnMagicBox::SetData")
}

// Fills schedule_ with one entry per light step, the number of timer ticks to wait before it. The
// light speeds up over the first two thirds and slows down over the rest.
void TurnMagicBox::BuildSpinSchedule(int32_t rounds) {
  RD_TRY
  schedule_.clear();
  // The light starts from 0, so full rounds of 8 plus winner_ end on the winner, provided kSlots
  // is 8 too. Winner 3 with 8 rounds gives 67 steps, the last of which lights slot 3.
  const int64_t steps = int64_t(winner_) + 8 * int64_t(rounds);
  if (steps <= 0 || steps > kMagicBoxMostSteps)
    return;
  const int32_t n = int32_t(steps);
  // The speed gained or lost per step: 57 / 67, about 0.85, for 67 steps.
  const float c = 19.0f / float(n) * 3.0f;
  if (c < 0.00001f)
    return;
  schedule_.reserve(size_t(n));
  float d = 0.0f;
  int32_t entry = 0;
  for (int32_t i = 0; i < n; ++i) {
    // With 67 steps, speed climbs through index 44, held at 20, where the wait is 1000 / 20 / 50 =
    // 1 tick. The 22 steps after it bring the speed down to about 1.28 and the last wait to 15
    // ticks.
    if (i <= 2 * n / 3) {
      d = std::min(d + c, 20.0f);
      entry = int32_t(1000.0f / d / 50.0f);
    } else {
      d -= c;
      if (d < 0.001f)
        d = 0.0f; // the entry stays the previous one
      else
        entry = int32_t(1000.0f / d / 50.0f);
    }
    schedule_.push_back(entry);
  }
  // Otherwise the slowest speed would come first, a wait of 23 ticks in the same example; now the
  // light moves on the first tick.
  schedule_.front() = 0;
  RD_CATCH("TurnMagicBox::BuildSpinSchedule")
}

void TurnMagicBox::OnTimer() {
  RD_TRY
  if (step_ < schedule_.size()) {
    // Counts the current entry down in place, so a schedule serves one spin. Entries of 0 and 1
    // both move the light on this tick.
    if (--schedule_[step_] > 0)
      return;
    ++step_;
    // Goes 1 to kSlots and round to 1 again; from 0 it starts at 1.
    lit_ = lit_ % kSlots + 1;
    LightPosition(lit_);
    return;
  }
  // One tick after the last step the spin is over. The timer stops first, so this ending runs
  // once.
  StopTimer();
  Tools::EnableAnimate(this, "BoxMagic", true);
  ShowPrize();
  if (TryFindChildM("BoxMagic") == nullptr) {
    // No animation to wait for: the prize is claimed at once.
    RequestGetItem(true);
    EnableButtons(true);
    lit_ = 0;
  }
  RD_CATCH("TurnMagicBox::OnTimer")
}

// Lights one slot and leaves the others to fade in UpDatedataM, which gives the light its trail. A
// number off the wheel, such as 0, darkens them all at once.
void TurnMagicBox::LightPosition(int32_t p) {
  RD_TRY
  if (IsWheelSlot(p) && lights_[size_t(p)] != nullptr) {
    lights_[size_t(p)]->SetColor(kLitColour);
    return;
  }
  for (RDWnd2DImageCL* light : lights_)
    if (light != nullptr)
      light->SetColor(kDarkColour);
  RD_CATCH("TurnMagicBox::LightPosition")
}

void TurnMagicBox::UpDatedataM() {
  RD_TRY
  Tools::UpdateItemGUIDataIconArray(records_.data(), int32_t(records_.size()));
  // The animation started by OnTimer has run out: claim the prize, free the buttons and let the
  // last light fade as well.
  if (Tools::CheckAnimateEnd(this, "BoxMagic", true)) {
    RequestGetItem(true);
    EnableButtons(true);
    lit_ = 0;
  }
  for (int32_t i = 1; i <= kSlots; ++i) {
    RDWnd2DImageCL* light = lights_[size_t(i)];
    if (light == nullptr || i == lit_)
      continue;
    const uint32_t colour = light->GetColor();
    const uint32_t alpha = colour >> 24;
    // Stops at 0 instead of wrapping round; kFadeStep must not exceed 40 for that. The colour's
    // lower 24 bits are kept.
    const uint32_t faded = alpha > 39 ? alpha - kFadeStep : 0;
    light->SetColor((colour & 0x00FFFFFFu) | (faded << 24));
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("TurnMagicBox::UpDatedataM")
}

// Without force it does nothing unless slot 0 holds a prize. The slot is cleared before sending,
// so a button press followed by closing does not claim twice.
void TurnMagicBox::RequestGetItem(bool force) {
  RD_TRY
  if (!force && records_[0].ObjID == 0)
    return;
  records_[0].Clear();
  records_[0].Open = 1;
  SendAction(kTakeItem);
  RD_CATCH("TurnMagicBox::RequestGetItem")
}

void TurnMagicBox::SendAction(Action action) {
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, formName_);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  request->valueCount = 1;
  request->values[0].kind = kMagicBoxValueKind;
  // The action travels as a text of one character, its code, with the terminator CopyTextField
  // needs.
  const char code[2] = {char(action), '\0'};
  CopyTextField(request->values[0].valueText, sizeof request->values[0].valueText, code);
  CNetMgr::GetInstance()->SendPkg(request.get());
}

void TurnMagicBox::SetImageID(uint32_t id) {
  RD_TRY
  background_ = ApplyBackImage(*this, id);
  if (background_ == 0)
    SetSizeM(layoutSize_.width, layoutSize_.height);
  RD_CATCH("TurnMagicBox::SetImageID")
}

bool TurnMagicBox::DrawM(ICanvas* canvas) {
  RD_TRY
  DrawBackImage(canvas, background_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("TurnMagicBox::DrawM")
}

bool TurnMagicBox::IsPointCanDragWindowM(const RDPoint& anchor) {
  RD_TRY
  auto* title = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("TitleRect"));
  if (title == nullptr)
    return false;
  const RDPoint at = title->GetPosM();
  const RDSize size = title->GetSizeM();
  // Left and top edges count, right and bottom do not: a title at x 10, 200 wide, takes 10 to 209.
  // Without a title the window cannot be dragged.
  return anchor.x >= at.x && anchor.x < at.x + size.width && anchor.y >= at.y && anchor.y < at.y + size.height;
  RD_CATCH("TurnMagicBox::IsPointCanDragWindowM")
}

void TurnMagicBox::OnClose(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Stopped before closing, so no tick moves the light or shows a prize on a window being closed.
  StopTimer();
  CloseM();
  RD_CATCH("TurnMagicBox::OnClose")
}

void TurnMagicBox::OnContinueGuess(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Off until the next SetData switches them on, so one press sends one request.
  EnableButtons(false);
  SendAction(kContinue);
  RD_CATCH("TurnMagicBox::OnContinueGuess")
}

void TurnMagicBox::OnNextGuess(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  EnableButtons(false);
  SendAction(kNext);
  RD_CATCH("TurnMagicBox::OnNextGuess")
}

void TurnMagicBox::OnGetItem(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    RequestGetItem(false);
  RD_CATCH("TurnMagicBox::OnGetItem")
}

// The name is set after the base constructor, which is early enough because that constructor sends
// nothing. The base keeps it, so the claim in the base destructor can still use it.
GodsMagicBox::GodsMagicBox(const std::string& name) : TurnMagicBox(name, RDGetDeskTop()) { formName_ = kFormName; }

// Runs before the base destructor, so the form manager is told before the base sends a last claim.
GodsMagicBox::~GodsMagicBox() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseGodsMagicBox(this);
  RD_CATCH_IN_DESTRUCTOR("GodsMagicBox::~GodsMagicBox")
}

LuckyMagicBox::LuckyMagicBox(const std::string& name) : TurnMagicBox(name, RDGetDeskTop()) { formName_ = kFormName; }

LuckyMagicBox::~LuckyMagicBox() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseLuckyMagicBox(this);
  RD_CATCH_IN_DESTRUCTOR("LuckyMagicBox::~LuckyMagicBox")
}
