#pragma once
// The list of the server's families (layout "FamilyListWnd"), fourteen a
// page, for a player without a family: in "FamilyLB" each row shows a
// family's name and its second name (the columns start where the layout's
// "LBSplit0" and "LBSplit1" stand), with an apply button beside it
// ("ApplyBtn_<row>", made where the layout's template "ApplyBtn" stands,
// else at its default place). A button is enabled only while the player
// has no family and the family takes applications; a press disables it
// until the next page arrives and sends the application (2:21). Row i
// always answers for entry i of the page the family store holds, which the
// store lays out in a new order with every answer. "PrevBtn" and "NextBtn"
// page ("PageEdit" shows "page/total").
//
// The window's own picture (its layout's image), when the canvas has it,
// is its background: the window takes its size and draws it under the
// children.
//
// The family store opens it when a page arrives and refreshes it. Made by
// the form manager ("FamilyListWnd") at (300, 160), without sounds or a
// saved place; its destructor only frees the slot. Game thread only;
// failures follow the catch-all convention ("FamilyListWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/PagedList.h"
#include "Game/GameToServer/SharedRecords.h"

class ICanvas;
class RDWnd2DButtonCL;
class RDWnd2DListBoxCL;

class FamilyListWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kRows = 14;
  static constexpr int32_t kX = 300;
  static constexpr int32_t kY = 160;
  static constexpr int32_t kApplyX = 255;
  static constexpr int32_t kFirstRowY = 85;
  static constexpr int32_t kRowPitch = 25;
  static constexpr uint32_t kApplyImage = 1901400122;
  static constexpr int32_t kRowSpacing = 13;

  explicit FamilyListWnd(const std::string& name);
  ~FamilyListWnd() override;

  // Asks for the current page (command 256), the list emptied meanwhile.
  void RequestPage();
  void RefreshFamilyList();
  // The stored family of the button's row; null for a row past the stored
  // page or a name without a row number of 0 to 13.
  const FamilySearchEntry* GetFamilyByButton(RDWndBaseCL* button);
  const PagedList& GetPaging() const { return paging_; }
  uint32_t GetBackgroundImage() const { return imageId_; }

  // Keeps a picture the canvas has and takes its size; any other id leaves
  // no background and the size as it is.
  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;

  void ApplyBtn_OnLButtonUp(EventDataD event);
  void PrevBtn_OnLButtonUp(EventDataD event);
  void NextBtn_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);

private:
  RDWnd2DListBoxCL* list_ = nullptr;
  RDWnd2DBaseCL* prevBtn_ = nullptr;
  RDWnd2DBaseCL* nextBtn_ = nullptr;
  RDWnd2DBaseCL* numEdit_ = nullptr;
  RDWnd2DBaseCL* pageEdit_ = nullptr;
  RDWnd2DButtonCL* applyBtns_[kRows] = {};
  PagedList paging_{kRows};
  uint32_t imageId_ = 0;
};
