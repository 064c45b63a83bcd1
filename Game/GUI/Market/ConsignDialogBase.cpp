/*
 * Sets up, paints and reads back what the consignment dialogs have in common. The constructor
 * loads the layout and notes its size, which SetImageID returns to when no picture applies; DrawM
 * paints whatever id SetImageID kept. The chosen currency is stored nowhere but in the ticks of
 * the two boxes: SetUpCurrency prepares them, the click handlers change them through TickCurrency,
 * and Currency reads them. Children are found by name at each use, and a missing one is skipped.
 */
#include "Game/GUI/Market/ConsignDialogBase.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/WindowPattern.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Market/ConsignTerms.h"
#include "Game/GUI/Notices/MessageBoxCL.h"

namespace {

constexpr int32_t kConsignDialogDown = 30;
constexpr int32_t kConsignDialogPlaceType = 2;

// The cast turns a missing child and a child of another class alike into null, so one test covers
// both.
RDWnd2DCheckCL* CurrencyBox(RDWnd2DBaseCL* dialog, const char* child) {
  return dynamic_cast<RDWnd2DCheckCL*>(dialog->TryFindChildM(child));
}

} // namespace

ConsignDialogBase::ConsignDialogBase(const std::string& name, int32_t across) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  // Read after CalSize, so it holds the computed size rather than the one the window had before.
  layoutSize_ = GetSizeM();
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kWindowStyle);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // Comes after the sizing, because the fallback position is a share of the space the window
  // leaves free.
  WindowPattern::PlaceFromStore(this, across, kConsignDialogDown, kConsignDialogPlaceType);
}

ConsignDialogBase::~ConsignDialogBase() {
  // An exception that escaped a destructor would end the program, so it has to be caught inside.
  RD_TRY
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  RD_CATCH_IN_DESTRUCTOR("ConsignDialogBase::~ConsignDialogBase")
}

void ConsignDialogBase::SetImageID(uint32_t id) {
  RD_TRY
  backImage_ = ApplyBackImage(*this, id);
  if (backImage_ == 0) {
    // Before the layout is read there is no size to give back.
    if (layoutSize_.width != 0 || layoutSize_.height != 0)
      SetSizeM(layoutSize_.width, layoutSize_.height);
  }
  RD_CATCH("ConsignDialogBase::SetImageID")
}

bool ConsignDialogBase::DrawM(ICanvas* canvas) {
  RD_TRY
  // The picture lies under the children, which the base draws.
  DrawBackImage(canvas, backImage_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("ConsignDialogBase::DrawM")
}

uint8_t ConsignDialogBase::Currency() {
  // A missing box reads like an unticked one, so a layout without currency boxes yields gold.
  RDWnd2DCheckCL* yuanbao = CurrencyBox(this, "RADIO_YB");
  return yuanbao != nullptr && yuanbao->GetCheckM() ? ConsignTerms::kYuanbao : ConsignTerms::kGold;
}

void ConsignDialogBase::SetUpCurrency() {
  const struct {
    const char* child;
    uint8_t currency;
    void (ConsignDialogBase::*handler)(EventDataD);
  } boxes[] = {{"RADIO_GOLD", ConsignTerms::kGold, &ConsignDialogBase::OnGold},
               {"RADIO_YB", ConsignTerms::kYuanbao, &ConsignDialogBase::OnYuanbao}};
  for (const auto& b : boxes)
    if (RDWnd2DCheckCL* box = CurrencyBox(this, b.child)) {
      // With automatic toggling a click on the ticked box would clear it and leave no currency
      // chosen; the handlers set both boxes instead.
      box->SetAutoCheck(0);
      // The box says which currency it stands for.
      box->SetTitleM(ConsignTerms::CurrencyCaption(b.currency));
      box->AddLButtonUpCB(WndEventCB(this, b.handler));
    }
  TickCurrency(ConsignTerms::kGold);
}

// Writes both boxes from one value, which keeps the choice exclusive: 1 gives gold 0 and yuanbao
// 1. A value other than 0 or 1 would clear both.
void ConsignDialogBase::TickCurrency(uint8_t currency) {
  if (RDWnd2DCheckCL* gold = CurrencyBox(this, "RADIO_GOLD"))
    gold->SetCheckM(currency == ConsignTerms::kGold ? 1 : 0);
  if (RDWnd2DCheckCL* yuanbao = CurrencyBox(this, "RADIO_YB"))
    yuanbao->SetCheckM(currency == ConsignTerms::kYuanbao ? 1 : 0);
}

void ConsignDialogBase::OnGold(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    TickCurrency(ConsignTerms::kGold);
  RD_CATCH("ConsignDialogBase::OnGold")
}

void ConsignDialogBase::OnYuanbao(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    TickCurrency(ConsignTerms::kYuanbao);
  RD_CATCH("ConsignDialogBase::OnYuanbao")
}

void ConsignDialogBase::SetUpNumberEdit(const char* child, int32_t chars, const std::string& text) {
  auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(child));
  if (edit == nullptr)
    return;
  edit->SetBNumber(1);
  edit->SetMaxCharNum(chars);
  edit->SetTextM(text);
}

void ConsignDialogBase::SetChildText(const char* child, const std::string& text) {
  if (RDWndBaseCL* control = TryFindChildM(child))
    control->SetTextM(text);
}

void ConsignDialogBase::DisableChild(const char* child) {
  if (RDWndBaseCL* control = TryFindChildM(child))
    control->SetEnableM(false);
}

RDItemCtrlCL* ConsignDialogBase::ShowSlotInCell(ItemGUIDataCL* slot) {
  auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("ITEM"));
  if (cell != nullptr) {
    cell->SetItem(slot);
    cell->SetRBtnUse(0);
  }
  return cell;
}

RDItemCtrlCL* ConsignDialogBase::SetUpMarketSlot(ItemGUIDataCL* slot) {
  for (const char* child : {"NAME", "VALUE", "TOTAL_VALUE"})
    DisableChild(child);
  // The slot must not be null here: it is written to before the cell gets it.
  slot->Open = 1;
  return ShowSlotInCell(slot);
}

// The box is created with new and no reference is kept, so a caller that waits for an answer
// attaches its callbacks to the returned pointer.
MessageBoxCL* ConsignDialogBase::ShowBox(const std::string& text, bool withCancel) {
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, withCancel ? MessageBoxCL::kOkCancel : MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
  return box;
}
