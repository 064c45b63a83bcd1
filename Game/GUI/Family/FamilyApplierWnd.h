#pragma once
// The family's applicants (layout "FamilyApplierWnd"), fourteen a page: in
// "ApplierLB" each row shows an applicant's name, number and job, with an
// accept and a refuse button beside it ("AcceptBtn_<row>",
// "RefuseBtn_<row>", made by the window where the layout's templates
// "AcceptBtn" and "RefuseBtn" stand, else at their default places). Row i
// always answers for entry i of the page the family store holds. Accepting
// also tells the centre the members changed (command 132) and asks the
// member page for its first page again; neither button refreshes the list:
// the centre's change notice makes the store ask for the page again.
// "ClearList" refuses the whole page after the store's question;
// "PrevBtn" and "NextBtn" page ("PageEdit" shows "page/total").
//
// The member page opens it; the family store refreshes it when a page
// arrives and asks for its page again on a change. Made by the form
// manager ("FamilyApplierWnd"); its destructor stores its place and frees
// the slot. Game thread only; failures follow the catch-all convention
// ("FamilyApplierWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/PagedList.h"
#include "Game/GameToServer/SharedRecords.h"

class RDWnd2DButtonCL;
class RDWnd2DListBoxCL;

class FamilyApplierWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kRows = 14;
  static constexpr int32_t kAcceptX = 235;
  static constexpr int32_t kRefuseX = 268;
  static constexpr int32_t kFirstRowY = 85;
  static constexpr int32_t kRowPitch = 22;
  static constexpr uint32_t kAcceptImage = 1901400130;
  static constexpr uint32_t kRefuseImage = 1901400126;
  static constexpr int32_t kColumnX[3] = {0, 85, 140};
  static constexpr int32_t kRowSpacing = 10;

  explicit FamilyApplierWnd(const std::string& name);
  ~FamilyApplierWnd() override;

  // Asks for the current page (command 64), the list emptied meanwhile.
  void RequestPage();
  void RefreshApplierList();
  // The stored applicant of the button's row; null for a row past the
  // stored page or a name without a row number of 0 to 13.
  const FamilyApplicant* GetApplicantByButton(RDWndBaseCL* button);
  const PagedList& GetPaging() const { return paging_; }

  void AcceptBtn_OnLButtonUp(EventDataD event);
  void RefuseBtn_OnLButtonUp(EventDataD event);
  void ClearList_OnLButtonUp(EventDataD event);
  void PrevBtn_OnLButtonUp(EventDataD event);
  void NextBtn_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);

private:
  // The applicant with a name, of the event's row, when the release
  // counts.
  const FamilyApplicant* PressedApplicant(const EventDataD& event);

  RDWnd2DListBoxCL* list_ = nullptr;
  RDWnd2DBaseCL* prevBtn_ = nullptr;
  RDWnd2DBaseCL* nextBtn_ = nullptr;
  RDWnd2DBaseCL* numEdit_ = nullptr;
  RDWnd2DBaseCL* pageEdit_ = nullptr;
  RDWnd2DButtonCL* acceptBtns_[kRows] = {};
  RDWnd2DButtonCL* refuseBtns_[kRows] = {};
  PagedList paging_{kRows};
};
