#pragma once
// The family window's member page (layout "FamilyMember"): the family's
// titles in "TitlesLB" (the fixed titles 1, 2 and 3, the family's own, and
// the ordinary members' title 0 last), the members of the chosen title, or
// of a name search, in "MembersLB" a page of 24 at a time as six rows of
// four names (online white, otherwise grey), the officers' buttons, and
// the information view "InfoRE". A click on a name shows the member's
// details beside the family window (FamilyMemberInfoWnd), a second click
// hides them; a right click on a name opens the member menu
// (FamilyMemberWndMenu).
//
// The family store (CFamilyDataMgr) holds the titles and the members of the
// page last answered and calls RefreshTitles (with RefreshCountAndButtons)
// and RefreshMemberList through the social windows' seam. The member the
// player chose is kept by its id and name, never as a record of the page:
// each use looks it up on the store's current page, and every rebuild of
// the list forgets it, so that no action reaches a member a newer answer
// put in its place.
//
// Rights by the player's own title: the title, invitation, removal and
// applicant buttons for the leader (1) and the vice-leader (2); quitting
// for everyone in a family but the leader; nothing without a family. The
// title and applicant windows disable the buttons that opened them; the
// first frame after they closed enables them again while the rights allow.
//
// Made by the family window, its child; the details window is the family
// window's child, the menu has no parent and goes with the page. Game
// thread only; failures follow the catch-all convention
// ("FamilyMemberWnd::<operation>").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/PagedList.h"

struct FamilyMemberInfo;
class FamilyMemberInfoWnd;
class FamilyMemberWndMenu;
class RDWnd2DBaseCL;
class RDWnd2DEditCL;
class RDWnd2DListBoxCL;

class FamilyMemberWnd : public FamilyPage {
public:
  static constexpr int32_t kPageSize = 24;
  static constexpr int32_t kColumns = 4;
  static constexpr int32_t kRows = 6;
  static constexpr uint32_t kColumnFormat = 1;
  static constexpr int32_t kRowSpacingWithoutFont = 10;
  static constexpr uint32_t kOnlineColour = 0xFFFFFFFF;
  static constexpr uint32_t kOfflineColour = 0xFF626262;
  static constexpr int32_t kSearchChars = 14;
  static constexpr int32_t kInviteChars = 20;
  static constexpr uint32_t kPageEditStyle = 0x400000;
  // Family commands: the titles, a member page, a page of those online.
  static constexpr uint32_t kCmdTitles = 4;
  static constexpr uint32_t kCmdMembers = 8;
  static constexpr uint32_t kCmdOnlineMembers = 512;
  // The longest name a cell shows (a field without its end is cut).
  static constexpr size_t kNameShown = 31;
  // The title window's modes.
  static constexpr int32_t kAssignTitle = 0;
  static constexpr int32_t kEditTitles = 1;
  static constexpr int32_t kMsgNoSelection = 100151;
  static constexpr int32_t kMsgKickSelf = 100152;
  static constexpr int32_t kMsgNoTitleMember = 100153;
  static constexpr const char* kInfoName = "FamilyMemberInfoWnd";
  static constexpr const char* kMenuName = "FamilyMemberWndMenu";

  // `parent` is the family window.
  FamilyMemberWnd(const std::string& name, RDWndBaseCL* parent);
  ~FamilyMemberWnd() override;

  // The member tab chose the page: "0/0", no paging, the applicant button
  // shown, the titles asked for.
  void OnShowPage();
  void RefreshTitles();
  void RefreshCountAndButtons();
  // Asks for that page (kept within the pages known) of the selected title,
  // or of the search text when there is one; nothing without either.
  void RequestMemberPage(int32_t page, const std::string& search);
  void RefreshMemberList();
  // A title chosen (also the online box and the title window): the first
  // page of its members.
  void TitlesLB_OnSelect(EventDataD event);
  std::string GetSelectedTitleText();
  // The store's record of the name under the mouse, null for none.
  const FamilyMemberInfo* GetMemberAtCursor();
  void UpDatedataM() override;

  // The chosen member as the store's current page holds it; null when none
  // was chosen or the page no longer holds that member.
  const FamilyMemberInfo* GetSelectedMember() const;
  const PagedList& GetPaging() const { return paging_; }
  FamilyMemberInfoWnd* GetInfoWnd() const;
  FamilyMemberWndMenu* GetMenu() const;

  void SearchMemberBtn_OnLButtonUp(EventDataD event);
  void AddMemberBtn_OnLButtonUp(EventDataD event);
  void ApplyListBtn_OnLButtonUp(EventDataD event);
  void DelMemberBtn_OnLButtonUp(EventDataD event);
  void QuitMemberBtn_OnLButtonUp(EventDataD event);
  void TitleResetBtn_OnLButtonUp(EventDataD event);
  void TitleEditBtn_OnLButtonUp(EventDataD event);
  void TitleSetBtn_OnLButtonUp(EventDataD event);
  void PrevBtn_OnLButtonUp(EventDataD event);
  void NextBtn_OnLButtonUp(EventDataD event);
  void MembersLB_OnLButtonUp(EventDataD event);
  void MembersLB_OnRButtonUp(EventDataD event);

  // The member menu's actions on the chosen member.
  void Menu_AddFriend();
  void Menu_InviteTeam();
  void Menu_PrivateChat();
  void Menu_CopyName();
  void Menu_AddToEnemyList();
  void Menu_ViewInfo();

private:
  struct ChosenMember {
    uint64_t id = 0;
    std::string name;
  };

  void SetUpMemberList();
  void Choose(const FamilyMemberInfo* member);
  void ClearMembers();
  void HideInfo();
  // The leader or the vice-leader of a family.
  bool MayManage() const;
  void SetTitleButtonsEnabled(bool on);
  RDWnd2DBaseCL* ApplyListButton();
  // The chosen member's name, empty when none is on the current page.
  std::string SelectedName() const;
  // Puts the title window, when it opened, into the mode; false when none.
  bool OpenTitleWindow(int32_t mode, const FamilyMemberInfo* member);

  PagedList paging_{kPageSize};
  std::optional<ChosenMember> chosen_;
  // The store's full name of each cell in the order added (a cell shows at
  // most kNameShown bytes of it).
  std::vector<std::string> cellNames_;
  uint32_t infoHandle_ = 0;
  uint32_t menuHandle_ = 0;
  RDWnd2DEditCL* memberCount_ = nullptr;
  RDWnd2DBaseCL* titleSet_ = nullptr;
  RDWnd2DBaseCL* titleEdit_ = nullptr;
  RDWnd2DBaseCL* titleReset_ = nullptr;
  RDWnd2DBaseCL* addMember_ = nullptr;
  RDWnd2DBaseCL* delMember_ = nullptr;
  RDWnd2DBaseCL* quit_ = nullptr;
  RDWnd2DBaseCL* prev_ = nullptr;
  RDWnd2DBaseCL* next_ = nullptr;
  RDWnd2DEditCL* pageEdit_ = nullptr;
  RDWnd2DListBoxCL* titles_ = nullptr;
  RDWnd2DListBoxCL* members_ = nullptr;
  RDWnd2DEditCL* searchEdit_ = nullptr;
};
