/*
 * Takes a mount and a seal and asks the server to consecrate the mount at the scripts' price. The
 * overridden hooks tell the base window what fits the cells and how to show the price.
 * consecrated_ describes the mount taken last and picks the path of a press: "main" at once, or a
 * question whose OK sends "main2" through OnReIdentifyConfirm. Either request disables the button,
 * OnIdentifyResult starts an animation, and UpDatedataM enables the button when that animation
 * ends.
 */
#include "Game/GUI/Refine/HorseIdentify.h"

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr const char* kIdentifyFail = "TX0";
constexpr const char* kIdentifyOk = "TX1";
constexpr uint32_t kAnimFrameMs = 100;

} // namespace

HorseIdentify::HorseIdentify(const std::string& name) : HorseWindowBase(name, kKind) {
  RD_TRY
  SetUpDescription("Desc", "1.只有开光后的坐骑才能骑乘\n2.每次开光需要消耗1个开光印");
  SetUpDescription("Desc1", "放入坐骑");
  SetUpDescription("Desc2", "放入开光印");
  SetUpDescription("Desc3", "开光费用");
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Identify")))
    button->AddLButtonUpCB(WndEventCB(this, &HorseIdentify::Identify_OnLButtonUp));
  for (const char* anim : {kIdentifyFail, kIdentifyOk})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(anim))) {
      // Both pictures start hidden and without messages; OnIdentifyResult starts one of them by
      // name.
      image->SetVisibleM(false);
      image->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
      image->SetMsgEnableM(0);
      image->SetEnableM(false);
      // The frames follow the first picture's id; the last one gives the
      // button back.
      image->SetAnimateEnable(true, kAnimFrameMs);
    }
  pendingItemId_ = 0;
  UpdataProperty();
  EnableButton(true);
  consecrated_ = false;
  // Each window starts bound to the NPC, so ClearModeFlag has an effect only after construction.
  npcBound_ = 1;
  // The destructor closes the item window under the same kKind.
  GUIFormManager::GetInstance()->OpenItemWindow(kKind, "");
  RD_CATCH("HorseIdentify::HorseIdentify")
}

HorseIdentify::~HorseIdentify() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseHorseIdentify(this);
  forms->CloseItemWindow(kKind);
  RD_CATCH_IN_DESTRUCTOR("HorseIdentify::~HorseIdentify")
}

// A refused mount returns before the assignment, so consecrated_ goes on describing the one
// accepted earlier.
bool HorseIdentify::TakeMount(MountKind kind) {
  if (kind == MountKind::None)
    return false;
  consecrated_ = kind == MountKind::Consecrated;
  return true;
}

bool HorseIdentify::IsMaterial(const ItemRecord& row) const { return IsConsecrationSeal(row); }

void HorseIdentify::ShowBox(const std::string& text) {
  auto* box = new MessageBoxCL(kBoxName, 0, MessageBoxCL::kOkOnly);
  box->SetCloseByESCM(true);
  box->SetMessageText(text);
}

int32_t HorseIdentify::Cost() const { return LuaHelp::GetHorseIdentifyGold(); }

std::string HorseIdentify::PriceText(int32_t gold) const {
  // The longest number, -2147483648, takes 11 characters; with the space, the two Chinese
  // characters and the terminator it stays well below 32 bytes. A price of 500 reads "500 金币".
  char text[32];
  FormatBounded(text, sizeof text, "%d 金币", gold);
  return text;
}

void HorseIdentify::EnableButton(bool enable) {
  if (RDWndBaseCL* button = TryFindChildM("Identify"))
    button->SetEnableM(enable);
}

