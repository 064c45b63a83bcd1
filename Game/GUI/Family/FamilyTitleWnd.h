#pragma once
// The family's title window (layout "FamilyTitleWnd"): the family's titles
// in "TitlesLB" and the buttons of one of two modes. Mode 0 gives the
// chosen title to one member ("SetBtn"); mode 1 edits the title list
// ("CreateBtn", "EditBtn", "DelBtn", "CancelBtn"). The member page opens it
// and sets the mode at once (SetMode); the frame "GUI_2" shows the mode's
// picture.
//
// The list shows the titles from the second lowest id up and the lowest
// (the ordinary member) last, and only once the family has at least four
// titles; no row is chosen. Creating, renaming and deleting go through the
// family store, which refuses empty and forbidden names, a full list and
// the fixed titles 0 to 3; the list changes when the chat centre sends the
// new titles and the store calls RefreshTitles.
//
// Made by the form manager ("FamilyTitleWnd"); its destructor stores its
// place and frees the slot. Game thread only; failures follow the
// catch-all convention ("FamilyTitleWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/SharedRecords.h"

class RDWnd2DListBoxCL;

class FamilyTitleWnd : public RDWnd2DBaseCL {
public:
  enum Mode : int32_t { kAssignMode = 0, kEditMode = 1 };
  static constexpr uint32_t kAssignImage = 1901400210;
  static constexpr uint32_t kEditImage = 1901400211;
  static constexpr uint8_t kNoTitle = 255;
  static constexpr int32_t kTitleChars = 16;
  static constexpr size_t kFewestTitlesListed = 4;
  static constexpr uint8_t kLeaderTitle = 1;
  static constexpr uint8_t kLastFixedTitle = 3;
  static constexpr int32_t kMsgNoTitleToEdit = 100154;
  static constexpr int32_t kMsgNoTitleToDelete = 100155;
  static constexpr int32_t kMsgFixedTitle = 100156;

  explicit FamilyTitleWnd(const std::string& name);
  ~FamilyTitleWnd() override;

  // The mode and, in mode 0, a copy of the member whose title is set (none:
  // member id 0); the frame's picture and the buttons follow.
  void SetMode(int32_t mode, const FamilyMemberInfo* member);
  void ApplyMode();
  void RefreshTitles();
  std::string GetSelectedTitleText();
  // kNoTitle when no row is chosen or the family has no title of that name.
  uint8_t GetSelectedTitleID();
  int32_t GetMode() const { return mode_; }
  uint64_t GetMemberId() const { return member_.playerId; }

  void SetBtn_OnLButtonUp(EventDataD event);
  void CreateBtn_OnLButtonUp(EventDataD event);
  void EditBtn_OnLButtonUp(EventDataD event);
  void DelBtn_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);

private:
  // The member page of the open family window asks for its members again.
  static void AskMembersAgain();

  RDWnd2DListBoxCL* titles_ = nullptr;
  RDWnd2DBaseCL* setBtn_ = nullptr;
  RDWnd2DBaseCL* createBtn_ = nullptr;
  RDWnd2DBaseCL* editBtn_ = nullptr;
  RDWnd2DBaseCL* delBtn_ = nullptr;
  RDWnd2DBaseCL* cancelBtn_ = nullptr;
  int32_t mode_ = kAssignMode;
  FamilyMemberInfo member_{};
};
