#pragma once
// The family window (layout "FamilyWnd"): the family's name and id over four
// pages that share its frame, switched by its tab buttons: the main page
// (0, FamilyMain: creation date, notice, information log, the notice editor
// and dismiss buttons), the relations page (1, FamilyRelation: allied and
// hostile families), the member page (2, FamilyMemberWnd) and the family
// chat page (3, FamilyChatWnd). "ShowOnlineCB" shows on the member page
// only.
//
// It owns no family data: the family store (CFamilyDataMgr) keeps them and
// calls RefreshBaseInfo, RefreshNotice, RefreshInfo and the list refreshes
// while the window is open; the window asks for the family's data (command
// 183) when it is made. What a member may press follows his title: the
// notice editor the leader (1) only, the four relation buttons the leader
// and the vice-leader (2); nothing without a family. Dismissing is the
// store's to refuse.
//
// Made by the form manager ("FamilyWnd", Lua event 33); its destructor
// closes the family dialogs and frees the form manager's slot. A control
// the layout lacks is skipped. Game thread only; failures follow the
// catch-all convention ("FamilyWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class FamilyChatWnd;
class FamilyMain;
class FamilyMemberWnd;
class FamilyRelation;
class RDWnd2DButtonCL;
class RDWnd2DCheckCL;
class RDWnd2DEditCL;
class RDWnd2DListBoxCL;
class RDWnd2DRichEditCL;

class FamilyWnd : public RDWnd2DBaseCL {
public:
  enum Page : int32_t { kMainPage = 0, kRelationPage = 1, kMemberPage = 2, kChatPage = 3 };
  static constexpr int32_t kPageX = 10;
  static constexpr int32_t kPageY = 77;
  static constexpr uint32_t kTopStyle = 256;
  static constexpr uint32_t kNameStyle = 0x400000 | 0x100000;
  static constexpr uint32_t kNameColour = 0xFFD2CA66;
  static constexpr const char* kNameFont = "TitleFont1";
  static constexpr int32_t kRelationChars = 20;
  static constexpr const char* kMemberInfoName = "FamilyMemberInfoWnd";

  explicit FamilyWnd(const std::string& name);
  ~FamilyWnd() override;

  // Pages above 3 (and below 0) are refused; otherwise marks only that
  // page's tab.
  void SelectPage(int32_t page);
  int32_t GetPage() const { return page_; }
  // Hides the four pages, "ShowOnlineCB", the member details and
  // "ApplyListBtn", and closes the notice editor, the applicant and the
  // title windows.
  void HideAllPages();
  // Name, id, creation date and the buttons' rights.
  void RefreshBaseInfo();
  void RefreshNotice();
  // The three information views show the store's whole text, scrolled to
  // its end (a text that only grew by whole lines: the new ones added).
  void RefreshInfo();
  void RefreshAllyList();
  void RefreshEnemyList();
  FamilyMemberWnd* GetFamilyMemberWnd() const { return member_; }
  RDWndBaseCL* GetMemberInfoWnd();
  FamilyChatWnd* GetFamilyChatWnd() const { return chat_; }

  FamilyMain* GetMainPage() const { return main_; }
  FamilyRelation* GetRelationPage() const { return relation_; }

  void CloseBtn_OnLButtonUp(EventDataD event);
  void FamilyMainPage_OnLButtonUp(EventDataD event);
  void FamilyRelationPage_OnLButtonUp(EventDataD event);
  void FamilyMemberPage_OnLButtonUp(EventDataD event);
  void FamilyChatPage_OnLButtonUp(EventDataD event);
  void NoticeEditBtn_OnLButtonUp(EventDataD event);
  void FamilyDismissBtn_OnLButtonUp(EventDataD event);
  void AllyAddBtn_OnLButtonUp(EventDataD event);
  void AllyDelBtn_OnLButtonUp(EventDataD event);
  void EnemyAddBtn_OnLButtonUp(EventDataD event);
  void EnemyDelBtn_OnLButtonUp(EventDataD event);
  void ShowOnlineCB_OnLButtonUp(EventDataD event);

private:
  // The tab's page shown after the others are hidden.
  void OpenPage(int32_t page);
  RDWnd2DBaseCL* PageWindow(int32_t page) const;
  void AskRelation(int32_t purpose, const char* title);
  void RemoveRelation(RDWnd2DListBoxCL* list);
  void Place();

  int32_t page_ = kMainPage;
  FamilyMain* main_ = nullptr;
  FamilyRelation* relation_ = nullptr;
  FamilyMemberWnd* member_ = nullptr;
  FamilyChatWnd* chat_ = nullptr;
  RDWnd2DEditCL* nameEdit_ = nullptr;
  RDWnd2DEditCL* idEdit_ = nullptr;
  RDWnd2DCheckCL* showOnline_ = nullptr;
  RDWnd2DButtonCL* tabs_[4] = {};
  RDWnd2DEditCL* createTime_ = nullptr;
  RDWnd2DBaseCL* noticeEditBtn_ = nullptr;
  RDWnd2DBaseCL* dismissBtn_ = nullptr;
  RDWnd2DEditCL* notice_ = nullptr;
  RDWnd2DRichEditCL* infoViews_[3] = {};
  RDWnd2DBaseCL* relationBtns_[4] = {};
  RDWnd2DListBoxCL* allyList_ = nullptr;
  RDWnd2DListBoxCL* enemyList_ = nullptr;
  // The store's log counters when the views were last given its text.
  uint64_t infoReplacements_ = UINT64_MAX;
  uint64_t infoAppended_ = 0;
  uint64_t infoDropped_ = 0;
};
