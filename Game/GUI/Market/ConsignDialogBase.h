#pragma once
// What the consignment house's four small dialogs share (DelegateBuy,
// DelegateSell, MarketBuy, MarketSell): a window of the layout of its name
// on the desktop, sized to its children, draggable, closed by ESC, brought
// to the top when activated (flag word 256), its frame "GUI_2" deaf to the
// mouse, placed where the player left it (else at `across` per cent of the
// free width and 30 per cent of the free height); the background picture
// pair (SetImageID keeps an id the canvas has and sizes the window to it,
// otherwise forgets it and gives the layout size back; DrawM draws it under
// the children); the currency boxes "RADIO_GOLD" and "RADIO_YB" that the
// order dialogs share (one always ticked, gold at first); refusals as
// message boxes. The destructor stores the place and plays the closing
// sound; each dialog frees its form manager slot itself. Game thread only;
// failures follow the catch-all convention.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/WindowEventBinding.h"

class MessageBoxCL;
class RDItemCtrlCL;
class ItemGUIDataCL;

class ConsignDialogBase : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kWindowStyle = 256;

  ~ConsignDialogBase() override;

  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  uint32_t GetImageID() const { return backImage_; }

  // 1 (yuanbao) while "RADIO_YB" is ticked, else 0 (gold).
  uint8_t Currency();

  // The currency boxes' handlers: the box released on is ticked, the other
  // one not.
  void OnGold(EventDataD event);
  void OnYuanbao(EventDataD event);

protected:
  ConsignDialogBase(const std::string& name, int32_t across);

  // Binds a left-button release of the child (when it exists).
  template <class W>
  void BindButton(const char* child, void (W::*handler)(EventDataD));
  // "RADIO_GOLD" ticked, "RADIO_YB" not, neither toggling by itself.
  void SetUpCurrency();
  // A digits-only edit of at most `chars` characters showing `text`.
  void SetUpNumberEdit(const char* child, int32_t chars, const std::string& text);
  void SetChildText(const char* child, const std::string& text);
  void DisableChild(const char* child);
  // The "ITEM" cell shows `slot`, a right click on it using nothing; null
  // when the layout lacks the cell.
  RDItemCtrlCL* ShowSlotInCell(ItemGUIDataCL* slot);
  // The market dialogs' slot, opened, in the "ITEM" cell, with the name,
  // value and total fields read-only.
  RDItemCtrlCL* SetUpMarketSlot(ItemGUIDataCL* slot);
  // A new box with the text (OK only, or OK and Cancel).
  static MessageBoxCL* ShowBox(const std::string& text, bool withCancel);

private:
  void TickCurrency(uint8_t currency);

  uint32_t backImage_ = 0;
  RDSize layoutSize_{0, 0};
};

template <class W>
void ConsignDialogBase::BindButton(const char* child, void (W::*handler)(EventDataD)) {
  if (auto* control = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
    control->AddLButtonUpCB(WndEventCB(static_cast<W*>(this), handler));
}