// The slots are checked twice: first for a record, then, after the gold, for the item behind it. A
// record whose item is gone has its slot emptied and gets the same message as an empty cell.
void HorseIdentify::Identify_OnLButtonUp(EventDataD) {
  RD_TRY
  if (!slots_[0].IsValid()) {
    ShowBox("请放入坐骑。");
    return;
  }
  if (!slots_[1].IsValid()) {
    ShowBox("请放入开光印。");
    return;
  }
  if (!CanAfford(LuaHelp::GetHorseIdentifyGold())) {
    ShowBox("金币不够。");
    return;
  }
  const ItemEntity* mount = SlotEntity(0);
  if (mount == nullptr) {
    EmptySlot(0);
    ShowBox("请放入坐骑。");
    return;
  }
  const ItemEntity* seal = SlotEntity(1);
  if (seal == nullptr) {
    EmptySlot(1);
    ShowBox("请放入开光印。");
    return;
  }
  // A mount not yet consecrated has nothing to lose, so its request goes out without a question.
  if (!consecrated_) {
    SendForm(kForm, "main", *mount, *seal);
    EnableButton(false);
    return;
  }
  auto* box = new MessageBoxCL(kBoxName, 0, MessageBoxCL::kOkCancel);
  box->SetCloseByESCM(true);
  box->SetMessageText("此坐骑已开光，是否再次开光？");
  // The window may be gone, or another in its place, by the answer.
  box->AddMsgBoxOKCB([asker = this](const EventDataD& answer) {
    HorseIdentify* window = GUIFormManager::GetInstance()->GetHorseIdentify();
    if (window != nullptr && window == asker)
      window->OnReIdentifyConfirm(answer);
  });
  RD_CATCH("HorseIdentify::Identify_OnLButtonUp")
}

void HorseIdentify::OnReIdentifyConfirm(EventDataD) {
  // The items are looked up again because they may have moved or gone while the box was open; the
  // pointers from the press are deliberately not carried over.
  RD_TRY
  const ItemEntity* mount = SlotEntity(0);
  const ItemEntity* seal = SlotEntity(1);
  if (mount == nullptr || seal == nullptr) {
    UpdataProperty();
    return;
  }
  SendForm(kForm, "main2", *mount, *seal);
  EnableButton(false);
  RD_CATCH("HorseIdentify::OnReIdentifyConfirm")
}

// The button is not enabled here: UpDatedataM does that once the picture started here reaches its
// last frame.
void HorseIdentify::OnIdentifyResult(bool success) {
  RD_TRY
  Tools::EnableAnimate(this, success ? kIdentifyOk : kIdentifyFail, true);
  UpdataProperty();
  RD_CATCH("HorseIdentify::OnIdentifyResult")
}

void HorseIdentify::OnIdentifySuccess(int32_t cell) {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  // The cell comes from outside and indexes the package slots below, so both ends of the range are
  // checked before anything is touched.
  if (db->GetItemTable() == nullptr || cell < 0 || cell >= ItemGUIDataStore::kPackageCount)
    return;
  // The package is refreshed before the cell is read, because the mount has only just received
  // this site.
  GameItemData::GetInstance()->UpdataPackge();
  ItemGUIDataCL copy(ItemGUIDataStore::GetInstance()->GetPackageSlots()[cell]);
  const ItemRecord* row = copy.IsValid() ? db->FindItem(copy.ObjID) : nullptr;
  // Anything but a consecrated mount clears the local record, not the bag's cell. Slot 0 then
  // receives an empty record.
  if (row == nullptr || MountKindOf(*row) != MountKind::Consecrated)
    copy.Clear();
  slots_[0].Assign(copy);
  slots_[0].Open = 1;
  // After the check above a valid record can only be a consecrated mount, so validity alone sets
  // the flag, and the next press asks first.
  consecrated_ = copy.IsValid();
  UpdataProperty();
  RD_CATCH("HorseIdentify::OnIdentifySuccess")
}

// The caller's list is replaced, not extended. A GUID of 0 marks a slot without an item and is
// left out, so two empty slots give an empty list.
void HorseIdentify::GetItemGUID(std::list<uint64_t>& ids) {
  ids.clear();
  for (const ItemGUIDataCL& slot : slots_)
    if (slot.ItemGUID != 0)
      ids.push_back(slot.ItemGUID);
}

void HorseIdentify::UpDatedataM() {
  RD_TRY
  Tools::UpdateItemGUIDataIconArray(slots_, 2);
  // The flag is tested first, so an unbound window stays open however far the player walks.
  if (npcBound_ == 1 && !HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseHorseIdentify();
  // Success and failure both give the button back, whichever picture was playing.
  if (Tools::CheckAnimateEnd(this, kIdentifyFail, true) || Tools::CheckAnimateEnd(this, kIdentifyOk, true))
    EnableButton(true);
  RD_CATCH("HorseIdentify::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
